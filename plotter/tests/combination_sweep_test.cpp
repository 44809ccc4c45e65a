// The combination sweep: seeded random cases, each a plot type drawn from
// one source kind (a matrix of Z values, three waves, a matrix of X, Y, Z
// rows, triangles of a TWave, the point cloud), each source also scaled to
// 1e-300 (a matrix to 1e-20; at 1e-300 it is refused as flat), 1e300 and to
// +-1.7e308, with two to four settings drawn together. Two makers of cases
// share the seeds:
// - seeds 1 to 600 draw from the plain settings table of
//   plotter/ops/settings_keywords.cpp as the code has it (each keyword at the
//   ends of its range, an open end at the end of the field that keeps it),
//   from a colour range just off the data (1e-8 or 1e8 wide) and from the
//   extremes that reach the numbers the engine computes: colorScale 0,
//   zScale 1e-6 and 1e300, tick and grid counts of 2^31-1, marker sizes up
//   to 32767, centres far off screen;
// - seeds 601 to 1000 draw from a fixed list of extreme settings: colour
//   spans of 1e-8 and 2e8 inside and round the data, a colour range of 2 to
//   3 above every source's data, clipped ranges, zScale, tick and grid
//   counts at their largest, markers up to 32767, frames with centres far
//   off screen, views from straight above and below.
// Each case's export resolution is one of those the page allows (144 to 575
// dots per inch, a factor other than 1), its print at 72, 150 or 300 dots
// per inch.
//
// For every case:
// - it ends (the watchdog names a case that does not) with no sanitizer
//   report, and every keyword value at a range's end is taken; an update
//   refused with a code of the page's table is refused alike every time;
// - the window, its PNG file and its printed page show the same picture,
//   compared as the output sweep compares them (output_sweep_check.py); a
//   PNG file that cannot be made is refused with -2 and nothing written;
// - the outputs leave the window's picture as it was;
// - with colorClip=0 and a colour range wholly above or below the data,
//   only an end colour appears: the picture is that of a wide range on the
//   same side of the data, and no colour between the colour table's two
//   ends shows;
// - a window drawn after another window shows what it shows alone;
// - nothing is drawn inside the plot by what lies far outside it: the plot
//   moved up by 2^30 pixels (16384 turns of the 16 bits a device coordinate
//   holds, within 32 bits; through its vertical centre, a number no keyword
//   gives) lies wholly outside, and the plot area shows its background
//   alone, where a coordinate that wrapped would bring the plot back in (a
//   point cloud, drawn into the picture's pixels, and a plot reaching that
//   far, such as zScale=1e300, are not moved);
// - tick numbers on one edge that show in the plot area never overlap.
// CI runs a sample of fixed seeds; ORVIK_WHOLE_SWEEP=1 runs the whole
// sweep, ORVIK_SWEEP_SEED=N the one seed, ORVIK_SWEEP_SEEDS=A-B the seeds A
// to B. A failing case prints the script that reproduces it with
// orvik-standin.
#include "script_host.h"
#include "settings_table.h"

#include "axis_labels.h"
#include "keyword_table.h"
#include "label_items.h"
#include "plot_engine.h"
#include "screen_resolution.h"
#include "text_items.h"

#include <sweep.h>

#include <gfx/image_file.h>
#include <standin/host_toolbox.h>
#include <standin/win32_gdi.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifndef OUTPUT_SWEEP_CHECKER
#error "OUTPUT_SWEEP_CHECKER names the comparing script"
#endif

namespace dalvex_test {
namespace {

using dalvex::PlotWindow;

// One keyword value as a case gives it: the keyword lines, and for a colour
// range wholly off the data the same lines with a wide range on that side.
struct Setting {
    std::string lines;      // keyword=value[, keyword=value]
    std::string reference;  // empty, or the same picture's wide-range lines
    bool colourRange = false;
};

std::string Number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    // The shortest text that reads back as the number.
    for (int digits = 1; digits <= 17; ++digits) {
        char shorter[40];
        std::snprintf(shorter, sizeof shorter, "%.*g", digits, v);
        if (std::strtod(shorter, nullptr) == v) return shorter;
    }
    return text;
}

// A source kind: its name, the lines that give it, the plot types it draws
// and the span of its Z values.
struct Source {
    const char* name;
    const char* keywords;
    std::vector<int> types;
    // A colour range from here up, or up to here, lies wholly off the data
    // and within the 32-bit numbers colorMinZ and colorMaxZ keep (NaN: no
    // such range).
    double aboveFrom, belowTo;
};

// The sources, each at its own scale: the data every case may draw.
const std::vector<Source>& Sources() {
    static const std::vector<Source> sources = {
        {"matrix", "srcWave=bump", {1, 2, 3, 4}, 2, 0},
        // (A matrix whose Z range is below 1e-25 is flat data, 10014: its
        // smallest scale here is 1e-20; the scattered sources go to 1e-300.)
        {"matrix*1e-20", "srcWave=bumpTiny", {1, 2, 3, 4}, 1e-19, 0},
        {"matrix*1e300", "srcWave=bumpHuge", {1, 2, 3, 4}, NAN, 0},
        {"matrix+-1.7e308", "srcWave=bumpSpan", {1, 2, 3, 4}, NAN, NAN},
        {"waves", "srcWave=(px, py, pz)", {5, 6, 7, 8, 9}, 2, 0.1},
        {"waves*1e-300", "srcWave=(pxTiny, pyTiny, pzTiny)", {5, 6, 7, 8, 9}, 1e-30, 0},
        {"waves*1e300", "srcWave=(pxHuge, pyHuge, pzHuge)", {5, 6, 7, 8, 9}, NAN, 0},
        {"waves+-1.7e308", "srcWave=(pxSpan, pySpan, pzSpan)", {5, 6, 7, 8, 9}, NAN, NAN},
        {"rows", "srcWave=rows, srcType=2", {1, 5, 6, 7, 8, 9}, 2, 0.1},
        {"rows+-1.7e308", "srcWave=rowsSpan, srcType=2", {1, 5, 6, 7, 8, 9}, NAN, NAN},
    };
    return sources;
}

// The data: a bump of 24 x 18 values, a spiral of 80 points, the same as X,
// Y, Z rows, triangles of the spiral's neighbours, each scaled as the
// sources name them. The spiral's Z keeps to 0.13 .. 1 (above 0.1); every
// source's Z keeps below 2.
const char kData[] =
    "Make/N=(24,18)/D bump = exp(-((p-12)*(p-12) + (q-9)*(q-9)) / 20)\n"
    "Make/N=(24,18)/D bumpTiny = 1e-20 * bump[p][q], bumpHuge = 1e300 * bump[p][q]\n"
    "Make/N=(24,18)/D bumpSpan = 1.7e308 * (2 * bump[p][q] - 1), bumpFlat = 1e-300 * bump[p][q]\n"
    "Make/N=80/D px = sqrt(p / 80) * cos(p * 2.399963), py = sqrt(p / 80) * sin(p * 2.399963)\n"
    "Make/N=80/D pz = exp(-2 * p / 80)\n"
    "Make/N=80/D pxTiny = 1e-300 * px[p], pyTiny = 1e-300 * py[p], pzTiny = 1e-300 * pz[p]\n"
    "Make/N=80/D pxHuge = 1e300 * px[p], pyHuge = 1e300 * py[p], pzHuge = 1e300 * pz[p]\n"
    "Make/N=80/D pxSpan = 1.7e308 * px[p], pySpan = 1.7e308 * py[p], pzSpan = 1.7e308 * (2 * pz[p] - 1)\n"
    "Make/N=(80,3)/D rows = (1-q)*(2-q)/2 * px[p] + q*(2-q) * py[p] + q*(q-1)/2 * pz[p]\n"
    "Make/N=(80,3)/D rowsSpan = (1-q)*(2-q)/2 * pxSpan[p] + q*(2-q) * pySpan[p] + q*(q-1)/2 * pzSpan[p]\n"
    "Make/N=(60,3)/D tri = p + q * 7\n"
    "NewPath out \"E:\"\n";

// (A seed names its case as long as these lists keep their lengths and
// order: add to them at need, and name the seeds anew.)
// The extremes that reach the numbers the engine computes, beside the
// table's ends (keywords with rules of their own, and values inside the
// table's ranges that switch a computation on).
std::vector<std::string> Extremes() {
    return {
        "zScale=1e-6",
        "zScale=1e300",
        "zScale=1e4",
        "colorScale=0",
        "drawTicks=1",
        "drawTicks=1, grids=1",
        "drawBox=1, grids=1, numGrids=32767",
        "drawFrame=1, frame=4096, arrowSize=30, xCenter=755",
        "drawFrame=1, frame=28672, arrowSize=100, yCenter=-1e6",
        "marker=19, markerSize=32767",
        "marker=8, markerSize=9000",
        "marker=0, markerSize=-32768",
        "lineColor=1",
        "cloudColor=2",
        "cloudColor=1",
        "triangleColorMode=1",
        "triangleColorMode=2",
        "theta=90, phi=0",
        "theta=-90, phi=360",
        "xCenter=1e6, yCenter=-1e6",
        "vCenter=100, frameFactor=1",
        "vCenter=0, frameFactor=4.9e-324",
    };
}

// A colour range of colorScale=0 and colorClip=0 of the span given (or the
// narrowest a 32-bit setting holds there), wholly above or below the
// source's data, and a wide range on the same side: only the end colour on
// that side appears, whatever the range's width.
Setting ColourRange(const Source& s, double span, bool above, int colourMode) {
    const std::string colouring[] = {"lineColor=1", "cloudColor=2", "triangleColorMode=1"};
    const std::string mode = colouring[colourMode % 3];
    if (std::isnan(s.aboveFrom)) above = false;
    if (std::isnan(s.belowTo)) above = true;
    double low, high, wideLow, wideHigh;
    if (above) {
        low = wideLow = s.aboveFrom;
        high = std::max(low + span, double(std::nextafter(float(low), INFINITY)));
        wideHigh = low + 4 * std::max(low, 1.0);
    } else {
        high = wideHigh = s.belowTo;
        low = std::min(high - span, double(std::nextafter(float(high), -INFINITY)));
        wideLow = high - 4;
    }
    auto range = [&](double a, double b) {
        return "colorScale=0, colorClip=0, colorMinZ=" + Number(a) + ", colorMaxZ=" + Number(b) + ", " + mode;
    };
    return {range(low, high), range(wideLow, wideHigh), true};
}

// One case: the script that makes its window, and the window's reference
// script when its colours are checked.
struct Case {
    uint32_t seed;
    std::string name;  // "seed N: source, type"
    std::string lines; // ModifyVelmar lines after CreateVelmar
    std::string reference;
    int exportDpi;
    int printDpi;
    bool pointCloud;
    // The colour range lies wholly off the data with colorClip=0, and no
    // setting colours by anything else: only the colour table's two ends
    // can show.
    bool endColoursOnly = false;
};

const int kExportDpis[] = {144, 216, 288, 360, 432, 504, 575};
const int kPrintDpis[] = {72, 150, 300};

Case MakeCase(uint32_t seed, const std::vector<TableEntry>& table) {
    std::mt19937 random(seed);
    const Source& source = Sources()[random() % Sources().size()];
    const int type = source.types[random() % source.types.size()];
    Case c;
    c.seed = seed;
    c.name = "seed " + std::to_string(seed) + ": " + source.name + ", plotType=" + std::to_string(type);
    c.pointCloud = type == 1;
    c.exportDpi = kExportDpis[random() % std::size(kExportDpis)];
    c.printDpi = kPrintDpis[random() % std::size(kPrintDpis)];
    std::string head = "ModifyVelmar " + std::string(source.keywords) + ", plotType=" + std::to_string(type) +
                       ", palette=Rainbow" + (type == 9 ? ", TWave=tri" : "") + "\n";
    const std::vector<std::string> extremes = Extremes();
    const size_t count = 2 + random() % 3;
    std::vector<Setting> chosen;
    std::set<std::string> keywords;
    while (chosen.size() < count) {
        const uint32_t kind = random() % 4;
        if (kind == 0) {
            // A colour range off the data (once a case).
            if (std::isnan(source.aboveFrom) && std::isnan(source.belowTo)) continue;
            if (std::any_of(chosen.begin(), chosen.end(), [](const Setting& s) { return s.colourRange; })) continue;
            const double span = random() % 2 == 0 ? 1e-8 : 1e8;
            chosen.push_back(ColourRange(source, span, random() % 2 == 0, int(random() % 3)));
        } else if (kind == 1) {
            chosen.push_back({extremes[random() % extremes.size()], "", false});
        } else {
            // A keyword of the table at one end of its range.
            const TableEntry& e = table[random() % table.size()];
            if (!e.redraws || !keywords.insert(e.keyword).second) continue;
            const double value = FieldEnd(e.field, random() % 2 == 0 ? e.low : e.high);
            std::string lines = e.keyword + "=" + Number(value);
            if (e.ticks) lines = "drawTicks=1, " + lines;
            chosen.push_back({lines, "", false});
        }
    }
    std::string body, reference;
    for (const Setting& s : chosen) {
        body += "ModifyVelmar " + s.lines + "\n";
        reference += "ModifyVelmar " + (s.reference.empty() ? s.lines : s.reference) + "\n";
    }
    c.lines = head + body + "ModifyVelmar update\n";
    const bool checked = std::any_of(chosen.begin(), chosen.end(), [](const Setting& s) { return s.colourRange; });
    // A later colorScale=1 (the data's range) would leave the range unused;
    // the reference then draws the same either way.
    if (checked) c.reference = head + reference + "ModifyVelmar update\n";
    return c;
}

// The seeds of the keyword table's cases: 1 to this; the extremes' cases
// follow.
constexpr uint32_t kTableSeeds = 600;

// The extremes' cases: a source kind, the plot types it draws, and two to
// four settings of a fixed list of extremes.
struct ExtremeSource {
    const char* name;
    const char* keywords;
    std::vector<int> types;
};

const std::vector<ExtremeSource>& ExtremeSources() {
    static const std::vector<ExtremeSource> sources = {
        {"matrix", "srcWave=bump", {1, 2, 3, 4}},
        {"matrix*1e-20", "srcWave=bumpTiny", {2, 3}},
        {"matrix*1e-300", "srcWave=bumpFlat", {3}},
        {"matrix*1e300", "srcWave=bumpHuge", {1, 4}},
        {"matrix+-1.7e308", "srcWave=bumpSpan", {2, 3, 4}},
        {"waves", "srcWave=(px, py, pz)", {5, 6, 7, 8}},
        {"waves+-1.7e308", "srcWave=(pxSpan, pySpan, pzSpan)", {5, 8}},
        {"rows", "srcWave=rows, srcType=2", {1, 5, 8}},
    };
    return sources;
}

// A colour range above every source's data.
const char kAboveData[] = "colorScale=0, colorMinZ=2, colorMaxZ=3, colorClip=0";

const std::vector<const char*>& ExtremeSettings() {
    static const std::vector<const char*> settings = {
        "colorScale=0, colorMinZ=0.5, colorMaxZ=0.50000001, colorClip=0",
        "colorScale=0, colorMinZ=-1e8, colorMaxZ=1e8, colorClip=0",
        kAboveData,
        "colorScale=0, colorMinZ=-3, colorMaxZ=-2, colorClip=1",
        "colorScale=0, colorClip=2, fillFrame=1",
        "zScale=1e-6",
        "zScale=1e300",
        "zScale=1e4",
        "drawTicks=1, numXTicks=2147483647",
        "drawTicks=1, numYTicks=2147483647",
        "drawTicks=1, numZTicks=2147483647",
        "drawTicks=1, grids=1, numGrids=32767",
        "markerSize=32767, marker=19",
        "markerSize=9000, marker=8",
        "markerSize=-1",
        "drawFrame=1, frame=28672, arrowSize=30, xCenter=755, yCenter=-755",
        "drawFrame=1, frame=28672, arrowSize=100, xCenter=-1e6",
        "lineColor=1",
        "cloudColor=2",
        "cloudColor=1",
        "triangleColorMode=1",
        "triangleColorMode=2",
        "theta=90, phi=0",
        "theta=270, phi=-90",
        "vCenter=100, frameFactor=1",
        "lineWidth=5",
    };
    return settings;
}

// The extremes' case of a seed past kTableSeeds.
Case MakeExtremeCase(uint32_t seed) {
    std::mt19937 random(seed - kTableSeeds);
    const ExtremeSource& source = ExtremeSources()[random() % ExtremeSources().size()];
    const int type = source.types[random() % source.types.size()];
    Case c;
    c.seed = seed;
    c.name = "seed " + std::to_string(seed) + ": " + source.name + ", plotType=" + std::to_string(type) +
             " (extremes)";
    c.pointCloud = type == 1;
    c.lines = "ModifyVelmar " + std::string(source.keywords) + ", plotType=" + std::to_string(type) +
              ", palette=Rainbow\n";
    const size_t count = 2 + random() % 3;
    std::set<size_t> chosen;
    while (chosen.size() < count) chosen.insert(random() % ExtremeSettings().size());
    for (size_t i : chosen) c.lines += std::string("ModifyVelmar ") + ExtremeSettings()[i] + "\n";
    c.lines += "ModifyVelmar update\n";
    c.exportDpi = kExportDpis[random() % std::size(kExportDpis)];
    c.printDpi = kPrintDpis[random() % std::size(kPrintDpis)];
    // Depth levels (cloudColor=1) and graduated triangles take other
    // colours of the table.
    c.endColoursOnly = c.lines.find(kAboveData) != std::string::npos &&
                       c.lines.find("cloudColor=1") == std::string::npos &&
                       c.lines.find("triangleColorMode=2") == std::string::npos;
    return c;
}

class CombinationSweep : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        drive_ = std::make_unique<standin::testing::ScratchDrive>('E');
        Start();
        host().Toolbox().printing.pageDirectory = drive_->Native("");
        std::string report;
        ASSERT_TRUE(RunScriptLines(kData, &report)) << report;
        manifest_.open(drive_->Native("manifest.jsonl"));
    }
    void TearDown() override {
        ReleaseWindows();
        DalvexHost::TearDown();
        drive_.reset();
    }

    // The window `name` drawn by the lines: empty when every line held,
    // else the runner's report.
    // An update the plot refuses (the settings leave it nothing to draw),
    // or a source it refuses (data flatter than it can show), with a code
    // of the page's table of codes is an outcome, not a fault: it is kept
    // in refusal_, and the window is still drawn and compared.
    std::string Draw(const std::string& name, const std::string& lines) {
        std::string report;
        refusal_.clear();
        if (RunScriptLines("CreateVelmar/N=" + name + "\n" + lines + "@idle\n", &report)) return "";
        std::smatch code;
        const bool sourceLine = report.find("in: " + lines.substr(0, lines.find('\n') + 1)) != std::string::npos;
        if ((report.find("in: ModifyVelmar update\n") != std::string::npos || sourceLine) &&
            std::regex_search(report, code, std::regex(R"(error (-?[0-9]+):)")) &&
            PageText().find("| " + code[1].str() + " |") != std::string::npos) {
            refusal_ = (sourceLine ? "source answers " : "update answers ") + code[1].str();
            RunScriptLines("@idle\n");
            return "";
        }
        return report;
    }
    static std::string PageText() {
        std::ifstream in(std::string(ORVIK_SOURCE_DIR) + "/plotter/README.md");
        std::stringstream whole;
        whole << in.rdbuf();
        return whole.str();
    }
    std::string refusal_;

    // The window's plot area as it shows now.
    gfx::Surface Shown(const std::string& name) {
        PlotWindow* w = Window(name);
        if (w == nullptr || w->plotView == nullptr) return gfx::Surface(1, 1, 32);
        const gfx::Surface shot = standin::win32::SnapshotWindow(w->Hwnd());
        const HostRect& r = w->plotView->plotRect;
        gfx::Surface area(std::max(1, r.right - r.left), std::max(1, r.bottom - r.top), 32);
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                area.SetPixel(x, y, area.ValueFor(shot.ColorAt(r.left + x, r.top + y)));
        return area;
    }
    static bool Same(const gfx::Surface& a, const gfx::Surface& b) {
        if (a.width() != b.width() || a.height() != b.height()) return false;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const gfx::Rgb p = a.ColorAt(x, y), q = b.ColorAt(x, y);
                if (p.r != q.r || p.g != q.g || p.b != q.b) return false;
            }
        return true;
    }
    static size_t Differing(const gfx::Surface& a, const gfx::Surface& b) {
        if (a.width() != b.width() || a.height() != b.height()) return size_t(-1);
        size_t n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const gfx::Rgb p = a.ColorAt(x, y), q = b.ColorAt(x, y);
                n += p.r != q.r || p.g != q.g || p.b != q.b;
            }
        return n;
    }

    // The colours of `a` where it differs from `b`, the most frequent first.
    static std::string Colours(const gfx::Surface& a, const gfx::Surface& b) {
        std::map<uint32_t, size_t> counts;
        for (int y = 0; y < std::min(a.height(), b.height()); ++y)
            for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
                const gfx::Rgb p = a.ColorAt(x, y), q = b.ColorAt(x, y);
                if (p.r != q.r || p.g != q.g || p.b != q.b) ++counts[uint32_t(p.r) << 16 | p.g << 8 | p.b];
            }
        std::vector<std::pair<size_t, uint32_t>> order;
        for (const auto& [colour, n] : counts) order.push_back({n, colour});
        std::sort(order.rbegin(), order.rend());
        std::string text;
        for (size_t i = 0; i < std::min<size_t>(order.size(), 4); ++i) {
            char item[32];
            std::snprintf(item, sizeof item, "%s#%06x x%zu", i ? ", " : "", unsigned(order[i].second), order[i].first);
            text += item;
        }
        return text;
    }

    // The pixels of the window's plot view in a colour of its colour table
    // other than the table's two ends.
    size_t MiddleColours(const std::string& name) {
        PlotWindow* w = Window(name);
        if (w == nullptr || w->plotView == nullptr || w->plotView->engine == nullptr) return 0;
        const dalvex::PlotEngine& e = *w->plotView->engine;
        const int32_t count = std::min(e.colourCount, dalvex::kColorArraySize);
        if (e.colorArray == nullptr || count < 3) return 0;
        auto key = [](const dalvex::RGB16& c) {
            return (uint32_t(c.red >> 8) << 16) | (uint32_t(c.green >> 8) << 8) | uint32_t(c.blue >> 8);
        };
        std::set<uint32_t> middle;
        for (int32_t i = 1; i < count - 1; ++i) middle.insert(key(e.colorArray->colors[i]));
        middle.erase(key(e.colorArray->colors[0]));
        middle.erase(key(e.colorArray->colors[count - 1]));
        const gfx::Surface shot = standin::win32::SnapshotWindow(w->Hwnd());
        const HostRect& r = w->plotView->bounds;
        size_t n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const gfx::Rgb p = shot.ColorAt(x, y);
                n += middle.count(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b);
            }
        return n;
    }

    size_t Pages() {
        size_t n = 0;
        for (const auto& job : host().Toolbox().printing.jobs) n += job.pages.size();
        return n;
    }

    // The script that reproduces the case with orvik-standin.
    static std::string Reproducer(const Case& c) {
        // (orvik-standin loads the plug-in; E: is the folder it runs in.)
        std::string text = "# " + c.name + "\n@load dalvex\n@map-drive E .\n" + kData + "CreateVelmar/N=alone\n" + c.lines + "@idle\n" +
                           "ExportVelmar/P=out/O/Q destination=4, saveResolution=" + std::to_string(c.exportDpi) +
                           ", fileName=\"case.png\"\nPrintVelmar\n";
        if (!c.reference.empty()) text += "# the same picture with a wide range on that side:\nCreateVelmar/N=wide\n" + c.reference + "@idle\n";
        return text;
    }

    void Fail(const Case& c, const std::string& what) {
        ADD_FAILURE() << c.name << ": " << what << "\nthe script that reproduces it:\n" << Reproducer(c);
        failed_.insert(c.seed);
    }

    void RunCase(const Case& c) {
        standin::sweep::Watchdog watchdog(c.name + "\n" + Reproducer(c), 300);
        CloseWindows(true);
        if (const std::string failure = Draw("alone", c.lines); !failure.empty()) {
            Fail(c, "a value at a range's end is not taken: " + failure);
            CloseWindows(true);
            return;
        }
        const std::string refusal = refusal_;
        // An output of a plot refused answers the refusal's code.
        auto refusedWith = [&](int32_t code) {
            return !refusal.empty() && refusal.substr(refusal.rfind(' ') + 1) == std::to_string(code);
        };
        PlotWindow* w = Window("alone");
        if (w == nullptr || w->plotView == nullptr) {
            Fail(c, "no window");
            return;
        }
        const gfx::Surface alone = Shown("alone");
        if (c.endColoursOnly)
            if (const size_t n = MiddleColours("alone"); n != 0)
                Fail(c, std::to_string(n) + " pixels in colours between the colour table's ends, the colour range "
                        "lying wholly off the data");
        const std::string tag = "s" + std::to_string(c.seed);
        const std::string picture = drive_->Native(tag + "_window.png");
        EXPECT_EQ(gfx::WritePng(alone, picture), "");
        cases_[tag] = c;

        // The PNG file at a factor other than 1.
        const std::string file = tag + ".png";
        const int32_t exported = Run("ExportVelmar/P=out/O/Q destination=4, saveResolution=" +
                                     std::to_string(c.exportDpi) + ", fileName=\"" + file + "\"");
        // A window with no plot (its source refused) exports nothing and
        // answers 0.
        const bool noPlot = refusal.rfind("source answers ", 0) == 0;
        if (noPlot) {
            if (exported != 0 || drive_->Exists(file))
                Fail(c, "with no plot the PNG export answers " + std::to_string(exported) +
                            (drive_->Exists(file) ? " and writes a file" : ""));
        } else if (exported == 0 && !c.pointCloud) {
            Note(tag, "png" + std::to_string(c.exportDpi), picture, drive_->Native(file), c.exportDpi / 72, 0, 0, 0);
        } else if (!(exported == -2 && c.pointCloud)) {
            // A point cloud gives no picture (-2); a picture larger than can
            // be made answers -2 and writes nothing.
            // (A plot whose update was refused answers the same code.)
            if (exported != -2 && !refusedWith(exported))
                Fail(c, "the PNG export answers " + std::to_string(exported));
            if (drive_->Exists(file)) Fail(c, "the PNG export answers " + std::to_string(exported) + " and writes a file");
        }
        // The printed page at the printer's resolution.
        auto& printer = host().Toolbox().printing;
        printer.resolutionH = printer.resolutionV = c.printDpi;
        const size_t pages = Pages();
        const int32_t printed = Run("PrintVelmar");
        if (printed != 0 || Pages() == pages) {
            // A window with no plot prints nothing and answers 0.
            if (printed != -2 && !refusedWith(printed) && !(noPlot && printed == 0))
                Fail(c, "the print answers " + std::to_string(printed) + " and makes " +
                            std::to_string(Pages() - pages) + " pages");
        } else {
            const HostRect r = w->plotView->plotRect;
            const int frame = w->settings.printFrame ? std::max(1, c.printDpi / 72) : 0;
            Note(tag, "print" + std::to_string(c.printDpi), picture,
                 drive_->Native("print-" + std::to_string(printer.jobs.size()) + "-1.png"),
                 double(c.printDpi) / dalvex::PhysicalScreenDpi(), r.left, r.top, frame);
        }
        // The outputs leave the window's picture as it was.
        standin::win32::PumpMessages();
        if (!Same(Shown("alone"), alone)) Fail(c, "the outputs changed the window's picture");
        if (const std::string overlap = OverlappingTickNumbers(w); !overlap.empty())
            Fail(c, "tick numbers overlap: " + overlap);
        if (refusal.empty() && !c.pointCloud)
            if (const std::string inside = DrawnFromFarOutside(w, tag); !inside.empty())
                Fail(c, "the plot moved 2^30 pixels out of the window still draws inside it: " + inside);

        // Off a colour range with colorClip=0, only its end colour: the same
        // picture as a wide range on that side of the data.
        if (!c.reference.empty()) {
            CloseWindows(true);
            if (const std::string failure = Draw("wide", c.reference); !failure.empty()) {
                Fail(c, "the wide range is not taken: " + failure);
            } else if (const size_t n = Differing(Shown("wide"), alone); n != 0) {
                Fail(c, std::to_string(n) + " pixels differ from the picture of a wide colour range on the same "
                        "side of the data: colours other than the end colour off the range (there the case shows " +
                        Colours(alone, Shown("wide")) + ", the wide range " + Colours(Shown("wide"), alone) + ")");
                gfx::WritePng(Shown("wide"), drive_->Native(tag + "_wide.png"));
            }
        }

        // A window drawn after another window shows what it shows alone.
        CloseWindows(true);
        const Case other =
            c.seed > kTableSeeds ? MakeExtremeCase(c.seed + 7919) : MakeCase(c.seed * 2654435761u + 1, table_);
        Draw("other", other.lines);
        if (const std::string failure = Draw("again", c.lines); !failure.empty()) {
            Fail(c, "drawn after another window (" + other.name + "), a line fails: " + failure);
        } else if (refusal_ != refusal) {
            Fail(c, "drawn after another window (" + other.name + "), \"" + refusal_ +
                        "\" where alone \"" + refusal + "\"");
        } else if (const size_t n = Differing(Shown("again"), alone); n != 0) {
            Fail(c, "drawn after another window, " + std::to_string(n) +
                        " pixels differ from the window drawn alone; the other window:\nCreateVelmar/N=other\n" +
                        other.lines);
        }
        CloseWindows(true);
    }

    // The first two tick numbers of one edge that show in the plot area and
    // whose rectangles overlap, as text; empty when none do. The numbers
    // are the window's last drawing's (those far off the plot stand at the
    // edge of the coordinates a device takes, on top of each other).
    static std::string OverlappingTickNumbers(PlotWindow* w) {
        const dalvex::PlotEngine* e = w->plotView->engine;
        if (e == nullptr || e->AxisLabels() == nullptr) return "";
        const HostRect pane = e->paneRect;
        std::map<int32_t, std::vector<HostRect>> byEdge;
        for (dalvex::TextItemNode* n = e->AxisLabels()->First(); n != nullptr; n = n->next) {
            const auto* tick = dynamic_cast<const dalvex::LeaderLabel*>(n->item);
            if (tick == nullptr || tick->Attached() == nullptr) continue;
            const HostRect r = tick->Attached()->rect;
            if (r.right > pane.left && r.left < pane.right && r.bottom > pane.top && r.top < pane.bottom)
                byEdge[tick->edgeBit].push_back(r);
        }
        for (auto& [edge, rects] : byEdge) {
            // Along the edge's longer direction on the screen, a number can
            // overlap only its neighbours in that order and those as long.
            std::sort(rects.begin(), rects.end(), [](const HostRect& a, const HostRect& b) {
                return a.top != b.top ? a.top < b.top : a.left < b.left;
            });
            for (size_t i = 0; i < rects.size(); ++i)
                for (size_t j = i + 1; j < rects.size() && rects[j].top < rects[i].bottom; ++j) {
                    const HostRect& a = rects[i];
                    const HostRect& b = rects[j];
                    if (std::max(a.left, b.left) < std::min(a.right, b.right)) {
                        char text[160];
                        std::snprintf(text, sizeof text,
                                      "edge %d, %zu numbers: (%d, %d, %d, %d) and (%d, %d, %d, %d)", int(edge),
                                      rects.size(), a.left, a.top, a.right, a.bottom, b.left, b.top, b.right,
                                      b.bottom);
                        return text;
                    }
                }
        }
        return "";
    }

    // The window drawn again with its plot moved 2^30 pixels up (its
    // vertical centre, in percent of half the plot's height, at 2^30 pixels
    // to within one), then put back: the pixels inside the plot area in
    // another colour than its background, as text; empty when there are
    // none (the picture is then kept as <tag>_far.png), or when the box
    // reaches half as far from its middle.
    std::string DrawnFromFarOutside(PlotWindow* w, const std::string& tag) {
        constexpr double kShift = 1073741824.0;
        const dalvex::PlotEngine* e = w->plotView->engine;
        if (e == nullptr || e->plotHeight <= 0 || e->maskFactor <= 0) return "";
        const double reach = (std::fabs(e->vz) * e->zHalf + std::fabs(e->vx * e->xHalfExtent) +
                              std::fabs(e->vy * e->yHalfExtent)) / e->maskFactor;
        // (A plot area below 100 pixels high would need a centre past 32 bits.)
        if (!(reach < kShift / 2) || kShift * 200 / e->plotHeight > INT32_MAX) return "";
        const int32_t centre = w->settings.vCenter;
        w->settings.vCenter = int32_t(std::lround(kShift * 200 / e->plotHeight));
        Run("ModifyVelmar update");
        standin::win32::PumpMessages();
        const gfx::Surface far = Shown("alone");
        w->settings.vCenter = centre;
        // Inside the frame: the pane the plot's background fills.
        const gfx::Rgb background = far.ColorAt(3, 3);
        size_t n = 0;
        int x0 = -1, y0 = -1;
        for (int y = 3; y < far.height() - 3; ++y)
            for (int x = 3; x < far.width() - 3; ++x) {
                const gfx::Rgb p = far.ColorAt(x, y);
                if (p.r == background.r && p.g == background.g && p.b == background.b) continue;
                if (n++ == 0) x0 = x, y0 = y;
            }
        if (n == 0) return "";
        gfx::WritePng(far, drive_->Native(tag + "_far.png"));
        char text[96];
        std::snprintf(text, sizeof text, "%zu pixels, the first at (%d, %d)", n, x0, y0);
        return text;
    }

    void Note(const std::string& tag, const std::string& output, const std::string& window, const std::string& file,
              double scale, int left, int top, int frame) {
        manifest_ << "{\"case\": \"" << tag << "\", \"output\": \"" << output << "\", \"window\": \"" << window
                  << "\", \"file\": \"" << file << "\", \"scale\": " << scale << ", \"left\": " << left
                  << ", \"top\": " << top << ", \"frame\": " << frame << ", \"shade\": 0}\n";
        ++outputs_;
    }

    std::unique_ptr<standin::testing::ScratchDrive> drive_;
    std::ofstream manifest_;
    std::vector<TableEntry> table_;
    std::map<std::string, Case> cases_;
    std::set<uint32_t> failed_;
    size_t outputs_ = 0;
};

// A print coarser than the screen (72 dots per inch) of Smoother Fill seen
// from straight below, whose colours change at every pixel of the window
// across its rings, shows the window's picture: each of its pixels takes
// the colour of one place it covers, so that it holds fewer of the
// gradient's colours than the window. The same print without the shading
// (Fill's one colour a cell) or without the cell frames does not.
TEST_F(CombinationSweep, CoarserPrintOfFineShadingShowsTheWindow) {
    const std::string view = "ModifyVelmar srcWave=bump, palette=Rainbow, theta=270, phi=-90\n";
    auto& printer = host().Toolbox().printing;
    printer.resolutionH = printer.resolutionV = 72;
    std::string window;
    // Each window printed, its page compared with the Smoother Fill
    // window's picture.
    const struct {
        const char* tag;
        const char* lines;
        bool holds;
    } prints[] = {
        {"smooth", "ModifyVelmar plotType=4\n", true},
        {"fill", "ModifyVelmar plotType=3\n", false},
        {"unframed", "ModifyVelmar plotType=4, fillFrame=0\n", false},
    };
    for (const auto& p : prints) {
        CloseWindows(true);
        ASSERT_EQ(Draw(p.tag, view + p.lines + "ModifyVelmar update\n"), "") << p.tag;
        PlotWindow* w = Window(p.tag);
        ASSERT_TRUE(w != nullptr && w->plotView != nullptr) << p.tag;
        if (window.empty()) {
            window = drive_->Native("smooth_window.png");
            ASSERT_EQ(gfx::WritePng(Shown(p.tag), window), "");
        }
        ASSERT_EQ(Run("PrintVelmar"), 0) << p.tag;
        const HostRect r = w->plotView->plotRect;
        Note(p.tag, "print72", window, drive_->Native("print-" + std::to_string(printer.jobs.size()) + "-1.png"),
             72.0 / dalvex::PhysicalScreenDpi(), r.left, r.top, w->settings.printFrame ? 1 : 0);
    }
    CloseWindows(true);
    manifest_.close();
    const std::string verdict = CommandOutput("/usr/bin/python3 " OUTPUT_SWEEP_CHECKER " " +
                                              drive_->Native("manifest.jsonl"));
    EXPECT_NE(verdict.find("checked 3 outputs"), std::string::npos) << verdict;
    for (const auto& p : prints)
        EXPECT_EQ(verdict.find(std::string(p.tag) + ": ") == std::string::npos, p.holds) << p.tag << "\n" << verdict;
}

// The CI sample: fixed seeds that reach every source kind and scale, the
// plot types 1 to 9 and both makers of cases (about a minute under the
// sanitizers), among them seeds of faults found and mended:
// - 743: a Triangle Surface of data spanning the doubles at zScale 1e300
//   never ended;
// - 64 144: a point cloud of a negative cloudColor left the window blank;
// - 103 416: a print refused after a refused update changed the window's
//   picture;
// - 230: cloud points just below a clipped colour range were drawn;
// - 224: a wire-frame coloured by height with colorScale=0 stepped one
//   colour per piece of the data's range, so that a line off a wide colour
//   range climbed into it;
// - 476: a Triangle Surface of data about 1e-300 with a colour range
//   1e8 wide below it had its colour range past the doubles and drew no
//   fill;
// - 1: wall-grid lines behind triangles stayed one pixel wide in a finer
//   PNG file;
// - 413: far walls reaching far off the output (zScale=1e4) changed shape
//   with the output's resolution;
// - 490: Smoother Fill of data scaled by 1e300 lost colours of the window
//   in the PNG file and the print;
// - 154: markers of size 32767 (strokes across the whole plot, packed
//   tight) open slivers between them in a print;
// - 603: a matrix of data about 1e-300 is refused as flat, alike each time;
// - 421: bold underlined tick labels in a PNG file at 360 dots per inch
//   were thinner than the window's (the host's font kept bold strokes and
//   the underline a pixel wide at any size);
// - 154: markers of size 32767 far off the plot were drawn from the edge of
//   the coordinates a device takes, across the plot (seen with the plot
//   moved far out);
// - 143: a box shrunk to nothing (frameFactor 5e-324) with tick labels: a z
//   tick count not held to its edge's room would put them on top of each
//   other;
// and seeds of pictures the comparison took for faults:
// - 718: Smoother Fill seen from straight below, whose colours change at
//   every pixel of the window, printed at 72 dots per inch in fewer of
//   them;
// - 667: lines 5 pixels wide packed tight over a surface seen edge-on
//   (zScale=1e4), printed at 72 dots per inch with pens and corners cut to
//   the page's pixels;
// - 194: Fill seen straight from above under cell frames 100 pixels wide,
//   a picture of two straight edges, taken for one resampled.
const uint32_t kSampleSeeds[] = {1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  15,  17,  64,  103,
                                 143, 144, 154, 194, 224, 230, 413, 416, 421, 476, 490, 601, 602, 603, 605, 607,
                                 608, 667, 718, 743};

// The whole sweep's seeds: 1 to this.
constexpr uint32_t kWholeSweepSeeds = 1000;

TEST_F(CombinationSweep, EveryCombinationEndsAndShowsOnePicture) {
    table_ = PlainSettingsTable();
    ASSERT_GT(table_.size(), 40u) << "the table of plain settings is not found in settings_keywords.cpp";
    // Every keyword of the table is one the plug-in reads.
    for (const TableEntry& e : table_)
        EXPECT_TRUE(std::find_if(std::begin(dalvex::kKeywordNames), std::end(dalvex::kKeywordNames),
                                 [&](const char* k) { return k != nullptr && e.keyword == k; }) !=
                    std::end(dalvex::kKeywordNames))
            << e.keyword;

    std::vector<uint32_t> seeds;
    // ORVIK_SWEEP_SEED=N runs the one seed, ORVIK_SWEEP_SEEDS=A-B the seeds
    // A to B (to share the whole sweep out among processes).
    if (const char* one = std::getenv("ORVIK_SWEEP_SEED"); one != nullptr && *one != '\0') {
        seeds.push_back(uint32_t(std::strtoul(one, nullptr, 10)));
    } else if (const char* some = std::getenv("ORVIK_SWEEP_SEEDS"); some != nullptr && *some != '\0') {
        char* dash = nullptr;
        const uint32_t from = uint32_t(std::strtoul(some, &dash, 10));
        const uint32_t to = *dash == '-' ? uint32_t(std::strtoul(dash + 1, nullptr, 10)) : from;
        for (uint32_t seed = from; seed <= to; ++seed) seeds.push_back(seed);
    } else if (standin::sweep::WholeSweep()) {
        for (uint32_t seed = 1; seed <= kWholeSweepSeeds; ++seed) seeds.push_back(seed);
    } else {
        seeds.assign(std::begin(kSampleSeeds), std::end(kSampleSeeds));
    }
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t seed : seeds) {
        const Case c = seed > kTableSeeds ? MakeExtremeCase(seed) : MakeCase(seed, table_);
        if (std::getenv("ORVIK_SWEEP_SHOW") != nullptr) std::printf("[case] %s\n%s", c.name.c_str(), c.lines.c_str());
        const auto begun = std::chrono::steady_clock::now();
        RunCase(c);
        if (std::getenv("ORVIK_SWEEP_STATS") != nullptr)
            std::printf("%s: %.1f s\n", c.name.c_str(),
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count());
    }
    manifest_.close();
    const std::string keep = std::getenv("ORVIK_SWEEP_KEEP") != nullptr ? std::getenv("ORVIK_SWEEP_KEEP") : "";
    const std::string verdict =
        CommandOutput("/usr/bin/python3 " OUTPUT_SWEEP_CHECKER " " + drive_->Native("manifest.jsonl") + " " + keep);
    if (!keep.empty())
        std::filesystem::copy(drive_->Native(""), keep,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    std::istringstream lines(verdict);
    bool summarised = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("checked ", 0) == 0) {
            summarised = true;
            std::printf("%s\n", line.c_str());
            continue;
        }
        // "sN: output why": the case's script.
        const std::string tag = line.substr(0, line.find(':'));
        const auto found = cases_.find(tag);
        if (found == cases_.end()) {
            ADD_FAILURE() << line;
            continue;
        }
        Fail(found->second, "an output shows another picture than the window: " + line.substr(line.find(':') + 2));
    }
    EXPECT_TRUE(summarised) << "the comparison did not finish: " << verdict;
    std::string failed;
    for (uint32_t s : failed_) failed += " " + std::to_string(s);
    std::printf("[sweep] %zu cases, %zu outputs compared, %.0f s; failing seeds:%s\n", seeds.size(), outputs_,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                failed.empty() ? " none" : failed.c_str());
}

}  // namespace
}  // namespace dalvex_test
