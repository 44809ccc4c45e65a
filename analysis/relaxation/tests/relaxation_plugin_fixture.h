// librelaxation.so loaded by the host stand-in, with real waves made through
// the host's C++ API and the functions called as the host calls them.
#pragma once

#include "relaxation_test_support.h"

#include <orvik/analysis_testing.h>

#include <standin/host.h>
#include <standin/waves.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace relaxation_test {

using standin::FunctionArg;

class RelaxationPlugin : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    standin::Plugin& plugin() { return *plugin_; }

    // A one-dimensional double wave; `units` on its x axis.
    static standin::Wave& Doubles(const std::string& name, const std::vector<double>& values,
                                  const char* units = "");
    // The decay's waves tau (x units "s"), ampin, std_dev, and a grid t2in
    // (x units "s").
    void MakeDecayWaves(const SyntheticDecay& d, const std::vector<double>& grid);

    // Calls through message 14 with `resultIn` in the result slot; the slot's
    // value after the call goes to *resultOut.
    int32_t Call(const std::string& function, const std::vector<FunctionArg>& args, double resultIn = 1234.5,
                 double* resultOut = nullptr);

    static FunctionArg W(const std::string& name);
    static FunctionArg N(double v) { return FunctionArg::Num(v); }
    static std::vector<double> Values(const std::string& name);
    static std::string History() { return standin::TheHost().HistoryText(); }
    static std::vector<std::string> HistoryLines() { return standin::TheHost().HistoryLines(); }
    // Waves marked modified (request 1) since the last ClearLog, by name.
    static std::vector<std::string> Marked();
    static void ClearLog();
    // No wave block left locked and no work storage left.
    static bool AllReleased();

private:
    standin::Plugin* plugin_ = nullptr;
};

}  // namespace relaxation_test
