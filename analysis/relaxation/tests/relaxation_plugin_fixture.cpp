#include "relaxation_plugin_fixture.h"

#include <orvik/host_record.h>
#include <standin/data_folder.h>

namespace relaxation_test {

using standin::TheHost;

namespace {
constexpr int kMarkModified = 1;
}  // namespace

void RelaxationPlugin::SetUp() {
    TheHost().Reset();
    plugin_ = &TheHost().Load("relaxation", ORVIK_PLUGIN_DIR);
    ASSERT_EQ(plugin_->startupResult, 0);
    ASSERT_EQ(plugin_->functions.size(), 12u);
    TheHost().ClearHistory();
    ClearLog();
}

void RelaxationPlugin::TearDown() { TheHost().Reset(); }

standin::Wave& RelaxationPlugin::Doubles(const std::string& name, const std::vector<double>& values,
                                         const char* units) {
    standin::Wave& w = standin::MakeWave(name, values);
    w.SetUnits(0, units);
    return w;
}

void RelaxationPlugin::MakeDecayWaves(const SyntheticDecay& d, const std::vector<double>& grid) {
    Doubles("tau", d.tau, "s");
    Doubles("ampin", d.ampin);
    Doubles("std_dev", d.stdDev);
    Doubles("t2in", grid, "s");
}

int32_t RelaxationPlugin::Call(const std::string& function, const std::vector<FunctionArg>& args, double resultIn,
                               double* resultOut) {
    const int index = analysis_testing::IndexOf(plugin(), function);
    // An unknown name fails here, and at() then throws, because -1 cast to size_t lies past the
    // end of the table.
    EXPECT_GE(index, 0) << function;
    analysis_testing::ParamBlock block(plugin().functions.at(size_t(index)));
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].kind == FunctionArg::Number)
            block.SetNumber(i, args[i].number);
        else
            block.SetWave(i, args[i].wave);
    }
    // The slot is filled before the call so that a test can tell a written result from an
    // untouched one: with the default, 1234.5 is still there afterwards.
    block.SetResult(resultIn);
    const int32_t error =
        TheHost().Send(plugin(), MessageCallFunction, {index, int32_t(uintptr_t(block.Data()))});
    if (resultOut != nullptr) *resultOut = block.Result();
    return error;
}

FunctionArg RelaxationPlugin::W(const std::string& name) {
    standin::Wave* w = standin::LookUpWave(name);
    // A name with no wave gives a null block, so a test can pass a missing wave on purpose.
    return FunctionArg::WaveArg(w != nullptr ? w->Block() : nullptr);
}

std::vector<double> RelaxationPlugin::Values(const std::string& name) {
    standin::Wave* w = standin::LookUpWave(name);
    EXPECT_NE(w, nullptr) << name;
    return w != nullptr ? w->Values() : std::vector<double>{};
}

std::vector<std::string> RelaxationPlugin::Marked() {
    std::vector<std::string> marked;
    for (const standin::RequestLogEntry& e : TheHost().RequestLog()) {
        if (e.code != kMarkModified) continue;
        // The request's first item carries the wave's handle as an integer. Names come out in log
        // order, repeats included, with "?" for a handle that matches no wave.
        standin::Wave* w = standin::WaveOfHandle(reinterpret_cast<Handle>(uintptr_t(e.items.at(0))));
        marked.push_back(w != nullptr ? w->Name() : "?");
    }
    return marked;
}

void RelaxationPlugin::ClearLog() { TheHost().ClearRequestLog(); }

bool RelaxationPlugin::AllReleased() { return analysis_testing::AllReleased(); }

}  // namespace relaxation_test
