// A plot coloured by a colour wave (forceColorWave) takes the wave's new
// values when they change: found at the host's idle turn, or given again by
// its keyword, the plot is drawn as a window made with those values draws it.
#include "script_host.h"

#include "plot_view.h"

#include <standin/gfx.h>
#include <standin/host_drawing.h>

#include <string>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::PlotWindow;

class ColourWaveChanges : public DalvexScriptHost {
protected:
    // The window's plot view as the screen shows it.
    std::vector<gfx::Rgb> PlotPicture(const std::string& name) {
        std::vector<gfx::Rgb> pixels;
        PlotWindow* w = Window(name);
        EXPECT_NE(w, nullptr);
        if (w == nullptr) return pixels;
        auto surface = standin::PortSurface(w->Port());
        EXPECT_NE(surface, nullptr);
        if (surface == nullptr) return pixels;
        const HostRect r = w->plotView->bounds;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) pixels.push_back(surface->ColorAt(x, y));
        return pixels;
    }
    // A filled plot coloured by the rows of the wave.
    std::string Plot(const std::string& name, const std::string& wave) {
        return "CreateVelmar/N=" + name + "\nModifyVelmar srcWave=m, plotType=3, update=1, CWave=" + wave +
               ", forceColorWave=8\n@idle\n";
    }
};

TEST_F(ColourWaveChanges, ThePlotTakesTheNewColours) {
    Script("Make/N=(20,20)/D m = p*q\nMake/N=(100,3)/D after = 65535 - 600 * p\n");
    Script(Plot("r", "after"));
    const std::vector<gfx::Rgb> expected = PlotPicture("r");
    const struct {
        const char* step;
        const char* lines;
    } cases[] = {
        {"found at idle", "@idle\n"},
        {"given again", "ModifyVelmar CWave=cw\n@idle\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        Script("Make/O/N=(100,3)/D cw = 0\n" + Plot("v", "cw"));
        const std::vector<gfx::Rgb> before = PlotPicture("v");
        ASSERT_TRUE(before != expected);
        Script(std::string("cw = 65535 - 600 * p\n") + c.lines);
        EXPECT_TRUE(PlotPicture("v") == expected) << "the plot keeps the wave's earlier colours";
        ASSERT_EQ(Run("ModifyVelmar/N=v quit"), 0);
    }
}

}  // namespace
}  // namespace dalvex_test
