// Every activity a board runs keeps the mode it began in. Each kind of
// activity (a background scan, one checked by hand, a repeated fill, a FIFO
// stream, a triggered reading, the generator, a single pass of it, a
// general-purpose counter's buffer, an event counter, an interval counter)
// is begun on the board or in demo mode and led through its life, every
// function of the plug-in's table that acts on it called in turn; demo mode
// is then switched, after each step of that life, to the other mode (and,
// in a second column, back again after the next step). What holds: every
// call after the switch answers, records and asks the driver exactly what
// it does in the run without the switch, and the waves and the FIFO end up
// holding the same values: an activity begun on the board stays the
// board's, one begun in demo mode never reaches the driver.
//
// The kinds are checked against the function table: every function is one
// an activity's life calls or one the table below says begins and acts on
// none, so that a function added later is swept or named.
//
// CI runs a sample; ORVIK_WHOLE_SWEEP=1 runs every case.
#include "sweep_support.h"

#include "counter_buffers.h"
#include "function_table.h"
#include "scan_state.h"
#include "waveform_state.h"

#include <gtest/gtest.h>
#include <standin/fifos.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <set>

namespace acqor_sweep::mode {
namespace {

// One kind of activity: the lines that begin it and the steps of its life,
// each step one line (or an idle time, with the clock moved on first).
struct Kind {
    const char* name;
    std::vector<std::string> start;
    std::vector<std::string> life;
    // Whether the plug-in still holds the activity: a call made once it has
    // ended (a stop after the scan was done) acts in the mode now.
    std::function<bool()> held;
};

bool AcquisitionHeld() {
    int32_t board = 0;
    return acqor::HeldAcquisition(board);
}

bool GeneratorHeld() {
    int16_t board = 0;
    return acqor::HeldGenerator(board);
}

std::function<bool()> EventCounterHeld(int16_t counter) {
    return [counter] { return acqor::CounterActivityHeld(acqor::CounterFamily::Event, 1, counter); };
}

const std::string kIdle = "@idle";

std::vector<Kind> Kinds() {
    return {
        {"scan",
         {"Print fAcqor_ScanAsyncStart(1, 1, \"a,0;b,1\", 0, \"n = n + 1\", \"e = e + 1\", \"\")"},
         {kIdle, kIdle, "Print n, e, a[20] * 3276.8, b[20] * 3276.8", "Print fAcqor_ResetScan(1)"},
         AcquisitionHeld},
        {"scan checked by hand",
         {"Print fAcqor_ScanAsyncStart(1, 1, \"a,0;b,1\", 4, \"n = n + 1\", \"e = e + 1\", \"\")"},
         {"Print fAcqor_ScanCheckandGet(1)", kIdle, "Print fAcqor_ScanCheckandGet(1)", "@advance 12",
          "Print fAcqor_ScanWavesCheck(1), root:Packages:AcqorTools:Acqor_NSamples", "Print fAcqor_ResetScan(1)"},
         AcquisitionHeld},
        {"repeated fill",
         {"Print fAcqor_ScanWavesRepeat(1, 1, \"a,0;b,1\", 0, \"n = n + 1\", \"e = e + 1\", \"\")"},
         {kIdle, "Print n, e, a[0] * 3276.8", kIdle, "Print fAcqor_StopFillRepeat(1)"},
         AcquisitionHeld},
        {"stream",
         {"Print fAcqor_ScanFIFO(1, 1, \"fa; 0, 1\", 5, 0x40, \"e = e + 100\", \"\")"},
         {kIdle, kIdle, "Print e", "Print fAcqor_ScanFIFOStop(1)"},
         AcquisitionHeld},
        {"triggered reading",
         {"Print fAcqor_ReadTrig(1, 2, 1)"},
         {"Print fAcqor_ReadCheck(1) * 3276.8, root:Packages:AcqorTools:Acqor_STATUS",
          "Print fAcqor_ReadCheck(1) * 3276.8", "Print fAcqor_ResetScan(1)"},
         AcquisitionHeld},
        {"generator",
         {"Print fAcqor_WaveformGen(1, \"wv,0\", 0)"},
         {"@advance 3", "Print fAcqor_WF_Check(1, 0), root:Packages:AcqorTools:Acqor_WFPointsDone",
          "Print fAcqor_WFStop(1)", "Print fAcqor_WFRestart(1)", "Print fAcqor_WaveformGen(1, \"wv,0\", 0)",
          "Print fAcqor_WFReset(1)"},
         GeneratorHeld},
        {"single pass",
         {"Print fAcqor_WaveformGen(1, \"wv,0\", 0x20)"},
         {"@advance 12", "Print fAcqor_WF_Check(1, 0), root:Packages:AcqorTools:Acqor_WFStatus",
          "Print fAcqor_WFStop(1)", "Print fAcqor_WFReset(1)"},
         GeneratorHeld},
        {"counter buffer",
         {"Print fAcqor_GPCTR_Config_Buffer(1, 13300, 0, 5)"},
         {"Print fAcqor_GPCTR_Set_Application(1, 13300, 12200)",
          "Print fAcqor_GPCTR_Change_Parameter(1, 13300, 17200, 1)", "Print fAcqor_GPCTR_Control(1, 13300, 11100)",
          "Print fAcqor_GPCTR_Watch(1, 13300, 11200), fAcqor_GPCTR_Watch(1, 13300, 11500)",
          "Print fAcqor_GPCTR_Retrieve_Data(1, 13300, g), g[0], g[4]", "Print fAcqor_GPCTR_Counting_Finished(1, 13300)"},
         [] { return acqor::CounterBufferOf(1, 0).data != nullptr; }},
        {"event counter",
         {"Print fAcqor_CTR_Config(1, 0, 0, 0, 0, 0), fAcqor_CTR_EvCount(1, 0, 1, 1)"},
         {"Print fAcqor_CTR_EvRead(1, 0), root:Packages:AcqorTools:Acqor_MIOEvCntOverFlow", "Print fAcqor_CTR_EvRead(1, 0)",
          "Print fAcqor_CTR_State(1, 0)", "Print fAcqor_CTR_Restart(1, 0)", "Print fAcqor_CTR_Stop(1, 0)",
          "Print fAcqor_CTR_EvRead(1, 0)", "Print fAcqor_CTR_Reset(1, 0, 0)", "Print fAcqor_CTR_EvRead(1, 0)"},
         EventCounterHeld(0)},
        {"pulse",
         {"Print fAcqor_CTR_Pulse(1, 1, 1, 10, 20)"},
         {"Print fAcqor_CTR_State(1, 1)", "Print fAcqor_CTR_Stop(1, 1)", "Print fAcqor_CTR_Reset(1, 1, 0)"},
         EventCounterHeld(1)},
        {"square wave",
         {"Print fAcqor_CTR_Square(1, 2, 1, 10, 20)"},
         {"Print fAcqor_CTR_State(1, 2)", "Print fAcqor_CTR_Restart(1, 2)", "Print fAcqor_CTR_Stop(1, 2)"},
         EventCounterHeld(2)},
        {"period",
         {"Print fAcqor_CTR_Period(1, 3, 1)"},
         {"Print fAcqor_CTR_EvRead(1, 3)", "Print fAcqor_CTR_Stop(1, 3)", "Print fAcqor_CTR_Reset(1, 3, 0)"},
         EventCounterHeld(3)},
        {"interval counter",
         {"Print fAcqor_ICTR_Setup(1, 0, 2, 100, 0)"},
         {"Print fAcqor_ICTR_Read(1, 0)", "Print fAcqor_ICTR_Reset(1, 0, 0)", "Print fAcqor_ICTR_Read(1, 0)"},
         [] { return acqor::CounterActivityHeld(acqor::CounterFamily::Interval, 1, 0); }},
    };
}

// The functions of the table that begin no activity and act on none: the
// configuration and the queries of the board, single readings and writes,
// digital lines and ports, routing, calibration and device information,
// the constants, the scans that run to their end in one call, and the
// frequency output (a port, not a counter).
const std::set<std::string>& NoActivity() {
    static const std::set<std::string> names = {
        "fAcqor_ReadChan", "fAcqor_WriteChan", "fAcqor_ErrorString", "fAcqor_ScanWaves", "fAcqor_ScanOnce",
        "fAcqor_SetUpdateLimit", "fAcqor_DIG_Line_Config", "fAcqor_DIG_In_Line", "fAcqor_DIG_Out_Line",
        "fAcqor_DIG_Port_Config", "fAcqor_DIG_In_Port", "fAcqor_DIG_Out_Port", "fAcqor_SetDemoMode",
        "fAcqor_InputConfig", "fAcqor_OutputConfig", "fAcqor_BoardReset", "fAcqor_CTR_FOUT_Config",
        "fAcqor_SetInputTrigger", "fAcqor_SetOutputChans", "fAcqor_SetCounters", "fAcqor_SetInputChans",
        "fAcqor_ListBoards", "fAcqor_NumAnalogInputChans", "fAcqor_NumAnalogOutputChans", "fAcqor_BoardName",
        "fAcqor_HasGainPerChan", "fAcqor_AnalogInputRes", "fAcqor_AnalogOutputRes", "fAcqor_HasExtInputTrigger",
        "fAcqor_HasExtInputGate", "fAcqor_HasExtInputTimebase", "fAcqor_HasExtScanClock",
        "fAcqor_MultipleInputOptionsOK", "fAcqor_IntervalScanningOK", "fAcqor_InputConversionFactor",
        "fAcqor_BoardID", "fAcqor_CurrentSlot", "fAcqor_InputHighV", "fAcqor_InputLowV", "fAcqor_Param_Constant",
        "fAcqor_Param_ConstantName", "fAcqor_Select_Signal", "fAcqor_Calibrate_1200", "fAcqor_Calibrate_E_Series",
        "fAcqor_MIO_Config", "fAcqor_Get_DAQ_Device_Info", "fAcqor_Set_DAQ_Device_Info", "fAcqor_DIG_Grp_Config",
        "fAcqor_DIG_Grp_Mode", "fAcqor_DIG_Grp_Status", "fAcqor_DIG_In_Group", "fAcqor_DIG_Out_Group",
        "fAcqor_Mode",
    };
    return names;
}

std::vector<std::string> Preamble() {
    return {
        "@daq-board 1 204",
        "@daq-generator 1 100 1",
        "@daq-codes 1 2 1234 1300 1400",
        "@daq-conversion-checks 1 1",
        "@fifo-make fa 4000 0.001 int16 float64",
        "@load acqor",
        "@idle",
        "Make/O/D/N=100 a, b",
        "SetScale/P x 0, 0.001, \"s\", a",
        "SetScale/P x 0, 0.001, \"s\", b",
        "Make/O/D/N=100 wv = p / 50",
        "SetScale/P x 0, 0.001, \"s\", wv",
        "Make/O/I/N=5 g",
        "Variable/G n = 0, e = 0",
        "Print fAcqor_BoardReset(1), fAcqor_InputConfig(1, 0, 0, 20)",
    };
}

std::string DemoLine(bool on) { return std::string("Print fAcqor_SetDemoMode(") + (on ? "1" : "0") + ")"; }

// What a step did, and what everything holds at the end.
struct LifeRun {
    std::vector<std::string> steps;  // one text per step of the life
    std::vector<bool> held;          // the activity was held before the step
    std::string end;
};

// What a step did; Acqor_ERROR only for a step that calls the plug-in (the
// switch's own call clears it).
std::string Describe(const std::string& step, const LineOutcome& o) {
    std::string text = "printed \"" + o.printed + "\"";
    if (step.find("fAcqor_") != std::string::npos)
        text += ", Acqor_ERROR " + (std::isnan(o.error) ? std::string("none") : std::to_string(long(o.error)));
    text += ", driver:";
    if (o.calls.empty()) text += " nothing";
    for (const std::string& c : o.calls) text += " " + c + ";";
    if (!o.heldFreed.empty()) text += " FREED MEMORY THE DRIVER HOLDS: " + o.heldFreed;
    return text;
}

std::string EndState() {
    std::string text;
    char number[32];
    for (const char* name : {"a", "b", "g"})
        if (standin::Wave* w = standin::TheHost().RootFolder().FindWave(name)) {
            text += std::string(name) + ":";
            for (int32_t i = 0; i < w->PointCount(); ++i) {
                std::snprintf(number, sizeof number, " %.6g", w->Real(i));
                text += number;
            }
            text += "\n";
        }
    if (Handle fifo = standin::FindFifo("fa")) {
        text += "fa:";
        for (const std::vector<double>& scan : standin::ReadFifoScans(fifo, 1000, false))
            for (double v : scan) {
                std::snprintf(number, sizeof number, " %.6g", v);
                text += number;
            }
        text += "\n";
    }
    for (const nidaq::HeldBuffer& held : nidaq::HeldBuffers())
        text += "the driver still holds " + held.what + " of slot " + std::to_string(held.slot) + "\n";
    return text;
}

// The kind begun in `demo` mode; with `switchAfter` >= 0 the mode switches
// after that step (-1: right after the start, before the first step), and
// with `back` it switches back after the next step. The switch lines are
// not steps.
LifeRun RunKind(const Kind& kind, bool demo, int switchAfter, bool back) {
    LineRunner runner;
    runner.RunUnreadLines(Preamble());
    if (demo) runner.RunUnread(DemoLine(true));
    for (const std::string& line : kind.start) runner.RunUnread(line);
    LifeRun run;
    auto maybeSwitch = [&](int after) {
        if (switchAfter < -1 || (after != switchAfter && !(back && after == switchAfter + 1))) return;
        const bool switched = after == switchAfter;
        runner.RunUnread(DemoLine(switched ? !demo : demo));
    };
    maybeSwitch(-1);
    for (size_t i = 0; i < kind.life.size(); ++i) {
        const std::string& step = kind.life[i];
        if (step == kIdle) runner.RunUnread("@advance 1");
        run.held.push_back(kind.held());
        run.steps.push_back(Describe(step, runner.Run(step)));
        maybeSwitch(int(i));
    }
    run.end = EndState();
    return run;
}

struct Case {
    size_t kind;
    bool demo;
    int switchAfter;
    bool back;
};

std::string CaseName(const std::vector<Kind>& kinds, const Case& c) {
    const Kind& k = kinds[c.kind];
    return std::string(k.name) + " begun " + (c.demo ? "in demo mode" : "on the board") + ", mode switched " +
           (c.switchAfter < 0 ? "at once" : "after \"" + k.life[size_t(c.switchAfter)] + "\"") +
           (c.back ? " and back after the next step" : "");
}

TEST(ModeSweep, EveryFunctionOfTheTableIsInALifeOrActsOnNoActivity) {
    std::set<std::string> inLives;
    for (const Kind& k : Kinds())
        for (const std::vector<std::string>* lines : {&k.start, &k.life})
            for (const std::string& line : *lines)
                for (int i = 0; i < acqor::kFunctionCount; ++i) {
                    const std::string name = acqor::kFunctionTable[i].name;
                    if (line.find(name + "(") != std::string::npos) inLives.insert(name);
                }
    for (int i = 0; i < acqor::kFunctionCount; ++i) {
        const std::string name = acqor::kFunctionTable[i].name;
        EXPECT_TRUE(inLives.count(name) + NoActivity().count(name) == 1)
            << name << " is " << (inLives.count(name) ? "in a life and said to act on no activity"
                                                      : "in no life and not said to act on no activity");
    }
}

TEST(ModeSweep, EveryActivityKeepsTheModeItBeganIn) {
    const auto started = std::chrono::steady_clock::now();
    const bool whole = standin::sweep::WholeSweep();
    const std::vector<Kind> kinds = Kinds();
    std::vector<std::string> problems;
    size_t cases = 0, index = 0;
    for (size_t k = 0; k < kinds.size(); ++k) {
        for (bool demo : {false, true}) {
            LifeRun baseline;
            {
                standin::sweep::Watchdog watchdog(std::string("mode sweep, ") + kinds[k].name + " baseline", 300);
                baseline = RunKind(kinds[k], demo, -2, false);
            }
            for (int after = -1; after + 1 < int(kinds[k].life.size()); ++after) {
                for (bool back : {false, true}) {
                    const Case c{k, demo, after, back};
                    // The sample: every kind in both modes, the switch at
                    // a point of its own turn.
                    if (!whole && !standin::sweep::InSample(index++, 5, k)) continue;
                    const std::string name = CaseName(kinds, c);
                    standin::sweep::Watchdog watchdog("mode sweep, " + name, 300);
                    const LifeRun run = RunKind(kinds[k], demo, after, back);
                    ++cases;
                    for (size_t i = size_t(after + 1); i < run.steps.size(); ++i)
                        if (baseline.held[i] && run.steps[i] != baseline.steps[i] && problems.size() < 60)
                            problems.push_back(name + ": \"" + kinds[k].life[i] + "\" " + run.steps[i] +
                                               "\n      without the switch: " + baseline.steps[i]);
                    if (run.end != baseline.end && problems.size() < 60)
                        problems.push_back(name + ": at the end\n" + run.end + "      without the switch:\n" +
                                           baseline.end);
                }
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("mode sweep: %zu cases (%s) in %.1f s\n", cases, whole ? "whole sweep" : "CI sample", seconds);
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems (at most 60 shown):" << Listed(problems);
}

}  // namespace
}  // namespace acqor_sweep::mode
