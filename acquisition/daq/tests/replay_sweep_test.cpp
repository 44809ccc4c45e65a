// Every replayed line the host refuses is an error. For each configuration
// function of the plug-in's table (those a stored configuration consists
// of), "Current" holds a board reset, a call of that function with one
// argument too few, one too many or none, and then a line that would change
// the outputs. Both replays run it: the one at the first idle time after
// loading, and the one after fAcqor_BoardReset(0). What holds: each replay
// stops at the refused line with the alert naming it, the line after it
// never runs, the mode is normal again, and the second replay records the
// host's code. The same call with its own arguments replays to the end.
#include "sweep_support.h"

#include "auto_configuration.h"
#include "function_table.h"

#include <gtest/gtest.h>
#include <standin/win32_user.h>

namespace acqor_sweep::replay {
namespace {

std::string Call(const std::string& name, int arguments) {
    std::string line = name + "(";
    for (int i = 0; i < arguments; ++i) line += std::string(i ? ", " : "") + (i == 0 ? "1" : "0");
    return line + ")";
}

// What is wrong with the replays of a "Current" whose second line is
// `line`; `refused` says whether the host refuses it.
std::string Replay(const std::string& line, bool refused) {
    LineRunner runner;
    const std::string current = "fAcqor_BoardReset(1)\\r" + line + "\\rfAcqor_SetOutputChans(1, 4, 12, 0, 0, 0)";
    runner.RunUnreadLines({"@daq-board 1 204", "@daq-configuration Current \"" + current + "\" 204", "@load acqor",
                           "@answer-message-box ok", "@answer-message-box ok", "@idle"});
    const std::string alert = "An error occurred during Acqor Tools autoconfiguration\rThe offending command was\r\r" + line;
    auto alerts = [&] {
        size_t n = 0;
        for (const standin::win32::MessageBoxRecord& box : standin::win32::MessageBoxes())
            if (box.text == alert) ++n;
        return n;
    };
    std::string wrong;
    auto outputs = [&] { return std::atof(runner.Run("Print fAcqor_NumAnalogOutputChans(1)").printed.c_str()); };
    // fAcqor_Mode(1) or (2) left standing would skip the calls after it.
    runner.RunUnread("Print fAcqor_Mode(0)");
    if (refused) {
        if (alerts() != 1) wrong += " the replay after loading showed no alert naming it;";
        if (outputs() != 2) wrong += " the replay after loading ran the line after it;";
    } else if (alerts() != 0 || outputs() != 4) {
        wrong += " the replay after loading did not run to its end;";
    }
    runner.RunUnread("Print fAcqor_BoardReset(0)");
    runner.RunUnread("@idle");
    const double error = PackageNumber("Acqor_ERROR");
    runner.RunUnread("Print fAcqor_Mode(0)");
    if (refused) {
        if (alerts() != 2) wrong += " the replay after fAcqor_BoardReset(0) showed no alert naming it;";
        if (!(error > 0 && error < 10000)) wrong += " Acqor_ERROR is " + standin::sweep::NumberText(error) + ";";
    }
    return wrong;
}

TEST(ReplaySweep, EveryLineTheHostRefusesStopsTheReplay) {
    std::vector<std::string> problems;
    size_t functions = 0;
    for (int i = 0; i < acqor::kFunctionCount; ++i) {
        const acqor::FunctionEntry& f = acqor::kFunctionTable[i];
        const std::string name = f.name;
        // The configuration functions: those a stored line may call.
        if (!acqor::IsReplayableLine(Call(name, f.paramCount))) continue;
        ++functions;
        standin::sweep::Watchdog watchdog("replay sweep, " + name, 300);
        // Mode lines change what the replay does: their own arguments are
        // the replay's own lines.
        if (name != "fAcqor_Mode")
            if (const std::string wrong = Replay(Call(name, f.paramCount), false); !wrong.empty())
                problems.push_back(Call(name, f.paramCount) + ":" + wrong);
        for (int arguments : {f.paramCount - 1, f.paramCount + 1, 0}) {
            if (arguments < 0 || arguments == f.paramCount || (arguments == 0 && f.paramCount == 1)) continue;
            const std::string line = Call(name, arguments);
            if (const std::string wrong = Replay(line, true); !wrong.empty()) problems.push_back(line + ":" + wrong);
        }
    }
    EXPECT_EQ(functions, 9u);
    EXPECT_TRUE(problems.empty()) << Listed(problems);
}

}  // namespace
}  // namespace acqor_sweep::replay
