// Points that are no numbers swept: in a plot of every type of the panel's
// plot-type list, and for the grid types every combination of the line
// families, a point made NaN, +Inf or -Inf (inside the surface beside its
// peak, and on its edge) removes what touches it and adds nothing: every
// pixel the plot inks lies within two pixels of a pixel the plot of the
// data without that point inks (a grid without it: the same grid whole;
// scattered points: the others alone, whose ranges, numbers on the axes
// and triangles they are). The pictures are the windows' plot
// areas, driven through the script runner. CI runs a turning share of the
// cases; ORVIK_WHOLE_SWEEP=1 runs them all.
#include "script_host.h"
#include "sweep_pictures.h"

#include "panel_link.h"
#include "popup_menu_control.h"

#include <sweep.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

// The pixels of `with` inked where no pixel of `without` is inked within
// `reach` pixels.
size_t InkAwayFromInk(const gfx::Surface& with, const gfx::Surface& without, int reach) {
    if (with.width() != without.width() || with.height() != without.height()) return size_t(-1);
    const gfx::Rgb back = without.ColorAt(3, 3);
    size_t away = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            if (SameRgb(with.ColorAt(x, y), back)) continue;
            bool near = false;
            for (int dy = -reach; dy <= reach && !near; ++dy)
                for (int dx = -reach; dx <= reach && !near; ++dx) {
                    const int u = x + dx, v = y + dy;
                    near = u >= 0 && v >= 0 && u < with.width() && v < with.height() &&
                           !SameRgb(without.ColorAt(u, v), back);
                }
            away += near ? 0 : 1;
        }
    return away;
}

// The line families of the grid types, as keywords.
const char* const kLineFamilies[] = {"plotXLines=1, plotYLines=1", "plotXLines=1, plotYLines=0",
                                     "plotXLines=0, plotYLines=1"};
const char* const kNoNumbers[] = {"NaN", "Inf", "-Inf"};

class MissingPointsSweep : public DalvexScriptHost {
protected:
    void SetUp() override {
        DalvexScriptHost::SetUp();
        Script("Make/N=(14,14)/D clean = exp(-((p-7)*(p-7) + (q-7)*(q-7)) / 10)\n"
               "Make/N=(90,2)/D mw = 5 + q\n");
    }

    // The scattered points, a spiral over a bump, as a command makes them;
    // `without` leaves that point out (-1: none).
    static std::string ScatteredPoints(int without) {
        std::string lists[3];
        for (int i = 0; i < kScattered; ++i) {
            if (i == without) continue;
            const double r = std::sqrt(i / double(kScattered)), x = std::sin(i * 2.399963) * r,
                         y = std::cos(i * 2.399963) * r, z = std::exp(-3 * (x * x + y * y));
            for (int c = 0; c < 3; ++c) lists[c] += (lists[c].empty() ? "" : ",") + NumberText(c == 0 ? x : c == 1 ? y : z);
        }
        const std::string n = std::to_string(without < 0 ? kScattered : kScattered - 1);
        return "Make/O/N=" + n + "/D x = {" + lists[0] + "}\nMake/O/N=" + n + "/D y = {" + lists[1] +
               "}\nMake/O/N=" + n + "/D z = {" + lists[2] + "}\n";
    }
    static constexpr int kScattered = 90;

    // A window of the type drawing the data; `bad` makes one point no number
    // first (empty: the clean data).
    gfx::Surface Drawn(const std::string& name, int32_t type, const std::string& families, const std::string& bad,
                       bool grid, int without = -1) {
        const std::string copy = grid ? "Make/O/N=(14,14)/D m = clean[p][q]\n" : ScatteredPoints(without);
        const std::string source = grid ? "srcWave=m" : "srcWave=(x, y, z), markerWave=mw";
        Run("ModifyVelmar/Z quit");
        host().Preferences().clear();
        Script(copy + bad + "\nCreateVelmar/N=" + name + "\nModifyVelmar " + source + ", plotType=" +
               std::to_string(type) + ", drawTicks=1, frame=0, fillFrame=0, theta=40, phi=30, xStep=1, yStep=1" +
               (families.empty() ? std::string() : ", " + families) + "\nModifyVelmar fullUpdate\n@idle\n");
        return PlotArea(Window(name));
    }
};

// The items of the panel's plot-type list.
int32_t PlotTypeItems(dalvex::PlotWindow* w) {
    auto* popup = dynamic_cast<dalvex::PopupMenuControl*>(w->rootControl->FindById(dalvex::kControlPlotTypePopup));
    return popup != nullptr && popup->menu != nullptr ? CountMItems(popup->menu) : 0;
}

TEST_F(MissingPointsSweep, APointThatIsNoNumberRemovesWhatTouchesItAndAddsNothing) {
    Script("CreateVelmar/N=list\n");
    const int32_t types = PlotTypeItems(Window("list"));
    ASSERT_GE(types, 9);
    size_t cases = 0, index = 0;
    for (int32_t type = 1; type <= types; ++type) {
        const bool grid = type <= 4;
        std::vector<std::string> families = {""};
        if (type >= 2 && type <= 4) families.assign(std::begin(kLineFamilies), std::end(kLineFamilies));
        // Beside the peak, and on the edge.
        const std::vector<std::string> places =
            grid ? std::vector<std::string>{"m[5][5]", "m[0][9]"} : std::vector<std::string>{"z[30]", "x[85]"};
        for (const std::string& family : families)
            for (const std::string& place : places)
                for (const char* bad : kNoNumbers) {
                    if (!standin::sweep::InSample(index++, 10, size_t(type))) continue;
                    const std::string name = "type " + std::to_string(type) + " " + family + ", " + place + " = " + bad;
                    SCOPED_TRACE(name);
                    standin::sweep::Watchdog watchdog(name, 300);
                    // Scattered points: the plot of the points that are numbers
                    // (their ranges, their triangles) is that of the data
                    // without the point; a grid keeps its place empty.
                    const int point = grid ? -1 : std::atoi(place.c_str() + 2);
                    const gfx::Surface reference = Drawn("reference", type, family, "", grid, point);
                    // The point cloud inks a pixel a point.
                    ASSERT_GE(InkedPixels(reference), type == 1 ? 30u : 300u) << "nothing drawn to compare";
                    const gfx::Surface holed = Drawn("holed", type, family, place + " = " + bad, grid);
                    EXPECT_EQ(InkAwayFromInk(holed, reference, 2), 0u) << "ink the plot without the point lacks";
                    ++cases;
                }
    }
    std::printf("[sweep] %zu points made no number\n", cases);
    EXPECT_GT(cases, 0u);
}

}  // namespace
}  // namespace dalvex_test
