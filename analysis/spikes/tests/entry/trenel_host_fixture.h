// libtrenel.so loaded by the host stand-in, with real waves made through the
// host's C++ API and the functions called through message 14 with the
// parameter blocks of trenel_params.h. Every request moves every unlocked
// block (scramble mode), so a data address kept across a request is caught.
#pragma once

#include "trenel_functions.h"
#include "trenel_params.h"

#include <standin/host.h>
#include <standin/waves.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace trenel_test {

class TrenelHost : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the plug-in anew on a host of that file version.
    void LoadOnHost(uint16_t major, uint16_t minor, uint16_t third);

    // Runs function `index` on the block as the host does through message 14.
    int32_t Call(int32_t index, void* block);
    template <class Params>
    int32_t Call(Params& params) {
        return Call(IndexOf(params), &params);
    }

    // A wave of that type holding the values (converted as the host
    // converts them); `path` may lead into a data folder.
    static Handle Make(const std::string& path, int32_t numType, const std::vector<double>& values);
    // A wave of 32-bit floats holding exactly these bit patterns.
    static Handle Train(const std::string& path, const std::vector<float>& values);
    static standin::Wave& Wave(const std::string& path);
    static bool Exists(const std::string& path) { return standin::LookUpWave(path) != nullptr; }
    static std::vector<float> Floats(const std::string& path);
    // Point i of a wave of 32-bit floats (-1: the last point).
    static float FloatAt(const std::string& path, int32_t i);
    static std::vector<double> Values(const std::string& path) { return Wave(path).Values(); }

    // How often the wave was marked modified (request 1) since the last
    // ClearLog.
    static int Marks(const std::string& path);
    // "NAME POINTS" of every request `code` (42 make, 43 resize), in order.
    static std::vector<std::string> WaveRequests(int code);
    static void ClearLog() { standin::TheHost().ClearRequestLog(); }

    // The host refuses (with -108) to make a wave of one of these names, or
    // a resize for which the predicate answers true; other requests are
    // served as the host serves them.
    static void RefuseCreate(std::set<std::string> names);
    static void RefuseResize(std::function<bool(const std::string& name, int32_t points)> refuse);
    static constexpr int32_t kRefusal = -108;

private:
    static int32_t IndexOf(const trenel::DeleteCyclesParams&) { return trenel::kDeleteCyclesIndex; }
    static int32_t IndexOf(const trenel::EventFreqParams&) { return trenel::kEventFreqIndex; }
    static int32_t IndexOf(const trenel::MakeCycleWaveParams&) { return trenel::kMakeCycleWaveIndex; }
    static int32_t IndexOf(const trenel::RectIntegrateParams&) { return trenel::kRectIntegrateIndex; }
    static int32_t IndexOf(const trenel::WindowDiscrParams&) { return trenel::kWindowDiscrIndex; }
    static int32_t IndexOf(const trenel::InstFreqParams&) { return trenel::kInstFreqIndex; }
    static int32_t IndexOf(const trenel::CrossCorrTimesParams&) { return trenel::kCrossCorrTimesIndex; }

    standin::Plugin* plugin_ = nullptr;
};

}  // namespace trenel_test
