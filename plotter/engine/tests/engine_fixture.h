// A plot window made by CreateVelmar on the host stand-in, as the current
// window the engine and the data source read their settings from, with
// waves made in the host and engines built over them.
#pragma once

#include "dalvex_test_host.h"

#include "data_source.h"
#include "plot_engine.h"
#include "plot_window.h"

#include <standin/gfx.h>
#include <standin/waves.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace dalvex_test {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class EngineTest : public DalvexWindowHost {
protected:
    void TearDown() override {
        engine_.reset();
        source_.reset();
        DalvexWindowHost::TearDown();
    }

    dalvex::PlotSettings& S() { return window_->settings; }

    static WaveHandle Wave(const std::string& name, const std::vector<double>& values,
                           int32_t numType = standin::num_type::kFloat64, standin::WaveSizes sizes = {}) {
        return standin::MakeWave(name, values, numType, sizes).Block();
    }
    // A matrix of nx × ny values v(i, j) = f(i, j), first index fastest.
    template <class F>
    static WaveHandle Matrix(const std::string& name, int32_t nx, int32_t ny, F f,
                             int32_t numType = standin::num_type::kFloat64) {
        std::vector<double> v;
        for (int32_t j = 0; j < ny; ++j)
            for (int32_t i = 0; i < nx; ++i) v.push_back(f(i, j));
        return Wave(name, v, numType, {nx, ny, 0, 0});
    }
    static std::vector<double> ValuesOf(WaveHandle wave) { return standin::WaveOfHandle(wave)->Values(); }

    // A new data source bound to the waves.
    dalvex::DataSource& Source(int32_t type, WaveHandle a, WaveHandle b = nullptr, WaveHandle c = nullptr,
                               int32_t* result = nullptr) {
        source_.reset(new dalvex::DataSource);
        const int32_t r = source_->SetSource(type, a, b, c);
        if (result != nullptr) *result = r;
        else EXPECT_EQ(r, 0);
        return *source_;
    }
    // An engine over the pane, prepared from a matrix of Z.
    dalvex::PlotEngine& Engine(WaveHandle matrix, const HostRect& pane = {0, 0, 300, 400}) {
        S().srcType = dalvex::kSourceMatrixZ;
        window_->sources[0].wave = matrix;
        // The window's panel shows the settings the test made.
        window_->SyncPanel();
        window_->panelRecord.Clear();
        Source(dalvex::kSourceMatrixZ, matrix);
        engine_.reset(new dalvex::PlotEngine(pane, window_->Port()));
        EXPECT_EQ(engine_->PrepareData(source_.get(), 0), 0);
        return *engine_;
    }
    std::vector<std::string> Texts(int32_t command) {
        const dalvex::PanelRecordEntry* e = window_->panelRecord.LastCommand(command);
        if (e == nullptr) return {};
        return {e->texts.text[0], e->texts.text[1], e->texts.text[2]};
    }

    std::unique_ptr<dalvex::DataSource> source_;
    std::unique_ptr<dalvex::PlotEngine> engine_;
};

}  // namespace dalvex_test
