// SRX's setup as one little-endian block: the port roles, every port's
// settings, the terminal window's place and the save-with-experiment choice.
// The same block goes into the preferences and with experiments.
#pragma once

#include <orvik/host_record.h>

#include <cstdint>

namespace srx {

constexpr int16_t kSetupVersion = 3;
constexpr int32_t kSetupHeaderSize = 146;
constexpr int32_t kSetupPortEntrySize = 184;

// Byte offsets of the block's header.
enum SetupOffset : int32_t {
    kSetupVersionAt = 0,
    kSetupSaveWithExperimentAt = 2,
    kSetupOperationsPortAt = 6,
    kSetupTerminalPortAt = 38,
    kSetupWindowStateAt = 70,
    kSetupWindowRectAt = 72,  // top, left, bottom, right
    kSetupPortCountAt = 144,
};

// Byte offsets inside a port entry.
enum SetupPortOffset : int32_t {
    kEntryNameAt = 0,
    kEntryInputNameAt = 32,
    kEntryOutputNameAt = 64,
    kEntryBaudIndexAt = 98,
    kEntryParityAt = 100,
    kEntryStopBitsAt = 102,
    kEntryDataBitsAt = 104,
    kEntryEchoAt = 106,
    kEntryInputHandshakeAt = 108,
    kEntryOutputHandshakeAt = 110,
    kEntryTerminalEolAt = 112,
    kEntrySelectedAt = 114,
    kEntryInputBufferSizeAt = 116,
};

// Answers of ReadSetupRecord besides 0.
enum SetupRecordError : int32_t {
    kSetupRefused = 1,         // another version, or a block too short for its ports
    kSetupNoRecord = 2,
    kSetupOtherByteOrder = 3,  // written high byte first
};

// A new block of the current setup in *record (none first); 1 when memory
// runs out.
int32_t WriteSetupRecord(Handle* record);
// Applies a block; `keepVisible` 0 keeps the terminal window hidden whatever
// the block says. Nothing changes unless the answer is 0.
int32_t ReadSetupRecord(Handle record, int32_t keepVisible);

}  // namespace srx
