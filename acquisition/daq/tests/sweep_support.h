// What the two sweeps of the plug-in share: the plug-in attached to a fresh
// host for each case, scripts run one line at a time through the script
// runner, the driver's calls and the plug-in's answer gathered for each
// line, and the memory the driver still holds checked after each line. The
// runner's sweep core names a case that crashes or hangs (Watchdog) and
// finds the sentences the documented exceptions quote on the page
// (PageHolds).
#pragma once

#include "function_table.h"

#include <driver_failures.h>
#include <script.h>
#include <standin/host.h>
#include <standin/nidaq.h>
#include <standin/win32.h>
#include <sweep.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

extern "C" const uint8_t orvik_resources_begin[];
extern "C" const uint8_t orvik_resources_end[];

namespace acqor {
void AcqorStartUp(Handle record);
}

namespace acqor_sweep {

namespace nidaq = standin::nidaq;

// One line of a script and what it did.
struct LineOutcome {
    std::vector<std::string> calls;  // the driver's log of the line
    std::vector<int> ordinals;       // the routines of those calls
    std::vector<int16_t> statuses;
    std::string printed;             // the last line the history got, or "error N" for a failed command
    double error = std::nan("");     // Acqor_ERROR after the line (NaN while there is none)
    std::string heldFreed;           // memory the driver holds that the line left freed
};

// The plug-in's function a line calls, for a line "Print fAcqor_NAME(...)":
// NAME with its prefix, or empty.
inline std::string CalledFunction(const std::string& line) {
    if (line.rfind("Print fAcqor_", 0) != 0) return {};
    const size_t open = line.find('(');
    if (open == std::string::npos) return {};
    return line.substr(6, open - 6);
}

// The problems a sweep gathered, one to a line, for its failure message.
inline std::string Listed(const std::vector<std::string>& problems) {
    std::string all;
    for (const std::string& p : problems) all += "\n  " + p;
    return all;
}

inline bool IsBlankOrComment(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t");
    return first == std::string::npos || line[first] == '#';
}

// The lines of a script file.
inline std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// A numeric variable the plug-in publishes in root:Packages:AcqorTools, NaN
// while there is none.
inline double PackageNumber(const std::string& name) {
    standin::DataFolder* packages = standin::TheHost().RootFolder().FindChild("Packages");
    standin::DataFolder* tools = packages ? packages->FindChild("AcqorTools") : nullptr;
    standin::Variable* v = tools ? tools->FindVariable(name) : nullptr;
    return v ? v->real : std::nan("");
}

inline double AcqorError() { return PackageNumber("Acqor_ERROR"); }

// Memory the driver still holds that has been freed: empty when none (the
// sanitized build tells freed memory; elsewhere nothing is found).
inline std::string FreedHeldMemory() {
    std::string freed;
#if defined(__SANITIZE_ADDRESS__)
    for (const nidaq::HeldBuffer& held : nidaq::HeldBuffers())
        if (held.bytes > 0 && __asan_region_is_poisoned(const_cast<void*>(held.data), held.bytes) != nullptr)
            freed += (freed.empty() ? "" : ", ") + held.what + " of slot " + std::to_string(held.slot);
#endif
    return freed;
}

// A script run one line at a time on a fresh host with a fresh driver and
// the plug-in attached where the script loads it. `before(i)` and
// `after(i)` run around line i (injected statuses, for instance).
class LineRunner {
public:
    LineRunner() {
        standin::TheHost().Reset();
        standin::win32::SetClock(0);
        runner_ = std::make_unique<standin::ScriptRunner>(std::vector<std::string>{}, out_);
    }
    ~LineRunner() {
        runner_.reset();
        standin::TheHost().Reset();
        nidaq::Reset();
    }

    LineOutcome Run(const std::string& line) {
        LineOutcome outcome;
        const uint64_t firstCall = nidaq::LogDropped() + nidaq::Log().size();
        const uint64_t mark = standin::TheHost().HistoryMark();
        Execute(line, outcome);
        const uint64_t dropped = nidaq::LogDropped();
        const std::vector<nidaq::CallRecord>& log = nidaq::Log();
        for (uint64_t k = firstCall > dropped ? firstCall - dropped : 0; k < log.size(); ++k) {
            outcome.calls.push_back(log[size_t(k)].Text());
            outcome.ordinals.push_back(log[size_t(k)].ordinal);
            outcome.statuses.push_back(log[size_t(k)].status);
        }
        if (outcome.printed.empty()) {
            std::string text = standin::TheHost().HistorySince(mark);
            while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
            const size_t cut = text.find_last_of("\r\n");
            outcome.printed = cut == std::string::npos ? text : text.substr(cut + 1);
            while (!outcome.printed.empty() && outcome.printed.back() == ' ') outcome.printed.pop_back();
        }
        outcome.error = AcqorError();
        outcome.heldFreed = FreedHeldMemory();
        return outcome;
    }

    // The line run for what it does alone, its outcome not gathered (a line
    // before the one a case is about: the run without failures gave it).
    void RunUnread(const std::string& line) {
        LineOutcome ignored;
        Execute(line, ignored);
    }

    // Lines run for what they do, their outcomes not gathered, in blocks
    // around the plug-in's loading (a block runs as one script).
    void RunUnreadLines(const std::vector<std::string>& lines) {
        std::string block;
        for (const std::string& line : lines) {
            if (line == "@load acqor") {
                RunUnread(block);
                RunUnread(line);
                block.clear();
            } else {
                block += line + "\n";
            }
        }
        RunUnread(block);
    }

    standin::Plugin* plugin() { return plugin_; }

private:
    void Execute(const std::string& line, LineOutcome& outcome) {
        if (line == "@load acqor") {
            plugin_ = &standin::TheHost().Attach(
                "acqor", {orvik_resources_begin, size_t(orvik_resources_end - orvik_resources_begin)},
                &acqor::AcqorStartUp);
        } else if (!IsBlankOrComment(line)) {
            std::string failure;
            runner_->lastResult = 0;
            const bool ok = runner_->RunTextCapturingFailure(line + "\n", "sweep", &failure);
            if (!ok && runner_->lastResult != 0) outcome.printed = "error " + std::to_string(runner_->lastResult);
        }
    }

    std::ostringstream out_;
    std::unique_ptr<standin::ScriptRunner> runner_;
    standin::Plugin* plugin_ = nullptr;
};

}  // namespace acqor_sweep
