// Numbers the engine computes from ordinary settings and data, driven
// through the script runner as a user drives the plug-in: each update ends,
// colours outside a narrow colour range are the range's end colours, data
// spanning the doubles draws as data of a smaller scale (its drawing
// objects with it), large markers cover what they cover, an axis, a tick
// label or a drawing object far off screen draws nothing inside that it
// should not, and a window draws the same whatever another window drew
// before.
#include "script_host.h"
#include "sweep_pictures.h"

#include "axis_labels.h"
#include "label_items.h"
#include "panel_link.h"
#include "plot_engine.h"
#include "text_items.h"

#include <sweep.h>

#include <standin/host_drawing.h>
#include <standin/testing/scratch_drive.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using dalvex_test::DalvexScriptHost;

// A picture: the plot view's pixels, row by row.
struct Picture {
    int width = 0, height = 0;
    std::vector<gfx::Rgb> pixels;

    // Pixels that differ from the other picture's (all of them when the
    // sizes differ).
    size_t Differing(const Picture& other) const {
        if (width != other.width || height != other.height) return pixels.size() + 1;
        size_t n = 0;
        for (size_t i = 0; i < pixels.size(); ++i)
            if (pixels[i].r != other.pixels[i].r || pixels[i].g != other.pixels[i].g ||
                pixels[i].b != other.pixels[i].b)
                ++n;
        return n;
    }
    size_t Count(gfx::Rgb c) const {
        size_t n = 0;
        for (const gfx::Rgb& p : pixels) n += p.r == c.r && p.g == c.g && p.b == c.b;
        return n;
    }
};

class ComputedNumbers : public DalvexScriptHost {
protected:
    void SetUp() override {
        DalvexScriptHost::SetUp();
        drive_ = std::make_unique<standin::testing::ScratchDrive>('E');
        Script("Make/N=(40,30)/D bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)\n"
               "Make/N=(20,20)/D ramp = 1 + q / 19\n"
               "Make/N=(20,20)/D farRamp = 1e29 + 1e30 * q / 19\n"
               "Make/N=400/D px = sqrt(p / 400) * cos(p * 2.399963), py = sqrt(p / 400) * sin(p * 2.399963)\n"
               "Make/N=400/D pz = exp(-2 * p / 400)\n"
               "Make/N=400/D pr = 1 + p / 399\n"
               "Make/N=(400,3)/D rows = (1-q)*(2-q)/2 * px[p] + q*(2-q) * py[p] + q*(q-1)/2 * pr[p]\n"
               "Make/N=400/D tinyX = 1e-300 * px[p], tinyY = 1e-300 * py[p], tinyZ = 1e-300 * pr[p]\n"
               "NewPath out \"E:\"\n");
    }
    void TearDown() override {
        DalvexScriptHost::TearDown();
        drive_.reset();
    }

    // A new window of that name, its lines run, updated and painted.
    Picture Drawn(const std::string& name, const std::string& lines) {
        Script("CreateVelmar/N=" + name + "\n" + lines + "\nModifyVelmar update\n");
        return Shown(name);
    }
    // What the window's plot view shows now.
    Picture Shown(const std::string& name) {
        standin::win32::PumpMessages();
        Picture picture;
        dalvex::PlotWindow* w = Window(name);
        if (w == nullptr || w->plotView == nullptr) return picture;
        auto surface = standin::PortSurface(w->Port());
        if (surface == nullptr) return picture;
        const HostRect r = w->plotView->bounds;
        picture.width = r.right - r.left;
        picture.height = r.bottom - r.top;
        picture.pixels.reserve(size_t(std::max(picture.width, 0)) * size_t(std::max(picture.height, 0)));
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) picture.pixels.push_back(surface->ColorAt(x, y));
        return picture;
    }
    // The share of the PNG file's pixels in the colour.
    double ShareInPng(const std::string& file, gfx::Rgb c) {
        char command[1024];
        std::snprintf(command, sizeof command,
                      "/usr/bin/python3 -c \"from PIL import Image; im = Image.open('%s').convert('RGB'); "
                      "d = list(im.getdata()); print(d.count((%d, %d, %d)) / len(d))\"",
                      drive_->Native(file).c_str(), c.r, c.g, c.b);
        const std::string out = dalvex_test::CommandOutput(command);
        return out.empty() ? -1 : std::atof(out.c_str());
    }

    std::unique_ptr<standin::testing::ScratchDrive> drive_;
};

// An update asked to place huge numbers of ticks (or levels) on edges
// stretched far off screen ends: the ticks are laid out where they can be
// seen. The watchdog names a case that does not end.
TEST_F(ComputedNumbers, UpdatesEndWhateverTheCountsAndScales) {
    struct Case {
        const char* name;
        const char* lines;
    };
    const Case cases[] = {
        {"z ticks", "ModifyVelmar srcWave=bump, drawTicks=1, numZTicks=2147483647, update\n"
                    "ModifyVelmar zScale=1e4"},
        {"z ticks and wall grid", "ModifyVelmar srcWave=bump, drawTicks=1, grids=1, numZTicks=2147483647, update\n"
                                  "ModifyVelmar zScale=1e6"},
        {"x and y ticks", "ModifyVelmar srcWave=bump, drawTicks=1, numXTicks=2147483647, numYTicks=2147483647\n"
                          "ModifyVelmar frame=4096, xCenter=400000"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin::sweep::Watchdog watchdog(c.name, 300);
        const Picture p = Drawn("w" + std::to_string(i++), c.lines);
        EXPECT_GT(p.pixels.size(), 0u);
    }
}

// Above and below a colour range far narrower than the data's steps (or far
// wider than the data's range), with colorClip=0, every point takes the
// range's end colour: the picture is the one of a range of ordinary width
// that the data lie wholly above (below).
TEST_F(ComputedNumbers, OutsideANarrowColourRangeOnlyTheEndColoursShow) {
    struct Range {
        const char* narrow;
        const char* wide;
    };
    // The data lie in 1 .. 2.
    const std::vector<Range> near = {{"colorMinZ=0, colorMaxZ=1e-8", "colorMinZ=-2, colorMaxZ=-1"},
                                     {"colorMinZ=0, colorMaxZ=1e-3", "colorMinZ=-2, colorMaxZ=-1"},
                                     {"colorMinZ=10, colorMaxZ=10.00000001", "colorMinZ=10, colorMaxZ=11"}};
    // The data lie in 1e29 .. 1.1e30: a colour range that their far wider
    // range makes a point is still a range, not the half of the Z range
    // that equal limits span.
    const std::vector<Range> far = {{"colorMinZ=2, colorMaxZ=3", "colorMinZ=-3e30, colorMaxZ=-2e30"}};
    // A range far wider than the data: each step of the data's range is a
    // sliver of a colour.
    const std::vector<Range> wide = {{"colorMinZ=10, colorMaxZ=100000010", "colorMinZ=10, colorMaxZ=11"},
                                     {"colorMinZ=-100000000, colorMaxZ=0", "colorMinZ=-2, colorMaxZ=-1"}};
    // The data lie in 1e-300 .. 2e-300: a limit 1e8 away is past the
    // doubles in units of the data's range.
    const std::vector<Range> tiny = {{"colorMinZ=-100000000, colorMaxZ=0", "colorMinZ=-2, colorMaxZ=-1"},
                                     {"colorMinZ=1, colorMaxZ=100000001", "colorMinZ=1, colorMaxZ=2"}};
    struct Case {
        const char* name;
        const char* lines;
        const std::vector<Range>& ranges;
    };
    const Case cases[] = {
        {"wire frame by height", "ModifyVelmar srcWave=ramp, plotType=2, lineColor=1", near},
        {"smoother fill", "ModifyVelmar srcWave=ramp, plotType=4", near},
        {"point cloud by height", "ModifyVelmar srcWave=ramp, plotType=1, cloudColor=2", near},
        {"cloud of rows", "ModifyVelmar srcWave=rows, srcType=2, plotType=1, cloudColor=2", near},
        {"fill", "ModifyVelmar srcWave=ramp, plotType=3", near},
        {"fill of data up to 1e30", "ModifyVelmar srcWave=farRamp, plotType=3", far},
        {"point cloud of data up to 1e30", "ModifyVelmar srcWave=farRamp, plotType=1, cloudColor=2", far},
        {"wire frame by height, wide range", "ModifyVelmar srcWave=ramp, plotType=2, lineColor=1", wide},
        {"wire frame by height of data up to 1e30", "ModifyVelmar srcWave=farRamp, plotType=2, lineColor=1, phi=213", far},
        {"triangles by mean Z of data about 1e-300",
         "ModifyVelmar srcWave=(tinyX, tinyY, tinyZ), plotType=8, markerSize=0, triangleColorMode=1", tiny},
        {"graduated triangles of data about 1e-300",
         "ModifyVelmar srcWave=(tinyX, tinyY, tinyZ), plotType=8, markerSize=0, triangleColorMode=2", tiny},
    };
    int i = 0;
    for (const Case& c : cases)
        for (const Range& r : c.ranges) {
            SCOPED_TRACE(std::string(c.name) + ", " + r.narrow);
            const std::string common = std::string(c.lines) + ", palette=Rainbow, colorScale=0, colorClip=0, ";
            const Picture narrow = Drawn("n" + std::to_string(i), common + r.narrow);
            const Picture wide = Drawn("w" + std::to_string(i), common + r.wide);
            ++i;
            ASSERT_GT(narrow.pixels.size(), 0u);
            EXPECT_EQ(narrow.Differing(wide), 0u);
        }
}

// With colorClip=1 or 2 a point cloud coloured by height leaves out every
// point below the colour range, also those so little below a wide range
// that their level is a fraction of one: the picture is that of a range far
// above the data (no point drawn).
TEST_F(ComputedNumbers, PointsJustBelowAClippedColourRangeAreLeftOut) {
    struct Case {
        const char* name;
        const char* lines;
    };
    // The data lie in 1 .. 2 (the rows' Z in 0.007 .. 1).
    const Case cases[] = {
        {"point cloud, colorClip=1", "ModifyVelmar srcWave=ramp, plotType=1, colorClip=1"},
        {"point cloud, colorClip=2", "ModifyVelmar srcWave=ramp, plotType=1, colorClip=2"},
        {"cloud of rows, colorClip=2", "ModifyVelmar srcWave=rows, srcType=2, plotType=1, colorClip=2"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string common = std::string(c.lines) + ", palette=Rainbow, cloudColor=2, colorScale=0, ";
        const Picture justBelow = Drawn("j" + std::to_string(i), common + "colorMinZ=2.5, colorMaxZ=100000002.5");
        const Picture farBelow = Drawn("f" + std::to_string(i), common + "colorMinZ=10, colorMaxZ=11");
        ++i;
        ASSERT_GT(justBelow.pixels.size(), 0u);
        EXPECT_EQ(justBelow.Differing(farBelow), 0u);
    }
}

// A point cloud with cloudColor below 0 is the grey cloud of cloudColor=0,
// shown at its update like that one, for a matrix and for X, Y, Z rows.
TEST_F(ComputedNumbers, ANegativeCloudColourDrawsTheGreyCloud) {
    const char* sources[] = {"srcWave=ramp", "srcWave=rows, srcType=2"};
    int i = 0;
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        const std::string lines = std::string("ModifyVelmar ") + source + ", plotType=1, palette=Rainbow, cloudColor=";
        const Picture grey = Drawn("g" + std::to_string(i), lines + "0");
        ASSERT_GT(grey.pixels.size(), 0u);
        int j = 0;
        for (const char* negative : {"-1", "-32768"}) {
            SCOPED_TRACE(negative);
            const Picture p = Drawn("n" + std::to_string(i) + "_" + std::to_string(j++), lines + negative);
            EXPECT_EQ(p.Differing(grey), 0u);
        }
        ++i;
    }
}

// An update the drawing refuses leaves the plot area erased and framed, and
// so does every repaint after it; a print refused alike leaves the window's
// picture as it was.
TEST_F(ComputedNumbers, ARefusedDrawingLeavesTheAreaErasedThroughRepaintsAndPrints) {
    struct Case {
        const char* name;
        const char* lines;
        const char* code;
    };
    const Case cases[] = {
        {"odd imageType on scattered data",
         "ModifyVelmar srcWave=(px, py, pz), plotType=5, drawTicks=1, ticksLength=100, imageType=1", "10029"},
        {"limits that leave no range", "ModifyVelmar srcWave=bump, drawTicks=1, zMin=0.5, zMax=0.5", "10014"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "r" + std::to_string(i++);
        Script("CreateVelmar/N=" + name + "\n" + c.lines + "\nModifyVelmar update\n@expect-result " + c.code + "\n");
        const Picture refused = Shown(name);
        ASSERT_GT(refused.pixels.size(), 0u);
        // Inside the frame (the bounds' outer two pixels) only the erased
        // background shows.
        const gfx::Rgb white{255, 255, 255};
        size_t inked = 0;
        for (int y = 2; y < refused.height - 2; ++y)
            for (int x = 2; x < refused.width - 2; ++x) {
                const gfx::Rgb& p = refused.pixels[size_t(y) * refused.width + x];
                inked += p.r != white.r || p.g != white.g || p.b != white.b;
            }
        EXPECT_EQ(inked, 0u);
        Script(std::string("PrintVelmar\n@expect-result ") + c.code + "\n");
        EXPECT_EQ(Shown(name).Differing(refused), 0u);
    }
}

// A Triangle Surface coloured by the mean Z of its corners uses its own
// window's colour range, whatever another window drew before it.
TEST_F(ComputedNumbers, TriangleColoursFollowTheirOwnWindow) {
    const std::string surface = "ModifyVelmar srcWave=(px, py, pz), plotType=8, markerSize=0, palette=Rainbow, "
                                "triangleColorMode=1";
    const Picture plain = Drawn("first", surface);
    const Picture ranged = Drawn("ranged", surface + ", colorScale=0, colorMinZ=0.5, colorMaxZ=1, colorClip=0");
    // Half the points lie below 0.5 (exp(-2p/400) < 0.5 from p = 139 on):
    // the picture is not that of the data's whole range.
    EXPECT_GT(ranged.Differing(plain), plain.pixels.size() / 50);
    Drawn("wire", "ModifyVelmar srcWave=(px, py, pz), plotType=7, colorScale=0, colorMinZ=0, colorMaxZ=0.05");
    const Picture again = Drawn("again", surface);
    EXPECT_EQ(again.Differing(plain), 0u);
    // And the window with its own range drawn again after all that.
    dalvex::SetCurrentWindow(Window("ranged"));
    Script("ModifyVelmar update");
    EXPECT_EQ(Shown("ranged").Differing(ranged), 0u);
}

// Data spanning nearly the whole double range draw as the same data scaled
// down (the normalised heights are the same): no flat surface, no hole; the
// image on the base plane in the colours of the smaller data's; tick
// numbers on every axis where the smaller data have them (x scaled to
// +-5e306); and drawing objects placed in such data land where they do in
// the smaller data.
TEST_F(ComputedNumbers, DataSpanningTheDoublesDrawAsSmallerData) {
    struct Case {
        const char* name;
        const char* make;   // the data as % times a shape, for % = 1.7e308 and the smaller scale
        const char* lines;  // % likewise
        const char* smaller = "1e300";
        const char* larger = "1.7e308";
    };
    const Case cases[] = {
        {"base image", "Make/O/N=(40,30)/D big = % * (2 * bump[p][q] - 1)",
         "ModifyVelmar srcWave=big, imageType=1, palette=Rainbow"},
        // The same tick numbers, shown divided by 1e306 and by 1e300.
        {"z tick numbers", "Make/O/N=(40,30)/D big = % * (2 * bump[p][q] - 1)",
         "ModifyVelmar srcWave=big, drawTicks=1", "1.7e302"},
        // x from -% in 39 steps of % / 19.5 (the last place is past the
        // doubles' reach of 39 times a step).
        {"x tick numbers", "Make/O/N=(40,30)/D big = bump[p][q]\nSetScale/P x -%, % / 19.5, \"\", big",
         "ModifyVelmar srcWave=big, drawTicks=1", "1.7e302"},
        // The span is finite, the last drawn line's place (39 times it) not.
        {"x tick numbers of a finite span", "Make/O/N=(40,30)/D big = bump[p][q]\nSetScale/I x -%, %, \"\", big",
         "ModifyVelmar srcWave=big, drawTicks=1", "5e300", "5e306"},
        {"matrix", "Make/O/N=(40,30)/D big = % * (2 * bump[p][q] - 1)", "ModifyVelmar srcWave=big, plotType=3"},
        {"wire frame", "Make/O/N=(40,30)/D big = % * (2 * bump[p][q] - 1)", "ModifyVelmar srcWave=big, plotType=2"},
        {"three waves", "Make/O/N=400/D bx = % * px[p], by = % * py[p], bz = % * (2 * pz[p] - 1)",
         "ModifyVelmar srcWave=(bx, by, bz), plotType=8, markerSize=0, triangleColorMode=1"},
        {"drawing objects", "Make/O/N=(40,30)/D big = % * (2 * bump[p][q] - 1)",
         "ModifyVelmar srcWave=big, plotType=2\n"
         "ModifyVelmar drawRect(WALL)={5,5,-%,35,5,-%,35,5,%,5,5,%}, rectFillRGB(WALL)={65535,0,0}, "
         "objectFillType(WALL)=2\n"
         "ModifyVelmar drawLine(UP)={0,29,-%,39,0,%}, drawLineRGB(UP)={0,0,65535}, drawLineWidth(UP)=3"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto scaled = [&](std::string text, const std::string& s) {
            for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + s.size()))
                text.replace(at, 1, s);
            return text;
        };
        Script(scaled(c.make, c.larger));
        const Picture a = Drawn("h" + std::to_string(i), scaled(c.lines, c.larger));
        Script(scaled(c.make, c.smaller));
        const Picture b = Drawn("l" + std::to_string(i), scaled(c.lines, c.smaller));
        ++i;
        ASSERT_GT(a.pixels.size(), 0u);
        // A pixel or two may round the other way.
        EXPECT_LT(a.Differing(b), a.pixels.size() / 1000);
    }
}

// A marker as large as the settings allow covers the plot, on the screen
// and in a PNG file at the window's factor (4, where 9000 is past what a
// rectangle holds) and at 1.
TEST_F(ComputedNumbers, LargeMarkersCoverThePlot) {
    struct Case {
        const char* size;
        const char* dpi;
    };
    const Case cases[] = {{"9000", "288"}, {"32700", "72"}};
    // Three points: each marker alone covers the plot.
    Script("Make/N=3/D mx = p, my = p * p, mz = 2 - p");
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string name = "m" + std::to_string(i++);
        const Picture p = Drawn(name, std::string("ModifyVelmar srcWave=(mx, my, mz), plotType=5, marker=19, "
                                                  "markerRGB={65535,0,0}, markerSize=") + c.size);
        ASSERT_GT(p.pixels.size(), 0u);
        const gfx::Rgb red{255, 0, 0};
        EXPECT_GT(p.Count(red), p.pixels.size() * 8 / 10);
        const std::string file = name + ".png";
        Script(std::string("ExportVelmar/P=out/O/Q destination=4, saveResolution=") + c.dpi + ", fileName=\"" + file +
               "\"");
        EXPECT_GT(ShareInPng(file, red), 0.8) << file;
    }
}

// The wall grid lines behind a filled surface or scattered points are a
// pixel of the screen wide in a PNG file at four times the window's
// resolution, as the wire-frame's are: they cover as much of it as of the
// window.
TEST_F(ComputedNumbers, WallLinesKeepTheirWidthInAFinerPicture) {
    const char* sources[] = {"srcWave=bump, plotType=3", "srcWave=(px, py, pz), plotType=5, markerSize=0",
                             "srcWave=(px, py, pz), plotType=8, markerSize=0", "srcWave=bump, plotType=2"};
    const gfx::Rgb green{0, 255, 0};
    int i = 0;
    for (const char* source : sources) {
        SCOPED_TRACE(source);
        const std::string name = "g" + std::to_string(i++);
        const Picture p = Drawn(name, std::string("ModifyVelmar ") + source +
                                          ", drawBox=1, grids=1, numGrids=12, gridRGB={0,65535,0}");
        ASSERT_GT(p.pixels.size(), 0u);
        const double window = double(p.Count(green)) / double(p.pixels.size());
        ASSERT_GT(window, 0.005);
        Script("ExportVelmar/P=out/O/Q destination=4, saveResolution=288, fileName=\"" + name + ".png\"");
        EXPECT_GT(ShareInPng(name + ".png", green) / window, 0.7);
    }
}

// The centre axis placed far to the right of the plot draws its end dot
// there, not inside the plot: the picture is that of the same axis without
// dots. At the centre the dot shows.
TEST_F(ComputedNumbers, AnAxisFarOffScreenDrawsNothingInside) {
    const std::string lines = "ModifyVelmar srcWave=bump, plotType=2, drawFrame=1, frame=4096, phi=0, ";
    const Picture far = Drawn("far", lines + "xCenter=755, arrowSize=30");
    const Picture farNoDot = Drawn("farNoDot", lines + "xCenter=755, arrowSize=0");
    const Picture centre = Drawn("centre", lines + "xCenter=0, arrowSize=30");
    const Picture centreNoDot = Drawn("centreNoDot", lines + "xCenter=0, arrowSize=0");
    ASSERT_GT(far.pixels.size(), 0u);
    EXPECT_GT(centre.Differing(centreNoDot), 0u);
    EXPECT_EQ(far.Differing(farNoDot), 0u);
}

// Markers of points far above and below the plot (zScale=1e4) draw nothing
// inside it, however large: the picture is that of the same plot without
// markers.
TEST_F(ComputedNumbers, MarkersFarOffScreenDrawNothingInside) {
    Script("Make/N=4/D fx = p, fy = p * p, fz = floor(p / 2)");
    const std::string lines = "ModifyVelmar srcWave=(fx, fy, fz), plotType=5, zScale=1e4, marker=0, markerSize=";
    const Picture large = Drawn("large", lines + "32767");
    const Picture none = Drawn("none", lines + "0");
    ASSERT_GT(large.pixels.size(), 0u);
    EXPECT_EQ(large.Differing(none), 0u);
}

// Wire-frame lines stretched far past the screen (and past 32 bits of
// pixels) are drawn along their own slope: scaled up so far that every line
// across the plot is all but vertical, the picture is the same at a scale a
// million times larger, with no piece of a line moved sideways. (Far larger
// scales leave the small differences of height below the doubles'
// precision.)
TEST_F(ComputedNumbers, LinesFarPastTheScreenKeepTheirSlope) {
    Script("Make/N=(8,8)/D tilt = p - 3.5 + 0.3 * q");
    const std::string lines = "ModifyVelmar srcWave=tilt, plotType=2, zScale=";
    const Picture a = Drawn("a", lines + "1e6");
    const Picture b = Drawn("b", lines + "1e12");
    ASSERT_GT(a.pixels.size(), 0u);
    EXPECT_LT(a.Differing(b), a.pixels.size() / 1000);
}

// Tick labels on a Z edge stretched far past the screen stay where their
// ticks are: with a Z scale that puts a tick 65536 pixels (or twice that)
// above the plot's middle (the data 0 .. 1 span -1 .. 1 about it; the tick
// of 0.8 lies at 0.6), no tick and no label shows in the plot, whose middle
// holds no tick of its own: the picture is the one of ticks and labels in
// the background's colour.
TEST_F(ComputedNumbers, TickLabelsFarPastTheScreenStayThere) {
    const std::string lines = "ModifyVelmar srcWave=bump, plotType=2, ticks=64, drawTicks=1, drawFrame=0, "
                              "backRGB=(65535,65535,65535), zScale=";
    const std::string hidden = ", labelsRGB=(65535,65535,65535), axesRGB=(65535,65535,65535)";
    const Picture near = Drawn("near", lines + "1");
    ASSERT_GT(near.Differing(Drawn("nearHidden", lines + "1" + hidden)), 0u);
    dalvex::PlotWindow* w = Window("near");
    ASSERT_TRUE(w != nullptr && w->plotView != nullptr && w->plotView->engine != nullptr);
    // Pixels from the middle to Z = +-1 at Z scale 1, down the screen.
    const dalvex::PlotEngine& engine = *w->plotView->engine;
    const double unit = engine.zHalf * engine.vz / engine.maskFactor;
    ASSERT_GT(unit, 0);
    for (int wraps : {1, 2}) {
        SCOPED_TRACE(wraps);
        char scale[40];
        std::snprintf(scale, sizeof scale, "%.17g", wraps * 65536 / (0.6 * unit));
        const Picture far = Drawn("far" + std::to_string(wraps), lines + scale);
        const Picture bare = Drawn("hidden" + std::to_string(wraps), lines + scale + hidden);
        ASSERT_GT(far.pixels.size(), 0u);
        EXPECT_EQ(far.Differing(bare), 0u);
    }
}

// Drawing objects reaching far past the screen are drawn along their own
// edges: a line from the plot out along (29, 19, 0) draws the same wherever
// past the screen it ends, and so do a rectangle with two edges along it
// (its far edge off the screen) and a narrow triangle with a corner out
// there, framed and filled.
TEST_F(ComputedNumbers, DrawingObjectsFarPastTheScreenKeepTheirEdges) {
    struct Case {
        const char* name;
        const char* lines;  // % is how far out the far points lie
    };
    const Case cases[] = {
        {"line", "ModifyVelmar drawLine(L)={10,10,0.5,10+%*29,10+%*19,0.5}, drawLineRGB(L)={0,65535,0}"},
        {"rectangle", "ModifyVelmar drawRect(R)={10,10,0.5,10+%*29,10+%*19,0.5,10+%*29,25+%*19,0.5,10,25,0.5}, "
                      "rectFrameRGB(R)={0,65535,0}, rectFillRGB(R)={65535,65535,0}, objectFillType(R)=3"},
        {"triangle", "ModifyVelmar drawTriangle(T)={10,10,0.5,10+%*29,10+%*19,0.5,10,11,0.5}, "
                     "triangleFrameRGB(T)={0,65535,0}, triangleFillRGB(T)={65535,65535,0}, objectFillType(T)=3"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto out = [&](const std::string& far) {
            std::string text = c.lines;
            for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + far.size()))
                text.replace(at, 1, far);
            return "ModifyVelmar srcWave=bump, plotType=2\n" + text;
        };
        // 100 box widths out lies past the screen within 16 bits of pixels.
        const Picture near = Drawn("n" + std::to_string(i), out("100"));
        const Picture far = Drawn("f" + std::to_string(i), out("1e7"));
        ++i;
        const gfx::Rgb green{0, 255, 0};
        ASSERT_GT(near.Count(green), 100u);
        EXPECT_LT(near.Differing(far), near.pixels.size() / 1000);
    }
}

// Objects whose corners all lie far past the screen, on either side of the
// plot, are drawn where they pass through it: a line from (-e, 0, 0) to
// (e, 9, 1), which crosses the box at y 4.5 and z 0.5 whatever e, and a
// rectangle round the box's middle made of two such lines, draw the same
// picture for e from 1e12 (where the line's slope across the whole band of
// pixels the output may take changes by less than a millionth of a pixel)
// to 1e300, pixel for pixel.
TEST_F(ComputedNumbers, ObjectsWithEveryCornerFarAwayAreDrawnWhereTheyPass) {
    struct Case {
        const char* name;
        const char* lines;  // % is e
    };
    const Case cases[] = {
        {"line", "drawLine(L)={-%,0,0,%,9,1}, drawLineRGB(L)={65535,0,0}"},
        {"line with arrows", "drawLine(L)={%,9,1,-%,0,0}, drawLineRGB(L)={65535,0,0}, drawLineArrow(L)=3"},
        {"rectangle", "drawRect(R)={-%,0,0,%,9,1,%,20,1,-%,11,0}, rectFrameRGB(R)={65535,0,0}"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto at = [&](const char* e) {
            std::string text = c.lines;
            for (size_t p = text.find('%'); p != std::string::npos; p = text.find('%', p + std::strlen(e)))
                text.replace(p, 1, e);
            return "ModifyVelmar srcWave=bump, plotXLines=0, plotYLines=0, " + text;
        };
        const Picture reference = Drawn("e" + std::to_string(i++), at("1e12"));
        ASSERT_GT(reference.Count(gfx::Rgb{255, 0, 0}), 200u);
        for (const char* e : {"3e16", "3e17", "1e100", "1e300"}) {
            SCOPED_TRACE(e);
            EXPECT_EQ(Drawn("e" + std::to_string(i++), at(e)).Differing(reference), 0u);
        }
    }
}

// An oval far larger than the output is drawn from its own curve: one whose
// box runs from the plot's corner out to 1e5 data units passes nowhere near
// the plot, and a PNG file at 575 dots per inch (and the window) shows the
// plot as without it; one whose box lies round the plot paints all of it,
// up to its frame and overlays, in its fill colour.
TEST_F(ComputedNumbers, AnOvalFarLargerThanTheOutputIsDrawnFromItsCurve) {
    Script("CreateVelmar/N=far\nModifyVelmar srcWave=bump, drawOval(O)={0,0,0, 1e5,0,0, 1e5,1e5,0, 0,1e5,0}, "
           "ovalFrameRGB(O)={65535,0,0}\nModifyVelmar update\n"
           "ExportVelmar/O/P=out destination=4, saveResolution=575, fileName=\"far.png\"\n");
    const Picture far = Shown("far");
    const Picture none = Drawn("none", "ModifyVelmar srcWave=bump");
    Script("ExportVelmar/O/P=out destination=4, saveResolution=575, fileName=\"none.png\"\n");
    EXPECT_EQ(far.Differing(none), 0u);
    EXPECT_EQ(dalvex_test::FilesDiffering(drive_->Native("far.png"), drive_->Native("none.png")), 0);
    const Picture round = Drawn("enclosing", "ModifyVelmar srcWave=bump, plotXLines=0, plotYLines=0, drawFrame=0, "
                                         "drawOval(O)={-400,-300,0, 440,-300,0, 440,330,0, -400,330,0}, "
                                         "ovalFillRGB(O)={0,65535,0}, objectFillType(O)=2");
    Script("ExportVelmar/O/P=out destination=4, saveResolution=575, fileName=\"round.png\"\n");
    EXPECT_GT(ShareInPng("round.png", gfx::Rgb{0, 255, 0}), 0.99);
    EXPECT_GT(round.Count(gfx::Rgb{0, 255, 0}), round.pixels.size() * 98 / 100);
}

// A picture as wide as a picture's frame holds (32151 pixels, where the
// page takes up to 32767) keeps its lines to its right edge: a line across
// the plot is drawn in every column of the PNG file, the last thousand
// too, as Pillow reads the file.
TEST_F(ComputedNumbers, APictureAsWideAsTheFrameHoldsKeepsItsLinesToItsEdge) {
    Script("CreateVelmar/N=wide\nModifyVelmar srcWave=bump, drawLine(L)={-1000,15,0.5,1000,15,0.5}, "
           "drawLineRGB(L)={65535,0,0}\nModifyVelmar windowWidth=4815, windowHeight=261\nModifyVelmar update\n"
           "ExportVelmar/O/P=out destination=4, saveResolution=504, fileName=\"wide.png\"\n");
    const std::string out = dalvex_test::CommandOutput(
        "/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" + drive_->Native("wide.png") +
        "').convert('RGB'); w, h = im.size; px = im.load(); "
        "cols = [x for x in range(w - 1000, w - 8) if not any(px[x, y] == (255, 0, 0) for y in range(h))]; "
        "print(w, len(cols))\"");
    int width = 0, missing = -1;
    ASSERT_EQ(std::sscanf(out.c_str(), "%d %d", &width, &missing), 2) << out;
    EXPECT_GT(width, 31743);
    EXPECT_EQ(missing, 0);
}

}  // namespace

namespace {

// The window's panel control, shown in the first view of the panel that
// shows it: the lines that click it.
std::string ClickOn(dalvex::PlotWindow* w, int32_t id) {
    dalvex::Control* c = w != nullptr ? dalvex::Control::FindById(w->rootControl, id) : nullptr;
    if (c == nullptr) return "# no control " + std::to_string(id) + "\n";
    return "@click " + std::string(w->settings.name) + " " + std::to_string((c->bounds.left + c->bounds.right) / 2) +
           " " + std::to_string((c->bounds.top + c->bounds.bottom) / 2) + "\n";
}

// The pixels of the picture in the colour.
std::vector<std::pair<int, int>> Where(const Picture& p, gfx::Rgb c) {
    std::vector<std::pair<int, int>> at;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const gfx::Rgb& q = p.pixels[size_t(y) * p.width + x];
            if (q.r == c.r && q.g == c.g && q.b == c.b) at.push_back({x, y});
        }
    return at;
}

// Levels taken from a wave chosen in the Contour Settings dialog: a wave of
// no points traces no level and the surface is drawn as without contours;
// every point of a 2-D wave is a level, as every point of a 1-D wave of the
// same values is.
TEST_F(ComputedNumbers, ALevelWaveGivesEachOfItsPointsAsALevel) {
    Script("Make/N=3/D lv = 0.25 * (p + 1)\nMake/N=0/D none\nMake/N=(2,3)/D square = 0.125 * (p + 2 * q + 1)\n"
           "Make/N=6/D flat = 0.125 * (p + 1)\n");
    auto withLevels = [&](const std::string& name, const std::string& wave, const char* code) {
        Script("CreateVelmar/N=" + name + "\nModifyVelmar srcWave=bump, contour=1, palette=Rainbow, showSettings\n@idle\n");
        // "Use Wave for Levels:" with lv chosen, then the wave of the case.
        Script("@answer-dialog 1122 click 7 choose 9 \"lv\" click 1\n" +
               ClickOn(Window(name), dalvex::kControlContourButton) + "ModifyVelmar contourLevelWave=" + wave +
               "\nModifyVelmar update\n@expect-result " + code + "\n");
        return Shown(name);
    };
    const Picture plain = Drawn("plain", "ModifyVelmar srcWave=bump, palette=Rainbow, showSettings");
    const Picture empty = withLevels("noLevels", "none", "0");
    ASSERT_GT(plain.pixels.size(), 0u);
    EXPECT_EQ(empty.Differing(plain), 0u);
    ASSERT_NE(Window("noLevels"), nullptr);
    EXPECT_EQ(Window("noLevels")->settings.numContourLevels, 0);
    const Picture square = withLevels("squareLevels", "square", "0");
    ASSERT_NE(Window("squareLevels"), nullptr);
    EXPECT_EQ(Window("squareLevels")->settings.numContourLevels, 6);
    const Picture flat = withLevels("flatLevels", "flat", "0");
    EXPECT_GT(flat.Differing(plain), 0u);
    EXPECT_EQ(square.Differing(flat), 0u);
}

// Tick numbers too wide for the window give way to the plot, which is drawn:
// 17-character numbers of heights near 1e15 (at 10 points they would run
// past the pane's sides beside the box, at 30 points they take more than
// half of it), and the z titles in the smallest window. Labels that fit are
// drawn: seven-digit numbers of heights near 1e6 at 10 points.
TEST_F(ComputedNumbers, TickNumbersGiveWayToThePlot) {
    Script("Make/N=(40,30)/D high = 1e15 + 50 * bump[p][q], mid = 1e6 + 50 * bump[p][q]");
    const gfx::Rgb red{255, 0, 0}, green{0, 255, 0};
    const std::string lines = "ModifyVelmar drawTicks=1, labelsRGB=(0,65535,0), ";
    struct Case {
        const char* name;
        const char* lines;
        bool zNumbers;  // the z numbers are drawn
    } const cases[] = {
        {"10 points, seven digits", "srcWave=mid, tickLabelSize=10", true},
        {"10 points", "srcWave=high, tickLabelSize=10", false},
        {"30 points", "srcWave=high, tickLabelSize=30", false},
        {"smallest window, titled",
         "srcWave=high, axisLabels=0x60\nModifyVelmar windowWidth=390, windowHeight=261", false},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "t" + std::to_string(i++);
        Script("CreateVelmar/N=" + name + "\n" + lines + c.lines + "\nModifyVelmar update\n@expect-result 0\n");
        const Picture p = Shown(name);
        EXPECT_GT(p.Count(red), p.pixels.size() / 50) << "the surface is drawn";
        // The z numbers stand beside the box, left and right of the plot's
        // middle third.
        size_t beside = 0;
        for (const auto& [x, y] : Where(p, green)) beside += x < p.width / 3 || x > 2 * p.width / 3 ? y < p.height * 2 / 3 : 0;
        EXPECT_EQ(beside > 0, c.zNumbers) << beside;
    }
}

// The tick numbers stand inside the plot area, clear of its frame: the x
// and y numbers and the surface's near corner without z numbers as with
// them, and z numbers of seven digits and more (heights 1 to 1.00001) in
// a default window, and in its PNG file.
TEST_F(ComputedNumbers, TheNumbersDrawnStandInsideThePlotArea) {
    Script("Make/N=(40,30)/D seven = 1 + 1e-5 * bump[p][q]");
    const gfx::Rgb green{0, 255, 0};
    struct Case {
        const char* name;
        const char* lines;
        bool exported;
    } const cases[] = {
        {"z numbers", "srcWave=bump, numZTicks=5", false},
        {"no z numbers", "srcWave=bump, numZTicks=0", false},
        {"z numbers of seven digits", "srcWave=seven", true},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "n" + std::to_string(i++);
        const Picture p = Drawn(name, std::string("ModifyVelmar drawTicks=1, labelsRGB=(0,65535,0), ") + c.lines);
        const auto numbers = Where(p, green);
        ASSERT_GT(numbers.size(), 20u);
        // Two pixels of frame, and one clear inside it.
        for (const auto& [x, y] : numbers) {
            EXPECT_TRUE(x > 2 && y > 2 && x < p.width - 3 && y < p.height - 3) << x << ", " << y;
            if (HasFailure()) break;
        }
        if (!c.exported) continue;
        // The file at 288 dots per inch, 4 times the plot area and its
        // frame: the numbers' pixels, and those on the frame's 4 pixels or
        // the one inside it, where a number cut at the edge ends (the
        // numbers' font at 4 times the size is not quite 4 times as wide:
        // they stand less far inside than the window's).
        Script("ExportVelmar/P=out/O/Q destination=4, saveResolution=288, fileName=\"" + name + ".png\"");
        const std::string out = dalvex_test::CommandOutput(
            "/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" + drive_->Native(name + ".png") +
            "').convert('RGB'); w, h = im.size; d = im.load(); "
            "g = [(x, y) for y in range(h) for x in range(w) if d[x, y] == (0, 255, 0)]; "
            "print(len(g), sum(1 for x, y in g if min(x, y, w - 1 - x, h - 1 - y) < 5))\"");
        long inFile = -1, atEdge = -1;
        ASSERT_EQ(std::sscanf(out.c_str(), "%ld %ld", &inFile, &atEdge), 2) << out;
        EXPECT_GT(inFile, 320);
        EXPECT_EQ(atEdge, 0);
    }
}

// The centre axis' end dot keeps its size in pixels whatever the mask
// factor.
TEST_F(ComputedNumbers, CentreAxisDotsKeepTheirSizeWhateverTheMaskFactor) {
    const std::string axis = "ModifyVelmar srcWave=bump, drawFrame=1, frame=4096, phi=0, ";
    std::vector<size_t> dots;
    int i = 0;
    for (const char* type : {"maskFactor=4", "maskFactor=2", "maskFactor=16"}) {
        SCOPED_TRACE(type);
        const Picture with = Drawn("d" + std::to_string(i), axis + type + ", arrowSize=30");
        const Picture without = Drawn("e" + std::to_string(i++), axis + type + ", arrowSize=0");
        dots.push_back(with.Differing(without));
    }
    EXPECT_GT(dots[0], 10u);
    EXPECT_EQ(dots[1], dots[0]);
    EXPECT_EQ(dots[2], dots[0]);
}

}  // namespace

namespace {

// The pixels two PNG files hold differently (-1 when either cannot be read
// or their sizes differ), read by Pillow.
long PngsDiffering(const std::string& a, const std::string& b) {
    const std::string out = dalvex_test::CommandOutput(
        "/usr/bin/python3 -c \"from PIL import Image, ImageChops; a = Image.open('" + a +
        "').convert('RGB'); b = Image.open('" + b +
        "').convert('RGB'); print(-1 if a.size != b.size else "
        "sum(1 for p in ImageChops.difference(a, b).getdata() if p != (0, 0, 0)))\"");
    return out.empty() ? -1 : std::atol(out.c_str());
}

// The pixels of the picture in another colour than its background (the
// colour of its corner inside the frame).
size_t Inked(const Picture& p) {
    if (p.width < 8 || p.height < 8) return 0;
    const gfx::Rgb back = p.pixels[size_t(3) * p.width + 3];
    size_t n = 0;
    for (int y = 3; y < p.height - 3; ++y)
        for (int x = 3; x < p.width - 3; ++x) {
            const gfx::Rgb& q = p.pixels[size_t(y) * p.width + x];
            n += q.r != back.r || q.g != back.g || q.b != back.b;
        }
    return n;
}

// Scattered points whose X, Y or Z values span less than 2 over the largest
// double (a subnormal span, down to steps of the smallest double) are drawn
// where the same points at scale 1 are: one marker per point. Values that
// are whole multiples of the smallest double keep their places exactly.
TEST_F(ComputedNumbers, PointsOfASubnormalSpanDrawAsAtScaleOne) {
    Script("Make/N=400/D kx = round(px[p] * 1000), ky = round(py[p] * 1000), kz = round(pz[p] * 1000)\n"
           "Make/N=400/D sx = kx[p] * 4.9406564584124654e-324, sy = ky[p] * 4.9406564584124654e-324\n"
           "Make/N=400/D tx = px[p] * 1e-310, ty = py[p] * 1e-310, tz = pz[p] * 1e-310\n"
           "Make/N=(400,3)/D tinyRows = rows[p][q] * ((1-q)*(2-q)/2 + q*(2-q) + q*(q-1)/2 * 1e-310)\n");
    struct Case {
        const char* name;
        const char* subnormal;
        const char* scaleOne;
        size_t most;  // pixels that may differ
    };
    const Case cases[] = {
        {"X and Y in steps of the smallest double", "srcWave=(sx, sy, kz)", "srcWave=(kx, ky, kz)", 0},
        {"X of 1e-310", "srcWave=(tx, py, pz)", "srcWave=(px, py, pz)", 100},
        {"Y and Z of 1e-310", "srcWave=(px, ty, tz)", "srcWave=(px, py, pz)", 100},
        {"Z of X, Y, Z rows of 1e-310", "srcWave=tinyRows, srcType=2", "srcWave=rows, srcType=2", 100},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string markers = ", plotType=5, marker=19, markerSize=4, markerRGB=(65535,0,0)";
        const Picture small = Drawn("s" + std::to_string(i), std::string("ModifyVelmar ") + c.subnormal + markers);
        const Picture one = Drawn("o" + std::to_string(i++), std::string("ModifyVelmar ") + c.scaleOne + markers);
        ASSERT_GT(one.Count({255, 0, 0}), 1000u);
        EXPECT_LE(small.Differing(one), c.most);
    }
}

// Scattered points whose values along one axis are all one number lie in
// the middle of that axis at every magnitude, also where a widening by 1
// is lost in the number: the picture is the one of the same points at
// 0.5, and the axis has its tick numbers. The largest double itself has no
// room above it: its points lie at the top of the axis, as points at 0.5
// do on an axis from -1.5 to 0.5.
TEST_F(ComputedNumbers, AllEqualValuesLieInTheMiddleOfTheirAxisAtEveryMagnitude) {
    Script("Make/N=8/D ex = cos(p * 0.785398), ey = sin(p * 0.785398), half = 0.5\n"
           "Make/N=(8,3)/D eRows = (1-q)*(2-q)/2 * ex[p] + q*(2-q) * ey[p] + q*(q-1)/2 * 0.5\n");
    struct Case {
        const char* name;
        const char* make;       // the plane's wave
        const char* source;
        const char* reference;  // the same points about 1
        const char* edges;      // the box edges of the axis' tick numbers
    };
    const Case cases[] = {
        {"Z at 1e20", "Make/O/N=8/D e = 1e20", "srcWave=(ex, ey, e)", "srcWave=(ex, ey, half)", "96"},
        {"X at -1e300", "Make/O/N=8/D e = -1e300", "srcWave=(e, ey, ex)", "srcWave=(half, ey, ex)", "1554"},
        {"Z of rows at 1.7e308",
         "Make/O/N=(8,3)/D e = (1-q)*(2-q)/2 * ex[p] + q*(2-q) * ey[p] + q*(q-1)/2 * 1.7e308",
         "srcWave=e, srcType=2", "srcWave=eRows, srcType=2", "96"},
        {"Z at the largest double", "Make/O/N=8/D e = 1.7976931348623157e308", "srcWave=(ex, ey, e)",
         "srcWave=(ex, ey, half), zMin=-1.5, zMax=0.5", "96"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script(c.make);
        const std::string markers = ", plotType=5, marker=19, markerSize=6, markerRGB=(65535,0,0)";
        const Picture plane = Drawn("p" + std::to_string(i), std::string("ModifyVelmar ") + c.source + markers);
        const Picture half = Drawn("h" + std::to_string(i), std::string("ModifyVelmar ") + c.reference + markers);
        ASSERT_GT(half.Count({255, 0, 0}), 200u);
        EXPECT_EQ(plane.Differing(half), 0u);
        // The axis' tick numbers, in their own colour.
        const Picture numbers =
            Drawn("n" + std::to_string(i++), std::string("ModifyVelmar ") + c.source + markers +
                                                 ", drawTicks=1, labelsRGB=(0,65535,0), ticks=" + c.edges);
        EXPECT_GT(numbers.Count({0, 255, 0}), 20u);
    }
}

// A window whose settings were reached through updates draws, and
// exports, what a fresh window with those settings draws: no horizon of a
// wire-frame drawn before cuts the wall grid and the back edges once the
// lines are switched off, and no wall-grid level of an earlier count
// stays when the count is then left to the default.
TEST_F(ComputedNumbers, AWindowDrawsAsAFreshOneWhateverItDrewBefore) {
    struct Case {
        const char* name;
        const char* first;
        const char* then;
    };
    const Case cases[] = {
        {"lines switched off", "srcWave=bump, drawBox=1, grids=1, drawFrame=1", "plotXLines=0, plotYLines=0"},
        {"x lines only", "srcWave=bump, drawBox=1, grids=1, drawFrame=1", "plotYLines=0"},
        {"grid count to the default", "srcWave=bump, drawBox=1, grids=1, ticks=0, numGrids=3", "numGrids=-1"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string history = "h" + std::to_string(i), fresh = "f" + std::to_string(i++);
        Script("CreateVelmar/N=" + history + "\nModifyVelmar " + c.first + "\nModifyVelmar update\nModifyVelmar " +
               c.then + "\nModifyVelmar update\n");
        const Picture reached = Shown(history);
        Script("ExportVelmar/P=out/O/Q destination=4, fileName=\"" + history + ".png\"");
        const Picture made = Drawn(fresh, "ModifyVelmar " + std::string(c.first) + "\nModifyVelmar " + c.then);
        Script("ExportVelmar/P=out/O/Q destination=4, fileName=\"" + fresh + ".png\"");
        ASSERT_GT(Inked(made), 1000u);
        EXPECT_EQ(reached.Differing(made), 0u);
        EXPECT_EQ(PngsDiffering(drive_->Native(history + ".png"), drive_->Native(fresh + ".png")), 0);
    }
}

// A Z limit, automatic scaling or equal axes given with `update` in the
// same command is drawn by that update: the window, its TIFF made right
// after and a fresh window with the settings show one picture (X limits
// always were). A full update reads the source again and keeps the Z
// limit the settings hold.
TEST_F(ComputedNumbers, LimitsGivenWithAnUpdateAreDrawnByIt) {
    struct Case {
        const char* name;
        const char* first;  // drawn, then the next command
        const char* then;
        const char* fresh;  // the settings of both for a fresh window
    };
    const std::string surface = "srcWave=bump, plotType=2, ";
    const std::string points = "srcWave=(px, py, pz), plotType=5, marker=19, markerSize=3, drawTicks=1, ";
    const Case cases[] = {
        {"zMin to none", "zMin=0.3", "zMin=NaN, update", "zMin=0.3\nModifyVelmar zMin=NaN"},
        {"zMax to none", "zMax=0.5", "zMax=NaN, update", "zMax=0.5\nModifyVelmar zMax=NaN"},
        {"zMin to another", "zMin=0.3", "zMin=0.6, update", "zMin=0.6"},
        {"automatic scaling", "zMin=0.3", "autoScale=1, update", "zMin=0.3\nModifyVelmar autoScale=1"},
        {"equal axes off", "equalAxes=1", "equalAxes=0, update", "equalAxes=0"},
        {"xMin to none", "xMin=5", "xMin=NaN, update", "xMin=5\nModifyVelmar xMin=NaN"},
        {"full update", "zMin=0.6", "fullUpdate", "zMin=0.6"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string scene = std::string(c.first).rfind("equal", 0) == 0 ? points : surface;
        const std::string history = "lh" + std::to_string(i), fresh = "lf" + std::to_string(i++);
        Script("CreateVelmar/N=" + history + "\nModifyVelmar " + scene + c.first + "\nModifyVelmar update\nModifyVelmar " +
               c.then + "\n");
        const Picture reached = Shown(history);
        Script("ExportVelmar/P=out/O/Q destination=3, fileName=\"" + history + ".tif\"");
        const Picture made = Drawn(fresh, "ModifyVelmar " + scene + c.fresh);
        Script("ExportVelmar/P=out/O/Q destination=3, fileName=\"" + fresh + ".tif\"");
        ASSERT_GT(Inked(made), 1000u);
        EXPECT_EQ(reached.Differing(made), 0u);
        EXPECT_EQ(PngsDiffering(drive_->Native(history + ".tif"), drive_->Native(fresh + ".tif")), 0);
    }
}

// The tick numbers of the window's last drawing that show in its plot
// area: their rectangles, of every edge.
std::vector<HostRect> TickNumbersShown(dalvex::PlotWindow* w) {
    std::vector<HostRect> shown;
    const dalvex::PlotEngine* e = w == nullptr || w->plotView == nullptr ? nullptr : w->plotView->engine;
    if (e == nullptr || e->AxisLabels() == nullptr) return shown;
    const HostRect pane = e->paneRect;
    for (dalvex::TextItemNode* n = e->AxisLabels()->First(); n != nullptr; n = n->next) {
        const auto* tick = dynamic_cast<const dalvex::LeaderLabel*>(n->item);
        if (tick == nullptr || tick->Attached() == nullptr) continue;
        const HostRect r = tick->Attached()->rect;
        if (r.right > pane.left && r.left < pane.right && r.bottom > pane.top && r.top < pane.bottom)
            shown.push_back(r);
    }
    return shown;
}

// Points whose values differ from 1 by parts in 10^15 get tick numbers
// that stand apart: each tick lies at the value its number shows, not a few
// units in the last place off it, which at such a span moved the first
// ticks of the x and y edges into their common corner, numbers over each
// other.
TEST_F(ComputedNumbers, TickNumbersOfATinyRelativeSpanStandApart) {
    Script("Make/N=400/D rx = 1 + 1e-15 * px[p], ry = 1 + 1e-15 * py[p], rz = 1 + 1e-15 * pz[p]\n"
           "Make/N=400/D gx = (p - 20 * floor(p / 20)) / 19, gy = floor(p / 20) / 19\n"
           "Make/N=400/D mx = -1e8 + 1e-7 * px[p], my = -1e8 + 1e-7 * py[p], mz = 1e16 + 4 * pz[p]\n");
    struct Case {
        const char* name;
        const char* settings;
    };
    const Case cases[] = {
        {"an even grid at scale 1", "srcWave=(gx, gy, pz)"},
        {"1e-15 about 1", "srcWave=(rx, ry, rz)"},
        {"1e-15 about 1, equal axes", "srcWave=(rx, ry, rz), equalAxes=1"},
        {"a few units in the last place far from 1", "srcWave=(mx, my, mz)"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "t" + std::to_string(i++);
        Drawn(name, std::string("ModifyVelmar ") + c.settings +
                        ", plotType=5, marker=19, markerSize=4, markerColorType=2, drawTicks=1");
        const std::vector<HostRect> rects = TickNumbersShown(Window(name));
        ASSERT_GE(rects.size(), 2u);
        // Those of the x and y edges meet at the box's corners.
        for (size_t a = 0; a < rects.size(); ++a)
            for (size_t b = a + 1; b < rects.size(); ++b) {
                const HostRect& p = rects[a];
                const HostRect& q = rects[b];
                EXPECT_FALSE(std::max(p.left, q.left) < std::min(p.right, q.right) &&
                             std::max(p.top, q.top) < std::min(p.bottom, q.bottom))
                    << "(" << p.left << ", " << p.top << ", " << p.right << ", " << p.bottom << ") and (" << q.left
                    << ", " << q.top << ", " << q.right << ", " << q.bottom << ")";
            }
    }
}

// With colorClip=1 a triangle surface leaves the triangles off its colour
// range out unframed, as Fill leaves out its cells: with every triangle
// off the range, fillFrame=1 draws what fillFrame=0 draws; colorClip=2
// frames them.
TEST_F(ComputedNumbers, ColourClipOneLeavesTrianglesOutUnframed) {
    const std::string surface = "ModifyVelmar srcWave=(px, py, pz), plotType=8, markerSize=0, palette=Rainbow, "
                                "triangleColorMode=1, colorScale=0, colorMinZ=2, colorMaxZ=3, "
                                "fillFrameRGB=(0,65535,0), ";
    const Picture framed = Drawn("c1f1", surface + "colorClip=1, fillFrame=1");
    const Picture bare = Drawn("c1f0", surface + "colorClip=1, fillFrame=0");
    const Picture outlined = Drawn("c2f1", surface + "colorClip=2, fillFrame=1");
    ASSERT_GT(outlined.Count({0, 255, 0}), 500u);
    EXPECT_EQ(framed.Count({0, 255, 0}), 0u);
    EXPECT_EQ(framed.Differing(bare), 0u);
}

}  // namespace
