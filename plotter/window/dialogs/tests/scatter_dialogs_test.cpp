// "Scatter Settings" and "DropLine Tweaks" worked as the user works them:
// the marker, its size and colours, depth cueing and drop lines, the wave
// lists and the text markers.
#include "dalvex_test_host.h"
#include "owner_drawn.h"

#include "dialog_openers.h"
#include "panel_link.h"
#include "popup_menu_control.h"
#include "scatter_dialogs.h"

#include <orvik/color_tables.h>
#include <orvik/waves.h>
#include <standin/host_toolbox.h>
#include <standin/win32_gdi.h>
#include <standin/win32_user.h>

#include <string>
#include <vector>

namespace dalvex_test {
namespace {

namespace win32 = standin::win32;
using win32::DialogAction;
using Items = std::vector<std::string>;

// Plays scripted user input into the scatter and drop line dialogs and checks the controls while
// they are up, then the window's settings and wave slots after they close. A dialog is modal, so
// its script is queued before it opens and runs inside the opening call; checks on live controls
// are therefore callbacks placed between the clicks. The drop line dialog opens from within the
// scatter dialog, so its script runs in the middle of the other one. Each test has one window
// whose settings carry over from one opening to the next, and many expected values depend on that
// order.
constexpr int kScatterDialog = 1120;
constexpr int kDropLineDialog = 1121;

// The state is read from the live control, so this works only inside a callback, while the dialog
// exists.
win32::ControlState Read(HWND dialog, int id) { return win32::ReadControl(GetDlgItem(dialog, id)); }
bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
// Wraps a check as a script step. It runs at its place in the script, so it sees the effect of the
// steps before it and none of those after.
DialogAction Look(std::function<void(HWND)> look) { return DialogAction::Call(std::move(look)); }

// Sets up a window and a folder with one or more waves for each list: matrices, a three-column
// path, a text wave and a plain 1-D wave that belongs in none of them.
class ScatterDialog : public DalvexWindowHost {
protected:
    void SetUp() override {
        DalvexWindowHost::SetUp();
        win32::ClearRecords();
        // "w10" comes before "w" in the folder, and so in the lists.
        ASSERT_EQ(Run("Make/N=(5,5) w10, w; Make/N=(7,3) path3; Make/T/N=4 labels; Make/N=9 line"), 0);
        // Depth cueing has to be on for the drop line items to be enabled, and the tests that
        // click item 24 rely on that.
        window_->settings.scatterDepthCue = 1;
    }
    dalvex::PlotSettings& S() { return window_->settings; }
    // The tests tie slot 3 to the marker wave (box 10, list 11), slot 4 to the three-column wave
    // (box 16, list 17) and slot 6 to the text markers (box 28, list 29).
    dalvex::SourceSlot& Slot(int i) { return window_->sources[i]; }
    // Runs the scatter dialog with the script (and those of the dialogs it
    // opens, in the order they open); every answer is taken and nothing
    // goes wrong on the way.
    void Open(std::vector<DialogAction> actions, std::vector<std::vector<DialogAction>> tweaks = {}) {
        win32::AnswerDialog(kScatterDialog, std::move(actions));
        // Queued under the other dialog's number, so these wait until a click on item 24 opens
        // that dialog. Two clicks would take two scripts, in this order.
        for (auto& t : tweaks) win32::AnswerDialog(kDropLineDialog, std::move(t));
        EXPECT_EQ(dalvex::OpenScatterDialog(), 0) << "the scatter dialog always answers 0";
        // A script left over means that its dialog never opened; it would otherwise answer a later
        // opening with the wrong steps.
        EXPECT_EQ(win32::PendingAnswers(), 0u);
        for (const auto& r : win32::Reports()) ADD_FAILURE() << r.text;
        // Reports already turned into failures are dropped here, so that a second opening in the
        // same test does not count them again.
        win32::ClearRecords();
    }
};

TEST_F(ScatterDialog, TheMarkerSizeIsReadClampedOrKept) {
    struct Case {
        const char* typed;
        int16_t stored;
    } cases[] = {
        {"250", 100},  // clamped
        {"100", 100},
        {"12", 12},
        {"", 12},  // an empty field keeps the size
        {"big", 12},
        {"0", 0},
        {"-50", 0},  // no size below none: the markers would vanish
        {"-99999", 0},
        // Past 32 bits a size is as large (or low) as sizes go, not the one
        // its low bits make.
        {"4294967306", 100},
        {"-4294967286", 0},
    };
    // The order of the cases matters, since each one starts from the size the last one stored: the
    // empty field and "big" give 12 only because "12" went before. The two longest numbers are
    // 2^32 + 10 and -2^32 + 10. Cut to 32 bits both would read as 10, so 100 and 0 show that the
    // whole number was taken into account.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Open({DialogAction::Type(4, c.typed), DialogAction::Click(IDOK)});
        EXPECT_EQ(S().markerSize, c.stored);
    }
    // A value that none of the cases stores, so the field's text can only come from the setting.
    // The 50 typed over it is in range and would be taken if Cancel stored anything.
    S().markerSize = 7;
    Open({Look([](HWND d) { EXPECT_EQ(Read(d, 4).text, "7"); }), DialogAction::Type(4, "50"),
          DialogAction::Click(IDCANCEL)});
    EXPECT_EQ(S().markerSize, 7) << "Cancel changes nothing";
}

TEST_F(ScatterDialog, DepthCuingEnablesTheDropLineItemsWhichKeepTheirState) {
    // The window opens with depth cueing on from SetUp, so one click on 22 turns it off. The drop
    // line box is then disabled yet still checked, and OK must store it as checked.
    S().dropLinesOn = 1;
    Open({Look([](HWND d) {
              EXPECT_TRUE(Read(d, 23).enabled);
              EXPECT_TRUE(Read(d, 24).enabled);
              EXPECT_EQ(Read(d, 23).check, UINT(BST_CHECKED));
          }),
          DialogAction::Click(22), Look([](HWND d) {
              EXPECT_EQ(Read(d, 22).check, UINT(BST_UNCHECKED));
              EXPECT_FALSE(Read(d, 23).enabled);
              EXPECT_FALSE(Read(d, 24).enabled);
              EXPECT_EQ(Read(d, 23).check, UINT(BST_CHECKED)) << "kept";
          }),
          DialogAction::Click(IDOK)});
    EXPECT_EQ(S().scatterDepthCue, 0);
    EXPECT_EQ(S().dropLinesOn, 1);

    // This opening starts with cueing off, as stored above. Box 22 is clicked first so that box 23
    // is enabled again by the time its own click turns drop lines off.
    Open({Look([](HWND d) { EXPECT_FALSE(Read(d, 23).enabled); }), DialogAction::Click(22),
          DialogAction::Click(23), DialogAction::Click(IDOK)});
    EXPECT_EQ(S().scatterDepthCue, 1);
    EXPECT_EQ(S().dropLinesOn, 0);
}

TEST_F(ScatterDialog, TheWaveListsOpenAtTheWindowsWavesByTheirWholeNames) {
    Slot(3) = {FindWave("w"), nullptr, 5};
    Slot(4) = {FindWave("path3"), nullptr, 5};
    Open({Look([](HWND d) {
              EXPECT_EQ(Read(d, 11).items, (Items{"w10", "w", "path3"}));
              // Selections count from 0. Looking for an entry that merely begins with "w" would
              // stop at "w10", entry 0.
              EXPECT_EQ(Read(d, 11).selection, 1) << "\"w\", not the \"w10\" before it";
              EXPECT_EQ(Read(d, 12).text, "SP   (5, 5)");
              EXPECT_EQ(Read(d, 206).text, "Type and Size");
              // Of the matrices only path3, with 7 rows and 3 columns, has the width this list
              // asks for; the two 5 by 5 ones are left out.
              EXPECT_EQ(Read(d, 17).items, Items{"path3"}) << "three columns only";
              EXPECT_EQ(Read(d, 18).text, "SP   (7, 3)");
              EXPECT_EQ(Read(d, 29).items, Items{"labels"});
              EXPECT_EQ(Read(d, 10).check, UINT(BST_CHECKED));
              EXPECT_EQ(Read(d, 16).check, UINT(BST_CHECKED));
              EXPECT_TRUE(Read(d, 11).enabled);
          }),
          DialogAction::Click(IDOK)});
    // OK with both lists untouched has to give back the same waves, so opening the dialog and
    // accepting it is no change.
    EXPECT_EQ(Slot(3).wave, FindWave("w"));
    EXPECT_EQ(Slot(4).wave, FindWave("path3"));

    // Another entry chosen: its info text follows, and "Do It" takes it.
    Open({DialogAction::ChooseByMouse(11, "path3"),
          Look([](HWND d) { EXPECT_EQ(Read(d, 12).text, "SP   (7, 3)"); }), DialogAction::Click(IDOK)});
    EXPECT_EQ(Slot(3).wave, FindWave("path3"));

    // Unchecked boxes disable their lists and empty their slots.
    Open({DialogAction::Click(10), DialogAction::Click(16), Look([](HWND d) {
              EXPECT_FALSE(Read(d, 11).enabled);
              EXPECT_FALSE(Read(d, 12).enabled);
              EXPECT_FALSE(Read(d, 17).enabled);
          }),
          DialogAction::Click(IDOK)});
    EXPECT_EQ(Slot(3).wave, nullptr);
    EXPECT_EQ(Slot(4).wave, nullptr);
}

// A folder without matrices lists "_none_": the list stands for the
// window's marker wave of another folder, which "Do It" keeps; the box
// unchecked empties the slot.
TEST_F(ScatterDialog, ACheckedMarkerWaveWithNoMatricesKeepsTheWindowsWaveUntilUnchecked) {
    Slot(3) = {FindWave("w"), nullptr, 5};
    // Kept before the current folder changes, so the comparison below does not depend on finding
    // "w" from inside root:bare.
    const WaveHandle own = Slot(3).wave;
    ASSERT_EQ(Run("NewDataFolder/O/S root:bare; Make/N=5 onlyLine"), 0);
    Open({Look([](HWND d) {
              // The new folder is current and holds only a 1-D wave, so there is no matrix to
              // list. The box is checked all the same, because it reflects the window's slot and
              // not the list.
              EXPECT_EQ(Read(d, 11).items, Items{"_none_"});
              EXPECT_EQ(Read(d, 12).text, "");
              EXPECT_EQ(Read(d, 10).check, UINT(BST_CHECKED));
          }),
          DialogAction::Click(IDOK)});
    EXPECT_EQ(Slot(3).wave, own);
    Open({DialogAction::Click(10), DialogAction::Click(IDOK)});
    EXPECT_EQ(Slot(3).wave, nullptr);
    EXPECT_EQ(Slot(3).folder, nullptr);
}

TEST_F(ScatterDialog, DropLineTweaksChangeTheSettingsAtOnce) {
    // 0x05 is bits 0 and 2, which the dialog shows as boxes 5 and 9. Box 6 stands for bit 3, so
    // clicking it gives 0x05 + 0x08 = 0x0D.
    S().dropLines = 0x05;
    S().dropLinesType = 0;
    S().dropLinesRGB = {0, 0xFFFF, 0};
    // Filled by the scatter dialog's first step and read by the drop line script, which runs later
    // but within the same call. It has to be declared out here so that both callbacks can refer to
    // it.
    HWND scatter = nullptr;
    // Cancelled tweaks: the scatter dialog keeps its bits.
    Open({DialogAction::Click(24), DialogAction::Click(IDOK)}, {{DialogAction::Click(6), DialogAction::Click(IDCANCEL)}});
    // The scatter dialog ended with OK, so bit 3 would be set here if the cancelled click on box 6
    // had reached it.
    EXPECT_EQ(S().dropLines, 0x05);

    // "Do It" there: the settings change although the scatter dialog is
    // cancelled afterwards.
    Open({Look([&](HWND d) { scatter = d; }), DialogAction::Click(24), Look([this](HWND) {
              EXPECT_EQ(S().dropLines, 0x0D) << "changed before the scatter dialog ends";
          }),
          DialogAction::Click(IDCANCEL)},
         {{Look([&](HWND d) {
               EXPECT_EQ(GetWindow(d, GW_OWNER), scatter) << "over the scatter dialog";
               for (int item : {5, 9}) EXPECT_EQ(Read(d, item).check, UINT(BST_CHECKED)) << item;
               for (int item : {6, 7, 8, 10, 16, 17, 18, 19})
                   EXPECT_EQ(Read(d, item).check, UINT(BST_UNCHECKED)) << item;
               EXPECT_EQ(Read(d, 11).check, UINT(BST_CHECKED)) << "same as markers";
               EXPECT_FALSE(Visible(d, 13));
           }),
           DialogAction::Click(6), DialogAction::Click(12), Look([](HWND d) {
               // Choosing 12 gives the drop lines a colour of their own and brings up its swatch,
               // item 13. The swatch is drawn before its centre is read, and shows the green set
               // in dropLinesRGB.
               EXPECT_TRUE(Visible(d, 13));
               DrawItem(d, 13);
               EXPECT_EQ(ItemCentre(d, 13), (gfx::Rgb{0, 255, 0}));
           }),
           DialogAction::Click(IDOK)}});
    EXPECT_EQ(S().dropLines, 0x0D);
    EXPECT_EQ(S().dropLinesType, 1);

    // The bits of every box, and back to the markers' colour.
    Open({DialogAction::Click(24), DialogAction::Click(IDOK)},
         {{DialogAction::Click(5), DialogAction::Click(6), DialogAction::Click(9), DialogAction::Click(7),
           DialogAction::Click(8), DialogAction::Click(10), DialogAction::Click(16), DialogAction::Click(17),
           DialogAction::Click(18), DialogAction::Click(19), DialogAction::Click(11),
           Look([](HWND d) { EXPECT_FALSE(Visible(d, 13)); }), DialogAction::Click(IDOK)}});
    // The ten boxes cover bits 0 to 9, and each click flips one of them: 0x3FF with the bits of
    // 0x0D turned off is 0x3F2. Boxes 5, 6 and 9 went off and the other seven came on.
    EXPECT_EQ(S().dropLines, 0x3F2);
    EXPECT_EQ(S().dropLinesType, 0);
}

TEST_F(ScatterDialog, TheColorTableListOpensAtThePopupsTableAndMovesIt) {
    auto* popup = dynamic_cast<dalvex::PopupMenuControl*>(dalvex::PanelControl(dalvex::kControlColorTablePopup));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(dalvex::ShowPanelPopupItem(dalvex::kControlColorTablePopup, 2, 1));
    // Popup items count from 1 and list selections from 0: item 2 is selection 1, and choosing
    // entry 2 in the list stores item 3.
    S().colorTableItem = 2;
    S().markerColorType = 1;
    std::vector<std::string> tables;
    char name[64] = "";
    // The host's names are read until the call returns something other than 0, which gives the
    // list to compare with without naming any table. At least three are needed for entry 2 to
    // exist.
    for (int32_t i = 0; ColorTableNameAt(i, name) == 0; ++i) tables.push_back(name);
    ASSERT_GE(tables.size(), 3u);

    Open({Look([&](HWND d) {
              EXPECT_FALSE(Visible(d, 21));
              // The colour swatch 5 and the table list 21 take turns: the swatch shows for a plain
              // marker colour, the list once item 20 is chosen.
              EXPECT_TRUE(Visible(d, 5));
              EXPECT_EQ(Read(d, 21).items, tables) << "the host's tables in its order";
          }),
          DialogAction::Click(20), Look([](HWND d) {
              EXPECT_TRUE(Visible(d, 21));
              EXPECT_FALSE(Visible(d, 5));
              EXPECT_EQ(Read(d, 21).selection, 1) << "the popup's table";
          }),
          DialogAction::ChooseByMouse(21, 2), DialogAction::Click(IDOK)});
    EXPECT_EQ(S().markerColorType, 2);
    EXPECT_EQ(S().colorTableItem, 3);
    // The list and the panel's popup show the same setting, so OK has to move the popup as well as
    // store the item.
    EXPECT_EQ(popup->GetCurrentItem(), 3);
}

TEST_F(ScatterDialog, TextMarkersKeepTheirSettingsWhileUnchecked) {
    S().markerColorType = 4;  // from the marker wave
    S().textMarkerHOffset = 5;
    S().textMarkerVOffset = 6;
    Slot(6) = {FindWave("labels"), nullptr, 0};
    Open({Look([](HWND d) {
              EXPECT_EQ(Read(d, 27).check, UINT(BST_CHECKED));
              EXPECT_EQ(Read(d, 28).check, UINT(BST_UNCHECKED));
              for (int item : {29, 30, 31}) EXPECT_FALSE(Read(d, item).enabled) << item;
              EXPECT_EQ(Read(d, 30).text, "5");
              EXPECT_EQ(Read(d, 31).text, "6");
          }),
          DialogAction::Click(IDOK)});
    // With box 28 unchecked, OK stores neither offsets nor a text wave, and it leaves the wave
    // already in slot 6 alone.
    EXPECT_EQ(S().markerColorType, 4);
    EXPECT_EQ(S().textMarkerHOffset, 5);
    EXPECT_EQ(S().textMarkerVOffset, 6);
    EXPECT_EQ(Slot(6).wave, FindWave("labels"));

    // Checked: an offset read where a number is typed, the text wave taken.
    Slot(6) = {};
    Open({DialogAction::Click(28), Look([](HWND d) { EXPECT_TRUE(Read(d, 30).enabled); }),
          DialogAction::Type(30, "-4"), DialogAction::Type(31, ""), DialogAction::Click(IDOK)});
    // Text markers are the 0x10 bit on top of the colour type, so 4 becomes 20 and the choice of
    // the marker wave for colour survives.
    EXPECT_EQ(S().markerColorType, 4 + 0x10);
    EXPECT_EQ(S().textMarkerHOffset, -4);
    EXPECT_EQ(S().textMarkerVOffset, 6);
    EXPECT_EQ(Slot(6).wave, FindWave("labels"));

    // The offsets are 16-bit settings: beyond their range they stop at its
    // ends.
    Open({DialogAction::Type(30, "70000"), DialogAction::Type(31, "-70000"), DialogAction::Click(IDOK)});
    // The bit stored above opens the dialog with text markers already on, so no click on 28 is
    // needed, and one would turn them off. Cut to 16 bits, 70000 would become 4464 and -70000
    // would become -4464.
    EXPECT_EQ(S().textMarkerHOffset, 32767);
    EXPECT_EQ(S().textMarkerVOffset, -32768);
}

TEST_F(ScatterDialog, TheMarkerComesFromTheHostsMarkerMenuAndIsPreviewed) {
    auto& popups = host().Toolbox().popups;
    S().marker = 7;
    S().markerRGB = {0xFFFF, 0, 0};
    S().backRGB = {0, 0, 0xFFFF};
    S().markerColorType = 1;
    // Cell 1 + n is marker n.
    popups.answers.push_back(standin::PopupAnswer::Item(19));
    Open({DialogAction::Click(3), Look([](HWND d) {
              // Both items are drawn after the choice and before any pixel is read, so the surface
              // shows the newly chosen marker.
              DrawItem(d, 3);
              DrawItem(d, 5);
              HWND preview = GetDlgItem(d, 3);
              RECT r{};
              GetClientRect(preview, &r);
              auto surface = win32::WindowSurface(preview);
              // The corner pixel belongs to the black frame, while (2, 2) is already inside it and
              // shows backRGB.
              EXPECT_EQ(surface->ColorAt(0, 0), (gfx::Rgb{0, 0, 0})) << "framed";
              EXPECT_EQ(surface->ColorAt(2, 2), (gfx::Rgb{0, 0, 255})) << "on the plot's background";
              int red = 0;
              // The marker's exact shape is left open: counting red pixels over the whole preview
              // shows only that something was drawn in markerRGB.
              for (int y = 0; y < r.bottom; ++y)
                  for (int x = 0; x < r.right; ++x) red += surface->ColorAt(x, y) == gfx::Rgb{255, 0, 0};
              EXPECT_GT(red, 4) << "the marker in the marker colour";
              EXPECT_EQ(ItemCentre(d, 5), (gfx::Rgb{255, 0, 0}));
          }),
          DialogAction::Click(IDOK)});
    ASSERT_EQ(popups.shown.size(), 1u);
    EXPECT_EQ(popups.shown[0].menuID, 1301);
    // Marker 7 is in cell 7 + 1 = 8, and the answer, cell 19, gives marker 18.
    EXPECT_EQ(popups.shown[0].markedItem, 8) << "the current marker's cell";
    EXPECT_EQ(S().marker, 18);
    EXPECT_TRUE(host().Toolbox().arrayMenus.empty()) << "the menu is disposed";

    // Nothing chosen: the marker stays.
    Open({DialogAction::Click(3), DialogAction::Click(IDOK)});
    EXPECT_EQ(S().marker, 18);

    // The marker colour from the colour menu (cell 1 is black).
    popups.answers.push_back(standin::PopupAnswer::Item(1));
    Open({DialogAction::Click(5), DialogAction::Click(IDOK)});
    // Red was 0xFFFF before, so a zero shows that the colour menu's answer reached the setting
    // through OK.
    EXPECT_EQ(S().markerRGB.red, 0);
}

TEST_F(ScatterDialog, NoDialogWhenItCannotBeMade) {
    S().markerSize = 9;
    // Every NewPtr request fails from here on, while other kinds of allocation still succeed. Both
    // openers then have to return 0 without showing a dialog and without touching the caller's
    // bits or the window's settings.
    host().Memory().SetFailurePolicy(
        [](const standin::AllocationRequest& r) { return r.kind == standin::AllocationRequest::NewPtr; });
    EXPECT_EQ(dalvex::OpenScatterDialog(), 0);
    int32_t bits = 0x40;
    EXPECT_EQ(dalvex::OpenDropLineDialog(&bits, nullptr), 0);
    ServeAllocations();
    EXPECT_EQ(bits, 0x40);
    EXPECT_TRUE(win32::Dialogs().empty());
    EXPECT_EQ(S().markerSize, 9);
}

}  // namespace
}  // namespace dalvex_test
