#include "srx_keywords.h"

#include "baud_rates.h"
#include "port_names.h"
#include "serial_port.h"
#include "srx_errors.h"
#include "terminal.h"

#include <orvik/command_line.h>


namespace srx {

namespace {

enum Keyword : int32_t {
    kAbort,
    kKillIo,
    kBaud,
    kDataBits,
    kStopBits,
    kParity,
    kIn,
    kOut,
    kEcho,
    kPort,
    kBuffer,
    kLine,
    kTerminalEol,
};

const char* const kKeywords[] = {"ABORT", "KILLIO", "BAUD",   "DATABITS", "STOPBITS",    "PARITY", "IN",
                                 "OUT",   "ECHO",   "PORT",   "BUFFER",   "LINE",        "TERMINALEOL", ""};

// The host's parsing codes.
constexpr int32_t kExpectedEqualsCode = 11;
constexpr int32_t kNoMoreKeywords = 59;
constexpr int32_t kBadFlagCode = 9;

// A value from 0 to `last`, else `error`.
int32_t InRange(int32_t value, int32_t last, int32_t error) { return value >= 0 && value <= last ? 0 : error; }

// The error a keyword's value gives, before anything changes.
int32_t CheckValue(int32_t keyword, int32_t value) {
    switch (keyword) {
    case kBaud: {
        int32_t index = 0;
        return BaudIndexFromRate(value, &index);
    }
    case kDataBits: return value == 7 || value == 8 ? 0 : kBadDataBits;
    case kStopBits: return value == 1 || value == 2 ? 0 : kBadStopBits;
    case kParity: return InRange(value, 2, kBadParity);
    case kIn:
    case kOut: return InRange(value, 2, kBadHandshake);
    case kEcho: return InRange(value, 1, kBadEcho);
    case kTerminalEol: return InRange(value, 2, kBadTerminalEol);
    case kBuffer:
        return value >= kMinInputBufferSize && value <= kMaxInputBufferSize ? 0 : kBadBufferSize;
    case kPort: {
        const char* name = nullptr;
        return PortFromNumber(value, &name);
    }
    default: return 0;
    }
}

struct KeywordValue {
    int32_t keyword = -1;
    int32_t value = 0;
};

// The keyword after one whose value was read: 0 with its index, or with -1
// at the end of the command; anything else there (a word that is no
// keyword, a number, a string, a value given twice) refuses the keyword
// before it, which then does nothing.
int32_t NextKeyword(int32_t* keyword) {
    *keyword = -1;
    const int32_t read = GetKeywordArgument(kKeywords, keyword);
    // No name: the end of the command, or text that is no keyword, which the
    // end check refuses.
    if (read == kNoMoreKeywords) return CheckEndOfCommand();
    return read;
}

// A keyword's value, read when its turn comes and checked against the table
// before the keyword acts.
int32_t ReadValue(KeywordValue* k) {
    if (k->keyword == kAbort || k->keyword == kKillIo) return 0;
    if (TakeNextSymbol() != '=') return kExpectedEqualsCode;
    if (int32_t error = GetLongArgument(&k->value)) return error;
    return CheckValue(k->keyword, k->value);
}

int32_t PortFlag(SerialPort** named) {
    for (;;) {
        const int32_t flag = GetNextFlag("P");
        if (flag == 0) return 0;
        if (flag < 0) return kBadFlagCode;
        if (TakeNextSymbol() != '=') return kExpectedEqualsCode;
        char name[kNameSize + 1] = {};
        if (GetNameArgument(name) != 0) return kExpectedPortName;
        PortFromAlias(name);
        *named = FindPortByName(name);
        if (*named == nullptr) return kExpectedPortName;
    }
}

struct KeywordRun {
    SerialPort* named = nullptr;
    SerialPort* target = nullptr;
    bool changed = false;
    int32_t bufferError = 0;

    // One keyword with its checked value on the target.
    void Setting(int32_t keyword, int32_t value) {
        switch (keyword) {
        case kBaud: {
            int32_t index = 0;
            BaudIndexFromRate(value, &index);
            target->baudIndex = uint16_t(index);
            break;
        }
        case kDataBits: target->dataBits = value == 8 ? 1 : 0; break;
        case kStopBits: target->stopBits = value == 2 ? 1 : 0; break;
        case kParity: target->parity = uint16_t(value); break;
        case kIn: target->inputHandshake = uint16_t(value); break;
        case kOut: target->outputHandshake = uint16_t(value); break;
        // The terminal's own settings and the buffer do not make the
        // device's settings change.
        case kEcho: target->echo = uint16_t(value); return;
        case kTerminalEol: target->terminalEol = uint16_t(value); return;
        case kBuffer:
            if (int32_t error = SetInputBufferSize(target, value)) bufferError = error;
            return;
        // Off line: the terminal leaves the port the command names; without
        // /P, whatever port it has.
        case kLine:
            if (value == 0 && (named == nullptr || TerminalPort() == named)) SetTerminalPort(nullptr);
            return;
        default: return;
        }
        changed = true;
    }

    int32_t SelectPort(int32_t number) {
        SerialPort* current = OperationsPort();
        if (named == nullptr && current != nullptr && changed) {
            PurgePort(current);
            if (int32_t error = ApplyPortSettings(current)) return error;
            changed = false;
        }
        const char* name = nullptr;
        if (int32_t error = PortFromNumber(number, &name)) return error;
        SetOperationsPort(FindPortByName(name));
        return 0;
    }

    // One keyword on the port the command names: the /P port, else the
    // operations port (which PORT changes for the keywords after it).
    int32_t Act(const KeywordValue& k) {
        // ABORT ends the transfer of the port the command names, or the
        // terminal's when it names none; it needs no operations port.
        if (k.keyword == kAbort) {
            if (named != nullptr) StopPortTransfer(named);
            else StopTerminalTransfer();
            return 0;
        }
        if (k.keyword == kPort) return SelectPort(k.value);
        target = named != nullptr ? named : OperationsPort();
        if (target == nullptr) return kNoOperationsPort;
        if (target->transferState != kTransferNone) return kOperationInProgress;
        // Discarding is all KILLIO does: a device that would not discard its
        // part fails it.
        if (k.keyword == kKillIo) return PurgePort(target);
        Setting(k.keyword, k.value);
        return 0;
    }

    // The keywords in the order written, each reading its value when its
    // turn comes and acting once what follows it is known to be another
    // keyword or the end of the command.
    int32_t Loop() {
        KeywordValue k;
        if (int32_t error = NextKeyword(&k.keyword)) return error;
        while (k.keyword >= 0) {
            if (int32_t error = ReadValue(&k)) return error;
            const KeywordValue current = k;
            k = KeywordValue{};
            if (int32_t error = NextKeyword(&k.keyword)) return error;
            if (int32_t error = Act(current)) return error;
        }
        return 0;
    }
};

}  // namespace

const char* const* SrxKeywords() { return kKeywords; }

int32_t SRXOperation() {
    KeywordRun run;
    if (int32_t error = PortFlag(&run.named)) return error;
    if (int32_t error = run.Loop()) return error;
    if (run.changed && run.target != nullptr) {
        PurgePort(run.target);
        if (int32_t error = ApplyPortSettings(run.target)) return error;
    }
    return run.bufferError;
}

}  // namespace srx
