// What a user asks for either happens or is refused. Every set-up of the
// plug-in's function table (the starts of the activities, the scans that
// run within one call, writes and readings) is called with sizes, rates
// and channels across their range: FIFOs of every size and channel type
// against every count of scans a transfer; scan intervals from below the
// fastest clock to beyond the slowest, with and without SAMPLEINTERVAL, on
// a board with a gain per channel and on one with one gain for all; output
// channels counted, configured or not; counter buffers of every size;
// triggered readings of channels the board has and has not. What holds:
// a call that answers success makes its activity happen (the stream
// reaches the FIFO, the scan or fill ends with its completion command, the
// generator plays the codes of its waves, the write writes the code of its
// volts, the counter's data come back, the reading is collected, the
// waves of a scan hold the board's signal); a call that answers failure
// starts nothing on the board.
//
// CI runs a sample; ORVIK_WHOLE_SWEEP=1 runs every case.
#include "sweep_support.h"

#include "function_table.h"

#include <gtest/gtest.h>
#include <standin/fifos.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>

namespace acqor_sweep::setup {
namespace {

std::string S(double v) { return standin::sweep::NumberText(v); }

// A case: lines that prepare it, the call (a Print of the function and
// Acqor_ERROR), and what must then be seen of it when it answered success
// ("" when it happened).
struct SetUpCase {
    std::string function;
    std::string name;
    std::vector<std::string> before;
    std::string call;
    std::function<std::string(LineRunner&)> happened;
};

// A numeric variable of the root folder.
double Variable(const std::string& name) {
    standin::Variable* v = standin::TheHost().RootFolder().FindVariable(name);
    return v != nullptr ? v->real : std::nan("");
}


standin::Wave* WaveNamed(const std::string& name) { return standin::TheHost().RootFolder().FindWave(name); }

// The intervals the start published: the channels of a scan, sampled one
// sample interval apart, must fit the scan interval.
std::string IntervalsMet(int channels) {
    const double scan = PackageNumber("Acqor_Scan_Interval");
    const double sample = PackageNumber("Acqor_Sample_Interval");
    if (channels > 1 && !(channels * sample <= scan * (1 + 1e-9)))
        return std::to_string(channels) + " samples " + S(sample) + " s apart do not fit the scan interval " + S(scan);
    return {};
}

// Whether board 1 runs anything.
std::string BoardRuns() {
    for (const nidaq::BoardActivity& a : nidaq::Activities()) {
        if (a.slot != 1) continue;
        if (a.acquiring) return "the board acquires";
        if (a.conversionArmed) return "a conversion is armed";
        if (a.waveformLoaded) return "the board plays a waveform";
        for (const auto& c : a.counterBuffers)
            if (c.armed) return "a counter is armed";
    }
    return {};
}

// Clock ticks (1/60 s) that `seconds` of the virtual clock take, and two more.
long Ticks(double seconds) { return long(std::ceil(seconds * 60)) + 2; }

// ---- the cases, by set-up ------------------------------------------------------------------

const char* const kBoards[] = {"gain per channel", "one gain"};
std::vector<std::string> BoardLines(const std::string& board) {
    if (board == "one gain") return {"Print fAcqor_SetInputChans(1, 8, 16, 0, 1), fAcqor_SetCounters(1, 0, 0, 0)"};
    return {};
}

std::string ScanText(int channels, double sampleInterval) {
    std::string text;
    for (int c = 0; c < channels; ++c) text += std::string(c ? ";" : "") + "w" + std::to_string(c) + "," + std::to_string(c);
    if (sampleInterval > 0) text += ":SAMPLEINTERVAL=" + S(sampleInterval);
    return text;
}

std::vector<std::string> ScaleLines(double delta) {
    std::vector<std::string> lines;
    for (int c = 0; c < 3; ++c) lines.push_back("SetScale/P x 0, " + S(delta) + ", \"s\", w" + std::to_string(c));
    return lines;
}

void AddScans(std::vector<SetUpCase>& cases) {
    const double deltas[] = {1e-9, 1e-7, 1e-6, 3e-6, 1e-5, 1e-4, 1e-3, 0.25, 2, 650, 700};
    const double samples[] = {0, 1e-6, 2e-5, 1e-3};
    for (const char* board : kBoards)
        for (double delta : deltas)
            for (int channels : {1, 2, 3})
                for (double sample : samples) {
                    std::vector<std::string> before = BoardLines(board);
                    for (const std::string& l : ScaleLines(delta)) before.push_back(l);
                    const std::string what = std::string(board) + ", x delta " + S(delta) + ", " +
                                             std::to_string(channels) + " channels, SAMPLEINTERVAL " + S(sample);
                    const std::string text = ScanText(channels, sample);
                    // The whole scan, then its end at an idle time.
                    cases.push_back({"fAcqor_ScanAsyncStart", what, before,
                                     "Print fAcqor_ScanAsyncStart(1, 1, \"" + text +
                                         "\", 0, \"n = n + 1\", \"e = e + 1\", \"\"), root:Packages:AcqorTools:Acqor_ERROR",
                                     [delta, channels](LineRunner& r) -> std::string {
                                         if (std::string wrong = IntervalsMet(channels); !wrong.empty()) return wrong;
                                         r.RunUnread("@advance " + std::to_string(Ticks(10 * delta)));
                                         r.RunUnread("@idle");
                                         if (Variable("n") != 1 || Variable("e") != 0)
                                             return "the scan did not end with its completion command";
                                         return {};
                                     }});
                    // One fill at least.
                    cases.push_back({"fAcqor_ScanWavesRepeat", what, before,
                                     "Print fAcqor_ScanWavesRepeat(1, 1, \"" + text +
                                         "\", 0, \"n = n + 1\", \"e = e + 1\", \"\"), root:Packages:AcqorTools:Acqor_ERROR",
                                     [delta, channels](LineRunner& r) -> std::string {
                                         if (std::string wrong = IntervalsMet(channels); !wrong.empty()) return wrong;
                                         r.RunUnread("@advance " + std::to_string(Ticks(20 * delta)));
                                         r.RunUnread("@idle");
                                         if (Variable("n") >= 1 && Variable("e") == 0) return {};
                                         // A board that writes its buffer round faster than the
                                         // idle times come (and that is no E-series board) tells
                                         // of the data it overwrote: a failure said, with the
                                         // error command.
                                         if (Variable("e") == 1 && PackageNumber("Acqor_ERROR") == -10846) return {};
                                         return "no fill reached the waves";
                                     }});
                    // Within the call: the waves hold the board's signal.
                    if (delta * 10 <= 2)
                        cases.push_back({"fAcqor_ScanWaves", what, before,
                                         "Print fAcqor_ScanWaves(1, 1, \"" + text +
                                             "\", 0), root:Packages:AcqorTools:Acqor_ERROR",
                                         [channels](LineRunner&) -> std::string {
                                             for (int c = 0; c < channels; ++c) {
                                                 standin::Wave* w = WaveNamed("w" + std::to_string(c));
                                                 const long code = std::lround(w->Real(9) / (20.0 / 65536));
                                                 if (code != 100 * c + 9)
                                                     return "w" + std::to_string(c) + "[9] holds code " +
                                                            std::to_string(code);
                                             }
                                             return {};
                                         }});
                }
}

void AddStreams(std::vector<SetUpCase>& cases) {
    const std::vector<std::vector<std::string>> typeSets = {
        {"int16"}, {"int32"}, {"float32"}, {"float64"}, {"float64", "int16"}, {"int16", "int16", "int16"}};
    for (long bytes : {8L, 20L, 100L, 1000L, 4000L})
        for (const std::vector<std::string>& types : typeSets)
            for (long scans : {1L, 2L, 5L, 50L, 99L, 100L, 250L, 1000L}) {
                std::string make = "@fifo-make f " + std::to_string(bytes) + " 0.001";
                std::string text = "f;";
                for (size_t i = 0; i < types.size(); ++i) {
                    make += " " + types[i];
                    text += std::string(i ? "," : " ") + std::to_string(i);
                }
                std::string what = std::to_string(bytes) + " bytes of";
                for (const std::string& t : types) what += " " + t;
                what += ", " + std::to_string(scans) + " scans a transfer";
                cases.push_back({"fAcqor_ScanFIFO", what, {make},
                                 "Print fAcqor_ScanFIFO(1, 1, \"" + text + "\", " + std::to_string(scans) +
                                     ", 0, \"e = e + 1\", \"\"), root:Packages:AcqorTools:Acqor_ERROR",
                                 [](LineRunner& r) -> std::string {
                                     // The host's reader takes every scan between idle times.
                                     size_t got = 0;
                                     for (int i = 0; i < 4 && got == 0; ++i) {
                                         r.RunUnread("@advance 60");
                                         r.RunUnread("@idle");
                                         got += standin::ReadFifoScans(standin::FindFifo("f"), 1000000, true).size();
                                     }
                                     if (got == 0) return "no scan reached the FIFO";
                                     if (Variable("e") != 0) return "the error command ran";
                                     return {};
                                 }});
            }
}

// Outputs: the count the board description gives, the channels configured
// beyond those a reset configures, and the channel used.
void AddOutputs(std::vector<SetUpCase>& cases) {
    for (int outputs : {1, 2, 4})
        for (bool configure3 : {false, true})
            for (int channel : {0, 1, 2, 3, 4}) {
                std::vector<std::string> before = {"Print fAcqor_SetOutputChans(1, " + std::to_string(outputs) +
                                                   ", 12, 0, 0, 0)"};
                if (configure3 && outputs > 3) before.push_back("Print fAcqor_OutputConfig(1, 3, 0, 10)");
                const std::string what = std::to_string(outputs) + " outputs" +
                                         (configure3 && outputs > 3 ? ", channel 3 configured" : "") + ", channel " +
                                         std::to_string(channel);
                const std::string ch = std::to_string(channel);
                cases.push_back({"fAcqor_WriteChan", what, before,
                                 "Print fAcqor_WriteChan(1, " + ch + ", 5), root:Packages:AcqorTools:Acqor_ERROR",
                                 [ch](LineRunner&) -> std::string {
                                     // 5 V on a +-10 V channel of 12 bits: code 1024.
                                     const std::string want = "Write_Channel(1, " + ch + ", 1024) -> 0";
                                     for (const nidaq::CallRecord& c : nidaq::Log())
                                         if (c.Text() == want) return {};
                                     return "no \"" + want + "\"";
                                 }});
                for (double delta : {1e-7, 1e-5, 1e-3, 2.0}) {
                    std::vector<std::string> b = before;
                    b.push_back("SetScale/P x 0, " + S(delta) + ", \"s\", wv");
                    cases.push_back({"fAcqor_WaveformGen", what + ", x delta " + S(delta), b,
                                     "Print fAcqor_WaveformGen(1, \"wv," + ch + "\", 0), root:Packages:AcqorTools:Acqor_ERROR",
                                     [delta](LineRunner& r) -> std::string {
                                         const std::vector<int16_t> codes = nidaq::LoadedWaveformCodes(1);
                                         if (codes.size() != 10 || codes[1] != 1024)
                                             return "the board does not play the codes of 5 V";
                                         r.RunUnread("@advance " + std::to_string(Ticks(delta)));
                                         r.RunUnread("Print fAcqor_WF_Check(1, 0)");
                                         if (!(PackageNumber("Acqor_WFPointsDone") > 0))
                                             return "the generator does not play";
                                         return {};
                                     }});
                }
            }
}

void AddCounters(std::vector<SetUpCase>& cases) {
    for (double points : {0.0, 1.0, 5.0, 100000.0, 536870911.0, 536870912.0, -1.0}) {
        cases.push_back({"fAcqor_GPCTR_Config_Buffer", S(points) + " points", {},
                         "Print fAcqor_GPCTR_Config_Buffer(1, 13300, 0, " + S(points) +
                             "), root:Packages:AcqorTools:Acqor_ERROR",
                         [](LineRunner& r) -> std::string {
                             r.RunUnread("Print fAcqor_GPCTR_Control(1, 13300, 11100)");
                             r.RunUnread("Make/O/I/N=5 g = -1");
                             r.RunUnread("Print fAcqor_GPCTR_Retrieve_Data(1, 13300, g)");
                             standin::Wave* g = WaveNamed("g");
                             if (g == nullptr || g->Real(0) != double(nidaq::CounterSequenceValue(0)))
                                 return "the counter's data did not come back";
                             return {};
                         }});
    }
}

void AddReadings(std::vector<SetUpCase>& cases) {
    for (int channel : {0, 2, 7, 8, 63, 64}) {
        const std::string ch = std::to_string(channel);
        cases.push_back({"fAcqor_ReadTrig", "channel " + ch, {},
                         "Print fAcqor_ReadTrig(1, " + ch + ", 1), root:Packages:AcqorTools:Acqor_ERROR",
                         [](LineRunner& r) -> std::string {
                             r.RunUnread("Print fAcqor_ReadCheck(1)");
                             if (PackageNumber("Acqor_STATUS") != 1)
                                 return "the reading was not collected";
                             return {};
                         }});
        cases.push_back({"fAcqor_ScanOnce", "channel " + ch, {},
                         "Print fAcqor_ScanOnce(1, 1, 4, \"w0," + ch + "\", 0), root:Packages:AcqorTools:Acqor_ERROR",
                         [channel](LineRunner&) -> std::string {
                             const long code = std::lround(WaveNamed("w0")->Real(4) / (20.0 / 65536));
                             // One scan of every channel: the channel reads 100 c.
                             if (code != 100 * channel) return "w0[4] holds code " + std::to_string(code);
                             return {};
                         }});
    }
}

std::vector<SetUpCase> Cases() {
    std::vector<SetUpCase> cases;
    AddScans(cases);
    AddStreams(cases);
    AddOutputs(cases);
    AddCounters(cases);
    AddReadings(cases);
    return cases;
}

std::vector<std::string> Preamble() {
    return {
        "@daq-board 1 204",
        "@daq-generator 1 100 1",
        "@daq-codes 1 0 1234",
        "@daq-check-step 100",
        "@load acqor",
        "@idle",
        "Make/O/D/N=10 w0, w1, w2",
        "Make/O/D/N=10 wv = 5",
        "SetScale/P x 0, 0.001, \"s\", wv",
        "Variable/G n = 0, e = 0",
        "Print fAcqor_BoardReset(1), fAcqor_InputConfig(1, 0, 0, 20)",
    };
}

// What is wrong with the case, "" when the call was refused and started
// nothing, or succeeded and happened.
std::string RunCase(const SetUpCase& c) {
    LineRunner runner;
    runner.RunUnreadLines(Preamble());
    for (const std::string& line : c.before) runner.RunUnread(line);
    nidaq::ClearLog();
    const LineOutcome o = runner.Run(c.call);
    const double result = std::atof(o.printed.c_str());
    if (!o.heldFreed.empty()) return "freed memory the driver holds: " + o.heldFreed;
    if (o.printed.empty() || o.printed.rfind("error", 0) == 0) return "the call failed: " + o.printed;
    if (result != 0) {
        if (std::isnan(o.error) || o.error == 0) return "answered " + o.printed + " with no error recorded";
        if (const std::string runs = BoardRuns(); !runs.empty())
            return "refused (" + o.printed + "), but " + runs;
        return {};
    }
    if (o.error != 0) return "answered 0 with Acqor_ERROR " + S(o.error);
    const std::string wrong = c.happened(runner);
    return wrong.empty() ? "" : "answered 0, but " + wrong;
}

TEST(SetUpSweep, EverySetUpOfTheTableIsSwept) {
    // The set-ups: the functions that start an activity (their text names
    // waves, channels or a FIFO, or they arm or buffer something), write an
    // output or scan within the call.
    const std::set<std::string> setUps = {"fAcqor_ScanAsyncStart", "fAcqor_ScanWavesRepeat", "fAcqor_ScanWaves",
                                          "fAcqor_ScanFIFO",       "fAcqor_WaveformGen",     "fAcqor_WriteChan",
                                          "fAcqor_GPCTR_Config_Buffer", "fAcqor_ReadTrig", "fAcqor_ScanOnce"};
    std::set<std::string> swept;
    for (const SetUpCase& c : Cases()) swept.insert(c.function);
    EXPECT_EQ(swept, setUps);
    // Every function of the table with a text argument of waves or channels
    // is a set-up.
    for (int i = 0; i < acqor::kFunctionCount; ++i) {
        const acqor::FunctionEntry& f = acqor::kFunctionTable[i];
        const std::string name = f.name;
        bool text = false;
        for (int p = 0; p < f.paramCount; ++p) text = text || f.params[size_t(p)] == acqor::kParamText;
        const bool channelText = text && name.find("Scan") != std::string::npos;
        if (channelText || name == "fAcqor_WaveformGen") {
            EXPECT_TRUE(setUps.count(name)) << name;
        }
    }
}

TEST(SetUpSweep, WhatIsAskedForHappensOrIsRefused) {
    const auto started = std::chrono::steady_clock::now();
    const bool whole = standin::sweep::WholeSweep();
    const std::vector<SetUpCase> cases = Cases();
    std::vector<std::string> problems;
    size_t run = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        if (!whole && !standin::sweep::InSample(i, 23, 0)) continue;
        const SetUpCase& c = cases[i];
        standin::sweep::Watchdog watchdog("set-up sweep, " + c.function + ", " + c.name, 300);
        ++run;
        if (const std::string wrong = RunCase(c); !wrong.empty() && problems.size() < 60)
            problems.push_back(c.function + ", " + c.name + ": " + wrong);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("set-up sweep: %zu of %zu cases (%s) in %.1f s\n", run, cases.size(),
                whole ? "whole sweep" : "CI sample", seconds);
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems (at most 60 shown):" << Listed(problems);
}

}  // namespace
}  // namespace acqor_sweep::setup
