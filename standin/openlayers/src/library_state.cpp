// The simulated libraries' state, the control surface and the call log.
#include "library_state.h"

#include <standin/win32.h>

#include <cstdio>

namespace standin::openlayers {

namespace {

// What the queries answer after a reset: a frame grabber that acquires into
// host memory, does not draw frames itself, has no input lookup table and
// runs passthrough in the background without a frame (flag word 1).
void DefaultQueries(std::map<std::pair<int, uint32_t>, uint32_t>& queries) {
    // Assigning the whole map also drops answers a script added for other codes. The key is the
    // routine's ordinal with the code, so the same code under 100 and 509 is two separate entries.
    queries = {
        {{16, kOlCapsDeviceKind}, kOlCapsFrameGrabber},
        {{100, kOlQueryInputTable}, 0},
        {{100, kOlQueryHostFrames}, 1},
        {{100, kOlQueryDrawsFrames}, 0},
        {{509, kOlQueryPassthrough}, 1},
        {{509, kOlQueryScaling}, 0},
        {{509, 273}, 0},
        {{509, 274}, 0},
        {{509, 288}, 0},
        {{509, kOlQueryPassthroughHeight}, 480},
        {{509, kOlQueryPassthroughWidth}, 640},
        {{509, 291}, 0},
        {{509, 296}, 0},
    };
}

}  // namespace

// The state is built on the first call, so it is ready no matter which source file's initialisers
// run first. Later calls all get the same object.
LibraryState& State() {
    static LibraryState state = [] {
        LibraryState s;
        // This repeats the steps of Reset instead of calling it: Reset calls State, which would
        // re-enter the initialisation of the static still being built.
        DefaultQueries(s.queries);
        // Both slots get their alias although the count starts at 1, so SetDeviceCount(2) needs no
        // further set-up.
        for (int i = 0; i < kMaxDevices; ++i) s.devices[size_t(i)].alias = "SimOL" + std::to_string(i);
        return s;
    }();
    return state;
}

Device* OpenDevice(OlDeviceId id) {
    LibraryState& s = State();
    // Only the first deviceCount slots are searched. Lowering the count therefore hides an open
    // device from the routines without closing it, and raising the count brings it back with its
    // frames.
    for (int i = 0; i < s.deviceCount; ++i) {
        Device& d = s.devices[size_t(i)];
        // The open flag has to be tested too, because a slot that was never opened holds id 0 and
        // would otherwise match that id.
        if (d.open && d.id == id) return &d;
    }
    return nullptr;
}

// Frames are held through unique_ptr, so the pointer given here stays good when a later allocation
// makes the vector grow.
Frame* FrameOf(Device& device, OlFrameId id) {
    for (auto& f : device.frames)
        if (f->id == id) return f.get();
    return nullptr;
}

Call::Call(const char* library, int ordinal, const char* routine, std::string arguments) {
    LibraryState& s = State();
    CallRecord record;
    record.library = library;
    record.ordinal = ordinal;
    record.routine = routine;
    record.arguments = std::move(arguments);
    record.milliseconds = win32::ClockMilliseconds();
    // The entry's number is kept, not a pointer, because the log may drop or move records before
    // Finish comes.
    entry_ = s.log.Add(std::move(record));
    auto fault = s.faults.find(ordinal);
    if (fault != s.faults.end()) {
        injected_ = fault->second.status;
        // A remaining count of 0 means every call, so it must not be counted down. With a count of
        // 2 the first call leaves 1, the second reaches 0 and erases the fault, and the third does
        // its normal work. The status was copied above because erasing destroys it.
        if (fault->second.remaining > 0 && --fault->second.remaining == 0) s.faults.erase(fault);
    }
}

OlStatus Call::Finish(OlStatus status) {
    // The record may be gone by now, as the log keeps a limited number; the status is still
    // returned, so a routine can end with this call.
    if (CallRecord* record = State().log.Find(entry_)) record->status = status;
    return status;
}

std::string Args(std::initializer_list<long long> values) {
    std::string text;
    for (long long v : values) {
        if (!text.empty()) text += ", ";
        text += std::to_string(v);
    }
    return text;
}

std::string Id(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", id);
    return text;
}

std::string CallRecord::Text() const {
    return routine + "(" + arguments + ") -> " + (status == 0 ? std::string("0") : Id(status));
}

// ---- control surface -----------------------------------------------------------

void Reset() {
    LibraryState& s = State();
    // Assigning in place keeps references from State valid, but frees every frame, so base
    // addresses given out by OLFG32_FrameInfo are dead afterwards. The id counters start again,
    // while the virtual clock is left as it is.
    s = LibraryState();
    DefaultQueries(s.queries);
    for (int i = 0; i < kMaxDevices; ++i) s.devices[size_t(i)].alias = "SimOL" + std::to_string(i);
}

bool SetDeviceCount(int count) {
    if (count < 0 || count > kMaxDevices) return false;
    State().deviceCount = count;
    return true;
}

int DeviceCount() { return State().deviceCount; }

void SetDeviceAlias(int index, const std::string& alias) {
    if (index < 0 || index >= kMaxDevices) return;
    State().devices[size_t(index)].alias = alias.substr(0, sizeof(OlDeviceRecord::alias) - 1);
}

bool SetFrameFormat(int width, int height, int bits) {
    if (width < 1 || width > kMaxFrameSide || height < 1 || height > kMaxFrameSide || bits < 1 || bits > 16)
        return false;
    LibraryState& s = State();
    s.frameWidth = width;
    s.frameHeight = height;
    s.frameBits = bits;
    return true;
}

bool SetQueryAnswer(int ordinal, uint32_t code, uint32_t value) {
    if (ordinal != 16 && ordinal != 100 && ordinal != 509) return false;
    State().queries[{ordinal, code}] = value;
    return true;
}

uint32_t QueryAnswer(int ordinal, uint32_t code) {
    auto& q = State().queries;
    // A search is used because the map's index operator would insert a 0 entry for each unknown
    // code merely asked about.
    auto found = q.find({ordinal, code});
    return found == q.end() ? 0 : found->second;
}

uint32_t PatternPixel(int x, int y, uint32_t frame, int bits) {
    // Shifting a 32-bit value by 32 is undefined, hence the separate case. With 8 bits the mask is
    // 255: x 60, y 47, frame 100 gives 60 + 141 + 100 = 301, which becomes 45.
    uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    return (uint32_t(x) + 3u * uint32_t(y) + frame) & mask;
}

void InjectStatus(int ordinal, OlStatus status, int count) {
    if (status == 0) {
        State().faults.erase(ordinal);
        return;
    }
    // A new injection replaces the earlier one for that ordinal, including what was left of its
    // count. A negative count is taken as 0.
    State().faults[ordinal] = Fault{status, count < 0 ? 0 : count};
}

void ClearInjectedStatuses() { State().faults.clear(); }

DeviceSettings Settings(int index) {
    DeviceSettings out;
    if (index < 0 || index >= kMaxDevices) return out;
    // The slot is read whatever the device count is, unlike in OpenDevice, and the answer is a
    // copy that later calls do not change.
    const Device& d = State().devices[size_t(index)];
    if (!d.open) return out;
    out.open = true;
    out.id = d.id;
    out.controls = d.controls;
    out.input = d.input;
    out.timeoutPeriod = d.timeoutPeriod;
    out.inputTable = d.inputTable;
    out.framesAcquired = d.framesAcquired;
    out.runningPassthroughs = int(d.passthroughs.size());
    out.frames = int(d.frames.size());
    return out;
}

const std::vector<CallRecord>& Log() { return State().log.Records(); }

std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    for (const CallRecord& r : State().log.Records()) lines.push_back(r.Text());
    return lines;
}

uint64_t LogDropped() { return State().log.Dropped(); }

void ClearLog() { State().log.Clear(); }

const std::vector<RoutineEntry>& Routines() {
    // The names must stay equal to the strings the routines hand to Call, or log records can no
    // longer be matched with this table.
    static const std::vector<RoutineEntry> routines = {
        {"OLIMG32", 10, "OLIMG32_CloseDevice"},
        {"OLIMG32", 11, "OlImgGetDeviceCount"},
        {"OLIMG32", 12, "OlImgGetDeviceInfo"},
        {"OLIMG32", 13, "OLIMG32_StatusText"},
        {"OLIMG32", 14, "OlImgOpenDevice"},
        {"OLIMG32", 16, "OlImgQueryDeviceCaps"},
        {"OLIMG32", 18, "OlImgSetTimeoutPeriod"},
        {"OLFG32", 100, "OLFG32_QueryDevice"},
        {"OLFG32", 101, "OLFG32_Acquire"},
        {"OLFG32", 114, "OLFG32_CameraControl"},
        {"OLFG32", 115, "OLFG32_SelectInput"},
        {"OLFG32", 120, "OLFG32_WriteInputTable"},
        {"OLFG32", 301, "OLFG32_AllocateFrame"},
        {"OLFG32", 304, "OLFG32_FrameInfo"},
        {"OLFG32", 306, "OLFG32_CopyFrame"},
        {"OLFG32", 500, "OLFG32_Passthrough"},
        {"OLFG32", 502, "OLFG32_PassthroughFrame"},
        {"OLFG32", 501, "OLFG32_StartPassthrough"},
        {"OLFG32", 503, "OLFG32_StartPassthroughFrame"},
        {"OLFG32", 504, "OLFG32_PassthroughScaling"},
        {"OLFG32", 508, "OLFG32_StopPassthrough"},
        {"OLFG32", 509, "OLFG32_QueryGrabber"},
        {"OLFG32", 700, "OLFG32_Setting700"},
        {"OLFG32", 714, "OLFG32_DrawFrame"},
    };
    return routines;
}

}  // namespace standin::openlayers
