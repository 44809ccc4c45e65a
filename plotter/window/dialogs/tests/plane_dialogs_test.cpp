// The contour, triangle and bottom image dialogs, run as the user runs them
// through their panel openers on a window made by CreateVelmar: what they
// show for the window's settings, what their choices show and hide, and
// what "Do It" and Cancel leave in the settings and the wave slots.
#include "dalvex_test_host.h"

#include "dalvex_resource_ids.h"
#include "data_source.h"
#include "dialog_openers.h"
#include "panel_link.h"

#include <orvik/waves.h>
#include <standin/win32_gdi.h>
#include <standin/win32_user.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

namespace win32 = standin::win32;
using win32::DialogAction;

// IsWindowVisible also asks the parents, so on a dialog that is itself hidden an item counts as
// hidden too.
bool Visible(HWND dialog, int item) { return IsWindowVisible(GetDlgItem(dialog, item)) != FALSE; }
bool Enabled(HWND dialog, int item) { return IsWindowEnabled(GetDlgItem(dialog, item)) != FALSE; }
// Serves check boxes and radio buttons alike; a box in the third, undetermined state counts as not
// checked.
bool Checked(HWND dialog, int item) { return IsDlgButtonChecked(dialog, item) == BST_CHECKED; }

// The entries of a drop-down list and the selected one's text.
std::vector<std::string> Entries(HWND dialog, int item) {
    // The texts come in the list's own order, which the tests compare as well. If the count fails,
    // CB_ERR is negative and the result stays empty. CB_GETLBTEXT is told no buffer size, so an
    // entry has to fit in 255 characters.
    std::vector<std::string> entries;
    HWND list = GetDlgItem(dialog, item);
    const LRESULT count = SendMessageA(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[256] = "";
        SendMessageA(list, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}
std::string Selected(HWND dialog, int item) {
    HWND list = GetDlgItem(dialog, item);
    const LRESULT index = SendMessageA(list, CB_GETCURSEL, 0, 0);
    // "(none)" means that no entry is selected. It differs on purpose from "_none_", which is an
    // entry that the lists themselves can hold.
    if (index == CB_ERR) return "(none)";
    char text[256] = "";
    SendMessageA(list, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text));
    return text;
}

// Looks at the open dialog.
DialogAction Look(std::function<void(HWND)> look) { return DialogAction::Call(std::move(look)); }

// Gives the dialog tests direct access to the window's settings and wave slots, so that a test can
// prepare them before a dialog opens and read them after it closes.
class PlaneDialogs : public DalvexWindowHost {
protected:
    dalvex::PlotSettings& settings() { return window_->settings; }
    dalvex::SourceSlot& slot(int index) { return window_->sources[index]; }
    // The argument begins with the flags, as in "/N=5 levels", and is appended to the command's
    // name. A failing ASSERT_EQ leaves this helper and not the test that called it.
    void Make(const std::string& command) { ASSERT_EQ(Run("Make" + command), 0) << command; }
    // The settings' bytes, to see that nothing changed.
    std::vector<uint8_t> Snapshot() {
        // The settings come first, then the wave slots in their order, all as raw bytes. Two
        // snapshots of the same window are equal when nothing wrote to either, so a test need not
        // name the fields that must stay.
        const auto* bytes = reinterpret_cast<const uint8_t*>(&settings());
        std::vector<uint8_t> copy(bytes, bytes + sizeof(dalvex::PlotSettings));
        for (const dalvex::SourceSlot& s : window_->sources) {
            const auto* more = reinterpret_cast<const uint8_t*>(&s);
            copy.insert(copy.end(), more, more + sizeof s);
        }
        return copy;
    }
    // Finds the command anywhere in the record, so a test clears the record before the step whose
    // commands it asks for.
    bool Sent(int32_t command) { return window_->panelRecord.LastCommand(command) != nullptr; }
    // The colour at the middle and at a corner of an owner-drawn button
    // after the dialog was asked to draw it.
    static std::pair<gfx::Rgb, gfx::Rgb> SwatchPixels(HWND dialog, int item) {
        // Stands in for the system, which asks the parent of an owner-drawn button to paint it.
        // Type, number, window and rectangle are filled in; the other fields stay zero, the device
        // context among them. The result is read from the button's own surface.
        HWND button = GetDlgItem(dialog, item);
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_BUTTON;
        draw.CtlID = UINT(item);
        draw.hwndItem = button;
        GetClientRect(button, &draw.rcItem);
        SendMessageA(dialog, WM_DRAWITEM, WPARAM(item), reinterpret_cast<LPARAM>(&draw));
        auto pixels = win32::WindowSurface(button);
        // A client rectangle starts at 0,0, so half of right and bottom is the middle, where the
        // fill shows, and 0,0 lies on the frame.
        return {pixels->ColorAt(draw.rcItem.right / 2, draw.rcItem.bottom / 2), pixels->ColorAt(0, 0)};
    }
};

// The pixels have 8 bits a channel while the settings have 16, so 0xFFFF in a setting is seen here
// as 255.
constexpr gfx::Rgb kRed{255, 0, 0};
constexpr gfx::Rgb kBlack{0, 0, 0};

// ---- Contour Settings ---------------------------------------------------------------------

TEST_F(PlaneDialogs, ContourColourItemsFollowShowAndUseColorTable) {
    // 2 shows the top contour and 1 the bottom one; 0x400 colours the top by the colour table.
    settings().contour = 2 | 1;
    settings().topContourRGB = {0xFFFF, 0, 0};
    // The answers are queued before the opener is called, because the dialog runs inside that call
    // and the call returns when the dialog has closed.
    win32::AnswerDialog(CONTOUR_DIALOG,
                        {Look([](HWND d) {
                             EXPECT_TRUE(Checked(d, CONTOUR_SHOW_TOP));
                             EXPECT_TRUE(Checked(d, CONTOUR_SHOW_BOTTOM));
                             EXPECT_TRUE(Visible(d, CONTOUR_TOP_SWATCH));
                             EXPECT_TRUE(Visible(d, CONTOUR_TOP_COLOR_TEXT));
                             EXPECT_TRUE(Enabled(d, CONTOUR_TOP_TABLE));
                             // The swatch in the top colour, framed in black.
                             const auto [middle, corner] = SwatchPixels(d, CONTOUR_TOP_SWATCH);
                             EXPECT_EQ(middle, kRed);
                             EXPECT_EQ(corner, kBlack);
                         }),
                         DialogAction::Click(CONTOUR_TOP_TABLE), Look([](HWND d) {
                             EXPECT_FALSE(Visible(d, CONTOUR_TOP_SWATCH));
                             EXPECT_FALSE(Visible(d, CONTOUR_TOP_COLOR_TEXT));
                             EXPECT_TRUE(Visible(d, CONTOUR_BOTTOM_SWATCH)) << "the bottom's stay";
                         }),
                         DialogAction::Click(CONTOUR_SHOW_TOP), Look([](HWND d) {
                             // Switching the contour off disables its table box but leaves the box
                             // checked. That is why 0x400 is still set after the dialog, while 2
                             // and 1 are gone.
                             EXPECT_FALSE(Enabled(d, CONTOUR_TOP_TABLE));
                             EXPECT_FALSE(Visible(d, CONTOUR_TOP_SWATCH));
                         }),
                         DialogAction::Click(CONTOUR_SHOW_BOTTOM), Look([](HWND d) {
                             EXPECT_FALSE(Enabled(d, CONTOUR_BOTTOM_TABLE));
                             EXPECT_FALSE(Visible(d, CONTOUR_BOTTOM_SWATCH));
                             EXPECT_FALSE(Visible(d, CONTOUR_BOTTOM_COLOR_TEXT));
                         }),
                         DialogAction::Click(IDOK)});
    // This opener gives 0 after "Do It" as well as after Cancel, unlike the triangle and image
    // openers, so the tests look at the settings to see what happened.
    EXPECT_EQ(dalvex::OpenContourDialog(), 0);
    // Not shown, but still coloured by the table.
    EXPECT_EQ(settings().contour, 0x400);
    // No answers left over means that the dialog stayed open for the whole script and took each
    // step of it.
    EXPECT_EQ(win32::PendingAnswers(), 0u);
}

TEST_F(PlaneDialogs, ContourDoItRebuildsTheBitsAndTakesTheLevels) {
    // A wave with one dimension, as the level list shows no others.
    Make("/N=5 levels");
    WaveHandle levels = FindWave("levels");
    struct Case {
        const char* name;
        int16_t contour;
        // 0 for automatic levels, 1 for levels from a wave.
        int16_t useWave;
        std::vector<DialogAction> actions;
        int16_t contourAfter;
        int16_t countAfter;
        int16_t useWaveAfter;
        // True when the slot still holds the level wave after "Do It", false when the slot has to
        // be empty.
        bool keepsLevelWave;
    } cases[] = {
        // Bits other than the four (no box has them) stay; the count from
        // the field; the level wave a window of automatic levels holds stays.
        {"other bits", int16_t(0x3C17), 0, {DialogAction::Type(CONTOUR_LEVEL_COUNT, "25")}, 0x3C17, 25, 0, true},
        // 0 keeps the count; automatic levels chosen let go of the level
        // wave.
        {"zero", 2, 1, {DialogAction::Click(CONTOUR_AUTO_LEVELS), DialogAction::Type(CONTOUR_LEVEL_COUNT, "0")},
         2, 12, 0, false},
        {"empty", 2, 0, {Look([](HWND d) { SetDlgItemTextA(d, CONTOUR_LEVEL_COUNT, ""); })}, 2, 12, 0, true},
        // The wave of the list, which opened on the window's.
        {"wave", 1, 1, {}, 1, 12, 1, true},
    };
    // The first row's 0x3C17 contains 2, 1 and 0x400 along with bits such as 4 and 0x10. With the
    // boxes left alone the value must come back whole, so "Do It" may replace the bits of its
    // boxes but not build the setting from nothing.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings().contour = c.contour;
        // 12 differs from the 25 typed in the first row and is the count expected where the field
        // holds 0 or nothing, so a count taken wrongly would show.
        settings().numContourLevels = 12;
        settings().useContourLevelWave = c.useWave;
        // The folder starts as null, so the folder check below can pass only if the dialog filled
        // it in.
        slot(dalvex::kSlotContourLevels) = {levels, nullptr, 0};
        window_->contoursChanged = 0;
        // The loop variable is a reference that is not const because the closing click is appended
        // to the row's own script.
        c.actions.push_back(DialogAction::Click(IDOK));
        win32::AnswerDialog(CONTOUR_DIALOG, c.actions);
        EXPECT_EQ(dalvex::OpenContourDialog(), 0);
        EXPECT_EQ(settings().contour, c.contourAfter);
        EXPECT_EQ(settings().numContourLevels, c.countAfter);
        EXPECT_EQ(settings().useContourLevelWave, c.useWaveAfter);
        EXPECT_EQ(slot(dalvex::kSlotContourLevels).wave, c.keepsLevelWave ? levels : nullptr);
        // A wave taken from the list keeps the current folder.
        if (c.keepsLevelWave && c.useWave) {
            // useWave is the flag before the dialog, so of the four rows just the last gets here:
            // it opened on the wave's list and took the entry selected there.
            DataFolderHandle root = nullptr;
            QueryCurrentFolder(&root);
            EXPECT_EQ(slot(dalvex::kSlotContourLevels).folder, root);
        }
        // One notice for each "Do It", even in the row "empty", where count, bits and flag end as
        // they began. The counter is set back in each pass, so 1 is this dialog's own.
        EXPECT_EQ(window_->contoursChanged, 1);
    }
}

// "Use Wave for Levels:" with a list that holds "_none_" alone: without a
// level wave the slot stays empty with the flag set; a level wave the list
// cannot show (a matrix, whose columns give the levels) stays the window's,
// as the user did not choose in the list.
TEST_F(PlaneDialogs, ContourLevelsFromAListAtNoneKeepWhatTheWindowHeld) {
    // Only 2-D waves: the 1-D list has "_none_" alone.
    Make("/N=(4,4) flat");
    for (WaveHandle held : {WaveHandle(nullptr), FindWave("flat")}) {
        SCOPED_TRACE(held == nullptr ? "no level wave" : "a matrix of levels");
        slot(dalvex::kSlotContourLevels) = {held, nullptr, 0};
        // Opening with automatic levels makes the click on "Use Wave for Levels:" a real change:
        // the count field gives way to the list.
        settings().useContourLevelWave = 0;
        win32::AnswerDialog(CONTOUR_DIALOG, {Look([](HWND d) {
                                                 EXPECT_TRUE(Visible(d, CONTOUR_LEVEL_COUNT));
                                                 EXPECT_FALSE(Visible(d, CONTOUR_LEVEL_WAVE));
                                                 EXPECT_EQ(Entries(d, CONTOUR_LEVEL_WAVE),
                                                           std::vector<std::string>{"_none_"});
                                             }),
                                             DialogAction::Click(CONTOUR_USE_LEVEL_WAVE), Look([](HWND d) {
                                                 // The two level choices exclude each other, so
                                                 // checking one must clear the other.
                                                 EXPECT_FALSE(Checked(d, CONTOUR_AUTO_LEVELS));
                                                 EXPECT_FALSE(Visible(d, CONTOUR_LEVEL_COUNT));
                                                 EXPECT_FALSE(Visible(d, CONTOUR_LEVEL_COUNT_TEXT));
                                                 EXPECT_TRUE(Visible(d, CONTOUR_LEVEL_WAVE));
                                             }),
                                             DialogAction::Click(IDOK)});
        dalvex::OpenContourDialog();
        // The flag follows the radio button alone. In the first pass it is set although the slot
        // is empty, so a reader of the flag must expect a null wave.
        EXPECT_EQ(settings().useContourLevelWave, 1);
        EXPECT_EQ(slot(dalvex::kSlotContourLevels).wave, held);
    }
}

TEST_F(PlaneDialogs, ContourRefusesACountTheSettingCannotHoldAndCancelKeepsEverything) {
    settings().contour = 2;
    settings().numContourLevels = 12;
    settings().topContourRGB = {1, 2, 3};
    // The dialog's lambda holds this by reference, which works because the opener returns before
    // the test leaves this scope. The comparison inside the dialog shows that the click on the
    // bottom's box is not written to the settings before "Do It" is accepted.
    const auto before = Snapshot();
    // Empties the list of beeps, so that the count below belongs to this dialog.
    win32::ClearRecords();
    // 40000 is refused: the field gets the focus with its text selected, a
    // beep, the dialog stays and nothing changes until a count that fits.
    win32::AnswerDialog(CONTOUR_DIALOG, {DialogAction::Type(CONTOUR_LEVEL_COUNT, "40000"),
                                         DialogAction::Click(CONTOUR_SHOW_BOTTOM), DialogAction::Click(IDOK),
                                         Look([&](HWND d) {
                                             EXPECT_TRUE(IsWindow(d));
                                             EXPECT_EQ(GetFocus(), GetDlgItem(d, CONTOUR_LEVEL_COUNT));
                                             EXPECT_EQ(Snapshot(), before);
                                         }),
                                         DialogAction::Type(CONTOUR_LEVEL_COUNT, "30"), DialogAction::Click(IDOK)});
    dalvex::OpenContourDialog();
    // One beep for 40000, which is above 32767, the largest signed 16-bit number; the second "Do
    // It", with 30, is taken silently.
    EXPECT_EQ(win32::Beeps().size(), 1u);
    EXPECT_EQ(settings().numContourLevels, 30);
    // 2 for the top, as before, plus 1 for the bottom. The click made before the refusal is not
    // lost when the dialog stays open.
    EXPECT_EQ(settings().contour, 3);

    // Taken anew, since the accepted "Do It" has changed the settings; Cancel has to keep these
    // and not the first ones.
    const auto kept = Snapshot();
    win32::AnswerDialog(CONTOUR_DIALOG, {DialogAction::Type(CONTOUR_LEVEL_COUNT, "7"),
                                         DialogAction::Click(CONTOUR_SHOW_TOP), DialogAction::Click(IDCANCEL)});
    EXPECT_EQ(dalvex::OpenContourDialog(), 0);
    EXPECT_EQ(Snapshot(), kept);
}

// ---- Triangle Prefs -----------------------------------------------------------------------

class TriangleDialog : public PlaneDialogs {
protected:
    void SetUp() override {
        // settings() goes through the window, so the base class has to be set up before the source
        // type is written.
        PlaneDialogs::SetUp();
        // Points in an X, Y, Z matrix: every triangle type fits the source.
        settings().srcType = dalvex::kSourceMatrixXYZ;
    }
    // The number of the entry that the panel's plot type list shows. The text is read because the
    // call fills it, but it is not used. EXPECT_TRUE stands here since ASSERT_TRUE cannot be used
    // in a function that returns a value; on failure the item stays 0, which no row expects.
    int32_t PlotPopupItem() {
        int32_t item = 0;
        char text[256] = "";
        EXPECT_TRUE(dalvex::ReadPanelPopup(dalvex::kControlPlotTypePopup, &item, text));
        return item;
    }
};

TEST_F(TriangleDialog, TheTypeOpensItsChoiceAndDoItSetsTheType) {
    struct Case {
        const char* name;
        int16_t type;
        // True when the dialog opens on the automatic surface, as for types 64 and 128. The
        // scatter type 16 is neither of them and opens on the triangle object.
        bool opensAuto;
        int clicked;  // 0: as it opened
        int16_t typeAfter;
        // The popup counts its entries from 1 while the types are powers of two: 64 is 2 to the
        // 6th and so entry 7, 128 is entry 8 and 256 entry 9.
        int32_t popupAfter;
        int32_t modeAfter;
    } cases[] = {
        {"wireframe kept", 64, true, 0, 64, 7, 1},
        {"scatter to the triangle surface", 16, false, TRIANGLE_AUTO_SURFACE, 128, 8, 1},
        {"to the object", 128, true, TRIANGLE_OBJECT, 256, 9, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window_->SetPlotType(c.type);
        // Set back in each pass, so after the loop the counter tells about the last row alone, the
        // one that ends on the object.
        window_->triangulationChanged = 0;
        // A copy for the lambda to hold by value, which keeps the queued step independent of the
        // loop variable.
        const bool opensAuto = c.opensAuto;
        std::vector<DialogAction> actions = {Look([opensAuto](HWND d) {
            EXPECT_EQ(Checked(d, TRIANGLE_AUTO_SURFACE), opensAuto);
            EXPECT_EQ(Checked(d, TRIANGLE_OBJECT), !opensAuto);
            EXPECT_EQ(Visible(d, TRIANGLE_WAVE), !opensAuto) << "the triangulation wave's list";
        })};
        // 0 queues no click, so the dialog is confirmed as it opened.
        if (c.clicked != 0) actions.push_back(DialogAction::Click(c.clicked));
        actions.push_back(DialogAction::Click(IDOK));
        win32::AnswerDialog(TRIANGLE_DIALOG, actions);
        // 1 tells the caller that "Do It" closed the dialog.
        EXPECT_EQ(dalvex::OpenTrianglePrefsDialog(), 1);
        EXPECT_EQ(settings().plotType, c.typeAfter);
        EXPECT_EQ(PlotPopupItem(), c.popupAfter);
        EXPECT_EQ(settings().triangulationMode, c.modeAfter);
    }
    EXPECT_EQ(window_->triangulationChanged, 1) << "the object's triangles are made again";
}

TEST_F(TriangleDialog, TheColourModeFollowsTheFirstChoiceAndShadesOnlyTheConstantColour) {
    Make("/N=(6,3) colors");
    struct Case {
        const char* name;
        // The modes that the rows show: 1 colours by the average Z, 2 is the graduated fill, 4 the
        // colour wave, 16 the constant colour, and 8 adds shading. Mode 8 without 16 opens on the
        // constant colour just as 24, which is 16 + 8, does.
        int16_t mode;
        std::vector<int> opensChecked;
        std::vector<int> clicks;
        int16_t modeAfter;
        // Whether the slot still holds the colour wave afterwards. The first row keeps it although
        // its mode does not use it, because nothing was chosen; graduated and constant let go of
        // it.
        bool colorWave;
    } cases[] = {
        // Nothing chosen: the mode and its colour wave stay as they were.
        {"shading alone", 8, {TRIANGLE_CONSTANT, TRIANGLE_SHADING}, {}, 8, true},
        {"shading with a colour wave", 24, {TRIANGLE_CONSTANT, TRIANGLE_SHADING}, {TRIANGLE_USE_COLOR_WAVE}, 4, true},
        {"graduated", 1, {TRIANGLE_AVERAGE_Z}, {TRIANGLE_GRADUATED}, 2, false},
        {"constant unshaded", 2, {TRIANGLE_GRADUATED}, {TRIANGLE_CONSTANT}, 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window_->SetPlotType(128);
        settings().triangleColorMode = c.mode;
        slot(dalvex::kSlotColor) = {FindWave("colors"), nullptr, 0};
        window_->sourceChanged = 0;
        const std::vector<int> checked = c.opensChecked;
        std::vector<DialogAction> actions = {Look([checked](HWND d) {
            for (int item : {TRIANGLE_AVERAGE_Z, TRIANGLE_GRADUATED, TRIANGLE_USE_COLOR_WAVE, TRIANGLE_CONSTANT,
                             TRIANGLE_SHADING}) {
                // Items that the row does not list must be unchecked, so a second radio button
                // left on would fail here too.
                const bool wanted = std::find(checked.begin(), checked.end(), item) != checked.end();
                EXPECT_EQ(Checked(d, item), wanted) << "item " << item;
            }
            const bool constant = Checked(d, TRIANGLE_CONSTANT);
            // Shading applies to the constant colour alone. This is why the second row, which
            // moves from 24 to the colour wave, ends at 4 and not at 12.
            EXPECT_EQ(Enabled(d, TRIANGLE_SHADING), constant);
            EXPECT_EQ(Visible(d, TRIANGLE_SWATCH), constant);
            EXPECT_EQ(Visible(d, TRIANGLE_COLOR_WAVE), Checked(d, TRIANGLE_USE_COLOR_WAVE));
        })};
        for (int item : c.clicks) actions.push_back(DialogAction::Click(item));
        actions.push_back(DialogAction::Click(IDOK));
        win32::AnswerDialog(TRIANGLE_DIALOG, actions);
        EXPECT_EQ(dalvex::OpenTrianglePrefsDialog(), 1);
        EXPECT_EQ(settings().triangleColorMode, c.modeAfter);
        EXPECT_EQ(slot(dalvex::kSlotColor).wave, c.colorWave ? FindWave("colors") : nullptr);
        // Of the modes after "Do It" just the first row's 8 has the shading bit, so it expects one
        // notice and the other rows none.
        EXPECT_EQ(window_->sourceChanged, (c.modeAfter & 8) != 0 ? 1 : 0);
    }
}

TEST_F(TriangleDialog, TheWindowsOwnTriangulationWaveIsPreselectedByItsWholeName) {
    // "w10" is listed before "w"; a 1-D wave and one of 4 columns are not
    // listed at all.
    Make("/N=(8,3) w10");
    Make("/N=(5,3) w");
    Make("/N=5 line");
    Make("/N=(5,4) wide");
    window_->SetPlotType(256);
    slot(dalvex::kSlotTriangles) = {FindWave("w"), nullptr, 0};
    settings().triangleRGB = {0xFFFF, 0, 0};
    settings().triangleColorMode = 16;
    win32::AnswerDialog(TRIANGLE_DIALOG, {Look([](HWND d) {
                                              EXPECT_EQ(Entries(d, TRIANGLE_WAVE),
                                                        (std::vector<std::string>{"w10", "w"}));
                                              // The window's wave is the second entry, so this
                                              // also fails if the dialog simply selects the first
                                              // one.
                                              EXPECT_EQ(Selected(d, TRIANGLE_WAVE), "w");
                                              const auto [middle, corner] = SwatchPixels(d, TRIANGLE_SWATCH);
                                              EXPECT_EQ(middle, kRed);
                                              EXPECT_EQ(corner, kBlack);
                                          }),
                                          DialogAction::Click(IDOK)});
    EXPECT_EQ(dalvex::OpenTrianglePrefsDialog(), 1);
    // "Do It" takes the wave from the list, so a wrong preselection would replace the window's
    // wave without the user having touched anything.
    EXPECT_EQ(slot(dalvex::kSlotTriangles).wave, FindWave("w"));
    EXPECT_EQ(settings().plotType, 256);
}

TEST_F(PlaneDialogs, ASwatchTakesItsColourFromTheHostsColourMenuUnlessTheTableColours) {
    // Cell 49 of the colour menu is pure red; the top's swatch is hidden by
    // its colour table and its click asks nothing.
    settings().contour = 2 | 1 | 0x400;
    settings().topContourRGB = {0, 0, 0xFFFF};
    settings().bottomContourRGB = {0, 0, 0xFFFF};
    auto& popups = host().Toolbox().popups;
    // A single answer for two swatch clicks. If the hidden top swatch opened the menu, it would
    // use up the answer meant for the bottom one.
    popups.answers.push_back(standin::PopupAnswer::Item(49));
    // The hidden top swatch gets its command message directly: the low word is the item's number,
    // and a high word of 0 is BN_CLICKED.
    win32::AnswerDialog(CONTOUR_DIALOG, {Look([](HWND d) { SendMessageA(d, WM_COMMAND, CONTOUR_TOP_SWATCH, 0); }),
                                         DialogAction::Click(CONTOUR_BOTTOM_SWATCH), Look([](HWND d) {
                                             EXPECT_EQ(SwatchPixels(d, CONTOUR_BOTTOM_SWATCH).first, kRed);
                                         }),
                                         DialogAction::Click(IDOK)});
    dalvex::OpenContourDialog();
    // One menu for two clicks, so the top's click opened none.
    ASSERT_EQ(popups.shown.size(), 1u);
    EXPECT_EQ(popups.shown[0].menuID, 1300);
    EXPECT_EQ(settings().bottomContourRGB.red, 0xFFFF);
    EXPECT_EQ(settings().bottomContourRGB.blue, 0);
    // The top keeps its blue, and the bottom has changed from blue to red.
    EXPECT_EQ(settings().topContourRGB.blue, 0xFFFF);
}

TEST_F(TriangleDialog, CancelChangesNothingAndTheButtonDrawsOnlyAfterDoIt) {
    // With three columns the wave can be listed as triangles, so the click on the triangle object
    // has something to offer.
    Make("/N=(8,3) tri");
    window_->SetPlotType(64);
    const auto before = Snapshot();
    // Setting the plot type may leave commands in the record; they must not be taken for the
    // button's.
    window_->panelRecord.Clear();
    win32::AnswerDialog(TRIANGLE_DIALOG, {DialogAction::Click(TRIANGLE_OBJECT), DialogAction::Click(TRIANGLE_CONSTANT),
                                          DialogAction::Click(TRIANGLE_SHADING), DialogAction::Click(IDCANCEL)});
    dalvex::OnTrianglePrefsButton();
    // The clicks before Cancel touched type, colour mode and shading, and the snapshot covers
    // these together with the wave slots.
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(Sent(dalvex::kCommandUpdatePlot));

    // "Do It" without a single choice is still a "Do It": the plot is drawn again although the
    // user altered nothing.
    win32::AnswerDialog(TRIANGLE_DIALOG, {DialogAction::Click(IDOK)});
    dalvex::OnTrianglePrefsButton();
    EXPECT_TRUE(Sent(dalvex::kCommandUpdatePlot));
}

// ---- bottom image -------------------------------------------------------------------------

TEST_F(PlaneDialogs, TheBottomImageTakesItsWaveOnlyFromTheSecondWaveChoice) {
    Make("/N=(6,6) img");
    Make("/N=6 line");
    // A matrix, which the image list shows; "line" has one dimension and stays out of it.
    WaveHandle image = FindWave("img");
    struct Case {
        const char* name;
        int16_t imageType;
        int16_t secondaryMode;
        std::vector<DialogAction> actions;
        int16_t imageTypeAfter;
        int16_t secondaryAfter;
        // When true, the slot must hold the wave it had before, and slotAfter is not looked at.
        bool keepsSlot;
        WaveHandle slotAfter;
    } cases[] = {
        {"main wave", 1, 0, {}, 1, 0, true, nullptr},
        // Any odd type draws the image: the box opens checked, and a mode
        // the radio buttons show as the main wave's stays as it was.
        {"type 3 opens checked", 3, 4 | 2, {DialogAction::Click(IMAGE_MAIN_WAVE)}, 3, 4 | 2, true, nullptr},
        {"second wave", 0, 0,
         {DialogAction::Click(IMAGE_SHOW), DialogAction::Click(IMAGE_SECOND_WAVE),
          DialogAction::ChooseByMouse(IMAGE_WAVE, "img")},
         1, 2, false, image},
    };
    // The third row is the one that goes the whole way: the box turns type 0 into 1, the radio
    // button turns mode 0 into 2, and the list puts "img" in the slot.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings().imageType = c.imageType;
        settings().secondaryMode = c.secondaryMode;
        WaveHandle previous = FindWave("line");
        // The slot is filled in every pass, so that a dialog that clears or replaces it under the
        // main wave's choice is noticed.
        slot(dalvex::kSlotSecond) = {previous, nullptr, 0};
        window_->panelRecord.Clear();
        // The lowest bit decides: 1 and 3 open checked, 0 does not.
        const bool shown = (c.imageType & 1) != 0;
        // Put in front of the row's own clicks, so it sees the dialog as it opened.
        c.actions.insert(c.actions.begin(), Look([shown](HWND d) {
            EXPECT_EQ(Checked(d, IMAGE_SHOW), shown);
            // The list and its label belong to the second wave's choice and are hidden while the
            // main wave is chosen.
            EXPECT_EQ(Visible(d, IMAGE_WAVE), !Checked(d, IMAGE_MAIN_WAVE));
            EXPECT_EQ(Visible(d, IMAGE_WAVE_TEXT), !Checked(d, IMAGE_MAIN_WAVE));
            // The window's second wave (a 1-D wave) is not listed: the list
            // stands for it, no entry selected.
            EXPECT_EQ(Selected(d, IMAGE_WAVE), "(none)");
        }));
        c.actions.push_back(DialogAction::Click(IDOK));
        win32::AnswerDialog(IMAGE_DIALOG, c.actions);
        EXPECT_EQ(dalvex::OpenImageSettingsDialog(), 1);
        EXPECT_EQ(settings().imageType, c.imageTypeAfter);
        EXPECT_EQ(settings().secondaryMode, c.secondaryAfter);
        EXPECT_EQ(slot(dalvex::kSlotSecond).wave, c.keepsSlot ? previous : c.slotAfter);
        // Both commands go out after "Do It" in all three rows, the first among them, which
        // changes no setting.
        EXPECT_TRUE(Sent(dalvex::kCommandPrepareAuxiliary));
        EXPECT_TRUE(Sent(dalvex::kCommandUpdatePlot));
    }
}

// A list of "_none_" alone stands for the window's second wave it cannot
// show (a 1-D wave): "Do It" keeps it; a wave chosen in the list takes its
// place.
TEST_F(PlaneDialogs, TheBottomImageListAtNoneKeepsTheWaveItCannotShowAndCancelSendsNothing) {
    // The only wave made so far, and the image list does not show it.
    Make("/N=6 line");
    settings().imageInterpolation = 0;
    slot(dalvex::kSlotSecond) = {FindWave("line"), nullptr, 0};
    window_->panelRecord.Clear();
    win32::AnswerDialog(IMAGE_DIALOG, {DialogAction::Click(IMAGE_SECOND_WAVE), DialogAction::Click(IMAGE_INTERPOLATE),
                                       DialogAction::Click(IDCANCEL)});
    EXPECT_EQ(dalvex::OpenImageSettingsDialog(), 0);
    EXPECT_EQ(slot(dalvex::kSlotSecond).wave, FindWave("line"));
    EXPECT_EQ(settings().imageInterpolation, 0);
    // Cancel must send no command at all, so the whole record is checked and not single commands.
    EXPECT_TRUE(window_->panelRecord.Entries().empty());

    win32::AnswerDialog(IMAGE_DIALOG,
                        {DialogAction::Click(IMAGE_SECOND_WAVE), DialogAction::Click(IMAGE_INTERPOLATE),
                         Look([](HWND d) { EXPECT_EQ(Selected(d, IMAGE_WAVE), "(none)"); }),
                         DialogAction::Click(IDOK)});
    EXPECT_EQ(dalvex::OpenImageSettingsDialog(), 1);
    // No entry was selected and the user chose none, so "Do It" has no wave to put in the slot and
    // leaves the old one, while the mode and the interpolation box are taken over.
    EXPECT_EQ(slot(dalvex::kSlotSecond).wave, FindWave("line"));
    EXPECT_EQ(settings().secondaryMode, 2);
    EXPECT_EQ(settings().imageInterpolation, 1);
    Make("/N=(4,4) plane");
    // The mode is 2 from the dialog before, so this one opens with the second wave chosen and the
    // list in view. Picking an entry by mouse is a choice by the user, and that is what lets "Do
    // It" replace "line".
    win32::AnswerDialog(IMAGE_DIALOG, {DialogAction::ChooseByMouse(IMAGE_WAVE, "plane"), DialogAction::Click(IDOK)});
    EXPECT_EQ(dalvex::OpenImageSettingsDialog(), 1);
    EXPECT_EQ(slot(dalvex::kSlotSecond).wave, FindWave("plane"));
}

}  // namespace
}  // namespace dalvex_test
