// Column names and the table commands.
#include "table_commands.h"

#include "biff_constants.h"
#include "tabrin_options.h"

#include <orvik/command_text.h>

namespace tabrin {

namespace {

// Builds the command text that shows loaded columns in a table. Columns are first filtered by
// length and name, the survivors are listed in batches, and those with a date kind are batched
// again for their formats. The commands must run in the order returned: Append and ModifyTable
// name no table, so they depend on the one Edit makes.
constexpr size_t kNamesPerCommand = 7;

}  // namespace

std::string DefaultColumnName(int32_t column) { return "Column" + ColumnLetters(column); }

// An untrimmed column of 0 points gives -1, so the answer plus 1 is a length.
int32_t LastPointIndex(const ColumnInfo& column, int32_t flags) {
    return (flags & kFlagTrimBlanks) ? column.lastNonBlank : column.points - 1;
}

std::vector<std::string> MakeTableCommands(const ColumnTable& columns, int32_t flags,
                                           const SheetInfo& sheet, int32_t minimumPoints) {
    struct Kept {
        std::string name;  // as command text names the wave
        int32_t dateKind;
    };
    std::vector<Kept> kept;
    for (const ColumnInfo& column : columns) {
        if (LastPointIndex(column, flags) + 1 < minimumPoints) continue;
        if (orvik::Result<std::string> name = CommandObjectName(column.name))
            kept.push_back({std::move(*name), column.dateKind});
    }

    std::vector<std::string> commands;
    // With 15 kept columns, i is 0, 7 and 14: one Edit, then two Appends. With none kept, no
    // command is made.
    for (size_t i = 0; i < kept.size(); i += kNamesPerCommand) {
        std::string command = i == 0 ? "Edit " : "Append ";
        for (size_t k = i; k < kept.size() && k < i + kNamesPerCommand; ++k) {
            if (k > i) command += ", ";
            command += kept[k].name;
        }
        if (i == 0) command += " as " + HostStringLiteral(sheet.name);
        commands.push_back(std::move(command));
    }

    // These point into kept, which must not grow from here on.
    std::vector<const Kept*> dates;
    for (const Kept& column : kept)
        if (column.dateKind != 0) dates.push_back(&column);
    for (size_t i = 0; i < dates.size(); i += kNamesPerCommand) {
        std::string command = "ModifyTable ";
        for (size_t k = i; k < dates.size() && k < i + kNamesPerCommand; ++k) {
            if (k > i) command += ", ";
            command += "format(" + dates[k]->name + ")=" +
                       std::to_string(dates[k]->dateKind);
        }
        commands.push_back(std::move(command));
    }
    return commands;
}

}  // namespace tabrin
