// The readers of the cell records. Each reads from the start of the
// record's data, its header having been read; the layout follows the file's
// BIFF version.
#pragma once

#include "biff_stream.h"
#include "workbook_catalog.h"

#include <cstdint>
#include <vector>

namespace tabrin {

struct CellPlace {
    int32_t row = 0;
    int32_t column = 0;
};

double DecodeRkValue(uint32_t rk);

// Each reader is given the record's length: a record shorter than the
// fields the reader takes from it ends the read with 10006.
int32_t ReadIntegerCell(BiffStream& stream, int32_t length, CellPlace& cell, double& value);
int32_t ReadNumberCell(BiffStream& stream, int32_t length, CellPlace& cell, double& value,
                       int32_t& xf);
int32_t ReadRkCell(BiffStream& stream, int32_t length, CellPlace& cell, double& value, int32_t& xf);
// The columns of the record narrowed to firstWanted..lastWanted (both -1
// when it has none of them); values and xfs (either may be null) receive
// the narrowed columns from index 0 on.
int32_t ReadMulRkCell(BiffStream& stream, int32_t length, int32_t firstWanted,
                      int32_t lastWanted, int32_t& row, int32_t& firstColumn,
                      int32_t& lastColumn, double* values, int32_t* xfs);
int32_t ReadFormulaCell(BiffStream& stream, int32_t length, CellPlace& cell, double& value,
                        int32_t& xf, bool& stringResult);
// The text of a STRING record of length bytes; buffer holds maximum + 1.
int32_t ReadStringRecord(BiffStream& stream, int32_t length, char* text, int32_t maximum);
int32_t ReadLabelCell(BiffStream& stream, int32_t length, CellPlace& cell, char* text,
                      int32_t maximum);
int32_t ReadLabelSstCell(BiffStream& stream, int32_t length, const SheetInfo& sheet, CellPlace& cell,
                         char* text, int32_t maximum);
int32_t ReadRStringCell(BiffStream& stream, int32_t length, CellPlace& cell, char* text,
                        int32_t maximum);

}  // namespace tabrin
