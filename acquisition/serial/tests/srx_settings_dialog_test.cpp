// The settings dialog, scripted: it edits copies of the ports and changes
// the real ports and the roles only on OK; the port shown last is shown
// first next time, whichever way the dialog ended.
#include "srx_test_host.h"

#include "baud_rates.h"
#include "srx_setup.h"

#include <cstdio>

namespace srx_test {
namespace {

using standin::win32::DialogAction;

// Drives the settings dialog through its menu item and then compares the real ports, the roles and
// SRX's state with what was chosen. A test hands RunDialog a list of actions; those made with Call
// run while the dialog is up, which is the time to read its controls, and they store what they see
// in the test's locals for checking afterwards. Control, Selected and OpenStateShown do that
// reading. The dialog and the tests share srx::State(), whose setupChanged tells whether a run
// left something to save.
class SrxSettingsDialog : public SrxHost {
protected:
    void SetUp() override {
        SrxHost::SetUp();
        ASSERT_EQ(Start(), 0);
        // Starting with nothing stored leaves this flag set, so it is cleared here; otherwise a
        // test could not tell whether the dialog set it.
        srx::State().setupChanged = false;
    }
    // Runs the dialog from its menu item with the actions; OK answers the
    // message boxes expected after it.
    void RunDialog(std::vector<DialogAction> actions, int messageBoxes = 0) {
        // The actions and the message box answers must be queued before the menu item is chosen,
        // because choosing it runs the dialog.
        standin::win32::AnswerDialog(SRX_SETTINGS_DIALOG, std::move(actions));
        for (int i = 0; i < messageBoxes; ++i) standin::win32::AnswerMessageBox(IDOK);
        // A failure here leaves RunDialog only; the test that called it goes on.
        ASSERT_TRUE(Choose(SRX_MENU, SRX_ITEM_SETTINGS));
        const auto reports = standin::win32::Reports();
        // The text after << is evaluated only when the check fails, so reports[0] is not touched
        // while the list is empty.
        EXPECT_TRUE(reports.empty()) << reports[0].text;
    }
    static standin::win32::ControlState Control(HWND dialog, int id) {
        return standin::win32::ReadControl(standin::win32::FindDialogControl(dialog, id));
    }
    static std::string Selected(HWND dialog, int id) {
        const standin::win32::ControlState c = Control(dialog, id);
        return c.selection >= 0 && size_t(c.selection) < c.items.size() ? c.items[size_t(c.selection)] : "<none>";
    }
    // The texts of the open/closed controls that are visible.
    static std::vector<std::string> OpenStateShown(HWND dialog) {
        std::vector<std::string> shown;
        // Relies on these control ids being consecutive, with SRX_WILL_CLOSE_LABEL the highest.
        // The texts come out in id order, which the expected lists follow.
        for (int id = SRX_PORT_OPEN_LABEL; id <= SRX_WILL_CLOSE_LABEL; ++id) {
            const standin::win32::ControlState c = Control(dialog, id);
            if (c.visible) shown.push_back(c.text);
        }
        return shown;
    }
    std::string Stty(const std::string& device) {
        std::string out;
        if (FILE* pipe = popen(("stty -F " + device + " speed 2>&1").c_str(), "r")) {
            char line[128];
            while (fgets(line, sizeof line, pipe) != nullptr) out += line;
            pclose(pipe);
        }
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }
};

TEST_F(SrxSettingsDialog, TheControlsShowThePortAndTheListsHoldTheirItems) {
    srx::SerialPort* com2 = srx::FindPortByName("COM2");
    // Makes COM2 the port the dialog shows first, so the test needs no action to choose it.
    com2->selected = 1;
    com2->baudIndex = 8;
    com2->parity = 2;
    com2->stopBits = 0;
    com2->dataBits = 0;
    com2->echo = 0;
    com2->inputHandshake = srx::kHandshakeXonXoff;
    com2->outputHandshake = srx::kHandshakeCtsDtr;
    com2->terminalEol = srx::kEolCrLf;
    com2->inputBufferSize = 1000;
    srx::SetOperationsPort(com2);
    srx::State().saveSetupWithExperiment = 1;
    std::vector<std::string> ports, rates, shown;
    std::vector<std::string> selections;
    std::string buffer;
    // 9 is neither ticked nor unticked, so a callback that did not run cannot pass for a control
    // that was read.
    UINT terminal = 9, operations = 9, save = 9;
    // The lambda fills the test's locals by reference; they outlive the dialog, which has ended
    // when RunDialog returns.
    RunDialog({DialogAction::Call([&](HWND d) {
                   ports = Control(d, SRX_PORT_LIST).items;
                   rates = Control(d, SRX_BAUD_LIST).items;
                   for (int id : {SRX_PORT_LIST, SRX_BAUD_LIST, SRX_IN_HANDSHAKE_LIST, SRX_DATA_LENGTH_LIST,
                                  SRX_OUT_HANDSHAKE_LIST, SRX_STOP_BITS_LIST, SRX_PARITY_LIST, SRX_ECHO_LIST,
                                  SRX_EOL_LIST})
                       selections.push_back(Selected(d, id));
                   buffer = Control(d, SRX_BUFFER_EDIT).text;
                   terminal = Control(d, SRX_TERMINAL_CHECK).check;
                   operations = Control(d, SRX_OPERATIONS_CHECK).check;
                   save = Control(d, SRX_SAVE_SETUP_CHECK).check;
                   shown = OpenStateShown(d);
               }),
               DialogAction::Click(IDCANCEL)});
    EXPECT_EQ(ports, (std::vector<std::string>{"COM1", "COM2", "COM3", "COM4"}));
    EXPECT_EQ(rates, (std::vector<std::string>{"300", "600", "1200", "2400", "4800", "9600", "19200", "38400",
                                               "57600", "115200", "230400"}));
    // In the order of the ids read above. The stored codes appear as their texts: baud index 8 as
    // "57600", dataBits 0 as "7", stopBits 0 as "1" and parity 2 as "Even".
    EXPECT_EQ(selections, (std::vector<std::string>{"COM2", "57600", "XON-XOFF", "7", "CTS-DTR", "1", "Even",
                                                    "Off", "CRLF"}));
    EXPECT_EQ(buffer, "1000");
    EXPECT_EQ(terminal, 0u);
    EXPECT_EQ(operations, 1u);
    EXPECT_EQ(save, 1u);
    // For a closed port only these two are visible; the controls for closing and both notes stay
    // hidden.
    EXPECT_EQ(shown, (std::vector<std::string>{"This port is currently closed", "Open this port"}));
    // Cancel: nothing changed, nothing to save.
    EXPECT_FALSE(srx::State().setupChanged);
}

TEST_F(SrxSettingsDialog, AnOpenPortOffersOnlyClosingWhichOkDoes) {
    auto peer = Peer("COM1");
    srx::SerialPort* opened = nullptr;
    ASSERT_EQ(srx::OpenPortByName("COM1", &opened), 0);
    std::vector<std::string> before, ticked;
    RunDialog({DialogAction::ChooseByMouse(SRX_PORT_LIST, "COM1"),
               DialogAction::Call([&](HWND d) { before = OpenStateShown(d); }),
               DialogAction::Click(SRX_CLOSE_PORT_CHECK),
               DialogAction::Call([&](HWND d) { ticked = OpenStateShown(d); }),
               DialogAction::Click(IDOK)});
    EXPECT_EQ(before, (std::vector<std::string>{"This port is currently open", "Close this port"}));
    // Ticking the box adds the note but the port still counts as open: the closing itself waits
    // for OK.
    EXPECT_EQ(ticked, (std::vector<std::string>{"This port is currently open", "Close this port",
                                                "(Port will be closed when you click OK.)"}));
    EXPECT_FALSE(srx::FindPortByName("COM1")->open);
    EXPECT_TRUE(srx::State().setupChanged);

    // Closed now: opening is offered, and OK opens it.
    std::vector<std::string> offered;
    // No port is chosen this time. The dialog comes up on COM1 because that was the port shown
    // when it last ended.
    RunDialog({DialogAction::Click(SRX_OPEN_PORT_CHECK),
               DialogAction::Call([&](HWND d) { offered = OpenStateShown(d); }), DialogAction::Click(IDOK)});
    EXPECT_EQ(offered, (std::vector<std::string>{"This port is currently closed", "Open this port",
                                                 "(Port will be opened when you click OK.)"}));
    EXPECT_TRUE(srx::FindPortByName("COM1")->open);
}

TEST_F(SrxSettingsDialog, SettingsOfAClosedPortAreStoredAndReachTheDeviceWhenItOpens) {
    auto peer = Peer("COM1");
    RunDialog({DialogAction::ChooseByMouse(SRX_PORT_LIST, "COM1"),
               DialogAction::ChooseByMouse(SRX_BAUD_LIST, "19200"),
               DialogAction::ChooseByKeyboard(SRX_PARITY_LIST, "Odd"),
               DialogAction::ChooseByMouse(SRX_DATA_LENGTH_LIST, "7"),
               DialogAction::Type(SRX_BUFFER_EDIT, "10"), DialogAction::Click(IDOK)});
    srx::SerialPort* com1 = srx::FindPortByName("COM1");
    EXPECT_FALSE(com1->open);
    // The rate is looked up from the stored index, so the test does not depend on where 19200
    // stands in the table.
    int32_t rate = 0;
    srx::BaudRateFromIndex(com1->baudIndex, &rate);
    EXPECT_EQ(rate, 19200);
    EXPECT_EQ(com1->parity, 1);
    // 0 is the code for 7 data bits, and 1 stands for 8.
    EXPECT_EQ(com1->dataBits, 0);
    // A size below the least is kept at the least.
    EXPECT_EQ(com1->inputBufferSize, srx::kMinInputBufferSize);
    // The other ports are as they were.
    srx::BaudRateFromIndex(srx::FindPortByName("COM2")->baudIndex, &rate);
    EXPECT_EQ(rate, 9600);

    srx::SerialPort* opened = nullptr;
    // The device is set up only now, from the settings the dialog stored while the port was
    // closed.
    ASSERT_EQ(srx::OpenPortByName("COM1", &opened), 0);
    EXPECT_EQ(Stty(peer->device()), "19200");
}

TEST_F(SrxSettingsDialog, CancelChangesNothingButThePortShownFirstNextTime) {
    // Gives the terminal role to a port beforehand, so that the check after Cancel compares with a
    // real port and not with an empty role.
    srx::SetTerminalPort(srx::FindPortByName("COM1"));
    RunDialog({DialogAction::ChooseByMouse(SRX_PORT_LIST, "COM3"),
               DialogAction::ChooseByMouse(SRX_BAUD_LIST, "300"),
               DialogAction::Click(SRX_OPERATIONS_CHECK),
               DialogAction::Click(SRX_SAVE_SETUP_CHECK),
               DialogAction::Click(IDCANCEL)});
    EXPECT_EQ(srx::FindPortByName("COM3")->baudIndex, srx::kDefaultBaudIndex);
    EXPECT_EQ(srx::OperationsPort(), nullptr);
    EXPECT_EQ(srx::TerminalPort(), srx::FindPortByName("COM1"));
    EXPECT_EQ(srx::State().saveSetupWithExperiment, 0);
    EXPECT_FALSE(srx::State().setupChanged);

    std::string first;
    // The second run makes no choice before reading the list, so "COM3" can only come from the
    // cancelled run.
    RunDialog({DialogAction::Call([&](HWND d) { first = Selected(d, SRX_PORT_LIST); }),
               DialogAction::Click(IDCANCEL)});
    EXPECT_EQ(first, "COM3");
}

TEST_F(SrxSettingsDialog, TheRoleChecksGiveAndTakeTheRolesOnOk) {
    auto peer = Peer("COM1");
    UseTerminalPort("COM1");
    ASSERT_EQ(srx::TerminalPort(), srx::FindPortByName("COM1"));
    UINT terminalShown = 9;
    // The terminal tick is removed on COM1, then the dialog moves to COM2 before OK. The change
    // made for the first port therefore has to survive showing another one.
    RunDialog({DialogAction::ChooseByMouse(SRX_PORT_LIST, "COM1"),
               DialogAction::Call([&](HWND d) { terminalShown = Control(d, SRX_TERMINAL_CHECK).check; }),
               DialogAction::Click(SRX_TERMINAL_CHECK),
               DialogAction::ChooseByMouse(SRX_PORT_LIST, "COM2"),
               DialogAction::Click(SRX_OPERATIONS_CHECK),
               DialogAction::Click(SRX_SAVE_SETUP_CHECK),
               DialogAction::Click(IDOK)});
    EXPECT_EQ(terminalShown, 1u);
    EXPECT_EQ(srx::TerminalPort(), nullptr);
    EXPECT_EQ(srx::OperationsPort(), srx::FindPortByName("COM2"));
    EXPECT_EQ(srx::State().saveSetupWithExperiment, 1);
    EXPECT_TRUE(srx::State().setupChanged);
    // The status line follows the roles: an empty terminal role reads "Off line", and the
    // operations port is given by name although it was not opened here.
    EXPECT_EQ(Window()->status, "Terminal port: Off line.  Operations port: COM2.");
}

TEST_F(SrxSettingsDialog, AFailedOpeningIsShownWithItsPortAndTheRestIsStillApplied) {
    // COM3 is mapped to nothing: it cannot be opened.
    RunDialog({DialogAction::ChooseByMouse(SRX_PORT_LIST, "COM3"), DialogAction::Click(SRX_OPEN_PORT_CHECK),
               DialogAction::ChooseByMouse(SRX_ECHO_LIST, "Off"), DialogAction::Click(SRX_OPERATIONS_CHECK),
               DialogAction::Click(IDOK)},
              1);
    const std::vector<std::string> boxes = MessageBoxTexts();
    // Must stop the test on failure, since boxes[0] is read next.
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with position 0 tests only the beginning of the text, so the error's own wording after
    // the colon is not compared.
    EXPECT_EQ(boxes[0].rfind("SRX Error: While opening COM3 port, the following error occurred: ", 0), 0u)
        << boxes[0];
    // Both changes were made in the same run as the failed opening, so OK went on after the error.
    // The role can be held by a port that is not open.
    EXPECT_EQ(srx::FindPortByName("COM3")->echo, 0);
    EXPECT_EQ(srx::OperationsPort(), srx::FindPortByName("COM3"));
}

}  // namespace
}  // namespace srx_test
