#include "gpib_operation.h"

#include "busmo_errors.h"
#include "busmo_main.h"
#include "busmo_state.h"

#include <orvik/command_line.h>
#include <orvik/history.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace busmo {

namespace {

using namespace gpib;

enum Keyword : int32_t {
    kQuit,
    kBoard,
    kDevice,
    kShowBuffer,
    kClearBuffer,
    kInterfaceClear,
    kKillIo,
    kDeviceClear,
    kReadSerialPoll,
    kGoToLocal,
    kTestModeKeyword,
};

const char* const kKeywords[] = {"QUIT",    "BOARD",       "DEVICE",         "SHOWBUFFER", "CLEARBUFFER", "INTERFACECLEAR",
                                 "KILLIO",  "DEVICECLEAR", "READSERIALPOLL", "GOTOLOCAL",  "TESTMODE",    ""};

constexpr int32_t kNoMoreKeywords = 59;
// The host may unload the plug-in.
constexpr int32_t kUnloadable = 0;
constexpr int32_t kShownCharacters = 80;

// How a keyword ended the operation: with /Q handling of its result or
// without it.
struct Outcome {
    int32_t result = 0;
    bool early = false;  // QUIT, a probe, a missing name, TESTMODE's value
};

Outcome Early(int32_t result) { return {result, true}; }

// A board or device descriptor takes the value, which the driver is asked
// about (ibwait) to tell whether it knows it.
int32_t Probe(int32_t* descriptor, int32_t value, int32_t error) {
    *descriptor = value;
    CallDriver<UdValueRoutine>("ibwait", int(value), 0);
    return (LastStatus().ibsta & kStatusErr) != 0 ? error : 0;
}

void ShowBuffer() {
    const BusmoState& s = State();
    char line[80];
    std::snprintf(line, sizeof line, "GPIB input buffer contains %ld characters\r", long(s.buffered));
    std::string text = line;
    if (s.buffered > 0) {
        // A zero byte would end the history text there: it shows as \0.
        const int32_t shown = std::min(s.buffered, kShownCharacters);
        for (int32_t i = 0; i < shown; ++i) {
            if (s.inputBuffer[i] == '\0') text += "\\0";
            else text += s.inputBuffer[i];
        }
        text += '\r';
    }
    HistoryPrint(text.c_str());
}

int32_t InterfaceClear() {
    if (State().board == kNone) return kNoBoard;
    CallDriver<UdRoutine>("ibsic", int(State().board));
    return StatusToResult(true);
}

int32_t OnDevice(const char* routine) {
    if (int32_t error = RequireDevice()) return error;
    CallDriver<UdRoutine>(routine, int(State().device));
    return StatusToResult(true);
}

// One keyword with its argument, read before any keyword of the command
// acts.
struct KeywordRun {
    int32_t keyword = -1;
    int32_t value = 0;                   // BOARD, DEVICE, TESTMODE
    char name[kNameBufferSize] = {};     // READSERIALPOLL

    // Its argument: a failure ends the operation early (no /Q handling),
    // as QUIT that does not end the command does.
    Outcome ReadArgument() {
        switch (keyword) {
        case kQuit: return Early(CheckEndOfCommand() != 0 ? kMustEndCommand : 0);
        case kBoard:
        case kDevice: return Early(GetLongArgument(&value));
        case kReadSerialPoll: return Early(GetNumVarNameArgument(name) < 0 ? kNotNumericVariable : 0);
        case kTestModeKeyword:
            if (TakeNextSymbol() != '=') return Early(kExpectedEquals);
            return Early(GetLongArgument(&value));
        default: return {};
        }
    }

    Outcome Run() {
        BusmoState& s = State();
        switch (keyword) {
        case kQuit:
            SetPluginModeFlags(kUnloadable);
            return Early(0);
        case kBoard:
            if (int32_t error = Probe(&s.board, value, kBoardDoesNotExist)) return Early(error);
            return {};
        case kDevice:
            if (int32_t error = Probe(&s.device, value, kDeviceDoesNotExist)) return Early(error);
            return {};
        case kShowBuffer: ShowBuffer(); return {};
        case kClearBuffer: s.buffered = 0; return {};
        case kInterfaceClear: return {InterfaceClear()};
        case kKillIo:
            s.buffered = 0;
            return {InterfaceClear()};
        case kDeviceClear: return {OnDevice("ibclr")};
        case kReadSerialPoll: return ReadSerialPoll();
        case kGoToLocal: return {OnDevice("ibloc")};
        case kTestModeKeyword: return TestMode();
        default: return {};
        }
    }

    Outcome ReadSerialPoll() {
        if (int32_t error = RequireDevice()) return {error};
        // Stored even when the poll fails, so it starts as 0, not as
        // whatever the driver left.
        char byte = 0;
        CallDriver<UdBytePointerRoutine>("ibrsp", int(State().device), &byte);
        const int32_t result = StatusToResult(false);
        if (int32_t error = StoreNamedNumber(name, uint8_t(byte))) return {error};
        return {result};
    }

    Outcome TestMode() {
        BusmoState& s = State();
        if (value == s.testMode) return {};
        const int32_t size = value != 0 ? kTestModeBufferSize : kInputBufferSize;
        Ptr buffer = NewPtr(size);
        if (buffer == nullptr) return Early(kOutOfMemory);
        if (s.inputBuffer != nullptr) DisposePtr(s.inputBuffer);
        s.inputBuffer = buffer;
        s.bufferCapacity = size;
        s.buffered = 0;
        s.testMode = value;
        return {};
    }
};

// Every keyword of the command with its argument, up to the end of the
// command, before any of them acts: a command refused for its keywords
// has asked no device anything.
Outcome ReadKeywords(std::vector<KeywordRun>* runs) {
    for (;;) {
        int32_t keyword = -1;
        const int32_t read = GetKeywordArgument(kKeywords, &keyword);
        // No name: the end of the command, or text that is no keyword,
        // which the end check refuses.
        if (read == kNoMoreKeywords) return {CheckEndOfCommand()};
        if (read != 0) return {read};
        runs->emplace_back();
        runs->back().keyword = keyword;
        const Outcome outcome = runs->back().ReadArgument();
        if (outcome.result != 0) return outcome;
    }
}

}  // namespace

const char* const* GpibKeywords() { return kKeywords; }

int32_t RequireDevice() { return State().testMode != 0 || State().device != kNone ? 0 : kNoDevice; }

int32_t StatusToResult(bool write, const DriverStatus& status) {
    if ((status.ibsta & kStatusErr) == 0) return 0;
    if (status.ibsta & kStatusTimo) return write ? kWriteTimedOut : kReadTimedOut;
    if (status.iberr < 0 || status.iberr > kLastKnownDriverError) return kUnknownDriverError;
    return kFirstDriverErrorCode + status.iberr;
}

int32_t StatusToResult(bool write) { return StatusToResult(write, LastStatus()); }

int32_t GPIBOperation() {
    bool quiet = false;
    for (;;) {
        const int32_t flag = GetNextFlag("Q");
        if (flag == 0) break;
        if (flag < 0) return kBadFlag;
        quiet = true;
    }
    if (quiet)
        if (int32_t error = CheckFlagVariable()) return error;
    std::vector<KeywordRun> runs;
    Outcome outcome = ReadKeywords(&runs);
    if (outcome.early) return outcome.result;
    for (size_t k = 0; k < runs.size() && outcome.result == 0; ++k) {
        outcome = runs[k].Run();
        if (outcome.early) return outcome.result;
    }
    if (!quiet) return outcome.result;
    SetFlagVariable(outcome.result);
    return outcome.result == kReadTimedOut || outcome.result == kWriteTimedOut ? 0 : outcome.result;
}

}  // namespace busmo
