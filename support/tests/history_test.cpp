// History, command text, dialog command delivery and the plug-in's own
// indexed strings.
#include <orvik/history.h>

#include <standin/host.h>

#include <gtest/gtest.h>

#include <cstring>

// The two symbols mark the start and the end of a resource block linked into the test program.
// Only their addresses count: the difference between them is the block's size in bytes.
extern "C" const uint8_t orvik_resources_begin[];
extern "C" const uint8_t orvik_resources_end[];

namespace {

using standin::TheHost;

// SetUp only resets the host. A test attaches by itself, because some need another host version
// and the version has to be set before the attachment.
class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override { TheHost().Reset(); }
    void TearDown() override { TheHost().Reset(); }

    // The test program plays a plug-in whose resources are the examples'
    // (string list 1100 holds "first" and "second").
    void AttachToHost(uint16_t major = 3, uint16_t minor = 1, uint16_t third = 3) {
        // The version comes first because BindHostRecord leaves HostVersion set for the host it
        // finds, and functions such as HostRequest71 choose their request by the host's age.
        TheHost().SetVersion(major, minor, third);
        std::span<const uint8_t> resources{orvik_resources_begin,
                                           size_t(orvik_resources_end - orvik_resources_begin)};
        BindHostRecord(TheHost().Attach("self", resources).record);
        // Empties the log last, so that tests can count their own requests from zero.
        TheHost().ClearRequestLog();
    }
};

// The carriage return ends the line and is not part of it: "one\r" becomes the history line "one".
// Printing goes out as request 8, so an answer set for that code is what HistoryPrint returns.
TEST_F(HistoryTest, HistoryPrintAnswersTheHostsAnswer) {
    AttachToHost();
    EXPECT_EQ(HistoryPrint("one\r"), 0);
    EXPECT_EQ(TheHost().HistoryLines(), std::vector<std::string>{"one"});
    // A host that cannot print says so, and the caller hears it.
    TheHost().SetRequestAnswer(8, 1);
    EXPECT_EQ(HistoryPrint("two\r"), 1);
}

// One function, two requests: a host of version 3.1.3 gets code 71 without items, while 1.5.0 gets
// code 9, which runs command text, with an empty text. In both cases the host's answer is passed
// back, as the 33 shows.
TEST_F(HistoryTest, Request71GoesToNewHostsAndAnEmptyRequest9ToOldOnes) {
    AttachToHost(3, 1, 3);
    EXPECT_EQ(HostRequest71(), 0);
    ASSERT_EQ(TheHost().RequestLog().size(), 1u);
    EXPECT_EQ(TheHost().RequestLog()[0].code, 71);
    EXPECT_TRUE(TheHost().RequestLog()[0].items.empty());

    // A fresh start for the second host; the log must again hold exactly one request.
    TheHost().Reset();
    AttachToHost(1, 5, 0);
    TheHost().SetRequestAnswer(9, 33);
    EXPECT_EQ(HostRequest71(), 33);
    ASSERT_EQ(TheHost().RequestLog().size(), 1u);
    EXPECT_EQ(TheHost().RequestLog()[0].code, 9);
    ASSERT_EQ(TheHost().Commands().handed.size(), 1u);
    EXPECT_EQ(TheHost().Commands().handed[0].code, 9);
    EXPECT_EQ(TheHost().Commands().handed[0].text, "");
}

// The three functions differ in their request: 9, 70 and 49. Only code 70 is given an answer, so
// the 7 must come from ExecuteCommandText and the others return 0. Request 49 also carries a mode,
// and kCommandLinePlace, which arrives as 1, puts the text on the command line.
TEST_F(HistoryTest, CommandTextGoesOutWithItsRequestAndTheHostsAnswerComesBack) {
    AttachToHost();
    TheHost().SetRequestAnswer(70, 7);
    EXPECT_EQ(ExecuteCommandText9("Edit wave0"), 0);
    EXPECT_EQ(ExecuteCommandText("Make/O w"), 7);
    EXPECT_EQ(SendToCommandLine("Display w", kCommandLinePlace), 0);
    const auto& handed = TheHost().Commands().handed;
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_EQ(handed[0].code, 9);
    EXPECT_EQ(handed[0].text, "Edit wave0");
    EXPECT_EQ(handed[1].code, 70);
    EXPECT_EQ(handed[1].text, "Make/O w");
    EXPECT_EQ(handed[2].code, 49);
    EXPECT_EQ(handed[2].mode, 1);
    EXPECT_EQ(TheHost().Commands().commandLine, "Display w");
}

// Destination 1 sends request 49 with mode 3, destination 2 the same request with mode 1, and 3
// fills the clipboard without asking the host for anything. Any other number, here 4, 0 and -1,
// does nothing and returns 0.
TEST_F(HistoryTest, EachDialogButtonDeliversTheCommandToItsDestination) {
    AttachToHost();
    const char command[] = "Sonel/P=home \"x.wav\"";
    struct Case {
        int32_t destination;
        // The first item is the address of the command itself, as a 32-bit value, so the same text
        // at another address would not match.
        std::vector<uint32_t> items;  // of request 49; empty: no request
        bool clipboard;
        int32_t answer = 0;
    } cases[] = {
        // The host runs the command, and no plug-in brings Sonel here.
        {1, {uint32_t(reinterpret_cast<uintptr_t>(command)), 3}, false, 704},
        {2, {uint32_t(reinterpret_cast<uintptr_t>(command)), 1}, false},
        {3, {}, true},
        {4, {}, false},
        {0, {}, false},
        {-1, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination);
        TheHost().ClearRequestLog();
        // Without this the clipboard filled by destination 3 would still be there for the cases
        // after it, which expect it empty.
        TheHost().Scrap() = {};
        EXPECT_EQ(DeliverDialogCommand(command, c.destination), c.answer);
        const auto& log = TheHost().RequestLog();
        if (c.items.empty()) {
            EXPECT_TRUE(log.empty());
        } else {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].code, 49);
            EXPECT_EQ(log[0].items, c.items);
        }
        const standin::Clipboard& scrap = TheHost().Scrap();
        EXPECT_EQ(scrap.holdsData, c.clipboard);
        if (c.clipboard) {
            EXPECT_EQ(scrap.type, MakeResType("TEXT"));
            // The characters only: no terminator.
            EXPECT_EQ(std::string(scrap.data.begin(), scrap.data.end()), command);
            EXPECT_EQ(scrap.data.size(), std::strlen(command));
        }
    }
}

// Indexes count from 1. An index of 0, a negative one, one past the last string and a list that
// does not exist all give an empty string and no error, so a caller cannot tell them from a string
// that is empty.
TEST_F(HistoryTest, OwnIndexedStringsComeFromTheOwnStringListOrAreEmpty) {
    AttachToHost();
    struct Case {
        int32_t list, index;
        const char* want;
    } cases[] = {{1100, 1, "first"}, {1100, 2, "second"}, {1100, 3, ""},
                 {1100, 0, ""},      {1100, -4, ""},      {4321, 1, ""}};
    for (const Case& c : cases) {
        char buffer[256];
        // Old text in the buffer shows that a string that is not found empties it and does not
        // leave it alone.
        std::strcpy(buffer, "left over");
        GetOwnIndexedString(buffer, c.list, c.index);
        EXPECT_STREQ(buffer, c.want) << c.list << " " << c.index;
    }
}

// The missing item 9 is still sent as a print request with empty text, so the log holds two
// requests while the history shows only "second".
TEST_F(HistoryTest, PrintingAStringListItemBeyondTheListPrintsAnEmptyText) {
    AttachToHost();
    HistoryPrintResString(1100, 2);
    HistoryPrintResString(1100, 9);
    const auto& log = TheHost().RequestLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].code, 8);
    EXPECT_EQ(log[0].note, "second");
    EXPECT_EQ(log[1].code, 8);
    EXPECT_EQ(log[1].note, "");
    EXPECT_EQ(TheHost().HistoryText(), "second");
}

}  // namespace
