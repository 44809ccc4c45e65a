// What the tests of libquenlo.so share: the plug-in loaded by a fresh host
// (every unlocked block moving at every request), waves made through the
// host's own API, calls as the host makes them, and what the host saw.
#pragma once

#include <standin/host.h>
#include <standin/waves.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quenlo_plugin_test {

using standin::FunctionArg;
using standin::FunctionResult;
using standin::Wave;

inline FunctionArg W(const Wave& wave) { return FunctionArg::WaveArg(wave.Block()); }
inline FunctionArg N(double value) { return FunctionArg::Num(value); }
inline FunctionArg NoWave() { return FunctionArg::WaveArg(nullptr); }

class QuenloPlugin : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    standin::Plugin& Plugin() { return *plugin_; }

    // A 1-D double wave of these values, x scaling delta dx and offset x0,
    // and x units.
    static Wave& Spectrum(std::string_view name, const std::vector<double>& values, double dx, double x0,
                          std::string_view units = "Hz");
    // A double wave of these sizes, all zero.
    static Wave& Blank(std::string_view name, standin::WaveSizes sizes);

    // Calls the function of that name as the host does.
    FunctionResult Call(std::string_view name, const std::vector<FunctionArg>& args);

    static std::vector<std::string> HistoryLines();
    static bool HistoryHas(const std::string& line);
    // Whether the plug-in told the host that the wave changed (request 1).
    static bool MarkedModified(const Wave& wave);
    // No block of the host's memory is left locked, and the plug-in holds no
    // work storage (pointer blocks) beyond what it had at the start.
    void ExpectEverythingReleased(const char* what) const;

private:
    standin::Plugin* plugin_ = nullptr;
    size_t ptrsAtStart_ = 0;
};

// Points of a Gaussian line of this area at frequency f (Hz) on the axis
// x0 + i dx (point values times dx give the area).
std::vector<double> GaussianLine(int32_t n, double dx, double x0, double f, double width, double area);

}  // namespace quenlo_plugin_test
