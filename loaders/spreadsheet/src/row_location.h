// Locating a row's first cell record: INDEX blocks of ROW records (BIFF2-4),
// INDEX and DBCELL records (BIFF5 and BIFF8), or a row index built when the
// sheet has no INDEX record.
#pragma once

#include "biff_stream.h"
#include "workbook_catalog.h"

#include <cstdint>

namespace tabrin {

// Leaves the stream at the header of the first cell record of the row and
// gives the row's first and last column.
int32_t LocateRow(BiffStream& stream, const SheetInfo& sheet, int32_t row, int32_t& firstColumn,
                  int32_t& lastColumn);

// Builds the row positions of a sheet without INDEX, starting at its
// DIMENSIONS record.
int32_t RebuildRowIndex(BiffStream& stream, int32_t dimensionsPosition, SheetInfo& sheet);

// Reads the next record header and, for cell records, the row and column;
// the stream is then inside the record.
int32_t ReadCellHeader(BiffStream& stream, uint16_t& type, int32_t& length, bool& isCell,
                       int32_t& row, int32_t& column);

}  // namespace tabrin
