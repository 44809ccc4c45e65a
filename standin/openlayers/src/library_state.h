// The simulated libraries' state and the bookkeeping every routine shares:
// the log entry of the call, the injected status and the look-up of the
// device and the frame a call names.
#pragma once

#include <standin/openlayers.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace standin::openlayers {

struct Frame {
    OlFrameId id = 0;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 1;
    int bits = 8;
    std::vector<uint8_t> pixels;  // rows top-down, 16-bit pixels little-endian
};

struct Passthrough {
    OlPassthroughId id = 0;
    uint32_t startedAt = 0;  // virtual milliseconds
};

struct Device {
    std::string alias;
    // While open:
    bool open = false;
    OlDeviceId id = 0;
    uint32_t openedAt = 0;  // virtual milliseconds
    int frameWidth = 0, frameHeight = 0, frameBits = 8;
    std::vector<std::unique_ptr<Frame>> frames;
    std::vector<Passthrough> passthroughs;
    std::map<uint32_t, int32_t> controls;
    uint16_t input = 0;
    int32_t timeoutPeriod = 0;
    std::vector<int32_t> inputTable;
    uint32_t framesAcquired = 0;
};

struct Fault {
    OlStatus status = 0;
    int remaining = 0;  // 0: every call
};

struct LibraryState {
    int deviceCount = 1;
    std::array<Device, kMaxDevices> devices;
    int frameWidth = 64, frameHeight = 48, frameBits = 8;
    std::map<std::pair<int, uint32_t>, uint32_t> queries;
    std::map<int, Fault> faults;
    BoundedLog<CallRecord> log{kCallLogLimit};
    uint32_t nextFrameId = 0x00F00001;
    uint32_t nextPassthroughId = 0x00A00001;
};

LibraryState& State();

// The open device of that id, or null.
Device* OpenDevice(OlDeviceId id);
// The device's frame of that id, or null.
Frame* FrameOf(Device& device, OlFrameId id);

// One call being made: logged at once; Finish stores its status.
class Call {
public:
    Call(const char* library, int ordinal, const char* routine, std::string arguments);
    // The status injected for this ordinal (0 when none); taking it counts
    // the call against the fault's count.
    OlStatus Injected() const { return injected_; }
    OlStatus Finish(OlStatus status);

private:
    uint64_t entry_;  // the call's number in the log
    OlStatus injected_ = 0;
};

// Arguments as the log shows them: numbers in decimal.
std::string Args(std::initializer_list<long long> values);
// An id as the log shows it.
std::string Id(uint32_t id);

}  // namespace standin::openlayers

namespace standin::openlayers {
// The common work of the three query routines (ordinals 16, 100 and 509).
OlStatus DeviceQuery(Call& call, int ordinal, OlDeviceId device, uint32_t code, void* value, uint32_t size);
}  // namespace standin::openlayers
