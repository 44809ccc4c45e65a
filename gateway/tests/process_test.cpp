// The program run as a web server runs it: a process with the CGI
// variables as its whole environment, its page on standard output. The date
// line is fixed with libfaketime, which the project's package list installs.
#include "child_process.h"
#include "gateway_test_support.h"

#include <standin/testing/child_program.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>

namespace {

using gateway_test::kBusyPage;
using gateway_test::kGenericPage;
using gateway_test::ProgramRun;
using gateway_test::RunProgram;
using gateway_test::TextMode;
using standin::testing::ChildProgram;

const std::string kProgram = std::string(ORVIK_BINARY_DIR) + "/bin/orvikcgi";
const std::string kFakeTime = "/usr/lib/i386-linux-gnu/faketime/libfaketime.so.1";

// The rendezvous directory of the test's own, where the gateways look for
// hosts and for each other's status windows; removed with everything in it.
class Rendezvous {
public:
    Rendezvous() {
        std::string pattern = ::testing::TempDir() + "gateway_process_XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) top_ = pattern;
        path_ = top_ + "/dde";
        EXPECT_EQ(mkdir(path_.c_str(), 0700), 0) << path_;
    }
    ~Rendezvous() {
        std::error_code ignored;
        if (!top_.empty()) std::filesystem::remove_all(top_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string top_;
    std::string path_;
};

// The variables that fix the clock (and keep the sanitizers' start-up
// checks quiet about the preloaded library) and name the rendezvous
// directory, added to the CGI variables.
std::vector<std::string> WithFixedClock(std::vector<std::string> variables, const Rendezvous& rendezvous) {
    variables.push_back("LD_PRELOAD=" + kFakeTime);
    variables.push_back("FAKETIME=2026-12-13 08:05:09");
    variables.push_back("TZ=UTC");
    variables.push_back("ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0");
    variables.push_back("ORVIK_DDE_DIR=" + rendezvous.path());
    return variables;
}

// A host that takes a gateway's connection and never answers it: the
// gateway waits in its initiate broadcast with its status window open.
class SilentHost {
public:
    explicit SilentHost(const std::string& directory) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string path = directory + "/silent.sock";
        EXPECT_LT(path.size(), sizeof address.sun_path);
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(listener_, 4), 0);
    }
    ~SilentHost() { Stop(); }

    // Waits for a gateway to connect, within the children's generous limit.
    bool AwaitGateway() {
        pollfd p{listener_, POLLIN, 0};
        if (poll(&p, 1, ChildProgram::kWaitSeconds * 1000) != 1) return false;
        connection_ = accept(listener_, nullptr, nullptr);
        return connection_ >= 0;
    }
    // Nobody listens any more; the socket's name stays, as a host that
    // ended without tidying up leaves it.
    void Stop() {
        if (connection_ >= 0) close(connection_);
        if (listener_ >= 0) close(listener_);
        connection_ = listener_ = -1;
    }

private:
    int listener_ = -1;
    int connection_ = -1;
};

struct ProcessCase {
    const char* name;
    std::vector<std::string> variables;
    std::string input;
    std::string page;  // as the C runtime's text mode writes it
};

TEST(OrvikCgiProcess, WritesTheExpectedPageByteForByte) {
    struct stat info;
    ASSERT_EQ(stat(kFakeTime.c_str(), &info), 0) << "libfaketime:i386 is missing: run scripts/setup";
    const ProcessCase cases[] = {
        {"a GET with no host and no way to wait",
         {"REQUEST_METHOD=GET", "QUERY_STRING=a=1&DEBUG=1"},
         "",
         kGenericPage},
        {"a GET that asked not to wait",
         {"REQUEST_METHOD=GET", "QUERY_STRING=DELAY=5&x=%3C", "SCRIPT_NAME=/cgi-bin/orvikcgi"},
         "",
         TextMode("Content-Type: text/html\n"
                  "Status: 200\n\n"
                  "<HTML><HEAD><TITLE>Starting Server Program OrvikCGI</TITLE>"
                  "<META HTTP-EQUIV=\"Refresh\" CONTENT=\"5; URL=/cgi-bin/orvikcgi?DELAY=5&amp;x=%3C\"></HEAD>\n"
                  "<BODY>\n"
                  "<H1>OrvikCGI is starting up.</H1>\n"
                  "<P>Please <A HREF=\"/cgi-bin/orvikcgi?DELAY=5&amp;x=%3C\">click here to try again.</A></P>\n"
                  "<P>(After 5 seconds, most browsers will automatically take you there.)</P>\n"
                  "</BODY></HTML>\n")},
        {"a POST body that asked not to wait",
         {"REQUEST_METHOD=POST", "CONTENT_LENGTH=16", "HTTP_REFERER=http://localhost/form.html"},
         "DELAY=ON&v=a b c",
         TextMode("Content-Type: text/html\n"
                  "Status: 200\n\n"
                  "<HTML><HEAD><TITLE>Starting Server Program OrvikCGI</TITLE></HEAD>\n"
                  "<BODY>\n"
                  "<H1>OrvikCGI is starting up.</H1>\n"
                  "<P>Please <A HREF=\"http://localhost/form.html\">click here to go back</A>, and try again.</P>\n"
                  "<P>(Or click your Back button.)</P>\n"
                  "</BODY></HTML>\n")},
    };
    Rendezvous rendezvous;
    for (const ProcessCase& c : cases) {
        ProgramRun run = RunProgram(kProgram, {}, WithFixedClock(c.variables, rendezvous), c.input);
        ASSERT_TRUE(run.started) << c.name;
        EXPECT_EQ(run.exitCode, 0) << c.name;
        EXPECT_EQ(run.output, c.page) << c.name;
    }
}

TEST(OrvikCgiProcess, ASecondGatewayIsBusyWhileTheFirstRunsButNotAfterTheFirstDied) {
    Rendezvous rendezvous;
    const std::vector<std::string> variables =
        WithFixedClock({"REQUEST_METHOD=GET", "QUERY_STRING=a=1"}, rendezvous);
    SilentHost host(rendezvous.path());
    ChildProgram first(kProgram, {}, variables);
    first.CloseInput();
    ASSERT_TRUE(host.AwaitGateway()) << "the first gateway never looked for a host";

    // The first gateway's status window is open in its own process.
    ProgramRun second = RunProgram(kProgram, {}, variables, "");
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.output, kBusyPage);

    // A gateway that died with its window open turns nobody away.
    first.Kill(SIGKILL);
    host.Stop();
    ProgramRun third = RunProgram(kProgram, {}, variables, "");
    EXPECT_EQ(third.exitCode, 0);
    EXPECT_EQ(third.output, kGenericPage);
}

}  // namespace
