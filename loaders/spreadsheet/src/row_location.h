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

// Widens the sheet's used range to every value cell of its records, read in
// turn from its DIMENSIONS record to its end: a cell a damaged or careless
// writer put outside DIMENSIONS is loaded where it lies, as any reader that
// takes the cells themselves loads it. Notes whether the cells come in row
// order. A cell past the last column a sheet can have (IV) gives 10006.
int32_t MeasureSheetCells(BiffStream& stream, SheetInfo& sheet);

// How many records a walk over one row's cells may read: the row's own
// columns (its ROW record's) or the sheet's, whichever are more, since a
// ROW record may state fewer columns than its cells hold.
int32_t RowWalkLimit(const SheetInfo& sheet, int32_t firstColumn, int32_t lastColumn);

// Whether a record is a cell record: one that holds a cell of a row (a
// value, a text, a blank, a boolean or an error), and so has a column of it.
bool IsCellRecordType(uint16_t type);

// Reads the next record header and, for cell records, the row and column;
// the stream is then inside the record.
int32_t ReadCellHeader(BiffStream& stream, uint16_t& type, int32_t& length, bool& isCell,
                       int32_t& row, int32_t& column);

}  // namespace tabrin
