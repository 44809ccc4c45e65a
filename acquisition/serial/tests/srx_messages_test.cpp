// SRX's messages: the experiment messages and the terminal text, the host's
// commands for the terminal window, the menus with their check marks, texts
// and enabling, errors shown, and clean-up.
#include "srx_test_host.h"

#include <window_placement.h>

namespace srx_test {
namespace {

using standin::win32::MapScriptedSerialPort;

// Plays the host to a started plugin: it sends messages and chooses menu items, then checks the
// plugin's state, the terminal window, the menus and the log of requests the plugin made. SetUp
// maps no port, so a test that needs a working one maps it first. Flags such as textModified and
// setupChanged are often set by hand before a step, so that the value read afterwards is known to
// come from that step. The request log grows until it is cleared, which is why tests clear it just
// before the step whose requests they count.
class SrxMessages : public SrxHost {
protected:
    void SetUp() override {
        SrxHost::SetUp();
        ASSERT_EQ(Start(), 0);
    }
    standin::HostMenuItem* SrxItem(int item) { return Menu(SRX_MENU)->Item(item); }
    // Looks for the record with count before indexing, because indexing a missing key would add an
    // empty "srx" entry to the very experiment being checked.
    bool Saved() {
        auto& records = host().Experiment().textWindows;
        return records.count("srx") != 0 && records["srx"].count("SRX File") != 0;
    }
    int Requests(int code) {
        const auto& log = host().RequestLog();
        return int(std::count_if(log.begin(), log.end(), [&](const auto& e) { return e.code == code; }));
    }
};

TEST_F(SrxMessages, TheTerminalTextGoesIntoTheExperimentOnlyWhenItWasModified) {
    // Put straight into the window, past the plugin, so textModified stays false. The save must go
    // by that flag and not by whether there is text.
    Window()->text = "typed by the host";
    EXPECT_EQ(Send(MessageSaveExperiment, {0, 0, 1}), 0);
    EXPECT_FALSE(Saved());
    EXPECT_EQ(Send(MessageQueryModified), 0);

    srx::State().textModified = true;
    EXPECT_EQ(Send(MessageQueryModified), 1);
    EXPECT_EQ(Send(MessageSaveExperiment, {0, 0, 1}), 0);
    ASSERT_TRUE(Saved());
    EXPECT_EQ(host().Experiment().textWindows["srx"]["SRX File"], "typed by the host");
    EXPECT_FALSE(srx::State().textModified);

    // Saved to a file and loaded back, the text comes back into the window.
    ASSERT_EQ(host().SaveExperiment("C:\\e.exp"), 0);
    Window()->text = "changed";
    // Both the text and the flag are made wrong first, so loading has to replace the one and clear
    // the other.
    srx::State().textModified = true;
    ASSERT_EQ(host().LoadExperiment("C:\\e.exp"), 0);
    EXPECT_EQ(WindowText(), "typed by the host");
    EXPECT_FALSE(srx::State().textModified);
    // Loading starts a new experiment first (message 4), then message 5
    // clears the window the same way before it reads the record.
    EXPECT_EQ(Requests(552), 2);
    // This test never clears the log, so 2 is the total since its start: one request from the new
    // experiment and one from message 5. A request of either code made by the saves would break
    // the count.
    EXPECT_EQ(Requests(534), 2);

    srx::State().textModified = true;
    ASSERT_EQ(host().NewExperiment(), 0);
    EXPECT_FALSE(srx::State().textModified);
}

TEST_F(SrxMessages, SettingsMessagesKeepTheChoiceOfSavingTheSetup) {
    EXPECT_EQ(Send(MessageSaveSettings), 0);
    // A record handed back sets the choice; one without it changes nothing
    // else.
    Handle record = host().Memory().NewHandle(146, false);
    // With all else zero, byte 0 is set to 3 and byte 2 stays 0, which must load as "do not save".
    // The second load differs only in byte 2, now 1, and so shows where the choice is read from.
    std::memset(*record, 0, 146);
    (*record)[0] = 3;
    srx::State().setupChanged = true;
    EXPECT_EQ(Send(MessageLoadSettings, {int32_t(reinterpret_cast<uintptr_t>(record))}), 0);
    EXPECT_EQ(srx::State().saveSetupWithExperiment, 0);
    EXPECT_FALSE(srx::State().setupChanged);
    (*record)[2] = 1;
    EXPECT_EQ(Send(MessageLoadSettings, {int32_t(reinterpret_cast<uintptr_t>(record))}), 0);
    EXPECT_EQ(srx::State().saveSetupWithExperiment, 1);
    // The text is unmodified here, so the answer 1 comes from the setup alone: it counts as a
    // change once the setup is to be saved with the experiment.
    srx::State().setupChanged = true;
    EXPECT_EQ(Send(MessageQueryModified), 1);
    // A block too short to hold the choice is left alone.
    SetHandleSize(record, 3);
    (*record)[2] = 0;
    // Three bytes still include byte 2, so the 0 just written lies inside the block. The choice
    // must stay 1 because of the block's size, not because the byte could not be reached.
    EXPECT_EQ(Send(MessageLoadSettings, {int32_t(reinterpret_cast<uintptr_t>(record))}), 0);
    EXPECT_EQ(srx::State().saveSetupWithExperiment, 1);
    EXPECT_EQ(Send(MessageLoadSettings, {0}), 0);
    // The handle still belongs to the test after the messages, so it is disposed of here.
    host().Memory().DisposeHandle(record);
}

TEST_F(SrxMessages, TheHostsCommandsBecomeTextWindowRequestsAndSomeMarkTheText) {
    struct Case {
        int16_t command;
        int request;
        bool modifies;
    };
    // The requests follow no fixed offset (521 gives 538, but 522 gives 528), so each pair is
    // written out. The commands that mark the text are 523 to 525 and 528 to 530.
    const Case cases[] = {
        {521, 538, false}, {522, 528, false}, {523, 529, true},  {524, 530, true},  {525, 531, true},
        {527, 515, false}, {528, 521, true},  {529, 522, true},  {530, 523, true},  {531, 551, false},
        {532, 539, false}, {537, 552, false}, {543, 559, false}, {544, 560, false}, {545, 561, false},
    };
    for (const Case& c : cases) {
        // Cleared for each case, or the mark left by 525 would make 527 seem to modify the text.
        srx::State().textModified = false;
        host().ClearRequestLog();
        // The 7 is there to be dropped: each request in the table must carry one item only.
        // Command 526, tested apart below, hands it on as its second item.
        Send(c.command, {0, 7});
        ASSERT_EQ(host().RequestLog().size(), 1u) << c.command;
        EXPECT_EQ(host().RequestLog()[0].code, c.request) << c.command;
        EXPECT_EQ(host().RequestLog()[0].items.size(), 1u) << c.command;
        EXPECT_EQ(srx::State().textModified, c.modifies) << c.command;
    }
    // 526 passes item 1 on; 536 and 538 to 542 do nothing.
    host().ClearRequestLog();
    Send(526, {0, 7});
    ASSERT_EQ(host().RequestLog().size(), 1u);
    EXPECT_EQ(host().RequestLog()[0].code, 520);
    EXPECT_EQ(host().RequestLog()[0].items[1], 7u);
    host().ClearRequestLog();
    for (int16_t command : {536, 538, 539, 540, 541, 542}) Send(command, {0, 0});
    EXPECT_TRUE(host().RequestLog().empty());
}

TEST_F(SrxMessages, ClosingHidesTheWindowAndOpenSrxWindowShowsItWithItsText) {
    ASSERT_TRUE(Choose(SRX_MENU, SRX_ITEM_OPEN_WINDOW));
    // Kept to compare at the end: the same handle after reopening shows that the window was hidden
    // and not made anew.
    HWND w = Window()->window;
    EXPECT_TRUE(IsWindowVisible(w));
    Window()->text = "kept";
    // The close box sends the host's close command to SRX.
    SendMessageA(w, WM_CLOSE, 0, 0);
    // The default handling of WM_CLOSE destroys a window. This one has to survive, since its text
    // must still be there when it is shown again.
    EXPECT_TRUE(IsWindow(w));
    EXPECT_FALSE(IsWindowVisible(w));
    // Sent while the window is already hidden: closing twice must leave it hidden, not toggle it.
    EXPECT_EQ(Send(MessageCloseWindow, {0, 0}), 0);
    EXPECT_FALSE(IsWindowVisible(w));
    ASSERT_TRUE(Choose(SRX_MENU, SRX_ITEM_OPEN_WINDOW));
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(Window()->window, w);
    EXPECT_EQ(WindowText(), "kept");
}

TEST_F(SrxMessages, OffLineSetsTheRoleToNoneMovesTheMarkAndMarksTheSetup) {
    MapScriptedSerialPort("COM2");
    srx::State().setupChanged = false;
    ASSERT_TRUE(ChoosePort(SRX_TERMINAL_PORT_MENU, "COM2"));
    EXPECT_EQ(srx::TerminalPort(), srx::FindPortByName("COM2"));
    EXPECT_TRUE(srx::TerminalPort()->open);
    // Compared with the whole list of marked items, so a mark left behind on the earlier choice
    // fails as well as a missing one.
    EXPECT_EQ(CheckedItems(SRX_TERMINAL_PORT_MENU), std::vector<std::string>{"COM2"});
    EXPECT_EQ(Window()->status, "Terminal port: COM2.  Operations port: Off line.");
    EXPECT_TRUE(srx::State().setupChanged);

    srx::State().setupChanged = false;
    ASSERT_TRUE(ChoosePort(SRX_TERMINAL_PORT_MENU, "Off Line"));
    EXPECT_EQ(srx::TerminalPort(), nullptr);
    EXPECT_EQ(CheckedItems(SRX_TERMINAL_PORT_MENU), std::vector<std::string>{"Off Line"});
    EXPECT_EQ(Window()->status, "Terminal port: Off line.  Operations port: Off line.");
    EXPECT_TRUE(srx::State().setupChanged);

    // The operations menu works the same way, on its own role.
    ASSERT_TRUE(ChoosePort(SRX_OPERATIONS_PORT_MENU, "COM2"));
    EXPECT_EQ(srx::OperationsPort(), srx::FindPortByName("COM2"));
    EXPECT_EQ(srx::TerminalPort(), nullptr);
    // The marks above are read straight after the choice; here the menus are prepared once more
    // first, and that must neither move a mark nor mix up the two roles.
    host().PrepareMenus();
    EXPECT_EQ(CheckedItems(SRX_OPERATIONS_PORT_MENU), std::vector<std::string>{"COM2"});
    EXPECT_EQ(CheckedItems(SRX_TERMINAL_PORT_MENU), std::vector<std::string>{"Off Line"});
    EXPECT_EQ(Window()->status, "Terminal port: Off line.  Operations port: COM2.");
}

TEST_F(SrxMessages, APortThatCannotBeOpenedFallsBackToNoneWithTheReason) {
    srx::State().setupChanged = false;
    // COM3 is not mapped in this test, so it cannot be opened. Choosing the item still succeeds;
    // the failure shows only in the role, the mark and the message box.
    ASSERT_TRUE(ChoosePort(SRX_TERMINAL_PORT_MENU, "COM3"));
    EXPECT_EQ(srx::TerminalPort(), nullptr);
    EXPECT_TRUE(srx::State().setupChanged);
    EXPECT_EQ(CheckedItems(SRX_TERMINAL_PORT_MENU), std::vector<std::string>{"Off Line"});
    ASSERT_EQ(MessageBoxTexts().size(), 1u);
    EXPECT_EQ(MessageBoxTexts()[0],
              "SRX Error: While trying to open the COM3 portThe port can't be opened. This machine may not have "
              "the specified port or may not be configured to use the port.");
    // Transfers need a terminal port: 10036 is shown.
    srx::State().setupChanged = false;
    ASSERT_TRUE(Choose(SRX_MENU, SRX_ITEM_OPEN_WINDOW));
    // Drops the message box of the COM3 failure, so that the single box expected below is the new
    // one.
    standin::win32::ClearRecords();
    srx::SerialPort* none = nullptr;
    // The error is returned to the caller as well as shown, so both are checked.
    EXPECT_EQ(srx::OpenTerminalPort(&none, true), srx::kNoTerminalPort);
    ASSERT_EQ(MessageBoxTexts().size(), 1u);
    EXPECT_EQ(MessageBoxTexts()[0], "SRX Error: No port is selected for terminal operations. Terminal operations "
                                    "will not work until you select a port.");
}

TEST_F(SrxMessages, ItemsSixAndSevenNeedTheActiveWindowWithoutATerminalPort) {
    host().PrepareMenus();
    EXPECT_FALSE(SrxItem(SRX_ITEM_SAVE_FILE)->enabled);
    EXPECT_FALSE(SrxItem(SRX_ITEM_INSERT_FILE)->enabled);
    EXPECT_TRUE(SrxItem(SRX_ITEM_QUIT)->enabled);

    ASSERT_TRUE(Choose(SRX_MENU, SRX_ITEM_OPEN_WINDOW));
    ASSERT_TRUE(IsActiveMdiChild(Window()->window));
    // Cleared after the window is opened, so the counts of 1 below belong to a single preparation
    // of the menus.
    host().ClearRequestLog();
    host().PrepareMenus();
    EXPECT_TRUE(SrxItem(SRX_ITEM_SAVE_FILE)->enabled);
    EXPECT_TRUE(SrxItem(SRX_ITEM_INSERT_FILE)->enabled);
    // While active, SRX offers the host's commands for its window.
    EXPECT_EQ(Requests(38), 1);
    EXPECT_EQ(Requests(536), 1);
    EXPECT_EQ(Requests(537), 1);
    // Asserted before indexing, since indexing a missing command would create an empty entry and
    // the next check would read that.
    ASSERT_TRUE(host().Menus().commands.count(533));
    EXPECT_EQ(host().Menus().commands[533].text.value_or(""), "Hide");
    for (int command : {533, 543, 544, 545}) EXPECT_TRUE(host().Menus().commands[command].enabled) << command;

    MapScriptedSerialPort("COM2");
    // The terminal port is the one thing changed since the items were found enabled, so it is what
    // disables them.
    UseTerminalPort("COM2");
    host().PrepareMenus();
    EXPECT_FALSE(SrxItem(SRX_ITEM_SAVE_FILE)->enabled);
    EXPECT_FALSE(SrxItem(SRX_ITEM_INSERT_FILE)->enabled);
}

TEST_F(SrxMessages, TransferItemsReadAndEnableByTheTransferState) {
    host().PrepareMenus();
    // Without a terminal port there is nothing to transfer with, so all three items are off before
    // the states are tried.
    for (int item : {8, 9, 10}) EXPECT_FALSE(SrxItem(item)->enabled) << item;
    MapScriptedSerialPort("COM2");
    UseTerminalPort("COM2");
    struct Case {
        int16_t state;
        bool selection;
        const char* send;
        const char* receive;
        const char* text;
        bool sendOn, receiveOn, textOn;
    };
    // In states 1 to 3 only the item of the running transfer is enabled, and its text turns to
    // "Stop". The last case has a selection too: in state 3 the stop text wins over "Send Selected
    // Text".
    const Case cases[] = {
        {0, false, "Send File...", "Receive File...", "Send SRX Text", true, true, true},
        {0, true, "Send File...", "Receive File...", "Send Selected Text", true, true, true},
        {1, false, "Stop Sending File", "Receive File...", "Send SRX Text", true, false, false},
        {2, false, "Send File...", "Stop Receiving File", "Send SRX Text", false, true, false},
        {3, true, "Send File...", "Receive File...", "Stop Sending Text", false, false, true},
    };
    Window()->text = "abc";
    for (const Case& c : cases) {
        // The state is written directly and no transfer runs, so only the menu's reading of it is
        // tested.
        srx::TerminalPort()->transferState = c.state;
        Window()->selectionStart = 0;
        // Equal ends mean no selection; 0 to 2 selects "ab" of the "abc" set above.
        Window()->selectionEnd = c.selection ? 2 : 0;
        host().PrepareMenus();
        SCOPED_TRACE("state " + std::to_string(c.state));
        EXPECT_EQ(SrxItem(8)->text, c.send);
        EXPECT_EQ(SrxItem(9)->text, c.receive);
        EXPECT_EQ(SrxItem(10)->text, c.text);
        EXPECT_EQ(SrxItem(8)->enabled, c.sendOn);
        EXPECT_EQ(SrxItem(9)->enabled, c.receiveOn);
        EXPECT_EQ(SrxItem(10)->enabled, c.textOn);
    }
    // The last case leaves state 3 with no transfer behind it, so the port is put back to idle
    // before the test ends.
    srx::TerminalPort()->transferState = 0;
}

TEST_F(SrxMessages, QuitLetsTheHostUnloadAndCleanUpClosesEverythingForGood) {
    MapScriptedSerialPort("COM2");
    MapScriptedSerialPort("COM4");
    UseTerminalPort("COM2");
    ASSERT_TRUE(ChoosePort(SRX_OPERATIONS_PORT_MENU, "COM4"));
    ASSERT_TRUE(Choose(SRX_MENU, SRX_ITEM_QUIT));
    EXPECT_EQ(plugin().ModeFlags(), 0);
    // Taken before clean-up, after which Window() gives null and the handle could no longer be
    // asked for.
    HWND w = Window()->window;

    // Quit only drops the mode flags to 0; the closing checked below is the work of this message,
    // sent here by hand.
    EXPECT_EQ(Send(MessageCleanup), 0);
    EXPECT_FALSE(standin::win32::ScriptedSerialPort("COM2")->open);
    EXPECT_FALSE(standin::win32::ScriptedSerialPort("COM4")->open);
    EXPECT_EQ(standin::win32::ScriptedSerialPort("COM2")->purges.back(), DWORD(15));
    EXPECT_EQ(srx::FirstPort(), nullptr);
    EXPECT_EQ(srx::TerminalPort(), nullptr);
    // Not even "Off Line" is marked, unlike the ordinary state with no port chosen.
    EXPECT_TRUE(CheckedItems(SRX_TERMINAL_PORT_MENU).empty());
    EXPECT_TRUE(CheckedItems(SRX_OPERATIONS_PORT_MENU).empty());
    for (int item : {6, 7, 8, 9, 10, 14}) EXPECT_FALSE(SrxItem(item)->enabled) << item;
    EXPECT_EQ(Window(), nullptr);
    // Clean-up destroys the window, where the close box only hides it.
    EXPECT_FALSE(IsWindow(w));

    // No later message is served: not even menu enabling.
    host().ClearRequestLog();
    EXPECT_EQ(Send(MessageMenuEnable), 0);
    EXPECT_EQ(Send(MessageIdle), 0);
    EXPECT_EQ(Send(MessageQueryModified), 0);
    EXPECT_TRUE(host().RequestLog().empty());
    // Menu enabling was sent again after clean-up; had it been served, a mark would be back.
    EXPECT_TRUE(CheckedItems(SRX_TERMINAL_PORT_MENU).empty());
}

TEST_F(SrxMessages, IdleServesTheWindowFirstThenThePump) {
    MapScriptedSerialPort("COM2");
    UseTerminalPort("COM2");
    standin::win32::FeedSerialInput("COM2", "x");
    // Cleared after the input is fed and just before the idle, so entry 0 is the first request
    // that this idle makes.
    host().ClearRequestLog();
    Idle();
    ASSERT_GE(host().RequestLog().size(), 2u);
    EXPECT_EQ(host().RequestLog()[0].code, 526);
    EXPECT_EQ(Window()->idles, 1);
    // The byte fed before the idle is in the window after that one idle, so the pump ran in the
    // same message, after request 526.
    EXPECT_EQ(WindowText(), "x");
}

}  // namespace
}  // namespace srx_test
