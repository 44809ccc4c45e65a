// Configuration text files: the stored configurations exported to a text
// file and imported from one, so that they move between computers.
//
// A record is written as "BEGIN CONFIG", the version, the name, the board
// identity, one line per command, "END CONFIG" and an empty line, each line
// ended by CR LF. Reading accepts CR, LF, CR LF and LF CR, skips empty lines
// and lines beginning with "//", and reads a line in pieces of at most 80
// bytes.
#pragma once

#include "configuration_records.h"

#include <orvik_host.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace acqor {

// Results of SaveConfigurationsToFile and LoadConfigurationsFromFile.
enum ConfigurationFileResult : int32_t {
    kFileDone = 0,
    kFileNotOpened = 1,
    kFileFailed = 2,  // a write or read failed, or the file holds a record that may not be stored
    kFileCancelled = 3,
    kFileNoMemory = 4,
};

constexpr size_t kFileLinePiece = 80;

// The records, in order; 0, or 2 when a write fails.
int32_t WriteConfigurationFile(FILE* stream, const std::vector<ConfigurationRecord>& records);
// Adds the file's records to *block (made when null; it may be replaced);
// 0, 2 for a read error, a file cut inside a record's first lines, or a
// record with a line that is no configuration call (then nothing of the
// file may be kept), 4 when memory runs out.
int32_t ReadConfigurationFile(FILE* stream, Handle* block);

// With the file dialogs, the preferences and the alerts of no stored
// configurations; the results above.
int32_t SaveConfigurationsToFile();
int32_t LoadConfigurationsFromFile();

// The alerts of the configuration dialog for the results (3 and 0 are
// silent).
void ShowSaveToFileResult(int32_t result);
void ShowLoadFromFileResult(int32_t result);

}  // namespace acqor
