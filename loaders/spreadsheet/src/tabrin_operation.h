// The Tabrin operation: its flags, the choice of the file and the load of
// one sheet of it into waves and output variables.
#pragma once

#include "biff_stream.h"
#include "tabrin_options.h"

#include <cstdint>

namespace tabrin {

constexpr int32_t kBaseNameSize = 32;
constexpr int32_t kPathNameSize = 32;
constexpr int32_t kFilePathSize = 260;

// Reads the flags of the running command; the file name is left unread.
int32_t ParseTabrinFlags(SheetLoadOptions& options, int32_t& flags, char* baseName, char* pathName,
                         int32_t& diagnosticBits);

// Tabrin [flags] [fileNameStr]
int32_t TabrinOperation();
int32_t DispatchTabrinOperation(int32_t index);

// The load of one sheet of one file; the options' range is narrowed to the
// sheet. A load that fails leaves the output variables saying that nothing
// was loaded.
// Loads from the workbook `stream` opened from `path`, and closes it.
int32_t LoadWorkbookFile(SheetLoadOptions& options, const char* path, BiffStream& stream, char* baseName,
                         int32_t& flags);

// A number read from a flag, cut toward zero into 32 bits (NaN gives 0).
int32_t TruncateFlagNumber(double value);

}  // namespace tabrin
