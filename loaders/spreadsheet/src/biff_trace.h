// The diagnostic trace of /B: record headers, cells and the catalog in the
// history, and the record dump of /B=-1.
#pragma once

#include "biff_stream.h"
#include "workbook_catalog.h"

#include <cstdint>
#include <string>

namespace tabrin {

// The trace's name of a record type ("%d (0x%x)" for types it does not name).
std::string RecordTypeName(uint16_t type);
// Whether the trace with bits 1 and 4 shows a record.
bool IsStructuralRecord(uint16_t type);

// Called by ReadRecordHeader while bit 1 is set, with the header's position;
// leaves the stream where it was.
void TraceRecordHeader(BiffStream& stream, int32_t position, uint16_t type, int32_t length);
void TraceCellRecord(uint16_t type, int32_t row, int32_t column);
void DumpCatalog(const Catalog& catalog);
// The dump of /B=-1 for a file whose version has been detected.
int32_t DumpBiffFile(const char* path);

}  // namespace tabrin
