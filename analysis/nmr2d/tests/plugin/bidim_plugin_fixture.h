// libbidim.so loaded by the host stand-in, with real waves made through the
// host's C++ API and the functions called as the host calls them.
#pragma once

#include <orvik/analysis_testing.h>

#include <standin/host.h>
#include <standin/waves.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bidim_test {

using standin::FunctionArg;
using standin::num_type::kComplex;
using standin::num_type::kFloat32;
using standin::num_type::kFloat64;

class BidimPlugin : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    standin::Plugin& plugin() { return *plugin_; }

    // An n0 x n1 matrix of 64-bit floats holding `values` (host order) or
    // `fill`.
    static standin::Wave& Matrix(const std::string& name, int32_t n0, int32_t n1,
                                 const std::vector<double>& values);
    static standin::Wave& Filled(const std::string& name, int32_t n0, int32_t n1, double fill);
    // A matrix with 0 Hz at point N/2 of both dimensions, `delta` Hz apart,
    // units "Hz" on both.
    static standin::Wave& Spectrum(const std::string& name, int32_t n0, int32_t n1,
                                   const std::vector<double>& values, double delta = 1.0);

    // Calls the function as the host does.
    standin::FunctionResult Call(const std::string& function, const std::vector<FunctionArg>& args);
    // Calls through message 14 with `resultIn` already in the result slot;
    // gives the error and leaves the slot's value in *resultOut.
    int32_t CallWithResult(const std::string& function, const std::vector<FunctionArg>& args,
                           double resultIn, double* resultOut);

    static FunctionArg W(standin::Wave& wave) { return FunctionArg::WaveArg(wave.Block()); }
    static FunctionArg N(double v) { return FunctionArg::Num(v); }
    static FunctionArg Missing() { return FunctionArg::WaveArg(nullptr); }

    // The waves marked modified (request 1), in order, since the last call
    // of ClearLog.
    static std::vector<Handle> Marked();
    static void ClearLog();
    static std::string History() { return standin::TheHost().HistoryText(); }
    // True when no wave block is left locked and no work storage is left.
    static bool AllReleased();

private:
    standin::Plugin* plugin_ = nullptr;
};

}  // namespace bidim_test
