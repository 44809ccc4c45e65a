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

// A value from 0 to `last` into the field, else `error`.
int32_t SmallSetting(int32_t value, int32_t last, uint16_t* field, int32_t error) {
    if (value < 0 || value > last) return error;
    *field = uint16_t(value);
    return 0;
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

    // One keyword with its value on the target.
    int32_t Setting(int32_t keyword, int32_t value) {
        switch (keyword) {
        case kBaud: {
            int32_t index = 0;
            if (int32_t error = BaudIndexFromRate(value, &index)) return error;
            target->baudIndex = uint16_t(index);
            break;
        }
        case kDataBits:
            if (value != 7 && value != 8) return kBadDataBits;
            target->dataBits = value == 8 ? 1 : 0;
            break;
        case kStopBits:
            if (value != 1 && value != 2) return kBadStopBits;
            target->stopBits = value == 2 ? 1 : 0;
            break;
        case kParity: return Changed(SmallSetting(value, 2, &target->parity, kBadParity));
        case kIn: return Changed(SmallSetting(value, 2, &target->inputHandshake, kBadHandshake));
        case kOut: return Changed(SmallSetting(value, 2, &target->outputHandshake, kBadHandshake));
        case kEcho: return SmallSetting(value, 1, &target->echo, kBadEcho);
        case kTerminalEol: return SmallSetting(value, 2, &target->terminalEol, kBadTerminalEol);
        case kBuffer:
            if (value < kMinInputBufferSize || value > kMaxInputBufferSize) return kBadBufferSize;
            if (int32_t error = SetInputBufferSize(target, value)) bufferError = error;
            return 0;
        case kLine:
            if (value == 0) SetTerminalPort(nullptr);
            return 0;
        default: return 0;
        }
        changed = true;
        return 0;
    }

    int32_t Changed(int32_t error) {
        if (error == 0) changed = true;
        return error;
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

    int32_t Loop() {
        for (;;) {
            int32_t keyword = -1;
            const int32_t read = GetKeywordArgument(kKeywords, &keyword);
            // No name: the end of the command, or text that is no keyword,
            // which the end check refuses.
            if (read == kNoMoreKeywords) return CheckEndOfCommand();
            if (read != 0) return read;
            if (keyword == kAbort) {
                StopTerminalTransfer();
                continue;
            }
            if (keyword != kPort) {
                target = named != nullptr ? named : OperationsPort();
                if (target == nullptr) return kNoOperationsPort;
                if (target->transferState != kTransferNone) return kOperationInProgress;
            }
            if (keyword == kKillIo) {
                // Discarding is all KILLIO does: a device that would not
                // discard its part fails it.
                if (int32_t error = PurgePort(target)) return error;
                continue;
            }
            if (TakeNextSymbol() != '=') return kExpectedEqualsCode;
            int32_t value = 0;
            if (int32_t error = GetLongArgument(&value)) return error;
            const int32_t error = keyword == kPort ? SelectPort(value) : Setting(keyword, value);
            if (error != 0) return error;
        }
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
