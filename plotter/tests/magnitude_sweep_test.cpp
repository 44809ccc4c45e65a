// The magnitude sweep: data of every magnitude and span draw as the same
// data scaled to 1. Each case takes a pattern of each source kind (a bump
// of 24 x 18 values, a spiral of 80 points as three waves, the same as
// X, Y, Z rows), all within -1 .. 1, and makes of it the data c + s * b,
// for every magnitude c (0, 1e-300, 1, -1e20, 1e300, the largest double;
// held so that every value stays a double) and every span s (0, the
// smallest double, 1e-310, 1e-300, 1, 1e300, the largest double): the
// values, a matrix's X and Y scaling, and the settings given in data units
// (colour ranges, drawing objects placed on the data). The same case at
// scale 1 takes (value - c) / s, computed by the host from the values made,
// so that data the doubles hold only in a few steps (or in one: all equal)
// are compared with data of the same steps. Each entry of the list below
// is a plot type of a source kind with the settings that make the engine
// compute from the data: colours by height of every plot type, the bottom
// image, contour levels, walls and their grid, tick numbers, drawing
// objects.
//
// For every case:
// - the window draws what the window at scale 1 draws, in the same places
//   (a pixel or two may round the other way), or both refuse the data with
//   the same code; a matrix whose values span less than 1e-25 is flat data
//   (10014) as the page says, and its X and Y scaling is then swept with
//   the values at scale 1;
// - an axis whose values are all one number lies in the middle of its
//   range, at every magnitude; the largest double itself lies at the top of
//   its range (the page), and the case at scale 1 puts its value there by
//   limits;
// - with tick numbers on (their places follow the numbers' own steps, not
//   the data's) every axis that has tick numbers at scale 1 has them too,
//   unless its z numbers give way to the plot (too wide for the pane, the
//   page's rule);
// - the window's PNG file and its printed page show the window's picture
//   (output_sweep_check.py); in CI, those of every tenth case.
// Left out, and counted: a colour range that its 32-bit settings cannot
// keep at the case's scale (past 3.4e38, or rounded by more than a
// thousandth of the span); X, Y, Z rows whose values all together span
// less than 1e-25, which srcWave reads as a matrix of Z values first and
// refuses as flat data (10014, checked); drawing objects beside an axis
// whose values are all one number (its widening is no scale of the data).
// CI runs a sample in which every entry, every magnitude and every span
// takes part; ORVIK_WHOLE_SWEEP=1 runs every magnitude with every span for
// every entry, ORVIK_SWEEP_ENTRY=N those of entry N (from 0) alone. A
// failing case prints the script that reproduces it.
#include "script_host.h"
#include "sweep_pictures.h"

#include "device_numbers.h"
#include "label_items.h"
#include "plot_engine.h"
#include "screen_resolution.h"
#include "text_items.h"

#include <sweep.h>

#include <standin/testing/scratch_drive.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#ifndef OUTPUT_SWEEP_CHECKER
#error "OUTPUT_SWEEP_CHECKER names the comparing script"
#endif

// (A namespace of its own: the sweeps of this program are built as one
// unit.)
namespace dalvex_test::magnitude_sweep {

constexpr double kLargest = std::numeric_limits<double>::max();

struct Named {
    const char* name;
    double value;
};

const Named kMagnitudes[] = {{"0", 0},           {"1e-300", 1e-300}, {"1", 1},
                             {"-1e20", -1e20},   {"1e300", 1e300},   {"the largest", kLargest}};
const Named kSpans[] = {{"0", 0},
                        {"the smallest", std::numeric_limits<double>::denorm_min()},
                        {"1e-310", 1e-310},
                        {"1e-300", 1e-300},
                        {"1", 1},
                        {"1e300", 1e300},
                        {"the largest", kLargest}};

// The source kinds; Image draws a matrix at scale 1 over a base image of
// the case's data (the second wave), whose colours span its own range;
// RowsZ are X, Y, Z rows whose X and Y stay at scale 1 (no flat matrix
// however small the Z span).
enum class Kind { Matrix, Waves, Rows, Image, RowsZ };

// A plot type of a source kind with its settings; @x(v), @y(v) and @z(v)
// are the data values at v of the pattern's -1 .. 1; @f(v) is @z(v) for a
// setting the plug-in keeps as a 32-bit float (a colour range): a case
// whose values that cannot keep (past 3.4e38, or rounded by more than a
// thousandth of the span) is left out.
struct Entry {
    Kind kind;
    int type;
    const char* settings;
    bool ticks;  // tick numbers, whose places follow their own steps
};

const std::vector<Entry>& Entries() {
    static const std::vector<Entry> entries = {
        {Kind::Matrix, 2, "drawBox=1, grids=1, ticks=0, numGrids=4, drawFrame=1, frame=4095", false},
        {Kind::Matrix, 2, "lineColor=1, contour=1, numContourLevels=6", false},
        {Kind::Matrix, 3, "imageType=1, contour=2", false},
        {Kind::Image, 2, "imageType=1, secondaryMode=2, imageInterpolation=1", false},
        {Kind::Matrix, 4, "colorScale=0, colorMinZ=@f(-0.5), colorMaxZ=@f(0.5), colorClip=1, fillFrame=1", false},
        {Kind::Matrix, 1, "cloudColor=2", false},
        {Kind::Matrix, 3,
         "drawLine(L)={@x(-0.8),@y(-0.8),@z(-0.5),@x(0.8),@y(0.6),@z(0.9)}, drawLineRGB(L)={0,65535,0}, "
         "drawLineWidth(L)=3",
         false},
        {Kind::Matrix, 2, "drawTicks=1, grids=1, drawBox=1", true},
        {Kind::Waves, 5, "marker=19, markerSize=4, markerColorType=2", false},
        {Kind::Waves, 6, "marker=8, markerSize=3, scatterDepthCue=1, markerColorType=0, dropLines=3", false},
        {Kind::Waves, 7, "markerSize=0", false},
        {Kind::Waves, 8, "markerSize=0, triangleColorMode=1, drawBox=1, grids=1, ticks=0", false},
        {Kind::Waves, 8, "markerSize=0, triangleColorMode=2, colorScale=0, colorMinZ=@f(-0.5), colorMaxZ=@f(0.5)",
         false},
        {Kind::Waves, 9, "TWave=tri, markerSize=0, triangleColorMode=1", false},
        {Kind::Waves, 5,
         "marker=16, markerSize=3, drawRect(R)={@x(-0.5),@y(-0.5),@z(0),@x(0.5),@y(-0.5),@z(0),@x(0.5),@y(0.5),"
         "@z(0),@x(-0.5),@y(0.5),@z(0)}, rectFillRGB(R)={65535,0,0}, objectFillType(R)=2",
         false},
        {Kind::Waves, 5, "marker=19, markerSize=3, drawTicks=1", true},
        {Kind::Waves, 5, "marker=19, markerSize=3, equalAxes=1", false},
        {Kind::Waves, 6, "marker=8, markerSize=3, zMin=@z(-0.6), zMax=@z(0.5), xMax=@x(0.7)", false},
        {Kind::Rows, 1, "cloudColor=2", false},
        {Kind::Rows, 5, "marker=16, markerSize=3, markerColorType=2", false},
        {Kind::Rows, 8, "markerSize=0, triangleColorMode=1", false},
        {Kind::RowsZ, 1, "cloudColor=2", false},
        {Kind::RowsZ, 1, "cloudColor=2, colorScale=0, colorMinZ=@f(-0.5), colorMaxZ=@f(0.6), colorClip=2", false},
        {Kind::RowsZ, 8, "markerSize=0, triangleColorMode=2", false},
    };
    return entries;
}

// The patterns, each within -1 .. 1, and the triangles of a TWave.
const char kPatterns[] =
    "Make/O/N=(24,18)/D b2 = 2 * exp(-((p-12)*(p-12) + (q-9)*(q-9)) / 20) - 1\n"
    "Make/O/N=80/D px = sqrt(p / 80) * cos(p * 2.399963), py = sqrt(p / 80) * sin(p * 2.399963)\n"
    "Make/O/N=80/D pz = 2 * exp(-2 * p / 80) - 1\n"
    "Make/O/N=(80,3)/D rows = (1-q)*(2-q)/2 * px[p] + q*(2-q) * py[p] + q*(q-1)/2 * pz[p]\n"
    "Make/O/N=(60,3)/D tri = p + q * 7\n"
    "NewPath out \"E:\"\n";

// One case: a magnitude, a span, an entry; with `scaledValues` false the
// values of a matrix stay at scale 1 and only its X and Y scaling take
// the magnitude and span.
struct Case {
    size_t magnitude, span, entry;
    bool scaledValues = true;
    int exportDpi = 288, printDpi = 150;
    std::string Name() const {
        const Entry& e = Entries()[entry];
        static const char* kinds[] = {"matrix", "waves", "rows", "image", "rows of Z alone"};
        return std::string("magnitude ") + kMagnitudes[magnitude].name + ", span " + kSpans[span].name + ", " +
               kinds[int(e.kind)] + " plotType=" + std::to_string(e.type) + " " + e.settings +
               (scaledValues ? "" : " (values at scale 1)");
    }
};

// The offset and span a case makes its data with: every value c + s * b
// of b in -1 .. 1 a double.
void CaseScale(const Case& c, double* offset, double* span) {
    *span = kSpans[c.span].value;
    const double room = kLargest - *span;
    *offset = std::clamp(kMagnitudes[c.magnitude].value, -room, room);
}

// How a case makes a value of its data of a value v of the pattern, and
// the same value at scale 1: (value - offset) / span, of the value as the
// doubles hold it, or 0.5 for data without a span.
struct AxisScale {
    double offset, span;
    double Value(double v) const { return offset + span * v; }
    double Unit(double x) const { return span != 0 ? (x - offset) / span : 0.5; }
};

// The settings with @x(v), @y(v), @z(v) and @f(v) replaced by the values
// of the axes' scales, or by those values at scale 1.
std::string InData(const std::string& text, const AxisScale& xy, const AxisScale& z, bool unit) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        const size_t mark = text.find('@', at);
        if (mark == std::string::npos) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, mark - at);
        const size_t close = text.find(')', mark);
        const double v = std::strtod(text.c_str() + mark + 3, nullptr);
        const AxisScale& scale = text[mark + 1] == 'z' || text[mark + 1] == 'f' ? z : xy;
        const double x = scale.Value(v);
        out += NumberText(unit ? scale.Unit(x) : x);
        at = close + 1;
    }
    return out;
}

// Whether the 32-bit float settings (@f) of a case keep its values, to a
// thousandth of the span (of the widened range, for data without one).
bool FloatSettingsHold(const std::string& settings, double offset, double span) {
    double extent = std::fabs(span);
    if (span == 0) {
        double lo, hi;
        dalvex::WidenedRange(offset, &lo, &hi);
        extent = hi - lo;
    }
    for (size_t at = settings.find("@f("); at != std::string::npos; at = settings.find("@f(", at + 1)) {
        const double v = std::strtod(settings.c_str() + at + 3, nullptr);
        const double x = offset + span * v;
        const float kept = float(x);
        if (!std::isfinite(kept) || !(std::fabs(double(kept) - x) <= 1e-3 * extent)) return false;
    }
    return true;
}

class MagnitudeSweep : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        drive_ = std::make_unique<standin::testing::ScratchDrive>('E');
        Start();
        host().Toolbox().printing.pageDirectory = drive_->Native("");
        std::string report;
        ASSERT_TRUE(RunScriptLines(kPatterns, &report)) << report;
        manifest_.open(drive_->Native("manifest.jsonl"));
    }
    void TearDown() override {
        ReleaseWindows();
        DalvexHost::TearDown();
        drive_.reset();
    }

    // The lines that make the case's data (scaled: mz, wx, wy, wz, wr) and
    // the same at scale 1 (rz, rx, ry, rzz, rr), and its two windows.
    struct Scripts {
        std::string data, scaled, reference;
    };
    // The scaling of a matrix along x (23 steps) or y (17 steps), and at
    // scale 1: first place and step.
    static void MatrixScaling(const AxisScale& xy, int32_t steps, bool unit, double* first, double* step) {
        *first = xy.Value(-1);
        *step = xy.span / (steps / 2.0);
        if (unit) {
            *first = xy.Unit(*first);
            *step = xy.span != 0 ? *step / xy.span : 0;
        }
    }

    Scripts MakeScripts(const Case& c) {
        const Entry& e = Entries()[c.entry];
        double offset, span;
        CaseScale(c, &offset, &span);
        const AxisScale xy{offset, span};
        const AxisScale z = c.scaledValues ? xy : AxisScale{0, 1};
        const std::string C = NumberText(offset), S = NumberText(span);
        // At scale 1: (value - c) / s, or 0.5 for data without a span.
        auto unit = [&](const std::string& name, const std::string& index) {
            return span != 0 ? "(" + name + index + " - " + C + ") / " + S : std::string("0.5");
        };
        Scripts s;
        std::string source, reference;
        switch (e.kind) {
            case Kind::Image:
            case Kind::Matrix: {
                const std::string values = c.scaledValues ? C + " + " + S + " * b2[p][q]" : "b2[p][q]";
                s.data = "Make/O/N=(24,18)/D mz = " + values + "\n";
                s.data += "Make/O/N=(24,18)/D rz = " + (c.scaledValues ? unit("mz", "[p][q]") : "b2[p][q]") + "\n";
                for (const char* wave : {"mz", "rz"}) {
                    for (const auto& [axis, steps] : {std::pair{"x", 23}, std::pair{"y", 17}}) {
                        double first, step;
                        MatrixScaling(xy, steps, wave[0] == 'r', &first, &step);
                        s.data += std::string("SetScale/P ") + axis + " " + NumberText(first) + ", " + NumberText(step) +
                                  ", \"\", " + wave + "\n";
                    }
                }
                source = "srcWave=mz";
                reference = "srcWave=rz";
                if (e.kind == Kind::Image) {
                    source = "srcWave=b2, secondWave=mz";
                    reference = "srcWave=b2, secondWave=rz";
                }
                break;
            }
            case Kind::Waves:
                s.data = "Make/O/N=80/D wx = " + C + " + " + S + " * px[p], wy = " + C + " + " + S +
                         " * py[p], wz = " + C + " + " + S + " * pz[p]\n";
                s.data += "Make/O/N=80/D rx = " + unit("wx", "[p]") + ", ry = " + unit("wy", "[p]") +
                          ", rzz = " + unit("wz", "[p]") + "\n";
                source = "srcWave=(wx, wy, wz)";
                reference = "srcWave=(rx, ry, rzz)";
                break;
            case Kind::Rows:
                s.data = "Make/O/N=(80,3)/D wr = " + C + " + " + S + " * rows[p][q]\n";
                s.data += "Make/O/N=(80,3)/D rr = " + unit("wr", "[p][q]") + "\n";
                source = "srcWave=wr, srcType=2";
                reference = "srcWave=rr, srcType=2";
                break;
            case Kind::RowsZ: {
                const std::string xy = "(1-q)*(2-q)/2 * px[p] + q*(2-q) * py[p] + q*(q-1)/2 * ";
                s.data = "Make/O/N=(80,3)/D wr = " + xy + "(" + C + " + " + S + " * pz[p])\n";
                s.data += "Make/O/N=(80,3)/D rr = " + xy + unit("wr", "[p][2]") + "\n";
                source = "srcWave=wr, srcType=2";
                reference = "srcWave=rr, srcType=2";
                break;
            }
        }
        const std::string head = ", plotType=" + std::to_string(e.type) + ", palette=Rainbow, ";
        s.scaled = "ModifyVelmar " + source + head + InData(e.settings, xy, z, false) + "\n";
        s.reference = "ModifyVelmar " + reference + head + InData(e.settings, xy, z, true) + "\n";
        return s;
    }

    // The range of a wave's values (NaN when it holds none).
    std::pair<double, double> ValueRange(const std::string& name, int column = -1, int columns = 1) {
        standin::Wave* w = host().CurrentFolder().FindWave(name);
        double lo = NAN, hi = NAN;
        if (w == nullptr) return {lo, hi};
        const std::vector<double> v = w->Values();
        const size_t rows = v.size() / size_t(columns);
        for (size_t i = 0; i < v.size(); ++i) {
            if (column >= 0 && i / rows != size_t(column)) continue;
            if (std::isnan(v[i])) continue;
            lo = std::isnan(lo) ? v[i] : std::min(lo, v[i]);
            hi = std::isnan(hi) ? v[i] : std::max(hi, v[i]);
        }
        return {lo, hi};
    }

    // The limits that put an axis whose values are all one number where
    // its range puts it (off the middle only at the largest double): the
    // axis of the case at scale 1, all at `unit`, takes the same share of
    // a range of 2.
    static std::string AxisLimits(const char* axis, double value, double unit) {
        double lo, hi;
        dalvex::WidenedRange(value, &lo, &hi);
        const double share = dalvex::SpanFraction(value, lo, hi);
        if (!(std::isfinite(share) && share != 0.5)) return "";
        const double low = unit - 2 * share;
        return std::string(", ") + axis + "Min=" + NumberText(low) + ", " + axis + "Max=" + NumberText(low + 2);
    }
    // `*oneNumber` tells whether an axis of the data is all one number.
    std::string TopLimits(const Case& c, bool* oneNumber) {
        const Entry& e = Entries()[c.entry];
        std::string limits;
        *oneNumber = false;
        auto one = [&](const char* axis, std::pair<double, double> scaled, std::pair<double, double> unit) {
            if (scaled.first != scaled.second) return;
            *oneNumber = true;
            if (unit.first == unit.second) limits += AxisLimits(axis, scaled.first, unit.first);
        };
        double offset, span;
        CaseScale(c, &offset, &span);
        switch (e.kind) {
            case Kind::Image: break;  // the source at scale 1
            case Kind::Matrix: {
                // The scaling's first and last places, as the plot takes them.
                const AxisScale xy{offset, span};
                for (const auto& [axis, steps] : {std::pair{"x", 23}, std::pair{"y", 17}}) {
                    double first, step, unitFirst, unitStep;
                    MatrixScaling(xy, steps, false, &first, &step);
                    MatrixScaling(xy, steps, true, &unitFirst, &unitStep);
                    one(axis, {first, dalvex::DimensionPlace(first, step, steps)},
                        {unitFirst, dalvex::DimensionPlace(unitFirst, unitStep, steps)});
                }
                // A matrix's axes take limits only without automatic scaling.
                if (!limits.empty()) limits = ", autoScale=0" + limits;
                break;
            }
            case Kind::Waves:
                one("x", ValueRange("wx"), ValueRange("rx"));
                one("y", ValueRange("wy"), ValueRange("ry"));
                one("z", ValueRange("wz"), ValueRange("rzz"));
                break;
            case Kind::Rows:
            case Kind::RowsZ:
                one("x", ValueRange("wr", 0, 3), ValueRange("rr", 0, 3));
                one("y", ValueRange("wr", 1, 3), ValueRange("rr", 1, 3));
                one("z", ValueRange("wr", 2, 3), ValueRange("rr", 2, 3));
                break;
        }
        return limits;
    }

    // The axes (bits 1 x, 2 y, 4 z) with tick numbers in the window's last
    // drawing; the z axis counts as having them when they gave way.
    int32_t AxesWithNumbers(const std::string& name) {
        dalvex::PlotWindow* w = Window(name);
        if (w == nullptr || w->plotView == nullptr || w->plotView->engine == nullptr) return 0;
        const dalvex::PlotEngine& engine = *w->plotView->engine;
        int32_t axes = (engine.labelsLeftOut & dalvex::PlotEngine::kZNumbersLeftOut) != 0 ? 4 : 0;
        if (engine.AxisLabels() == nullptr) return axes;
        for (dalvex::TextItemNode* n = engine.AxisLabels()->First(); n != nullptr; n = n->next)
            if (const auto* tick = dynamic_cast<const dalvex::LeaderLabel*>(n->item);
                tick != nullptr && tick->Attached() != nullptr && tick->axis >= 1 && tick->axis <= 3)
                axes |= 1 << (tick->axis - 1);
        return axes;
    }

    // The limits equal axes set in the scaled window, at scale 1, when one of
    // them lies at an end of the doubles; empty otherwise.
    std::string EqualLimitsAtTheEnd(const Case& c) {
        dalvex::PlotWindow* w = Window("scaled");
        if (w == nullptr || std::string(Entries()[c.entry].settings).find("equalAxes=1") == std::string::npos) return "";
        const dalvex::PlotSettings& p = w->settings;
        const double limits[6] = {p.xMin, p.xMax, p.yMin, p.yMax, p.zMin, p.zMax};
        if (std::none_of(std::begin(limits), std::end(limits), [](double v) { return std::fabs(v) == kLargest; }))
            return "";
        double offset, span;
        CaseScale(c, &offset, &span);
        const AxisScale scale{offset, span};
        const char* names[6] = {"xMin", "xMax", "yMin", "yMax", "zMin", "zMax"};
        std::string text;
        for (int i = 0; i < 6; ++i) text += std::string(", ") + names[i] + "=" + NumberText(scale.Unit(limits[i]));
        return text;
    }

    // The window `name` drawn by the lines (the source and settings on one
    // line): the code that refused its source or its update (0: drawn).
    int32_t DrawWindow(const std::string& name, const std::string& lines, std::string* failure) {
        std::string report;
        if (RunScriptLines("CreateVelmar/N=" + name + "\n" + lines + "ModifyVelmar update\n@idle\n", &report)) return 0;
        std::smatch code;
        if ((report.find("in: ModifyVelmar update\n") != std::string::npos ||
             report.find("in: " + lines) != std::string::npos) &&
            std::regex_search(report, code, std::regex(R"(error (-?[0-9]+):)"))) {
            RunScriptLines("@idle\n");
            return std::stoi(code[1].str());
        }
        *failure = report;
        return 0;
    }

    std::string Reproducer(const Case& c, const Scripts& s, const std::string& reference) {
        return "# " + c.Name() + "\n@load dalvex\n@map-drive E .\n" + kPatterns + s.data +
               "CreateVelmar/N=scaled\n" + s.scaled + "ModifyVelmar update\n@idle\n" +
               "# at scale 1:\nCreateVelmar/N=unit\n" + reference + "ModifyVelmar update\n@idle\n";
    }

    void Fail(const Case& c, const std::string& what, const std::string& reproducer) {
        ADD_FAILURE() << c.Name() << ": " << what << "\nthe script that reproduces it:\n" << reproducer;
        ++failures_;
    }

    void RunCase(const Case& c, bool outputs) {
        const Entry& e = Entries()[c.entry];
        {
            double offset, span;
            CaseScale(c, &offset, &span);
            if (c.scaledValues && !FloatSettingsHold(e.settings, offset, span)) {
                ++leftOut_;
                return;
            }
        }
        const Scripts s = MakeScripts(c);
        standin::sweep::Watchdog watchdog(c.Name() + "\n" + s.data + s.scaled, 300);
        CloseWindows(true);
        std::string report;
        if (!RunScriptLines(s.data, &report)) {
            ADD_FAILURE() << c.Name() << ": the data are not made: " << report;
            return;
        }
        bool oneNumber = false;
        const std::string reference = s.reference.substr(0, s.reference.size() - 1) + TopLimits(c, &oneNumber) + "\n";
        // The widening of an axis of one number is by 1, or by a part of its
        // power of two: no scale of the data. Drawing objects placed off
        // that number lie elsewhere in its range at scale 1.
        const std::string settings = e.settings;
        const bool objects = settings.find("drawLine(") != std::string::npos ||
                             settings.find("drawRect(") != std::string::npos;
        if (oneNumber && objects) {
            ++offTheNumber_;
            return;
        }
        std::string reproducer = Reproducer(c, s, reference);
        std::string failure;
        const int32_t scaledCode = DrawWindow("scaled", s.scaled, &failure);
        if (!failure.empty()) return Fail(c, "a line fails: " + failure, reproducer);
        const gfx::Surface scaled = PlotArea(Window("scaled"));
        // The outputs of the window drawn, while it is the only one.
        if (outputs && scaledCode == 0) Outputs(c, reproducer);
        // Equal axes whose span round an axis' middle passes the largest
        // double end that axis' range there (the page): at scale 1 the
        // case takes the limits the equal axes set, at scale 1.
        std::string unitLines = reference;
        if (const std::string limits = EqualLimitsAtTheEnd(c); !limits.empty()) {
            const std::string on = "equalAxes=1";
            unitLines.replace(unitLines.find(on), on.size(), "equalAxes=0" + limits);
            reproducer = Reproducer(c, s, unitLines);
        }
        const int32_t unitCode = DrawWindow("unit", unitLines, &failure);
        if (!failure.empty()) return Fail(c, "at scale 1 a line fails: " + failure, reproducer);
        const gfx::Surface unit = PlotArea(Window("unit"));

        // A matrix of values spanning less than 1e-25 is flat data; so are X,
        // Y, Z rows whose values all together do, which srcWave reads as a
        // matrix of Z values first.
        if ((e.kind == Kind::Matrix && c.scaledValues) || e.kind == Kind::Rows) {
            const auto [lo, hi] = ValueRange(e.kind == Kind::Matrix ? "mz" : "wr");
            if (!(hi - lo >= 1e-25)) {
                if (e.kind == Kind::Rows) {
                    if (scaledCode != 10014)
                        Fail(c, "rows spanning " + NumberText(hi - lo) + " answer " + std::to_string(scaledCode) +
                                    ", not 10014 (flat data)",
                             reproducer);
                    ++flatRows_;
                    return;
                }
                if (scaledCode != 10014)
                    Fail(c, "values spanning " + NumberText(hi - lo) + " answer " + std::to_string(scaledCode) +
                                ", not 10014 (flat data)",
                         reproducer);
                // Its scaling, with the values at scale 1.
                Case values = c;
                values.scaledValues = false;
                if (unitCode == 0) RunCase(values, outputs);
                return;
            }
        }
        if (scaledCode != unitCode) {
            return Fail(c, "the update answers " + std::to_string(scaledCode) + ", at scale 1 " +
                               std::to_string(unitCode),
                        reproducer);
        }
        if (scaledCode != 0) return;
        ++compared_;
        if (e.ticks) {
            const int32_t have = AxesWithNumbers("scaled"), want = AxesWithNumbers("unit");
            if ((want & ~have) != 0)
                Fail(c, "axes without tick numbers where the case at scale 1 has them (bits 1 x, 2 y, 4 z): " +
                            std::to_string(want & ~have),
                     reproducer);
        } else if (const size_t n = DifferingPixels(scaled, unit); n > size_t(unit.width()) * unit.height() / 1000) {
            const std::string tag = "m" + std::to_string(++kept_);
            gfx::WritePng(scaled, drive_->Native(tag + "_scaled.png"));
            gfx::WritePng(unit, drive_->Native(tag + "_unit.png"));
            Fail(c, std::to_string(n) + " pixels differ from the picture at scale 1 (" + std::to_string(InkedPixels(scaled)) +
                        " drawn, at scale 1 " + std::to_string(InkedPixels(unit)) + ")",
                 reproducer);
        }
    }

    // The scaled window's PNG file and printed page, noted for the
    // comparison with its picture.
    void Outputs(const Case& c, const std::string& reproducer) {
        dalvex::PlotWindow* w = Window("scaled");
        if (w == nullptr) return;
        const std::string tag = "o" + std::to_string(++outputCases_);
        const std::string picture = drive_->Native(tag + "_window.png");
        EXPECT_EQ(gfx::WritePng(PlotArea(w), picture), "");
        reproducers_[tag] = c.Name() + "\n" + reproducer + "CreateVelmar/N=scaled\n" + MakeScripts(c).scaled +
                            "ModifyVelmar update\nExportVelmar/P=out/O/Q destination=4, saveResolution=" +
                            std::to_string(c.exportDpi) + ", fileName=\"" + tag + ".png\"\n# printed at " +
                            std::to_string(c.printDpi) + " dots per inch\n";
        const bool cloud = Entries()[c.entry].type == 1;
        const int32_t exported = Run("ExportVelmar/P=out/O/Q destination=4, saveResolution=" +
                                     std::to_string(c.exportDpi) + ", fileName=\"" + tag + ".png\"");
        if (exported == 0 && !cloud)
            NoteOutput(manifest_, tag, "png", picture, drive_->Native(tag + ".png"), c.exportDpi / 72, 0, 0, 0);
        else if (exported != (cloud ? -2 : 0))
            Fail(c, "the PNG export answers " + std::to_string(exported), reproducer);
        auto& printer = host().Toolbox().printing;
        printer.resolutionH = printer.resolutionV = c.printDpi;
        if (const int32_t printed = Run("PrintVelmar"); printed != 0)
            return Fail(c, "the print answers " + std::to_string(printed), reproducer);
        const HostRect r = w->plotView->plotRect;
        const int frame = w->settings.printFrame ? std::max(1, c.printDpi / 72) : 0;
        NoteOutput(manifest_, tag, "print", picture,
                   drive_->Native("print-" + std::to_string(printer.jobs.size()) + "-1.png"),
                   double(c.printDpi) / dalvex::PhysicalScreenDpi(), r.left, r.top, frame);
    }

    std::unique_ptr<standin::testing::ScratchDrive> drive_;
    std::ofstream manifest_;
    std::map<std::string, std::string> reproducers_;
    size_t failures_ = 0, compared_ = 0, kept_ = 0, outputCases_ = 0, leftOut_ = 0, flatRows_ = 0, offTheNumber_ = 0;
};

const int kExportDpis[] = {144, 216, 288, 360, 432, 504, 575};
const int kPrintDpis[] = {72, 150, 300};

TEST_F(MagnitudeSweep, EveryMagnitudeAndSpanDrawsAsAtScaleOne) {
    const size_t entries = Entries().size(), magnitudes = std::size(kMagnitudes), spans = std::size(kSpans);
    std::vector<Case> cases;
    // The data of a case: magnitudes held alike for a wide span make the
    // same data, swept once.
    std::set<std::tuple<size_t, double, double>> made;
    auto add = [&](const Case& c) {
        double offset, span;
        CaseScale(c, &offset, &span);
        if (!made.insert({c.entry, offset, span}).second) return false;
        cases.push_back(c);
        return true;
    };
    // ORVIK_SWEEP_ENTRY=N runs every magnitude and span of entry N alone.
    const char* one = std::getenv("ORVIK_SWEEP_ENTRY");
    if (standin::sweep::WholeSweep() || (one != nullptr && *one != '\0')) {
        for (size_t e = 0; e < entries; ++e)
            if (one == nullptr || *one == '\0' || e == std::strtoul(one, nullptr, 10))
                for (size_t m = 0; m < magnitudes; ++m)
                    for (size_t s = 0; s < spans; ++s) add({m, s, e});
    } else {
        // Every entry once, the magnitudes and spans turning through their
        // lists so that each meets several entries and each other; an
        // entry whose colour range a 32-bit setting cannot keep at that
        // scale takes the next span (and magnitude).
        for (size_t e = 0; e < entries; ++e) {
            bool taken = false;
            for (size_t k = 0; k < spans * magnitudes && !taken; ++k) {
                const Case c{(e + k / spans) % magnitudes, (e * 3 + e / spans + k) % spans, e};
                double offset, span;
                CaseScale(c, &offset, &span);
                taken = FloatSettingsHold(Entries()[e].settings, offset, span) && add(c);
            }
            EXPECT_TRUE(taken) << "entry " << e << " of the list has no case in the sample";
        }
        // Faults found and mended, each the entry whose settings hold the
        // text: wall-grid levels of data spanning the doubles and of a range
        // of a few subnormal steps; the base image of subnormal values mixed
        // between samples; tick numbers below 1e-308 (missing, then several
        // on one place); equal axes whose limits passed the largest double;
        // markers of a subnormal span and of values all one number.
        const struct {
            size_t magnitude, span;
            const char* settings;
        } found[] = {
            {0, 6, "numGrids=4"}, {0, 1, "triangleColorMode=1, drawBox=1"}, {0, 1, "imageInterpolation=1"},
            {0, 1, "markerSize=3, drawTicks=1"}, {0, 6, "equalAxes=1"}, {0, 2, "markerColorType=2"},
            {3, 0, "marker=19, markerSize=4"},
        };
        for (const auto& f : found) {
            const auto e = std::find_if(Entries().begin(), Entries().end(), [&](const Entry& entry) {
                return std::string(entry.settings).find(f.settings) != std::string::npos;
            });
            ASSERT_NE(e, Entries().end()) << f.settings;
            add({f.magnitude, f.span, size_t(e - Entries().begin())});
        }
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        cases[i].exportDpi = kExportDpis[i % std::size(kExportDpis)];
        cases[i].printDpi = kPrintDpis[i % std::size(kPrintDpis)];
        // The outputs of every tenth case, which meet both ends of the
        // export resolutions and every print resolution (of every case in
        // the whole sweep): an export and a print cost as much as a case.
        RunCase(cases[i], standin::sweep::WholeSweep() || i % 10 == 0);
    }
    manifest_.close();
    const std::string verdict =
        CommandOutput("/usr/bin/python3 " OUTPUT_SWEEP_CHECKER " " + drive_->Native("manifest.jsonl"));
    bool summarised = false;
    std::istringstream lines(verdict);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("checked ", 0) == 0) {
            summarised = true;
            std::printf("%s\n", line.c_str());
            continue;
        }
        const std::string tag = line.substr(0, line.find(':'));
        ADD_FAILURE() << "an output shows another picture than the window: " << line << "\n" << reproducers_[tag];
    }
    EXPECT_TRUE(summarised) << "the comparison did not finish: " << verdict;
    std::printf("[sweep] %zu cases, %zu compared at scale 1, %zu failing; left out: %zu whose colour range a "
                "32-bit setting cannot keep, %zu of rows srcWave refuses as a flat matrix, %zu of drawing objects "
                "beside an axis of one number\n",
                cases.size(), compared_, failures_, leftOut_, flatRows_, offTheNumber_);
}

}  // namespace dalvex_test::magnitude_sweep
