/*
 * Checks the script runner in two ways: in process, with ScriptRunner writing to a string stream,
 * and as the orvik-standin program, started through the shell with its output read from a pipe.
 * The in-process tests work on the one host that TheHost() gives, so it is reset around each test
 * and between cases that change it. The program has a host of its own and learns where the
 * plug-ins are from its options. Its scripts are written to a scratch drive, whose native paths
 * come back in the messages compared.
 */
#include "script.h"

#include <standin/testing/scratch_drive.h>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using standin::ScriptRunner;
using standin::TheHost;
using standin::testing::ScratchDrive;

struct RunOutput {
    // Stays -1 when the pipe could not be opened, and is -1 as well when the program was ended by
    // a signal, so no exit code is mistaken for either.
    int status = -1;  // the program's exit code
    std::string text;  // standard output and standard error as they came
};

// Runs orvik-standin with the arguments (shell words) in a pipe, as a user
// piping it into another program would.
RunOutput RunStandin(const std::string& arguments) {
    // popen passes on standard output alone; the redirection sends standard error into the same
    // pipe, which keeps the order in which the two were written.
    std::string command = std::string(ORVIK_STANDIN) + " " + arguments + " 2>&1";
    RunOutput out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.text.append(buffer, n);
    int status = pclose(pipe);
    // pclose gives a wait status, not the exit code: an exit with 1 is 256 on Linux, from which
    // WEXITSTATUS takes the 1.
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

std::string PluginsOption() { return std::string("--plugins ") + ORVIK_TEST_PLUGIN_DIR; }

// Loaded plug-ins, the host's version and its history belong to the host and not to the runner, so
// a new ScriptRunner alone would not give a test a fresh start.
class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override { TheHost().Reset(); }
    void TearDown() override { TheHost().Reset(); }
};

TEST_F(RunnerTest, DirectivesLoadSendCallAndCheck) {
    std::ostringstream out;
    ScriptRunner runner({ORVIK_TEST_PLUGIN_DIR}, out);
    TheHost().SetHistoryListener([&](const std::string& t) { out << t; });
    // Each expectation looks at the result of the last directive that produced one. Sending 3 0 0
    // runs the plug-in's first operation; 3 0 9 names a place past its list and gives 10002, whose
    // text the last line checks.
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
    // The script's escapes are undone before the call, and the result is printed without putting
    // them back, so the inner quotes stand bare.
    EXPECT_NE(out.str().find("[testplugin] TestText -> error 0, result \"<a \"q\">\""), std::string::npos)
        << out.str();
}

TEST_F(RunnerTest, TooOldHostStartUpIsReportedWithItsText) {
    std::ostringstream out;
    ScriptRunner runner({ORVIK_TEST_PLUGIN_DIR}, out);
    EXPECT_TRUE(runner.RunText("@host-version 3.0.0\n@load testplugin\n@expect-result 10001\n", "t"));
    // The whole output is compared, which also shows that setting the version and meeting an
    // expectation print nothing.
    EXPECT_EQ(out.str(),
              "[testplugin] start-up result 10001: The test plug-in needs Orvik 3.13 or later.\n");
}

TEST_F(RunnerTest, AFailingExpectationExitsNonZeroAndNamesItsLine) {
    ScratchDrive scratch('Z');
    std::string path = scratch.Native("failing.orvik");
    scratch.Write("failing.orvik", "@load testplugin\n\n@expect-result 5\n@expect-result 0\n");
    RunOutput run = RunStandin(PluginsOption() + " " + path);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.text.find(path + ":3: expected result 5, got 0"), std::string::npos) << run.text;
    EXPECT_NE(run.text.find(path + ": FAILED at line 3\n"), std::string::npos) << run.text;
}

// Standard output goes out line by line also into a pipe: the first
// script's lines come before its failure report on standard error (which
// is never held back), the second script's after it, the count last.
TEST_F(RunnerTest, ScriptsReportAsTheyRunAndTheRunEndsWithItsCount) {
    ScratchDrive scratch('Z');
    scratch.Write("a.orvik", "@say \"first script\"\n@load testplugin\nPrint 1 + 1\n@expect-result 5\n");
    // This script loads the plug-in again, which a host that still had it from the first script
    // would refuse. Its passing shows that scripts do not share the host's state.
    scratch.Write("b.orvik", "@say \"second script\"\n@load testplugin\n@call testplugin TestText \"x\"\n");
    RunOutput run = RunStandin(PluginsOption() + " " + scratch.Native("a.orvik") + " " + scratch.Native("b.orvik"));
    EXPECT_EQ(run.status, 1);
    const std::string a = scratch.Native("a.orvik"), b = scratch.Native("b.orvik");
    std::vector<std::string> order = {
        "first script\n",
        "> Print 1 + 1\n2\n",
        a + ":4: expected result 5, got 0",
        a + ": FAILED at line 4\n",
        "second script\n",
        // A call is shown as a command is, before its result.
        "> @call testplugin TestText \"x\"\n[testplugin] TestText -> error 0, result \"<x>\"\n",
        b + ": ok\n",
        "1 script passed, 1 failed\n",
    };
    // The search for each piece starts where the last one ended, so a piece that is there but too
    // early counts as missing.
    size_t at = 0;
    for (const std::string& piece : order) {
        size_t found = run.text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << piece << "\n" << run.text;
        at = found + piece.size();
    }
    // The last piece must also end the output: nothing may follow the count.
    EXPECT_EQ(at, run.text.size()) << run.text;
}

TEST_F(RunnerTest, RefusedOptionsAndScriptsExitNonZeroWithAMessage) {
    ScratchDrive scratch('Z');
    scratch.MakeDirectory("folder.orvik");
    scratch.Write("ok.orvik", "@say \"fine\"\n");
    // Status 2 stands for a command line that is refused, 1 for a script that cannot be run and 0
    // for help that was asked for. A good script beside a bad option does not save the run.
    struct Case {
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        {"", 2, "usage: orvik-standin [--plugins DIR]... [--snapshots DIR] [--serve]"},
        {"--plugin x " + scratch.Native("ok.orvik"), 2, "unknown option --plugin"},
        {"--version", 2, "unknown option --version"},
        {"--plugins", 2, "--plugins needs a directory"},
        {"--plugins " + scratch.Native("nowhere") + " " + scratch.Native("ok.orvik"), 2, "no such directory"},
        {scratch.Native("folder.orvik"), 1, scratch.Native("folder.orvik") + ": is a directory, not a script"},
        {scratch.Native("missing.orvik"), 1, scratch.Native("missing.orvik") + ": cannot read the script"},
        {"--help", 0, "--serve"},
    };
    for (const Case& c : cases) {
        RunOutput run = RunStandin(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.text;
        EXPECT_NE(run.text.find(c.message), std::string::npos) << c.arguments << "\n" << run.text;
    }
    // A refused option names the usage, with --serve in it.
    EXPECT_NE(RunStandin("--version").text.find("--serve"), std::string::npos);
}

TEST_F(RunnerTest, AStartUpThatFailsFailsItsLineUnlessTheResultIsExpected) {
    // A failed start-up is held until the next line that is neither blank nor a comment. An
    // expectation there settles it by number or by text; anything else fails the script before
    // that line runs.
    struct Case {
        const char* script;
        bool passes;
    } cases[] = {
        {"@host-version 3.0.0\n@load testplugin\n@say \"after\"\n", false},
        {"@host-version 3.0.0\n@load testplugin\n# the refusal is what this script checks\n\n@expect-result 10001\n",
         true},
        {"@host-version 3.0.0\n@load testplugin\n@expect-text \"The test plug-in needs Orvik 3.13 or later.\"\n",
         true},
        {"@load testplugin\n@say \"after\"\n", true},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        ScriptRunner runner({ORVIK_TEST_PLUGIN_DIR}, out);
        EXPECT_EQ(runner.RunText(c.script, "t"), c.passes) << c.script;
        EXPECT_EQ(runner.FailedLine(), c.passes ? 0 : 2) << c.script;
        bool says = std::string(c.script).find("@say") != std::string::npos;
        // The word may appear only if the script says it and got that far, so the scripts without
        // @say must not show it either.
        EXPECT_EQ(out.str().find("after") != std::string::npos, says && c.passes) << out.str();
        // Without this the old version set by one case, or the plug-in it loaded, would carry over
        // into the next.
        TheHost().Reset();
    }
}

TEST_F(RunnerTest, AnExpectedFailureShowsAsExpectedAndAnUnexpectedOneAsAnError) {
    std::ostringstream expected, unexpected, wrong;
    ScriptRunner first({ORVIK_TEST_PLUGIN_DIR}, expected);
    EXPECT_TRUE(first.RunText("Frobnicate 1\n@expect-result 704\n", "t"));
    EXPECT_EQ(expected.str(), "> Frobnicate 1\n  expected error 704: Unknown operation.\n");
    ScriptRunner second({ORVIK_TEST_PLUGIN_DIR}, unexpected);
    EXPECT_FALSE(second.RunText("Frobnicate 1\n@say \"never\"\n", "t"));
    EXPECT_EQ(unexpected.str(), "> Frobnicate 1\n  error 704: Unknown operation.\n");
    ScriptRunner third({ORVIK_TEST_PLUGIN_DIR}, wrong);
    EXPECT_FALSE(third.RunText("Frobnicate 1\n@expect-result 5\n", "t"));
    // An expectation of the wrong number does not soften the report: the error is shown as a plain
    // one, and the failed line is that of the expectation, 2, not of the command.
    EXPECT_EQ(wrong.str(), "> Frobnicate 1\n  error 704: Unknown operation.\n");
    EXPECT_EQ(third.FailedLine(), 2);
}

}  // namespace
