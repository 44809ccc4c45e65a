/*
 * Calls the gateway's main function inside the test process and judges each run by what it leaves
 * behind: the log, the page, the launches recorded by the Windows layer and the counts kept by a
 * scripted DDE host. The environment has to be set, and a host or rival window made, before Run,
 * since one call handles the whole request and takes its window down before returning. Tests that
 * loop over cases call FreshLayer for each one, because log, launches and gateway state are shared
 * by everything in the process.
 */
#include "dde_blocks.h"
#include "gateway_limits.h"
#include "gateway_main.h"
#include "gateway_test_support.h"
#include "scripted_host.h"
#include "url_coding.h"

namespace {

using namespace orvikcgi;
using namespace gateway_test;
using standin::win32::WinExecCalls;

class GatewayRun : public GatewayTest {
protected:
    // The answer order is reached through the class and not through a host object, so entries of
    // an earlier test could remain if they were not cleared here.
    void SetUp() override {
        GatewayTest::SetUp();
        ScriptedHost::AnswerOrder().clear();
    }
    int Run(int show = SW_SHOWDEFAULT) { return GatewayMain(instance(), nullptr, const_cast<char*>(""), show); }
};

// The first gateway is only an open window in this same process, which is enough for Run to find
// it. The empty message queue at the end shows that nothing was posted to that window either.
TEST_F(GatewayRun, ASecondGatewayGetsTheBusyPageAndLeavesTheFirstAlone) {
    HWND first = OpenGateway(instance());
    ASSERT_NE(first, nullptr);
    environment.Set({"REQUEST_METHOD=GET", "QUERY_STRING=a=1"});
    ScriptedHost host(instance());
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Output(), kBusyPage);
    EXPECT_TRUE(IsWindow(first));
    EXPECT_EQ(host.initiates, 0) << "the second gateway talked to no host";
    EXPECT_TRUE(WinExecCalls().empty());
    EXPECT_TRUE(standin::win32::QueuedMessages().empty());
}

TEST_F(GatewayRun, AGatewayThatSteppedBackIsBusyEvenWhenTheOtherHasEndedMeanwhile) {
    environment.Set({"REQUEST_METHOD=GET", "QUERY_STRING=a=1"});
    Interleaving interleaving(instance());
    // The other gateway looked at the same moment and made its window first;
    // it ends while this one takes its own window down again.
    HWND other = interleaving.MakeOtherWindow("");
    // Both actions are set after MakeOtherWindow because that window has the same class: its own
    // WM_CREATE would otherwise use up whenMade. It starts without a caption and gets the status
    // window's title only while this gateway's window is being made, so a look before that moment
    // finds no such title.
    interleaving.whenMade = [&] { SetWindowTextA(other, "Orvik CGI Status"); };
    // Destroying the other window sends WM_DESTROY through the same procedure again. The action
    // was emptied before it was called, so it does not run a second time.
    interleaving.whenDestroyed = [&] { DestroyWindow(other); };
    ScriptedHost host(instance());
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Output(), kBusyPage);
    EXPECT_FALSE(IsWindow(other));
    EXPECT_EQ(host.initiates, 0) << "the gateway that stepped back talked to no host";
}

TEST_F(GatewayRun, ANormalRequestLogsItsStepsInOrderAndHandsTheHostBothTexts) {
    environment.Set({"REQUEST_METHOD=GET", "QUERY_STRING=name=J%C3%BCrg+x&n=2", "HTTP_ACCEPT=text/html",
                     "REMOTE_ADDR=10.0.0.7"});
    ScriptedHost host(instance());
    EXPECT_EQ(Run(), 0);
    // QUERY_STRING is left out of this list since it travels in a variable of its own. Values are
    // percent-encoded, dots and slashes included, and the last entry also ends in an ampersand.
    std::string environmentList = "REQUEST_METHOD=GET&HTTP_ACCEPT=text%2Fhtml&REMOTE_ADDR=10%2E0%2E0%2E7&";
    // The log shows the first 20 characters of a value and then three dots. The query is exactly
    // 20 characters long, so it appears whole and still gets the dots.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "Starting...",
                              "Query String = [name=J%C3%BCrg+x&n=2]",
                              "DDE link established.",
                              "Setting string variable QZ_EnvironmentList to \"REQUEST_METHOD=GET&H...\"",
                              "Sending DDE block...",
                              "Sent. Analysing response...",
                              "OK",
                              "Setting string variable QZ_QueryString to \"name=J%C3%BCrg+x&n=2...\"",
                              "Sending DDE block...",
                              "Sent. Analysing response...",
                              "OK",
                              "Checking if QZ_CGI exists...",
                              "QZ_CGI doesn't exist!",
                              "Send commands failed. Err= -1 from QZ_CGI",
                          }));
    // Two pokes set the variables and the third belongs to the check for QZ_CGI; each is followed
    // by one request for its response. The assertion guards the indexing below.
    ASSERT_EQ(host.pokes.size(), 3u);
    EXPECT_EQ(host.pokes[0].payload, BuildPutObjPayload("QZ_EnvironmentList", environmentList));
    EXPECT_EQ(host.pokes[1].payload, BuildPutObjPayload("QZ_QueryString", "name=J%C3%BCrg+x&n=2"));
    EXPECT_EQ(host.requests, 3);
    // The window is gone and the conversation with it; nothing is left over.
    EXPECT_FALSE(IsWindow(Gateway().statusWindow));
    // The conversation must be ended once, and the atoms and global memory blocks used for it
    // given back, whichever side had to free them.
    EXPECT_EQ(host.terminates, 1);
    EXPECT_EQ(standin::win32::GlobalAtomCount(), 0u);
    EXPECT_EQ(standin::win32::GlobalBlockCount(), 0u);
    EXPECT_TRUE(WinExecCalls().empty());
}

TEST_F(GatewayRun, TheQueryIsNotSetWhenTheEnvironmentWasRefused) {
    environment.Set({"REQUEST_METHOD=GET", "QUERY_STRING=a=1"});
    ScriptedHost host(instance());
    // The single scripted reply carries result 1 for the first poke, the environment list. The run
    // must stop there, so a second poke would mean the query was sent after a refusal.
    host.replies = {ReplyScript::Data("PutWave reply", PutWaveReplyPayload(1))};
    Run();
    ASSERT_EQ(host.pokes.size(), 1u);
    EXPECT_EQ(LogLines().back(), "Error 1");
    EXPECT_EQ(Output(), kGenericPage);
}

// The launch itself succeeds here but the host stays silent, so both broadcasts fail. The exit
// code is still 0: the failure is told by the page alone.
TEST_F(GatewayRun, WithoutAHostOrDelayTheHostIsStartedAndTheGenericPageFollows) {
    environment.Set({"REQUEST_METHOD=GET", "QUERY_STRING=a=1"});
    ScriptedHost silent(instance(), /*answersInitiate=*/false);
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(WinExecCalls().size(), 1u);
    EXPECT_EQ(WinExecCalls()[0].commandLine, "\"Orvik.exe\"");
    EXPECT_EQ(WinExecCalls()[0].show, UINT(SW_SHOWNOACTIVATE));
    EXPECT_EQ(silent.initiates, 2) << "the broadcast is tried again after the launch";
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Starting...", "Query String = [a=1]",
                                                    "Couldn't connect to Orvik; attempting launch...",
                                                    "Attempting DDE after launch..."}));
    EXPECT_EQ(Output(), kGenericPage);
    EXPECT_EQ(standin::win32::GlobalAtomCount(), 0u);
}

// DELAY replaces the second broadcast with a page that reloads itself. Its URL repeats the whole
// query, DELAY included, with the ampersand escaped for the HTML attribute.
TEST_F(GatewayRun, WithDelayTheStartingPageAnswersAtOnce) {
    environment.Set({"REQUEST_METHOD=GET", "QUERY_STRING=DELAY=5&a=1", "SCRIPT_NAME=/cgi-bin/orvikcgi"});
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(WinExecCalls().size(), 1u);
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{"Starting...", "Query String = [DELAY=5&a=1]",
                                        "Couldn't connect to Orvik; attempting launch...",
                                        "Abandoning DDE because of Orvik launch, requested by DELAY query parameter..."}));
    EXPECT_EQ(Output(), TextMode("Content-Type: text/html\nStatus: 200\n\n"
                                 "<HTML><HEAD><TITLE>Starting Server Program OrvikCGI</TITLE>"
                                 "<META HTTP-EQUIV=\"Refresh\" CONTENT=\"5; URL=/cgi-bin/orvikcgi?DELAY=5&amp;a=1\">"
                                 "</HEAD>\n<BODY>\n<H1>OrvikCGI is starting up.</H1>\n"
                                 "<P>Please <A HREF=\"/cgi-bin/orvikcgi?DELAY=5&amp;a=1\">click here to try "
                                 "again.</A></P>\n"
                                 "<P>(After 5 seconds, most browsers will automatically take you there.)</P>\n"
                                 "</BODY></HTML>\n"));
}

TEST_F(GatewayRun, APostThatHadToStartTheHostRefreshesWithItsBodyAsTheQuery) {
    environment.Set({"REQUEST_METHOD=POST", "CONTENT_LENGTH=13", "SCRIPT_NAME=/o"});
    // CONTENT_LENGTH is 13, which ends the body after "DELAY=1&v=a b", so "&ignored" must not
    // reach the page. The space becomes %20 in the URL, and a DELAY of 1 gives a refresh after 3
    // seconds, whereas 5 is kept as it is.
    standin::win32::FeedStandardInput("DELAY=1&v=a b&ignored");
    Run();
    std::string page = Output();
    EXPECT_NE(page.find("<META HTTP-EQUIV=\"Refresh\" CONTENT=\"3; URL=/o?DELAY=1&amp;v=a%20b\">"),
              std::string::npos)
        << page;
}

TEST_F(GatewayRun, AHostThatCannotBeStartedIsNoReasonForTheStartingPage) {
    environment.Set({"REQUEST_METHOD=GET", "QUERY_STRING=DELAY=5"});
    // WinExec reports failure by a value below 32, here 2. A page promising that the host is
    // starting would be untrue then, so DELAY has no effect.
    standin::win32::SetWinExecResult(ERROR_FILE_NOT_FOUND);
    Run();
    EXPECT_EQ(LogLines().back(), "Couldn't launch \"Orvik.exe\" (WinExec answered 2)");
    EXPECT_EQ(Output(), kGenericPage);
}

// The path is the key's default value, hence the empty name. Without the quotes, the space in
// "Program Files" could make WinExec take "C:\Program" for the program.
TEST_F(GatewayRun, TheHostIsStartedFromItsRegisteredPathInQuotes) {
    standin::win32::SeedRegistryString(HKEY_LOCAL_MACHINE,
                                       "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Orvik.exe", "",
                                       "C:\\Program Files\\Orvik\\Orvik.exe");
    environment.Set({"REQUEST_METHOD=GET", "QUERY_STRING=DELAY=5"});
    Run();
    ASSERT_EQ(WinExecCalls().size(), 1u);
    EXPECT_EQ(WinExecCalls()[0].commandLine, "\"C:\\Program Files\\Orvik\\Orvik.exe\"");
}

TEST_F(GatewayRun, ARegistryValueThatIsNoStringIsLoggedAndTheBareNameUsed) {
    standin::win32::SeedRegistryDword(HKEY_LOCAL_MACHINE,
                                      "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Orvik.exe", "", 7);
    environment.Set({"REQUEST_METHOD=GET", "QUERY_STRING=DELAY=5"});
    Run();
    std::vector<std::string> log = LogLines();
    ASSERT_GE(log.size(), 3u);
    // Index 2 follows the "Starting..." and "Query String" lines. Type 4 is REG_DWORD.
    EXPECT_EQ(log[2], "The App Paths entry of Orvik.exe is not a string (type 4); using Orvik.exe");
    EXPECT_TRUE(standin::win32::MessageBoxes().empty()) << "nobody would ever answer it";
    ASSERT_EQ(WinExecCalls().size(), 1u);
    EXPECT_EQ(WinExecCalls()[0].commandLine, "\"Orvik.exe\"");
}

struct DebugCase {
    const char* name;
    std::vector<std::string> variables;
    bool debug;
};

TEST_F(GatewayRun, DebugModeNeedsALocalRequestAndSlowsTheRunDown) {
    // In the last case DEBUG=1 first turns up inside XDEBUG=1; debug mode is expected to stay off
    // although the same text follows again after an ampersand.
    const DebugCase cases[] = {
        {"a local request", {"QUERY_STRING=DEBUG=1", "REMOTE_ADDR=127.0.0.1", "LOCAL_ADDR=127.0.0.1"}, true},
        {"on in any case", {"QUERY_STRING=a=1&DEBUG=on", "REMOTE_ADDR=::1", "LOCAL_ADDR=::1"}, true},
        {"a remote address", {"QUERY_STRING=a=1&DEBUG=ON", "REMOTE_ADDR=10.0.0.7", "LOCAL_ADDR=10.0.0.1"}, false},
        {"no addresses", {"QUERY_STRING=DEBUG=1"}, false},
        {"not at a parameter start", {"QUERY_STRING=XDEBUG=1&DEBUG=1", "REMOTE_ADDR=::1", "LOCAL_ADDR=::1"}, false},
    };
    for (const DebugCase& c : cases) {
        // Without a fresh layer the launches of earlier cases would still be counted and the check
        // for exactly one would fail from the second case on.
        FreshLayer();
        environment.Set(c.variables);
        ScriptedHost silent(instance(), /*answersInitiate=*/false);
        DWORD start = GetTickCount();
        Run(SW_SHOWNORMAL);
        DWORD took = GetTickCount() - start;
        std::string page = Output();
        EXPECT_EQ(Gateway().debug, c.debug) << c.name;
        ASSERT_EQ(WinExecCalls().size(), 1u) << c.name;
        EXPECT_EQ(WinExecCalls()[0].show, UINT(c.debug ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE)) << c.name;
        size_t lines = LogLines().size();
        if (c.debug) {
            // Debug mode must take at least 250 milliseconds for each log line and 500 more: a log
            // of 4 lines means 1500 or longer.
            EXPECT_GE(took, 250 * lines + 500) << c.name;
        } else {
            EXPECT_EQ(took, 0u) << c.name;
        }
    }
}

TEST_F(GatewayRun, TheStatusWindowIsShownOnlyInDebugMode) {
    for (bool debug : {true, false}) {
        FreshLayer();
        environment.Set({debug ? "QUERY_STRING=DEBUG=1" : "QUERY_STRING=a=1", "REMOTE_ADDR=::1", "LOCAL_ADDR=::1"});
        ScriptedHost host(instance());
        // Visibility is checked while the host receives the broadcast, because the window is gone
        // once Run returns. The count of one initiate below proves that this check ran.
        host.onInitiate = [&](HWND client) { EXPECT_EQ(bool(IsWindowVisible(client)), debug); };
        Run(SW_SHOWNORMAL);
        EXPECT_EQ(host.initiates, 1);
    }
}

// The state is posted straight to an open window without Run, so the log holds this one line and
// no "Starting...".
TEST_F(GatewayRun, AnUnknownStateIsLoggedAndEndsTheRequest) {
    HWND window = OpenGateway(instance());
    PostMessageA(window, QZ_CGI_STATE, 9, 0);
    standin::win32::PumpMessages();
    EXPECT_EQ(LogLines(), std::vector<std::string>{"Unknown QZ_CGI_STATE value: 9"});
    EXPECT_FALSE(IsWindow(window));
}

}  // namespace
