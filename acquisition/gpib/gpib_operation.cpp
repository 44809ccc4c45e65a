#include "gpib_operation.h"

#include "busmo_errors.h"
#include "busmo_main.h"
#include "busmo_state.h"
#include "gpib_items.h"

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

// One keyword with its argument, read when its turn comes.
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
        case kDevice: {
            const int32_t error = Probe(&s.device, value, kDeviceDoesNotExist);
            // The device's characters follow it, also when the probe failed:
            // the value stays chosen.
            FollowBufferOwner();
            return error != 0 ? Early(error) : Outcome{};
        }
        case kShowBuffer: ShowBuffer(); return {};
        case kClearBuffer: s.buffered = 0; return {};
        case kInterfaceClear: return {InterfaceClear()};
        // An interface clear ends every device's transfer: what any of
        // them left unread goes too.
        case kKillIo:
            DropEveryDevicesCharacters();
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
        FollowBufferOwner();
        return {};
    }
};

// The keyword after one whose argument was read: 0 with its index, or with
// -1 at the end of the command; anything else there (a word that is no
// keyword, a number too many, a string) refuses the keyword before it, which
// then does nothing.
int32_t NextKeyword(int32_t* keyword) {
    *keyword = -1;
    const int32_t read = GetKeywordArgument(kKeywords, keyword);
    // No name: the end of the command, or text that is no keyword, which the
    // end check refuses.
    if (read == kNoMoreKeywords) return CheckEndOfCommand();
    return read;
}

// The keywords in the order written, each reading its argument when its turn
// comes, so that it takes what an earlier one stored, and acting once what
// follows it is known to be another keyword or the end.
Outcome RunKeywords() {
    int32_t keyword = -1;
    if (int32_t error = NextKeyword(&keyword)) return {error};
    while (keyword >= 0) {
        KeywordRun run;
        run.keyword = keyword;
        if (const Outcome read = run.ReadArgument(); read.result != 0) return read;
        if (int32_t error = NextKeyword(&keyword)) return {error};
        if (const Outcome done = run.Run(); done.early || done.result != 0) return done;
    }
    return {};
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
    const Outcome outcome = RunKeywords();
    if (outcome.early) return outcome.result;
    if (!quiet) return outcome.result;
    SetFlagVariable(outcome.result);
    return outcome.result == kReadTimedOut || outcome.result == kWriteTimedOut ? 0 : outcome.result;
}

}  // namespace busmo
