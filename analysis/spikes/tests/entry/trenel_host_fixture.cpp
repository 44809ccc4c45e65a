/*
 * Runs each test against a freshly reset host with the plug-in loaded, and offers helpers to build
 * waves, call plug-in functions and read the results back. Calls go out as host messages carrying
 * the address of a parameter block. Checks then read either wave data or the host's request log,
 * which is cleared once loading is done. The two refusing helpers replace the host's handlers for
 * make and resize requests, so a test can stage failures by name or size.
 */
#include "trenel_host_fixture.h"

#include <orvik/host_record.h>
#include <standin/data_folder.h>

#include <cstring>

namespace trenel_test {

using standin::TheHost;

namespace {
constexpr int kMarkModified = 1;
constexpr int kMakeWave = 42;
constexpr int kResizeWave = 43;
constexpr int32_t kHostNotAWave = 2013;  // a handle that is no wave of the host
}  // namespace

void TrenelHost::SetUp() { LoadOnHost(3, 1, 3); }

void TrenelHost::TearDown() {
    TheHost().Memory().SetFailurePolicy(nullptr);
    TheHost().Reset();
}

void TrenelHost::LoadOnHost(uint16_t major, uint16_t minor, uint16_t third) {
    TheHost().Reset();
    // The version is set before loading so that the plug-in's startup already runs on it. The log
    // is cleared last, so requests made during startup are not counted by Marks or WaveRequests.
    TheHost().SetVersion(major, minor, third);
    plugin_ = &TheHost().Load("trenel", ORVIK_PLUGIN_DIR);
    ASSERT_EQ(plugin_->startupResult, 0);
    TheHost().Memory().SetScrambleMode(true);
    ClearLog();
}

int32_t TrenelHost::Call(int32_t index, void* block) {
    return TheHost().Send(*plugin_, MessageCallFunction, {index, int32_t(uintptr_t(block))});
}

Handle TrenelHost::Make(const std::string& path, int32_t numType, const std::vector<double>& values) {
    return standin::MakeWave(path, values, numType).Block();
}

Handle TrenelHost::Train(const std::string& path, const std::vector<float>& values) {
    standin::Wave& w =
        standin::MakeWave(path, standin::num_type::kFloat32, {int32_t(values.size()), 0, 0, 0});
    // Raw bytes are copied because a trip through double, as in Make, could alter a NaN's bit
    // pattern.
    if (!values.empty()) std::memcpy(w.Data(), values.data(), values.size() * sizeof(float));
    return w.Block();
}

standin::Wave& TrenelHost::Wave(const std::string& path) {
    standin::Wave* w = standin::LookUpWave(path);
    if (w == nullptr) throw std::runtime_error("no wave " + path);
    return *w;
}

std::vector<float> TrenelHost::Floats(const std::string& path) {
    standin::Wave& w = Wave(path);
    std::vector<float> values(size_t(w.PointCount()));
    if (!values.empty()) std::memcpy(values.data(), w.Data(), values.size() * sizeof(float));
    return values;
}

float TrenelHost::FloatAt(const std::string& path, int32_t i) {
    standin::Wave& w = Wave(path);
    // With 5 points, -1 becomes 4, while -6 becomes -1 and throws, as does any index into an empty
    // wave.
    if (i < 0) i += w.PointCount();
    if (i < 0 || i >= w.PointCount()) throw std::out_of_range("no point " + std::to_string(i) + " in " + path);
    float value;
    std::memcpy(&value, w.Data() + size_t(i) * sizeof(float), sizeof value);
    return value;
}

int TrenelHost::Marks(const std::string& path) {
    const Handle block = Wave(path).Block();
    int marks = 0;
    for (const standin::RequestLogEntry& e : TheHost().RequestLog())
        if (e.code == kMarkModified && !e.items.empty() && reinterpret_cast<Handle>(uintptr_t(e.items[0])) == block)
            ++marks;
    return marks;
}

std::vector<std::string> TrenelHost::WaveRequests(int code) {
    std::vector<std::string> requests;
    // A make request carries the point count as item 2, after the output address and the name; a
    // resize carries it as item 1, after the handle.
    const size_t pointsItem = code == kMakeWave ? 2 : 1;
    for (const standin::RequestLogEntry& e : TheHost().RequestLog())
        if (e.code == code && e.items.size() > pointsItem)
            requests.push_back(e.note + " " + std::to_string(int32_t(e.items[pointsItem])));
    return requests;
}

void TrenelHost::RefuseCreate(std::set<std::string> names) {
    TheHost().SetRequestHandler(kMakeWave, [names](standin::RequestCall& call) {
        Handle* out = call.Pointer<Handle>(0);
        // Cleared first, so a refused or failed request leaves no stale handle with the caller.
        if (out != nullptr) *out = nullptr;
        const std::string name = call.Text(1);
        call.note = name;
        if (names.count(name) != 0) {
            call.result = kRefusal;
            return;
        }
        auto made = TheHost().CurrentFolder().MakeWave(name, call.Int(3), {call.Int(2), 0, 0, 0}, call.Int(4) != 0);
        if (!made) {
            call.result = made.error();
            return;
        }
        if (out != nullptr) *out = (*made)->Block();
    });
}

void TrenelHost::RefuseResize(std::function<bool(const std::string& name, int32_t points)> refuse) {
    TheHost().SetRequestHandler(kResizeWave, [refuse](standin::RequestCall& call) {
        standin::Wave* wave = TheHost().FindWave(call.HandleItem(0));
        if (wave == nullptr) {
            call.result = kHostNotAWave;
            return;
        }
        call.note = wave->Name();
        // A refused resize does not reach Redimension, so the wave keeps its size and data.
        call.result = refuse(wave->Name(), call.Int(1)) ? kRefusal
                                                         : wave->Redimension(call.Int(2), {call.Int(1), 0, 0, 0});
    });
}

}  // namespace trenel_test
