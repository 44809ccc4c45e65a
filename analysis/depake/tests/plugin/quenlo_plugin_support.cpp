/*
 * Loads the plug-in into a reset host before each test, then offers helpers that build input
 * waves, call its functions and read back the traces a call leaves in the host. SetUp records a
 * baseline after loading, and the later checks of history, requests and pointer blocks are
 * measured from that point.
 */
#include "quenlo_plugin_support.h"

#include <orvik/analysis_testing.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quenlo_plugin_test {

using standin::TheHost;

void QuenloPlugin::SetUp() {
    TheHost().Reset();
    // Set before Load, so that the plug-in's startup also runs with blocks moving.
    TheHost().Memory().SetScrambleMode(true);
    plugin_ = &TheHost().Load("quenlo", ORVIK_PLUGIN_DIR);
    ASSERT_EQ(plugin_->startupResult, 0);
    TheHost().ClearHistory();
    TheHost().ClearRequestLog();
    // Counted after startup, so blocks the plug-in keeps from loading do not count as leaks.
    ptrsAtStart_ = TheHost().Memory().LivePtrCount();
}

void QuenloPlugin::TearDown() { TheHost().Reset(); }

Wave& QuenloPlugin::Spectrum(std::string_view name, const std::vector<double>& values, double dx, double x0,
                             std::string_view units) {
    Wave& w = standin::MakeWave(name, values);
    w.SetScaling(0, dx, x0);
    w.SetUnits(0, units);
    return w;
}

Wave& QuenloPlugin::Blank(std::string_view name, standin::WaveSizes sizes) {
    return standin::MakeWave(name, standin::num_type::kFloat64, sizes);
}

FunctionResult QuenloPlugin::Call(std::string_view name, const std::vector<FunctionArg>& args) {
    return analysis_testing::Call(*plugin_, name, args);
}

std::vector<std::string> QuenloPlugin::HistoryLines() { return TheHost().HistoryLines(); }

bool QuenloPlugin::HistoryHas(const std::string& line) {
    const std::vector<std::string> lines = HistoryLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool QuenloPlugin::MarkedModified(const Wave& wave) {
    for (const standin::RequestLogEntry& e : TheHost().RequestLog()) {
        // Compares only the low 32 bits of the block's address; entries without items are skipped
        // before items[0] is read.
        if (e.code == 1 && !e.items.empty() && e.items[0] == uint32_t(uintptr_t(wave.Block()))) return true;
    }
    return false;
}

void QuenloPlugin::ExpectEverythingReleased(const char* what) const {
    for (const std::unique_ptr<Wave>& w : TheHost().RootFolder().Waves()) {
        EXPECT_FALSE(TheHost().Memory().IsLocked(w->Block())) << what << ": " << w->Name() << " left locked";
    }
    // Equality also fails if a startup block has been freed.
    EXPECT_EQ(TheHost().Memory().LivePtrCount(), ptrsAtStart_) << what << ": work storage left";
}

std::vector<double> GaussianLine(int32_t n, double dx, double x0, double f, double width, double area) {
    std::vector<double> v;
    // Width is the standard deviation and must not be 0: area 1 and width 100 give a height of
    // about 0.00399.
    const double height = area / (width * std::sqrt(2 * std::numbers::pi));
    for (int32_t i = 0; i < n; ++i) {
        const double t = (x0 + i * dx - f) / width;
        v.push_back(height * std::exp(-0.5 * t * t));
    }
    return v;
}

}  // namespace quenlo_plugin_test
