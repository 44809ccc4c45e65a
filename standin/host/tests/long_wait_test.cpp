// A plug-in that waits without end inside one message (a scan whose trigger
// never comes) asks the host again and again whether the user wants to
// stop: the host's request log and its history stay at their bounds however
// long it waits, and a script's stop at the Nth poll ends the wait as the
// user's Ctrl-Break would.
#include <standin/host.h>

#include <orvik/host_record.h>
#include <orvik/text_utilities.h>

#include "script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using standin::TheHost;

class LongWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        BindHostRecord(TheHost().Attach("self", {}).record);
    }
    void TearDown() override { TheHost().Reset(); }

    // Runs the script; false when it failed (the reason in failure_).
    bool Run(const std::string& text) {
        out_.str("");
        standin::ScriptRunner runner({}, out_);
        return runner.RunTextCapturingFailure(text, "s", &failure_);
    }

    std::ostringstream out_;
    std::string failure_;
};

TEST_F(LongWaitTest, TheRequestLogKeepsTheLatestRequests) {
    constexpr uint64_t kPolls = 1000000;
    size_t largest = 0;
    for (uint64_t i = 0; i < kPolls; ++i) {
        PollHostAbort();
        largest = std::max(largest, TheHost().RequestLog().size());
    }
    EXPECT_LE(largest, standin::kRequestLogLimit);
    EXPECT_GE(TheHost().RequestLog().size(), standin::kRequestLogLimit / 2);
    EXPECT_EQ(TheHost().RequestsLogged(), kPolls);
    const uint64_t before = TheHost().RequestsLogged();
    HostCall1(8, "stopped\r");  // printed to the history
    ASSERT_EQ(TheHost().RequestLogSince(before).size(), 1u);
    EXPECT_EQ(TheHost().RequestLogSince(before)[0].code, 8);
    EXPECT_EQ(TheHost().RequestLogSince(0).size(), TheHost().RequestLog().size());
    TheHost().ClearRequestLog();
    EXPECT_EQ(TheHost().RequestsLogged(), 0u);
}

TEST_F(LongWaitTest, TheHistoryKeepsTheLatestWholeLines) {
    constexpr int kLines = 1000000;
    size_t largest = 0;
    uint64_t printed = 0;
    for (int i = 0; i < kLines; ++i) {
        const std::string line = "waiting, poll " + std::to_string(i) + "\r";
        TheHost().PrintToHistory(line);
        printed += line.size();
        largest = std::max(largest, TheHost().HistoryText().size());
    }
    EXPECT_LE(largest, standin::kHistoryLimit);
    const std::vector<std::string> lines = TheHost().HistoryLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "waiting, poll 999999");
    EXPECT_EQ(lines.front(), "waiting, poll " + std::to_string(kLines - int(lines.size())));
    EXPECT_EQ(TheHost().HistoryLinesDropped() + lines.size(), uint64_t(kLines));
    EXPECT_EQ(TheHost().HistoryMark(), printed);
    // What was printed from a mark on, also when lines went meanwhile.
    const uint64_t mark = TheHost().HistoryMark();
    TheHost().PrintToHistory("stopped\r");
    EXPECT_EQ(TheHost().HistorySince(mark), "stopped\r");
    EXPECT_EQ(TheHost().HistorySince(0), TheHost().HistoryText());
    // The listing says how many lines it no longer has.
    ASSERT_TRUE(Run("@dump-history\n")) << failure_;
    const std::string listing = out_.str();
    EXPECT_EQ(listing.substr(0, listing.find('\n') + 1),
              "| (" + std::to_string(TheHost().HistoryLinesDropped()) + " earlier lines not kept)\n");
    EXPECT_TRUE(listing.ends_with("| waiting, poll 999999\n| stopped\n"));
    TheHost().ClearHistory();
    EXPECT_EQ(TheHost().HistoryMark(), 0u);
    EXPECT_EQ(TheHost().HistoryLinesDropped(), 0u);
}

// A line longer than half the bound, printed last, loses its start and
// keeps its end: the newest text is what a user looks for.
TEST_F(LongWaitTest, TheNewestLineKeepsItsEndHoweverLong) {
    // Two lines of 1 MiB, then one of 4 MiB that ends in "END".
    std::string script = "String s = \"0123456789abcdef\"\n";
    for (int i = 0; i < 16; ++i) script += "s = s + s\n";
    script += "Print s\nPrint s\ns = s + s + s + s + \"END\"\nPrint s\n@dump-history\n";
    ASSERT_TRUE(Run(script)) << failure_;
    const size_t longLine = (size_t(4) << 20) + 3;
    const std::vector<std::string> lines = TheHost().HistoryLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(TheHost().HistoryLinesDropped(), 2u);
    EXPECT_EQ(lines[0].size(), standin::kHistoryLimit / 2 - 1);
    EXPECT_TRUE(lines[0].ends_with("cdef0123456789abcdefEND"));
    EXPECT_EQ(TheHost().HistoryMark(), 2 * ((size_t(1) << 20) + 1) + longLine + 1);
    const std::string listing = out_.str();
    const size_t dump = listing.rfind("| (2 earlier lines not kept)\n| ");
    ASSERT_NE(dump, std::string::npos);
    EXPECT_TRUE(listing.ends_with("abcdefEND\n"));

    // Older lines still go whole: a short line that passes the bound cuts
    // through the long line before it, which goes with everything older.
    TheHost().PrintToHistory(std::string(standin::kHistoryLimit / 2 - 2, 'x') + "\r");
    TheHost().PrintToHistory("last\r");
    EXPECT_EQ(TheHost().HistoryLines(), std::vector<std::string>{"last"});
    EXPECT_EQ(TheHost().HistoryLinesDropped(), 4u);
}

TEST_F(LongWaitTest, AScriptStopsTheWaitAtTheNthPoll) {
    struct Case {
        const char* script;
        std::vector<int32_t> queued;   // AbortAnswers
        std::vector<int32_t> answers;  // of the polls that follow
    } cases[] = {
        {"@stop-at-abort-poll 1\n", {}, {1, 0, 0}},
        {"@stop-at-abort-poll 3\n", {}, {0, 0, 1, 0, 0}},
        // The queued answers are taken as before; the stop is counted among them.
        {"@stop-at-abort-poll 2\n", {0, 0, 0}, {0, 1, 0, 0}},
        {"@stop-at-abort-poll 2\n", {5}, {5, 1, 0}},
        // A second directive replaces the first.
        {"@stop-at-abort-poll 1\n@stop-at-abort-poll 4\n", {}, {0, 0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        TheHost().AbortAnswers().assign(c.queued.begin(), c.queued.end());
        ASSERT_TRUE(Run(c.script)) << c.script << failure_;
        std::vector<int32_t> answers;
        for (size_t i = 0; i < c.answers.size(); ++i) answers.push_back(PollHostAbort());
        EXPECT_EQ(answers, c.answers) << c.script;
    }
    // A high N: the polls before it all answer 0.
    ASSERT_TRUE(Run("@stop-at-abort-poll 100000\n")) << failure_;
    int polls = 1;
    while (PollHostAbort() == 0 && polls < 200000) ++polls;
    EXPECT_EQ(polls, 100000);
    // A reset takes a pending stop back.
    ASSERT_TRUE(Run("@stop-at-abort-poll 1\n")) << failure_;
    TheHost().Reset();
    BindHostRecord(TheHost().Attach("self", {}).record);
    EXPECT_EQ(PollHostAbort(), 0);
}

TEST_F(LongWaitTest, AMalformedStopDirectiveStopsTheScriptWithItsUsage) {
    for (const char* line : {"@stop-at-abort-poll", "@stop-at-abort-poll 0", "@stop-at-abort-poll -2",
                             "@stop-at-abort-poll x", "@stop-at-abort-poll 1 2"}) {
        EXPECT_FALSE(Run(std::string(line) + "\n")) << line;
        EXPECT_NE(failure_.find("s:1: usage: @stop-at-abort-poll N (the poll that finds the stop, from 1)"),
                  std::string::npos)
            << line << "\n" << failure_;
    }
}

}  // namespace
