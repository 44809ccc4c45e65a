#include "bidim_plugin_fixture.h"

#include <orvik/host_record.h>
#include <standin/data_folder.h>

namespace bidim_test {

using standin::TheHost;

namespace {
constexpr int kMarkModified = 1;
}  // namespace

void BidimPlugin::SetUp() {
    TheHost().Reset();
    plugin_ = &TheHost().Load("bidim", ORVIK_PLUGIN_DIR);
    // Ends the set-up if the plug-in refused to start.
    ASSERT_EQ(plugin_->startupResult, 0);
    TheHost().ClearHistory();
    ClearLog();
}

void BidimPlugin::TearDown() { TheHost().Reset(); }

standin::Wave& BidimPlugin::Matrix(const std::string& name, int32_t n0, int32_t n1,
                                   const std::vector<double>& values) {
    // Zeros after the two sizes mean no further dimensions.
    return standin::MakeWave(name, values, kFloat64, {n0, n1, 0, 0});
}

standin::Wave& BidimPlugin::Filled(const std::string& name, int32_t n0, int32_t n1, double fill) {
    return Matrix(name, n0, n1, std::vector<double>(size_t(n0) * size_t(n1), fill));
}

standin::Wave& BidimPlugin::Spectrum(const std::string& name, int32_t n0, int32_t n1,
                                     const std::vector<double>& values, double delta) {
    standin::Wave& w = Matrix(name, n0, n1, values);
    // Puts frequency 0 at point n / 2: 64 points 1 Hz apart start at -32 Hz.
    w.SetScaling(0, delta, -delta * (n0 / 2));
    w.SetScaling(1, delta, -delta * (n1 / 2));
    w.SetUnits(0, "Hz");
    w.SetUnits(1, "Hz");
    return w;
}

standin::FunctionResult BidimPlugin::Call(const std::string& function, const std::vector<FunctionArg>& args) {
    return analysis_testing::Call(plugin(), function, args);
}

int32_t BidimPlugin::CallWithResult(const std::string& function, const std::vector<FunctionArg>& args,
                                    double resultIn, double* resultOut) {
    // The host addresses a function by its place in the registered list, not by name.
    const int index = analysis_testing::IndexOf(plugin(), function);
    analysis_testing::ParamBlock block(plugin().functions.at(size_t(index)));
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].kind == FunctionArg::Number)
            block.SetNumber(i, args[i].number);
        else
            block.SetWave(i, args[i].wave);
    }
    // Filled in before the call, so a test can tell a result the function wrote from a slot it
    // left alone.
    block.SetResult(resultIn);
    const int32_t error = TheHost().Send(plugin(), MessageCallFunction,
                                         {index, int32_t(uintptr_t(block.Data()))});
    *resultOut = block.Result();
    return error;
}

std::vector<Handle> BidimPlugin::Marked() {
    std::vector<Handle> marked;
    // The log keeps the order of the requests, so tests can also check which part was marked
    // first.
    for (const standin::RequestLogEntry& e : TheHost().RequestLog())
        if (e.code == kMarkModified) marked.push_back(reinterpret_cast<Handle>(uintptr_t(e.items.at(0))));
    return marked;
}

void BidimPlugin::ClearLog() { TheHost().ClearRequestLog(); }

bool BidimPlugin::AllReleased() { return analysis_testing::AllReleased(); }

}  // namespace bidim_test
