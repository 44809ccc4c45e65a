// Helpers of the Kedra tests: the fixture experiment, commands against a
// host in memory, and the sample formula the fixture builder used.
#pragma once

#include "kedra_operation.h"
#include "recording_tree.h"
#include "stimulus_tree.h"

#include <fake_command_reader.h>
#include <fake_loader_host.h>
#include <file_bytes.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kedra_test {

using loaders_test::ReadAll;
using loaders_test::WriteAll;

inline std::string FixtureDir() { return std::string(ORVIK_SOURCE_DIR) + "/loaders/pulse/tests/fixtures/"; }
inline std::string Experiment(const std::string& magic, const std::string& ext = "dat") {
    return FixtureDir() + magic + "/data/exp1." + ext;
}

inline const char* const kMagics[] = {"Tree", "eerT"};

// Runs one Kedra command line against the host.
inline int32_t RunKedra(FakeLoaderHost& host, const std::string& command) {
    FakeCommandReader reader(command);
    return RunSweepLoad(reader, host);
}

inline std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// Trace value i of sweep (g, s, w): trace 0 main, 1 leak, 2 second.
inline int32_t SampleValue(int g, int s, int w, int trace, int i) {
    int seed = g * 1000 + s * 100 + w * 10 + trace;
    return i == 0 ? 1000 : ((i * 37 + seed * 101) % 2001) - 1000;
}

// Both trees of one byte order in memory.
inline void LoadTrees(const std::string& magic) {
    ASSERT_TRUE(ReadStimTree(Experiment(magic, "pgf").c_str()));
    ASSERT_TRUE(ReadSweepTree(Experiment(magic, "pul").c_str()));
}

}  // namespace kedra_test
