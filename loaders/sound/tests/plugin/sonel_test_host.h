// The host stand-in with libsonel.so loaded and drive C mapped to a scratch
// directory that holds a copy of the fixtures in C:\fx\.
#pragma once

#include "sound_test_support.h"

#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace soundtest {

// Gives a test a freshly reset host with the plug-in loaded and drive C mapped to a scratch
// directory of fixture copies. SetUp fills the directory before it maps the drive and loads the
// plug-in. A test then sends command text through Run and checks the outcome in two places: the
// host's waves, variables and history, and the files on disk through Fx.
class SonelHost : public ::testing::Test {
protected:
    void SetUp() override {
        standin::TheHost().Reset();
        std::filesystem::create_directories(scratch_.Path("fx"));
        // Tests may overwrite these copies without touching the fixtures. copy_file without
        // options fails on an existing target, so fx must not hold these names yet.
        for (const auto& entry : std::filesystem::directory_iterator(SOUND_FIXTURE_DIR))
            if (entry.path().extension() == ".wav")
                std::filesystem::copy_file(entry.path(), scratch_.Path("fx/" + entry.path().filename().string()));
        standin::win32::MapDrive('C', scratch_.Path(""));
        plugin_ = &standin::TheHost().Load("sonel", ORVIK_PLUGIN_DIR);
        // A fatal failure in SetUp keeps the test body from running without a plug-in.
        ASSERT_EQ(plugin_->startupResult, 0);
    }
    void TearDown() override { standin::TheHost().Reset(); }

    int32_t Run(const std::string& command) { return standin::TheHost().Execute(command).code; }
    // The machine path of a file in C:\fx\.
    std::string Fx(const std::string& name) const { return scratch_.Path("fx/" + name); }

    standin::Wave* WaveNamed(const std::string& name) { return standin::LookUpWave(name); }
    standin::Variable* VariableNamed(const std::string& name) {
        return standin::TheHost().CurrentFolder().FindVariable(name);
    }
    std::string Text(const std::string& name) {
        standin::Variable* v = VariableNamed(name);
        // The marker tells a missing variable from one that holds an empty text.
        return v == nullptr ? "<none>" : v->text;
    }
    double Number(const std::string& name) {
        standin::Variable* v = VariableNamed(name);
        // A missing variable must not pass for a real 0 or 1, such as V_flag.
        return v == nullptr ? -12345 : v->real;
    }
    bool HistoryHas(const std::string& line) {
        for (const std::string& l : standin::TheHost().HistoryLines())
            if (l == line) return true;
        return false;
    }

    standin::Plugin* plugin_ = nullptr;
    ScratchDir scratch_;
};

// A column of a wave (dimension 0 fastest) as numbers.
inline std::vector<double> Column(const standin::Wave& wave, int32_t column) {
    // Columns lie one after another, so with 4 rows column 1 is elements 4 to 7. The column must
    // exist, as nothing here checks it.
    std::vector<double> values = wave.Values();
    const size_t rows = size_t(wave.Sizes()[0]);
    return {values.begin() + ptrdiff_t(rows * size_t(column)), values.begin() + ptrdiff_t(rows * size_t(column + 1))};
}

template <class T>
std::vector<double> Doubles(const std::vector<T>& values) {
    return {values.begin(), values.end()};
}

}  // namespace soundtest
