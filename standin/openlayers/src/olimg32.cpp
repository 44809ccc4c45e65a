// The imaging-device library: devices, opening and closing, capabilities,
// the time-out and the status texts. Each routine is logged first; an
// injected status is answered in place of the work; output arguments are
// written only on success.
#include "library_state.h"

#include <olimg32.h>
#include <standin/win32.h>

#include <cstdio>
#include <algorithm>
#include <cstring>

using namespace standin::openlayers;

namespace {

// An id is this value plus the device's index: device 0 opens as 0x00D00001, device 1 as
// 0x00D00002. A device gets the same id each time it is opened.
constexpr OlDeviceId kFirstDeviceId = 0x00D00001;

// Writes a query's answer: its value in the first four bytes, zeros after.
OlStatus AnswerQuery(int ordinal, uint32_t code, void* value, uint32_t size) {
    // The size is checked before the code is looked up, so an unknown code with a size of 3 gives
    // kBadArgument. The accepted sizes all hold at least the four bytes copied below.
    if (value == nullptr || (size != 4 && size != 8 && size != 16)) return kBadArgument;
    auto& queries = State().queries;
    // Answers are keyed by the asking routine's ordinal together with the code, so one code can
    // have different answers in two routines.
    auto found = queries.find({ordinal, code});
    if (found == queries.end()) return kUnknownCode;
    // Clearing waits until the lookup has succeeded; a refused query leaves the caller's bytes as
    // they were.
    std::memset(value, 0, size);
    std::memcpy(value, &found->second, sizeof(uint32_t));
    return 0;
}

}  // namespace

namespace standin::openlayers {

// The caller makes the Call, so the log carries the caller's own name, and this routine finishes
// it. An injected status comes first, then the device, then the arguments: a closed device with a
// bad size answers kNoSuchDevice.
OlStatus DeviceQuery(Call& call, int ordinal, OlDeviceId device, uint32_t code, void* value, uint32_t size) {
    if (call.Injected() != 0) return call.Finish(call.Injected());
    if (OpenDevice(device) == nullptr) return call.Finish(kNoSuchDevice);
    return call.Finish(AnswerQuery(ordinal, code, value, size));
}

}  // namespace standin::openlayers

extern "C" {

OlStatus OLIMG32_CloseDevice(OlDeviceId device) {
    // The number is the routine's ordinal, by which a status is injected: ordinal 11, for
    // instance, reaches OlImgGetDeviceCount.
    Call call("OLIMG32", 10, "OLIMG32_CloseDevice", Id(device));
    if (call.Injected() != 0) return call.Finish(call.Injected());
    Device* d = OpenDevice(device);
    if (d == nullptr) return call.Finish(kNoSuchDevice);
    // The reset below replaces every field, the alias included. OlImgOpenDevice finds a device by
    // its alias, so the alias is carried over to let the device be opened again.
    std::string alias = d->alias;
    *d = Device();
    d->alias = alias;
    return call.Finish(0);
}

OlStatus OlImgGetDeviceCount(uint32_t* count) {
    Call call("OLIMG32", 11, "OlImgGetDeviceCount", "");
    if (call.Injected() != 0) return call.Finish(call.Injected());
    if (count == nullptr) return call.Finish(kBadArgument);
    *count = uint32_t(State().deviceCount);
    return call.Finish(0);
}

OlStatus OlImgGetDeviceInfo(OlDeviceRecord* records, uint32_t byteSize) {
    Call call("OLIMG32", 12, "OlImgGetDeviceInfo", Args({byteSize}));
    if (call.Injected() != 0) return call.Finish(call.Injected());
    LibraryState& s = State();
    if (records == nullptr) return call.Finish(kBadArgument);
    // Every device needs a whole record: two records of 60 bytes take 120, and 119 is refused.
    // Bytes beyond the last record are left alone.
    if (byteSize < uint32_t(s.deviceCount) * kOlDeviceRecordSize) return call.Finish(kBufferTooSmall);
    // Only the first record has to be marked by the caller. With no devices it is not read, since
    // a byteSize of 0 may have no record behind it.
    if (s.deviceCount > 0 && records[0].structSize != kOlDeviceRecordSize) return call.Finish(kBadArgument);
    for (int i = 0; i < s.deviceCount; ++i) {
        OlDeviceRecord& r = records[i];
        // This also wipes the caller's size mark, so structSize is written again for each record.
        std::memset(&r, 0, sizeof r);
        r.structSize = kOlDeviceRecordSize;
        r.deviceNumber = uint32_t(i);
        r.deviceKind = 1;
        // At most one byte less than the field is copied; the zero left by memset ends the text,
        // and a longer alias is cut.
        std::memcpy(r.alias, s.devices[size_t(i)].alias.data(),
                    std::min(s.devices[size_t(i)].alias.size(), sizeof r.alias - 1));
    }
    return call.Finish(0);
}

OlStatus OLIMG32_StatusText(OlStatus status, char* text, uint32_t size) {
    Call call("OLIMG32", 13, "OLIMG32_StatusText", Id(status) + ", " + std::to_string(size));
    if (call.Injected() != 0) return call.Finish(call.Injected());
    if (text == nullptr || size == 0) return call.Finish(kBadArgument);
    // The full text is 23 characters and needs 24 bytes. A smaller buffer gets a cut text that
    // still ends in a zero, which is why size 0 is refused above.
    std::snprintf(text, size, "SimOL status 0x%08X", status);
    return call.Finish(0);
}

OlStatus OlImgOpenDevice(const char* alias, OlDeviceId* device) {
    // The log line is built before the arguments are checked, so a null alias must be caught here:
    // a std::string cannot be made from it.
    Call call("OLIMG32", 14, "OlImgOpenDevice", alias == nullptr ? "null" : "\"" + std::string(alias) + "\"");
    if (call.Injected() != 0) return call.Finish(call.Injected());
    if (alias == nullptr || device == nullptr) return call.Finish(kBadArgument);
    LibraryState& s = State();
    for (int i = 0; i < s.deviceCount; ++i) {
        Device& d = s.devices[size_t(i)];
        if (d.alias != alias) continue;
        // The first device with the alias decides. If it is open the search ends here, even if a
        // later device has the same alias.
        if (d.open) return call.Finish(kDeviceInUse);
        d.open = true;
        d.id = kFirstDeviceId + OlDeviceId(i);
        // The opening time comes from the simulated clock, and the frame format is copied from the
        // library state at this moment. The tests therefore set the format before they open the
        // device.
        d.openedAt = standin::win32::ClockMilliseconds();
        d.frameWidth = s.frameWidth;
        d.frameHeight = s.frameHeight;
        d.frameBits = s.frameBits;
        *device = d.id;
        return call.Finish(0);
    }
    return call.Finish(kNoSuchDevice);
}

OlStatus OlImgQueryDeviceCaps(OlDeviceId device, uint32_t code, void* value, uint32_t size) {
    Call call("OLIMG32", 16, "OlImgQueryDeviceCaps", Id(device) + ", " + Args({code, size}));
    // The ordinal is passed again because it is half of the key under which the answer is stored.
    return DeviceQuery(call, 16, device, code, value, size);
}

OlStatus OlImgSetTimeoutPeriod(OlDeviceId device, int32_t period, int32_t* actual) {
    Call call("OLIMG32", 18, "OlImgSetTimeoutPeriod", Id(device) + ", " + Args({period}));
    if (call.Injected() != 0) return call.Finish(call.Injected());
    Device* d = OpenDevice(device);
    if (d == nullptr) return call.Finish(kNoSuchDevice);
    // A period of 0 is accepted. A negative one is refused before the assignment, so the former
    // period stays.
    if (actual == nullptr || period < 0) return call.Finish(kBadArgument);
    d->timeoutPeriod = period;
    *actual = period;
    return call.Finish(0);
}

}  // extern "C"
