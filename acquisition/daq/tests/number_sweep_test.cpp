// Every number a user gives to the plug-in: each number parameter of each
// function of its function list (read through the host, as the host reads
// the list), and each number of the scan and FIFO texts (the options of the
// code's own option table, an entry's channel and gain), with the numbers
// of the runner's sweep: NaN, the infinities, -0, 0.5, -1, 0 and the edges
// of 16 and 32 bits, and 1e300.
//
// Each case runs on a fresh host: a board reset on a simulated board, the
// function's own set-up, the call with the number in its place, and what
// reads back (the queries of the board description, the next reading).
// Its outcome is the call's result and error, the driver's log of the call
// and what read back. What must hold:
//
// - no sanitizer report, crash or hang;
// - a number is never wrapped: the outcome for 4294967301 is not that of
//   its low bits (5) where it differs from that of the held number;
// - no number, an infinity or 1e300 is refused with a code, or used as it
//   is (the driver gets it, it reads back), or held (the outcome of the
//   held number); a number the function does not use at all is an
//   exception the page states. A refusal of such a number is never error
//   1, the host's want of memory.
//
// CI runs every function and every number parameter with a few of the
// numbers, turning; ORVIK_WHOLE_SWEEP=1 runs every number.
#include "sweep_support.h"

#include "activity_endings.h"
#include "configuration_commands.h"
#include "number_sweep.h"
#include "resources/acqor_dialog_ids.h"
#include "scan_parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <strings.h>

namespace acqor_sweep {
namespace {

namespace sweep = standin::sweep;

// Every case starts from this: a board reset, waves to scan into, a FIFO.
const char* const kPreamble[] = {
    "@daq-board 1 204",
    "@daq-check-step 1",
    // A scan that waits for an outside clock or trigger (flags 1, 2, 8)
    // waits until the user stops it, as here at the 2000th poll.
    "@stop-at-abort-poll 2000",
    "@load acqor",
    "@idle",
    "Print fAcqor_BoardReset(1)",
    "Print fAcqor_InputConfig(1, 0, 0, 20)",
    "Make/O/D/N=8 w0, w1",
    "SetScale/P x 0, 0.001, \"s\", w0",
    "SetScale/P x 0, 0.001, \"s\", w1",
    "Make/O/I/N=8 counts",
    "@fifo-make stream 4000 0.001 int16 float64",
};

// Which text of a call holds numbers of its own.
enum class TextKind { None, Scan, Fifo };

// A call that works with the preamble and its set-up lines, and the lines
// that read back what it did. A function the table leaves out is called
// with 1 for every number, "w0,0" for a text and `counts` for a wave.
struct BaseCall {
    const char* function;
    const char* call;
    std::vector<const char*> setup;
    std::vector<const char*> readback;
    TextKind text = TextKind::None;
};

const char* const kStartWaveform = "Print fAcqor_WaveformGen(1, \"w0,0\", 0)";
const char* const kStartManualScan = "Print fAcqor_ScanAsyncStart(1, 1, \"w0,0;w1,1\", 4, \"\", \"\", \"\")";
const char* const kEventCounters = "Print fAcqor_SetCounters(1, 0, 0, 0)";
const char* const kCounterBuffer = "Print fAcqor_GPCTR_Config_Buffer(1, 13300, 0, 5)";

const std::vector<BaseCall>& BaseCalls() {
    static const std::vector<BaseCall> calls = {
        {"fAcqor_ReadChan", "fAcqor_ReadChan(1, 0, 1)", {}, {}},
        {"fAcqor_WriteChan", "fAcqor_WriteChan(1, 0, 2.5)", {}, {}},
        {"fAcqor_WaveformGen", "fAcqor_WaveformGen(1, \"w0,0\", 0)", {}, {"Print fAcqor_WF_Check(1, 0)"},
         TextKind::Scan},
        {"fAcqor_WFRestart", "fAcqor_WFRestart(1)", {kStartWaveform, "Print fAcqor_WFStop(1)"}, {}},
        {"fAcqor_WFStop", "fAcqor_WFStop(1)", {kStartWaveform}, {}},
        {"fAcqor_WFReset", "fAcqor_WFReset(1)", {kStartWaveform}, {}},
        {"fAcqor_ScanWaves", "fAcqor_ScanWaves(1, 1, \"w0,0;w1,1\", 0)", {}, {"Print w0[3], w1[3]"}, TextKind::Scan},
        {"fAcqor_ScanAsyncStart", "fAcqor_ScanAsyncStart(1, 1, \"w0,0;w1,1\", 0, \"\", \"\", \"\")", {},
         {"@advance 3", "@idle", "Print w0[3], w1[3]"}, TextKind::Scan},
        {"fAcqor_ScanWavesCheck", "fAcqor_ScanWavesCheck(1)", {kStartManualScan, "@advance 3"}, {}},
        {"fAcqor_ResetScan", "fAcqor_ResetScan(1)", {kStartManualScan}, {}},
        {"fAcqor_ScanOnce", "fAcqor_ScanOnce(1, 1, 2, \"w0,0;w1,1\", 0)", {},
         {"Print w0[0], w0[2], w0[5], w0[7]"}, TextKind::Scan},
        {"fAcqor_ScanCheckandGet", "fAcqor_ScanCheckandGet(1)", {kStartManualScan, "@advance 3"}, {}},
        {"fAcqor_SetUpdateLimit", "fAcqor_SetUpdateLimit(0.001)", {}, {"Print fAcqor_SetUpdateLimit(0)"}},
        {"fAcqor_ScanWavesRepeat", "fAcqor_ScanWavesRepeat(1, 1, \"w0,0;w1,1\", 0, \"\", \"\", \"\")", {},
         {"@advance 3", "@idle", "Print fAcqor_StopFillRepeat(1)"}, TextKind::Scan},
        {"fAcqor_StopFillRepeat", "fAcqor_StopFillRepeat(1)",
         {"Print fAcqor_ScanWavesRepeat(1, 1, \"w0,0;w1,1\", 0, \"\", \"\", \"\")"}, {}},
        {"fAcqor_ScanFIFO", "fAcqor_ScanFIFO(1, 1, \"stream; 0, 1\", 10, 0, \"\", \"\")", {},
         {"@advance 3", "@idle", "Print fAcqor_ScanFIFOStop(1)"}, TextKind::Fifo},
        {"fAcqor_ScanFIFOStop", "fAcqor_ScanFIFOStop(1)",
         {"Print fAcqor_ScanFIFO(1, 1, \"stream; 0, 1\", 10, 0, \"\", \"\")"}, {}},
        {"fAcqor_DIG_Line_Config", "fAcqor_DIG_Line_Config(1, 0, 2, 1)", {}, {}},
        {"fAcqor_DIG_In_Line", "fAcqor_DIG_In_Line(1, 0, 2)", {"Print fAcqor_DIG_Out_Port(1, 0, 255)"}, {}},
        {"fAcqor_DIG_Out_Line", "fAcqor_DIG_Out_Line(1, 0, 2, 1)", {}, {"Print fAcqor_DIG_In_Port(1, 0)"}},
        {"fAcqor_DIG_Port_Config", "fAcqor_DIG_Port_Config(1, 0, 1, 0)", {}, {}},
        {"fAcqor_DIG_In_Port", "fAcqor_DIG_In_Port(1, 0)", {"Print fAcqor_DIG_Out_Port(1, 0, 165)"}, {}},
        {"fAcqor_DIG_Out_Port", "fAcqor_DIG_Out_Port(1, 0, 165)", {}, {"Print fAcqor_DIG_In_Port(1, 0)"}},
        {"fAcqor_SetDemoMode", "fAcqor_SetDemoMode(1)", {}, {"Print fAcqor_BoardName(1)"}},
        {"fAcqor_InputConfig", "fAcqor_InputConfig(1, 0, 0, 20)", {},
         {"Print fAcqor_InputHighV(1), fAcqor_InputLowV(1), fAcqor_InputConversionFactor(1)"}},
        {"fAcqor_OutputConfig", "fAcqor_OutputConfig(1, 0, 0, 10)", {}, {"Print fAcqor_WriteChan(1, 0, 1)"}},
        {"fAcqor_ReadTrig", "fAcqor_ReadTrig(1, 0, 1)", {}, {"Print fAcqor_ReadCheck(1)"}},
        {"fAcqor_ReadCheck", "fAcqor_ReadCheck(1)", {"Print fAcqor_ReadTrig(1, 0, 1)"}, {}},
        {"fAcqor_BoardReset", "fAcqor_BoardReset(1)", {}, {"Print fAcqor_CurrentSlot()"}},
        {"fAcqor_ICTR_Setup", "fAcqor_ICTR_Setup(1, 0, 2, 1000, 0)", {}, {"Print fAcqor_ICTR_Read(1, 0)"}},
        {"fAcqor_ICTR_Read", "fAcqor_ICTR_Read(1, 0)", {"Print fAcqor_ICTR_Setup(1, 0, 2, 1000, 0)"}, {}},
        {"fAcqor_ICTR_Reset", "fAcqor_ICTR_Reset(1, 0, 1)", {}, {}},
        {"fAcqor_CTR_Config", "fAcqor_CTR_Config(1, 1, 0, 0, 0, 0)", {kEventCounters}, {}},
        {"fAcqor_CTR_EvCount", "fAcqor_CTR_EvCount(1, 1, 1, 0)", {kEventCounters}, {}},
        {"fAcqor_CTR_EvRead", "fAcqor_CTR_EvRead(1, 1)", {kEventCounters}, {}},
        {"fAcqor_CTR_FOUT_Config", "fAcqor_CTR_FOUT_Config(1, 1, 1, 2, 3)", {kEventCounters}, {}},
        {"fAcqor_CTR_Period", "fAcqor_CTR_Period(1, 1, 2)", {kEventCounters}, {}},
        {"fAcqor_CTR_Pulse", "fAcqor_CTR_Pulse(1, 2, 1, 10, 20)", {kEventCounters}, {}},
        {"fAcqor_CTR_Reset", "fAcqor_CTR_Reset(1, 2, 0)", {kEventCounters}, {}},
        {"fAcqor_CTR_Restart", "fAcqor_CTR_Restart(1, 2)", {kEventCounters}, {}},
        {"fAcqor_CTR_Square", "fAcqor_CTR_Square(1, 2, 3, 4, 5)", {kEventCounters}, {}},
        {"fAcqor_CTR_State", "fAcqor_CTR_State(1, 1)", {kEventCounters}, {}},
        {"fAcqor_CTR_Stop", "fAcqor_CTR_Stop(1, 2)", {kEventCounters}, {}},
        {"fAcqor_SetInputTrigger", "fAcqor_SetInputTrigger(1, 0, 1, 1, 1, 0)", {},
         {"Print fAcqor_HasExtInputGate(1), fAcqor_HasExtInputTrigger(1), fAcqor_HasExtInputTimebase(1)",
          "Print fAcqor_MultipleInputOptionsOK(1), fAcqor_HasExtScanClock(1)"}},
        {"fAcqor_SetOutputChans", "fAcqor_SetOutputChans(1, 2, 12, 0, 0, 0)", {},
         {"Print fAcqor_NumAnalogOutputChans(1), fAcqor_AnalogOutputRes(1)", "Print fAcqor_WriteChan(1, 1, 1)"}},
        {"fAcqor_SetCounters", "fAcqor_SetCounters(1, 2, 0, 0)", {},
         {"Print fAcqor_CTR_Stop(1, 1), root:Packages:AcqorTools:Acqor_ERROR",
          "Print fAcqor_ScanWaves(1, 1, \"w0,0;w1,1\", 0)"}},
        {"fAcqor_SetInputChans", "fAcqor_SetInputChans(1, 8, 16, 1, 1)", {},
         {"Print fAcqor_NumAnalogInputChans(1), fAcqor_AnalogInputRes(1)",
          "Print fAcqor_HasGainPerChan(1), fAcqor_IntervalScanningOK(1)"}},
        {"fAcqor_ListBoards", "fAcqor_ListBoards(204)", {}, {}},
        {"fAcqor_Param_ConstantName", "fAcqor_Param_ConstantName(28100)", {}, {}},
        {"fAcqor_Param_Constant", "fAcqor_Param_Constant(\"ND_PFI\")", {}, {}},
        {"fAcqor_Select_Signal", "fAcqor_Select_Signal(1, 11000, 28100, 28300)", {}, {}},
        {"fAcqor_Calibrate_1200", "fAcqor_Calibrate_1200(1, 1, 0, 0, 0, 0, 0, 0, 5, 5)", {}, {}},
        {"fAcqor_Calibrate_E_Series", "fAcqor_Calibrate_E_Series(1, 14210, 14190, 5)", {}, {}},
        {"fAcqor_MIO_Config", "fAcqor_MIO_Config(1, 1, 0)", {}, {}},
        {"fAcqor_Get_DAQ_Device_Info", "fAcqor_Get_DAQ_Device_Info(1, 15300)", {}, {}},
        {"fAcqor_Set_DAQ_Device_Info", "fAcqor_Set_DAQ_Device_Info(1, 14000, 7)", {},
         {"Print fAcqor_Get_DAQ_Device_Info(1, 14000)"}},
        {"fAcqor_GPCTR_Change_Parameter", "fAcqor_GPCTR_Change_Parameter(1, 13300, 15100, 2)", {}, {}},
        {"fAcqor_GPCTR_Config_Buffer", "fAcqor_GPCTR_Config_Buffer(1, 13300, 0, 5)", {},
         {"Print fAcqor_GPCTR_Control(1, 13300, 11100)", "Print fAcqor_GPCTR_Watch(1, 13300, 11500)"}},
        {"fAcqor_GPCTR_Control", "fAcqor_GPCTR_Control(1, 13300, 11100)", {kCounterBuffer},
         {"Print fAcqor_GPCTR_Watch(1, 13300, 11200)"}},
        {"fAcqor_GPCTR_Set_Application", "fAcqor_GPCTR_Set_Application(1, 13300, 16300)", {}, {}},
        {"fAcqor_GPCTR_Watch", "fAcqor_GPCTR_Watch(1, 13300, 11500)", {kCounterBuffer}, {}},
        {"fAcqor_GPCTR_Retrieve_Data", "fAcqor_GPCTR_Retrieve_Data(1, 13300, counts)",
         {kCounterBuffer, "Print fAcqor_GPCTR_Control(1, 13300, 11100)"}, {"Print counts[0], counts[4], counts[5]"}},
        {"fAcqor_GPCTR_Counting_Finished", "fAcqor_GPCTR_Counting_Finished(1, 13300)", {kCounterBuffer},
         {"Print fAcqor_GPCTR_Retrieve_Data(1, 13300, counts), root:Packages:AcqorTools:Acqor_ERROR"}},
        {"fAcqor_DIG_Grp_Config", "fAcqor_DIG_Grp_Config(1, 1, 2, 0, 1)", {}, {}},
        {"fAcqor_DIG_Grp_Mode", "fAcqor_DIG_Grp_Mode(1, 1, 0, 0, 0, 0, 0)", {}, {}},
        {"fAcqor_DIG_Grp_Status", "fAcqor_DIG_Grp_Status(1, 1)", {}, {}},
        {"fAcqor_DIG_In_Group", "fAcqor_DIG_In_Group(1, 1)", {"Print fAcqor_DIG_Out_Group(1, 1, 74565)"}, {}},
        {"fAcqor_DIG_Out_Group", "fAcqor_DIG_Out_Group(1, 1, 74565)", {}, {"Print fAcqor_DIG_In_Group(1, 1)"}},
        // Mode 1 (a replay) skips every function after an error until the
        // mode changes: the second query then answers nothing.
        {"fAcqor_Mode", "fAcqor_Mode(0)", {},
         {"Print fAcqor_NumAnalogInputChans(9)", "Print fAcqor_NumAnalogInputChans(1)", "Print fAcqor_Mode(0)"}},
        {"fAcqor_WF_Check", "fAcqor_WF_Check(1, 0)", {kStartWaveform, "@advance 1"}, {}},
    };
    return calls;
}

// The documented exceptions, each with the page's sentence: a number a
// function does not use at all; flags whose bits the function does not
// know (so that 65536 acts as 0, the bits it knows being the same); no
// number taken as naming nothing, as the page says; a value looked up
// whole, which any number but a constant's misses alike.
// `position` counts the call's arguments from 0; an option of a text is
// named by its keyword.
enum class Allowed { NotUsed, UnknownBits, NoNumberNamesNone, WholeValueLookup };
struct Exception {
    const char* function;
    int position;          // -1 for an option of the text
    const char* option;    // the option's keyword, for position -1
    const char* sentence;
    Allowed allowed = Allowed::NotUsed;
};
const char* const kNotRead =
    "The arguments this page names unused or reserved are not read: any number, no number too, does nothing.";
const char* const kNoStopTrigger = "Single scans set no stop trigger.";
const char* const kFlagBits = "Bits of the flags this page does not name are not looked at.";
const char* const kNoSlot = "or one that is no 16-bit number";
const char* const kNoBoardId = "or the slot is no 16-bit number (no error)";
const char* const kNoConstant = "`Unknown Constant` when none has the value";
const Exception kExceptions[] = {
    {"fAcqor_DIG_Port_Config", 3, nullptr, kNotRead},
    {"fAcqor_BoardName", 0, nullptr, kNoSlot, Allowed::NoNumberNamesNone},
    {"fAcqor_BoardID", 0, nullptr, kNoBoardId, Allowed::NoNumberNamesNone},
    {"fAcqor_Param_ConstantName", 0, nullptr, kNoConstant, Allowed::NoNumberNamesNone},
    {"fAcqor_Param_ConstantName", 0, nullptr, kNoConstant, Allowed::WholeValueLookup},
    {"fAcqor_ScanWaves", 3, nullptr, kFlagBits, Allowed::UnknownBits},
    {"fAcqor_ScanAsyncStart", 3, nullptr, kFlagBits, Allowed::UnknownBits},
    {"fAcqor_ScanWavesRepeat", 3, nullptr, kFlagBits, Allowed::UnknownBits},
    {"fAcqor_ScanOnce", 4, nullptr, kFlagBits, Allowed::UnknownBits},
    {"fAcqor_ScanFIFO", 4, nullptr, kFlagBits, Allowed::UnknownBits},
    {"fAcqor_WaveformGen", 2, nullptr, kFlagBits, Allowed::UnknownBits},
    {"fAcqor_SetOutputChans", 4, nullptr, kNotRead},
    {"fAcqor_SetOutputChans", 5, nullptr, kNotRead},
    {"fAcqor_SetCounters", 3, nullptr, kNotRead},
    {"fAcqor_GPCTR_Config_Buffer", 2, nullptr, kNotRead},
    {"fAcqor_ScanOnce", -1, "PRETRIGGER", kNoStopTrigger},
};

bool Excepted(const std::string& function, int position, const std::string& option, Allowed allowed) {
    for (const Exception& e : kExceptions)
        if (function == e.function && e.position == position && (position >= 0 || option == e.option) &&
            e.allowed == allowed)
            return true;
    return false;
}

// The driver's calls of a line, a run of the same call written once with
// its count (a scan checks the board many times).
void AppendCalls(std::string& outcome, const std::vector<std::string>& calls) {
    for (size_t k = 0; k < calls.size();) {
        size_t same = k;
        while (same < calls.size() && calls[same] == calls[k]) ++same;
        outcome += " | " + calls[k];
        if (same - k > 1) outcome += " x" + std::to_string(same - k);
        k = same;
    }
}

// The call a function of the list is swept from.
BaseCall BaseFor(const orvik::FunctionEntry& f) {
    for (const BaseCall& b : BaseCalls())
        if (f.name == b.function) return b;
    std::string call = f.name + "(";
    for (size_t k = 0; k < f.paramTypes.size(); ++k) {
        if (k > 0) call += ", ";
        call += (f.paramTypes[k] & orvik::ParamText) ? "\"w0,0\"" : (f.paramTypes[k] & orvik::ParamWave) ? "counts" : "1";
    }
    static std::vector<std::string> kept;  // the texts the base call points to live on
    kept.push_back(call + ")");
    return BaseCall{f.name.c_str(), kept.back().c_str(), {}, {}};
}

// One case: the call as written, on a fresh host; its outcome.
std::string Outcome(const BaseCall& base, const std::string& call) {
    LineRunner runner;
    for (const char* line : kPreamble) runner.Run(line);
    for (const char* line : base.setup) runner.Run(line);
    const LineOutcome result = runner.Run("Print " + call);
    std::string outcome = result.printed + " | error ";
    char error[32];
    std::snprintf(error, sizeof error, "%g", result.error);
    outcome += error;
    AppendCalls(outcome, result.calls);
    for (const char* line : base.readback) {
        const LineOutcome back = runner.Run(line);
        outcome += " || " + back.printed;
        AppendCalls(outcome, back.calls);
    }
    if (!result.heldFreed.empty()) outcome += " || freed while the driver holds it: " + result.heldFreed;
    return outcome;
}

// The call with the text argument's numbers in place: an option, an
// entry's channel or gain.
struct TextNumber {
    std::string name;  // the option's keyword, "channel" or "gain"
    std::string (*place)(const std::string& text, const std::string& number);
};

std::string ReplaceText(const std::string& call, const std::string& text) {
    const size_t open = call.find('"');
    const size_t close = call.find('"', open + 1);
    return call.substr(0, open + 1) + text + call.substr(close);
}

std::string QuotedText(const std::string& call) {
    const size_t open = call.find('"');
    return call.substr(open + 1, call.find('"', open + 1) - open - 1);
}

std::vector<TextNumber> TextNumbers(TextKind kind) {
    std::vector<TextNumber> numbers;
    if (kind == TextKind::Scan) {
        // The options of the code's own table, each given alone.
        for (const acqor::ScanOption& option : acqor::kScanOptions) numbers.push_back({option.keyword, nullptr});
        numbers.push_back({"channel", [](const std::string& text, const std::string& n) {
                               return "w0," + n + text.substr(text.find(';') == std::string::npos ? text.size()
                                                                                                  : text.find(';'));
                           }});
        numbers.push_back({"gain", [](const std::string& text, const std::string& n) {
                               const size_t end = text.find(';');
                               return text.substr(0, end) + "," + n + (end == std::string::npos ? "" : text.substr(end));
                           }});
    } else if (kind == TextKind::Fifo) {
        numbers.push_back({"SAMPLEINTERVAL", nullptr});
        numbers.push_back({"channel", [](const std::string&, const std::string& n) { return "stream; " + n + ", 1"; }});
        numbers.push_back(
            {"gain", [](const std::string&, const std::string& n) { return "stream; {0, " + n + "}, 1"; }});
    }
    return numbers;
}

std::string WithTextNumber(const std::string& call, const TextNumber& t, const std::string& number) {
    const std::string text = QuotedText(call);
    if (t.place != nullptr) return ReplaceText(call, t.place(text, number));
    return ReplaceText(call, text + ":" + t.name + "=" + number);
}

// How a number looks where it is used as it is: in the driver's log, or
// read back.
bool UsedAsItIs(const std::string& outcome, double value) {
    if (std::isnan(value)) return outcome.find("nan") != std::string::npos || outcome.find("NaN") != std::string::npos;
    if (std::isinf(value)) return outcome.find(value > 0 ? "inf" : "-inf") != std::string::npos ||
                                  outcome.find(value > 0 ? "Inf" : "-Inf") != std::string::npos;
    return outcome.find("1e+300") != std::string::npos;
}

// The error a call recorded; 0 when the outcome holds none.
double ErrorOf(const std::string& outcome) {
    const size_t bar = outcome.find(" | error ");
    return bar == std::string::npos ? 0 : std::atof(outcome.c_str() + bar + 9);
}

// A refusal: a code recorded, and the call's failure result.
bool Refused(const std::string& outcome, bool textResult = false) {
    const size_t bar = outcome.find(" | error ");
    if (bar == std::string::npos) return false;
    const std::string result = outcome.substr(0, bar);
    const double error = ErrorOf(outcome);
    const bool failed = result == "1" || result == "NaN" || result == "-1" || result.rfind("error ", 0) == 0;
    return (failed || textResult) && error > 0;
}

TEST(NumberSweep, ExceptionsQuoteThePage) {
    const std::string page = sweep::ReadText(ACQOR_PAGE);
    for (const Exception& e : kExceptions)
        EXPECT_TRUE(sweep::PageHolds(page, e.sentence)) << e.function << ": \"" << e.sentence << "\"";
}

TEST(NumberSweep, EveryNumberOfEveryFunctionIsRefusedHeldOrUsedAsGiven) {
    const auto started = std::chrono::steady_clock::now();
    LineRunner loader;
    loader.Run("@load acqor");
    ASSERT_NE(loader.plugin(), nullptr);
    const std::vector<orvik::FunctionEntry> functions = loader.plugin()->functions;
    ASSERT_EQ(functions.size(), size_t(acqor::kFunctionCount));

    size_t cases = 0, runs = 0;
    std::vector<std::string> problems;
    auto problem = [&](const std::string& text) {
        if (problems.size() < 80) problems.push_back(text);
    };

    // One number place of one call: `make` writes the call for a number's
    // text.
    size_t entry = 0;
    auto sweepPlace = [&](const BaseCall& base, const std::string& where, const std::string& function,
                          bool textResult, int position, const std::string& option,
                          const std::function<std::string(const std::string&)>& make) {
        std::map<std::string, std::string> outcomes;
        auto outcomeOf = [&](const std::string& number) -> const std::string& {
            auto found = outcomes.find(number);
            if (found != outcomes.end()) return found->second;
            sweep::Watchdog watchdog(where + " = " + number, 300);
            ++runs;
            return outcomes.emplace(number, Outcome(base, make(number))).first->second;
        };
        for (const sweep::UserNumber& n : sweep::NumbersFor(entry++)) {
            ++cases;
            const std::string text = sweep::NumberText(n.value);
            const std::string outcome = outcomeOf(text);
            if (outcome.find("freed while the driver holds it") != std::string::npos)
                problem(where + " = " + text + ": " + outcome);
            // A number refused is refused whatever its low bits are.
            bool wrapped = false;
            for (int bits : {16, 32}) {
                const std::optional<double> low = sweep::WrappedTo(n.value, bits);
                if (!low || Refused(outcome, textResult)) continue;
                if (bits == 16 && Excepted(function, position, option, Allowed::UnknownBits)) continue;
                if (Excepted(function, position, option, Allowed::WholeValueLookup)) continue;
                // The page takes 16- and 32-bit values up to 65535 and
                // 4294967295, which reach the driver as their bits.
                if (n.value >= std::ldexp(1.0, bits - 1) && n.value < std::ldexp(1.0, bits)) continue;
                const std::string lowText = sweep::NumberText(*low);
                const std::string heldText = sweep::NumberText(sweep::HeldTo(n.value, bits));
                if (sweep::LooksWrapped(outcome, outcomeOf(lowText), outcomeOf(heldText)) && !wrapped) {
                    wrapped = true;
                    problem(where + " = " + text + " acts as " + lowText + " (" + std::to_string(bits) +
                            " bits), not as " + heldText + ":\n      " + outcome + "\n    held: " +
                            outcomeOf(heldText));
                }
            }
            const bool noNumber = std::isnan(n.value) || std::isinf(n.value) || std::fabs(n.value) > 1e100;
            // Error 1 says that Orvik could not give memory: a number that
            // is none, or is past any size, is refused for itself.
            if (noNumber && Refused(outcome, textResult) && ErrorOf(outcome) == 1)
                problem(where + " = " + text + " is refused as a want of memory (error 1):\n      " + outcome);
            if (!noNumber || wrapped || Excepted(function, position, option, Allowed::NotUsed) ||
                Excepted(function, position, option, Allowed::NoNumberNamesNone))
                continue;
            if (Refused(outcome, textResult) || UsedAsItIs(outcome, n.value)) continue;
            if (!std::isnan(n.value) && (outcome == outcomeOf(sweep::NumberText(sweep::HeldTo(n.value, 32))) ||
                                         outcome == outcomeOf(sweep::NumberText(sweep::HeldTo(n.value, 16)))))
                continue;
            problem(where + " = " + text + " is neither refused, used as it is nor held:\n      " + outcome +
                    "\n    held: " + outcomeOf(sweep::NumberText(sweep::HeldTo(n.value, 32))));
        }
    };

    // ACQOR_SWEEP_FUNCTION=NAME sweeps that function only (to look at one).
    const char* only = std::getenv("ACQOR_SWEEP_FUNCTION");
    for (const orvik::FunctionEntry& f : functions) {
        if (only != nullptr && f.name != only) continue;
        const BaseCall base = BaseFor(f);
        const bool text = (f.returnType & orvik::ParamText) != 0;
        for (size_t position : sweep::NumberParameters(f)) {
            const std::string where = f.name + " argument " + std::to_string(position + 1);
            sweepPlace(base, where, f.name, text, int(position), "", [&](const std::string& number) {
                return sweep::WithArgument(base.call, position, number);
            });
        }
        for (const TextNumber& t : TextNumbers(base.text)) {
            const std::string where = f.name + " text's " + t.name;
            sweepPlace(base, where, f.name, text, -1, t.name,
                       [&](const std::string& number) { return WithTextNumber(base.call, t, number); });
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("number sweep: %zu cases, %zu runs (%s) in %.1f s\n", cases, runs,
                sweep::WholeSweep() ? "whole sweep" : "CI sample", seconds);
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems (at most 80 shown):" << Listed(problems);
}

}  // namespace
}  // namespace acqor_sweep

namespace acqor_sweep {
namespace {

// What the configuration dialog (template 1201) does with every number of
// the runner's sweep typed into each box the user types into (the edit items
// of the template), and with each number of each stored command line (the
// lines the code's own builder writes for the factory settings, each number
// in turn), the stored configuration chosen in the dialog: Do It runs only
// commands the functions take, and what Do It and Save store replays at the
// next new experiment without an alert. Save may refuse, with its alert.
struct DialogCase {
    std::string where;
    std::vector<std::string> scene;  // lines before the dialog is opened
    std::string actions;             // the dialog's actions before the button
};

std::vector<std::string> DialogProblems(const DialogCase& c) {
    std::vector<std::string> problems;
    for (bool save : {false, true}) {
        LineRunner r;
        for (const char* line : {"@daq-board 1 204", "@load acqor", "@idle"}) r.Run(line);
        for (const std::string& line : c.scene) r.Run(line);
        const size_t shown = standin::win32::MessageBoxes().size();
        if (save) {
            r.Run("@answer-dialog 1201 " + c.actions + " click " + std::to_string(CFG_CONFIGURATIONS) + " click " +
                  std::to_string(CFG_CANCEL));
            // Saved as "Current", which the next experiment replays.
            r.Run("@answer-dialog 1206 type " + std::to_string(CFGS_NAME) + " \"Current\" click " +
                  std::to_string(CFGS_SAVE));
            r.Run("@answer-message-box ok");
        } else {
            r.Run("@answer-dialog 1201 " + c.actions + " click " + std::to_string(CFG_DO_IT));
        }
        r.Run("@menu Misc \"Configure Acqor...\"");
        const std::vector<standin::win32::MessageBoxRecord> boxes = standin::win32::MessageBoxes();
        const std::string how = save ? " (Save)" : " (Do It)";
        // No Acqor_ERROR at all: no function ran.
        if (!save && AcqorError() != 0 && !std::isnan(AcqorError()))
            problems.push_back(c.where + how + ": a command ran and failed, Acqor_ERROR " +
                               sweep::NumberText(AcqorError()));
        // Save may refuse with its own alert; any other alert is a problem.
        for (size_t k = shown; k < boxes.size(); ++k)
            if (!save || boxes[k].caption != "Acqor Configuration Save Error")
                problems.push_back(c.where + how + ": alert \"" + boxes[k].caption + "\": " + boxes[k].text);
        r.Run("@new-experiment");
        r.Run("@idle");
        const std::vector<standin::win32::MessageBoxRecord> after = standin::win32::MessageBoxes();
        for (size_t k = boxes.size(); k < after.size(); ++k)
            problems.push_back(c.where + how + ": the stored configuration replays with the alert \"" +
                               after[k].caption + "\": " + after[k].text);
    }
    return problems;
}

TEST(NumberSweep, TheConfigurationDialogRunsAndStoresOnlyWhatTheFunctionsTake) {
    LineRunner loader;
    loader.Run("@load acqor");
    ASSERT_NE(loader.plugin(), nullptr);
    const auto items =
        standin::win32::DialogTemplateItems(loader.plugin()->module, standin::win32::TemplateRef(ACQOR_CONFIGURATION_DIALOG));
    ASSERT_TRUE(items.has_value());
    std::vector<int> boxes;
    for (const standin::win32::TemplateItem& item : *items)
        if (strcasecmp(item.className.c_str(), "Edit") == 0 && (item.style & ES_READONLY) == 0) boxes.push_back(item.id);
    EXPECT_GE(boxes.size(), 5u) << "the dialog's boxes";

    std::vector<DialogCase> cases;
    size_t entry = 1000;
    // The output range "Other" shows the reference box of the channel.
    const std::string other = "choose " + std::to_string(CFG_OUTPUT_RANGE) + " \"Other\" ";
    for (int box : boxes)
        for (const sweep::UserNumber& n : sweep::NumbersFor(entry++, 0)) {
            const std::string text = n.text;
            cases.push_back({"box " + std::to_string(box) + " = " + text, {},
                             other + "type " + std::to_string(box) + " \"" + text + "\""});
        }
    // The lines of the factory settings, as the code builds them, each
    // number of each line in turn.
    acqor::BuildOptions options;
    const std::string built = acqor::BuildConfigurationCommands(acqor::DefaultConfiguration(), options);
    std::vector<std::string> lines;
    for (size_t from = 0; from <= built.size();) {
        const size_t end = std::min(built.find('\r', from), built.size());
        lines.push_back(built.substr(from, end - from));
        from = end + 1;
    }
    // CI takes one place of each line, turning, with one number; the whole
    // sweep every place with every number.
    size_t turn = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<sweep::NumberAt> places = sweep::LiteralNumbers(lines[i]);
        // The device number is the list's choice: only 1 to 16 can be chosen.
        if (places.size() < 2) continue;
        const size_t sampled = 1 + turn++ % (places.size() - 1);
        for (size_t p = 1; p < places.size(); ++p) {
            if (!sweep::WholeSweep() && p != sampled) continue;
            const std::vector<sweep::UserNumber> numbers =
                sweep::WholeSweep() ? sweep::UserNumbers()
                                    : std::vector<sweep::UserNumber>{sweep::NumbersFor(entry++, 0).at(
                                          turn % sweep::NumberClasses().size())};
            for (const sweep::UserNumber& n : numbers) {
                const std::string text = n.text;
                std::vector<std::string> stored = lines;
                stored[i].replace(places[p].start, places[p].length, text);
                std::string commands;
                for (const std::string& line : stored) commands += (commands.empty() ? "" : "\\r") + line;
                cases.push_back({"stored \"" + stored[i] + "\"",
                                 {"@daq-configuration Swept \"" + commands + "\" 204"},
                                 "choose " + std::to_string(CFG_STORED) + " \"Swept\""});
            }
        }
    }
    std::vector<std::string> problems;
    for (const DialogCase& c : cases) {
        sweep::Watchdog watchdog(c.where, 300);
        for (std::string& p : DialogProblems(c))
            if (problems.size() < 60) problems.push_back(std::move(p));
    }
    std::printf("configuration dialog sweep: %zu cases (%s)\n", cases.size(),
                sweep::WholeSweep() ? "whole sweep" : "CI sample");
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems (at most 60 shown):" << Listed(problems);
}

}  // namespace
}  // namespace acqor_sweep

namespace acqor_sweep {
namespace {

// What board 1 runs while another board is configured, and what every
// ending does to it: each function of the plug-in's table of the functions
// that stop, pause, check or reset what a board runs, a board reset, a new
// experiment and the clean-up, on two and three boards, naming the running
// board and each other board. What must hold:
//
// - an ending that names another board calls nothing on board 1, and one of
//   the running activity's kind fails with 10055;
// - an ending of the running activity's kind that names board 1 acts there
//   (0, or 10051 from a stop of another kind of acquisition, which stops it
//   all the same), as a board reset of board 1 stops its generator and a new
//   experiment and the clean-up stop everything;
// - afterwards a stop naming board 1 (board 2 configured again) ends the
//   activity when it went on, and fails with 10055 when it had ended;
//   either way the driver then holds nothing of board 1's.
//
// Each board has counters of its own: an ending naming the configured board
// ends that board's counting, not board 1's.
struct RunningActivity {
    const char* name;
    acqor::Activity activity;
    std::vector<const char*> start;  // on board 1, then the configured board
    const char* stop;                // a stop that compares its slot, naming board 1
};

const RunningActivity kRunning[] = {
    {"a triggered reading", acqor::Activity::Acquisition, {"Print fAcqor_ReadTrig(1, 0, 1)"}, "fAcqor_ResetScan(1)"},
    {"a background scan", acqor::Activity::Acquisition,
     {"Print fAcqor_ScanAsyncStart(1, 1, \"w0,0;w1,1\", 4, \"\", \"\", \"\")"}, "fAcqor_ResetScan(1)"},
    {"a repeated fill", acqor::Activity::Acquisition,
     {"Print fAcqor_ScanWavesRepeat(1, 1, \"w0,0;w1,1\", 0, \"\", \"\", \"\")"}, "fAcqor_ResetScan(1)"},
    {"a FIFO stream", acqor::Activity::Acquisition, {"Print fAcqor_ScanFIFO(1, 1, \"stream; 0, 1\", 5, 0, \"\", \"\")"},
     "fAcqor_ResetScan(1)"},
    {"the generator", acqor::Activity::Generator, {"Print fAcqor_WaveformGen(1, \"wv,0\", 0)"}, "fAcqor_WFReset(1)"},
    {"a counter's buffer", acqor::Activity::Counter,
     {"Print fAcqor_GPCTR_Config_Buffer(1, 13300, 0, 50)", "Print fAcqor_GPCTR_Control(1, 13300, 11100)"},
     "fAcqor_GPCTR_Counting_Finished(1, 13300)"},
};

constexpr double kWrongSlot = 10055;  // another slot than the running board's
constexpr double kNoScan = 10051;     // a stop of another kind of acquisition

// The functions of the table that pause or look at what runs without
// ending it.
const acqor::Fn kNotEnding[] = {acqor::Fn::fAcqor_WFStop, acqor::Fn::fAcqor_WFRestart, acqor::Fn::fAcqor_WF_Check,
                                acqor::Fn::fAcqor_GPCTR_Watch,
                                acqor::Fn::fAcqor_ScanWavesCheck, acqor::Fn::fAcqor_ScanCheckandGet};

std::vector<std::string> BoardsPreamble(int boards) {
    std::vector<std::string> lines;
    for (int slot = 1; slot <= boards; ++slot) lines.push_back("@daq-board " + std::to_string(slot) + " 204");
    for (const char* line : {"@fifo-make stream 4000 0.001 int16 float64", "@load acqor", "@idle",
                             "Make/O/D/N=10 w0, w1", "SetScale/P x 0, 0.001, \"s\", w0",
                             "SetScale/P x 0, 0.001, \"s\", w1", "Make/O/D/N=100 wv = p / 50",
                             "SetScale/P x 0, 0.001, \"s\", wv", "Print fAcqor_BoardReset(1)"})
        lines.push_back(line);
    return lines;
}

// The board a logged call names: its first argument.
bool CallsBoard(const std::string& call, int slot) {
    const size_t open = call.find('(');
    if (open == std::string::npos) return false;
    const std::string prefix = std::to_string(slot);
    return call.compare(open + 1, prefix.size(), prefix) == 0 &&
           (call[open + 1 + prefix.size()] == ',' || call[open + 1 + prefix.size()] == ')');
}

bool AnyCallOnBoard(const LineOutcome& outcome, int slot) {
    for (const std::string& call : outcome.calls)
        if (CallsBoard(call, slot)) return true;
    return false;
}

std::string HeldOnBoard(int slot) {
    std::string held;
    for (const nidaq::HeldBuffer& buffer : nidaq::HeldBuffers())
        if (buffer.slot == slot) held += (held.empty() ? "" : ", ") + buffer.what;
    return held;
}

// One ending: a function of the table, with its call naming the slot (a
// counter's second number is the counter the activities use), a board
// reset, or a line of the runner that names no slot.
struct Ending {
    std::string name;
    std::string line;                         // with SLOT in place of the slot
    std::optional<acqor::Activity> compares;  // the activity whose board its slot names
    std::optional<acqor::Activity> stops;     // what it ends on the board it names
    bool namesSlot = true;                    // a new experiment and the clean-up end everything
};

std::vector<Ending> Endings() {
    std::vector<Ending> endings;
    for (const acqor::ActivityEnding& e : acqor::kActivityEndings) {
        const acqor::FunctionEntry& f = acqor::kFunctionTable[acqor::Index(e.function)];
        std::string call = std::string("Print ") + f.name + "(SLOT";
        for (int i = 1; i < f.paramCount; ++i) call += ", 13300";
        const bool ends = std::find(std::begin(kNotEnding), std::end(kNotEnding), e.function) == std::end(kNotEnding);
        endings.push_back({f.name, call + ")", e.activity, ends ? std::optional(e.activity) : std::nullopt});
    }
    endings.push_back({"fAcqor_BoardReset", "Print fAcqor_BoardReset(SLOT)", std::nullopt, acqor::Activity::Generator});
    endings.push_back({"a new experiment", "@new-experiment", std::nullopt, std::nullopt, false});
    endings.push_back({"the clean-up", "@send acqor 12", std::nullopt, std::nullopt, false});
    return endings;
}

std::string WithSlot(std::string line, int slot) {
    const size_t at = line.find("SLOT");
    if (at != std::string::npos) line.replace(at, 4, std::to_string(slot));
    return line;
}

// The problems of one case; empty when none.
std::vector<std::string> EndingProblems(int boards, const RunningActivity& running, const Ending& ending, int slot) {
    const std::string where = std::to_string(boards) + " boards, " + running.name + " on board 1, board 2 configured: " +
                              (ending.namesSlot ? WithSlot(ending.line, slot) : ending.name);
    std::vector<std::string> problems;
    LineRunner r;
    for (const std::string& line : BoardsPreamble(boards)) r.Run(line);
    for (const char* line : running.start)
        if (LineOutcome o = r.Run(line); o.printed != "0") problems.push_back(where + ": the start answered " + o.printed);
    r.Run("Print fAcqor_BoardReset(2)");
    if (!problems.empty()) return problems;

    const LineOutcome end = r.Run(WithSlot(ending.line, slot));
    // Functions need a board reset again after a new experiment, which the
    // idle time's configuration replay would make.
    if (ending.line == "@new-experiment") r.Run("@idle");
    const bool sameKind = ending.compares == running.activity;
    const bool ended = !ending.namesSlot || (slot == 1 && ending.stops == running.activity);
    const bool ownOfConfigured = running.activity == acqor::Activity::Counter && slot == 2;
    if (ending.namesSlot && slot != 1 && AnyCallOnBoard(end, 1))
        problems.push_back(where + ": calls the driver on board 1, which it does not name");
    if (ending.name == "fAcqor_BoardReset" && end.printed != "0")
        problems.push_back(where + ": the reset answered " + end.printed);
    if (sameKind && slot != 1 && !ownOfConfigured && end.error != kWrongSlot)
        problems.push_back(where + ": answered " + end.printed + " with Acqor_ERROR " + sweep::NumberText(end.error) +
                           ", not 10055, while board 1 goes on");
    if (sameKind && ended && !(end.error == 0 || end.error == kNoScan))
        problems.push_back(where + ": answered " + end.printed + " with Acqor_ERROR " + sweep::NumberText(end.error));

    r.Run("Print fAcqor_BoardReset(2)");
    const LineOutcome stop = r.Run(std::string("Print ") + running.stop);
    if (ended && (stop.error != kWrongSlot || AnyCallOnBoard(stop, 1)))
        problems.push_back(where + ": ended it, but then " + running.stop + " answered " + stop.printed +
                           " with Acqor_ERROR " + sweep::NumberText(stop.error) +
                           (AnyCallOnBoard(stop, 1) ? ", telling board 1" : ""));
    if (!ended && stop.error != 0)
        problems.push_back(where + ": should leave it going, but then " + running.stop + " answered " +
                           stop.printed + " with Acqor_ERROR " + sweep::NumberText(stop.error));
    if (const std::string held = HeldOnBoard(1); !held.empty())
        problems.push_back(where + ": afterwards the driver still holds board 1's " + held);
    if (!end.heldFreed.empty() || !stop.heldFreed.empty())
        problems.push_back(where + ": freed memory the driver holds: " + end.heldFreed + stop.heldFreed);
    return problems;
}

TEST(BoardSweep, EveryEndingActsOnTheBoardThatRunsItOrFailsAndChangesNothing) {
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::string> problems;
    size_t cases = 0;
    for (int boards : {2, 3})
        for (const RunningActivity& running : kRunning)
            for (const Ending& ending : Endings())
                for (int slot = 1; slot <= (ending.namesSlot ? boards : 1); ++slot) {
                    sweep::Watchdog watchdog(std::string(running.name) + " " + ending.name, 300);
                    ++cases;
                    for (std::string& p : EndingProblems(boards, running, ending, slot))
                        if (problems.size() < 60) problems.push_back(std::move(p));
                }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("ending table: %zu cases in %.1f s\n", cases, seconds);
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems (at most 60 shown):" << Listed(problems);
}

}  // namespace
}  // namespace acqor_sweep

namespace acqor_sweep {
namespace {

// Every function of the function list called with another board's slot in
// place of its first number (the configured board 2, and board 3) while
// board 1 runs an acquisition (each kind in turn), the generator and a
// counter's buffered counting: whatever the call does, board 1's activities
// go on. The driver still holds all their buffers afterwards, and each one's
// stop naming board 1 then ends it.
TEST(BoardSweep, EveryFunctionNamingAnotherBoardLeavesWhatBoardOneRunsGoingOn) {
    const auto started = std::chrono::steady_clock::now();
    LineRunner loader;
    loader.Run("@load acqor");
    ASSERT_NE(loader.plugin(), nullptr);
    const std::vector<orvik::FunctionEntry> functions = loader.plugin()->functions;
    std::vector<const RunningActivity*> acquisitions, others;
    for (const RunningActivity& running : kRunning)
        (running.activity == acqor::Activity::Acquisition ? acquisitions : others).push_back(&running);

    std::vector<std::string> problems;
    size_t cases = 0, turn = 0;
    for (const orvik::FunctionEntry& f : functions) {
        if (sweep::NumberParameters(f).empty() || sweep::NumberParameters(f)[0] != 0) continue;
        for (int slot : {2, 3})
            for (size_t k = 0; k < acquisitions.size(); ++k) {
                if (!sweep::InSample(k, acquisitions.size(), turn)) continue;
                std::vector<const RunningActivity*> running = others;
                running.insert(running.begin(), acquisitions[k]);
                const std::string call = sweep::WithArgument(BaseFor(f).call, 0, std::to_string(slot));
                const std::string where = std::string(acquisitions[k]->name) + ", the generator and a counter on board 1: " + call;
                sweep::Watchdog watchdog(where, 300);
                ++cases;
                LineRunner r;
                for (const std::string& line : BoardsPreamble(3)) r.Run(line);
                for (const RunningActivity* a : running)
                    for (const char* line : a->start) r.Run(line);
                r.Run("Print fAcqor_BoardReset(2)");
                const std::string before = HeldOnBoard(1);
                const LineOutcome outcome = r.Run("Print " + call);
                if (const std::string after = HeldOnBoard(1); after != before)
                    problems.push_back(where + ": the driver held board 1's " + before + ", then " + after);
                for (const RunningActivity* a : running) {
                    // The reset clears the error state, which a counter's
                    // end leaves as it was when it succeeds.
                    r.Run("Print fAcqor_BoardReset(2)");
                    const LineOutcome stop = r.Run(std::string("Print ") + a->stop);
                    if (stop.error != 0)
                        problems.push_back(where + ": then " + a->stop + " answered " + stop.printed +
                                           " with Acqor_ERROR " + sweep::NumberText(stop.error));
                }
                if (!outcome.heldFreed.empty()) problems.push_back(where + ": freed " + outcome.heldFreed);
                if (problems.size() > 60) problems.resize(60);
            }
        ++turn;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("other-board sweep: %zu cases (%s) in %.1f s\n", cases,
                sweep::WholeSweep() ? "whole sweep" : "CI sample", seconds);
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems (at most 60 shown):" << Listed(problems);
}

}  // namespace
}  // namespace acqor_sweep
