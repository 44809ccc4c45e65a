// The plug-in driven as a user drives it: script lines (commands and
// directives) run through the script runner against the plug-in attached
// from this test program.
#pragma once

#include "dalvex_test_host.h"

#include <script.h>

#include <sstream>
#include <string>

namespace dalvex_test {

// Runs the lines as orvik-standin runs a script: true when every line held.
// *report, when given, gets the runner's report on the line that failed
// and what the run printed.
inline bool RunScriptLines(const std::string& text, std::string* report = nullptr) {
    std::ostringstream out;
    standin::ScriptRunner runner({}, out);
    std::string failure;
    const bool ok = runner.RunTextCapturingFailure(text, "script", &failure);
    if (report != nullptr) *report = failure + (failure.empty() ? "" : "\n") + out.str();
    return ok;
}

// The plug-in started on a host with no window yet; after each test the
// windows it made are let go (see ReleaseWindows).
class DalvexScriptHost : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        Start();
    }
    void TearDown() override {
        ReleaseWindows();
        DalvexHost::TearDown();
    }

    // Runs the lines; a line that fails fails the test with the runner's
    // report. What the run printed.
    std::string Script(const std::string& text) {
        std::ostringstream out;
        standin::ScriptRunner runner({}, out);
        std::string failure;
        EXPECT_TRUE(runner.RunTextCapturingFailure(text, "script", &failure)) << failure << "\n" << out.str();
        return out.str();
    }
};

}  // namespace dalvex_test
