// Column names and the table commands.
#include "table_commands.h"

#include "biff_constants.h"
#include "tabrin_options.h"

namespace tabrin {

namespace {

constexpr size_t kNamesPerCommand = 7;

}  // namespace

std::string DefaultColumnName(int32_t column) { return "Column" + ColumnLetters(column); }

int32_t LastPointIndex(const ColumnInfo& column, int32_t flags) {
    return (flags & kFlagTrimBlanks) ? column.lastNonBlank : column.points - 1;
}

std::string HostStringLiteral(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out.push_back(c); break;
        }
    }
    out.push_back('"');
    return out;
}

std::vector<std::string> MakeTableCommands(const ColumnTable& columns, int32_t flags,
                                           const SheetInfo& sheet, int32_t minimumPoints) {
    std::vector<const ColumnInfo*> kept;
    for (const ColumnInfo& column : columns)
        if (LastPointIndex(column, flags) + 1 >= minimumPoints) kept.push_back(&column);

    std::vector<std::string> commands;
    for (size_t i = 0; i < kept.size(); i += kNamesPerCommand) {
        std::string command = i == 0 ? "Edit " : "Append ";
        for (size_t k = i; k < kept.size() && k < i + kNamesPerCommand; ++k) {
            if (k > i) command += ", ";
            command += kept[k]->name;
        }
        if (i == 0) command += " as " + HostStringLiteral(sheet.name);
        commands.push_back(std::move(command));
    }

    std::vector<const ColumnInfo*> dates;
    for (const ColumnInfo* column : kept)
        if (column->dateKind != 0) dates.push_back(column);
    for (size_t i = 0; i < dates.size(); i += kNamesPerCommand) {
        std::string command = "ModifyTable ";
        for (size_t k = i; k < dates.size() && k < i + kNamesPerCommand; ++k) {
            if (k > i) command += ", ";
            command += "format(" + std::string(dates[k]->name) + ")=" +
                       std::to_string(dates[k]->dateKind);
        }
        commands.push_back(std::move(command));
    }
    return commands;
}

}  // namespace tabrin
