// The binary operations: numbers of 1, 2 or 4 bytes, floats of 4 or 8 bytes
// or byte strings between the device (or the loop-back buffer) and
// variables or whole waves. The line carries the high byte first unless /B.
// While one runs, no terminator is appended at the end of a message: the
// bytes arrive as the device sent them.
#include "gpib_items.h"

#include "busmo_errors.h"
#include "busmo_main.h"
#include "busmo_state.h"
#include "gpib_operation.h"
#include "input_buffer.h"

#include <orvik/binary_items.h>
#include <orvik/command_line.h>
#include <orvik/text_utilities.h>

#include <cstring>

namespace busmo {

namespace {

// Binary mode is on for the operation's whole run, whatever way it ends.
class BinaryModeOn {
public:
    BinaryModeOn() { State().binaryMode = true; }
    ~BinaryModeOn() { State().binaryMode = false; }
};

// The device (or the loop-back buffer) as a binary line. A message that ends
// early ends a read with the bytes that came. Complex waves are stored as
// read, unscaled, as the serial plug-in stores them.
class DeviceLine final : public BinaryLine {
public:
    DeviceLine() {
        badItemSize = kBadNumberSize;
        readTimeout = kReadTimedOut;
        writeTimeout = kWriteTimedOut;
    }
    int32_t Read(char* bytes, int32_t count, int32_t* got) override { return ReadDeviceBytes(bytes, count, got); }
    int32_t Write(const char* bytes, int32_t count) override { return WriteDeviceBytes(bytes, count); }
    int32_t GiveBack(const char* bytes, int32_t count) override { return GiveBackToBuffer(bytes, count); }
    // Strings are sent up to their first zero byte, at most 255 bytes.
    int32_t StringArgument(std::string* text) override {
        char buffer[256];
        if (int32_t error = GetStringArgument(buffer)) return error;
        text->assign(buffer, strnlen(buffer, sizeof buffer));
        return 0;
    }
};

// Busmo's flags: "WLFBQO" for every binary operation, "T", "S" and "Y" for
// reading items, "S" for writing them, "Y" for reading waves. /O is read
// and kept; the driver's own time-out governs every transfer.
int32_t ParseBinaryFlags(int32_t transfer, BinaryFlags* flags) {
    return ::ParseBinaryFlags(BinaryFlagLetters(transfer), transfer == kBinaryReadItems, kBadByteCount,
                              kBadDataFormat, flags);
}

// The gate, then the flags (a flag error sets V_Flag to 0), then the items;
// V_Flag counts what was done.
int32_t RunBinary(int32_t transfer) {
    if (int32_t error = CheckFlagVariable()) return error;
    if (int32_t error = RequireDevice()) return error;
    BinaryFlags flags;
    if (int32_t error = ParseBinaryFlags(transfer, &flags)) {
        SetFlagVariable(0);
        return error;
    }
    SetBusyCursor();
    StartTaking();
    DeviceLine line;
    int32_t done = 0;
    const int32_t error = MoveBinaryItems(transfer, flags, &line, &done);
    SetFlagVariable(done);
    return error;
}

}  // namespace

const char* BinaryFlagLetters(int32_t transfer) {
    return transfer == kBinaryReadItems   ? "WLFBQOTSY"
           : transfer == kBinaryWriteItems ? "WLFBQOS"
           : transfer == kBinaryReadWaves  ? "WLFBQOY"
                                           : "WLFBQO";
}

int32_t BinaryOperation(int32_t index) {
    BinaryModeOn binary;
    switch (index) {
    case kGpibReadBinary: return RunBinary(kBinaryReadItems);
    case kGpibWriteBinary: return RunBinary(kBinaryWriteItems);
    case kGpibReadBinaryWave: return RunBinary(kBinaryReadWaves);
    case kGpibWriteBinaryWave: return RunBinary(kBinaryWriteWaves);
    default: return 0;
    }
}

}  // namespace busmo
