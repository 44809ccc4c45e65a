// Points that are no numbers (NaN, and the infinities, which the plot takes
// as NaN) remove the lines that touch them and add nothing: a wire-frame of
// either line family, or of both, with one such point draws in the bottom
// colour only where the same surface without it does (the lines behind the
// hole it leaves are the top colour's, seen through it). Driven through the
// script runner; the pictures are the windows' plot areas.
#include "script_host.h"

#include "sweep_pictures.h"

#include <cstdlib>
#include <string>

namespace dalvex_test {
namespace {

class MissingPoints : public DalvexScriptHost {
protected:
    // The pixels of `with` in the colour that no pixel of `without` inks
    // within `reach` pixels.
    static size_t ColourAwayFromInk(const gfx::Surface& with, const gfx::Surface& without, gfx::Rgb colour,
                                    int reach) {
        if (with.width() != without.width() || with.height() != without.height()) return size_t(-1);
        const gfx::Rgb back = without.ColorAt(3, 3);
        size_t away = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x) {
                if (!SameRgb(with.ColorAt(x, y), colour)) continue;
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
};

TEST_F(MissingPoints, APointThatIsNoNumberAddsNoLineInTheBottomColour) {
    struct Case {
        const char* name;
        const char* lines;  // the line families and the view
        const char* point;  // the point made no number
    };
    const Case cases[] = {
        {"y lines, NaN beside the peak", "plotXLines=0", "m[4][4] = NaN"},
        {"x lines, NaN beside the peak", "plotYLines=0", "m[4][4] = NaN"},
        {"both families, NaN beside the peak", "plotXLines=1", "m[4][4] = NaN"},
        {"y lines, infinity at the peak", "plotXLines=0", "m[6][6] = Inf"},
        {"y lines, NaN, turned", "plotXLines=0, theta=50, phi=120", "m[8][4] = NaN"},
        {"x lines, -infinity, turned", "plotYLines=0, theta=20, phi=250", "m[4][8] = -Inf"},
    };
    const gfx::Rgb blue{0, 0, 255};
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string with = "n" + std::to_string(i), without = "c" + std::to_string(i);
        ++i;
        Script("Make/O/N=(12,12)/D m = exp(-((p-6)*(p-6) + (q-6)*(q-6)) / 8), clean = m[p][q]\n" +
               std::string(c.point) + "\nCreateVelmar/N=" + with + "\nModifyVelmar srcWave=m, bottomRGB=(0,0,65535), " +
               c.lines + ", fullUpdate\nCreateVelmar/N=" + without +
               "\nModifyVelmar srcWave=clean, bottomRGB=(0,0,65535), " + c.lines + ", fullUpdate\n@idle\n");
        const gfx::Surface holed = PlotArea(Window(with)), whole = PlotArea(Window(without));
        ASSERT_GT(InkedPixels(whole), 500u);
        EXPECT_EQ(ColourAwayFromInk(holed, whole, blue, 2), 0u);
    }
}

}  // namespace
}  // namespace dalvex_test
