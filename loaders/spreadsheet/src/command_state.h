// Tabrin's per-command state: plug-in globals that every run-operation and
// menu-item message resets before it does anything else.
#pragma once

#include "workbook_catalog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tabrin {

// The DBCELL record of the block whose rows are being located: the offset
// (back from the DBCELL record) of the block's first ROW record and the
// offsets from one row's first cell record to the next.
struct DbcellCache {
    int32_t block = -1;      // -1: nothing held
    int32_t position = -1;   // stream position of the DBCELL record held
    int32_t firstRowOffset = 0;
    std::vector<uint16_t> cellOffsets;
};

// The row index of a sheet rebuilt from its records, for a sheet whose own
// row index led astray: built once per command, on first need.
struct RecordsIndexCache {
    int32_t sheetOffset = -1;  // the sheet's stream offset; -1: nothing held
    int32_t error = 0;         // what rebuilding it gave
    SheetInfo sheet;           // the sheet with the rebuilt index and no INDEX
};

struct CommandState {
    int32_t waveCount = 0;
    int32_t diagnosticBits = 0;
    int32_t version = 0;  // BIFF version of the current file: 2, 3, 4, 5 or 8
    int32_t codePage = 0;  // the workbook's CODEPAGE record; 0 when it has none
    std::string waveNames;  // "name;" for every wave kept
    // The shared string table could not be read, or a shared-string cell
    // was met without one: the texts of such cells were left out.
    bool stringTableFailed = false;
    bool stringCellsWithoutTable = false;
    // A formula with a text result was not followed by the STRING record
    // that holds the text: the cell was left blank.
    bool formulaTextMissing = false;
    DbcellCache dbcell;
    RecordsIndexCache recordsIndex;
};

CommandState& Command();
void ResetCommandState();

}  // namespace tabrin
