// The scan parameter string: a list of waves with their channels (and
// optional gains) followed by options, read into the table of held waves.
//
//     wave0, 0; wave1, 1, 2
//     root:data:'my wave', 3
//     w, 0: SAMPLEINTERVAL = 1e-5, PRETRIGGER = 10
#pragma once

#include "scan_state.h"

#include <orvik/waves.h>

#include <cstddef>
#include <cstdint>

namespace acqor {

// The longest parameter string, and its buffer with the terminator.
constexpr size_t kScanTextMax = 400;
constexpr size_t kScanTextBufferSize = kScanTextMax + 1;
constexpr int32_t kHighestTableChannel = kScanTableSize - 1;

// Takes over a text parameter the function owns: copies it, terminated,
// into `buffer` (kScanTextBufferSize bytes) and disposes the handle; 10012
// for a text longer than kScanTextMax (the handle is disposed all the same).
int32_t TakeScanText(Handle text, char* buffer);

// One entry of the list as ParseScanEntry reads it.
struct ScanEntryText {
    char name[32] = {};
    char folderPath[1024] = {};  // data folders each followed by ':'; empty: the current one
    WaveHandle wave = nullptr;
    int32_t channel = 0;
    int32_t gain = 0;
    bool hasGain = false;
    bool listEnded = false;
    char endCharacter = '\0';  // '\0' or ':' once the list has ended
    size_t endPosition = 0;    // where that character is
    size_t next = 0;           // where the next entry begins
};

// Reads the entry that begins at `position`; 0 or an error code.
int32_t ParseScanEntry(const char* text, size_t position, ScanEntryText& entry);

// The wave named in the folder path (empty: the current data folder); 0 with
// *wave null when there is none, or the host's error.
int32_t FindScanWave(const char* folderPath, const char* name, WaveHandle* wave);

// The options a text may give after ':', as flags.
enum ScanOptionFlag : uint32_t {
    kOptionSampleInterval = 0x1,
    kOptionPretrigger = 0x2,
};

struct ScanList {
    int32_t highestChannel = 0;  // in: highest allowed; out: highest used
    uint32_t options = 0;        // in: the options the text may give (ScanOptionFlag)
    int32_t points = 0;
    int32_t entries = 0;
    double interval = 0;  // x delta of the first wave
    // The options after ':', where the text gives them: SAMPLEINTERVAL in
    // seconds, PRETRIGGER in scans (truncated toward zero; any number the
    // text holds, which the scan start checks).
    bool hasSampleInterval = false;
    double sampleInterval = 0;
    bool hasPretrigger = false;
    double pretriggerScans = 0;
};

// The keywords of the options.
struct ScanOption {
    const char* keyword;
    ScanOptionFlag flag;
    double ScanList::*value;
    bool ScanList::*given;
};
extern const ScanOption kScanOptions[2];

// The options after the ':' that `options` begins with (any other text
// begins none) into the list: "KEYWORD = number" items separated by blanks,
// ',' or ';', blanks around '=' optional, letter case free. A keyword is
// matched whole; one that is not in kScanOptions, one that `list.options`
// does not name (the text does not use it) or one given twice refuses the
// text with 10003. A keyword without '=', and a number that is not a whole
// decimal number up to a blank, ',', ';' or the end ("", "x", "3abc",
// "0x10"), give NaN, which no start takes: an option given is never passed
// over or taken in part. 0 or 10003.
int32_t ReadScanOptions(const char* options, ScanList& list);

// Reads the whole string (trailing blanks removed in place) into `table` by
// channel, and the options into the list. With both lists, writes each
// entry's channel and gain (the default gain where it gave none) in order.
// 0 or an error code; on an error the error context names the last wave
// read. The waves must have as many points as the first unless `anyLength`
// (one point of each is written). A channel listed twice is refused with
// 10002: the table holds one wave per channel, and the wave listed first
// would be left out of the scan.
int32_t ParseScanParameters(char* text, ScanWaveEntry* table, ScanList& list, int32_t defaultGain,
                            int16_t* channelList, int16_t* gainList, bool anyLength = false);

}  // namespace acqor
