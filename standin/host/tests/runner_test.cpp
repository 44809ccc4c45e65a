#include "script.h"

#include <gtest/gtest.h>
#include <standin/testing/scratch_drive.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

using standin::ScriptRunner;
using standin::TheHost;

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override { TheHost().Reset(); }
    void TearDown() override { TheHost().Reset(); }
};

TEST_F(RunnerTest, DirectivesLoadSendCallAndCheck) {
    std::ostringstream out;
    ScriptRunner runner({ORVIK_TEST_PLUGIN_DIR}, out);
    TheHost().SetHistoryListener([&](const std::string& t) { out << t; });
    EXPECT_TRUE(runner.RunText(R"(# comment
@load testplugin
@expect-result 0
@expect-mode testplugin 3
@send testplugin 3 0 0
@expect-history "TestHistory ran"
@call testplugin TestText "a \"q\""
@expect-result 0
@send testplugin 3 0 9
@expect-result 10002
@expect-text "Second error."
)", "t"));
    EXPECT_NE(out.str().find("[testplugin] TestText -> error 0, result \"<a \"q\">\""), std::string::npos)
        << out.str();
}

TEST_F(RunnerTest, TooOldHostStartUpIsReportedWithItsText) {
    std::ostringstream out;
    ScriptRunner runner({ORVIK_TEST_PLUGIN_DIR}, out);
    EXPECT_TRUE(runner.RunText("@host-version 3.0.0\n@load testplugin\n@expect-result 10001\n", "t"));
    EXPECT_EQ(out.str(),
              "[testplugin] start-up result 10001: The test plug-in needs Orvik 3.13 or later.\n");
}

TEST_F(RunnerTest, AFailingExpectationExitsNonZeroAndNamesItsLine) {
    standin::testing::ScratchDrive scratch('Z');
    std::string path = scratch.Native("failing.orvik");
    std::ofstream(path) << "@load testplugin\n\n@expect-result 5\n@expect-result 0\n";
    std::string command = std::string(ORVIK_STANDIN) + " --plugins " + ORVIK_TEST_PLUGIN_DIR + " " +
                          path + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    int status = pclose(pipe);
    EXPECT_NE(status, 0);
    EXPECT_NE(output.find(path + ":3: expected result 5, got 0"), std::string::npos) << output;
}

}  // namespace
