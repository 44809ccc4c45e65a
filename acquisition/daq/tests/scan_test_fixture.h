// The scan functions' test fixture: the plug-in attached to the host
// stand-in with a board of the simulated driver reset in slot 1 (20 V
// bipolar inputs), and helpers to make waves, start scans and look at what
// the driver and the host were asked.
#pragma once

#include "acqor_fixture.h"

#include "board_description.h"
#include "scan_state.h"

#include <standin/waves.h>

#include <algorithm>
#include <string>
#include <vector>

namespace acqor_test {

namespace num_type = standin::num_type;
using standin::FunctionArg;

constexpr double kFactor = 20.0 / 65536;  // volts per code, 20 V bipolar at 16 bits

class ScanTest : public AcqorTest {
protected:
    void SetUp() override {
        AcqorTest::SetUp();
        StartAndIdle();
        ResetBoardIn(1);
        ASSERT_EQ(Number(Fn::fAcqor_InputConfig, {1, 0, 0, 20}), 0);
        nidaq::SetClockStepPerCheck(100);
        nidaq::ClearLog();
    }
    void TearDown() override {
        // The simulated board writes into the plug-in's buffer until stopped.
        acqor::StopAcquisition(1);
        AcqorTest::TearDown();
    }

    // A board that scans all its channels highest first with one gain.
    void UseBoardWithOneGain() {
        acqor::Board.ESeries = 0;
        acqor::Board.AI_GainPerChan = 0;
    }
    standin::Wave& Wave(const char* name, int32_t points, int32_t type = num_type::kFloat64) {
        standin::Wave& w = standin::MakeWave(name, type, {points});
        w.SetScaling(0, 1e-3, 0);
        return w;
    }
    FunctionResult Scan(Fn f, const std::string& text, double flags = 0, double slot = 1) {
        return Call(f, {FunctionArg::Num(slot), FunctionArg::Num(1), FunctionArg::Str(text), FunctionArg::Num(flags)});
    }
    FunctionResult Background(Fn f, const std::string& text, double flags = 0, const std::string& completion = "",
                              const std::string& error = "") {
        return Call(f, {FunctionArg::Num(1), FunctionArg::Num(1), FunctionArg::Str(text), FunctionArg::Num(flags),
                        FunctionArg::Str(completion), FunctionArg::Str(error), FunctionArg::Str("")});
    }
    int32_t Held(const char* name) {
        return Send(MessageObjectInUse, {int32_t(uintptr_t(standin::LookUpWave(name)->Block())), 1});
    }
    double NSamples() {
        standin::Variable* v = PackageVariable("Acqor_NSamples");
        return v != nullptr ? v->real : -1;
    }
    int CountRequests(int code) {
        return int(std::count_if(TheHost().RequestLog().begin(), TheHost().RequestLog().end(),
                                 [code](const standin::RequestLogEntry& e) { return e.code == code; }));
    }
    bool Logged(const std::string& call) {
        const std::vector<std::string> lines = nidaq::LogLines();
        return std::find(lines.begin(), lines.end(), call) != lines.end();
    }
    std::vector<std::string> Routines() {
        std::vector<std::string> names;
        for (const nidaq::CallRecord& r : nidaq::Log()) names.push_back(r.routine);
        return names;
    }
};

// Point k of channel c holds the generator's 100 c + k, in volts.
inline void ExpectGenerated(const standin::Wave& w, int channel, int32_t valid, double factor = kFactor) {
    const std::vector<double> v = w.Values();
    for (int32_t k = 0; k < int32_t(v.size()); ++k) {
        const double expected = k < valid ? (100.0 * channel + k) * factor : 0.0;
        ASSERT_FLOAT_EQ(v[size_t(k)], expected) << w.Name() << " point " << k;
    }
}

}  // namespace acqor_test
