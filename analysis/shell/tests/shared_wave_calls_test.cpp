// One wave given for two parameters of one call, in every function of the
// four analysis plug-ins that takes two or more waves. The call must give
// what the same call gives with two separate waves of the same contents:
// the inputs are read as they were before any output was resized or written.
// Where the function writes both parameters, one wave cannot hold both
// results, and the call is refused before anything changes.
//
// The functions are taken from each loaded plug-in's own function list, so a
// function added there later is called too; it fails here until it has a
// fixture below. Each wave parameter in turn lends its contents to each other
// wave parameter of its function.
#include <orvik/analysis_testing.h>

#include <standin/data_folder.h>
#include <standin/host.h>
#include <standin/waves.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using standin::FunctionArg;
using standin::TheHost;
using standin::WaveSizes;
using standin::num_type::kFloat32;
using standin::num_type::kFloat64;

// ---- fixtures ------------------------------------------------------------------

// Whether the function only reads a wave or writes it (an output, or data
// changed in place).
enum class Use { Read, Written };

struct WaveFixture {
    Use use = Use::Read;
    WaveSizes sizes{};
    std::vector<double> values;  // in storage order, dimension 0 fastest
    int32_t type = kFloat64;
    const char* units[2] = {"", ""};
    double delta[2] = {1, 1};
    double offset[2] = {0, 0};
};

struct Param {
    std::optional<WaveFixture> wave;
    double number = 0;
};

struct FunctionFixture {
    const char* name;
    std::vector<Param> params;
};

using Shape = std::function<double(int32_t i)>;

std::vector<double> Points(int32_t n, const Shape& f) {
    std::vector<double> v(size_t(n), 0.0);
    for (int32_t i = 0; i < n; ++i) v[size_t(i)] = f(i);
    return v;
}

WaveFixture Line(int32_t n, const Shape& f) {
    WaveFixture w;
    w.sizes = {n, 0, 0, 0};
    w.values = Points(n, f);
    return w;
}

WaveFixture Matrix(int32_t rows, int32_t columns, const std::function<double(int32_t r, int32_t c)>& f) {
    WaveFixture w;
    w.sizes = {rows, columns, 0, 0};
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r) w.values.push_back(f(r, c));
    return w;
}

// A one-dimensional wave whose x axis runs from x0 in steps of dx, in units.
WaveFixture Axis(WaveFixture w, const char* units, double dx = 1, double x0 = 0) {
    w.units[0] = units;
    w.delta[0] = dx;
    w.offset[0] = x0;
    return w;
}

// A spectrum of n points in Hz, 0 Hz at point n/2.
WaveFixture Spectrum(int32_t n, double dx, const Shape& f) { return Axis(Line(n, f), "Hz", dx, -dx * (n / 2)); }

// A matrix in Hz on both dimensions, 0 Hz at point N/2 of each.
WaveFixture Spectrum2d(int32_t n, const std::function<double(int32_t r, int32_t c)>& f) {
    WaveFixture w = Matrix(n, n, f);
    for (int d = 0; d < 2; ++d) {
        w.units[d] = "Hz";
        w.offset[d] = -double(n / 2);
    }
    return w;
}

Param In(WaveFixture w) {
    w.use = Use::Read;
    return {std::move(w), 0};
}
Param Out(WaveFixture w) {
    w.use = Use::Written;
    return {std::move(w), 0};
}
Param Num(double v) { return {std::nullopt, v}; }

// An output that starts as a few points of nothing in particular.
Param Out() { return Out(Line(3, [](int32_t i) { return 7.0 + i; })); }
Param OutMatrix() { return Out(Matrix(2, 2, [](int32_t r, int32_t c) { return r - c + 0.5; })); }

// ---- Relaxation's decay: times, amplitudes, deviations and a T2 grid ----

constexpr int32_t kDecayPoints = 10;
WaveFixture Tau() { return Axis(Line(kDecayPoints, [](int32_t i) { return 0.01 * (i + 1); }), "s"); }
WaveFixture Ampin() {
    return Line(kDecayPoints, [](int32_t i) {
        const double t = 0.01 * (i + 1);
        return 3 * std::exp(-t / 0.02) + 2 * std::exp(-t / 0.08) + 0.01 * std::sin(7.0 * i);
    });
}
WaveFixture StdDev() { return Line(kDecayPoints, [](int32_t i) { return 0.05 + 0.001 * i; }); }
WaveFixture Grid(int32_t n = 6) {
    return Axis(Line(n, [](int32_t i) { return 0.005 * std::pow(2.0, i); }), "s");
}

// ---- Quenlo's spectra ----

double PowderShape(int32_t i, int32_t n) {
    const double x = double(i - n / 2) / n;
    return 1.0 + std::exp(-40 * (x - 0.15) * (x - 0.15)) + std::exp(-40 * (x + 0.15) * (x + 0.15)) +
           0.1 * std::cos(3.0 * i);
}
WaveFixture Powder(int32_t n, double dx = 1000) {
    return Spectrum(n, dx, [n](int32_t i) { return PowderShape(i, n); });
}
WaveFixture Deviations(int32_t n) { return Line(n, [](int32_t i) { return 0.1 + 0.002 * i; }); }
WaveFixture Oriented(int32_t n) {
    return Axis(Line(n, [](int32_t i) { return 1.0 / (1 + i); }), "Hz", 1000, 1000);
}

// ---- Bidim's matrices: a part of a complex pair, a 2-D spectrum and a
// convolution kernel, both with 0 Hz at point 4 of each dimension ----

WaveFixture ComplexPart(double phase) {
    return Matrix(8, 8, [phase](int32_t r, int32_t c) { return std::cos(0.3 * r + 0.7 * c + phase) + 0.1 * r; });
}
WaveFixture Peak2d() {
    return Spectrum2d(8, [](int32_t r, int32_t c) { return std::exp(-0.1 * ((r - 4) * (r - 4) + (c - 3) * (c - 3))); });
}
WaveFixture Kernel2d() {
    return Spectrum2d(8, [](int32_t r, int32_t c) { return (r == 4 && c == 4) ? 2.0 : (r + c == 9 ? 0.5 : 0.0); });
}

// ---- Trenel's spike trains ----

WaveFixture Train(std::vector<double> times) {
    WaveFixture w = Axis(Line(int32_t(times.size()), [&](int32_t i) { return times[size_t(i)]; }), "s");
    w.type = kFloat32;
    return w;
}

const std::vector<FunctionFixture>& Fixtures() {
    static const std::vector<FunctionFixture> fixtures = [] {
        const double nan = std::nan("");
        return std::vector<FunctionFixture>{
            // Quenlo
            {"qel_depake_iter_f", {In(Powder(64)), Out(), Num(-6), Num(6), Num(1), Num(4)}},
            {"qel_pake_f", {In(Powder(32)), Out(), Num(40)}},
            {"qel_pake_ellips_f", {In(Powder(32)), Out(), Num(40), Num(0.3)}},
            {"qel_clicks",
             {In(Powder(64)), Out(), Num(0), Num(-20), Num(-4), Num(4), Num(20), Num(0), Num(3)}},
            {"qel_pake2d_short_f", {In(Powder(16)), OutMatrix(), Num(20)}},
            {"qel_pake2d_long_f", {In(Powder(16)), OutMatrix()}},
            {"qel_sim2d_fid",
             {OutMatrix(), In(Axis(Line(8, [](int32_t i) { return std::cos(0.5 * i); }), "s", 0.001)),
              In(Axis(Line(8, [](int32_t i) { return std::cos(0.3 * i) * std::exp(-0.1 * i); }), "s", 0.001)),
              Num(4), Num(10), Num(0.1)}},
            {"qel_sim2d_ft", {OutMatrix(), In(Powder(16)), In(Powder(16)), Num(2), Num(20), Num(0.1)}},
            {"qel_depake_svd_f",
             {In(Powder(24)), Out(Oriented(8)), In(Deviations(24)), Num(0), Num(24), Num(1e-6), Out()}},
            {"qel_pake_f_nomue", {In(Powder(16)), Out(Powder(12, 1500))}},
            {"qel_depake_nnls_f", {In(Powder(24)), Out(Oriented(8)), In(Deviations(24)), Out()}},
            {"qel_depake_dcl1_f", {In(Powder(24)), Out(Oriented(8)), In(Deviations(24)), Out()}},
            {"qel_depake_nnls_sml_f",
             {In(Powder(24)), Out(Oriented(8)), In(Deviations(24)), Num(5), Num(20), Num(30), Out()}},
            {"qel_depake_dcl1_flt_f",
             {In(Powder(24)), Out(Oriented(8)), In(Deviations(24)), Num(100), Out()}},
            {"qel_sim2d_ft_nomue", {OutMatrix(), In(Powder(16)), In(Powder(16)), Num(2), Num(0.1)}},
            // Relaxation
            {"qel_t2_l1", {In(Tau()), In(Ampin()), In(StdDev()), In(Grid()), Out(), Out(), Num(3), Num(1), Out()}},
            {"qel_t2_l2", {In(Tau()), In(Ampin()), In(StdDev()), In(Grid()), Out(), Out(), Num(3), Num(1), Out()}},
            {"qel_t2_l1_flt", {In(Tau()), In(Ampin()), In(StdDev()), In(Grid()), Out(), Num(50), Out()}},
            {"qel_t2_l2_sml",
             {In(Tau()), In(Ampin()), In(StdDev()), In(Grid()), Out(), Num(4), Num(5), Num(15), Out()}},
            {"qel_t2_l1_mm",
             {In(Tau()), In(Ampin()), In(StdDev()), In(Grid()), Out(),
              In(Line(6, [](int32_t i) { return i < 3 ? 1.0 : 0.0; })), Num(1), Num(50), Out()}},
            {"qel_t2_l1_mm_bv",
             {In(Tau()), In(Ampin()), In(StdDev()), In(Grid()), Out(),
              In(Line(6, [](int32_t i) { return i < 3 ? 1.0 : 0.0; })), Num(0), Num(50), Num(10), Out()}},
            {"qel_t2_amptau",
             {In(Tau()), In(Grid(4)), In(Line(4, [](int32_t i) { return 1.0 + i; })), Out()}},
            {"qel_t2_cpmg",
             {In(Line(16, [](int32_t i) { return 10 * std::exp(-0.2 * i) + 0.1 * std::sin(5.0 * i); })), Out(),
              Out(), Out(),
              In(Line(11, [](int32_t i) {
                  constexpr double entries[] = {4, 100, 100, 2, 12, 15, 2, 2, 3, 2, 2};
                  return entries[i];
              }))}},
            {"qel_nnls",
             {In(Matrix(12, 5,
                        [](int32_t p, int32_t q) {
                            return std::exp(-(p + 1) * 0.3 * (q + 1) / 3) + 0.05 * std::sin(p * 7 + q * 3);
                        })),
              Out(Line(5, [](int32_t) { return 0.0; })),
              In(Line(12, [](int32_t p) {
                  return 2 * std::exp(-(p + 1) * 0.1) - 0.3 * std::exp(-(p + 1) * 0.9) + 0.02 * std::cos(p * 5);
              }))}},
            {"qel_t2_svd",
             {In(Tau()), In(Ampin()), In(StdDev()), In(Grid()), Out(), Num(0), Num(10), Num(1e-6), Out()}},
            {"qel_t2_sprd",
             {In(Tau()), In(Ampin()), In(StdDev()), In(Grid(8)), Num(0.04),
              Out(Line(3, [](int32_t i) { return 0.25 * (1 + (i + 1) % 3); })), Num(1), Num(1e-8), Num(0), Out(),
              Out(), Out(), OutMatrix()}},
            // Bidim: the pairs are changed in place
            {"qel_mbc", {Out(ComplexPart(0)), Out(ComplexPart(1)), Num(3), Num(1), Num(1), Num(2)}},
            {"qel_mbr",
             {Out(ComplexPart(0)), Out(ComplexPart(1)), In(Line(8, [](int32_t i) { return std::exp(-0.2 * i); })),
              Num(1)}},
            {"qel_mef", {Out(ComplexPart(0)), Out(ComplexPart(1)), Num(1), Num(2)}},
            {"qel_mconvolve", {Out(Peak2d()), In(Kernel2d())}},
            {"qel_mft", {Out(ComplexPart(0)), Out(ComplexPart(1)), Num(1), Num(-1)}},
            {"qel_mls", {Out(ComplexPart(0)), Out(ComplexPart(1)), Num(2), Num(3)}},
            {"qel_mph", {Out(ComplexPart(0)), Out(ComplexPart(1)), Num(0.7)}},
            // Trenel
            {"CrossCorrTimes",
             {In(Train({0.1, 0.102, 0.11, 0.2, nan, 0.3, 0.31, 0.325, nan, 0.4, 0.401, 0.415})),
              In(Train({0.095, 0.1, 0.112, 0.3, nan, 0.305, 0.32, 0.41, nan})), Out(Train({5, 5, 5})), Num(0.04),
              Num(0.005), Num(0)}},
        };
    }();
    return fixtures;
}

const FunctionFixture* FixtureOf(const std::string& name) {
    for (const FunctionFixture& f : Fixtures())
        if (name == f.name) return &f;
    return nullptr;
}

// ---- what a call leaves ----------------------------------------------------------

// Everything a function can read or write of a wave.
struct WaveState {
    int32_t type = 0;
    WaveSizes sizes{};
    std::string data;  // the bytes, so that NaNs compare too
    std::vector<double> scaling;
    std::vector<std::string> units;
    bool marked = false;

    bool operator==(const WaveState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const WaveState& s) {
    out << "type " << s.type << ", sizes " << s.sizes[0] << "x" << s.sizes[1] << ", units";
    for (const std::string& u : s.units) out << " '" << u << "'";
    out << (s.marked ? ", marked" : ", not marked") << ", data";
    std::vector<double> values(s.data.size() / sizeof(double));
    if (s.type == kFloat64) {
        std::memcpy(values.data(), s.data.data(), values.size() * sizeof(double));
        for (double v : values) out << " " << v;
    }
    return out;
}

bool MarkedInLog(Handle h) {
    constexpr int kMarkModified = 1;
    for (const standin::RequestLogEntry& e : TheHost().RequestLog())
        if (e.code == kMarkModified && e.items.at(0) == uint32_t(uintptr_t(h))) return true;
    return false;
}

WaveState StateOf(Handle h) {
    WaveState s;
    standin::Wave* w = standin::WaveOfHandle(h);
    if (w == nullptr) {
        s.type = -1;  // gone
        return s;
    }
    s.type = w->NumType();
    s.sizes = w->Sizes();
    const int32_t elementBytes = standin::num_type::ElementSize(s.type) * (w->IsComplex() ? 2 : 1);
    s.data.assign(w->Data(), size_t(w->PointCount()) * size_t(elementBytes));
    for (int d = 0; d < standin::kMaxWaveDimensions; ++d) {
        s.scaling.push_back(w->Delta(d));
        s.scaling.push_back(w->Offset(d));
    }
    s.scaling.push_back(w->FullScaleTop());
    s.scaling.push_back(w->FullScaleBottom());
    for (int d = -1; d < standin::kMaxWaveDimensions; ++d) s.units.push_back(w->Units(d));
    s.marked = MarkedInLog(h);
    return s;
}

struct Outcome {
    int32_t error = 0;
    double result = 0;
    std::string history;
    std::vector<WaveState> waves;  // by parameter position; empty for numbers
    std::vector<std::string> folder;  // the names of the waves left in the folder
    bool released = false;
};

Handle MakeFixtureWave(const std::string& name, const WaveFixture& f) {
    standin::Wave& w = standin::MakeWave(name, f.values, f.type, f.sizes);
    for (int d = 0; d < 2; ++d) {
        w.SetScaling(d, f.delta[d], f.offset[d]);
        w.SetUnits(d, f.units[d]);
    }
    return w.Block();
}

void ClearFolder() {
    standin::DataFolder& root = TheHost().RootFolder();
    while (!root.Waves().empty()) root.KillWave(*root.Waves().back());
}

// Calls the function with a wave of each wave fixture, named by position,
// except that position `to` is given the contents of position `from`: its
// own wave of them when `shared` is false, the very wave of `from` when it
// is true.
Outcome CallWith(standin::Plugin& plugin, const FunctionFixture& fixture, size_t from, size_t to, bool shared) {
    ClearFolder();
    TheHost().ClearHistory();
    TheHost().ClearRequestLog();
    std::vector<FunctionArg> args;
    std::vector<Handle> handles(fixture.params.size(), nullptr);
    for (size_t i = 0; i < fixture.params.size(); ++i) {
        const Param& p = fixture.params[i];
        if (!p.wave) {
            args.push_back(FunctionArg::Num(p.number));
            continue;
        }
        if (i == to && shared) {
            args.push_back(FunctionArg::WaveArg(nullptr));  // set below, once `from` is made
            continue;
        }
        handles[i] = MakeFixtureWave("w" + std::to_string(i), i == to ? *fixture.params[from].wave : *p.wave);
        args.push_back(FunctionArg::WaveArg(handles[i]));
    }
    if (shared) handles[to] = args[to].wave = handles[from];
    TheHost().ClearRequestLog();

    const standin::FunctionResult r = analysis_testing::Call(plugin, fixture.name, args);
    Outcome o;
    o.error = r.error;
    o.result = r.number;
    o.history = TheHost().HistoryText();
    for (Handle h : handles) o.waves.push_back(h != nullptr ? StateOf(h) : WaveState{});
    for (const auto& w : TheHost().RootFolder().Waves()) o.folder.push_back(w->Name());
    o.released = analysis_testing::AllReleased();
    return o;
}

bool SameNumber(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

// The fixture with every wave emptied to 0 points, its number type, scaling
// and units kept.
FunctionFixture Emptied(const FunctionFixture& f) {
    FunctionFixture emptied = f;
    for (Param& p : emptied.params) {
        if (!p.wave) continue;
        p.wave->sizes = {0, 0, 0, 0};
        p.wave->values.clear();
    }
    return emptied;
}

// The plug-ins, each with the code it refuses a wave given for two written
// parameters with (0: it has no function that writes two waves).
struct PluginCase {
    const char* library;
    int32_t refusal;
};

constexpr char kRefusalText[] = "One wave cannot be passed for two parameters that the function changes.";

class SharedWaveCalls : public ::testing::TestWithParam<PluginCase> {
protected:
    void SetUp() override {
        TheHost().Reset();
        plugin_ = &TheHost().Load(GetParam().library, ORVIK_PLUGIN_DIR);
        ASSERT_EQ(plugin_->startupResult, 0);
        // Every request moves every unlocked block: an address kept across a
        // request reads moved memory.
        TheHost().Memory().SetScrambleMode(true);
    }
    void TearDown() override { TheHost().Reset(); }

    // The functions of the plug-in's list that take two or more waves, with
    // the positions of their waves.
    struct Target {
        const FunctionFixture* fixture;
        std::vector<size_t> waves;
    };
    std::vector<Target> Targets() {
        std::vector<Target> targets;
        for (const orvik::FunctionEntry& f : plugin_->functions) {
            std::vector<size_t> waves;
            for (size_t i = 0; i < f.paramTypes.size(); ++i)
                if (f.paramTypes[i] == orvik::ParamWave) waves.push_back(i);
            if (waves.size() < 2) continue;
            const FunctionFixture* fixture = FixtureOf(f.name);
            EXPECT_NE(fixture, nullptr) << f.name << " takes " << waves.size() << " waves and has no fixture here";
            if (fixture == nullptr) continue;
            EXPECT_EQ(fixture->params.size(), f.paramTypes.size()) << f.name;
            bool kindsAgree = fixture->params.size() == f.paramTypes.size();
            for (size_t i = 0; kindsAgree && i < f.paramTypes.size(); ++i)
                kindsAgree = fixture->params[i].wave.has_value() == (f.paramTypes[i] == orvik::ParamWave);
            EXPECT_TRUE(kindsAgree) << f.name << ": the fixture's waves and numbers are not those of the list";
            if (kindsAgree) targets.push_back({fixture, waves});
        }
        return targets;
    }

    // Each wave parameter of the function lends its wave to each other one:
    // the call gives the result of separate waves of the same contents, or
    // for two written parameters is refused with nothing changed.
    void CheckEveryPairing(const FunctionFixture& f, const std::vector<size_t>& waves) {
        for (size_t from : waves) {
            for (size_t to : waves) {
                if (from == to) continue;
                SCOPED_TRACE(std::string(f.name) + ": the wave of parameter " + std::to_string(from) +
                             " passed for parameter " + std::to_string(to) + " too");
                const Use fromUse = f.params[from].wave->use, toUse = f.params[to].wave->use;
                const Outcome separate = CallWith(*plugin_, f, from, to, false);
                const Outcome shared = CallWith(*plugin_, f, from, to, true);
                std::vector<std::string> made = separate.folder;
                std::erase(made, "w" + std::to_string(to));
                EXPECT_EQ(shared.folder, made) << "a wave made for the call is left behind";
                EXPECT_TRUE(shared.released);
                if (fromUse == Use::Written && toUse == Use::Written) {
                    ASSERT_NE(GetParam().refusal, 0) << "the plug-in has no code to refuse this call with";
                    EXPECT_EQ(shared.error, GetParam().refusal);
                    EXPECT_EQ(TheHost().ErrorText(plugin_, GetParam().refusal), kRefusalText);
                    EXPECT_EQ(shared.history, "");
                    // Nothing changed: compare with a run that is not called.
                    ClearFolder();
                    for (size_t i : waves) {
                        if (i == to) continue;
                        const Handle h = MakeFixtureWave("w" + std::to_string(i), *f.params[i].wave);
                        TheHost().ClearRequestLog();
                        EXPECT_EQ(shared.waves[i], StateOf(h)) << "parameter " << i;
                    }
                    continue;
                }
                // The inputs of the separate call are as they were, so that
                // the fixture's uses are the function's.
                for (size_t i : waves) {
                    if (f.params[i].wave->use != Use::Read) continue;
                    const WaveFixture& given = *f.params[i == to ? from : i].wave;
                    ClearFolder();
                    const Handle h = MakeFixtureWave("x", given);
                    TheHost().ClearRequestLog();
                    EXPECT_EQ(separate.waves[i], StateOf(h)) << "the separate call changed its input " << i;
                }
                EXPECT_EQ(shared.error, separate.error);
                EXPECT_TRUE(SameNumber(shared.result, separate.result))
                    << shared.result << " where separate waves give " << separate.result;
                EXPECT_EQ(shared.history, separate.history);
                // The shared wave ends as the written one of the two did.
                const size_t kept = toUse == Use::Written ? to : from;
                for (size_t i : waves) {
                    const size_t expected = (i == from || i == to) ? kept : i;
                    EXPECT_EQ(shared.waves[i], separate.waves[expected]) << "parameter " << i;
                }
            }
        }
    }

    standin::Plugin* plugin_ = nullptr;
};

TEST_P(SharedWaveCalls, FixturesAreCallsThatWriteEveryOutput) {
    for (const Target& t : Targets()) {
        const size_t w = t.waves.front();
        // Position w lends its contents to itself: the fixture as it stands.
        const Outcome o = CallWith(*plugin_, *t.fixture, w, w, false);
        EXPECT_EQ(o.error, 0) << t.fixture->name;
        for (size_t i : t.waves) {
            const bool written = t.fixture->params[i].wave->use == Use::Written;
            EXPECT_EQ(o.waves[i].marked, written) << t.fixture->name << " parameter " << i;
        }
        EXPECT_TRUE(o.released) << t.fixture->name;
    }
}

TEST_P(SharedWaveCalls, GiveTheResultOfSeparateWavesOrAreRefusedUnchanged) {
    for (const Target& t : Targets()) CheckEveryPairing(*t.fixture, t.waves);
}

// Waves without points keep their type, scaling and units: a copy of one
// must too, or a function that checks units (a decay's times in s) tells
// the shared call from the separate one.
TEST_P(SharedWaveCalls, ZeroPointWavesGiveTheResultOfSeparateWavesToo) {
    for (const Target& t : Targets()) CheckEveryPairing(Emptied(*t.fixture), t.waves);
}

INSTANTIATE_TEST_SUITE_P(Analysis, SharedWaveCalls,
                         ::testing::Values(PluginCase{"quenlo", 10005}, PluginCase{"relaxation", 10005},
                                           PluginCase{"bidim", 10005}, PluginCase{"trenel", 0}),
                         [](const auto& info) { return std::string(info.param.library); });

}  // namespace
