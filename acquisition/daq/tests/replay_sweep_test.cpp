// Every replayed line the host refuses is an error. For each configuration
// function of the plug-in's table (those a stored configuration consists
// of), "Current" holds a board reset, a call of that function with one
// argument too few, one too many or none, and then a line that would change
// the outputs. Both replays run it: the one at the first idle time after
// loading, and the one after fAcqor_BoardReset(0). What holds: each replay
// stops at the refused line with the alert naming it, the line after it
// never runs, the mode is normal again, and the second replay records the
// host's code. The same call with its own arguments replays to the end.
// A configuration file holding such a line, loaded through "Save and Load
// Acqor Configurations", is refused whole with its alert and stores nothing;
// with the call's own arguments it loads.
#include "sweep_support.h"

#include "auto_configuration.h"
#include "function_table.h"

#include <gtest/gtest.h>
#include <standin/testing/scratch_drive.h>
#include <standin/win32_user.h>

#include <functional>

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

// Each configuration function of the table (those a stored line may call):
// `check` gets its call with its own arguments (refused false), then with
// one argument too few, one too many and none (refused true); the number
// of such functions.
size_t ForEachConfigurationCall(const std::function<void(const std::string& name, const std::string& line,
                                                         bool refused)>& check) {
    size_t functions = 0;
    for (int i = 0; i < acqor::kFunctionCount; ++i) {
        const acqor::FunctionEntry& f = acqor::kFunctionTable[i];
        const std::string name = f.name;
        if (!acqor::IsReplayableLine(Call(name, f.paramCount))) continue;
        ++functions;
        standin::sweep::Watchdog watchdog("replay sweep, " + name, 300);
        check(name, Call(name, f.paramCount), false);
        for (int arguments : {f.paramCount - 1, f.paramCount + 1, 0}) {
            if (arguments < 0 || arguments == f.paramCount || (arguments == 0 && f.paramCount == 1)) continue;
            check(name, Call(name, arguments), true);
        }
    }
    return functions;
}

TEST(ReplaySweep, EveryLineTheHostRefusesStopsTheReplay) {
    std::vector<std::string> problems;
    const size_t functions = ForEachConfigurationCall([&](const std::string& name, const std::string& line, bool refused) {
        // Mode lines change what the replay does: their own arguments are
        // the replay's own lines.
        if (!refused && name == "fAcqor_Mode") return;
        if (const std::string wrong = Replay(line, refused); !wrong.empty()) problems.push_back(line + ":" + wrong);
    });
    EXPECT_EQ(functions, 9u);
    EXPECT_TRUE(problems.empty()) << Listed(problems);
}

// What is wrong with loading a configuration file whose record "Loaded"
// holds `line` after a board reset; `refused` says whether the host
// refuses the line.
std::string LoadFile(const std::string& line, bool refused) {
    LineRunner runner;
    standin::testing::ScratchDrive drive('Q');
    drive.Write("c.txt", "BEGIN CONFIG\r\n1.20\r\nLoaded\r\nBoardID=0000204\r\nfAcqor_BoardReset(1)\r\n" + line +
                             "\r\nEND CONFIG\r\n\r\n");
    runner.RunUnreadLines({"@daq-board 1 204", "@load acqor", "@idle", "@answer-dialog 1201 click 68 click 2",
                           "@answer-dialog 1206 click 8 click 9", "@answer-open-file \"Q:\\\\c.txt\"",
                           "@answer-message-box ok", "@menu Misc \"Configure Acqor...\""});
    size_t alerts = 0;
    for (const standin::win32::MessageBoxRecord& box : standin::win32::MessageBoxes())
        if (box.caption == "Acqor Configuration Load Error" &&
            box.text == "An error occurred while reading a Acqor configuration file")
            ++alerts;
    const auto stored = standin::TheHost().Preferences().find("acqor");
    const bool kept = stored != standin::TheHost().Preferences().end() && !stored->second.empty();
    std::string wrong;
    if (refused && alerts != 1) wrong += " the load showed no alert;";
    if (refused && kept) wrong += " the load stored the configuration;";
    if (!refused && (alerts != 0 || !kept)) wrong += " the load did not store the configuration;";
    return wrong;
}

TEST(ReplaySweep, EveryLineTheHostRefusesKeepsItsConfigurationFileOut) {
    std::vector<std::string> problems;
    const size_t functions = ForEachConfigurationCall([&](const std::string&, const std::string& line, bool refused) {
        if (const std::string wrong = LoadFile(line, refused); !wrong.empty()) problems.push_back(line + ":" + wrong);
    });
    EXPECT_EQ(functions, 9u);
    EXPECT_TRUE(problems.empty()) << Listed(problems);
}

}  // namespace
}  // namespace acqor_sweep::replay
