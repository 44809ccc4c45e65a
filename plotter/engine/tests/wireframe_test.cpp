// The wire-frame drawing: the order the grid is handed over in, the horizon
// clipping and segment drawers, the hidden-line passes and the frame. Each
// drawing is checked on the pixels of the window's port.
#include "dalvex_test_host.h"

#include "data_source.h"
#include "frame_edges.h"
#include "grid_walk.h"
#include "plot_engine.h"
#include "plot_view.h"
#include "shared_routines.h"

#include <standin/gfx.h>
#include <standin/host_drawing.h>
#include <standin/waves.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::GridPoint;
using dalvex::PlotEngine;
using dalvex::WalkFamily;
namespace nt = standin::num_type;

using Segment = std::pair<GridPoint, GridPoint>;

// Records the walk as a flat list in call order, so a test can compare the exact sequence and the
// direction of the segments. The second callback reports outer line numbers; they are dropped when
// outer is null, which is how the order-only tests call it.
std::vector<Segment> Walk(WalkFamily family, int32_t turn, bool inside, int32_t columns, int32_t rows,
                          std::vector<int32_t>* outer = nullptr) {
    std::vector<Segment> out;
    dalvex::WalkGridOrder(
        family, turn, inside, columns, rows, [&](GridPoint a, GridPoint b) { out.push_back({a, b}); },
        [&](int32_t line) {
            if (outer != nullptr) outer->push_back(line);
        });
    return out;
}

// Column comes before row in both points, and the direction counts: S(0, 0, 1, 0) and S(1, 0, 0,
// 0) compare unequal.
Segment S(int c1, int r1, int c2, int r2) { return {{c1, r1}, {c2, r2}}; }

// ---- the walk order ----------------------------------------------------------------------------

TEST(GridWalk, TheMembersHandTheGridOverNearestFirst) {
    // The grid is 3 columns by 2 rows, so a full mesh has 2 * 2 + 3 * 1 = 7 segments, the lines
    // along x alone have 4 and those along y 3. The theta cases fix the borders: exactly 90 and
    // exactly 270 still walk outside, and 90.01 already walks inside.
    const struct {
        const char* what;
        WalkFamily family;
        double phi, theta;
        std::vector<Segment> order;
    } cases[] = {
        {"phi 30, theta 30: row 0, its cross segments, row 1", WalkFamily::Mesh, 30, 30,
         {S(0, 0, 1, 0), S(1, 0, 2, 0), S(0, 0, 0, 1), S(1, 0, 1, 1), S(2, 0, 2, 1), S(0, 1, 1, 1), S(1, 1, 2, 1)}},
        {"phi 60, theta 30: column 0 first", WalkFamily::Mesh, 60, 30,
         {S(0, 0, 0, 1), S(0, 0, 1, 0), S(0, 1, 1, 1), S(1, 0, 1, 1), S(1, 0, 2, 0), S(1, 1, 2, 1), S(2, 0, 2, 1)}},
        {"phi 200, theta 200: lines along x from corner (0, 0)", WalkFamily::XLines, 200, 200,
         {S(0, 0, 1, 0), S(1, 0, 2, 0), S(0, 1, 1, 1), S(1, 1, 2, 1)}},
        {"phi 200, theta 200: lines along y from corner (0, 0), as one band", WalkFamily::YLines, 200, 200,
         {S(0, 0, 0, 1), S(1, 0, 1, 1), S(2, 0, 2, 1)}},
        {"phi 360 walks as phi 0", WalkFamily::Mesh, 360, 30,
         {S(0, 0, 1, 0), S(1, 0, 2, 0), S(0, 0, 0, 1), S(1, 0, 1, 1), S(2, 0, 2, 1), S(0, 1, 1, 1), S(1, 1, 2, 1)}},
        {"theta 90 walks outside", WalkFamily::XLines, 10, 90,
         {S(0, 0, 1, 0), S(1, 0, 2, 0), S(0, 1, 1, 1), S(1, 1, 2, 1)}},
        {"theta 90.01 walks inside, from the far corner", WalkFamily::XLines, 10, 90.01,
         {S(2, 1, 1, 1), S(1, 1, 0, 1), S(2, 0, 1, 0), S(1, 0, 0, 0)}},
        {"theta 270 walks outside", WalkFamily::XLines, 10, 270,
         {S(0, 0, 1, 0), S(1, 0, 2, 0), S(0, 1, 1, 1), S(1, 1, 2, 1)}},
        {"phi 100, theta 30: lines along x run into the view, from corner (0, L)", WalkFamily::XLines, 100, 30,
         {S(0, 1, 1, 1), S(0, 0, 1, 0), S(1, 1, 2, 1), S(1, 0, 2, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool mesh = c.family == WalkFamily::Mesh;
        // The mesh takes an octant as its turn, because it also has to choose whether rows or
        // columns form the outer loop. The line families need only the quadrant.
        const int32_t turn = mesh ? dalvex::WalkOctant(c.phi) : dalvex::WalkQuadrant(c.phi);
        EXPECT_EQ(Walk(c.family, turn, dalvex::WalkInside(c.theta), 3, 2), c.order);
    }
}

TEST(GridWalk, EveryMemberVisitsEveryDecimatedSegmentOnceStartingAtItsCorner) {
    // Start corners by quadrant, outside and inside.
    const int32_t columns = 25, rows = 7;  // 100 points at step 4 give 25 lines
    // The inside corner is the one diagonally opposite the outside corner of the same quadrant,
    // which equals the outside corner two quadrants on. Quadrant 1 starts at (0, 6) outside and at
    // (24, 0) inside, the outside corner of quadrant 3.
    const GridPoint outsideStart[4] = {{0, 0}, {0, rows - 1}, {columns - 1, rows - 1}, {columns - 1, 0}};
    const GridPoint insideStart[4] = {{columns - 1, rows - 1}, {columns - 1, 0}, {0, 0}, {0, rows - 1}};
    for (WalkFamily family : {WalkFamily::XLines, WalkFamily::YLines, WalkFamily::Mesh}) {
        for (int32_t turn = 0; turn < (family == WalkFamily::Mesh ? 8 : 4); ++turn) {
            for (bool inside : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "family " << int(family) << " turn " << turn << " inside "
                                                  << inside);
                std::vector<int32_t> outer;
                const std::vector<Segment> order = Walk(family, turn, inside, columns, rows, &outer);
                std::set<std::pair<std::pair<int, int>, std::pair<int, int>>> seen;
                int32_t alongX = 0, alongY = 0, lastColumn = 0;
                for (const Segment& s : order) {
                    const auto a = std::make_pair(s.first.column, s.first.row);
                    const auto b = std::make_pair(s.second.column, s.second.row);
                    // minmax puts the two end points in a fixed order, so a segment walked once in
                    // each direction still counts as a duplicate.
                    EXPECT_TRUE(seen.insert(std::minmax(a, b)).second) << "twice";
                    const int dc = std::abs(s.first.column - s.second.column);
                    const int dr = std::abs(s.first.row - s.second.row);
                    // Both ends must be direct neighbours in the decimated grid. A diagonal gives
                    // 2 and a repeated point gives 0, and either would spoil the counts below.
                    ASSERT_EQ(dc + dr, 1);
                    (dc == 1 ? alongX : alongY)++;
                    lastColumn = std::max({lastColumn, s.first.column, s.second.column});
                }
                EXPECT_EQ(lastColumn, columns - 1);
                const bool x = family != WalkFamily::YLines, y = family != WalkFamily::XLines;
                // With 25 columns and 7 rows this is 24 * 7 = 168 segments along x and 25 * 6 =
                // 150 along y. Since duplicates are already ruled out, a segment skipped inside
                // the grid would leave the total short.
                EXPECT_EQ(alongX, x ? (columns - 1) * rows : 0);
                EXPECT_EQ(alongY, y ? columns * (rows - 1) : 0);
                // Two neighbouring octants share a start corner and differ in which direction is
                // the outer loop: turns 4 and 5 both fold to quadrant 2.
                const int32_t quadrant = family == WalkFamily::Mesh ? turn / 2 : turn;
                const GridPoint start = inside ? insideStart[quadrant] : outsideStart[quadrant];
                // A band starts at the corner's point of the nearer line; a
                // polyline at the corner itself.
                EXPECT_EQ(order.front().first, start);
                if (family == WalkFamily::Mesh) {
                    // Octants 1, 2, 5 and 6 step over the columns, the others over the rows. The
                    // outer callback must fire once per outer line, so it reports 25 lines for the
                    // first group and 7 for the second.
                    const bool columnsOuter = turn == 1 || turn == 2 || turn == 5 || turn == 6;
                    EXPECT_EQ(int32_t(outer.size()), columnsOuter ? columns : rows);
                }
            }
        }
    }
    // Two lines each way: one band.
    EXPECT_EQ(Walk(WalkFamily::YLines, 0, false, 2, 2), (std::vector<Segment>{S(0, 0, 0, 1), S(1, 0, 1, 1)}));
    EXPECT_EQ(Walk(WalkFamily::Mesh, 0, false, 2, 2),
              (std::vector<Segment>{S(0, 0, 1, 0), S(0, 0, 0, 1), S(1, 0, 1, 1), S(0, 1, 1, 1)}));
}

// ---- an engine over a window ----------------------------------------------------------------

class Wireframe : public DalvexWindowHost {
protected:
    // A fatal failure in the base set-up ends this function too, so window_ is not dereferenced
    // after a failed start.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DalvexWindowHost::SetUp());
        view_ = window_->plotView;
    }
    // An nx x ny matrix of z(i, j) as the window's source; the engine laid
    // out with one plot unit per pixel unless a mask factor is given.
    PlotEngine* Source(int nx, int ny, double (*z)(int, int), int32_t mask = 1) {
        // The first dimension varies fastest: z(i, j) lands at index j * nx + i. In a 40 x 30
        // matrix z(5, 3) is value 125. Swapping the loops would transpose the surface.
        std::vector<double> v;
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) v.push_back(z(i, j));
        WaveHandle w = standin::MakeWave("surface", v, nt::kFloat64, {nx, ny, 0, 0}).Block();
        window_->sources[0].wave = w;
        EXPECT_EQ(view_->SetSource(w, nullptr, nullptr, 0), 0);
        PlotEngine* e = view_->engine;
        // Callers have to test for null before they use the engine, as the tests do with
        // ASSERT_NE.
        if (e == nullptr) return nullptr;
        // The mask factor has to be in place before Layout and EnsureHorizons, because the number
        // of horizon columns is the mask times the pane width.
        e->maskFactor = mask;
        EXPECT_EQ(e->Layout(), 0);
        EXPECT_EQ(e->EnsureHorizons(), 0);
        e->UsePlainSegments();
        // RGBForeColor and PaintRect act on the current port, so the window's port must be
        // selected before the pane is cleared.
        SetPort(window_->Port());
        Clear(e);
        return e;
    }
    // Paints the pane white and leaves the pen black. Both halves matter: the checks take any
    // pixel that is not pure white as drawn, so a pen left white would make plain segments
    // invisible to them. It does not touch the horizons.
    void Clear(PlotEngine* e) {
        const RGBColor white = {0xFFFF, 0xFFFF, 0xFFFF};
        RGBForeColor(&white);
        PaintRect(&e->paneRect);
        Ink({0, 0, 0});
    }
    // Sets the pen. The overload with an engine and a position, further down, does not draw but
    // asks whether a pixel has been inked.
    static void Ink(dalvex::RGB16 c) { dalvex::gSetForegroundColor(&c); }
    gfx::Rgb At(int x, int y) { return standin::PortSurface(window_->Port())->ColorAt(x, y); }
    // Pixels of a colour in the pane.
    int Count(PlotEngine* e, gfx::Rgb c) {
        // The match is exact in all three channels, and the pane's right and bottom borders are
        // exclusive.
        int n = 0;
        for (int y = e->paneRect.top; y < e->paneRect.bottom; ++y)
            for (int x = e->paneRect.left; x < e->paneRect.right; ++x) n += At(x, y) == c;
        return n;
    }
    // Counts whatever is not pure white, in any colour, so it proves that nothing was drawn
    // without knowing the pen.
    int Drawn(PlotEngine* e) {
        int n = 0;
        for (int y = e->paneRect.top; y < e->paneRect.bottom; ++y)
            for (int x = e->paneRect.left; x < e->paneRect.right; ++x) n += !(At(x, y) == gfx::Rgb{255, 255, 255});
        return n;
    }
    // The window pixel of a plot position.
    int X(PlotEngine* e, double h) { return int(h * e->inverseMask + e->originH); }
    // Plot heights grow upwards while pixel rows grow downwards, hence the subtraction from
    // originV. The cast drops the fraction, which is one reason why several checks accept a pixel
    // of slack.
    int Y(PlotEngine* e, double v) { return int(e->originV - v * e->inverseMask); }
    bool Ink(PlotEngine* e, double h, double v) { return !(At(X(e, h), Y(e, v)) == gfx::Rgb{255, 255, 255}); }

    dalvex::PlotView* view_ = nullptr;
};

// A smooth hill of height 1 centred on (20, 15). A 12 x 9 grid does not reach the centre and sees
// only the rising flank, up to exp(-130 / 60), about 0.11, at (11, 8).
double Bump(int i, int j) { return std::exp(-((i - 20) * (i - 20) + (j - 15) * (j - 15)) / 60.0); }

TEST_F(Wireframe, TheQuarterTurnsOfTheWalkersEqualTheFullAngleProjection) {
    PlotEngine* e = Source(40, 30, Bump, 4);
    ASSERT_NE(e, nullptr);
    double worst = 0;
    // The steps do not divide 90, so the sweep reaches many angles within the quadrants: 27 values
    // of theta times 46 of phi, with four grid points in each view.
    for (double theta = 0; theta < 360; theta += 13.7) {
        for (double phi = 0; phi < 360; phi += 7.9) {
            e->theta = theta;
            e->phi = phi;
            for (auto [c, r] : {std::pair{0, 0}, {5, 3}, {e->lineCountX - 1, e->lineCountY - 1}, {7, 0}}) {
                // This has to be repeated for each point, because SetFullTurnProjection, called
                // for the point before, has switched the engine to the other form of the
                // projection.
                e->UpdateViewTrig();
                double hq, vq;
                e->ProjectGridPoint(c, r, dalvex::WalkQuadrant(phi), &hq, &vq);
                e->SetFullTurnProjection();
                double hf, vf;
                e->Project(e->xHalfExtent + c * e->dx, e->yHalfExtent + r * e->dy, e->GridZ(c, r) * e->zHalf, &hf,
                           &vf);
                // The difference is turned into pixels first, so the limit below means a
                // thousandth of a pixel at this mask factor.
                worst = std::max({worst, std::fabs(hq - hf) * e->inverseMask, std::fabs(vq - vf) * e->inverseMask});
            }
        }
    }
    EXPECT_LT(worst, 1e-3);
}

TEST_F(Wireframe, ADecimatedGridEndsAtTheLastStepNotTheLastPoint) {
    // 100 points at step 4: 25 lines, the last at data column 96.
    window_->settings.xStep = 4;
    PlotEngine* e = Source(100, 8, [](int i, int j) { return double(i) + 0.001 * j; });
    ASSERT_NE(e, nullptr);
    // Source has already laid the engine out, so after changing the step here Layout must run
    // again before the line count is read.
    e->xStep = 4;
    ASSERT_EQ(e->Layout(), 0);
    EXPECT_EQ(e->lineCountX, 25);
    // Normalised over 0..99.007: column 96 of row 0.
    EXPECT_NEAR(e->GridZ(24, 0), 96 * 2 / (99 + 0.007) - 1, 1e-9);
}

// ---- horizon clipping and the segment drawers -----------------------------------------------------

TEST_F(Wireframe, ClippingDrawsOnlyWhatLiesOutsideTheHorizons) {
    PlotEngine* e = Source(40, 30, Bump);
    ASSERT_NE(e, nullptr);
    e->ResetHorizons();
    // Columns 100..160 hold a band from -100 to 60.
    for (int c = 100; c <= 160; ++c) e->upperHorizon[c] = 60, e->lowerHorizon[c] = -100;
    // The columns were written directly, so the first and last touched column must be found again.
    // The later edits need no second call, as they stay within 100..160.
    e->RestoreHorizonRange();
    EXPECT_EQ(e->horizonFirst, 100);
    EXPECT_EQ(e->horizonLast, 160);

    // Inside one column, between the horizons: nothing.
    double hA = 120.2, vA = 10, hB = 120.7, vB = -10;
    e->ClipToHorizon(&hA, &vA, &hB, &vB);
    EXPECT_EQ(Drawn(e), 0);

    // Along v = 80, above the band: one piece from start to end.
    hA = 90, vA = 80, hB = 170, vB = 80;
    e->ClipToHorizon(&hA, &vA, &hB, &vB);
    for (int h = 90; h < 170; ++h) EXPECT_TRUE(Ink(e, h, 80)) << h;
    Clear(e);

    // One hidden column (130 raised above the line) does not break it.
    e->upperHorizon[130] = 100;
    hA = 110, vA = 80, hB = 150, vB = 80;
    e->ClipToHorizon(&hA, &vA, &hB, &vB);
    for (int h = 110; h < 150; ++h) EXPECT_TRUE(Ink(e, h, 80)) << h;
    Clear(e);

    // Visible at steps 2 to 6 (columns 102..106) and hidden from step 7 on:
    // drawn from step 2 to step 7.
    for (int c = 100; c <= 160; ++c) e->upperHorizon[c] = c >= 102 && c <= 106 ? -1000 : 60;
    // The line starts at column 100, so step n lies at column 100 + n. At height 20 it is hidden
    // under 60 and visible over -1000.
    hA = 100, vA = 20, hB = 140, vB = 20;
    e->ClipToHorizon(&hA, &vA, &hB, &vB);
    // The caller's start point has been moved to where the line first shows.
    EXPECT_EQ(hA, 102);
    for (int h = 102; h <= 107; ++h) EXPECT_TRUE(Ink(e, h, 20)) << h;
    EXPECT_FALSE(Ink(e, 101, 20));
    // Column 108 is left unchecked, which allows a pixel of slack at the end of the piece.
    EXPECT_FALSE(Ink(e, 109, 20));
    Clear(e);

    // A surface that touched no column: lines after it are drawn whole.
    e->ResetHorizons();
    e->SaveUpperHorizon();
    e->RestoreHorizonRange();
    // An empty range is expressed by a first column one past the last valid index.
    EXPECT_EQ(e->horizonFirst, e->HorizonEntries());
    // Almost vertical, from 60 down to 20 within one column; the check below looks at its middle,
    // height 40.
    hA = 120, vA = 60, hB = 120.01, vB = 20;
    e->ClipToHorizon(&hA, &vA, &hB, &vB);
    EXPECT_TRUE(Ink(e, 120, 40));
}

TEST_F(Wireframe, HorizonsStayInsideTheirArraysForEveryMaskFactor) {
    for (int32_t mask : {1, 2, 4, 8}) {
        SCOPED_TRACE(mask);
        PlotEngine* e = Source(40, 30, Bump, mask);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->HorizonEntries(), mask * (e->paneRect.right - e->paneRect.left));
        // The strict comparison makes a column equal to scaledWidth still a valid index.
        EXPECT_LT(e->scaledWidth, e->HorizonEntries());
        e->ResetHorizons();
        // Far outside on both sides: read as untouched, never written.
        double hA = -5000, vA = 10, hB = 90000, vB = 10;
        e->ClipToHorizon(&hA, &vA, &hB, &vB);
        e->FilterTopSegment(-300, 10, double(e->HorizonEntries()) + 300, 12);
        e->FilterBottomSegment(-300, 10, double(e->HorizonEntries()) + 300, 12);
        // The top segment rises from 10 at column -300 to 12 at 300 past the end, so column 0 must
        // take a height in between. With 400 entries that would be 10 + 2 * 300 / 1000 = 10.6.
        EXPECT_GE(e->upperHorizon[0], 10);
        EXPECT_LE(e->upperHorizon[0], 12);
    }
}

TEST_F(Wireframe, HeightColouredSegmentsStepThroughTheColours) {
    PlotEngine* e = Source(40, 30, Bump);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->colorArray, nullptr);
    // The high byte of red is the colour's index, so a pixel's red value directly names the entry
    // it was drawn with. Blue is the same throughout and marks pixels that came from this table.
    for (int i = 0; i < 100; ++i) e->colorArray->colors[i] = {uint16_t(i << 8), uint16_t((255 - i) << 8), 0x8000};
    window_->settings.colorScale = 1;
    e->UseHeightColouredSegments();
    ASSERT_EQ(e->colourCount, 100);

    // Z from -1 to 1 across 300 pixels: 100 pieces in colours 0..99.
    e->segmentStartZ = -1;
    e->segmentEndZ = 1;
    (e->*(e->segmentDrawer))(0, 50, 300, 50);
    std::vector<int> seen;
    for (int h = 0; h <= 300; ++h) {
        const gfx::Rgb p = At(X(e, h), Y(e, 50));
        ASSERT_EQ(p.b, 0x80) << h;
        // Only changes are recorded, so a skipped colour shortens the list and a colour that comes
        // back lengthens it.
        if (seen.empty() || seen.back() != p.r) seen.push_back(p.r);
    }
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
    Clear(e);

    // 0.5 to 0.51: one piece in colour 75; and downwards the colours fall.
    e->segmentStartZ = 0.5;
    e->segmentEndZ = 0.51;
    (e->*(e->segmentDrawer))(0, 50, 300, 50);
    for (int h = 0; h <= 300; h += 10) EXPECT_EQ(At(X(e, h), Y(e, 50)).r, 75) << h;
    e->segmentStartZ = 1;
    // The table is now walked backwards. One pixel in, the height is 1 - 1 / 300, which gives 99.8
    // and so entry 99; the far end is expected in 51.
    e->segmentEndZ = 0;
    (e->*(e->segmentDrawer))(0, 80, 300, 80);
    EXPECT_EQ(At(X(e, 1), Y(e, 80)).r, 99);
    EXPECT_EQ(At(X(e, 299), Y(e, 80)).r, 51);
    e->UsePlainSegments();
}

// ---- the hidden-line passes --------------------------------------------------------------------

constexpr dalvex::RGB16 kRed = {0xFF00, 0, 0}, kBlue = {0, 0, 0xFF00};
// The port keeps the high byte of each 16-bit channel, so 0xFF00 reads back as 255.
constexpr gfx::Rgb kRedPixel = {255, 0, 0}, kBluePixel = {0, 0, 255};

TEST_F(Wireframe, AFlatPlaneSeenFromAboveDrawsEveryLineInTheTopColour) {
    PlotEngine* e = Source(12, 9, Bump, 4);
    ASSERT_NE(e, nullptr);
    // The plane is written over the normalised heights after the layout. A constant source would
    // have no height range to normalise over. Zero is the middle of -1..1.
    for (int i = 0; i < e->source->valueCount; ++i) e->values[i] = 0;
    e->theta = 30;
    e->phi = 30;
    e->UpdateViewTrig();
    e->topColour = kRed;
    e->bottomColour = kBlue;
    // The first argument asks for the top pass and the second for the bottom pass; here only the
    // top one runs.
    e->DrawMeshGrid(1, 0, nullptr);
    EXPECT_EQ(Count(e, kBluePixel), 0);
    // Every segment shows at its middle.
    const int32_t q = dalvex::WalkQuadrant(e->phi);
    // Projects both ends of a segment and searches the 3 x 3 pixels around its middle, so rounding
    // in the projection or the line drawing does not fail the check.
    auto colourNear = [&](int c, int r, int dc, int dr, gfx::Rgb colour) {
        double h1, v1, h2, v2;
        e->ProjectGridPoint(c, r, q, &h1, &v1);
        e->ProjectGridPoint(c + dc, r + dr, q, &h2, &v2);
        const int x = X(e, (h1 + h2) / 2), y = Y(e, (v1 + v2) / 2);
        bool found = false;
        for (int yy = y - 1; yy <= y + 1; ++yy)
            for (int xx = x - 1; xx <= x + 1; ++xx) found |= At(xx, yy) == colour;
        return found;
    };
    for (int r = 0; r < e->lineCountY; ++r)
        for (int c = 0; c < e->lineCountX; ++c)
            for (auto [dc, dr] : {std::pair{1, 0}, {0, 1}}) {
                // Skips the steps that would leave the grid at the last column or row. For 12 x 9
                // lines that leaves 11 * 9 + 12 * 8 = 195 segments.
                if (c + dc >= e->lineCountX || r + dr >= e->lineCountY) continue;
                EXPECT_TRUE(colourNear(c, r, dc, dr, kRedPixel)) << c << "," << r << " +" << dc << "," << dr;
            }
    // The bottom pass adds the lower outline: the nearest row in the bottom
    // colour, the rows behind it stay in the top colour.
    e->DrawMeshGrid(0, 1, nullptr);
    // The pane was not cleared in between, so this shows the bottom pass painting over row 0, the
    // nearest row in this quadrant.
    EXPECT_TRUE(colourNear(4, 0, 1, 0, kBluePixel));
    EXPECT_FALSE(colourNear(4, 3, 1, 0, kBluePixel));
    EXPECT_TRUE(colourNear(4, 3, 1, 0, kRedPixel));
}

TEST_F(Wireframe, SegmentsBehindARidgeEndAtTheHorizonColumn) {
    PlotEngine* e = Source(40, 30, Bump);
    ASSERT_NE(e, nullptr);
    // The segment filter is called directly here, so the test itself resets the horizons and sets
    // the current colour.
    e->ResetHorizons();
    e->currentLineColour = e->topColour = kRed;
    // The ridge: columns 100..199 already drawn up to 80.
    for (int c = 100; c < 200; ++c) e->upperHorizon[c] = 80;
    e->FilterTopSegment(50, 50, 150, 50);
    // The visible piece runs from the segment's start (50, 50) to the horizon at column 100,
    // height 80, and not level to column 100. Ten columns in it has risen by 10 * 30 / 50 = 6, so
    // the ink is at 56.
    EXPECT_TRUE(Ink(e, 60, 50 + 10 * 30.0 / 50));
    // Nothing to the right of column 100 below the ridge.
    for (int x = X(e, 101); x < X(e, 150); ++x)
        for (int v = 40; v < 80; ++v) EXPECT_FALSE(At(x, Y(e, v)) == kRedPixel) << x << "," << v;
    // The horizon took the visible columns, not the hidden ones.
    EXPECT_EQ(e->upperHorizon[60], 50);
    EXPECT_EQ(e->upperHorizon[120], 80);
}

TEST_F(Wireframe, SeenFromInsideTheTopPassDrawsInTheBottomColour) {
    PlotEngine* e = Source(12, 9, Bump, 4);
    ASSERT_NE(e, nullptr);
    // Theta 120 lies between 90 and 270, so the surface is seen from inside and the two colours
    // change roles.
    e->theta = 120;
    e->phi = 30;
    e->UpdateViewTrig();
    e->topColour = kRed;
    e->bottomColour = kBlue;
    e->DrawMeshGrid(1, 0, nullptr);
    EXPECT_GT(Count(e, kBluePixel), 100);
    EXPECT_EQ(Count(e, kRedPixel), 0);
    // The exchange must not outlast the pass; otherwise the next one would start with swapped
    // colours.
    EXPECT_EQ(e->topColour.red, kRed.red);
    EXPECT_EQ(e->bottomColour.blue, kBlue.blue);
    Clear(e);
    // The opposite pass of the line walker shows the other half of the exchange: from inside it
    // draws in the top colour.
    e->DrawLineGrid(-1);
    EXPECT_GT(Count(e, kRedPixel), 0);
    EXPECT_EQ(Count(e, kBluePixel), 0);
    EXPECT_EQ(e->topColour.red, kRed.red);
}

TEST_F(Wireframe, HiddenLinesStillOccludeAndWaterfallDrawsOnlyTheRows) {
    PlotEngine* e = Source(12, 9, Bump, 4);
    ASSERT_NE(e, nullptr);
    e->ResetHorizons();
    e->currentLineColour = e->topColour = kRed;
    // The segment leaves no pixel but still raises the horizon to 100. The next one, at 60, is
    // therefore hidden, while the one at 140 shows.
    e->hideSegments = 1;
    e->FilterTopSegment(40, 100, 400, 100);
    EXPECT_EQ(Drawn(e), 0);
    e->hideSegments = 0;
    // (The end column itself is not written: stay inside.)
    e->FilterTopSegment(50, 60, 390, 60);
    EXPECT_EQ(Drawn(e), 0);
    e->FilterTopSegment(50, 140, 390, 140);
    EXPECT_GT(Drawn(e), 0);

    // WATERFALL 1 over a flat plane: the rows show, the lines along y not.
    Clear(e);
    for (int i = 0; i < e->source->valueCount; ++i) e->values[i] = 0;
    e->theta = 30;
    e->phi = 10;
    e->UpdateViewTrig();
    e->topColour = kRed;
    e->waterfallMode = 1;
    e->DrawMeshGrid(1, 0, nullptr);
    // The mode is a field of the engine and stays on until it is cleared.
    e->waterfallMode = 0;
    double h1, v1, h2, v2;
    auto inkNear = [&](double h, double v) {
        bool found = false;
        for (int y = Y(e, v) - 1; y <= Y(e, v) + 1; ++y)
            for (int x = X(e, h) - 1; x <= X(e, h) + 1; ++x) found |= !(At(x, y) == gfx::Rgb{255, 255, 255});
        return found;
    };
    e->ProjectGridPoint(3, 2, 0, &h1, &v1);
    e->ProjectGridPoint(4, 2, 0, &h2, &v2);
    EXPECT_TRUE(inkNear((h1 + h2) / 2, (v1 + v2) / 2));
    // Only the second end is replaced, so the middle now belongs to the segment from (3, 2) to (3,
    // 3), which runs along y.
    e->ProjectGridPoint(3, 3, 0, &h2, &v2);
    EXPECT_FALSE(inkNear((h1 + h2) / 2, (v1 + v2) / 2));
}

TEST_F(Wireframe, BothWalkersHandTheHeightsToTheColouringDrawer) {
    PlotEngine* e = Source(12, 9, Bump, 4);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->colorArray, nullptr);
    for (int i = 0; i < 100; ++i) e->colorArray->colors[i] = {uint16_t(i << 8), 0x4000, 0x8000};
    window_->settings.colorScale = 1;
    // A flat plane at normalised height 0.5: colour 75 everywhere.
    for (int i = 0; i < e->source->valueCount; ++i) e->values[i] = 0.5;
    e->theta = 30;
    e->phi = 30;
    e->UpdateViewTrig();
    // Collects the red values of the pixels that carry this table's green and blue. A result of
    // exactly 75 therefore also shows that something was drawn and that no segment used a stale
    // height.
    auto colours = [&] {
        std::set<int> reds;
        for (int y = e->paneRect.top; y < e->paneRect.bottom; ++y)
            for (int x = e->paneRect.left; x < e->paneRect.right; ++x) {
                const gfx::Rgb p = At(x, y);
                if (p.g == 0x40 && p.b == 0x80) reds.insert(p.r);
            }
        return reds;
    };
    e->UseHeightColouredSegments();
    e->waterfallMode = 1;
    e->DrawMeshGrid(1, 0, nullptr);
    EXPECT_EQ(colours(), (std::set<int>{75}));
    // After a mesh that hid them, the lines along y alone are all drawn.
    Clear(e);
    e->waterfallMode = 0;
    // The hiding done for the waterfall must not carry over into this walker, or the lines along y
    // would stay invisible.
    e->DrawLineGridAlt(1);
    EXPECT_EQ(colours(), (std::set<int>{75}));
    double h1, v1, h2, v2;
    e->ProjectGridPoint(3, 2, 0, &h1, &v1);
    e->ProjectGridPoint(3, 3, 0, &h2, &v2);
    bool found = false;
    for (int y = Y(e, (v1 + v2) / 2) - 1; y <= Y(e, (v1 + v2) / 2) + 1; ++y)
        for (int x = X(e, (h1 + h2) / 2) - 1; x <= X(e, (h1 + h2) / 2) + 1; ++x) found |= At(x, y).r == 75;
    EXPECT_TRUE(found);
    e->UsePlainSegments();
}

TEST_F(Wireframe, ModeOneKeepsASegmentWholeThatModeZeroSplits) {
    PlotEngine* e = Source(40, 30, Bump);
    ASSERT_NE(e, nullptr);
    for (int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        Clear(e);
        window_->settings.mode = mode;
        e->ResetHorizons();
        e->currentLineColour = e->topColour = kRed;
        // The line at 100 clears the level of 50 but passes below the bump of 120, which covers
        // columns 100 to 110.
        for (int c = 10; c <= 190; ++c) e->upperHorizon[c] = c >= 100 && c <= 110 ? 120 : 50;
        e->FilterTopSegment(10, 100, 190, 100);
        // MODE 0 ends the pieces at the bump's columns (100 from the left,
        // 110 from the right); MODE 1 draws over it.
        EXPECT_TRUE(Ink(e, 10, 100));
        EXPECT_TRUE(Ink(e, 189, 100));
        // Two columns at each side of the bump are left out, so the check does not depend on the
        // exact pixel where a piece ends.
        for (int h = 102; h <= 108; ++h) EXPECT_EQ(Ink(e, h, 100), mode == 1) << h;
    }
    window_->settings.mode = 0;
}

// ---- the frame ------------------------------------------------------------------------------------

TEST(FrameEdges, TheDefaultFrameByTheta) {
    using V = std::vector<int32_t>;
    // 895 has the bits of nine edges, leaving out 128, 1024 and 2048. The comparison covers the
    // drawing order too, not just the choice. At theta 30 three edges lie behind and six in front;
    // at 200 the nine are all in front.
    EXPECT_EQ(dalvex::BackFrameEdges(30, 895), (V{4, 1, 2}));
    EXPECT_EQ(dalvex::FrontFrameEdges(30, 895), (V{32, 64, 8, 16, 512, 256}));
    EXPECT_EQ(dalvex::BackFrameEdges(200, 895), V{});
    EXPECT_EQ(dalvex::FrontFrameEdges(200, 895), (V{32, 64, 1, 2, 512, 256, 4, 8, 16}));
    // All twelve edges: each drawn once by the two passes together.
    for (double theta : {0.0, 30.0, 90.0, 120.0, 180.0, 200.0, 270.0, 300.0, 359.0}) {
        V all = dalvex::BackFrameEdges(theta, 4095);
        const V front = dalvex::FrontFrameEdges(theta, 4095);
        all.insert(all.end(), front.begin(), front.end());
        // After sorting, an edge drawn by both passes shows up as a duplicate and one drawn by
        // neither as a gap. 4095 has all twelve edge bits set.
        std::sort(all.begin(), all.end());
        EXPECT_EQ(all, (V{1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048})) << theta;
    }
}

TEST_F(Wireframe, TheFrameDrawsItsEdgesAndCentreAxes) {
    PlotEngine* e = Source(40, 30, Bump, 4);
    ASSERT_NE(e, nullptr);
    dalvex::PlotSettings& s = window_->settings;
    s.drawFrame = 1;
    s.frame = 895;
    s.axesRGB = {0, 0, 0};
    e->theta = 30;
    e->phi = 30;
    // The colour found within a pixel of an edge's middle, else white.
    auto mid = [&](int32_t edge) {
        double h1, v1, h2, v2;
        // The axis, flag and side outputs are not needed here and are passed as null; the
        // projected ends are still filled in.
        e->GetEdgeEnds(edge, nullptr, nullptr, nullptr, &h1, &v1, &h2, &v2);
        const int x = X(e, (h1 + h2) / 2), y = Y(e, (v1 + v2) / 2);
        for (int yy = y - 1; yy <= y + 1; ++yy)
            for (int xx = x - 1; xx <= x + 1; ++xx)
                if (!(At(xx, yy) == gfx::Rgb{255, 255, 255})) return At(xx, yy);
        return gfx::Rgb{255, 255, 255};
    };
    e->UpdateViewTrig();
    e->DrawBackFrameEdges();
    // The frame colour is set to black but is expected on the port with red 15, so these lines can
    // be told from plain black ink.
    const gfx::Rgb nearBlack = {15, 0, 0};
    for (int32_t edge : {4, 1, 2}) EXPECT_EQ(mid(edge), nearBlack) << edge;
    // These three edges are not among the bits of 895.
    for (int32_t edge : {128, 1024, 2048}) EXPECT_EQ(mid(edge), (gfx::Rgb{255, 255, 255})) << edge;

    // The edges' axes, sides and view flags.
    int32_t axis, flag, side;
    double h1, v1, h2, v2;
    // The return value is the tick count of the axis the edge lies on, here y, in line with axis 2
    // below.
    EXPECT_EQ(e->GetEdgeEnds(1, &axis, &flag, &side, &h1, &v1, &h2, &v2), s.numYTicks);
    EXPECT_EQ(axis, 2);
    EXPECT_EQ(side, 2);
    EXPECT_EQ(flag, 1);
    e->phi = 100;
    // Edge bits belong to the view and not to the data: once phi passes 90 the same edge lies
    // along the other horizontal axis. Phi 360 must give the same answer as phi 0.
    EXPECT_EQ(e->EdgeAxis(1), 1);
    EXPECT_EQ(e->EdgeAxis(512), 2);
    e->phi = 360;
    EXPECT_EQ(e->EdgeAxis(1), 2);
    e->phi = 30;
    e->theta = 200;
    e->GetEdgeEnds(2, &axis, &flag, &side, &h1, &v1, &h2, &v2);
    EXPECT_EQ(flag, 2);
    e->GetEdgeEnds(64, &axis, &flag, &side, &h1, &v1, &h2, &v2);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(axis, 3);
    // Brings theta back in line with the trigonometry last computed, which was for 30 and 30.
    e->theta = 30;

    // FRAMEBASE 0: bottom edges at mid height, the verticals unchanged.
    double lines[15][2], rows[15][2];
    e->GetFrameLines(lines, rows);
    // Both are copied before the base changes, because the second call overwrites the arrays.
    const double floorV = rows[1][0], verticalLow = rows[2][0];
    s.frameBase = 0;
    e->GetFrameLines(lines, rows);
    // Base 0 is the middle of the -1..1 height range, so the bottom edge moves halfway to the
    // height in rows[9]. A floor at -80 and a top at 80 would give 0.
    EXPECT_NEAR(rows[1][0], (floorV + rows[9][0]) / 2, 1e-9);
    EXPECT_EQ(rows[2][0], verticalLow);
    s.frameBase = -1;

    // The centre axes, with their dots only when ARROWSIZE is above 0.
    Clear(e);
    s.frame = 895 | dalvex::kCentreXAxis | dalvex::kCentreYAxis | dalvex::kCentreZAxis;
    s.arrowSize = 0;
    e->DrawFrame();
    EXPECT_GT(Count(e, nearBlack), 50);
    // Counts cannot be negative, so a sum of 0 means that none of the three dot colours appears.
    EXPECT_EQ(Count(e, kRedPixel) + Count(e, kBluePixel) + Count(e, gfx::Rgb{0, 255, 0}), 0);
    s.arrowSize = 20;
    // No clearing is needed before this second drawing, since the dot colours were just shown to
    // be absent.
    e->DrawFrame();
    EXPECT_GT(Count(e, kRedPixel), 0);
    EXPECT_GT(Count(e, kBluePixel), 0);
    EXPECT_GT(Count(e, gfx::Rgb{0, 255, 0}), 0);
    // Nothing without DRAWFRAME.
    Clear(e);
    s.drawFrame = 0;
    e->DrawFrame();
    // The back edges have an entry point of their own, so the switch has to hold there as well as
    // in DrawFrame.
    e->DrawBackFrameEdges();
    EXPECT_EQ(Drawn(e), 0);
}

}  // namespace
}  // namespace dalvex_test
