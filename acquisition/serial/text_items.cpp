#include "text_items.h"

#include "srx_alerts.h"
#include "srx_errors.h"

#include <orvik/variables.h>

namespace srx {

namespace {

// A string variable's text as the host hands it out: 255 characters and
// a terminator.
constexpr int32_t kVariableTextSize = 256;
// What the host answers for a variable it does not have.
constexpr int32_t kNoSuchVariable = -1;
constexpr int32_t kDoubleVariable = 4;

SerialPort* EnginePort() {
    SerialPort* port = nullptr;
    return GetOperationsPort(&port, true, false) == 0 ? port : nullptr;
}

// The failure of a read of the device that the engine's question for
// characters met, for the engine's next read of characters, which reports
// it; it lives only while the engine runs.
int32_t engineReadError = 0;

// What the port holds is answered without asking the device; the device is
// read once it is all taken. A read of it that failed is one character the
// engine may ask for, so that the read routine reports the failure instead
// of the engine waiting for characters that never come.
int32_t EngineCharsAvailable(ReadWriteEngineBlock*) {
    SerialPort* port = EnginePort();
    if (port == nullptr) return 0;
    if (const int32_t held = CharsHeld(port); held > 0) return held;
    const int32_t available = CharsAvailable(port, &engineReadError);
    return engineReadError != 0 ? 1 : available;
}

int32_t EngineReadChars(ReadWriteEngineBlock* block) {
    SerialPort* port = nullptr;
    if (int32_t error = GetOperationsPort(&port, true, false)) return error;
    if (const int32_t error = engineReadError) {
        engineReadError = 0;
        *block->count = 0;
        return error;
    }
    return ReadChars(port, block->buffer, block->count);
}

int32_t EngineWriteChars(ReadWriteEngineBlock* block) {
    SerialPort* port = nullptr;
    if (int32_t error = GetOperationsPort(&port, true, false)) return error;
    return WriteWithTimeout(port, block->buffer, block->count, block->deadline);
}

int32_t EngineReturnChars(ReadWriteEngineBlock* block) {
    SerialPort* port = nullptr;
    if (int32_t error = GetOperationsPort(&port, true, false)) return error;
    return ReturnChars(port, block->buffer, *block->count);
}

}  // namespace

int32_t GetOperationsPort(SerialPort** port, bool detachTerminal, bool alert) {
    *port = OperationsPort();
    if (*port == nullptr) {
        if (alert) ShowSrxError(kNoOperationsPort);
        return kNoOperationsPort;
    }
    if (!(*port)->open) {
        SerialPort* opened = nullptr;
        if (int32_t error = OpenPortByName((*port)->name, &opened)) {
            if (alert) ShowSrxError(error);
            *port = nullptr;
            return error;
        }
        *port = opened;
    }
    if (detachTerminal && TerminalPort() == *port) SetTerminalPort(nullptr);
    return 0;
}

int32_t GetOperationsPortForOperation(SerialPort** port) {
    if (int32_t error = GetOperationsPort(port, false, false)) return error;
    if ((*port)->transferState != kTransferNone) return kOperationInProgress;
    return GetOperationsPort(port, true, false);
}

int32_t CheckSrxVariable() {
    double real = 0, imaginary = 0;
    if (GetNumericVariable("V_SRX", &real, &imaginary) == 0 || HostNameLookup59("V_SRX") == 0) return 0;
    return kNotNumericVariable;
}

int32_t CheckSrxStringVariable() {
    char text[kVariableTextSize];
    if (GetStringVariable("S_SRX", text) == 0 || HostNameLookup59("S_SRX") == 0) return 0;
    return kNotStringVariable;
}

void SetSrxVariable(double value) {
    const double imaginary = 0;
    if (SetNumericVariableValue("V_SRX", &value, &imaginary) != kNoSuchVariable) return;
    MakeVariable("V_SRX", kDoubleVariable);
    SetNumericVariableValue("V_SRX", &value, &imaginary);
}

int32_t ExchangeTextItems(ReadWriteMode mode) {
    if (int32_t error = CheckSrxVariable()) return error;
    SerialPort* port = nullptr;
    if (int32_t error = GetOperationsPortForOperation(&port)) return error;
    static const ReadWriteChannel channel{&EngineCharsAvailable, &EngineReadChars, &EngineWriteChars,
                                          &EngineReturnChars};
    int32_t items = 0;
    engineReadError = 0;
    const int32_t result = RunReadWriteEngine(mode, channel, &items);
    engineReadError = 0;
    SetSrxVariable(items);
    return result;
}

}  // namespace srx
