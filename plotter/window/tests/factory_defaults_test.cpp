// Factory defaults on a window with a plot, as a user reaches them: the
// keyword, then the window collapsed by a click on its toggle, run through
// the script runner against the plug-in attached from this program.
#include "script_host.h"

#include "panel_link.h"
#include "plot_engine.h"

#include <standin/gfx.h>
#include <standin/win32_gdi.h>

#include <set>
#include <sstream>
#include <string>

namespace dalvex_test {
namespace {

using dalvex::Control;
using dalvex::PlotWindow;

class FactoryDefaults : public DalvexScriptHost {
protected:
    std::string ClickOn(PlotWindow* w, int32_t id) {
        Control* c = w->rootControl != nullptr ? w->rootControl->FindById(id) : nullptr;
        EXPECT_NE(c, nullptr) << "control " << id;
        if (c == nullptr) return "";
        return "@click w " + std::to_string((c->bounds.left + c->bounds.right) / 2) + " " +
               std::to_string((c->bounds.top + c->bounds.bottom) / 2) + "\n";
    }
    // The colours the window shows inside the rectangle.
    static std::set<uint32_t> ColoursIn(const gfx::Surface& shot, const HostRect& r) {
        std::set<uint32_t> seen;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const gfx::Rgb c = shot.ColorAt(x, y);
                seen.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
            }
        return seen;
    }
};

// The source stays the window's, read as before, and the factory's plot type
// (WireFrame) is made to fit it: three waves and rows of X, Y, Z are drawn
// as Scatter, a matrix of Z as WireFrame. Collapsed by its toggle, the window
// shows the plot and the toggle.
TEST_F(FactoryDefaults, TheWindowDrawsItsSourceAsATypeItTakesAndShowsItsToggleCollapsed) {
    Script("Make/N=200/D px = sqrt(p / 200) * cos(p * 2.399963)\n"
           "Make/N=200/D py = sqrt(p / 200) * sin(p * 2.399963)\n"
           "Make/N=200/D pz = exp(-2 * p / 200)\n"
           "Make/N=(200,3)/D rows = (1-q)*(2-q)/2 * px[p] + q*(2-q) * py[p] + q*(q-1)/2 * pz[p]\n"
           "Make/N=(40,30)/D bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)\n");
    const struct {
        const char* source;
        int16_t sourceType, typeBefore, typeAfter;
    } cases[] = {
        {"srcWave=(px, py, pz)", 4, 5, 5},
        {"srcWave=(px, py, pz)", 4, 8, 5},
        {"srcWave=rows, srcType=2", 2, 1, 5},
        {"srcWave=bump", 1, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.source << ", plotType=" << c.typeBefore);
        Script(std::string("CreateVelmar/N=w\nModifyVelmar ") + c.source + ", plotType=" +
               std::to_string(c.typeBefore) + "\nModifyVelmar update\n@idle\nModifyVelmar factoryDefaults\n@idle\n");
        PlotWindow* w = Window("w");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->settings.srcType, c.sourceType);
        EXPECT_EQ(w->settings.plotTypeItem, c.typeAfter);
        EXPECT_EQ(w->SourceUnsuitable(), 0);
        EXPECT_EQ(Run("ModifyVelmar update"), 0);

        Script(ClickOn(w, dalvex::kControlExpandToggle) + "@idle\n");
        EXPECT_EQ(w->settings.expandWindow, 0);
        Control* toggle = w->rootControl->FindById(dalvex::kControlExpandToggle);
        ASSERT_NE(toggle, nullptr);
        EXPECT_TRUE(toggle->visible);
        const gfx::Surface shot = standin::win32::SnapshotWindow(w->Hwnd());
        // The toggle's icon and the plot are drawn: more than one colour
        // in each (the panel's, the erased plot area's).
        EXPECT_GT(ColoursIn(shot, toggle->bounds).size(), 1u);
        EXPECT_GT(ColoursIn(shot, w->plotView->plotRect).size(), 1u);
        EXPECT_EQ(Run("ModifyVelmar quit"), 0);
        host().Preferences().clear();
    }
}

}  // namespace
}  // namespace dalvex_test
