// The host's dialog manager for older plug-ins: a plug-in's dialog resource
// run by the plug-in's own event loop, the user's scripted actions as item
// hits, the item routines and the popups.
#include <standin/host.h>
#include <standin/win32_user.h>

#include <orvik_host.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace win32 = standin::win32;
using standin::Plugin;
using standin::TheHost;
using win32::DialogAction;

// The test plug-in's dialog and its items.
constexpr int16_t kDialog = 300;
constexpr int16_t kOK = 1;
constexpr int16_t kCancel = 2;
constexpr int16_t kBox = 3;
constexpr int16_t kOne = 4;
constexpr int16_t kTwo = 5;
constexpr int16_t kEdit = 6;
constexpr int16_t kPopup = 7;

class HelpfulDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        plugin = &TheHost().Load("testplugin", ORVIK_TEST_PLUGIN_DIR);
    }
    void TearDown() override { TheHost().Reset(); }

    static win32::ControlState Control(DialogPtr dialog, int item) {
        return win32::ReadControl(win32::FindDialogControl(dialog, item));
    }
    // Every item hit until the user does nothing more.
    static std::vector<int> Hits() {
        std::vector<int> hits;
        for (int16_t item = 0; (item = HelpfulDialog(nullptr, nullptr)) != -1;) hits.push_back(item);
        return hits;
    }
    static MenuHandle Menu(const char* items) {
        MenuHandle menu = newmenu(1100, "Test");
        insertmenuitem(menu, items, 0);
        return menu;
    }
    Plugin* plugin = nullptr;
};

TEST_F(HelpfulDialogTest, TheUsersActionsComeBackAsItemHitsInOrder) {
    win32::AnswerDialog(kDialog, {DialogAction::Click(kBox), DialogAction::Click(kTwo),
                                  DialogAction::Type(kEdit, "ab"),
                                  DialogAction::ChooseByMouse(kPopup, "Green"),
                                  DialogAction::Click(kOK)});
    DialogPtr dialog = GetHelpfulDialog(plugin->module, kDialog);
    ASSERT_NE(dialog, nullptr);
    SetQelPopMenu(dialog, kPopup, Menu("Red;Green;Blue"), 1);
    SetDText(dialog, kEdit, "start");
    SetCheckBox(dialog, kBox, 0);
    // Hidden until shown: the user cannot reach it yet.
    EXPECT_FALSE(IsWindowVisible(dialog));
    ShowDialogWindow(dialog);
    // The program's own changes are no hits; each typed character is one.
    EXPECT_EQ(Hits(), (std::vector<int>{kBox, kTwo, kEdit, kEdit, kPopup, kOK}));
    // A check box or radio button changes only when the program sets it.
    EXPECT_EQ(GetCheckBox(dialog, kBox), 0);
    EXPECT_EQ(GetCheckBox(dialog, kTwo), 0);
    EXPECT_EQ(DoQelPopMenu(dialog, kPopup), 2);
    char text[256];
    EXPECT_EQ(GetDText(dialog, kEdit, text), 2);
    EXPECT_STREQ(text, "ab");
    DisposeHelpfulDialog(dialog);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(win32::PendingAnswers(), 0u);
}

TEST_F(HelpfulDialogTest, TheItemRoutinesSetAndReadTheControls) {
    win32::AnswerDialog(kDialog, {});
    DialogPtr dialog = GetHelpfulDialog(plugin->module, kDialog);
    ASSERT_NE(dialog, nullptr);
    SetRadButGroup(dialog, kOne, 2, kTwo);
    EXPECT_EQ(GetCheckBox(dialog, kOne), 0);
    EXPECT_EQ(GetCheckBox(dialog, kTwo), 1);
    SetRadButGroup(dialog, kOne, 2, kOne);
    EXPECT_EQ(GetCheckBox(dialog, kOne), 1);
    EXPECT_EQ(GetCheckBox(dialog, kTwo), 0);
    EXPECT_EQ(ToggleCheckBox(dialog, kBox), 1);
    EXPECT_EQ(ToggleCheckBox(dialog, kBox), 0);
    EnableButton(dialog, kOK, 0);
    EXPECT_FALSE(Control(dialog, kOK).enabled);
    EnableButton(dialog, kOK, 1);
    EXPECT_TRUE(Control(dialog, kOK).enabled);
    HideDialogItem(dialog, kEdit);
    EXPECT_FALSE(Control(dialog, kEdit).visible);
    ShowDialogItem(dialog, kEdit);
    EXPECT_TRUE(Control(dialog, kEdit).visible);
    // A text longer than the 256-byte buffer is cut to 255 characters.
    SetDText(dialog, kEdit, std::string(300, 'x').c_str());
    char text[256];
    EXPECT_EQ(GetDText(dialog, kEdit, text), 255);
    SelectEditItem(dialog, kEdit);
    EXPECT_TRUE(Control(dialog, kEdit).focused);
    EXPECT_EQ(Control(dialog, kEdit).selEnd, 300u);
    // Popups: filled from the menu, chosen by number or by exact text.
    SetQelPopMenu(dialog, kPopup, Menu("_none_;Red;red"), 1);
    EXPECT_EQ(Control(dialog, kPopup).items, (std::vector<std::string>{"_none_", "Red", "red"}));
    EXPECT_EQ(SetQelPopMatch(dialog, kPopup, "red"), 3);
    int16_t selection = 0;
    GetQelPopMenu(dialog, kPopup, &selection, text);
    EXPECT_EQ(selection, 3);
    EXPECT_STREQ(text, "red");
    EXPECT_EQ(SetQelPopMatch(dialog, kPopup, "Blue"), 0);
    SetQelPopItem(dialog, kPopup, 9);  // no such item: the choice stays
    SetQelPopItem(dialog, kPopup, 2);
    GetQelPopMenu(dialog, kPopup, &selection, text);
    EXPECT_EQ(selection, 2);
    EXPECT_STREQ(text, "Red");
    // The program's changes were no hits.
    ShowDialogWindow(dialog);
    EXPECT_EQ(Hits(), std::vector<int>{});
    KillQelPopMenus(dialog);
    DisposeHelpfulDialog(dialog);
}

TEST_F(HelpfulDialogTest, TheFrontDialogTakesTheEventsAndTheBackOneResumes) {
    win32::AnswerDialog(kDialog, {DialogAction::Click(kBox), DialogAction::Click(kOK)});
    win32::AnswerDialog(kDialog, {DialogAction::Click(kCancel)});
    DialogPtr back = GetHelpfulDialog(plugin->module, kDialog);
    ShowDialogWindow(back);
    int16_t item = 0;
    EXPECT_EQ(HelpfulDialog(nullptr, &item), kBox);
    EXPECT_EQ(item, kBox);
    DialogPtr front = GetHelpfulDialog(plugin->module, kDialog);
    ShowDialogWindow(front);
    EXPECT_EQ(HelpfulDialog(nullptr, nullptr), kCancel);
    EXPECT_EQ(HelpfulDialog(nullptr, nullptr), -1);
    DisposeHelpfulDialog(front);
    EXPECT_EQ(HelpfulDialog(nullptr, nullptr), kOK);
    DisposeHelpfulDialog(back);
    EXPECT_EQ(HelpfulDialog(nullptr, &item), -1);
    EXPECT_EQ(item, -1);
}

TEST_F(HelpfulDialogTest, AnUnscriptedDialogEndsAtOnceAndAMissingTemplateGivesNoDialog) {
    DialogPtr dialog = GetHelpfulDialog(plugin->module, kDialog);
    ASSERT_NE(dialog, nullptr);
    ShowDialogWindow(dialog);
    EXPECT_EQ(HelpfulDialog(nullptr, nullptr), -1);
    DisposeHelpfulDialog(dialog);
    bool reported = false;
    for (const win32::Report& r : win32::Reports())
        reported |= r.kind == win32::ReportKind::UnscriptedDialog;
    EXPECT_TRUE(reported);
    EXPECT_EQ(GetHelpfulDialog(plugin->module, 999), nullptr);
}

TEST_F(HelpfulDialogTest, ADialogHasItsWindowsPortAndTheCurrentPortIsKeptUntilSetAgain) {
    GrafPtr before = GetWindowPtrFromHWND(TheHost().ClientWindow());
    SetPort(before);
    DialogPtr dialog = GetHelpfulDialog(plugin->module, kDialog);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    EXPECT_EQ(saved, before);  // making the dialog leaves the current port
    GrafPtr port = GetWindowPtrFromHWND(dialog);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(GetHWNDFromWindowPtr(port), dialog);
    SetPort(port);
    GrafPtr now = nullptr;
    GetPort(&now);
    EXPECT_EQ(now, port);
    DisposeHelpfulDialog(dialog);
    // The saved port comes back after the dialog is gone; the dialog's port
    // stays a record that draws nothing.
    SetPort(saved);
    GetPort(&now);
    EXPECT_EQ(now, before);
    SetPort(port);
    HostRect r{0, 0, 10, 10};
    PaintRect(&r);
    SetPort(saved);
}

}  // namespace
