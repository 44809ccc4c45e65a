// The runner's own line under the host's code and text of a failed command,
// naming the culprit the host's text cannot name.
#include "script.h"

#include <standin/testing/scratch_drive.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace {

using standin::ScriptRunner;
using standin::TheHost;
using standin::testing::ScratchDrive;

const std::string kPlugins = ORVIK_TEST_PLUGIN_DIR;

class FailureCauses : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        standin::win32::UnmapDrives();
    }
    void TearDown() override { TheHost().Reset(); }

    // Runs the script; its standard output, and the failure in *failure.
    std::string Run(const std::string& script, std::string* failure, bool* ok = nullptr) {
        std::ostringstream out;
        ScriptRunner runner({kPlugins}, out);
        bool passed = runner.RunTextCapturingFailure(script, "t", failure);
        if (ok != nullptr) *ok = passed;
        return out.str();
    }
};

TEST_F(FailureCauses, TheLineUnderTheHostsTextNamesTheCulprit) {
    struct Case {
        const char* what;
        std::string script;
        std::string hostLine;
        std::string cause;
    };
    const Case cases[] = {
        {"the keyword a plug-in refused with 83, after one it took",
         "@load testplugin\nTestKeywords alpha=1, thetta=2\n", "error 83: Not a keyword of this operation.",
         "TestKeywords refused the keyword thetta"},
        {"an operation of a plug-in of the folders that is not loaded", "TestOp\n", "error 704: Unknown operation.",
         "TestOp is an operation of testplugin (" + kPlugins +
             "/libtestplugin.so), which is not loaded: load it with @load testplugin"},
        {"a function of a plug-in of the folders that is not loaded", "Variable v = 1 + testfn(1, 2)\n",
         "error 705: Unknown function.",
         "testfn is a function of testplugin (" + kPlugins +
             "/libtestplugin.so), which is not loaded: load it with @load testplugin"},
        {"an operation of a loaded plug-in whose start-up failed",
         "@host-version 3.0.0\n@load testplugin\n@expect-result 10001\nTestOp\n", "error 704: Unknown operation.",
         "TestOp is an operation of testplugin, whose start-up failed (result 10001)"},
        {"a wave in an expression without an index", "Make/N=5/D px = p\nVariable v = 2 * px + 1\n",
         "error 702: Expected a numeric expression.",
         "px is a wave: a numeric expression takes one of its points by index, as px[p] or px[0]"},
        {"a path on a drive that is not mapped", "NewPath data \"Q:data\"\n", "error -120: Directory not found.",
         "drive Q: is not mapped: map it to a directory first, as @map-drive Q DIRECTORY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TheHost().Reset();
        std::string failure;
        bool ok = true;
        std::string out = Run(c.script, &failure, &ok);
        EXPECT_FALSE(ok);
        // The host's code and text stay as they are; the runner's line follows.
        EXPECT_NE(out.find("  " + c.hostLine + "\n  " + c.cause + "\n"), std::string::npos) << out;
        EXPECT_NE(failure.find(c.hostLine + "\n  " + c.cause + "\n  in: "), std::string::npos) << failure;
    }
}

TEST_F(FailureCauses, NothingIsAddedWhereTheHostsTextSaysAll) {
    ScratchDrive scratch('Q');
    const std::string scripts[] = {
        // A mapped drive whose folder is missing.
        "@map-drive Q " + scratch.Native("") + "\nNewPath data \"Q:nowhere\"\n",
        // The index is there; the wave's point is no number of this kind.
        "Make/N=5/D px = p\nVariable v = px[1] + nosuch\n",
        // The wave is the operation's wave argument; the number before it
        // is what failed.
        "Make/N=5/D px = p\nSetScale/P x 0, !1, \"s\", px\n",
        // An operation that no plug-in of the folders brings either.
        "Duplicate a b\n",
        // A number missing after a keyword: no wave was named.
        "@load testplugin\nTestKeywords alpha=\n",
    };
    for (const std::string& script : scripts) {
        SCOPED_TRACE(script);
        TheHost().Reset();
        std::string failure;
        std::string out = Run(script, &failure);
        size_t error = out.find("  error ");
        ASSERT_NE(error, std::string::npos) << out;
        // The host's line is the last before the script's end.
        EXPECT_EQ(out.find('\n', error) + 1, out.size()) << out;
        EXPECT_EQ(failure.find("\n  in: ") + 1, failure.find("  in: ")) << failure;
        EXPECT_EQ(std::count(failure.begin(), failure.end(), '\n'), 2) << failure;
    }
}

TEST_F(FailureCauses, AFailureTheNextLineExpectsShowsNoCauseAndTheScriptGoesOn) {
    std::string failure;
    bool ok = false;
    std::string out = Run("@load testplugin\nTestKeywords thetta=1\n@expect-result 83\nTestKeywords alpha=1\n"
                          "@expect-history \"TestKeywords ALPHA (0)=1\"\n",
                          &failure, &ok);
    EXPECT_TRUE(ok) << out << failure;
    EXPECT_NE(out.find("  expected error 83: Not a keyword of this operation.\n> TestKeywords alpha=1\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("refused the keyword"), std::string::npos) << out;
}

TEST_F(FailureCauses, ASymbolicPathOnADriveThatIsNotMappedSaysSo) {
    std::string failure;
    Run("@path data \"Q:data\"\n", &failure);
    EXPECT_NE(failure.find("symbolic path data: error -120 Directory not found.\n"
                           "  drive Q: is not mapped: map it to a directory first, as @map-drive Q DIRECTORY\n"),
              std::string::npos)
        << failure;
}

}  // namespace
