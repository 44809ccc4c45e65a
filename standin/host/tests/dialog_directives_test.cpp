// The script directives that answer dialogs and popups and check the
// command text plug-ins hand over: Sonel's Save WAV File dialog driven to
// its end from a script, popups answered by number and text, and every
// malformed directive refused with a line that names the problem while
// nothing is queued.
#include "script_failure.h"

#include <standin/win32.h>

#include <orvik_host.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>

#include <unistd.h>

namespace {

using standin::TheHost;

// The host is one object shared by the whole process, so it is reset on both sides of a test.
// Otherwise plug-ins, history or queued answers could reach the next one.
class DialogDirectivesTest : public ::testing::Test {
protected:
    void SetUp() override { TheHost().Reset(); }
    void TearDown() override { TheHost().Reset(); }

    // Runs the script; the reason the first failing line gave (empty when
    // none failed).
    std::string Failure(const std::string& script) { return standin::test::ScriptFailure(script, out); }

    // A member, so that a test can still search the printed lines after Failure has returned.
    std::ostringstream out;
};

TEST_F(DialogDirectivesTest, ASaveWavDialogIsDrivenToItsEndAndItsCommandChecked) {
    // The answer is queued before the menu item opens the dialog, because the dialog takes its
    // actions from the queue. Each level of quoting doubles the backslash: the dialog is given
    // E:\out.wav, the command it builds has E:\\out.wav, and the script must quote that as
    // E:\\\\out.wav. Loading the saved file back proves the samples, 0 to 15000, which fit in 16
    // bits.
    EXPECT_EQ(Failure(R"(@load sonel
@map-scratch-drive E
Make/N=16/W tone = p * 1000
SetScale/P x 0, 0.000125, "s", tone
# The wave, the file name, then Do It: the dialog hands its command over,
# which saves the file.
@answer-dialog 1100 list 1010 "tone" type 1006 "E:\\out.wav" click 1
@menu "Save Waves" "Save WAV Sound File..."
@expect-command-text "Sonelsave/B=16 tone as \"E:\\\\out.wav\""
Sonel/Q "E:out.wav"
@expect-wave out 0 1000 2000 3000 4000 5000 6000 7000 8000 9000 10000 11000 12000 13000 14000 15000
)"),
              "");
    // The message after << is evaluated only when the check fails, so Reports()[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(standin::win32::Reports().empty()) << standin::win32::Reports()[0].text;
    // Zero means that the dialog took the one queued answer.
    EXPECT_EQ(standin::win32::PendingAnswers(), 0u);
}

TEST_F(DialogDirectivesTest, ADoItWhoseCommandFailsShowsTheHostsAlertForIt) {
    // The file the dialog names is a folder: Sonelsave, run by Do It, fails
    // with 13 (no file that can be opened), which the host shows under the
    // command as for a typed one.
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs at the same time from sharing a folder.
    const fs::path folder = fs::temp_directory_path() / ("doit_alert_" + std::to_string(::getpid()));
    // A directory called out.wav makes the later attempt to open that name as a file fail, which
    // is what brings up the alert.
    fs::create_directories(folder / "out.wav");
    // The script is put together from pieces because the mapped folder is known only at run time;
    // the rest stays in a raw string.
    const std::string failure = Failure("@load sonel\n@map-drive E " + folder.string() + R"(
Make/N=16/W tone = p * 1000
SetScale/P x 0, 0.000125, "s", tone
@answer-dialog 1100 list 1010 "tone" type 1006 "E:\\out.wav" click 1
@menu "Save Waves" "Save WAV Sound File..."
@expect-alert "Sonelsave/B=16 tone as \"E:\\\\out.wav\"" 13
)");
    fs::remove_all(folder);
    EXPECT_EQ(failure, "");
    // The printed line shows the command as it was handed over: its own quotes are not escaped,
    // and its backslash is doubled once, not twice as in the directive.
    EXPECT_NE(out.str().find("  alert \"Sonelsave/B=16 tone as \"E:\\\\out.wav\"\": error 13: "), std::string::npos)
        << out.str();
}

TEST_F(DialogDirectivesTest, DumpCommandTextListsEachTextWithItsRequest) {
    // Choosing the append item gives /A, and with no file name typed the command has no "as" part.
    // Click 3 hands over the text without running it, so it is left on the command line, as the
    // last check shows.
    EXPECT_EQ(Failure(R"(@load sonel
Make/N=16/W tone = p
SetScale/P x 0, 0.000125, "s", tone
@answer-dialog 1100 choose 1017 "Append to existing file" list 1010 "tone" click 3
@menu "Save Waves" "Save WAV Sound File..."
@dump-command-text
@expect-command-text "Sonelsave/A/B=16 tone"
)"),
              "");
    EXPECT_NE(out.str().find("| request 49 mode 1: Sonelsave/A/B=16 tone\n"), std::string::npos) << out.str();
    EXPECT_EQ(TheHost().Commands().commandLine, "Sonelsave/A/B=16 tone");
}

// A popup's result holds the menu id in the high word and the item, counted from 1, in the low
// word. Answers are used up in the order queued: 2 picks "12", the text "16" picks the third item,
// and 0 makes the whole result 0.
TEST_F(DialogDirectivesTest, PopupsAreAnsweredByNumberOrByText) {
    // The answers are queued before any menu exists, so the directive can check only their form.
    // Whether the menu has such an item is found out when the popup opens.
    EXPECT_EQ(Failure("@answer-popup 2\n@answer-popup \"16\"\n@answer-popup 0\n"), "");
    MenuHandle menu = newmenu(1109, "ddd");
    appendmenu(menu, "8;12;16");
    EXPECT_EQ(PopUpMenuSelect(menu, 10, 10, 1), (1109 << 16) | 2);
    // The quoted "16" is the item's text, not an item number.
    EXPECT_EQ(PopUpMenuSelect(menu, 10, 10, 1), (1109 << 16) | 3);
    EXPECT_EQ(PopUpMenuSelect(menu, 10, 10, 1), 0);
    // Even the answer 0 counts as scripted: it is a deliberate choice of nothing, unlike a popup
    // that finds the queue empty.
    EXPECT_TRUE(TheHost().Toolbox().popups.shown.back().scripted);
}

// A plug-in's popup in a script: an answer chooses its item; an answer that
// names no item, or none at all, chooses nothing and says so in a line.
TEST_F(DialogDirectivesTest, APlugInsPopupTakesTheScriptsAnswerOrSaysWhyNothingWasChosen) {
    EXPECT_EQ(Failure(R"(@load testplugin
@answer-popup "16"
TestPopup
@answer-popup "32"
TestPopup
@answer-popup 4
TestPopup
TestPopup
)"),
              "");
    auto history = TheHost().HistoryLines();
    // The four popups in order: "16" is the third item, "32" is no item's text, 4 is past the
    // three items, and the last popup finds no answer queued.
    const std::vector<std::string> chosen = {"TestPopup chose 3", "TestPopup chose 0", "TestPopup chose 0",
                                             "TestPopup chose 0"};
    std::vector<std::string> seen;
    // The history may hold other lines, so only those that begin with the command's own report are
    // compared.
    for (const std::string& line : history)
        if (line.rfind("TestPopup chose", 0) == 0) seen.push_back(line);
    EXPECT_EQ(seen, chosen);
    const std::string& o = out.str();
    // An answer that fits must leave no complaint in the output.
    EXPECT_EQ(o.find("popup menu 1109: no item \"16\""), std::string::npos) << o;
    EXPECT_NE(o.find("> TestPopup\n  popup menu 1109: no item \"32\", nothing chosen\n"), std::string::npos) << o;
    EXPECT_NE(o.find("  popup menu 1109: no item 4, nothing chosen\n"), std::string::npos) << o;
    EXPECT_NE(o.find("  popup menu 1109: no answer queued, nothing chosen\n"), std::string::npos) << o;
    // Each popup recorded what it offered.
    const auto& shown = TheHost().Toolbox().popups.shown;
    // Popups are recorded whether or not something was chosen, hence four. These two checks are
    // ASSERTs because the next lines index into the lists.
    ASSERT_EQ(shown.size(), 4u);
    ASSERT_EQ(shown[0].items.size(), 3u);
    EXPECT_EQ(shown[0].items[2].text, "16");
}

// problem is searched for as a part of the failure text, so some entries give only its beginning.
TEST_F(DialogDirectivesTest, MalformedDirectivesAreRefusedWithTheProblemAndQueueNothing) {
    struct Case {
        const char* line;
        const char* problem;
    };
    // The entries go from the directive's form to the template, the action word, its arguments and
    // the kind of the item. "click 1 click 99" has a good first action and a bad second: the whole
    // directive has to be checked before anything is queued. 70000 and 40000 lie just beyond the
    // accepted ranges, which end at 65535 and 32767.
    const Case cases[] = {
        {"@answer-dialog", "usage: @answer-dialog TEMPLATE-ID ACTION..."},
        {"@answer-dialog 300", "usage: @answer-dialog TEMPLATE-ID ACTION..."},
        {"@answer-dialog 0 click 1", "bad dialog template 0: a number from 1 to 65535 or a name"},
        {"@answer-dialog 70000 click 1", "bad dialog template 70000"},
        {"@answer-dialog 12x click 1", "bad dialog template 12x"},
        {"@answer-dialog 301 click 1", "no loaded plug-in has the dialog template #301"},
        {"@answer-dialog SAVEDIALOG click 1", "no loaded plug-in has the dialog template SAVEDIALOG"},
        {"@answer-dialog 300 press 1", "bad dialog action \"press\": click, type, choose, list or close"},
        {"@answer-dialog 300 \"click\" 1", "bad dialog action \"click\""},
        {"@answer-dialog 300 click", "@answer-dialog click needs ID"},
        {"@answer-dialog 300 type 6", "@answer-dialog type needs ID \"TEXT\""},
        {"@answer-dialog 300 click x", "bad item id x for click"},
        {"@answer-dialog 300 click 99", "dialog template #300 of testplugin has no item 99"},
        {"@answer-dialog 300 click 1 click 99", "dialog template #300 of testplugin has no item 99"},
        {"@answer-dialog 300 choose 3 0", "item 3 of dialog template #300 is a Button: it cannot take choose"},
        {"@answer-dialog 300 list 7 0", "item 7 of dialog template #300 is a ComboBox: it cannot take list"},
        {"@answer-dialog 300 type 3 \"a\"", "item 3 of dialog template #300 is a Button: it cannot take type"},
        {"@answer-dialog 300 type 6 abc", "type 6 needs a quoted \"TEXT\", got abc"},
        {"@answer-dialog 300 choose 7 -1", "bad item index -1 for choose (from 0, or a quoted text)"},
        {"@answer-dialog 300 choose 7 \"\"", "choose 7 needs an item text, got \"\""},
        {"@answer-dialog 300 click 1 \"unclosed", "unterminated string"},
        {"@answer-popup", "usage: @answer-popup ITEM"},
        {"@answer-popup 1 2", "usage: @answer-popup ITEM"},
        {"@answer-popup -1", "bad popup item -1: a number from 0 to 32767 or a quoted \"TEXT\""},
        {"@answer-popup 40000", "bad popup item 40000"},
        {"@answer-popup Scatter", "bad popup item Scatter"},
        {"@answer-popup \"\"", "bad popup item \"\": an item text cannot be empty"},
        {"@dump-command-text all", "usage: @dump-command-text"},
        {"@expect-command-text", "usage: @expect-command-text \"TEXT\""},
        {"@expect-command-text \"Print 1\"", "no command text \"Print 1\" was handed over (none was handed over)"},
    };
    for (const Case& c : cases) {
        // Without a reset for each case, an answer queued wrongly by one line would show up in the
        // counts of the next.
        TheHost().Reset();
        std::string failure = Failure(std::string("@load testplugin\n") + c.line + "\n");
        EXPECT_NE(failure.find("s:2: "), std::string::npos) << c.line << "\n" << failure;
        EXPECT_NE(failure.find(c.problem), std::string::npos) << c.line << "\n" << failure;
        EXPECT_EQ(standin::win32::PendingAnswers(), 0u) << c.line;
        EXPECT_TRUE(TheHost().Toolbox().popups.answers.empty()) << c.line;
    }
}

TEST_F(DialogDirectivesTest, AWellFormedAnswerIsQueuedForItsTemplate) {
    EXPECT_EQ(Failure("@load testplugin\n"
                      "@answer-dialog 300 click 3 type 6 \"a b\" choose 7 1 choose 7 \"Green\" close\n"),
              "");
    // The actions are taken back from the queue as the dialog would get them, which shows both
    // their order and how each was parsed.
    std::vector<standin::win32::DialogAction> actions;
    ASSERT_TRUE(standin::win32::TakeDialogScript(300, &actions));
    ASSERT_EQ(actions.size(), 5u);
    using Kind = standin::win32::DialogAction::Kind;
    EXPECT_EQ(actions[0].kind, Kind::Click);
    EXPECT_EQ(actions[0].control, 3);
    EXPECT_EQ(actions[1].kind, Kind::Type);
    EXPECT_EQ(actions[1].text, "a b");
    EXPECT_EQ(actions[2].kind, Kind::ChooseByMouse);
    // An unquoted word after choose is an index counted from 0, so 1 means the second entry; a
    // quoted one, as in the next action, is matched by its text.
    EXPECT_EQ(actions[2].index, 1);
    EXPECT_EQ(actions[3].text, "Green");
    EXPECT_EQ(actions[4].kind, Kind::CloseBox);
}

}  // namespace
