// The panel's layout as a user meets it: the size keywords lay the panel
// out as a size the user drags does, every view shows each of its controls
// and titles whole and clear of one another and of the plot, and the top row
// follows the window's width so that the plot keeps its clicks.
#include "script_host.h"

#include "buttons.h"
#include "control.h"
#include "display_controls.h"
#include "panel_link.h"
#include "plot_view.h"
#include "text_edit_control.h"

#include <standin/gfx.h>
#include <standin/host_drawing.h>
#include <standin/win32_gdi.h>
#include <standin/win32_user.h>

#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::Control;
using dalvex::PlotWindow;

constexpr int32_t kLastControlId = 68;

bool operator==(const HostRect& a, const HostRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

std::string Text(const HostRect& r) {
    return "{" + std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
           std::to_string(r.right) + "}";
}

bool Apart(const HostRect& a, const HostRect& b) {
    return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
}

class PanelLayout : public DalvexScriptHost {
protected:
    // A new window, in front of the others.
    PlotWindow* NewWindow() {
        EXPECT_EQ(Run("CreateVelmar"), 0);
        return dalvex::CurrentWindow();
    }
    // Every control's rectangle, with the port's size under id 0.
    static std::map<int32_t, HostRect> Layout(PlotWindow* w) {
        std::map<int32_t, HostRect> rects;
        rects[0] = w->platformWindow->PortRect();
        for (int32_t id = 1; id <= kLastControlId; ++id)
            if (Control* c = w->rootControl->FindById(id)) rects[id] = c->bounds;
        return rects;
    }
    // The window sized as the user drags it: the host's MoveWindow with the
    // outer size that gives this content (0 keeps a side).
    static void DragTo(PlotWindow* w, int width, int height) {
        HWND hwnd = w->Hwnd();
        RECT frame{}, client{};
        GetWindowRect(hwnd, &frame);
        GetClientRect(hwnd, &client);
        POINT corner = {frame.left, frame.top};
        ScreenToClient(GetParent(hwnd), &corner);
        if (width <= 0) width = client.right;
        if (height <= 0) height = client.bottom;
        MoveWindow(hwnd, corner.x, corner.y, width + (frame.right - frame.left) - client.right,
                   height + (frame.bottom - frame.top) - client.bottom, TRUE);
    }
    static void ExpectSameLayout(const std::map<int32_t, HostRect>& keyword,
                                 const std::map<int32_t, HostRect>& dragged) {
        ASSERT_EQ(keyword.size(), dragged.size());
        for (const auto& [id, rect] : keyword)
            EXPECT_TRUE(rect == dragged.at(id)) << "control " << id << ": " << Text(rect) << " after the keyword, "
                                                << Text(dragged.at(id)) << " after the drag";
    }
};

// ---- the size keywords -------------------------------------------------------------------

// Each step sizes one window by keyword and another by the host's
// MoveWindow; after every step both panels are laid out alike.
TEST_F(PanelLayout, TheSizeKeywordsLayThePanelOutAsTheHostsMoveWindowDoes) {
    struct Step {
        int width, height;  // 0: the keyword is not given
    };
    const std::vector<std::vector<Step>> sequences = {
        {{600, 0}},                       // wider
        {{0, 500}},                       // taller
        {{700, 500}, {450, 300}},         // larger, then back below the template
        {{200, 100}, {0, 420}},           // below the minimum, then taller
        {{800, 0}, {0, 460}, {521, 348}}, // one side at a time, then the template's size
    };
    for (const auto& steps : sequences) {
        PlotWindow* byKeyword = NewWindow();
        PlotWindow* byDrag = NewWindow();
        ExpectSameLayout(Layout(byKeyword), Layout(byDrag));
        for (const Step& s : steps) {
            SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
            std::string command = "ModifyVelmar ";
            if (s.width > 0) command += "windowWidth=" + std::to_string(s.width);
            if (s.width > 0 && s.height > 0) command += ", ";
            if (s.height > 0) command += "windowHeight=" + std::to_string(s.height);
            byKeyword->Select();
            ASSERT_EQ(Run(command), 0);
            ASSERT_EQ(dalvex::CurrentWindow(), byKeyword);
            DragTo(byDrag, s.width, s.height);
            ExpectSameLayout(Layout(byKeyword), Layout(byDrag));
            // The plot stays inside the window.
            EXPECT_LE(byKeyword->plotView->bounds.bottom, byKeyword->platformWindow->PortHeight());
            EXPECT_LE(byKeyword->plotView->bounds.right, byKeyword->platformWindow->PortWidth());
        }
    }
}

// The window's zoom box toggles between the user's size and the zoomed one;
// the panel is laid out once for each change, as for a drag to that size.
TEST_F(PanelLayout, ZoomingLaysThePanelOutOnce) {
    PlotWindow* zoomed = NewWindow();
    PlotWindow* dragged = NewWindow();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        int32_t items[2] = {ItemOf(zoomed->Hwnd()), 0};
        EXPECT_EQ(zoomed->HandleWindowMessage(516, items), 0);
        DragTo(dragged, zoomed->platformWindow->PortWidth(), zoomed->platformWindow->PortHeight());
        ExpectSameLayout(Layout(zoomed), Layout(dragged));
    }
}

// ---- the top row ------------------------------------------------------------------------

// A click where Source stood before the window grew falls on the plot,
// and Source itself, moved right with the window's width, still opens
// its dialog.
TEST_F(PanelLayout, AfterEnlargingAClickOnThePlotReachesThePlotAndSourceMovedWithHelp) {
    PlotWindow* w = NewWindow();
    Control* source = w->rootControl->FindById(1);
    Control* help = w->rootControl->FindById(5);
    const HostRect sourceBefore = source->bounds, helpBefore = help->bounds;
    DragTo(w, 600, 400);
    const int dx = 600 - w->panelWidth;
    EXPECT_EQ(source->bounds.left, sourceBefore.left + dx);
    EXPECT_EQ(help->bounds.left, helpBefore.left + dx);
    EXPECT_EQ(source->bounds.top, sourceBefore.top);

    auto clickAt = [&](int16_t h, int16_t v) {
        // A window waiting to be painted takes no clicks.
        UpdateWindow(w->Hwnd());
        SetPort(w->Port());
        Point p{v, h};
        LocalToGlobal(&p);
        standin::win32::QueueMouseSamples({{p.h, p.v, true, false}, {p.h, p.v, false, false}});
        SendMessageA(w->Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(h, v));
        while (standin::win32::PendingMouseSamples() > 0) Button();
    };
    standin::win32::ClearRecords();
    w->plotView->focused = 0;
    clickAt(345, 16);
    EXPECT_TRUE(standin::win32::Dialogs().empty()) << "the click opened a dialog";
    EXPECT_EQ(w->plotView->focused, 1) << "the plot did not get the click";

    standin::win32::ClearRecords();
    clickAt(int16_t((source->bounds.left + source->bounds.right) / 2),
            int16_t((source->bounds.top + source->bounds.bottom) / 2));
    EXPECT_EQ(standin::win32::Dialogs().size(), 1u) << "Source opened no dialog";
}

// In a window of the smallest size, the top row's buttons keep apart.
TEST_F(PanelLayout, AtTheMinimumSizeTheTopRowKeepsApart) {
    PlotWindow* w = NewWindow();
    DragTo(w, 100, 100);
    ASSERT_EQ(w->platformWindow->PortWidth(), dalvex::MinimumClientWidth());
    const std::vector<int32_t> row = {1, 5, 7, 59};
    for (size_t i = 0; i < row.size(); ++i)
        for (size_t j = i + 1; j < row.size(); ++j)
            EXPECT_TRUE(Apart(w->rootControl->FindById(row[i])->bounds, w->rootControl->FindById(row[j])->bounds))
                << row[i] << " and " << row[j];
    for (int32_t id : row) EXPECT_GE(w->rootControl->FindById(id)->bounds.left, w->plotView->bounds.right + 2) << id;
}

// ---- the views -------------------------------------------------------------------------

// What a control puts on the screen when drawn alone: the box round every
// pixel its drawing changes (empty when it draws nothing).
HostRect DrawnExtent(PlotWindow* w, Control* control) {
    auto surface = standin::PortSurface(w->Port());
    const int width = surface->width(), height = surface->height();
    const uint32_t blank = surface->ValueFor({255, 0, 255});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) surface->SetPixel(x, y, blank);
    SetPort(w->Port());
    // A disabled button or box draws greyed or not at all: the layout is
    // measured as it is when they are enabled.
    auto* button = dynamic_cast<dalvex::BevelButton*>(control);
    const int32_t enabled = button != nullptr ? button->enabled : 1;
    if (button != nullptr) button->enabled = 1;
    control->Draw();
    if (button != nullptr) button->enabled = enabled;
    HostRect box = {int16_t(height), int16_t(width), 0, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (surface->Pixel(x, y) != blank) {
                box.top = std::min<int16_t>(box.top, int16_t(y));
                box.left = std::min<int16_t>(box.left, int16_t(x));
                box.bottom = std::max<int16_t>(box.bottom, int16_t(y + 1));
                box.right = std::max<int16_t>(box.right, int16_t(x + 1));
            }
    return box;
}

// Every view of the panel: each control it shows, drawn with its title,
// lies inside the panel, right of the plot's focus frame and clear of every
// other control the view shows; the colour swatches carry their titles.
TEST_F(PanelLayout, EveryViewShowsItsControlsAndTitlesWholeAndApart) {
    PlotWindow* w = NewWindow();
    const HostRect panel = w->platformWindow->PortRect();
    ASSERT_EQ(panel.right, w->panelWidth);
    for (int32_t view = 1; view <= 6; ++view) {
        SCOPED_TRACE("view " + std::to_string(view));
        ASSERT_EQ(Run("ModifyVelmar setControlView=" + std::to_string(view)), 0);
        ASSERT_EQ(w->currentView, view);
        const HostRect plot = w->plotView->innerRect;
        std::vector<std::pair<int32_t, HostRect>> shown;
        for (int32_t id = 1; id <= kLastControlId; ++id) {
            Control* c = w->rootControl->FindById(id);
            if (c == nullptr || !c->visible || id == 2) continue;
            const HostRect drawn = DrawnExtent(w, c);
            ASSERT_LT(drawn.left, drawn.right) << "control " << id << " draws nothing";
            EXPECT_GE(drawn.left, plot.right) << "control " << id << " " << Text(drawn) << " reaches the plot";
            EXPECT_GE(drawn.top, panel.top) << id;
            EXPECT_LE(drawn.right, panel.right) << id;
            EXPECT_LE(drawn.bottom, panel.bottom) << id;
            if (auto* swatch = dynamic_cast<dalvex::ColorSwatch*>(c)) {
                EXPECT_NE(swatch->titlePlacement, 0) << "swatch " << id << " shows no title";
                EXPECT_LT(drawn.left, c->bounds.left - 10) << "swatch " << id << " shows no title";
            }
            shown.push_back({id, drawn});
        }
        EXPECT_GE(shown.size(), 8u);
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_TRUE(Apart(shown[i].second, shown[j].second))
                    << "controls " << shown[i].first << " " << Text(shown[i].second) << " and " << shown[j].first
                    << " " << Text(shown[j].second) << " overlap";
    }
}

// ---- the number fields ------------------------------------------------------------------

// The black pixels of a snapshot inside a window's client area, less its
// one-pixel frame, as offsets from the top-left corner of their box: the
// ink of the text an edit field shows.
std::set<std::pair<int, int>> TextInk(const gfx::Surface& shot, HWND parent, HWND edit) {
    RECT r{};
    GetClientRect(edit, &r);
    MapWindowPoints(edit, parent, reinterpret_cast<POINT*>(&r), 2);
    std::vector<std::pair<int, int>> ink;
    for (int y = int(r.top) + 1; y < int(r.bottom) - 1; ++y)
        for (int x = int(r.left) + 1; x < int(r.right) - 1; ++x)
            if (shot.ColorAt(x, y) == gfx::Rgb{0, 0, 0}) ink.push_back({x, y});
    std::set<std::pair<int, int>> offsets;
    if (ink.empty()) return offsets;
    int left = ink.front().first, top = ink.front().second;
    for (const auto& [x, y] : ink) left = std::min(left, x), top = std::min(top, y);
    for (const auto& [x, y] : ink) offsets.insert({x - left, y - top});
    return offsets;
}

// The fields that show any number as "%g" text (the data limits, the
// ranges, the scales) show the whole of the longest such texts in every view
// that shows them, the same ink as a field wide enough for any text: a limit
// of -1.23457e-06 is not read as -1.23457, nor one beyond 1e99 cut before
// its exponent's last digit.
TEST_F(PanelLayout, EveryViewShowsTheLongestNumbersWholeInItsNumberFields) {
    const std::vector<int32_t> anyNumber = {10, 11, 17, 18, 19, 20, 21, 22, 23};
    const struct {
        double value;
        const char* text;
    } longest[] = {{-1.2345678e-06, "-1.23457e-06"}, {-std::numeric_limits<double>::max(), "-1.79769e+308"}};
    PlotWindow* w = NewWindow();
    // An edit field of the panel's fields' height and ample width, over the
    // plot, shows the whole text.
    auto* zMin = dynamic_cast<dalvex::NumberEditControl*>(w->rootControl->FindById(11));
    ASSERT_NE(zMin, nullptr);
    RECT fieldRect{};
    GetClientRect(zMin->editRecord, &fieldRect);
    HWND wide = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 300, 280,
                                int(fieldRect.bottom), w->Hwnd(), nullptr, nullptr, nullptr);
    ASSERT_NE(wide, nullptr);

    std::set<int32_t> checked;
    for (const auto& number : longest) {
        SCOPED_TRACE(number.text);
        char text[32];
        std::snprintf(text, sizeof text, "%g", number.value);
        ASSERT_STREQ(text, number.text);
        SetWindowTextA(wide, text);
        const auto whole = TextInk(standin::win32::SnapshotWindow(w->Hwnd()), w->Hwnd(), wide);
        ASSERT_FALSE(whole.empty());
        for (int32_t view = 1; view <= 6; ++view) {
            SCOPED_TRACE("view " + std::to_string(view));
            ASSERT_EQ(Run("ModifyVelmar setControlView=" + std::to_string(view)), 0);
            for (int32_t id : anyNumber) {
                auto* field = dynamic_cast<dalvex::NumberEditControl*>(w->rootControl->FindById(id));
                if (field == nullptr || !field->visible) continue;
                ASSERT_TRUE(dalvex::ShowPanelNumber(id, number.value));
                const auto shown =
                    TextInk(standin::win32::SnapshotWindow(w->Hwnd()), w->Hwnd(), field->editRecord);
                EXPECT_TRUE(shown == whole) << "field " << id << " shows " << shown.size() << " of the "
                                            << whole.size() << " pixels of " << text;
                checked.insert(id);
            }
        }
    }
    EXPECT_EQ(checked, (std::set<int32_t>{10, 11, 17, 18, 19, 20, 22})) << "fields shown in no view";
    DestroyWindow(wide);
}

}  // namespace
}  // namespace dalvex_test
