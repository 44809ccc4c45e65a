// The imaging-device library's routines that the frame-grabber plug-in
// imports, each bound by its ordinal in the library. Every routine answers a
// 32-bit status: 0 is success, and a failure has bit 0x10000000 set.
#pragma once

#include <cstddef>
#include <cstdint>

typedef uint32_t OlStatus;
typedef uint32_t OlDeviceId;

// The bit every failure status carries.
constexpr OlStatus kOlFailureBit = 0x10000000;

// One record of the device information: the caller sets the first record's
// size field to the record size before the call.
constexpr uint32_t kOlDeviceRecordSize = 60;
struct OlDeviceRecord {
    uint32_t structSize;
    uint32_t deviceNumber;
    uint32_t deviceKind;
    char alias[48];  // zero-terminated when it is shorter than the field
};
static_assert(sizeof(OlDeviceRecord) == kOlDeviceRecordSize);
static_assert(offsetof(OlDeviceRecord, alias) == 12);

// The capability code of OlImgQueryDeviceCaps whose bit 0x10 says that the
// device grabs frames.
constexpr uint32_t kOlCapsDeviceKind = 5;
constexpr uint32_t kOlCapsFrameGrabber = 0x10;

extern "C" {

// Ordinal 10: closes an open device and releases its frames.
OlStatus OLIMG32_CloseDevice(OlDeviceId device);

// Ordinal 11: how many imaging devices the system has.
OlStatus OlImgGetDeviceCount(uint32_t* count);

// Ordinal 12: one record per device into `records`, which holds `byteSize`
// bytes (at least the device count times 60).
OlStatus OlImgGetDeviceInfo(OlDeviceRecord* records, uint32_t byteSize);

// Ordinal 13: the text of a status, zero-terminated, into a buffer of
// `size` bytes.
OlStatus OLIMG32_StatusText(OlStatus status, char* text, uint32_t size);

// Ordinal 14: opens the device of that alias.
OlStatus OlImgOpenDevice(const char* alias, OlDeviceId* device);

// Ordinal 16: one capability of the device (`size` bytes of value).
OlStatus OlImgQueryDeviceCaps(OlDeviceId device, uint32_t code, void* value, uint32_t size);

// Ordinal 18: how long an acquisition may wait for its frame, and the
// period the device took.
OlStatus OlImgSetTimeoutPeriod(OlDeviceId device, int32_t period, int32_t* actual);

}  // extern "C"
