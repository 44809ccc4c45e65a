// The clear confirmation, the silent alert routines, the colour chooser and
// the row-pointer matrix.
#include "../../controls/tests/control_test_window.h"

#include "popup_alerts.h"
#include "row_matrix.h"

#include <standin/host_toolbox.h>
#include <standin/win32_user.h>

namespace dalvex_test {
namespace {

namespace win32 = standin::win32;

// Runs the message box, alert, colour menu and row matrix code against a simulated host and reads
// back what that host recorded. A box or menu is modal, so its answer is queued before the call
// that shows it; with nothing queued, the box is cancelled and the menu dismissed. Message box
// records pile up until they are cleared, so a test that counts them clears them first.
class Alerts : public ControlWindow {};

TEST_F(Alerts, ConfirmClearAsksOverTheHostsWindowAndAnswersTheButton) {
    struct Case {
        int answer;
        int32_t expected;
    } cases[] = {
        {IDOK, IDOK},
        {IDCANCEL, IDCANCEL},  // Cancel, or the box closed
    };
    for (const Case& c : cases) {
        // Without clearing on each pass, the second answer would find two boxes recorded and the
        // size check below would fail.
        win32::ClearRecords();
        win32::AnswerMessageBox(c.answer);
        EXPECT_EQ(dalvex::ConfirmClear(), c.expected);
        const auto boxes = win32::MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Dalvex");
        EXPECT_EQ(boxes[0].text, "Clearing cannot be reverted.  Are you sure that you want to clear the Dalvex?");
        EXPECT_EQ(boxes[0].type, UINT(MB_OKCANCEL));
        EXPECT_EQ(boxes[0].owner, host().ClientWindow());
    }
    // Nobody there to answer: the box is cancelled.
    EXPECT_EQ(dalvex::ConfirmClear(), IDCANCEL);
}

// Each routine has to return -1 and leave nothing in any of the three places where something shown
// would be recorded.
TEST_F(Alerts, TheAlertRoutinesShowNothing) {
    win32::ClearRecords();
    EXPECT_EQ(dalvex::ShowErrorMessage("Bad source wave.", "Dalvex"), -1);
    EXPECT_EQ(dalvex::ShowAlertMessage("Printing resources not initialized."), -1);
    EXPECT_EQ(dalvex::ChooseOtherTickLabelSize(), -1);
    EXPECT_TRUE(win32::MessageBoxes().empty());
    EXPECT_TRUE(win32::Dialogs().empty());
    EXPECT_TRUE(host().Alerts().empty());
}

TEST_F(Alerts, TheColourMenuReplacesTheColourOnlyWhenOneIsChosen) {
    auto& popups = host().Toolbox().popups;
    // The components are multiples of 0x5555, giving four levels from 0 to 3. This colour has
    // levels 1, 2 and 3, which puts it in cell 16 + 8 + 3 + 1 = 28.
    const dalvex::RGB16 start = {0x5555, 0xAAAA, 0xFFFF};
    // A Point holds its vertical coordinate first, so this is x 440, y 30; At() below takes them
    // the other way round.
    const Point point = {30, 440};
    GrafPtr port;
    GetPort(&port);

    // Dismissed: -1 and the colour stays.
    dalvex::RGB16 colour = start;
    EXPECT_EQ(dalvex::PopUpColorMenu(point, &colour), -1);
    EXPECT_EQ(colour.red, start.red);
    EXPECT_EQ(colour.green, start.green);
    EXPECT_EQ(colour.blue, start.blue);
    ASSERT_EQ(popups.shown.size(), 1u);
    const standin::PopupRecord& shown = popups.shown[0];
    EXPECT_EQ(shown.routine, "MyPopUpSelect");
    EXPECT_EQ(shown.menuID, 1300);
    EXPECT_EQ(shown.markedItem, 1 * 16 + 2 * 4 + 3 + 1) << "the current colour's cell";
    const auto global = At(440, 30, false);
    EXPECT_EQ(shown.left, global.x) << "at the point, in screen coordinates";
    EXPECT_EQ(shown.top, global.y);
    EXPECT_TRUE(host().Toolbox().arrayMenus.empty()) << "the menu is disposed";

    // Cell 49 is pure red.
    popups.answers.push_back(standin::PopupAnswer::Item(49));
    // Cell numbers start at 1: 49 - 1 = 48 = 3 * 16 + 0 * 4 + 0, so red is at its top level and
    // the others are zero.
    EXPECT_EQ(dalvex::PopUpColorMenu(point, &colour), 49);
    EXPECT_EQ(colour.red, 0xFFFF);
    EXPECT_EQ(colour.green, 0);
    EXPECT_EQ(colour.blue, 0);

    // No menu: nothing pops up.
    host().Memory().FailAllocations(0, 1);
    // The last choice left pure red here, so going back to the start colour lets the red check
    // notice a write by the failed call.
    colour = start;
    EXPECT_EQ(dalvex::PopUpColorMenu(point, &colour), -1);
    host().Memory().FailAllocations(0, 0);
    EXPECT_EQ(colour.red, start.red);
    // Still two: the dismissed menu and the one answered with cell 49.
    EXPECT_EQ(popups.shown.size(), 2u);

    GrafPtr after;
    GetPort(&after);
    EXPECT_EQ(after, port) << "the current port is the same afterwards";
}

TEST_F(Alerts, OnAPaletteDisplayTheMenusPaletteStandsInWhileTheMenuIsUp) {
    ASSERT_TRUE(standin::graphics::SetScreenDepth(8));
    // LOGPALETTE has room for one entry only, so the second of the two it announces has to follow
    // it directly in memory.
    struct {
        LOGPALETTE head;
        PALETTEENTRY more[1];
    } grey = {{0x300, 2, {{128, 128, 128, 0}}}, {{64, 64, 64, 0}}};
    window_->palette = CreatePalette(&grey.head);
    const HPALETTE own = window_->palette;
    ShowWindow(window_->Hwnd(), SW_SHOW);
    ASSERT_NE(FrontWindow(), nullptr);
    dalvex::RGB16 colour = {0, 0, 0};
    host().Toolbox().popups.answers.push_back(standin::PopupAnswer::Item(64));
    // Cell 64 is the last one: 63 = 3 * 16 + 3 * 4 + 3, all levels at the top, so black turns
    // white.
    EXPECT_EQ(dalvex::PopUpColorMenu({30, 440}, &colour), 64);
    EXPECT_EQ(colour.red, 0xFFFF);
    EXPECT_EQ(colour.blue, 0xFFFF);
    EXPECT_EQ(window_->palette, own) << "the window's palette is back";
    standin::graphics::Reset();
}

TEST_F(Alerts, DisposingARowMatrixFreesOnlyWhatItHas) {
    const size_t live = host().Memory().LivePtrCount();
    dalvex::RowMatrix empty;
    empty.Dispose();
    EXPECT_EQ(host().Memory().LivePtrCount(), live);

    dalvex::RowMatrix m;
    m.rows = 3;
    m.columns = 4;
    m.rowPointers = reinterpret_cast<double**>(NewPtr(3 * sizeof(double*)));
    auto* values = reinterpret_cast<double*>(NewPtr(12 * sizeof(double)));
    // Row r starts 4 * r values into one shared block, so row 2 starts at value 8. The matrix
    // therefore owns two allocations, the pointer table and the block that row 0 points to.
    for (int r = 0; r < 3; ++r) m.rowPointers[r] = values + 4 * r;
    ASSERT_EQ(host().Memory().LivePtrCount(), live + 2);
    m.Dispose();
    EXPECT_EQ(host().Memory().LivePtrCount(), live);
    EXPECT_EQ(m.rowPointers, nullptr);
    m.Dispose();  // twice is harmless
    EXPECT_EQ(host().Memory().LivePtrCount(), live);
}

}  // namespace
}  // namespace dalvex_test
