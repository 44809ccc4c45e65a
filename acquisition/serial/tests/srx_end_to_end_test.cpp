// SRX as the host program runs it: orvik-standin loads libsrx.so and runs a
// script on COM1, a pseudo-terminal that socat joins to a peer
// pseudo-terminal; the peer's bytes show in the terminal window and the keys
// typed there reach the peer. The demo script runs the same way.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace {

// How long a helper program (socat, the Python peer) may take to get ready,
// and the bytes to cross socat's line: every wait ends as soon as the event
// comes or the helper ends, so the bound only has to be generous enough for
// a busy machine, where starting python3 alone can take many seconds.
constexpr int kWaitMilliseconds = 60000;

std::string Runner() { return std::string(ORVIK_BINARY_DIR) + "/bin/orvik-standin"; }

// Runs the runner on a script: its output and its exit status.
std::pair<std::string, int> RunScript(const std::string& script) {
    std::string command = "'" + Runner() + "' --plugins '" + ORVIK_PLUGIN_DIR + "' '" + script + "' 2>&1";
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return {"popen failed", -1};
    std::array<char, 4096> buffer;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), p)) out.append(buffer.data(), n);
    int status = pclose(p);
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// socat joining two pseudo-terminals linked as COM1 and PEER1 in a directory
// of the test's own; gone with the object.
class SocatLine {
public:
    SocatLine() {
        char pattern[] = "/tmp/srx_socat_XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        dir_ = pattern;
        // The links appear once socat has made its terminals: watched, not
        // waited for by the clock.
        int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        inotify_add_watch(watch, dir_.c_str(), IN_CREATE);
        std::string a = "pty,raw,echo=0,link=" + Com1();
        std::string b = "pty,raw,echo=0,link=" + Peer1();
        char* argv[] = {const_cast<char*>("socat"), a.data(), b.data(), nullptr};
        if (posix_spawnp(&pid_, "socat", nullptr, nullptr, argv, environ) != 0) pid_ = -1;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
        while (pid_ > 0 && !(Exists(Com1()) && Exists(Peer1())) && std::chrono::steady_clock::now() < end) {
            // socat that ended makes no terminals.
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            pollfd p{watch, POLLIN, 0};
            poll(&p, 1, 100);
            char events[4096];
            while (read(watch, events, sizeof events) > 0) {
            }
        }
        close(watch);
        // socat makes a terminal's link before it has made the line raw: a
        // byte written before then is changed on the way ("\n" goes out as
        // "\r\n"). The line is ready once both ends are raw.
        if (pid_ > 0 && !(WaitRaw(Com1(), end) && WaitRaw(Peer1(), end))) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    ~SocatLine() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }
    bool ready() const { return pid_ > 0 && Exists(Com1()) && Exists(Peer1()); }
    std::string Com1() const { return dir_ + "/COM1"; }
    std::string Peer1() const { return dir_ + "/PEER1"; }
    const std::string& dir() const { return dir_; }

private:
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
    // Whether the terminal is raw: no output processing, no line editing,
    // no echo. Looked at until it is, socat ends or the deadline passes.
    bool WaitRaw(const std::string& path, std::chrono::steady_clock::time_point end) {
        const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        bool raw = false;
        for (;;) {
            termios t{};
            raw = tcgetattr(fd, &t) == 0 && (t.c_oflag & OPOST) == 0 && (t.c_lflag & (ICANON | ECHO | ISIG)) == 0 &&
                  (t.c_iflag & (ICRNL | INLCR | IGNCR)) == 0;
            if (raw || std::chrono::steady_clock::now() >= end) break;
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            // Nothing tells of a change of a terminal's settings: they are
            // looked at again shortly.
            poll(nullptr, 0, 5);
        }
        close(fd);
        return raw;
    }
    std::string dir_;
    pid_t pid_ = -1;
};

int Queued(int fd) {
    int n = 0;
    return ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
}

TEST(SrxEndToEnd, APeersLineShowsInTheTerminalWindowAndTypedKeysReachThePeer) {
    SocatLine line;
    ASSERT_TRUE(line.ready()) << "socat did not make its terminals";
    // The peer writes before SRX is even loaded; the line holds the bytes.
    int peer = open(line.Peer1().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(peer, 0);
    ASSERT_EQ(write(peer, "hello\r\n", 7), 7);
    int com1 = open(line.Com1().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(com1, 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
    while (Queued(com1) < 7 && std::chrono::steady_clock::now() < end) {
        pollfd p{com1, POLLIN, 0};
        poll(&p, 1, 10);
    }
    ASSERT_EQ(Queued(com1), 7);
    close(com1);

    const std::string script = line.dir() + "/terminal.orvik";
    std::ofstream(script) << "@load srx\n"
                             "@serial-map COM1 " << line.Com1() << " " << line.Peer1() << "\n"
                             "@menu SRX \"Terminal Port\" COM1\n"
                             "@menu SRX \"Open SRX Window\"\n"
                             "@idle 2\n"
                             "@expect-text-window SRX \"hello\\r\"\n"
                             "@expect-status-area SRX \"Terminal port: COM1.  Operations port: Off line.\"\n"
                             "@type \"ok\\n\"\n"
                             "@serial-expect COM1 \"ok\\r\"\n"
                             "@expect-text-window SRX \"hello\\rok\\r\"\n"
                             "@dump-text-window SRX\n";
    auto [out, status] = RunScript(script);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("text: \"hello\\rok\\r\""), std::string::npos) << out;
    close(peer);
}

// A peer instrument in Python on the other end of the line: it answers one
// query that ends with CR, then ends. It says "ready" once it listens, so
// that the query is not sent before.
class PythonPeer {
public:
    PythonPeer(const std::string& device, const std::string& query, const std::string& reply) {
        static const char kProgram[] =
            "import os, select, sys\n"
            "fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY)\n"
            "sys.stdout.write('ready\\n')\n"
            "sys.stdout.flush()\n"
            "got = b''\n"
            "while not got.endswith(b'\\r'):\n"
            "    ready, _, _ = select.select([fd], [], [], 60)\n"
            "    if not ready: sys.exit(2)\n"
            "    got += os.read(fd, 64)\n"
            "if got != sys.argv[2].encode() + b'\\r': sys.exit(3)\n"
            "os.write(fd, sys.argv[3].encode() + b'\\r')\n";
        std::string program = kProgram;
        std::string dev = device, q = query, r = reply;
        char* argv[] = {const_cast<char*>("python3"), const_cast<char*>("-c"), program.data(),
                        dev.data(), q.data(), r.data(), nullptr};
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // Waits for the word, or the end of its output (the peer ended), at
        // most kWaitMilliseconds.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
        while (pid_ > 0 && said_.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
            pollfd p{out[0], POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buffer[64];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            said_.append(buffer, size_t(n));
        }
        close(out[0]);
    }
    bool ready() const { return said_ == "ready\n"; }
    // The peer's exit status: 0 when it got the query and answered.
    int Finish() {
        int status = 0;
        if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~PythonPeer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
    std::string said_;
};

// The line's speed as stty reads it from the device.
std::string SttySpeed(const std::string& device) {
    std::string out;
    if (FILE* p = popen(("stty -F '" + device + "' speed 2>&1").c_str(), "r")) {
        std::array<char, 256> buffer;
        while (size_t n = fread(buffer.data(), 1, buffer.size(), p)) out.append(buffer.data(), n);
        pclose(p);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

TEST(SrxEndToEnd, AQueryToAnInstrumentAtTheSpeedSetAndTheSetupKeptWithTheExperiment) {
    SocatLine line;
    ASSERT_TRUE(line.ready()) << "socat did not make its terminals";
    PythonPeer peer(line.Peer1(), "*IDN?", "ORVIK,SRX-PEER,1");
    ASSERT_TRUE(peer.ready()) << "the peer did not start";
    std::filesystem::create_directory(line.dir() + "/c");
    const std::string script = line.dir() + "/query.orvik";
    std::ofstream(script) << "@map-drive C " << line.dir() << "/c\n"
                             "@serial-map COM1 " << line.Com1() << "\n"
                             "@load srx\n"
                             "SRX/P=COM1 BAUD=19200\n"
                             "@expect-result 0\n"
                             "SRXOperationsPort COM1\n"
                             "String reply\n"
                             "SRXWrite \"*IDN?\"\n"
                             "@expect-result 0\n"
                             // The peer answers in real time, the read waits on the
                             // virtual clock: a long time-out covers a busy machine.
                             "SRXReadBinary/S=64/T=\"\\r\"/O=120 reply\n"
                             "@expect-result 0\n"
                             "@expect-variable reply \"ORVIK,SRX-PEER,1\"\n"
                             // Kept with experiments from now on.
                             "@answer-dialog 1100 click 31 click 1\n"
                             "@menu SRX \"SRX Settings...\"\n"
                             "@save-experiment C:\\setup.oexp\n"
                             "@expect-result 0\n"
                             // Changed after saving, then the experiment brings it back.
                             "SRX/P=COM1 BAUD=9600\n"
                             "SRXOperationsPort None\n"
                             "@load-experiment C:\\setup.oexp\n"
                             "@expect-result 0\n"
                             "SRXOperationsPort\n"
                             "@expect-variable S_SRX \"COM1\"\n"
                             // Opened again, the device takes the rate restored.
                             "SRXClosePort COM1\n"
                             "SRXOpenPort COM1\n"
                             "@expect-result 0\n";
    auto [out, status] = RunScript(script);
    EXPECT_EQ(status, 0) << out;
    // A script that stopped early sent no query: the peer is not waited for.
    if (status == 0) {
        EXPECT_EQ(peer.Finish(), 0) << out;
    }
    // socat keeps the line, and the speed SRX set on it, after the script.
    EXPECT_EQ(SttySpeed(line.Com1()), "19200");
}

TEST(SrxEndToEnd, BadPortNamesAndPathsStopTheScriptWithTheReason) {
    char pattern[] = "/tmp/srx_script_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    struct Case {
        const char* line;
        const char* reason;
    };
    const Case cases[] = {
        {"@serial-map LPT1 scripted", "bad port name LPT1 (expected COM1 to COM255)"},
        {"@serial-map COM1 missing/tty", "cannot map COM1: "},
        {"@serial-map COM1 terminal.orvik", "cannot map COM1: "},
        {"@serial-feed COM2 \"x\"", "COM2 is neither a scripted port nor mapped with a peer"},
        {"@type \"x\"", "cannot type: typing at the caret: no window has the focus"},
    };
    for (const Case& c : cases) {
        const std::string script = dir + "/terminal.orvik";
        std::ofstream(script) << c.line << "\n@serial-map COM1 scripted\n";
        auto [out, status] = RunScript(script);
        EXPECT_EQ(status, 1) << c.line;
        EXPECT_NE(out.find(std::string(":1: ") + c.reason), std::string::npos) << c.line << "\n" << out;
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

TEST(SrxEndToEnd, TheDemoRunsClean) {
    auto [out, status] = RunScript(std::string(ORVIK_SOURCE_DIR) + "/examples/srx_terminal.orvik");
    EXPECT_EQ(status, 0) << out;
    // @menus shows the check marks: COM1 in the terminal submenu, "Off Line"
    // in the operations submenu, and no other.
    size_t checked = 0;
    for (size_t at = out.find("(checked) "); at != std::string::npos; at = out.find("(checked) ", at + 1)) ++checked;
    EXPECT_EQ(checked, 2u) << out;
    EXPECT_NE(out.find("1 (checked) COM1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("6 (checked) Off Line\n"), std::string::npos) << out;
}

}  // namespace
