// The frame and axes dialogs, opened by their openers on a plot window and
// worked as the user works them: the frame preview looked at pixel by pixel
// and clicked with the mouse, fields typed into, buttons clicked.
#include "dalvex_test_host.h"

#include "axes_dialogs.h"
#include "buttons.h"
#include "dialog_openers.h"
#include "panel_link.h"

#include <standin/win32_gdi.h>
#include <standin/win32_user.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

namespace win32 = standin::win32;
using dalvex::SelectAxesDialog;
using win32::DialogAction;

// Sizes the per-line flag arrays of the dialog. Line i has its ends at points 2 * i and 2 * i + 1,
// and bit i of the settings masks frame and ticks stands for it, so one index serves flags, ends
// and masks alike.
constexpr int kLines = dalvex::kFrameLineCount;

// What a preview pixel can mean to these tests: background, a shown line, a hidden line, or
// something that is none of these, such as the black border.
enum class Shade { White, Red, Grey, Other };

// Sorts by thresholds rather than exact colours for red and grey. Grey needs three equal channels
// from 81 to 159, so (128, 128, 128) is Grey while black (0, 0, 0) and a pale (200, 200, 200) both
// fall through to Other. White has to be exact.
Shade ShadeOf(gfx::Rgb c) {
    if (c.r == 255 && c.g == 255 && c.b == 255) return Shade::White;
    if (c.r > 200 && c.g < 60 && c.b < 60) return Shade::Red;
    if (c.r == c.g && c.g == c.b && c.r > 80 && c.r < 160) return Shade::Grey;
    return Shade::Other;
}

// Preview coordinates in fractions of a pixel, h to the right and v downwards, as the dialog keeps
// the projected line ends.
struct PointD {
    double h;
    double v;
};

// Projects p onto the line through a and b and holds the foot between the two ends. For a = (0,
// 0), b = (10, 0), p = (13, 4), t is 130 / 100 = 1.3, clamped to 1, and the distance is measured
// to b: hypot(3, 4) = 5.
double DistanceToSegment(PointD p, PointD a, PointD b) {
    const double dh = b.h - a.h, dv = b.v - a.v;
    const double length2 = dh * dh + dv * dv;
    // A segment whose ends coincide has no direction to project on; t = 0 then measures the
    // distance to a and avoids dividing by zero.
    double t = length2 > 0 ? ((p.h - a.h) * dh + (p.v - a.v) * dv) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.h - (a.h + t * dh), p.v - (a.v + t * dv));
}

// Recovers the C++ object from the dialog window's user data. The stored value is read back as a
// ModalDialog pointer first, and the dynamic_cast then gives null when the dialog is of another
// class, so callers can test the result.
SelectAxesDialog* DialogIn(HWND dialog) {
    return dynamic_cast<SelectAxesDialog*>(reinterpret_cast<dalvex::ModalDialog*>(GetWindowLongA(dialog, DWL_USER)));
}

HWND Preview(HWND dialog) { return GetDlgItem(dialog, dalvex::kSelectAxesPreview); }

// Reads the preview control's own surface, so h and v count from the control's top left corner and
// not from the dialog's.
gfx::Rgb PreviewPixel(HWND dialog, int h, int v) { return win32::WindowSurface(Preview(dialog))->ColorAt(h, v); }

// Every pixel of the preview's area, row by row.
std::vector<gfx::Rgb> PreviewPicture(HWND dialog) {
    const SelectAxesDialog* d = DialogIn(dialog);
    std::vector<gfx::Rgb> pixels;
    // The order of the loops fixes the index of a pixel as v * width + h, with previewRect.right
    // as the width. The tick mode test turns indexes back into coordinates on that basis.
    for (int v = 0; v < d->previewRect.bottom; ++v)
        for (int h = 0; h < d->previewRect.right; ++h) pixels.push_back(PreviewPixel(dialog, h, v));
    return pixels;
}

PointD End(const SelectAxesDialog& d, int point) { return {d.pointH[point], d.pointV[point]}; }

// The distance from the point to the nearest frame line other than `except`.
double DistanceToOthers(const SelectAxesDialog& d, PointD p, int except) {
    // Larger than any distance inside the preview, so the first line measured replaces it. Passing
    // -1 as `except` matches no line and measures against all of them.
    double nearest = 1e9;
    for (int j = 0; j < kLines; ++j)
        if (j != except) nearest = std::min(nearest, DistanceToSegment(p, End(d, 2 * j), End(d, 2 * j + 1)));
    return nearest;
}

// A point on line i (from its integer ends, as it is drawn) at least 6
// pixels from every other line; false when the line has none.
bool LoneSpot(const SelectAxesDialog& d, int line, PointD* spot) {
    // Truncated like the drawn ends, so that the spot lies on the pixels of the line and not
    // beside them when an end has a fraction.
    const PointD a = {std::trunc(d.pointH[2 * line]), std::trunc(d.pointV[2 * line])};
    const PointD b = {std::trunc(d.pointH[2 * line + 1]), std::trunc(d.pointV[2 * line + 1])};
    // Steps along the middle part of the line only, since frame lines meet at their ends and a
    // spot there could not be told apart from its neighbours.
    for (double t = 0.2; t <= 0.8; t += 0.05) {
        const PointD p = {std::round(a.h + (b.h - a.h) * t), std::round(a.v + (b.v - a.v) * t)};
        if (DistanceToOthers(d, p, line) >= 6) {
            *spot = p;
            return true;
        }
    }
    // The caller's spot is left untouched here, so the result has to be tested before the spot is
    // used.
    return false;
}

// Where lines i and j (as lines, not segments) cross, and how far along
// each: 0 at its first end, 1 at its second.
PointD Crossing(const SelectAxesDialog& d, int i, int j, double* ti = nullptr, double* tj = nullptr) {
    // Solves a + s * (b - a) = c + t * (e - c) with cross products. For a = (0, 0), b = (10, 0), c
    // = (4, -5), e = (4, 15) the denominator is 200, s = 80 / 200 = 0.4, t = 50 / 200 = 0.25, and
    // the crossing is (4, 0). Pass both output pointers or neither, as only ti is tested.
    const PointD a = End(d, 2 * i), b = End(d, 2 * i + 1), c = End(d, 2 * j), e = End(d, 2 * j + 1);
    const double denominator = (b.h - a.h) * (e.v - c.v) - (b.v - a.v) * (e.h - c.h);
    // Parallel lines, or a line of no length, have no single crossing. The -1 lies outside the 0
    // to 1 stretch of a segment, so a caller that checks the range drops the pair; without the
    // outputs the first end of line i comes back unmarked.
    if (denominator == 0) {
        if (ti != nullptr) *ti = *tj = -1;
        return a;
    }
    const double s = ((c.h - a.h) * (e.v - c.v) - (c.v - a.v) * (e.h - c.h)) / denominator;
    const double t = ((c.h - a.h) * (b.v - a.v) - (c.v - a.v) * (b.h - a.h)) / denominator;
    if (ti != nullptr) *ti = s, *tj = t;
    return {a.h + s * (b.h - a.h), a.v + s * (b.v - a.v)};
}

// The shade of the line around the spot: the one non-white shade of the
// 3 x 3 pixels there (Other when they mix shades).
Shade LineShadeAt(HWND dialog, PointD spot) {
    // Looking at nine pixels lets a line drawn one pixel beside the rounded spot still be found. A
    // set collapses repeated shades, so its size tells one shade from a mixture; an all-white
    // neighbourhood leaves it empty and also gives Other.
    std::set<Shade> seen;
    for (int dv = -1; dv <= 1; ++dv)
        for (int dh = -1; dh <= 1; ++dh) {
            const Shade s = ShadeOf(PreviewPixel(dialog, int(spot.h) + dh, int(spot.v) + dv));
            if (s != Shade::White) seen.insert(s);
        }
    return seen.size() == 1 ? *seen.begin() : Shade::Other;
}

// A click at the preview's point: the mouse is there when the dialog looks.
void ClickPreviewAt(HWND dialog, PointD p) {
    // Fractions are cut off here, so a click at (57.8, 20.3) lands on pixel (57, 20).
    POINT screen = {LONG(p.h), LONG(p.v)};
    ClientToScreen(Preview(dialog), &screen);
    // The sample is in screen coordinates, hence the conversion before it, and it has to be queued
    // before the click because the dialog reads the mouse position while it handles that click.
    win32::QueueMouseSamples({{int(screen.x), int(screen.y), false, false}});
    ASSERT_TRUE(win32::Click(Preview(dialog)));
}

// Taking the array by reference keeps its length in the type, so a pointer or an array of another
// size does not compile. The copy can be kept and compared after further clicks have changed the
// flags.
std::vector<int> Flags(const int32_t (&flags)[kLines]) { return std::vector<int>(flags, flags + kLines); }

// Runs each dialog from a script: the actions are queued first, the opener then works through
// them, and the test compares the settings and the commands recorded on the panel afterwards.
// Looks at the dialog object itself have to happen inside an action, while the dialog still
// exists.
class AxesDialogs : public DalvexWindowHost {
protected:
    void SetUp() override {
        DalvexWindowHost::SetUp();
        // After the host's own set-up, so that dialogs and reports left from opening the window
        // are not counted against the test.
        win32::ClearRecords();
    }
    // Gives the window a 20 by 20 surface to frame. Tests that need known line positions call it
    // first; the one about a missing plot leaves it out.
    void Plot() {
        ASSERT_EQ(Run("Make/O/N=(20,20) grid; grid = sin(p / 3) * q"), 0);
        ASSERT_EQ(Run("ModifyVelmar srcWave=grid"), 0);
        ASSERT_NE(window_->plotView->engine, nullptr);
        // Drawn once, the engine knows the box.
        window_->plotView->Draw();
        // Making the plot may itself record commands; with these gone, Sent speaks only of what
        // the dialog sends later.
        window_->panelRecord.Clear();
    }
    // Runs dialog 1116 with the actions, the last of which ends it.
    void SelectAxes(std::vector<DialogAction> actions) {
        // The script must be in place before the opener is called, because the opener returns only
        // when the dialog has ended. A script without a closing click at its end would leave the
        // dialog without an answer.
        win32::AnswerDialog(dalvex::kSelectAxesDialog, std::move(actions));
        dalvex::OpenSelectAxesDialog();
        // An answer still pending means that the dialog did not open, which would otherwise pass
        // unnoticed as none of the checks inside the script would have run.
        EXPECT_EQ(win32::PendingAnswers(), 0u);
        for (const auto& report : win32::Reports()) ADD_FAILURE() << report.text;
    }
    // A look inside the running dialog 1116.
    static DialogAction Inside(std::function<void(HWND, SelectAxesDialog&)> look) {
        // The look is captured by value, since the action runs long after this function has
        // returned. The null check leaves the lambda before the object is dereferenced.
        return DialogAction::Call([look](HWND dialog) {
            SelectAxesDialog* d = DialogIn(dialog);
            ASSERT_NE(d, nullptr);
            look(dialog, *d);
        });
    }
    // The record is packed: its doubles are compared by value (+field), as
    // a comparison would bind a reference to them.
    dalvex::PlotSettings& settings() { return window_->settings; }
    bool Sent(int32_t command) { return window_->panelRecord.LastCommand(command) != nullptr; }
};

TEST_F(AxesDialogs, ThePreviewShowsTheFramesLinesRedAndTheOthersGrey) {
    Plot();
    settings().frame = 895;
    SelectAxes({Inside([](HWND dialog, SelectAxesDialog& d) {
                    // The ends of the lines mean something only when this is set, so the test
                    // stops here rather than measure against positions that were not worked out.
                    ASSERT_TRUE(d.linesKnown);
                    for (int i = 0; i < kLines; ++i) {
                        SCOPED_TRACE(i);
                        PointD spot{};
                        ASSERT_TRUE(LoneSpot(d, i, &spot));
                        EXPECT_EQ(LineShadeAt(dialog, spot), (895 >> i) & 1 ? Shade::Red : Shade::Grey);
                    }
                    // Inside a black frame, on white.
                    EXPECT_EQ(PreviewPixel(dialog, 0, 0), (gfx::Rgb{0, 0, 0}));
                    EXPECT_EQ(PreviewPixel(dialog, 3, 3), (gfx::Rgb{255, 255, 255}));

                    // Painted over, the preview is drawn again when the dialog
                    // is asked to draw its owner-drawn item.
                    PointD spot{};
                    ASSERT_TRUE(LoneSpot(d, 0, &spot));
                    HDC dc = GetDC(Preview(dialog));
                    RECT all{};
                    GetClientRect(Preview(dialog), &all);
                    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
                    ReleaseDC(Preview(dialog), dc);
                    // Confirms that the line really is gone, so that the red found after the
                    // message can only come from a new drawing.
                    EXPECT_EQ(ShadeOf(PreviewPixel(dialog, int(spot.h), int(spot.v))), Shade::White);
                    DRAWITEMSTRUCT item{};
                    item.CtlType = ODT_BUTTON;
                    item.CtlID = dalvex::kSelectAxesPreview;
                    item.itemAction = ODA_DRAWENTIRE;
                    item.hwndItem = Preview(dialog);
                    item.rcItem = all;
                    // Windows sends WM_DRAWITEM to the owner of a control, with the control's
                    // number in wParam and the item in lParam. The item's hDC stays null in the
                    // zeroed struct, so the preview has to be drawn without relying on it.
                    SendMessageA(dialog, WM_DRAWITEM, dalvex::kSelectAxesPreview, reinterpret_cast<LPARAM>(&item));
                    EXPECT_EQ(LineShadeAt(dialog, spot), Shade::Red);
                }),
                DialogAction::Click(IDCANCEL)});
    EXPECT_EQ(settings().frame, 895);
}

TEST_F(AxesDialogs, AClickPicksTheLineWithinTwoPixelsAndTheLowerNumberWhereLinesMeet) {
    Plot();
    settings().frame = 895;
    SelectAxes({Inside([](HWND dialog, SelectAxesDialog& d) {
                    // Far from every line nothing changes.
                    const std::vector<int> before = Flags(d.edgeShown);
                    PointD empty{};
                    bool found = false;
                    // Scans for the first pixel at least 8 away from every line, with a margin of
                    // 10 that keeps the black border out of play. The second condition in both
                    // loops ends the search at the first find.
                    for (int v = 10; v < d.previewRect.bottom - 10 && !found; ++v)
                        for (int h = 10; h < d.previewRect.right - 10 && !found; ++h)
                            if (DistanceToOthers(d, {double(h), double(v)}, -1) >= 8) {
                                empty = {double(h), double(v)};
                                found = true;
                            }
                    ASSERT_TRUE(found);
                    ClickPreviewAt(dialog, empty);
                    EXPECT_EQ(Flags(d.edgeShown), before);

                    // Two pixels beside a lone stretch of line 9 (shown): it is
                    // hidden, and the preview shows it grey; five pixels away
                    // nothing is hit.
                    PointD spot{};
                    ASSERT_TRUE(LoneSpot(d, 9, &spot));
                    const bool steep = std::abs(d.pointV[18] - d.pointV[19]) > std::abs(d.pointH[18] - d.pointH[19]);
                    const PointD beside = {spot.h + (steep ? 2 : 0), spot.v + (steep ? 0 : 2)};
                    const PointD away = {spot.h + (steep ? 5 : 0), spot.v + (steep ? 0 : 5)};
                    ASSERT_GE(DistanceToOthers(d, away, 9), 5);
                    ClickPreviewAt(dialog, away);
                    EXPECT_EQ(d.edgeShown[9], 1);
                    ClickPreviewAt(dialog, beside);
                    EXPECT_EQ(d.edgeShown[9], 0);
                    EXPECT_EQ(LineShadeAt(dialog, spot), Shade::Grey);

                    // Lines 0, 1 and 2 meet in a corner: 0 is taken.
                    ClickPreviewAt(dialog, End(d, 1));
                    EXPECT_EQ(d.edgeShown[0], 0);
                    EXPECT_EQ(d.edgeShown[1], 1);
                    EXPECT_EQ(d.edgeShown[2], 1);
                    // The centre lines meet in the floor's centre: 12 is taken.
                    ClickPreviewAt(dialog, Crossing(d, 13, 14));
                    EXPECT_EQ(d.edgeShown[12], 1);
                    EXPECT_EQ(d.edgeShown[13], 0);
                    EXPECT_EQ(d.edgeShown[14], 0);
                    // Where two lines cross away from all others, the lower.
                    bool crossed = false;
                    // Looks for one suitable pair and stops there. Since j starts above i, line i
                    // is the one that has to be taken.
                    for (int i = 0; i < kLines && !crossed; ++i)
                        for (int j = i + 1; j < kLines && !crossed; ++j) {
                            double ti = 0, tj = 0;
                            const PointD x = Crossing(d, i, j, &ti, &tj);
                            // Demands that the crossing lies well inside both segments. This drops
                            // corners, where ti or tj is near 0 or 1, crossings beyond an end, and
                            // parallel pairs, which carry -1.
                            if (ti < 0.2 || ti > 0.8 || tj < 0.2 || tj > 0.8) continue;
                            bool alone = true;
                            for (int k = 0; k < kLines; ++k)
                                if (k != i && k != j && DistanceToSegment(x, End(d, 2 * k), End(d, 2 * k + 1)) < 6)
                                    alone = false;
                            if (!alone) continue;
                            crossed = true;
                            SCOPED_TRACE(std::to_string(i) + " crosses " + std::to_string(j));
                            const int32_t wasI = d.edgeShown[i], wasJ = d.edgeShown[j];
                            ClickPreviewAt(dialog, x);
                            EXPECT_EQ(d.edgeShown[i], !wasI);
                            EXPECT_EQ(d.edgeShown[j], wasJ);
                            // The second click undoes the first, so the mask expected after Do It
                            // does not depend on which pair was found.
                            ClickPreviewAt(dialog, x);
                            EXPECT_EQ(d.edgeShown[i], wasI);
                        }
                    // Without this the whole search could find no pair and the test would still
                    // pass.
                    EXPECT_TRUE(crossed);
                }),
                DialogAction::Click(IDOK)});
    // Lines 0 and 9 hidden, 12 shown.
    EXPECT_EQ(settings().frame, (895 & ~1 & ~512) | 4096);
    EXPECT_TRUE(Sent(dalvex::kCommandUpdateNow));
}

TEST_F(AxesDialogs, TickModeStrokesAllButFourLinesAndTogglesOnlyTickFlags) {
    Plot();
    settings().frame = 895;
    settings().ticks = 0;
    // Declared outside the script because one action fills it and a later one compares with it;
    // both hold it by reference.
    std::vector<gfx::Rgb> edgePicture;
    SelectAxes({Inside([&](HWND dialog, SelectAxesDialog&) { edgePicture = PreviewPicture(dialog); }),
                DialogAction::Click(dalvex::kSelectAxesTickMode),
                Inside([&](HWND dialog, SelectAxesDialog& d) {
                    EXPECT_EQ(d.tickMode, 1);
                    EXPECT_EQ(d.edgeMode, 0);
                    // What changed are the strokes: a third and two thirds of the
                    // way along each line but 0, 1, 2 and 7, each 6 pixels long.
                    const std::vector<gfx::Rgb> tickPicture = PreviewPicture(dialog);
                    const int width = d.previewRect.right;
                    // Counts changed pixels per line. A pixel in the boxes of two strokes counts
                    // for both, which does no harm as only a count of zero matters.
                    std::vector<int> changedOf(kLines, 0);
                    for (size_t p = 0; p < tickPicture.size(); ++p) {
                        if (tickPicture[p] == edgePicture[p]) continue;
                        // Undoes the row by row order: with a width of 100, index 205 is h = 5, v
                        // = 2.
                        const int h = int(p % width), v = int(p / width);
                        bool inStroke = false;
                        for (int i = 0; i < kLines; ++i) {
                            if (i == 0 || i == 1 || i == 2 || i == 7) continue;
                            // Compares the truncated ends, so two ends at 40.2 and 40.9 count as
                            // upright. The direction of the line decides whether its strokes run
                            // sideways or downwards.
                            const bool upright = std::trunc(d.pointH[2 * i]) == std::trunc(d.pointH[2 * i + 1]);
                            for (int third = 1; third <= 2; ++third) {
                                // Measured from the second end towards the first: with ends at 90
                                // and 30 the strokes sit at 50 and 70. The truncation comes last,
                                // after the division, so the fractions of the ends still count.
                                const int sh = int(std::trunc(d.pointH[2 * i + 1] +
                                                              (d.pointH[2 * i] - d.pointH[2 * i + 1]) * third / 3));
                                const int sv = int(std::trunc(d.pointV[2 * i + 1] +
                                                              (d.pointV[2 * i] - d.pointV[2 * i + 1]) * third / 3));
                                const int left = upright ? (i == 6 ? sh - 6 : sh) : sh;
                                const int right = upright ? (i == 6 ? sh + 1 : sh + 7) : sh + 1;
                                const int bottom = upright ? sv + 1 : sv + 7;
                                if (h >= left && h <= right && v >= sv && v <= bottom) {
                                    inStroke = true;
                                    ++changedOf[i];
                                }
                            }
                        }
                        EXPECT_TRUE(inStroke) << h << ", " << v;
                    }
                    for (int i = 0; i < kLines; ++i) {
                        if (i == 0 || i == 1 || i == 2 || i == 7) continue;
                        // The reverse of the check above: that one refuses changes outside the
                        // strokes, this one refuses a line whose strokes are missing.
                        EXPECT_GT(changedOf[i], 0) << i;
                    }

                    // A click on hidden line 10 switches its ticks on; the line
                    // stays hidden.
                    PointD spot{};
                    ASSERT_TRUE(LoneSpot(d, 10, &spot));
                    ClickPreviewAt(dialog, spot);
                    EXPECT_EQ(d.tickShown[10], 1);
                    EXPECT_EQ(d.edgeShown[10], 0);
                    // The colour of the line follows its edge flag in tick mode too, so switching
                    // the ticks on does not turn it red.
                    EXPECT_EQ(LineShadeAt(dialog, spot), Shade::Grey);
                }),
                DialogAction::Click(dalvex::kSelectAxesShowAll),
                Inside([](HWND, SelectAxesDialog& d) {
                    EXPECT_EQ(Flags(d.tickShown), std::vector<int>(kLines, 1));
                }),
                DialogAction::Click(IDOK)});
    // 0x7FFF has the fifteen bits 0 to 14 set, one for each line. The frame mask still being 895
    // shows that neither the click nor Show All reached the edge flags.
    EXPECT_EQ(settings().ticks, 0x7FFF);
    EXPECT_EQ(settings().frame, 895);

    // Back in edge mode "Hide All" hides every line and keeps the ticks.
    SelectAxes({DialogAction::Click(dalvex::kSelectAxesHideAll), DialogAction::Click(IDOK)});
    EXPECT_EQ(settings().frame, 0);
    EXPECT_EQ(settings().ticks, 0x7FFF);
}

TEST_F(AxesDialogs, TheFrameBaseFollowsTheFieldAndCancelRestoresIt) {
    Plot();
    ASSERT_EQ(+settings().frameBase, -1.0);
    std::vector<gfx::Rgb> floorPicture;
    SelectAxes({Inside([&](HWND dialog, SelectAxesDialog&) {
                    char text[32] = "";
                    GetDlgItemTextA(dialog, dalvex::kSelectAxesFrameBase, text, sizeof text);
                    EXPECT_STREQ(text, "-1");
                    floorPicture = PreviewPicture(dialog);
                }),
                DialogAction::Type(dalvex::kSelectAxesFrameBase, "0"),
                Inside([&](HWND dialog, SelectAxesDialog&) {
                    // The typed value reaches the window's settings while the dialog is still
                    // open, since the preview is drawn from it. Cancel therefore has to write the
                    // old value back, which the check after the script confirms.
                    EXPECT_EQ(+window_->settings.frameBase, 0.0);
                    EXPECT_NE(PreviewPicture(dialog), floorPicture);
                }),
                DialogAction::Click(IDCANCEL)});
    EXPECT_EQ(+settings().frameBase, -1.0);

    // Do It takes a number; a field that holds none, or no finite one,
    // leaves the frame base as it was.
    const struct {
        const char* typed;
        double base;
    } cases[] = {{"0.5", 0.5}, {"abc", -1.0}, {"", -1.0}, {"nan", -1.0}, {"-inf", -1.0}};
    // Both "nan" and "-inf" are read as numbers by the C library, so they test the demand for a
    // finite value, whereas "abc" and the empty field test the reading itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Set anew in each round, as the first case leaves 0.5 behind and the later ones expect
        // -1.
        settings().frameBase = -1.0;
        SelectAxes({DialogAction::Type(dalvex::kSelectAxesFrameBase, c.typed),
                    Inside([&](HWND, SelectAxesDialog& d) {
                        EXPECT_EQ(+window_->settings.frameBase, c.base);
                        // A refused entry must not cost the preview its lines either.
                        EXPECT_TRUE(d.linesKnown);
                    }),
                    DialogAction::Click(IDOK)});
        EXPECT_EQ(+settings().frameBase, c.base);
    }
}

TEST_F(AxesDialogs, TheFrameListOpensAtTheStyleAndDoItMovesTheFramePopup) {
    Plot();
    settings().drawFrame = 1;
    settings().drawBox = 0;
    SelectAxes({DialogAction::Call([](HWND dialog) {
                    const auto list = win32::ReadControl(GetDlgItem(dialog, dalvex::kSelectAxesFrameList));
                    EXPECT_EQ(list.items, (std::vector<std::string>{"_none_", "Edges", "Painted", "Paint & Edges"}));
                    // Counted from 0: edges without the painted box is the second entry. The
                    // panel's popup counts from 1, which is why the fourth entry reads as item 4
                    // further down.
                    EXPECT_EQ(list.selection, 1);
                }),
                DialogAction::ChooseByMouse(dalvex::kSelectAxesFrameList, "Paint & Edges"),
                DialogAction::Click(IDOK)});
    int32_t item = 0;
    char text[256] = "";
    ASSERT_TRUE(dalvex::ReadPanelPopup(dalvex::kControlFramePopup, &item, text));
    EXPECT_EQ(item, 4);
    EXPECT_EQ(settings().drawFrame, 1);
    EXPECT_EQ(settings().drawBox, 1);

    // A window without the popup takes the style all the same.
    RemovePanel(window_);
    SelectAxes({DialogAction::ChooseByMouse(dalvex::kSelectAxesFrameList, "_none_"), DialogAction::Click(IDOK)});
    // Both flags were 1 after the first run, so the zeros prove that this run wrote them although
    // there was no popup to move.
    EXPECT_EQ(settings().drawFrame, 0);
    EXPECT_EQ(settings().drawBox, 0);
}

TEST_F(AxesDialogs, WithoutAPlotThePreviewIsEmptyAndClicksHitNothing) {
    // Plot is left out on purpose; this states the condition that the rest of the test rests on.
    ASSERT_EQ(window_->plotView->engine, nullptr);
    settings().frame = 895;
    SelectAxes({Inside([](HWND dialog, SelectAxesDialog& d) {
                    EXPECT_FALSE(d.linesKnown);
                    // Starts at 1 and ends one pixel short to leave out the black border. The
                    // assertion stops at the first wrong pixel instead of reporting thousands of
                    // them.
                    for (int v = 1; v < d.previewRect.bottom - 1; ++v)
                        for (int h = 1; h < d.previewRect.right - 1; ++h)
                            ASSERT_EQ(ShadeOf(PreviewPixel(dialog, h, v)), Shade::White) << h << ", " << v;
                    // Where a frame would have its corner.
                    ClickPreviewAt(dialog, {20, double(d.previewRect.bottom - 20)});
                    ClickPreviewAt(dialog, {0, 0});
                    for (int i = 0; i < kLines; ++i) EXPECT_EQ(d.edgeShown[i], (895 >> i) & 1) << i;
                }),
                DialogAction::Type(dalvex::kSelectAxesFrameBase, "0.25"),
                Inside([](HWND, SelectAxesDialog& d) { EXPECT_FALSE(d.linesKnown); }),
                DialogAction::Click(IDOK)});
    EXPECT_EQ(settings().frame, 895);
    EXPECT_EQ(+settings().frameBase, 0.25);
}

TEST_F(AxesDialogs, LabelScalingKeepsEachAxisValuesAcrossSwitches) {
    // Six different values, so that a field loaded from or stored to the wrong axis shows up in
    // the comparison.
    settings().highTripX = 10000;
    settings().lowTripX = 0.1;
    settings().highTripY = 2000;
    settings().lowTripY = 0.2;
    settings().highTripZ = 3000;
    settings().lowTripZ = 0.3;
    auto fields = [](HWND dialog) {
        char high[64] = "", low[64] = "";
        GetDlgItemTextA(dialog, dalvex::kLabelScalingHighTrip, high, sizeof high);
        GetDlgItemTextA(dialog, dalvex::kLabelScalingLowTrip, low, sizeof low);
        return std::string(high) + " " + low;
    };
    // Switching the axis stores the fields of the axis being left and loads those of the new one.
    // Y keeps 2000 because "abc" is refused but takes 0.25, X comes back with the 500 and 0.5
    // typed earlier, and Z is stored by Do It without a further switch, its high trip 7e3 as 7000
    // and its low trip unchanged after "nan".
    win32::AnswerDialog(dalvex::kLabelScalingDialog,
                        {DialogAction::Call([&](HWND dialog) {
                             EXPECT_EQ(fields(dialog), "10000 0.1");
                             EXPECT_EQ(GetFocus(), GetDlgItem(dialog, dalvex::kLabelScalingHighTrip));
                             EXPECT_EQ(IsDlgButtonChecked(dialog, dalvex::kLabelScalingX), UINT(BST_CHECKED));
                         }),
                         DialogAction::Type(dalvex::kLabelScalingHighTrip, "500"),
                         DialogAction::Type(dalvex::kLabelScalingLowTrip, "0.5"),
                         DialogAction::Click(dalvex::kLabelScalingX + 1),
                         DialogAction::Call([&](HWND dialog) { EXPECT_EQ(fields(dialog), "2000 0.2"); }),
                         // An entry that is no number keeps the value.
                         DialogAction::Type(dalvex::kLabelScalingHighTrip, "abc"),
                         DialogAction::Type(dalvex::kLabelScalingLowTrip, "0.25"),
                         DialogAction::Click(dalvex::kLabelScalingX),
                         DialogAction::Call([&](HWND dialog) { EXPECT_EQ(fields(dialog), "500 0.5"); }),
                         DialogAction::Click(dalvex::kLabelScalingX + 2),
                         DialogAction::Type(dalvex::kLabelScalingLowTrip, "nan"),
                         DialogAction::Type(dalvex::kLabelScalingHighTrip, "7e3"),
                         DialogAction::Click(IDOK)});
    EXPECT_EQ(dalvex::OpenLabelScalingDialog(), 0);
    EXPECT_EQ(+settings().highTripX, 500);
    EXPECT_EQ(+settings().lowTripX, 0.5);
    EXPECT_EQ(+settings().highTripY, 2000);
    EXPECT_EQ(+settings().lowTripY, 0.25);
    EXPECT_EQ(+settings().highTripZ, 7000);
    EXPECT_EQ(+settings().lowTripZ, 0.3);

    // Cancel after a switch puts back what the switch stored.
    win32::AnswerDialog(dalvex::kLabelScalingDialog,
                        {DialogAction::Type(dalvex::kLabelScalingHighTrip, "1"),
                         DialogAction::Click(dalvex::kLabelScalingX + 1), DialogAction::Click(IDCANCEL)});
    EXPECT_EQ(dalvex::OpenLabelScalingDialog(), 0);
    // The switch to the next axis had stored the typed 1 for X; 500 is the value from before this
    // dialog was opened. The opener's 0 is the same for Do It and Cancel, so it does not tell them
    // apart.
    EXPECT_EQ(+settings().highTripX, 500);
    for (const auto& report : win32::Reports()) ADD_FAILURE() << report.text;
}

TEST_F(AxesDialogs, AxesLabelsTakeTheChecksPositionsAndRangesInRange) {
    // Bits 0x02 and 0x01 belong to no check box. They are set here to show that the dialog changes
    // single bits of the mask and does not rebuild it from its boxes.
    settings().axisLabels = 0x40 | 0x08 | 0x02 | 0x01;
    settings().axisLabelUnits = 0x20 | 0x10;
    settings().xLabelsPosition = 5;
    settings().yLabelsPosition = 0;
    settings().noTicksX = 5;
    settings().noTicksY = 6;
    settings().noTicksZ = 7;
    auto checked = [](HWND dialog, int item) { return IsDlgButtonChecked(dialog, item) == BST_CHECKED; };
    win32::AnswerDialog(dalvex::kAxesLabelsDialog,
                        {DialogAction::Call([&](HWND dialog) {
                             // Left label (0x40) and bottom left (0x08); right units of
                             // the Z axis (0x20) and of the bottom axis (0x10).
                             const bool expected[] = {true, false, false, true, false, true, true, false};
                             // The boxes are numbered 3 to 10, hence the offset: items 3 to 6 show
                             // label bits and items 7 to 10 unit bits.
                             for (int item = 3; item <= 10; ++item)
                                 EXPECT_EQ(checked(dialog, item), expected[item - 3]) << item;
                             EXPECT_TRUE(checked(dialog, 13));  // a position other than -1 and 0
                             EXPECT_TRUE(checked(dialog, 15));
                             char text[16] = "";
                             GetDlgItemTextA(dialog, dalvex::kAxesLabelsNoTicksZ, text, sizeof text);
                             EXPECT_STREQ(text, "7");
                         }),
                         DialogAction::Click(4),   // Z right label on
                         DialogAction::Click(9),   // bottom right units off
                         DialogAction::Click(11),  // x labels at -1
                         DialogAction::Type(dalvex::kAxesLabelsNoTicksX, "150"),
                         DialogAction::Type(dalvex::kAxesLabelsNoTicksY, "abc"),
                         DialogAction::Type(dalvex::kAxesLabelsNoTicksZ, "100"), DialogAction::Click(IDOK)});
    // 1 reports that Do It closed the dialog; the cancelled run below gives 0.
    EXPECT_EQ(dalvex::OpenAxesLabelsDialog(), 1);
    // Bits 1 and 2, which no box has, stay.
    EXPECT_EQ(settings().axisLabels, 0x40 | 0x20 | 0x08 | 0x02 | 0x01);
    EXPECT_EQ(settings().axisLabelUnits, 0x20);
    EXPECT_EQ(settings().xLabelsPosition, -1);
    EXPECT_EQ(settings().yLabelsPosition, 0);
    // 150 is out of range and is refused, not cut down to the limit, so the old 5 stays. 100 is
    // still accepted.
    EXPECT_EQ(settings().noTicksX, 5);
    EXPECT_EQ(settings().noTicksY, 6);
    EXPECT_EQ(settings().noTicksZ, 100);
    // The data source takes the marker wave again, then the plot updates.
    const auto& entries = window_->panelRecord.Entries();
    // Protects the index size() - 2, which would wrap round on a shorter record. Only the last two
    // entries are compared, because this test does not clear the record before opening the dialog.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[entries.size() - 2].code, dalvex::kCommandPrepareAuxiliary);
    EXPECT_EQ(entries.back().code, dalvex::kCommandUpdatePlot);

    // Cancel changes nothing and sends nothing.
    window_->panelRecord.Clear();
    // The typed 50 is a value that Do It would take, so it is Cancel and not the range check that
    // keeps it out.
    win32::AnswerDialog(dalvex::kAxesLabelsDialog,
                        {DialogAction::Click(3), DialogAction::Click(13),
                         DialogAction::Type(dalvex::kAxesLabelsNoTicksX, "50"), DialogAction::Click(IDCANCEL)});
    EXPECT_EQ(dalvex::OpenAxesLabelsDialog(), 0);
    EXPECT_EQ(settings().axisLabels, 0x40 | 0x20 | 0x08 | 0x02 | 0x01);
    EXPECT_EQ(settings().xLabelsPosition, -1);
    EXPECT_EQ(settings().noTicksX, 5);
    EXPECT_TRUE(window_->panelRecord.Entries().empty());
    for (const auto& report : win32::Reports()) ADD_FAILURE() << report.text;
}

TEST_F(AxesDialogs, ThePanelsButtonsOpenTheirDialogs) {
    // Pairs each panel button with the number of the dialog it has to open.
    const struct {
        int32_t button;
        int dialog;
    } cases[] = {{dalvex::kControlSelectAxesButton, dalvex::kSelectAxesDialog},
                 {dalvex::kControlLabelScalingButton, dalvex::kLabelScalingDialog},
                 {dalvex::kControlAxesLabelsButton, dalvex::kAxesLabelsDialog}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        // Empties the list in each round, so that the single dialog expected below is the one this
        // button opened.
        win32::ClearRecords();
        win32::AnswerDialog(c.dialog, {DialogAction::Click(IDCANCEL)});
        auto* button = dynamic_cast<dalvex::BevelButton*>(dalvex::PanelControl(c.button));
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->clickHandler, nullptr);
        // Calls the handler directly, as the button would on a click. It returns only when the
        // scripted Cancel has closed the dialog.
        button->clickHandler(c.button, 0);
        const auto dialogs = win32::Dialogs();
        ASSERT_EQ(dialogs.size(), 1u);
        // Dialog templates chosen by number are recorded with a leading #, for example "#1116" for
        // the frame dialog.
        EXPECT_EQ(dialogs[0].templateName, "#" + std::to_string(c.dialog));
        EXPECT_TRUE(dialogs[0].scripted);
    }
}

TEST_F(AxesDialogs, WithoutAWindowOrTheMemoryForTheDialogNoneOpens) {
    // Without memory for the dialog: the label scaling and the frame
    // dialog answer 1, the axes labels 0 and send nothing.
    FailPtrOfSize(int32_t(sizeof(dalvex::LabelScalingDialog)));
    EXPECT_EQ(dalvex::OpenLabelScalingDialog(), 1);
    // The failing allocation is picked by the size of the dialog object, so it has to be set again
    // for each class.
    FailPtrOfSize(int32_t(sizeof(dalvex::SelectAxesDialog)));
    EXPECT_EQ(dalvex::OpenSelectAxesDialog(), 1);
    FailPtrOfSize(int32_t(sizeof(dalvex::AxesLabelsDialog)));
    EXPECT_EQ(dalvex::OpenAxesLabelsDialog(), 0);
    // Allocations work again from here, so that in the second half the missing window alone keeps
    // the dialogs closed.
    ServeAllocations();
    EXPECT_TRUE(window_->panelRecord.Entries().empty());

    dalvex::SetCurrentWindow(nullptr);
    dalvex::OpenSelectAxesDialog();
    dalvex::OpenLabelScalingDialog();
    EXPECT_EQ(dalvex::OpenAxesLabelsDialog(), 0);
    // The list was last emptied in SetUp, so this covers the attempts without memory as well as
    // those without a window.
    EXPECT_TRUE(win32::Dialogs().empty());
}

}  // namespace
}  // namespace dalvex_test
