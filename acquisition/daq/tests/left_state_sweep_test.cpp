// What a refused or failed call leaves behind. One, two and three boards
// each run one of the six kinds of background activity (a background scan,
// a repeated fill, a FIFO stream, a triggered reading, the generator, a
// general-purpose counter's buffer); then every set-up and every ending of
// the plug-in's tables is called on the last board, refused for its
// arguments or with each driver routine it calls failing once. After each
// case:
//
// - what the plug-in records as running (the acquisition's board, channels
//   and buffer, the triggered reading, the generator's board, channels and
//   codes, the counters' buffers) is what the simulated driver runs, and
//   the driver runs nothing the plug-in does not hold;
// - the activities that run on hold the simulated signal of their own
//   board and channels (channel c of board b reads 1000 b + 100 c + k at
//   scan k; each board converts with its own polarity and resolution);
// - everything is stopped, and no memory the driver still uses was freed;
// - on each board a further set-up and start of every kind works and holds
//   its own board's signal.
//
// Demo mode is one more column: the same cases without the driver, the
// waves holding the demo signal of the board they were set up on.
//
// CI runs a sample; ORVIK_WHOLE_SWEEP=1 runs every case.
#include "sweep_support.h"

#include "activity_endings.h"
#include "board_description.h"
#include "board_reset.h"
#include "counter_buffers.h"
#include "demo_samples.h"
#include "scan_state.h"
#include "waveform_state.h"

#include <gtest/gtest.h>
#include <standin/fifos.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

namespace acqor_sweep::left_state {
namespace {

constexpr int16_t kStatus = -10459;  // a status no function treats specially
constexpr int kBoardsAtMost = 3;

enum class Kind { Scan, Fill, Stream, Reading, Generator, Counter };
constexpr Kind kKinds[] = {Kind::Scan, Kind::Fill, Kind::Stream, Kind::Reading, Kind::Generator, Kind::Counter};

const char* KindName(Kind k) {
    switch (k) {
    case Kind::Scan: return "scan";
    case Kind::Fill: return "fill";
    case Kind::Stream: return "stream";
    case Kind::Reading: return "reading";
    case Kind::Generator: return "generator";
    case Kind::Counter: return "counter";
    }
    return "?";
}

bool IsAcquisition(Kind k) { return k == Kind::Scan || k == Kind::Fill || k == Kind::Stream || k == Kind::Reading; }

// Each board converts otherwise, so that a conversion with another board's
// settings shows: polarity, resolution and one gain for all channels.
struct BoardSettings {
    int unipolar;
    int bits;
    int gainPerChannel;
};
const BoardSettings kBoardSettings[kBoardsAtMost + 1] = {{0, 16, 1}, {0, 16, 1}, {1, 16, 1}, {0, 12, 0}};

std::string S(int b) { return std::to_string(b); }

std::string ConfigureLine(int b) {
    const BoardSettings& s = kBoardSettings[b];
    return "Print fAcqor_BoardReset(" + S(b) + "), fAcqor_SetInputChans(" + S(b) + ", 8, " + S(s.bits) + ", " +
           S(s.gainPerChannel) + ", 1), fAcqor_InputConfig(" + S(b) + ", " + S(s.unipolar) + ", 0, 20)";
}

// The lines that start a kind on board b (configured just before).
std::vector<std::string> StartLines(Kind k, int b) {
    switch (k) {
    case Kind::Scan: return {"Print fAcqor_ScanAsyncStart(" + S(b) + ", 1, \"s" + S(b) + "a,0;s" + S(b) + "b,1\", 0, \"\", \"\", \"\")"};
    case Kind::Fill: return {"Print fAcqor_ScanWavesRepeat(" + S(b) + ", 1, \"r" + S(b) + "a,0;r" + S(b) + "b,1\", 0, \"\", \"\", \"\")"};
    case Kind::Stream: return {"Print fAcqor_ScanFIFO(" + S(b) + ", 1, \"f" + S(b) + "; 0, 1\", 5, 0x40, \"\", \"\")"};
    case Kind::Reading: return {"Print fAcqor_ReadTrig(" + S(b) + ", 2, 1)"};
    case Kind::Generator: return {"Print fAcqor_WaveformGen(" + S(b) + ", \"g" + S(b) + ",0\", 0)"};
    case Kind::Counter:
        return {"Print fAcqor_GPCTR_Config_Buffer(" + S(b) + ", 13300, 0, 20)",
                "Print fAcqor_GPCTR_Control(" + S(b) + ", 13300, 11100)"};
    }
    return {};
}

std::string StopLine(Kind k, int b) {
    if (k == Kind::Generator) return "Print fAcqor_WFReset(" + S(b) + ")";
    if (k == Kind::Counter) return "Print fAcqor_GPCTR_Counting_Finished(" + S(b) + ", 13300)";
    return "Print fAcqor_ResetScan(" + S(b) + ")";
}

// The script's preamble: three boards whose generators tell them apart,
// their waves, FIFOs and readings.
std::vector<std::string> Preamble(bool demo, int boards) {
    std::vector<std::string> lines;
    for (int b = 1; b <= boards; ++b) {
        lines.push_back("@daq-board " + S(b) + " 204");
        lines.push_back("@daq-generator " + S(b) + " 100 1 " + S(1000 * b));
        lines.push_back("@daq-codes " + S(b) + " 2 " + S(1000 * b + 200));
        lines.push_back("@daq-codes " + S(b) + " 5 " + S(1000 * b + 500));
        // 32-bit integer channels take every board's codes as they read
        // (a 16-bit channel cannot take a unipolar 16-bit board's).
        lines.push_back("@fifo-make f" + S(b) + " 4000 0.001 int32 int32");
        lines.push_back("@fifo-make h" + S(b) + " 4000 0.001 int32");
        lines.push_back("@fifo-make e" + S(b) + " 20 0.001 int32");
    }
    lines.push_back("@daq-check-step 1");
    lines.push_back("@load acqor");
    lines.push_back("@idle");
    for (int b = 1; b <= boards; ++b) {
        const std::string w = S(b);
        lines.push_back("Make/O/D/N=10 s" + w + "a, s" + w + "b, r" + w + "a, r" + w + "b, o" + w + ", x" + w);
        for (const char* name : {"s", "r"})
            for (const char* side : {"a", "b"})
                lines.push_back("SetScale/P x 0, 0.001, \"s\", " + std::string(name) + w + side);
        lines.push_back("SetScale/P x 0, 0.001, \"s\", o" + w);
        lines.push_back("SetScale/P x 0, 1e-9, \"s\", x" + w);
        lines.push_back("Make/O/D/N=100 g" + w + " = (p + 10 * " + w + ") / 50, q" + w + " = -p / 50");
        lines.push_back("SetScale/P x 0, 0.001, \"s\", g" + w);
        lines.push_back("SetScale/P x 0, 0.001, \"s\", q" + w);
    }
    if (demo) lines.push_back("Print fAcqor_SetDemoMode(1)");
    return lines;
}

// A call under test on board t: a set-up or an ending, as its line is when
// it may go ahead and when its arguments are refused.
struct CallUnderTest {
    std::string function;
    std::string line;
    std::string refused;
};

// Every set-up of an activity, and every ending of the plug-in's table of
// endings (activity_endings.h), on board t.
std::vector<CallUnderTest> CallsUnderTest(int t) {
    const std::string b = S(t);
    std::vector<CallUnderTest> calls = {
        {"fAcqor_ScanWaves", "Print fAcqor_ScanWaves(" + b + ", 1, \"o" + b + ",5\", 0)",
         "Print fAcqor_ScanWaves(" + b + ", 1, \"x" + b + ",5\", 0)"},
        {"fAcqor_ScanAsyncStart", "Print fAcqor_ScanAsyncStart(" + b + ", 1, \"o" + b + ",5\", 0, \"\", \"\", \"\")",
         "Print fAcqor_ScanAsyncStart(" + b + ", 1, \"x" + b + ",5\", 0, \"\", \"\", \"\")"},
        {"fAcqor_ScanWavesRepeat", "Print fAcqor_ScanWavesRepeat(" + b + ", 1, \"o" + b + ",5\", 0, \"\", \"\", \"\")",
         "Print fAcqor_ScanWavesRepeat(" + b + ", 1, \"x" + b + ",5\", 0, \"\", \"\", \"\")"},
        {"fAcqor_ScanOnce", "Print fAcqor_ScanOnce(" + b + ", 1, 0, \"o" + b + ",5\", 0)",
         "Print fAcqor_ScanOnce(" + b + ", 0, 0, \"o" + b + ",5\", 0)"},
        {"fAcqor_ScanFIFO", "Print fAcqor_ScanFIFO(" + b + ", 1, \"h" + b + "; 5\", 5, 0x40, \"\", \"\")",
         "Print fAcqor_ScanFIFO(" + b + ", 1, \"e" + b + "; 5\", 20, 0x40, \"\", \"\")"},
        {"fAcqor_ReadTrig", "Print fAcqor_ReadTrig(" + b + ", 5, 1)", "Print fAcqor_ReadTrig(" + b + ", 5, 0)"},
        {"fAcqor_WaveformGen", "Print fAcqor_WaveformGen(" + b + ", \"q" + b + ",1\", 0)",
         "Print fAcqor_WaveformGen(" + b + ", \"x" + b + ",1\", 0)"},
        {"fAcqor_GPCTR_Config_Buffer", "Print fAcqor_GPCTR_Config_Buffer(" + b + ", 13400, 0, 30)",
         "Print fAcqor_GPCTR_Config_Buffer(" + b + ", 13400, 0, 0)"},
        {"fAcqor_BoardReset", "Print fAcqor_BoardReset(" + b + ")", "Print fAcqor_BoardReset(70000)"},
    };
    for (const acqor::ActivityEnding& e : acqor::kActivityEndings) {
        const acqor::FunctionEntry& f = acqor::kFunctionTable[acqor::Index(e.function)];
        std::string rest;
        for (int i = 1; i < f.paramCount; ++i) rest += ", 13300";
        calls.push_back({f.name, std::string("Print ") + f.name + "(" + b + rest + ")",
                         std::string("Print ") + f.name + "(7" + rest + ")"});
    }
    return calls;
}

// The kinds the boards run in the background: one kind per board, at most
// one acquisition and one generator among them (the plug-in runs one of
// each).
std::vector<std::vector<Kind>> Backgrounds() {
    std::vector<std::vector<Kind>> all;
    std::function<void(std::vector<Kind>&)> grow = [&](std::vector<Kind>& kinds) {
        if (!kinds.empty()) all.push_back(kinds);
        if (kinds.size() == size_t(kBoardsAtMost)) return;
        for (Kind k : kKinds) {
            const bool taken = std::any_of(kinds.begin(), kinds.end(), [&](Kind o) {
                return (IsAcquisition(k) && IsAcquisition(o)) || (k == Kind::Generator && o == Kind::Generator);
            });
            if (taken) continue;
            kinds.push_back(k);
            grow(kinds);
            kinds.pop_back();
        }
    };
    std::vector<Kind> kinds;
    grow(kinds);
    return all;
}

std::string BackgroundName(const std::vector<Kind>& kinds) {
    std::string name;
    for (size_t i = 0; i < kinds.size(); ++i) name += (i ? ", " : "") + S(int(i) + 1) + " " + KindName(kinds[i]);
    return name;
}

// ---- the plug-in's record against the driver ------------------------------------------------

const void* AcquisitionData() {
    if (acqor::Scan.DriverBuffer != nullptr) return acqor::Scan.DriverBuffer;
    return acqor::Scan.AcquisitionBuffer != nullptr ? *acqor::Scan.AcquisitionBuffer : nullptr;
}

// The channels the plug-in's running acquisition scans, position by
// position, as the driver is asked for them.
std::vector<int16_t> RecordedChannels() {
    const acqor::ScanState& s = acqor::Scan;
    if (s.DoingOneChan != 0) return {int16_t(s.Codes.PairedInputs ? s.WhichChan * 2 : s.WhichChan)};
    std::vector<int16_t> channels;
    for (int i = 0; i < s.NumChans && i < acqor::kScanTableSize; ++i)
        channels.push_back(s.DoMIO != 0 ? s.MIO_ChanList[i] : int16_t(s.NumChans - 1 - i));
    return channels;
}

std::string Channels(const std::vector<int16_t>& list) {
    std::string text = "[";
    for (size_t i = 0; i < list.size(); ++i) text += (i ? " " : "") + std::to_string(list[i]);
    return text + "]";
}

// What the plug-in records and the driver does not run, or the driver runs
// and the plug-in does not hold; empty when they agree.
std::string RecordAgainstDriver() {
    std::string wrong;
    auto add = [&](const std::string& text) { wrong += (wrong.empty() ? "" : "; ") + text; };
    const acqor::ScanState& s = acqor::Scan;
    const bool demo = acqor::DemoMode != 0;
    int32_t held = 0;
    const bool holds = acqor::HeldAcquisition(held);
    const bool streaming = s.Scanning != 0 && (s.AsyncMode != 0 || s.RepeatMode != 0 || s.FifoMode != 0);
    const std::vector<nidaq::BoardActivity> boards = nidaq::Activities();
    auto boardOf = [&](int slot) -> const nidaq::BoardActivity* {
        for (const nidaq::BoardActivity& a : boards)
            if (a.slot == slot) return &a;
        return nullptr;
    };
    // Acquisitions.
    if (streaming && (!demo || s.DriverHolds != 0)) {
        const nidaq::BoardActivity* a = boardOf(s.Device);
        if (a == nullptr || !a->acquiring)
            add("the plug-in runs an acquisition on board " + S(s.Device) + " that the driver does not run");
        else {
            if (a->acquisitionBuffer != AcquisitionData() && a->acquisitionBuffer != s.DriverBuffer)
                add("board " + S(s.Device) + " acquires into another buffer than the plug-in's");
            std::vector<int16_t> channels = RecordedChannels();
            if (std::vector<int16_t>(a->scanOrder.begin(),
                                     a->scanOrder.begin() + std::min(a->scanOrder.size(), channels.size())) != channels)
                add("board " + S(s.Device) + " scans " + Channels(a->scanOrder) + " where the plug-in records " +
                    Channels(channels));
        }
    }
    for (const nidaq::BoardActivity& a : boards) {
        if (a.acquisitionBufferInUse && !(holds && held == a.slot && a.acquisitionBuffer == AcquisitionData()))
            add("board " + S(a.slot) + " acquires into a buffer the plug-in does not hold as that board's");
        if (a.acquiring && !holds && a.acquisitionBufferInUse)
            add("board " + S(a.slot) + " acquires while the plug-in holds no acquisition");
        const bool reading = s.Scanning != 0 && s.OneReading != 0 && s.TriggerSlot == a.slot;
        if (a.conversionArmed && !(reading || (holds && held == a.slot)))
            add("board " + S(a.slot) + " has a conversion armed that the plug-in does not hold");
        if (reading && !demo && (!a.conversionArmed || a.conversionChannel != s.TriggerChannel))
            add("the plug-in's reading on board " + S(a.slot) + " channel " + S(s.TriggerChannel) +
                " is not armed in the driver");
    }
    // The generator.
    const acqor::WaveformState& g = acqor::Waveform;
    int16_t generatorBoard = 0;
    const bool generatorHeld = acqor::HeldGenerator(generatorBoard);
    if (g.running != 0 && (!demo || g.driverHolds != 0)) {
        const nidaq::BoardActivity* a = boardOf(g.slot);
        std::vector<int16_t> channels(g.channelList, g.channelList + std::max<int16_t>(g.channelCount, 0));
        if (a == nullptr || !a->waveformLoaded)
            add("the plug-in runs the generator on board " + S(g.slot) + " that the driver does not play");
        else if (a->waveformChannels != channels)
            add("board " + S(g.slot) + " plays channels " + Channels(a->waveformChannels) +
                " where the plug-in records " + Channels(channels));
    }
    for (const nidaq::BoardActivity& a : boards)
        if (a.waveformPlaying && !(g.running != 0 && g.slot == a.slot))
            add("board " + S(a.slot) + " plays a generator the plug-in does not record as running there");
    for (const nidaq::BoardActivity& a : boards)
        if (a.waveformLoaded &&
            !(generatorHeld && generatorBoard == a.slot && g.outputBuffer != nullptr && *g.outputBuffer == a.waveformSource))
            add("board " + S(a.slot) + " plays codes the plug-in does not hold as that board's generator's");
    // Counters.
    for (const nidaq::BoardActivity& a : boards) {
        for (const nidaq::BoardActivity::CounterBuffer& c : a.counterBuffers) {
            const int index = c.counter == acqor::kCounter0 ? 0 : c.counter == acqor::kCounter1 ? 1 : -1;
            const acqor::CounterBuffer* mine = index >= 0 ? &acqor::CounterBufferOf(int16_t(a.slot), index) : nullptr;
            if (mine == nullptr || mine->data != c.buffer || !mine->driverHolds)
                add("board " + S(a.slot) + " counts into a buffer of counter " + std::to_string(c.counter) +
                    " that the plug-in does not hold as that counter's");
        }
        for (int index : {0, 1}) {
            const acqor::CounterBuffer& mine = acqor::CounterBufferOf(int16_t(a.slot), index);
            const uint32_t counter = index == 0 ? acqor::kCounter0 : acqor::kCounter1;
            const bool driverHas = std::any_of(a.counterBuffers.begin(), a.counterBuffers.end(),
                                               [&](const auto& c) { return c.counter == counter && c.buffer == mine.data; });
            if (mine.driverHolds && !driverHas)
                add("the plug-in holds counter " + std::to_string(counter) + " of board " + S(a.slot) +
                    " as the driver's, which does not hold it");
        }
    }
    return wrong;
}

// ---- the signals the waves and the FIFOs hold ----------------------------------------------

// The volts of a code as board b converts it (gain 1).
double Volts(int b, double code) { return code * 20.0 / std::ldexp(1.0, kBoardSettings[b].bits); }

standin::Wave* WaveNamed(const std::string& name) { return standin::TheHost().RootFolder().FindWave(name); }

// The code each point of a wave holds, as board b converts.
std::vector<long> Codes(int b, const std::string& wave) {
    std::vector<long> codes;
    if (standin::Wave* w = WaveNamed(wave))
        for (int32_t i = 0; i < w->PointCount(); ++i) codes.push_back(std::lround(w->Real(i) / Volts(b, 1)));
    return codes;
}

// The demo codes of scan-list position `position` for `scans` scans, from
// the demo time `t0`, on board b's converter.
std::vector<long> DemoCodes(int b, int position, int scans, double t0) {
    const double saved = acqor::DemoTime;
    acqor::DemoTime = t0;
    std::vector<long> codes;
    const BoardSettings& s = kBoardSettings[b];
    for (int k = 0; k < scans; ++k) {
        if (k > 0) acqor::AdvanceDemoTime();
        int16_t code = acqor::DemoSampleCode(position, s.unipolar != 0, s.bits);
        codes.push_back(s.unipolar != 0 && s.bits == 16 ? long(uint16_t(code)) : long(code));
    }
    acqor::DemoTime = saved;
    return codes;
}

// Scan-list position of channel c in a two-channel list "0, 1" on board b.
int Position(int b, int channel) { return kBoardSettings[b].gainPerChannel != 0 ? channel : 1 - channel; }

// What is wrong with the signal a kind on board b acquired, "" when it
// holds its own board's and channels' signal. `t0` is the demo time before
// the idle time that acquired it.
std::string SignalProblem(Kind k, int b, bool demo, double t0, const LineOutcome& check) {
    // The FIFO's integer channels take the codes as the scans read them.
    auto expectTwo = [&](const std::vector<long>& a, const std::vector<long>& c, int scans) -> std::string {
        if (int(a.size()) < scans || int(c.size()) < scans) return "too few values";
        if (demo) {
            const std::vector<long> want0 = DemoCodes(b, Position(b, 0), scans, t0);
            const std::vector<long> want1 = DemoCodes(b, Position(b, 1), scans, t0);
            if (std::vector<long>(a.begin(), a.begin() + scans) != want0 ||
                std::vector<long>(c.begin(), c.begin() + scans) != want1)
                return "not the demo signal of its board and channels";
            return {};
        }
        const long s0 = a[0] - 1000 * b;
        for (int i = 0; i < scans; ++i)
            if (a[size_t(i)] != 1000 * b + s0 + i || c[size_t(i)] != 1000 * b + 100 + s0 + i || s0 < 0)
                return "channel 0 reads " + std::to_string(a[size_t(i)]) + " and channel 1 " +
                       std::to_string(c[size_t(i)]) + " at point " + std::to_string(i);
        return {};
    };
    switch (k) {
    case Kind::Scan: return expectTwo(Codes(b, "s" + S(b) + "a"), Codes(b, "s" + S(b) + "b"), 10);
    case Kind::Fill: return expectTwo(Codes(b, "r" + S(b) + "a"), Codes(b, "r" + S(b) + "b"), 10);
    case Kind::Stream: {
        Handle fifo = standin::FindFifo("f" + S(b));
        std::vector<long> a, c;
        for (const std::vector<double>& scan : standin::ReadFifoScans(fifo, 1000, true))
            if (scan.size() == 2) {
                a.push_back(std::lround(scan[0]));
                c.push_back(std::lround(scan[1]));
            }
        return expectTwo(a, c, 5);
    }
    case Kind::Reading: {
        double expected = (1000 * b + 200) * 20.0 / 65536;
        if (demo) {
            const std::vector<long> code = DemoCodes(b, 0, 1, t0);
            expected = double(code[0]) * 0.00241;
        }
        const double got = std::atof(check.printed.c_str());
        return std::fabs(got - expected) <= 1e-5 * std::max(1.0, std::fabs(expected)) ? ""
                                                                                        : "read " + check.printed;
    }
    case Kind::Generator: {
        if (demo) return acqor::Waveform.running != 0 && acqor::Waveform.slot == b ? "" : "the generator does not run";
        const std::vector<int16_t> codes = nidaq::LoadedWaveformCodes(b);
        if (nidaq::LoadedWaveformChannels(b) != std::vector<int16_t>{0} || codes.size() != 100)
            return "board " + S(b) + " plays no codes of channel 0";
        for (int p = 0; p < 100; ++p)
            if (codes[size_t(p)] != int16_t(std::trunc((p + 10.0 * b) / 50 * 204.8)))
                return "code " + std::to_string(codes[size_t(p)]) + " at point " + std::to_string(p);
        return {};
    }
    case Kind::Counter: {
        // The counts in the counter's buffer, which the plug-in retrieves on
        // the configured board only: the driver fills it when it is armed
        // (in demo mode nothing does).
        const acqor::CounterBuffer& buffer = acqor::CounterBufferOf(int16_t(b), 0);
        if (buffer.data == nullptr || buffer.points != 20) return "no buffer of 20 counts";
        for (int32_t i = 0; !demo && i < buffer.points; ++i)
            if (buffer.data[i] != nidaq::CounterSequenceValue(uint32_t(i))) return "count " + std::to_string(i);
        return {};
    }
    }
    return {};
}

// The line that looks at a kind's result, if any: a triggered reading is
// collected on the configured board only.
std::string CheckLine(Kind k, int b) {
    if (k == Kind::Reading) return "Print fAcqor_ReadCheck(" + S(b) + ")";
    return {};
}

// ---- one case ------------------------------------------------------------------------------

struct Case {
    bool demo;
    std::vector<Kind> background;
    size_t call;       // index into CallsUnderTest
    bool refused;      // the refused line, else the line with a routine failing
    int ordinal = 0;   // the routine failing once (0: none)
    bool fullFollowUp;  // every kind on every board afterwards, else on the last board only
    // The kind the further set-ups begin with (they go round the kinds from
    // there), so that each kind comes first after some case: a set-up that
    // follows at once reads what the case left, before another one's stop
    // clears it.
    size_t firstKind = 0;
    // The failing routine fails on through that first set-up.
    bool persist = false;
};

class CaseRun {
public:
    explicit CaseRun(const Case& c) : c_(c) {}

    // Runs the case; the problems it found, each named by the case.
    std::vector<std::string> Run(std::vector<int>* ordinalsOfTheCall = nullptr) {
        const int n = int(c_.background.size());
        runner_.RunUnreadLines(Preamble(c_.demo, n));
        for (int b = 1; b <= n; ++b) {
            Expect(ConfigureLine(b), "configuring board " + S(b));
            for (const std::string& line : StartLines(c_.background[size_t(b - 1)], b))
                Expect(line, "starting the background " + std::string(KindName(c_.background[size_t(b - 1)])) +
                                 " on board " + S(b));
        }
        if (!problems_.empty()) return problems_;  // the background itself failed: no case to speak of
        const CallUnderTest call = CallsUnderTest(n)[c_.call];
        if (c_.ordinal != 0) nidaq::InjectStatus(c_.ordinal, kStatus);
        const LineOutcome outcome = Line(c_.refused ? call.refused : call.line);
        if (c_.ordinal != 0) nidaq::InjectStatus(c_.ordinal, 0);
        if (ordinalsOfTheCall != nullptr) *ordinalsOfTheCall = outcome.ordinals;
        Agree("after the call");

        // At once, before anything stops what the case left, a set-up of
        // the first kind on the last board or, taking turns, on the first,
        // when it can run beside what still runs; with the routine failing
        // on through it when the case says so. Then what runs holds its own
        // signal.
        std::vector<bool> runs;
        for (int b = 1; b <= n; ++b) runs.push_back(StillRuns(c_.background[size_t(b - 1)], b));
        const Kind first = kKinds[c_.firstKind % std::size(kKinds)];
        const int on = n > 1 && (c_.firstKind / std::size(kKinds)) % 2 == 1 ? 1 : n;
        bool firstRuns = false;
        // The board is configured again unless it is the configured one as
        // the background left it, and not when that would stop a generator
        // it plays.
        const bool reset = call.function == "fAcqor_BoardReset" && !c_.refused;
        const bool configure = reset || acqor::Board.SlotNumber != on;
        if (CanStartBeside(first, on) && !(configure && acqor::GeneratorHeldBy(on))) {
            const std::string what = "a " + std::string(KindName(first)) + " on board " + S(on) + " after the call";
            if (configure) Expect(ConfigureLine(on), "configuring board " + S(on) + " after the call");
            if (c_.persist) nidaq::InjectStatus(c_.ordinal, kStatus);
            firstRuns = true;
            for (const std::string& line : StartLines(first, on)) {
                // A start the failing routine refuses may fail; it must
                // leave the record as the driver has it all the same.
                if (c_.persist) firstRuns = Line(line).printed == "0" && firstRuns;
                else firstRuns = Expect(line, what) && firstRuns;
            }
            if (c_.persist) nidaq::InjectStatus(c_.ordinal, 0);
            Agree("after " + what);
        }
        Idle();
        for (int b = 1; b <= n; ++b) {
            const Kind k = c_.background[size_t(b - 1)];
            if (runs[size_t(b - 1)] && !(firstRuns && b == on && k == first))
                CheckSignal(k, b, "the background " + std::string(KindName(k)) + " of board " + S(b));
        }
        if (firstRuns)
            CheckSignal(first, on, "a " + std::string(KindName(first)) + " on board " + S(on) + " after the call");
        StopEverything(n);

        // A further set-up and start of every kind on each board.
        for (int b = c_.fullFollowUp ? 1 : n; b <= n; ++b) {
            Expect(ConfigureLine(b), "configuring board " + S(b) + " again");
            for (size_t i = 0; i < std::size(kKinds); ++i) {
                const Kind k = kKinds[(c_.firstKind + i) % std::size(kKinds)];
                bool started = true;
                for (const std::string& line : StartLines(k, b))
                    started = Expect(line, "a further " + std::string(KindName(k)) + " on board " + S(b)) && started;
                Agree("after a further " + std::string(KindName(k)) + " on board " + S(b));
                if (started) {
                    Idle();
                    CheckSignal(k, b, "a further " + std::string(KindName(k)) + " on board " + S(b));
                }
                Expect(StopLine(k, b), "stopping the further " + std::string(KindName(k)) + " on board " + S(b));
                Agree("after stopping the further " + std::string(KindName(k)) + " on board " + S(b));
            }
        }
        return problems_;
    }

private:
    LineOutcome Line(const std::string& line) {
        LineOutcome outcome = runner_.Run(line);
        if (!outcome.heldFreed.empty()) problems_.push_back("\"" + line + "\" freed memory the driver holds: " + outcome.heldFreed);
        return outcome;
    }
    // A line that must answer 0 in every number it prints.
    bool Expect(const std::string& line, const std::string& what) {
        const LineOutcome outcome = Line(line);
        const bool ok = outcome.printed.find_first_not_of("0 ") == std::string::npos && !outcome.printed.empty();
        if (!ok) problems_.push_back(what + " (" + line + ") answered " + outcome.printed);
        return ok;
    }
    void Agree(const std::string& when) {
        if (const std::string wrong = RecordAgainstDriver(); !wrong.empty()) problems_.push_back(when + ": " + wrong);
    }
    void Idle() {
        demoTime_ = acqor::DemoTime;
        // Two ticks: the clock moves on to a tick's end, which may be near.
        runner_.RunUnread("@advance 2");
        runner_.RunUnread("@idle");
    }
    // Whether the background kind still runs on the board, as the plug-in
    // records it (the call under test may have ended it, as it may).
    bool StillRuns(Kind k, int b) const {
        const acqor::ScanState& s = acqor::Scan;
        switch (k) {
        case Kind::Scan: return s.Scanning != 0 && s.AsyncMode != 0 && s.Device == b;
        case Kind::Fill: return s.Scanning != 0 && s.RepeatMode != 0 && s.Device == b;
        case Kind::Stream: return s.Scanning != 0 && s.FifoMode != 0 && s.Device == b;
        case Kind::Reading: return s.Scanning != 0 && s.OneReading != 0 && s.TriggerSlot == b;
        case Kind::Generator: return acqor::Waveform.running != 0 && acqor::Waveform.slot == b;
        case Kind::Counter: return acqor::CounterBufferOf(int16_t(b), 0).data != nullptr;
        }
        return false;
    }
    // Whether a kind can start on the board beside what runs: one
    // acquisition and one generator at a time, a counter without its
    // buffer. Told by what the driver runs, and by what the plug-in runs
    // without the driver (a scan it has not yet found done, demo mode):
    // not by what the plug-in may wrongly hold.
    static bool CanStartBeside(Kind k, int b) {
        const std::vector<nidaq::BoardActivity> boards = nidaq::Activities();
        if (IsAcquisition(k))
            return acqor::Scan.Scanning == 0 && std::none_of(boards.begin(), boards.end(), [](const auto& a) {
                       return a.acquisitionBufferInUse || a.conversionArmed;
                   });
        if (k == Kind::Generator)
            return acqor::Waveform.running == 0 &&
                   std::none_of(boards.begin(), boards.end(), [](const auto& a) { return a.waveformLoaded; });
        return acqor::CounterBufferOf(int16_t(b), 0).data == nullptr &&
               std::none_of(boards.begin(), boards.end(), [&](const auto& a) {
                   return a.slot == b && std::any_of(a.counterBuffers.begin(), a.counterBuffers.end(),
                                                     [](const auto& c) { return c.counter == acqor::kCounter0; });
               });
    }
    void CheckSignal(Kind k, int b, const std::string& what) {
        LineOutcome check;
        const double t0 = demoTime_;
        if (k == Kind::Reading && acqor::Board.SlotNumber != b) return;  // the driver's record says enough
        if (const std::string line = CheckLine(k, b); !line.empty()) {
            demoTime_ = acqor::DemoTime;
            check = Line(line);
        }
        if (const std::string wrong = SignalProblem(k, b, c_.demo, k == Kind::Reading ? demoTime_ : t0, check);
            !wrong.empty())
            problems_.push_back(what + " holds the wrong signal: " + wrong);
    }
    // Every activity stopped on the board that runs it; then nothing the
    // driver still uses may have been freed, and nothing may run.
    void StopEverything(int n) {
        int32_t board = 0;
        if (acqor::HeldAcquisition(board)) Line("Print fAcqor_ResetScan(" + S(board) + ")");
        int16_t generator = 0;
        if (acqor::HeldGenerator(generator)) Line("Print fAcqor_WFReset(" + S(generator) + ")");
        for (int b = 1; b <= n; ++b)
            for (const char* counter : {"13300", "13400"})
                Line("Print fAcqor_GPCTR_Counting_Finished(" + S(b) + ", " + counter + ")");
        Agree("after stopping everything");
        if (!nidaq::HeldBuffers().empty())
            problems_.push_back("after stopping everything the driver still holds " + nidaq::HeldBuffers()[0].what +
                                " of board " + S(nidaq::HeldBuffers()[0].slot));
    }

    const Case& c_;
    LineRunner runner_;
    std::vector<std::string> problems_;
    double demoTime_ = 0;
};

std::string CaseName(const Case& c) {
    const CallUnderTest call = CallsUnderTest(int(c.background.size()))[c.call];
    std::string how = c.refused ? "refused"
                      : c.ordinal == 0 ? "with no routine failing"
                      : "routine " + std::to_string(c.ordinal) +
                            (c.persist ? " failing on through the next set-up" : " failing once");
    return std::string(c.demo ? "demo, " : "") + "boards [" + BackgroundName(c.background) + "], " + call.function +
           " on board " + S(int(c.background.size())) + " " + how;
}

// Keeps the first 60 problems; the whole sweep, which runs long, also
// tells each one as it is found.
void Gather(std::vector<std::string>& problems, const std::string& problem, bool whole) {
    if (whole) std::fprintf(stderr, "left-state sweep: %s\n", problem.c_str());
    if (problems.size() < 60) problems.push_back(problem);
}

TEST(LeftStateSweep, EveryFunctionOfTheTablesIsSweptAndTheSignalsAreTheBoards) {
    // Every ending of the table has its line; each set-up kind starts and
    // holds its own board's signal on every board (the follow-up of a case
    // with nothing refused and nothing failing).
    std::set<std::string> names, table;
    for (int i = 0; i < acqor::kFunctionCount; ++i) table.insert(acqor::kFunctionTable[i].name);
    for (const CallUnderTest& c : CallsUnderTest(1)) {
        names.insert(c.function);
        EXPECT_TRUE(table.count(c.function)) << c.function << " is not in the function table";
    }
    for (const acqor::ActivityEnding& e : acqor::kActivityEndings)
        EXPECT_TRUE(names.count(acqor::kFunctionTable[acqor::Index(e.function)].name));
    const std::vector<std::vector<Kind>> backgrounds = Backgrounds();
    EXPECT_EQ(backgrounds.size(), 6u + 19u + 40u);
    Case c{false, {Kind::Counter, Kind::Counter, Kind::Counter}, 0, true, 0, true};
    CaseRun run(c);
    const std::vector<std::string> problems = run.Run();
    EXPECT_TRUE(problems.empty()) << Listed(problems);
}

TEST(LeftStateSweep, ARefusedOrFailedCallLeavesNothingALaterCallOfAnyBoardReads) {
    const auto started = std::chrono::steady_clock::now();
    const bool whole = standin::sweep::WholeSweep();
    const std::vector<std::vector<Kind>> backgrounds = Backgrounds();
    size_t cases = 0, index = 0;
    std::map<size_t, size_t> sampledOfCall;  // cases of each call so far, for the kind the set-ups begin with
    std::vector<std::string> problems;
    for (bool demo : {false, true}) {
        for (size_t bg = 0; bg < backgrounds.size(); ++bg) {
            const std::vector<Kind>& background = backgrounds[bg];
            const size_t calls = CallsUnderTest(int(background.size())).size();
            for (size_t call = 0; call < calls; ++call) {
                // The sample: every call under test, each on a background of
                // its own turn, in both columns.
                const size_t turn = index++;
                if (!whole && !standin::sweep::InSample(turn, demo ? 37 : 11, call)) continue;
                std::vector<Case> variants;
                const size_t first = sampledOfCall[call]++;
                variants.push_back({demo, background, call, true, 0, whole || turn % 3 == 0, first});
                if (!demo) {
                    // The routines the line calls, from its run without failures.
                    std::vector<int> ordinals;
                    {
                        standin::sweep::Watchdog watchdog("left-state clean " + CaseName(variants[0]), 300);
                        Case clean{demo, background, call, false, 0, false};
                        CaseRun run(clean);
                        const std::vector<std::string> found = run.Run(&ordinals);
                        ++cases;
                        for (const std::string& p : found) Gather(problems, CaseName(clean) + ": " + p, whole);
                    }
                    std::sort(ordinals.begin(), ordinals.end());
                    ordinals.erase(std::unique(ordinals.begin(), ordinals.end()), ordinals.end());
                    for (size_t o = 0; o < ordinals.size(); ++o)
                        if (whole || o == turn % ordinals.size())
                            for (bool persist : {false, true})
                                if (whole || persist == (turn % 2 == 1))
                                    variants.push_back({demo, background, call, false, ordinals[o],
                                                        whole || turn % 3 == 1, first + o + 1, persist});
                }
                for (const Case& c : variants) {
                    standin::sweep::Watchdog watchdog("left-state " + CaseName(c), 300);
                    CaseRun run(c);
                    // The whole sweep runs for hours: it tells how far it is.
                    if (whole && ++cases % 250 == 0)
                        std::fprintf(stderr, "left-state sweep: %zu cases, at %s\n", cases, CaseName(c).c_str());
                    if (!whole) ++cases;
                    for (const std::string& p : run.Run()) Gather(problems, CaseName(c) + ": " + p, whole);
                }
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("left-state sweep: %zu cases (%s) in %.1f s\n", cases, whole ? "whole sweep" : "CI sample", seconds);
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems (at most 60 shown):" << Listed(problems);
}

}  // namespace
}  // namespace acqor_sweep::left_state
