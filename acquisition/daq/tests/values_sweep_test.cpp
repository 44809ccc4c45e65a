// A code reaches every route as the same value. For every kind of board
// (an E-series board with a gain per channel, a board with one gain for all
// channels), each polarity, each resolution of its converter (8, 12 and 16
// bits) and each gain, the board gives each of two channels a fixed code
// (the lowest and highest codes its converter has, within a few), and
// every route reads them: the waves of a scan that waits, of a background
// scan, of a repeated fill and of a single scan (single and double
// precision); the FIFO channels of each type a stream takes (32-bit and
// 64-bit floats get volts, 32-bit and 16-bit integers the code); single
// readings and triggered readings through the driver's scaling. What holds:
// every float route gives code × span / 2^bits / gain, the code read
// without sign on a unipolar 16-bit board; every integer route gives the
// code; a route that cannot give it (a 16-bit channel for codes above
// 32767) is refused when it is set up.
//
// CI runs a sample; ORVIK_WHOLE_SWEEP=1 runs every case.
#include "sweep_support.h"

#include <gtest/gtest.h>
#include <standin/fifos.h>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace acqor_sweep::values {
namespace {

std::string S(long v) { return std::to_string(v); }

struct Board {
    bool eSeries;  // with a gain per channel; else one gain, event counters
    bool unipolar;
    int bits;
    int gain;  // -1 stands for 0.5
};

std::string Name(const Board& b) {
    return std::string(b.eSeries ? "E-series board" : "one-gain board") + ", " +
           (b.unipolar ? "unipolar" : "bipolar") + ", " + std::to_string(b.bits) + " bits, gain " +
           std::to_string(b.gain);
}

// The codes of channels 0 and 1: near the lowest and the highest the
// converter has.
long Code(const Board& b, int channel) {
    const long full = 1L << b.bits;
    if (b.unipolar) return channel == 0 ? full - 5 : 3;
    return channel == 0 ? -(full / 2) + 3 : full / 2 - 7;
}

double Volts(const Board& b, int channel) {
    const double gain = b.gain == -1 ? 0.5 : double(b.gain);
    return double(Code(b, channel)) * 20.0 / std::ldexp(1.0, b.bits) / gain;
}

// The code as the board's 16-bit sample holds it, as a script writes it.
long Stored(const Board& b, int channel) { return long(int16_t(uint16_t(Code(b, channel) & 0xFFFF))); }

std::vector<std::string> Preamble(const Board& b) {
    const std::string gpc = b.eSeries ? "1" : "0";
    std::vector<std::string> lines = {
        "@daq-board 1 204",
        "@daq-info 1 11040 " + std::to_string(b.bits),
        "@daq-generator 1 " + S(Code(b, 1) - Code(b, 0)) + " 0 " + S(Code(b, 0)),
        "@daq-codes 1 0 " + S(Stored(b, 0)),
        "@daq-codes 1 1 " + S(Stored(b, 1)),
        "@daq-check-step 100",
        "@fifo-make fa 4000 0.001 float32 float64",
        "@fifo-make fb 4000 0.001 int32 int32",
        "@fifo-make fc 4000 0.001 int16 int16",
        "@load acqor",
        "@idle",
        "Make/O/N=10 w0, o0, r0, s0",
        "Make/O/D/N=10 w1, o1, r1, s1",
        "Print fAcqor_BoardReset(1), fAcqor_SetInputChans(1, 8, " + std::to_string(b.bits) + ", " + gpc +
            ", 1), fAcqor_SetCounters(1, " + (b.eSeries ? "2" : "0") + ", 0, 0), fAcqor_InputConfig(1, " +
            (b.unipolar ? "1" : "0") + ", 0, 20)",
    };
    for (const char* w : {"w0", "w1", "o0", "o1", "r0", "r1"})
        lines.push_back(std::string("SetScale/P x 0, 0.001, \"s\", ") + w);
    return lines;
}

std::string Num(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

bool Near(double got, double want) { return std::fabs(got - want) <= 1e-6 * std::max(1.0, std::fabs(want)); }

standin::Wave* WaveNamed(const std::string& name) { return standin::TheHost().RootFolder().FindWave(name); }

// The problems of one board: each route's value against the code's.
std::vector<std::string> RunBoard(const Board& b) {
    std::vector<std::string> problems;
    LineRunner runner;
    runner.RunUnreadLines(Preamble(b));
    const std::string g = std::to_string(b.gain);
    auto expectZero = [&](const std::string& line) {
        const LineOutcome o = runner.Run(line);
        if (o.printed.find_first_not_of("0 ") != std::string::npos || o.printed.empty())
            problems.push_back("\"" + line + "\" answered " + o.printed);
    };
    auto waves = [&](const std::string& route, const std::string& a, const std::string& c, int point) {
        for (int ch = 0; ch < 2; ++ch) {
            standin::Wave* w = WaveNamed(ch == 0 ? a : c);
            const double got = w != nullptr ? w->Real(point) : std::nan("");
            if (!Near(got, Volts(b, ch)))
                problems.push_back(route + " gives channel " + std::to_string(ch) + " " + Num(got) + ", not " +
                                   Num(Volts(b, ch)) + " (code " + S(Code(b, ch)) + ")");
        }
    };
    auto fifo = [&](const std::string& name, bool integers) {
        const std::vector<std::vector<double>> scans = standin::ReadFifoScans(standin::FindFifo(name), 1, false);
        if (scans.empty() || scans[0].size() != 2) {
            problems.push_back("the stream into " + name + " wrote no scan");
            return;
        }
        for (int ch = 0; ch < 2; ++ch) {
            const double want = integers ? double(Code(b, ch)) : Volts(b, ch);
            if (!Near(scans[0][size_t(ch)], want))
                problems.push_back("the stream's channel " + std::to_string(ch) + " of " + name + " gives " +
                                   Num(scans[0][size_t(ch)]) + ", not " + Num(want));
        }
    };

    expectZero("Print fAcqor_ScanWaves(1, " + g + ", \"w0,0;w1,1\", 0)");
    waves("a scan", "w0", "w1", 5);
    expectZero("Print fAcqor_ScanAsyncStart(1, " + g + ", \"o0,0;o1,1\", 0, \"\", \"\", \"\")");
    runner.RunUnread("@advance 2");
    runner.RunUnread("@idle");
    runner.RunUnread("Print fAcqor_ResetScan(1)");
    waves("a background scan", "o0", "o1", 5);
    expectZero("Print fAcqor_ScanWavesRepeat(1, " + g + ", \"r0,0;r1,1\", 0, \"\", \"\", \"\")");
    runner.RunUnread("@advance 2");
    runner.RunUnread("@idle");
    runner.RunUnread("Print fAcqor_StopFillRepeat(1)");
    waves("a repeated fill", "r0", "r1", 5);
    expectZero("Print fAcqor_ScanOnce(1, " + g + ", 2, \"s0,0;s1,1\", 0)");
    waves("a single scan", "s0", "s1", 2);
    for (const char* name : {"fa", "fb", "fc"}) {
        const std::string line = std::string("Print fAcqor_ScanFIFO(1, ") + g + ", \"" + name + "; 0, 1\", 2, 0x40, \"\", \"\")";
        const bool refusedNarrow = std::string(name) == "fc" && b.unipolar && b.bits == 16;
        const LineOutcome o = runner.Run(line);
        if (refusedNarrow) {
            if (o.printed != "1" || o.error != 10059)
                problems.push_back("a 16-bit FIFO channel for codes to 65535 answered " + o.printed);
            continue;
        }
        if (o.printed != "0") {
            problems.push_back("\"" + line + "\" answered " + o.printed);
            continue;
        }
        runner.RunUnread("@advance 2");
        runner.RunUnread("@idle");
        runner.RunUnread("Print fAcqor_ScanFIFOStop(1)");
        fifo(name, std::string(name) != "fa");
    }
    // Readings into a variable, which keeps every digit.
    auto reading = [&](const std::string& call) {
        runner.RunUnread("Variable/G reading = " + call);
        standin::Variable* v = standin::TheHost().RootFolder().FindVariable("reading");
        return v != nullptr ? v->real : std::nan("");
    };
    for (int ch = 0; ch < 2; ++ch) {
        const std::string c = std::to_string(ch);
        double got = reading("fAcqor_ReadChan(1, " + c + ", " + g + ")");
        if (!Near(got, Volts(b, ch)))
            problems.push_back("a single reading of channel " + c + " gives " + Num(got) + ", not " + Num(Volts(b, ch)));
        runner.RunUnread("Print fAcqor_ReadTrig(1, " + c + ", " + g + ")");
        got = reading("fAcqor_ReadCheck(1)");
        if (!Near(got, Volts(b, ch)))
            problems.push_back("a triggered reading of channel " + c + " gives " + Num(got) + ", not " +
                               Num(Volts(b, ch)));
        runner.RunUnread("Print fAcqor_ResetScan(1)");
    }
    for (std::string& p : problems) p = Name(b) + ": " + p;
    return problems;
}

TEST(ValuesSweep, ACodeReachesEveryRouteAsTheSameValue) {
    const auto started = std::chrono::steady_clock::now();
    const bool whole = standin::sweep::WholeSweep();
    std::vector<std::string> problems;
    size_t index = 0, run = 0;
    for (bool eSeries : {true, false})
        for (bool unipolar : {false, true})
            for (int bits : {8, 12, 16})
                for (int gain : {1, -1, 10}) {
                    const Board b{eSeries, unipolar, bits, gain};
                    if (!whole && !standin::sweep::InSample(index++, 5, 1)) continue;
                    standin::sweep::Watchdog watchdog("values sweep, " + Name(b), 300);
                    ++run;
                    for (const std::string& p : RunBoard(b))
                        if (problems.size() < 60) problems.push_back(p);
                }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("values sweep: %zu boards (%s) in %.1f s\n", run, whole ? "whole sweep" : "CI sample", seconds);
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems (at most 60 shown):" << Listed(problems);
}

}  // namespace
}  // namespace acqor_sweep::values
