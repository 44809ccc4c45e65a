// Every wait that is measured in the host's ticks, started at every place of
// the tick counter: it counts milliseconds x 60 / 1000 in 32 bits, so that
// after tick 257698037 (some 49.7 days after it started) comes 0. A wait
// against a deadline, a time-out of the host's item engine, the six ticks
// between looks at the keyboard: each must end after the time it was given,
// never at once and never not at all, wherever the counter stands when it
// starts, before, at and past the wrap.
//
// The waits: each operation of SRX that takes a time-out (/O, those of its
// operations the plug-in accepts it for), the reads of the host's item
// engine (SRXRead, which waits 10 seconds), and Ctrl+Break during a wait
// without a time-out. The places: just before, at and just after the wrap
// (the wait then spans it), and places across the counter's whole range.
// ORVIK_WHOLE_SWEEP=1 runs every place for every wait; the default a turning
// sample in which every wait meets the wrap.
#include <script.h>
#include <sweep.h>

#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace sweep = standin::sweep;

// The ticks the counter takes before it wraps: 0 to 257698037.
constexpr uint64_t kTickWrap = 257698038;

struct Wait {
    const char* label;
    const char* operation;  // the SRX operation, as its list names it ("" for none)
    std::string lines;      // after the port is set up; the wait is the last line
    int32_t result;         // what it ends with
    uint32_t ticks;         // the time it waits, in ticks
};

std::vector<Wait> Waits() {
    return {
        {"a binary read", "SRXReadBinary", "SRXReadBinary/W/O=0.5 v", 134, 30},
        {"a binary wave read", "SRXReadBinaryWave", "SRXReadBinaryWave/O=0.5 w", 134, 30},
        {"a hexadecimal read", "SRXReadHex", "SRXReadHex/O=0.5 v", 134, 30},
        {"a hexadecimal wave read", "SRXReadHexWave", "SRXReadHexWave/O=0.5 w", 134, 30},
        {"a binary write", "SRXWriteBinary", "@serial-stall COM1 0 -1\nSRXWriteBinary/W/O=0.5 65", 135, 30},
        {"a binary wave write", "SRXWriteBinaryWave", "@serial-stall COM1 0 -1\nSRXWriteBinaryWave/O=0.5 w", 135,
         30},
        {"a hexadecimal write", "SRXWriteHex", "@serial-stall COM1 0 -1\nSRXWriteHex/O=0.5 65", 135, 30},
        {"a hexadecimal wave write", "SRXWriteHexWave", "@serial-stall COM1 0 -1\nSRXWriteHexWave/O=0.5 w", 135, 30},
        {"a read of the host's item engine", "SRXRead", "SRXRead v", 134, 600},
        {"Ctrl+Break during a wait without a time-out", "", "@key-down VK_CANCEL\nSRXReadBinary/W v", -1, 0},
    };
}

// Where the counter stands when a wait starts: ticks before (negative) or
// after the wrap, and places across its range.
std::vector<int64_t> Places() {
    return {-601, -600, -599, -31, -30, -29, -7, -6, -1, 0, 1, 6,
            int64_t(kTickWrap / 4) - int64_t(kTickWrap), int64_t(kTickWrap / 2) - int64_t(kTickWrap),
            int64_t(3 * kTickWrap / 4) - int64_t(kTickWrap)};
}

uint32_t TickAt(int64_t place) { return uint32_t((place + int64_t(kTickWrap)) % int64_t(kTickWrap)); }

// The ticks from `since` to `now`, across the wrap.
uint64_t TicksFrom(uint32_t since, uint32_t now) {
    return now >= since ? now - since : uint64_t(now) + kTickWrap - since;
}

class Serial {
public:
    Serial() {
        standin::TheHost().Reset();
        std::string failure;
        // One scripted line for every wait: mapped anew, the port SRX holds
        // open would be another than the one the script stalls.
        EXPECT_TRUE(runner_.RunTextCapturingFailure("@load srx\n@serial-map COM1 scripted\n", "setup", &failure))
            << failure;
    }
    ~Serial() {
        standin::TheHost().Reset();
        standin::win32::ClearAnswers();
    }

    // The wait started with the counter at `tick`: its result and the ticks
    // it took.
    std::pair<int32_t, uint64_t> Run(const Wait& w, uint32_t tick, std::string* failure) {
        standin::Host& h = runner_.host();
        h.NewExperiment();
        h.ClearRequestLog();
        std::string setup = "SRX PORT=1\nVariable v\nMake/N=2/B/U w\n";
        EXPECT_TRUE(runner_.RunTextCapturingFailure(setup, "setup", failure)) << *failure;
        // The clock at the first millisecond of the tick.
        standin::win32::SetClock(uint32_t((uint64_t(tick) * 1000 + 59) / 60));
        const uint32_t start = h.Ticks();
        EXPECT_EQ(start, tick);
        runner_.lastResult = 0;
        runner_.RunTextCapturingFailure(w.lines + "\n", "wait", failure);
        const int32_t result = runner_.lastResult;
        const uint64_t took = TicksFrom(start, h.Ticks());
        runner_.RunTextCapturingFailure("@key-up VK_CANCEL\n@serial-stall COM1 release\n", "after", failure);
        return {result, took};
    }

    standin::Host& host() { return runner_.host(); }

private:
    std::ostringstream out_;
    standin::ScriptRunner runner_{{ORVIK_PLUGIN_DIR}, out_};
};

TEST(TickWrap, EveryWaitEndsAfterItsTimeWhereverTheCounterStands) {
    const auto started = std::chrono::steady_clock::now();
    Serial serial;
    size_t runs = 0, index = 0;
    for (const Wait& w : Waits()) {
        for (int64_t place : Places()) {
            // The waits that span the wrap always run; the others in turn.
            const bool spans = place < 0 && place >= -int64_t(w.ticks) - 1;
            if (!spans && !sweep::InSample(index++, 4, 0)) continue;
            const uint32_t tick = TickAt(place);
            const std::string label = std::string(w.label) + " started at tick " + std::to_string(tick);
            // A wait the wrap holds for good is ended by the watchdog.
            sweep::Watchdog watchdog(label, 300);
            std::string failure;
            const auto [result, took] = serial.Run(w, tick, &failure);
            ++runs;
            EXPECT_EQ(result, w.result) << label << "\n" << failure;
            // It ends once its time has passed: the looks at the clock come
            // six ticks apart at most, and a look moves the clock a little.
            EXPECT_GE(took, w.ticks) << label << ": ended after " << took << " ticks, before its time";
            EXPECT_LE(took, uint64_t(w.ticks) + 14) << label << ": ended after " << took << " ticks";
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("[ ticks ] %zu waits in %.1f s\n", runs, seconds);
}

// Every operation of SRX that takes a time-out has a wait here: an
// operation takes one when it answers /O=0.5 otherwise than a flag letter
// no operation takes.
TEST(TickWrap, EveryOperationWithATimeOutHasAWait) {
    std::set<std::string> waited;
    for (const Wait& w : Waits()) waited.insert(w.operation);
    standin::TheHost().Reset();
    std::ostringstream out;
    standin::ScriptRunner runner({ORVIK_PLUGIN_DIR}, out);
    std::string failure;
    ASSERT_TRUE(runner.RunTextCapturingFailure("@load srx\n@serial-map COM1 scripted\nSRX PORT=1\n", "load", &failure))
        << failure;
    standin::Plugin* srx = runner.host().Find("srx");
    ASSERT_NE(srx, nullptr);
    size_t timed = 0;
    auto answer = [&](const std::string& command) {
        runner.lastResult = 0;
        runner.RunTextCapturingFailure(command + "\n", "probe", &failure);
        return runner.lastResult;
    };
    for (const orvik::OperationEntry& op : srx->operations) {
        if (answer(std::string(op.name) + "/O=0.5") == answer(std::string(op.name) + "/Z=0.5")) continue;
        ++timed;
        EXPECT_EQ(waited.count(op.name), 1u) << op.name << " takes a time-out and has no wait here";
    }
    EXPECT_GT(timed, 0u);
    standin::TheHost().Reset();
}

}  // namespace
