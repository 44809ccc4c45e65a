// Tables and the history listings of what a matrix made.
#include "marvo_output.h"

#include <orvik/command_text.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace marvo {
namespace {

// A table command holds at most this many names.
constexpr int32_t kNamesPerTableCommand = 8;
// A listing line is broken before it reaches this length.
constexpr size_t kListingLineLimit = 80;
// Lists of more names show only the first and the last.
constexpr int32_t kNamesListedInFull = 4;
// PrintCreatedWave shows at most this many sizes.
constexpr int32_t kCreatedWaveSizes = 10;

}  // namespace

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out(length > 0 ? size_t(length) : 0, '\0');
    if (length > 0) std::vsnprintf(out.data(), out.size() + 1, format, args);
    va_end(args);
    return out;
}

// Names go into the table commands as command text names them: a name no
// command can hold answers its code instead of a command.
int32_t ShowWaveInTable(MarvoHost& host, const char* name, int32_t matricesBefore) {
    orvik::Result<std::string> quoted = CommandObjectName(name);
    if (!quoted) return quoted.error();
    std::string command =
        Format("%s %s\r", matricesBefore == 0 ? "Edit " : "AppendToTable ", quoted->c_str());
    return host.ExecuteCommandText(command.c_str());
}

int32_t ShowWavesInTable(MarvoHost& host, const SplitWaveEntry* entries, int32_t count,
                         int32_t matricesBefore) {
    std::string command;
    for (int32_t i = 0; i < count; ++i) {
        if (i % kNamesPerTableCommand == 0) {
            if (!command.empty()) {
                if (int32_t error = host.ExecuteCommandText(command.c_str())) return error;
            }
            command = i == 0 && matricesBefore == 0 ? "Edit " : "AppendToTable ";
        } else {
            command += ",";
        }
        orvik::Result<std::string> quoted = CommandObjectName(entries[i].name);
        if (!quoted) return quoted.error();
        command += *quoted;
    }
    if (command.empty()) return 0;
    return host.ExecuteCommandText(command.c_str());
}

void HistoryListing::Print() {
    if (!quiet_) host_.HistoryPrint(line_.c_str());
}

void HistoryListing::ListNameInHistory(const char* name, int32_t index, int32_t count) {
    bool last = index == count - 1;
    if (count > kNamesListedInFull && index != 0) {
        if (!last) return;
        line_ += " through ";
        line_ += name;
        line_ += "\r";
        Print();
        return;
    }
    if (line_.size() + std::strlen(name) >= kListingLineLimit) {
        // The line ends in the separator of the name before.
        line_.resize(line_.size() >= 2 ? line_.size() - 2 : 0);
        line_ += "\r";
        Print();
        line_ = "and: ";
    }
    line_ += name;
    if (last) {
        line_ += "\r";
        Print();
    } else if (count <= kNamesListedInFull) {
        line_ += ", ";
    }
}

void PrintWaveListing(MarvoHost& host, const SplitWaveEntry* entries, int32_t count,
                      int32_t points, MarvoFlags flags) {
    if (flags & kFlagQuiet) return;
    HistoryListing listing(host, flags);
    listing.Start(Format("Data length: %ld, waves: ", long(points)));
    for (int32_t i = 0; i < count; ++i) listing.ListNameInHistory(entries[i].name, i, count);
}

void PrintCreatedWave(MarvoHost& host, const char* name, const int32_t* sizes, MarvoFlags flags) {
    if (flags & kFlagQuiet) return;
    std::string line = Format("Created wave %s, data length: (", name);
    for (int32_t i = 0; i < kCreatedWaveSizes && sizes[i] != 0; ++i) {
        if (i > 0) line += ",";
        line += Format("%ld", long(sizes[i]));
    }
    line += ")\r";
    host.HistoryPrint(line.c_str());
}

}  // namespace marvo
