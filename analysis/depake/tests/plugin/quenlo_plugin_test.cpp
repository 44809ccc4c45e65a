// libquenlo.so loaded by the host stand-in: its seventeen functions called
// as the host calls them, on real waves.
#include <orvik/analysis_testing.h>
#include <orvik/host_record.h>

#include <standin/data_folder.h>
#include <standin/host.h>
#include <standin/waves.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace {

using standin::FunctionArg;
using standin::TheHost;

constexpr int kMarkModified = 1;

class QuenloPlugin : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        plugin_ = &TheHost().Load("quenlo", ORVIK_PLUGIN_DIR);
        ASSERT_EQ(plugin_->startupResult, 0);
        ASSERT_EQ(plugin_->functions.size(), 17u);
        TheHost().ClearHistory();
        TheHost().ClearRequestLog();
    }
    void TearDown() override { TheHost().Reset(); }

    // A spectrum of n points, `dx` Hz apart, point `centre` at 0 Hz.
    static standin::Wave& Spectrum(const std::string& name, const std::vector<double>& values, double dx,
                                   int32_t centre, const char* units = "Hz") {
        standin::Wave& w = standin::MakeWave(name, values);
        w.SetScaling(0, dx, -centre * dx);
        w.SetUnits(0, units);
        return w;
    }
    static standin::Wave& Plain(const std::string& name, const std::vector<double>& values) {
        return standin::MakeWave(name, values);
    }
    // A narrow line of unit height at point `at`, n points.
    static std::vector<double> Line(int32_t n, int32_t at) {
        std::vector<double> v(size_t(n), 0.0);
        v[size_t(at)] = 1.0;
        return v;
    }

    // Calls through message 14 with `resultIn` in the result slot.
    int32_t Call(const std::string& function, const std::vector<FunctionArg>& args, double resultIn = 99.0,
                 double* resultOut = nullptr) {
        const int index = analysis_testing::IndexOf(*plugin_, function);
        EXPECT_GE(index, 0) << function;
        analysis_testing::ParamBlock block(plugin_->functions.at(size_t(index)));
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i].kind == FunctionArg::Number)
                block.SetNumber(i, args[i].number);
            else
                block.SetWave(i, args[i].wave);
        }
        block.SetResult(resultIn);
        const int32_t error =
            TheHost().Send(*plugin_, MessageCallFunction, {index, int32_t(uintptr_t(block.Data()))});
        if (resultOut != nullptr) *resultOut = block.Result();
        return error;
    }
    static FunctionArg W(const std::string& name) {
        standin::Wave* w = standin::LookUpWave(name);
        return FunctionArg::WaveArg(w != nullptr ? w->Block() : nullptr);
    }
    static FunctionArg N(double v) { return FunctionArg::Num(v); }
    static standin::Wave& Get(const std::string& name) { return *standin::LookUpWave(name); }
    static std::vector<double> Values(const std::string& name) { return Get(name).Values(); }
    static std::string History() { return TheHost().HistoryText(); }
    static std::vector<std::string> Lines() { return TheHost().HistoryLines(); }
    static void Clear() {
        TheHost().ClearHistory();
        TheHost().ClearRequestLog();
    }
    static std::vector<std::string> Marked() {
        std::vector<std::string> names;
        for (const standin::RequestLogEntry& e : TheHost().RequestLog()) {
            if (e.code != kMarkModified) continue;
            standin::Wave* w = standin::WaveOfHandle(reinterpret_cast<Handle>(uintptr_t(e.items.at(0))));
            names.push_back(w != nullptr ? w->Name() : "?");
        }
        return names;
    }
    static bool AllReleased() { return analysis_testing::AllReleased(); }
    static double Sum(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

    standin::Plugin* plugin_ = nullptr;
};

// ---- the Pake-pattern functions ---------------------------------------------------------

// The area kept is (n_iter - 1)/n_iter of the input's (end points zeroed,
// nothing beyond the axis): it tells the orientation count used.
TEST_F(QuenloPlugin, PakePatternsUseTheOrientationCountOr1000OutsideTwoToAMillion) {
    struct Case {
        double requested;
        double used;
        bool notice;
    } const kCases[] = {{1, 1000, true},       {0, 1000, true},      {-5, 1000, true},        {2.9, 2, false},
                        {50, 50, false},       {1e6, 1e6, false},    {1000001, 1000, true},   {1e9, 1000, true},
                        {2147483648.0, 1000, true}, {HUGE_VAL, 1000, true}, {std::nan(""), 1000, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.requested);
        Spectrum("spectrum", Line(64, 40), 100.0, 32);
        Plain("pake", {0.0});
        Clear();
        double result = 0;
        ASSERT_EQ(Call("qel_pake_f", {W("spectrum"), W("pake"), N(c.requested)}, 99.0, &result), 0);
        EXPECT_EQ(result, 0.0);
        EXPECT_EQ(History(), c.notice ? "qel_pake_f: number of iterations should be between 2 and 1,000,000 "
                                        "(using 1,000 now)!!!\r"
                                      : "");
        EXPECT_NEAR(Sum(Values("pake")), (c.used - 1) / c.used, 1e-9);
        // The output takes the input's length, axis and units.
        EXPECT_EQ(Values("pake").size(), 64u);
        EXPECT_EQ(Get("pake").Delta(0), 100.0);
        EXPECT_EQ(Get("pake").Offset(0), -3200.0);
        EXPECT_EQ(Get("pake").Units(0), "Hz");
        EXPECT_EQ(Marked(), (std::vector<std::string>{"pake"}));
        EXPECT_TRUE(AllReleased());
    }
}

// A pattern or exchange matrix is worked out before its output changes: a
// call whose work storage cannot be had (whichever block fails) answers 1
// after the shared numerics' notice, with the output as it was, its size
// and units included; the same call with its storage then makes the output.
TEST_F(QuenloPlugin, WithoutWorkStorageTheOutputStaysAsItWas) {
    struct Case {
        const char* function;
        std::vector<const char*> waves;
        std::vector<double> numbers;
    } const kCases[] = {
        {"qel_pake_f", {"spectrum", "out"}, {40}},
        {"qel_pake_ellips_f", {"spectrum", "out"}, {40, 0.3}},
        {"qel_pake2d_short_f", {"spectrum", "out"}, {40}},
        {"qel_pake2d_long_f", {"spectrum", "out"}, {}},
        {"qel_sim2d_ft", {"out", "spectrum", "spectrum"}, {4, 40, 0.1}},
        {"qel_sim2d_ft_nomue", {"out", "spectrum", "spectrum"}, {4, 0.1}},
    };
    for (const Case& c : kCases) {
        bool made = false;
        for (int failing = 1; !made && failing < 40; ++failing) {
            SCOPED_TRACE(testing::Message() << c.function << ", block " << failing << " refused");
            Spectrum("spectrum", Line(16, 11), 100.0, 8);
            Plain("out", {1, 2, 3, 4});
            std::vector<FunctionArg> args;
            for (const char* w : c.waves) args.push_back(W(w));
            for (double n : c.numbers) args.push_back(N(n));
            Clear();
            int ptrs = 0;
            TheHost().Memory().SetFailurePolicy([&](const standin::AllocationRequest& r) {
                return r.kind == standin::AllocationRequest::NewPtr && ++ptrs == failing;
            });
            const int32_t error = Call(c.function, args);
            TheHost().Memory().SetFailurePolicy(nullptr);
            EXPECT_TRUE(AllReleased());
            if (error == 0) {
                made = true;
                EXPECT_EQ(Marked(), (std::vector<std::string>{"out"}));
                EXPECT_EQ(Get("out").Units(0), "Hz");
                continue;
            }
            EXPECT_EQ(error, 1);
            EXPECT_EQ(History().rfind("\tError!!!\r", 0), 0u) << History();
            EXPECT_EQ(Values("out"), (std::vector<double>{1, 2, 3, 4}));
            EXPECT_EQ(Get("out").Units(0), "");
            EXPECT_TRUE(Marked().empty());
        }
        EXPECT_TRUE(made) << c.function;
    }
}

// A spectrum whose axis offset is NaN or infinite places no line: every
// pattern made from it is NaN throughout, not the 0 of lines that fell off
// the axis.
TEST_F(QuenloPlugin, AnAxisThatIsNoNumberGivesPatternsOfNaN) {
    struct Case {
        const char* function;
        std::vector<double> numbers;
    } const kCases[] = {
        {"qel_pake_f", {40}},
        {"qel_pake_ellips_f", {40, 0.3}},
        {"qel_pake_f_nomue", {}},
        {"qel_pake2d_short_f", {40}},
        {"qel_pake2d_long_f", {}},
    };
    for (double offset : {std::nan(""), HUGE_VAL}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(testing::Message() << c.function << ", offset " << offset);
            Spectrum("spectrum", Line(16, 11), 100.0, 8).SetScaling(0, 100.0, offset);
            Spectrum("out", std::vector<double>(4, 1.0), 100.0, 2);
            std::vector<FunctionArg> args{W("spectrum"), W("out")};
            for (double n : c.numbers) args.push_back(N(n));
            ASSERT_EQ(Call(c.function, args), 0);
            const std::vector<double> v = Values("out");
            ASSERT_FALSE(v.empty());
            for (double x : v) EXPECT_TRUE(std::isnan(x)) << x;
        }
    }
}

TEST_F(QuenloPlugin, SpectraMustBeInHzExactly) {
    for (const char* units : {"kHz", "hz", ""}) {
        Spectrum("spectrum", Line(16, 10), 100.0, 8, units);
        Plain("pake", {5.0});
        Clear();
        ASSERT_EQ(Call("qel_pake_f", {W("spectrum"), W("pake"), N(10)}), 10006);
        EXPECT_EQ(History(), "qel_pake_f works only for spectra (Hz as units)!!!\r");
        EXPECT_EQ(Values("pake"), (std::vector<double>{5.0}));
        Clear();
        ASSERT_EQ(Call("qel_find_spec_center", {W("spectrum"), N(-0.2), N(0.2)}), 10006);
        EXPECT_EQ(History(), "qel_pake_f works only for spectra (Hz as units)!!!\r");
    }
}

TEST_F(QuenloPlugin, CommonChecksGiveTheirCodes) {
    Spectrum("spectrum", Line(16, 10), 100.0, 8);
    standin::MakeWave("two", std::vector<double>(16, 0.0), standin::num_type::kFloat64, {4, 4, 0, 0});
    standin::MakeWave("single", std::vector<double>(16, 0.0), standin::num_type::kFloat32);
    standin::MakeWave("complex", std::vector<double>(32, 0.0),
                      standin::num_type::kFloat64 | standin::num_type::kComplex);
    EXPECT_EQ(Call("qel_pake_f", {W("spectrum"), FunctionArg::WaveArg(nullptr), N(10)}), 2);
    EXPECT_EQ(Call("qel_pake_f", {W("spectrum"), W("two"), N(10)}), 10003);
    EXPECT_EQ(Call("qel_pake_f", {W("spectrum"), W("complex"), N(10)}), 101);
    Clear();
    EXPECT_EQ(Call("qel_pake_f", {W("spectrum"), W("single"), N(10)}), 10006);
    EXPECT_EQ(History(), "\tqel_t2_l2 works only with double precisions waves!!!\r");
    // The 2-D functions take an output of any shape and make it n x n.
    EXPECT_EQ(Call("qel_pake2d_long_f", {W("spectrum"), W("single")}), 10006);
    EXPECT_EQ(Call("qel_pake2d_long_f", {W("spectrum"), W("two")}), 0);
    EXPECT_EQ(Get("two").Sizes()[0], 16);
    EXPECT_EQ(Get("two").Sizes()[1], 16);
}

// Both 2-D patterns are n x n, exactly symmetric, with the spectrum's axis
// and units in both dimensions.
TEST_F(QuenloPlugin, TwoDimensionalPatternsAreExactlySymmetric) {
    std::vector<double> spectrum(24, 0.0);
    spectrum[15] = 1.0;
    spectrum[17] = 0.5;
    spectrum[5] = 0.25;
    Spectrum("spectrum", spectrum, 50.0, 12);
    for (const char* function : {"qel_pake2d_short_f", "qel_pake2d_long_f"}) {
        SCOPED_TRACE(function);
        Plain("p2", {1, 2, 3});
        const bool grid = std::string(function) == "qel_pake2d_short_f";
        ASSERT_EQ(grid ? Call(function, {W("spectrum"), W("p2"), N(300)}) : Call(function, {W("spectrum"), W("p2")}), 0);
        const standin::Wave& p2 = Get("p2");
        ASSERT_EQ(p2.Sizes()[0], 24);
        ASSERT_EQ(p2.Sizes()[1], 24);
        const std::vector<double> v = p2.Values();
        double largest = 0;
        for (int32_t a = 0; a < 24; ++a) {
            for (int32_t b = 0; b < 24; ++b) {
                EXPECT_EQ(v[size_t(a * 24 + b)], v[size_t(b * 24 + a)]);
                largest = std::max(largest, v[size_t(a * 24 + b)]);
            }
        }
        EXPECT_GT(largest, 0.0);
        for (int d = 0; d < 2; ++d) {
            EXPECT_EQ(p2.Units(d), "Hz");
            EXPECT_EQ(p2.Delta(d), 50.0);
            EXPECT_EQ(p2.Offset(d), -600.0);
        }
    }
}

// Without a grid the pattern is sampled on the output's own axis and length;
// a line at 0 Hz stays whole at the point nearest 0.
TEST_F(QuenloPlugin, ThePatternWithoutAGridKeepsTheOutputsAxis) {
    Spectrum("spectrum", Line(16, 8), 100.0, 8);  // the line at 0 Hz
    standin::Wave& out = Spectrum("pake", std::vector<double>(10, 3.0), 40.0, 5);
    out.SetUnits(0, "");
    ASSERT_EQ(Call("qel_pake_f_nomue", {W("spectrum"), W("pake")}), 0);
    EXPECT_EQ(Values("pake"), (std::vector<double>{0, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(Get("pake").Delta(0), 40.0);
    EXPECT_EQ(Get("pake").Units(0), "Hz");
}

// Waves of the oldest header keep their data off the 8-byte boundary: the
// functions work on copies and give the same values.
TEST_F(QuenloPlugin, WavesOfTheOldestHeaderGiveTheSameResults) {
    std::vector<double> spectrum(64, 0.0);
    spectrum[40] = 1.0;
    spectrum[20] = 0.5;
    Spectrum("spectrum", spectrum, 100.0, 32);
    Plain("pake", {0.0});
    ASSERT_EQ(Call("qel_pake_f", {W("spectrum"), W("pake"), N(200)}), 0);
    const std::vector<double> aligned = Values("pake");
    TheHost().Waves().newHeaderVersion = 0;
    Spectrum("old", spectrum, 100.0, 32);
    Plain("oldpake", {0.0});
    ASSERT_EQ(Get("old").HeaderVersion(), 0);
    ASSERT_EQ(Call("qel_pake_f", {W("old"), W("oldpake"), N(200)}), 0);
    EXPECT_EQ(Values("oldpake"), aligned);
}

// ---- iterative de-Pake-ing --------------------------------------------------------------

TEST_F(QuenloPlugin, DepakeIterUsesFourSweepsOutsideTwoToHundred) {
    for (double sweeps : {1.0, 101.0, 100.0}) {
        SCOPED_TRACE(sweeps);
        std::vector<double> spectrum(128, 0.0);
        spectrum[60] = 1.0;
        spectrum[68] = 1.0;
        Spectrum("powder", spectrum, 100.0, 64);
        Plain("oriented", {0.0});
        Clear();
        ASSERT_EQ(Call("qel_depake_iter_f", {W("powder"), W("oriented"), N(-1.0), N(1.0), N(1), N(sweeps)}), 0);
        std::vector<std::string> lines = Lines();
        const bool outside = sweeps != 100.0;
        ASSERT_EQ(lines.size(), outside ? 2u : 1u) << History();
        if (outside) {
            EXPECT_EQ(lines[0], "qel_depake_iter_f: number of iterations should be between 2 and 100 (using 4 now)!!!");
        }
        // H = 10 points: the region used runs from -1.0 to +1.0 kHz.
        EXPECT_EQ(lines.back(), std::string("\tquenlo from -1.0 to 1.0kHz (center: point# 64, f: 0.0kHz) with ") +
                                    (outside ? "4" : "100") + " iterations");
        const std::vector<double> out = Values("oriented");
        ASSERT_EQ(out.size(), 21u);
        EXPECT_EQ(out[10], 0.0);
        EXPECT_EQ(Get("oriented").Delta(0), 200.0);
        EXPECT_EQ(Get("oriented").Offset(0), -2000.0);
    }
}

// Regions the engine could not read within the spectrum, and a spectrum
// without a scale, are refused with notices.
TEST_F(QuenloPlugin, DepakeIterRefusesRegionsAndSpectraItCannotUse) {
    struct Case {
        double start, end;
        int32_t centre;
        bool zero;
        const char* notice;
    } const kCases[] = {
        {-9.0, 1.0, 64, false, "dep_start out of range in qel_depake_iter_f!!!\r"},
        {-1.0, 9.0, 64, false, "qel_depake_iter_f requires point numbers smaller than the wave length!!!\r"},
        {-3.5, 3.5, 64, false,
         "qel_depake_iter_f requires the quenlo region to be less than 1/2 the original point number!!!\r"},
        {-0.2, 1.0, 15, false,
         "qel_depake_iter_f requires twice the quenlo region on either side of the center to lie within the wave!!!\r"},
        {-1.0, 1.0, 64, true, "qel_depake_iter_f requires a spectrum that is not all zero!!!\r"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.notice);
        std::vector<double> spectrum(128, 0.0);
        if (!c.zero) spectrum[70] = 1.0;
        Spectrum("powder", spectrum, 100.0, c.centre);
        Plain("oriented", {7.0});
        Clear();
        ASSERT_EQ(Call("qel_depake_iter_f", {W("powder"), W("oriented"), N(c.start), N(c.end), N(1), N(4)}),
                  10006);
        EXPECT_EQ(History(), c.notice);
        EXPECT_EQ(Values("oriented"), (std::vector<double>{7.0}));
        EXPECT_TRUE(AllReleased());
    }
}

// ---- centre and area steps -------------------------------------------------------------

TEST_F(QuenloPlugin, FindSpecCenterPrintsSixLinesAndLeavesTheResult) {
    std::vector<double> spectrum(64, 0.0);
    for (int i = 24; i <= 40; ++i) spectrum[size_t(i)] = 1.0 + 0.01 * i;
    Spectrum("spectrum", spectrum, 100.0, 32);
    double result = 0;
    ASSERT_EQ(Call("qel_find_spec_center", {W("spectrum"), N(-0.8), N(0.8)}, 99.0, &result), 0);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 6u) << History();
    EXPECT_EQ(lines[0].rfind("\tAsymmetry(#  32-0,+0.00kHz) = ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("\t\tSuggesting    #  32 = +0.000kHz"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[5].rfind("\tAsymmetry(#  32-5,-0.50kHz) = ", 0), 0u) << lines[5];
    EXPECT_NE(lines[5].find("\t\tAsymmetry(#  32+5,+0.50kHz) = "), std::string::npos) << lines[5];
    EXPECT_EQ(result, 99.0);
    EXPECT_TRUE(Marked().empty());
}

TEST_F(QuenloPlugin, MakeSpecCenterMovesTheGivenFrequencyToZero) {
    Spectrum("spectrum", std::vector<double>(64, 1.0), 100.0, 17);  // point 32 at 1500 Hz
    double result = 0;
    ASSERT_EQ(Call("qel_make_spec_center", {W("spectrum"), N(1.5)}, 99.0, &result), 0);
    EXPECT_EQ(Get("spectrum").Offset(0) + 32 * Get("spectrum").Delta(0), 0.0);
    ASSERT_EQ(Call("qel_make_spec_center", {W("spectrum"), N(1.5)}), 0);
    EXPECT_EQ(Get("spectrum").Offset(0) + 32 * Get("spectrum").Delta(0), -1500.0);
    EXPECT_EQ(result, 99.0);
    EXPECT_EQ(Values("spectrum"), std::vector<double>(64, 1.0));
    EXPECT_EQ(Marked(), (std::vector<std::string>{"spectrum", "spectrum"}));
}

TEST_F(QuenloPlugin, ClicksNeedOneToHundredCarbons) {
    // A symmetric spectrum rising towards its edges.
    std::vector<double> spectrum(64, 0.0);
    for (int i = 8; i < 56; ++i) spectrum[size_t(i)] = 1.0 + 0.1 * std::abs(2 * i - 63);
    Spectrum("spectrum", spectrum, 100.0, 32);  // point 32 at 0 Hz; the halves mirror about 31.5
    for (double n : {0.0, 101.0}) {
        Plain("clicks", {7.0});
        Clear();
        ASSERT_EQ(Call("qel_clicks", {W("spectrum"), W("clicks"), N(1), N(-2.0), N(-0.5), N(0.5), N(2.0), N(0), N(n)}),
                  10006);
        EXPECT_EQ(History(), "qel_clicks: n_carbon has to be in 1..100!!!\r");
        EXPECT_EQ(Values("clicks"), (std::vector<double>{7.0}));
    }
    // One slice per side, where each region's area reaches half: left
    // positions are negative Hz, right ones positive, the average between.
    double position[3] = {};
    for (int side = -1; side <= 1; ++side) {
        Clear();
        ASSERT_EQ(Call("qel_clicks", {W("spectrum"), W("clicks"), N(side), N(-2.0), N(-0.5), N(0.5), N(2.0), N(0), N(1)}),
                  0);
        const std::vector<std::string> lines = Lines();
        ASSERT_EQ(lines.size(), 3u) << History();
        EXPECT_EQ(lines[0].rfind("\tarea_left\t\t", 0), 0u);
        EXPECT_EQ(lines[2].rfind("\tdelta_area/area_aver\t", 0), 0u);
        EXPECT_EQ(lines[2].back(), '%');
        ASSERT_EQ(Values("clicks").size(), 1u);
        position[side + 1] = Values("clicks")[0];
    }
    EXPECT_LT(position[0], -500.0);
    EXPECT_GT(position[0], -2000.0);
    EXPECT_GT(position[2], 500.0);
    EXPECT_LT(position[2], 2000.0);
    EXPECT_DOUBLE_EQ(position[1], (-position[0] + position[2]) / 2);
    EXPECT_EQ(Get("clicks").Offset(0), 2.0);
    EXPECT_EQ(Get("clicks").Delta(0), 1.0);
    EXPECT_EQ(Get("clicks").Units(-1), "Hz");
    // Dimensionless: divided by 125250 Hz, the left positions made positive.
    ASSERT_EQ(Call("qel_clicks", {W("spectrum"), W("clicks"), N(-1), N(-2.0), N(-0.5), N(0.5), N(2.0), N(1), N(1)}), 0);
    EXPECT_DOUBLE_EQ(Values("clicks")[0], -position[0] / 125250.0);
    EXPECT_EQ(Get("clicks").Units(-1), "");
}

// A frequency that is not a number names no point of the spectrum: a region
// with such an end lies within no wave, and a centre that is no finite
// frequency would leave the axis nowhere. Each is refused with its notice,
// nothing changed.
TEST_F(QuenloPlugin, FrequenciesThatAreNoNumbersNameNoPoint) {
    std::vector<double> spectrum(64, 0.0);
    for (int i = 8; i < 56; ++i) spectrum[size_t(i)] = 1.0 + 0.1 * std::abs(2 * i - 63);
    Spectrum("spectrum", spectrum, 100.0, 32);
    const double kNaN = std::nan("");
    const double regions[4][4] = {
        {kNaN, -0.5, 0.5, 2.0}, {-2.0, kNaN, 0.5, 2.0}, {-2.0, -0.5, kNaN, 2.0}, {-2.0, -0.5, 0.5, kNaN}};
    for (const auto& r : regions) {
        Plain("clicks", {7.0});
        Clear();
        ASSERT_EQ(Call("qel_clicks", {W("spectrum"), W("clicks"), N(0), N(r[0]), N(r[1]), N(r[2]), N(r[3]), N(0), N(3)}),
                  10006);
        EXPECT_EQ(History(), "qel_clicks requires each region to run upward and, with 2 points beyond its inner end, "
                             "to lie within the wave!!!\r");
        EXPECT_EQ(Values("clicks"), (std::vector<double>{7.0}));
        EXPECT_TRUE(Marked().empty());
    }
    for (const auto& ends : {std::pair{kNaN, 0.8}, std::pair{-0.8, kNaN}}) {
        Clear();
        ASSERT_EQ(Call("qel_find_spec_center", {W("spectrum"), N(ends.first), N(ends.second)}), 10006);
        EXPECT_EQ(History(), "qel_find_spec_center requires the point of region_from at or before that of "
                             "region_to and the region, with 5 points on either side, to lie within the wave!!!\r");
    }
    for (double centre : {kNaN, HUGE_VAL, -HUGE_VAL}) {
        Clear();
        ASSERT_EQ(Call("qel_make_spec_center", {W("spectrum"), N(centre)}), 10006);
        EXPECT_EQ(History(), "qel_make_spec_center requires a center that is a finite number!!!\r");
        EXPECT_EQ(Get("spectrum").Offset(0), -3200.0);
        EXPECT_TRUE(Marked().empty());
    }
    EXPECT_EQ(Values("spectrum"), spectrum);
    EXPECT_TRUE(AllReleased());
}

// ---- 2-D exchange simulations ---------------------------------------------------------

TEST_F(QuenloPlugin, ExchangeSimulationsChecksAndZeroOrders) {
    standin::Wave& f1 = Plain("fid1", {1, 0.8, 0.6, 0.4});
    standin::Wave& f2 = Plain("fid2", {1, 0.7, 0.5, 0.2});
    f1.SetUnits(0, "ms");
    f2.SetUnits(0, "ms");
    Plain("s2d", {0.0});
    Clear();
    ASSERT_EQ(Call("qel_sim2d_fid", {W("s2d"), W("fid1"), W("fid2"), N(4), N(10), N(0.1)}), 10006);
    EXPECT_EQ(History(), "qel_sim_diff expects the units of fid_t1 and fid_t2 to be in s!!!\r");
    EXPECT_EQ(Values("s2d"), (std::vector<double>{0.0}));  // not sized for a matrix that is not made
    f1.SetUnits(0, "s");
    f2.SetUnits(0, "s");
    f2.SetScaling(0, 1.0, 0.5);
    Clear();
    ASSERT_EQ(Call("qel_sim2d_fid", {W("s2d"), W("fid1"), W("fid2"), N(4), N(10), N(0.1)}), 10006);
    EXPECT_EQ(History(), "qel_sim_diff requires fid_t1 and fid_t2 to have the same scaling and units!!!\r");
    EXPECT_EQ(Values("s2d"), (std::vector<double>{0.0}));
    f2.SetScaling(0, 1.0, 0.0);
    // l_max below 0: m x m zeros, marked modified, result 0.
    Clear();
    double result = 5;
    ASSERT_EQ(Call("qel_sim2d_fid", {W("s2d"), W("fid1"), W("fid2"), N(-1), N(10), N(0.1)}, 5.0, &result), 0);
    EXPECT_EQ(Values("s2d"), std::vector<double>(16, 0.0));
    EXPECT_EQ(Get("s2d").Units(1), "s");
    EXPECT_EQ(Marked(), (std::vector<std::string>{"s2d"}));
    EXPECT_EQ(result, 0.0);
    // l_max 3 sums orders 0 and 2 only: as l_max 2.
    ASSERT_EQ(Call("qel_sim2d_fid", {W("s2d"), W("fid1"), W("fid2"), N(3), N(10), N(0.1)}), 0);
    const std::vector<double> three = Values("s2d");
    ASSERT_EQ(Call("qel_sim2d_fid", {W("s2d"), W("fid1"), W("fid2"), N(2), N(10), N(0.1)}), 0);
    EXPECT_EQ(Values("s2d"), three);
    EXPECT_NE(three, std::vector<double>(16, 0.0));
}

// Every notice of the three functions, against its exact text: the first
// and second inputs are made equal, then one thing about them is spoilt.
TEST_F(QuenloPlugin, ExchangeSimulationsPrintEachNoticeInItsOwnWords) {
    struct Function {
        const char* name;
        bool grid;  // the orientation count comes before the diffusion factor
        const char* units;
        const char* first;
        const char* second;
    };
    const Function functions[] = {
        {"qel_sim2d_fid", true, "s", "fid_t1", "fid_t2"},
        {"qel_sim2d_ft", true, "Hz", "spec1", "spec2"},
        {"qel_sim2d_ft_nomue", false, "Hz", "spec1", "spec2"},
    };
    enum class Spoil { Length, Delta, Offset, UnitsDiffer, UnitsWrong, SinglePrecision };
    struct Case {
        Spoil spoil;
        const char* notice;  // %1 and %2 stand for the inputs' names, %u for the units
    };
    const Case cases[] = {
        {Spoil::Length, "qel_sim_diff requires %1 and %2 to have the same number of points!!!\r"},
        {Spoil::Delta, "qel_sim_diff requires %1 and %2 to have the same scaling and units!!!\r"},
        {Spoil::Offset, "qel_sim_diff requires %1 and %2 to have the same scaling and units!!!\r"},
        {Spoil::UnitsDiffer, "qel_sim_diff requires %1 and %2 to have the same scaling and units!!!\r"},
        {Spoil::UnitsWrong, "qel_sim_diff expects the units of %1 and %2 to be in %u!!!\r"},
        {Spoil::SinglePrecision, "\tqel_t2_l2 works only with double precisions waves!!!\r"},
    };
    for (const Function& f : functions) {
        for (const Case& c : cases) {
            std::string expected = c.notice;
            for (auto [mark, text] : {std::pair{std::string("%1"), std::string(f.first)},
                                      std::pair{std::string("%2"), std::string(f.second)},
                                      std::pair{std::string("%u"), std::string(f.units)}}) {
                if (size_t at = expected.find(mark); at != std::string::npos) expected.replace(at, 2, text);
            }
            SCOPED_TRACE(std::string(f.name) + ": " + expected);
            TheHost().Reset();
            plugin_ = &TheHost().Load("quenlo", ORVIK_PLUGIN_DIR);
            const std::vector<double> values = {0, 1, 0.5, 0.25, 0};
            standin::Wave& a = Spectrum("a", values, 10.0, 2, f.units);
            standin::Wave& b = Spectrum("b", values, 10.0, 2, f.units);
            switch (c.spoil) {
            case Spoil::Length: Spectrum("b", {0, 1, 0.5, 0}, 10.0, 2, f.units); break;
            case Spoil::Delta: b.SetScaling(0, 20.0, -20.0); break;
            case Spoil::Offset: b.SetScaling(0, 10.0, 0.0); break;
            case Spoil::UnitsDiffer: b.SetUnits(0, "x"); break;
            case Spoil::UnitsWrong:
                a.SetUnits(0, std::string(f.units) == "s" ? "ms" : "kHz");
                b.SetUnits(0, std::string(f.units) == "s" ? "ms" : "kHz");
                break;
            case Spoil::SinglePrecision: standin::MakeWave("b", values, standin::num_type::kFloat32); break;
            }
            Plain("s2d", {0.0});
            Clear();
            const int32_t error =
                f.grid ? Call(f.name, {W("s2d"), W("a"), W("b"), N(2), N(10), N(0.1)})
                       : Call(f.name, {W("s2d"), W("a"), W("b"), N(2), N(0.1)});
            EXPECT_EQ(error, 10006);
            EXPECT_EQ(History(), expected);
            EXPECT_TRUE(Marked().empty());
            EXPECT_EQ(Values("s2d"), (std::vector<double>{0.0}));
        }
    }
}

// The frequency-domain sum with many orientations and the one without a
// grid agree after the grid's factor n^2.
TEST_F(QuenloPlugin, TheExchangeSumWithoutAGridIsTheLimitOfTheGridSum) {
    std::vector<double> s1(32, 0.0), s2(32, 0.0);
    s1[24] = 1.0;
    s2[22] = 1.0;
    s2[27] = 0.5;
    Spectrum("spectrum1", s1, 100.0, 16);
    Spectrum("spectrum2", s2, 100.0, 16);
    Plain("grid", {0.0});
    Plain("exact", {0.0});
    const double n = 4000;
    ASSERT_EQ(Call("qel_sim2d_ft", {W("grid"), W("spectrum1"), W("spectrum2"), N(2), N(n), N(0.05)}), 0);
    ASSERT_EQ(Call("qel_sim2d_ft_nomue", {W("exact"), W("spectrum1"), W("spectrum2"), N(2), N(0.05)}), 0);
    const std::vector<double> grid = Values("grid"), exact = Values("exact");
    ASSERT_EQ(exact.size(), 32u * 32u);
    double largest = 0, diff = 0;
    for (size_t k = 0; k < exact.size(); ++k) {
        largest = std::max(largest, std::fabs(exact[k]));
        diff = std::max(diff, std::fabs(grid[k] * n * n - exact[k]));
    }
    EXPECT_GT(largest, 0.0);
    // The grid spreads each line over its point's width; the limit does not.
    EXPECT_LE(diff, 0.1 * largest);
}

// The sum without a grid is the grid sum's limit only approximately: the
// two differ at the scale of one point, whatever the orientation count. For
// one line shape on 16, 32 and 64 points of the same Hz range, the largest
// difference (against the largest value) lies within 10 to 25% on 16
// points, about half that on 32 and a quarter or less on 64; 501 and 4001
// orientations give the same.
TEST_F(QuenloPlugin, TheExchangeSumWithoutAGridDiffersFromTheGridSumByAbout1Point) {
    auto largestGap = [&](int32_t m, double n) {
        const double dx = 1600.0 / m;
        std::vector<double> s(static_cast<size_t>(m));
        for (int32_t i = 0; i < m; ++i) {
            const double f = (i - m / 2) * dx - 600.0;
            s[size_t(i)] = std::exp(-f * f / (70.0 * 70.0));
        }
        Spectrum("line", s, dx, m / 2);
        Plain("grid", {0.0});
        Plain("exact", {0.0});
        EXPECT_EQ(Call("qel_sim2d_ft", {W("grid"), W("line"), W("line"), N(2), N(n), N(0.05)}), 0);
        EXPECT_EQ(Call("qel_sim2d_ft_nomue", {W("exact"), W("line"), W("line"), N(2), N(0.05)}), 0);
        const std::vector<double> grid = Values("grid"), exact = Values("exact");
        double largest = 0, gap = 0;
        for (size_t k = 0; k < exact.size(); ++k) {
            largest = std::max(largest, std::fabs(exact[k]));
            gap = std::max(gap, std::fabs(grid[k] * n * n - exact[k]));
        }
        return gap / largest;
    };
    const double gap16 = largestGap(16, 501);
    EXPECT_GE(gap16, 0.10);
    EXPECT_LE(gap16, 0.25);
    EXPECT_NEAR(largestGap(16, 4001), gap16, 1e-3);
    const double gap32 = largestGap(32, 501), gap64 = largestGap(64, 501);
    EXPECT_GT(gap32, 0.35 * gap16);
    EXPECT_LT(gap32, 0.65 * gap16);
    EXPECT_GT(gap64, 0.15 * gap16);
    EXPECT_LT(gap64, 0.4 * gap16);
}

// ---- linear de-Pake-ing -----------------------------------------------------------------

TEST_F(QuenloPlugin, LinearDepakeSignsAndResultCounts) {
    // A powder pattern of two lines, with a little fixed alternating noise.
    std::vector<double> oriented(16, 0.0);
    oriented[11] = 1.0;
    oriented[13] = 0.6;
    Spectrum("oriented", oriented, 100.0, 8);
    Spectrum("powder", std::vector<double>(48, 0.0), 50.0, 24);
    ASSERT_EQ(Call("qel_pake_f_nomue", {W("oriented"), W("powder")}), 0);
    std::vector<double> powder = Values("powder");
    for (size_t i = 0; i < powder.size(); ++i) powder[i] += (i % 2 ? 0.01 : -0.01);
    Spectrum("powder", powder, 50.0, 24);
    Plain("sd", std::vector<double>(48, 0.01));

    struct Case {
        const char* function;
        std::vector<FunctionArg> numbers;
        size_t results;
    };
    const Case kCases[] = {
        {"qel_depake_svd_f", {N(0), N(1), N(0)}, 1},
        {"qel_depake_nnls_f", {}, 2},
        {"qel_depake_dcl1_f", {}, 2},
        {"qel_depake_nnls_sml_f", {N(5), N(0), N(1e9)}, 3},
        {"qel_depake_dcl1_flt_f", {N(1e6)}, 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.function);
        Spectrum("out", std::vector<double>(16, 0.0), 100.0, 8);
        Plain("results", {1, 2, 3, 4, 5});
        std::vector<FunctionArg> args = {W("powder"), W("out"), W("sd")};
        args.insert(args.end(), c.numbers.begin(), c.numbers.end());
        args.push_back(W("results"));
        double result = 7;
        ASSERT_EQ(Call(c.function, args, 7.0, &result), 0);
        EXPECT_EQ(result, 0.0);
        EXPECT_EQ(Values("results").size(), c.results);
        const std::vector<double> x = Values("out");
        const double least = *std::min_element(x.begin(), x.end());
        if (std::string(c.function) == "qel_depake_svd_f") {
            EXPECT_LT(least, 0.0);  // the full-rank inversion follows the noise below 0
        } else {
            EXPECT_GE(least, 0.0);
        }
        EXPECT_EQ(Marked().back(), "results");
        EXPECT_TRUE(AllReleased());
        Clear();
    }
    // A loose bound admits a constant spectrum; a negative one no solution.
    // var_sum is the sum of every step of the distribution written, the
    // smallest included.
    const double variation = Values("results").at(2);
    EXPECT_LE(variation, 1e-9);
    const std::vector<double> flat = Values("out");
    double steps = 0.0;
    for (size_t j = 0; j + 1 < flat.size(); ++j) steps += std::fabs(flat[j + 1] - flat[j]);
    EXPECT_EQ(variation, steps);
    ASSERT_EQ(Call("qel_depake_dcl1_flt_f", {W("powder"), W("out"), W("sd"), N(-1), W("results")}), 0);
    EXPECT_NE(History().find("\tDCL1 failure!!!  No feasible solution!!!\r"), std::string::npos) << History();
}

// The figures each linear de-Pake-ing writes into `results` are those of
// the spectrum it writes: its powder pattern on the measured axis (by
// qel_pake_f_nomue) against the measured spectrum, weighted. Also when the
// L1 program cannot meet its bound (chi1 100 for a spectrum whose least
// chi1 is far above it): the solver's slacks, which hold the bound, would
// tell of a fit that was never written.
TEST_F(QuenloPlugin, TheLinearDepakingFiguresAreThoseOfTheSpectrumWritten) {
    std::vector<double> pake(24);
    for (size_t i = 0; i < pake.size(); ++i) {
        const double p = double(i);
        pake[i] = 1 + std::exp(-(p - 8) * (p - 8) / 6) + std::exp(-(p - 16) * (p - 16) / 6);
    }
    Spectrum("pake", pake, 1000.0, 12);
    Plain("sd", std::vector<double>(24, 0.1));
    struct Case {
        const char* function;
        std::vector<FunctionArg> numbers;
        bool chi1;  // results begin with chi1 (the SVD's holds chi2 alone)
    };
    const Case kCases[] = {
        {"qel_depake_svd_f", {N(0), N(1), N(0)}, false},
        {"qel_depake_nnls_f", {}, true},
        {"qel_depake_dcl1_f", {}, true},
        {"qel_depake_nnls_sml_f", {N(5), N(0), N(1e9)}, true},
        {"qel_depake_dcl1_flt_f", {N(1e6)}, true},
        {"qel_depake_dcl1_flt_f", {N(100)}, true},
        {"qel_depake_dcl1_flt_f", {N(-1)}, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.function) + (c.numbers.empty() ? "" : " " + std::to_string(c.numbers[0].number)));
        standin::Wave& out = Spectrum("out", std::vector<double>(8, 0.0), 1000.0, 0);
        out.SetScaling(0, 1000.0, 1000.0);
        Plain("results", {7});
        std::vector<FunctionArg> args = {W("pake"), W("out"), W("sd")};
        args.insert(args.end(), c.numbers.begin(), c.numbers.end());
        args.push_back(W("results"));
        ASSERT_EQ(Call(c.function, args), 0);
        Spectrum("fit", std::vector<double>(24, 0.0), 1000.0, 12);
        ASSERT_EQ(Call("qel_pake_f_nomue", {W("out"), W("fit")}), 0);
        const std::vector<double> fit = Values("fit");
        double chi1 = 0.0, chi2 = 0.0;
        for (size_t i = 0; i < pake.size(); ++i) {
            const double r = (pake[i] - fit[i]) / 0.1;
            chi1 += std::fabs(r);
            chi2 += r * r;
        }
        const std::vector<double> results = Values("results");
        if (c.chi1) {
            EXPECT_NEAR(results.at(0), chi1, 1e-9 * chi1) << History();
            EXPECT_NEAR(results.at(1), chi2, 1e-9 * chi2) << History();
        } else {
            EXPECT_NEAR(results.at(0), chi2, 1e-9 * chi2) << History();
        }
        Clear();
    }
}

// A point of the powder spectrum that is no finite number is no equation a
// solution can meet: each linear de-Pake-ing refuses it before solving,
// rather than giving a finite spectrum beside a chi of NaN.
TEST_F(QuenloPlugin, LinearDepakingRefusesAPowderPointThatIsNoNumber) {
    struct Case {
        const char* function;
        std::vector<double> numbers;  // between std_dev and results
    } const kCases[] = {
        {"qel_depake_svd_f", {1, 10, 0}}, {"qel_depake_nnls_f", {}}, {"qel_depake_dcl1_f", {}},
        {"qel_depake_nnls_sml_f", {20, 10, 30}}, {"qel_depake_dcl1_flt_f", {100}},
    };
    for (double bad : {std::nan(""), HUGE_VAL}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(testing::Message() << c.function << " " << bad);
            std::vector<double> powder(24);
            for (int32_t i = 0; i < 24; ++i) powder[size_t(i)] = 1 + std::exp(-(i - 8) * (i - 8) / 6.0);
            powder[5] = bad;
            Spectrum("powder", powder, 1000.0, 12);
            Plain("sd", std::vector<double>(24, 0.1));
            Spectrum("out", std::vector<double>(8, 5.0), 1000.0, -1);
            Plain("results", {1, 2});
            Clear();
            std::vector<FunctionArg> args{W("powder"), W("out"), W("sd")};
            for (double n : c.numbers) args.push_back(N(n));
            args.push_back(W("results"));
            ASSERT_EQ(Call(c.function, args), 10006);
            EXPECT_EQ(Lines(), (std::vector<std::string>{"pake_spec has to be a finite number at every point"}));
            EXPECT_EQ(Values("out"), std::vector<double>(8, 5.0));
            EXPECT_EQ(Values("results"), (std::vector<double>{1, 2}));
            EXPECT_TRUE(Marked().empty());
            EXPECT_TRUE(AllReleased());
        }
    }
}

// An axis that places no point (offset NaN or infinite, delta infinite), of the
// powder spectrum or of the oriented one, gives a spectrum and figures of NaN
// in each linear de-Pake-ing, never zeros or a finite junk spectrum beside
// them.
TEST_F(QuenloPlugin, LinearDepakingCarriesAnAxisThatPlacesNoPointToNaN) {
    const double nan = std::nan("");
    struct Function {
        const char* name;
        std::vector<double> numbers;  // between std_dev and results
        size_t results;
    } const kFunctions[] = {
        {"qel_depake_svd_f", {0, 1, 0}, 1}, {"qel_depake_nnls_f", {}, 2}, {"qel_depake_dcl1_f", {}, 2},
        {"qel_depake_nnls_sml_f", {5, 0, 1e9}, 3}, {"qel_depake_dcl1_flt_f", {1e6}, 3},
    };
    struct Axes {
        double pakeDx, pakeX0, dx, x0;
    } const kAxes[] = {
        {1000, -12000, 1000, nan},       {1000, -12000, 1000, HUGE_VAL},
        {1000, -12000, HUGE_VAL, 1000},  {1000, nan, 1000, 1000},
        {1000, -HUGE_VAL, 1000, 1000},
    };
    std::vector<double> powder(24);
    for (int32_t i = 0; i < 24; ++i) powder[size_t(i)] = 1 + std::exp(-(i - 8) * (i - 8) / 6.0);
    for (const Axes& a : kAxes) {
        for (const Function& f : kFunctions) {
            SCOPED_TRACE(testing::Message() << f.name << " pake " << a.pakeDx << "/" << a.pakeX0 << " out "
                                            << a.dx << "/" << a.x0);
            Spectrum("powder", powder, 1, 0).SetScaling(0, a.pakeDx, a.pakeX0);
            Plain("sd", std::vector<double>(24, 0.1));
            Spectrum("out", std::vector<double>(8, 5.0), 1, 0).SetScaling(0, a.dx, a.x0);
            Plain("results", {1, 2});
            std::vector<FunctionArg> args{W("powder"), W("out"), W("sd")};
            for (double n : f.numbers) args.push_back(N(n));
            args.push_back(W("results"));
            ASSERT_EQ(Call(f.name, args), 0);
            const std::vector<double> out = Values("out");
            ASSERT_EQ(out.size(), 8u);
            for (double v : out) EXPECT_TRUE(std::isnan(v)) << v;
            const std::vector<double> results = Values("results");
            ASSERT_EQ(results.size(), f.results);
            for (double v : results) EXPECT_TRUE(std::isnan(v)) << v;
            EXPECT_TRUE(AllReleased());
            Clear();
        }
    }
}

// Ridge regression looks for the parameter whose misfit is chi_goal, in
// logarithm: a goal that is not a finite number above 0 is refused with one
// notice, and nothing is solved or changed. The rank cut by the goal takes
// any goal but NaN, and a ratio that is NaN cuts no rank either: a NaN
// compares with nothing and would keep every component.
TEST_F(QuenloPlugin, DepakeSvdRefusesARidgeGoalThatIsNoMisfit) {
    std::vector<double> oriented(16, 0.0);
    oriented[11] = 1.0;
    Spectrum("oriented", oriented, 100.0, 8);
    Spectrum("powder", std::vector<double>(48, 0.0), 50.0, 24);
    ASSERT_EQ(Call("qel_pake_f_nomue", {W("oriented"), W("powder")}), 0);
    Plain("sd", std::vector<double>(48, 0.01));
    const std::string ridge = "qel_depake_svd_f: chi_goal has to be a finite number above 0 for ridge regression!!!";
    const double nan = std::nan("");
    struct Case {
        double useRidge, goal, ratio;
        std::string notice;
    } const kCases[] = {
        {1, 0.0, 0, ridge},
        {1, -5.0, 0, ridge},
        {1, nan, 0, ridge},
        {1, HUGE_VAL, 0, ridge},
        {0, nan, 0, "qel_depake_svd_f: chi_goal has to be a number!!!"},
        {1, 1.0, nan, "qel_depake_svd_f: ratio has to be a number!!!"},
        {0, 5.0, nan, "qel_depake_svd_f: ratio has to be a number!!!"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.useRidge << " " << c.goal << " " << c.ratio);
        Spectrum("out", std::vector<double>(16, 5.0), 100.0, 8);
        Plain("results", {1, 2});
        Clear();
        double result = 7;
        ASSERT_EQ(Call("qel_depake_svd_f",
                       {W("powder"), W("out"), W("sd"), N(c.useRidge), N(c.goal), N(c.ratio), W("results")}, 7.0,
                       &result),
                  10006);
        EXPECT_EQ(result, 0.0);
        EXPECT_EQ(Lines(), (std::vector<std::string>{c.notice}));
        EXPECT_EQ(Values("out"), std::vector<double>(16, 5.0));
        EXPECT_EQ(Values("results"), (std::vector<double>{1, 2}));
        EXPECT_TRUE(Marked().empty());
        EXPECT_TRUE(AllReleased());
    }
    Clear();
    ASSERT_EQ(Call("qel_depake_svd_f", {W("powder"), W("out"), W("sd"), N(0), N(-5), N(0), W("results")}), 0);
    ASSERT_EQ(Lines().size(), 3u) << History();
    EXPECT_EQ(Lines()[1], "Usable rank (based on chi_goal) = 16");
}

// A bound that is not a number bounds nothing the solver can hold, and a
// chi2 window that is not one can never be met: each is refused with one
// notice, nothing solved or changed.
TEST_F(QuenloPlugin, DepakeBoundsAndWindowsThatAreNoNumbersAreRefused) {
    std::vector<double> oriented(16, 0.0);
    oriented[11] = 1.0;
    Spectrum("oriented", oriented, 100.0, 8);
    Spectrum("powder", std::vector<double>(48, 0.0), 50.0, 24);
    ASSERT_EQ(Call("qel_pake_f_nomue", {W("oriented"), W("powder")}), 0);
    Plain("sd", std::vector<double>(48, 0.01));
    const double kNaN = std::nan("");
    const char* kWindow = "qel_depake_nnls_sml_f: chi2_min and chi2_max have to be numbers, chi2_min at most chi2_max!!!";
    struct Case {
        const char* function;
        std::vector<FunctionArg> numbers;
        const char* notice;
    } const kCases[] = {
        {"qel_depake_dcl1_flt_f", {N(kNaN)}, "qel_depake_dcl1_flt_f: chi1_max has to be a number!!!"},
        {"qel_depake_nnls_sml_f", {N(5), N(kNaN), N(1e9)}, kWindow},
        {"qel_depake_nnls_sml_f", {N(5), N(0), N(kNaN)}, kWindow},
        {"qel_depake_nnls_sml_f", {N(5), N(20), N(10)}, kWindow},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.notice);
        Spectrum("out", std::vector<double>(16, 5.0), 100.0, 8);
        Plain("results", {1, 2});
        Clear();
        std::vector<FunctionArg> args = {W("powder"), W("out"), W("sd")};
        args.insert(args.end(), c.numbers.begin(), c.numbers.end());
        args.push_back(W("results"));
        ASSERT_EQ(Call(c.function, args), 10006);
        EXPECT_EQ(Lines(), (std::vector<std::string>{c.notice}));
        EXPECT_EQ(Values("out"), std::vector<double>(16, 5.0));
        EXPECT_EQ(Values("results"), (std::vector<double>{1, 2}));
        EXPECT_TRUE(Marked().empty());
        EXPECT_TRUE(AllReleased());
    }
}

// A decomposition that does not converge leaves nothing to solve from: the
// answer is no solution, a spectrum and a chi2 that are not numbers, as
// qel_t2_svd gives.
TEST_F(QuenloPlugin, DepakeSvdSolvesNothingAfterAFailedDecomposition) {
    std::vector<double> oriented(16, 0.0);
    oriented[11] = 1.0;
    Spectrum("oriented", oriented, 100.0, 8);
    Spectrum("powder", std::vector<double>(48, 0.0), 50.0, 24);
    ASSERT_EQ(Call("qel_pake_f_nomue", {W("oriented"), W("powder")}), 0);
    // A standard deviation so small that its row of the kernel overflows:
    // the kernel holds infinities and the sweeps cannot converge.
    std::vector<double> sd(48, 0.01);
    sd[20] = 1e-320;
    Plain("sd", sd);
    Spectrum("out", std::vector<double>(16, 5.0), 100.0, 8);
    Plain("results", {1, 2});
    Clear();
    double result = 7;
    ASSERT_EQ(Call("qel_depake_svd_f", {W("powder"), W("out"), W("sd"), N(0), N(1), N(0), W("results")}, 7.0,
                   &result),
              0);
    EXPECT_EQ(result, 0.0);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 1u) << History();
    EXPECT_EQ(lines[0].rfind("\tSVD failure!!!", 0), 0u) << History();
    ASSERT_EQ(Values("out").size(), 16u);
    for (double v : Values("out")) EXPECT_TRUE(std::isnan(v));
    ASSERT_EQ(Values("results").size(), 1u);
    EXPECT_TRUE(std::isnan(Values("results")[0]));
    EXPECT_TRUE(AllReleased());
}

}  // namespace
