// Wave names of the columns and the host commands that show the loaded
// waves in a table.
#pragma once

#include "column_loading.h"
#include "workbook_catalog.h"

#include <string>
#include <vector>

namespace tabrin {

// "Column" and the column's letters: ColumnA, ColumnAB.
std::string DefaultColumnName(int32_t column);

// The index of a column's last point to keep: its last non-blank point when
// blanks at the end are cut (flag 0x100), else its last point.
int32_t LastPointIndex(const ColumnInfo& column, int32_t flags);

// The commands that show the kept waves in a table titled with the sheet's
// name: "Edit" with the first 7 names, "Append" with each further 7, then
// "ModifyTable" with the date formats of the kept date/time columns. Names
// and the title go in as command text writes them (orvik/command_text.h):
// text from the file cannot end the title or a name and add commands of its
// own; a wave no command can name is left out of the table.
std::vector<std::string> MakeTableCommands(const ColumnTable& columns, int32_t flags,
                                           const SheetInfo& sheet, int32_t minimumPoints);

}  // namespace tabrin
