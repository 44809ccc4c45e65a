// The program run as a web server runs it: a process with the CGI
// variables as its whole environment, its page on standard output. The date
// line is fixed by a clock preloaded into the program (fixed_clock.c).
#include "child_process.h"
#include "gateway_test_support.h"

#include <standin/testing/child_program.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <csignal>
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
const std::string kFixedClock = GATEWAY_FIXED_CLOCK;
// 13 December 2026, 08:05:09 UTC.
constexpr const char* kFixedSeconds = "1797149109";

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

// The variables that fix the clock at `seconds` (and keep the sanitizers'
// start-up checks quiet about the preloaded library) and name the
// rendezvous directory, added to the CGI variables.
std::vector<std::string> WithFixedClock(std::vector<std::string> variables, const Rendezvous& rendezvous,
                                        const std::string& seconds = kFixedSeconds) {
    variables.push_back("LD_PRELOAD=" + kFixedClock);
    variables.push_back("ORVIK_FIXED_CLOCK=" + seconds);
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

// The date line of a page served after 19 January 2038, when the seconds
// since 1970 no longer fit in 32 bits: the clock is read and the date made
// in 64 bits.
TEST(OrvikCgiProcess, ThePagesDateLineReadsAClockPast2038) {
    struct DateCase {
        const char* seconds;
        const char* line;
    };
    const DateCase cases[] = {
        {"2147483647", "38/01/19  3:14:07"},   // the last second 32 bits hold
        {"2147483648", "38/01/19  3:14:08"},   // the first they do not
        {"2214131696", "40/02/29 12:34:56"},
        {"4102444800", "00/01/01  0:00:00"},   // 1 January 2100
        {"9223372036854775807", "--/--/-- --:--:--"},   // past every year a date holds
    };
    Rendezvous rendezvous;
    for (const DateCase& c : cases) {
        ProgramRun run = RunProgram(
            kProgram, {}, WithFixedClock({"REQUEST_METHOD=GET", "QUERY_STRING=a=1"}, rendezvous, c.seconds), "");
        ASSERT_TRUE(run.started) << c.seconds;
        EXPECT_EQ(run.exitCode, 0) << c.seconds;
        EXPECT_NE(run.output.find(std::string("<P>Current date and time: ") + c.line + "\r\n"), std::string::npos)
            << c.seconds << ": " << run.output;
    }
}

// A web server that closes the gateway's output before reading it (its
// client went away): the page cannot be written, and the program still ends
// as it always does, with 0, rather than be ended by the broken pipe. The
// server's own setting for that signal is not counted on: it is left to
// its default here, as a shell leaves it.
TEST(OrvikCgiProcess, AnOutputClosedByTheServerStillEndsWithZero) {
    Rendezvous rendezvous;
    std::vector<std::string> envStorage =
        WithFixedClock({"REQUEST_METHOD=GET", "QUERY_STRING=a=1"}, rendezvous);
    std::vector<char*> envp;
    for (std::string& e : envStorage) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string programStorage = kProgram;
    char* argv[] = {programStorage.data(), nullptr};

    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    close(out[0]);  // nobody will read the page
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, kProgram.c_str(), &actions, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(out[1]);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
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
