// SRX reading raw bytes from a serial line: SRXReadBinaryWave filling a
// 1 MiB unsigned 8-bit wave and SRXReadBinary filling 32 KiB strings, with a
// writer thread pouring the bytes into the other end of a pseudo-terminal
// pair, beside a plain read() loop taking the same bytes from the same kind
// of pair. When socat is installed, the same again through a socat line (two
// pseudo-terminals that socat relays). Both sides' bytes are checked.
//
// SRX runs inside the host stand-in and the Windows layer's serial ports,
// which exist for i386 only, so this program runs under the emulator: its
// ratios say how much the plug-in's path costs beyond the line, in the same
// emulated process.
#include "serial_port.h"
#include "srx_main.h"

#include <bench_harness.h>
#include <python_peer.h>

#include <standin/host.h>
#include <standin/win32.h>
#include <standin/win32_serial.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern "C" const uint8_t orvik_resources_begin[];
extern "C" const uint8_t orvik_resources_end[];
extern char** environ;

using namespace orvik_bench;

namespace {

constexpr int32_t kWaveBytes = 1 << 20;
constexpr int32_t kStringBytes = 32768;
constexpr int32_t kStrings = 32;

// Every byte but zero, which would end a string variable's text.
uint8_t PatternByte(size_t i) { return uint8_t(1 + (i * 7 + (i >> 8)) % 255); }

std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = PatternByte(i);
    return bytes;
}

void MakeRaw(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return;
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
}

// A line: the end SRX or the loop reads (a device path) and the end the
// writer thread writes (an open descriptor).
struct SerialLine {
    std::string readPath;
    int writeFd = -1;
    pid_t socat = -1;
    std::string dir;

    ~SerialLine() {
        if (writeFd >= 0) close(writeFd);
        if (socat > 0) {
            kill(socat, SIGTERM);
            waitpid(socat, nullptr, 0);
        }
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }
};

bool PtyPair(SerialLine* line) {
    line->writeFd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (line->writeFd < 0 || grantpt(line->writeFd) != 0 || unlockpt(line->writeFd) != 0) return false;
    line->readPath = ptsname(line->writeFd);
    // The terminal side raw for good, whoever opens it next.
    int terminal = open(line->readPath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0) return false;
    MakeRaw(terminal);
    close(terminal);
    return true;
}

bool SocatPair(SerialLine* line, const std::string& dir) {
    line->dir = dir;
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    const std::string a = "pty,raw,echo=0,link=" + dir + "/A", b = "pty,raw,echo=0,link=" + dir + "/B";
    char* argv[] = {const_cast<char*>("socat"), const_cast<char*>(a.c_str()), const_cast<char*>(b.c_str()),
                    nullptr};
    if (posix_spawnp(&line->socat, "socat", nullptr, nullptr, argv, environ) != 0) {
        line->socat = -1;
        return false;
    }
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (!(std::filesystem::exists(dir + "/A") && std::filesystem::exists(dir + "/B")) && Clock::now() < end)
        poll(nullptr, 0, 10);
    line->writeFd = open((dir + "/A").c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (line->writeFd < 0) return false;
    MakeRaw(line->writeFd);
    line->readPath = dir + "/B";
    return true;
}

// Writes the bytes on a thread of its own until all are written.
std::thread Writer(int fd, const std::vector<uint8_t>& bytes) {
    return std::thread([fd, &bytes] {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
            if (n > 0) done += size_t(n);
            else if (n < 0 && errno != EINTR && errno != EAGAIN) return;
        }
    });
}

// The plain loop: read() on the line's terminal until every byte came.
double PlainLoop(const SerialLine& line, const std::vector<uint8_t>& bytes, std::vector<uint8_t>& got) {
    int fd = open(line.readPath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    MakeRaw(fd);
    got.assign(bytes.size(), 0);
    const auto start = Clock::now();
    std::thread writer = Writer(line.writeFd, bytes);
    size_t done = 0;
    while (done < got.size()) {
        const ssize_t n = read(fd, got.data() + done, got.size() - done);
        if (n > 0) done += size_t(n);
        else if (n == 0 || (errno != EINTR && errno != EAGAIN)) break;
    }
    writer.join();
    const double seconds = SecondsSince(start);
    close(fd);
    return seconds;
}

class SrxSide {
public:
    explicit SrxSide(const SerialLine& line) : line_(line) {
        standin::TheHost().Reset();
        standin::win32::UnmapSerialPorts();
        standin::TheHost().SetVersion(3, 1, 3);
        std::span<const uint8_t> resources{orvik_resources_begin,
                                           size_t(orvik_resources_end - orvik_resources_begin)};
        standin::TheHost().Attach("srx", resources, &srx::StartSrx);
        standin::win32::MapSerialPort("COM1", line.readPath);
        ok_ = Execute("SRX PORT=1 BUFFER=65536") == 0 && Execute("SRXOpenPort COM1") == 0 &&
              Execute("Make/B/U/N=" + std::to_string(kWaveBytes) + " bulk") == 0 && Execute("String s") == 0;
    }
    ~SrxSide() {
        standin::TheHost().Reset();
        standin::win32::UnmapSerialPorts();
    }
    bool ok() const { return ok_; }

    // SRXReadBinaryWave into the 1 MiB wave; the wave's bytes into `got`.
    double ReadWave(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& got) {
        const auto start = Clock::now();
        std::thread writer = Writer(line_.writeFd, bytes);
        const int32_t result = Execute("SRXReadBinaryWave/O=600 bulk");
        writer.join();
        const double seconds = SecondsSince(start);
        got.clear();
        if (result != 0) return seconds;
        standin::Wave* wave = standin::TheHost().CurrentFolder().FindWave("bulk");
        if (wave == nullptr) return seconds;
        for (double v : wave->Values()) got.push_back(uint8_t(v));
        return seconds;
    }

    // SRXReadBinary of kStrings strings of kStringBytes each, one command
    // per string; every string's bytes into `got`.
    double ReadStrings(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& got) {
        got.clear();
        const auto start = Clock::now();
        std::thread writer = Writer(line_.writeFd, bytes);
        double kept = 0;
        for (int32_t i = 0; i < kStrings; ++i) {
            if (Execute("SRXReadBinary/S=" + std::to_string(kStringBytes) + "/O=600 s") != 0) break;
            // Taking the text out is not part of the read; it is not timed.
            const auto pause = Clock::now();
            const standin::Variable* v = standin::TheHost().CurrentFolder().FindVariable("s");
            if (v != nullptr) got.insert(got.end(), v->text.begin(), v->text.end());
            kept += SecondsSince(pause);
        }
        writer.join();
        return SecondsSince(start) - kept;
    }

private:
    static int32_t Execute(const std::string& command) { return standin::TheHost().Execute(command).code; }
    const SerialLine& line_;
    bool ok_ = false;
};

bool Compare(const char* task, const SerialLine& line, int rounds, const char* lineName) {
    SrxSide srx(line);
    if (!srx.ok()) {
        std::printf("%s: SRX could not open the line\n", task);
        return false;
    }
    const std::vector<uint8_t> waveBytes = Pattern(kWaveBytes);
    const std::vector<uint8_t> stringBytes = Pattern(size_t(kStringBytes) * kStrings);
    bool allOk = true;
    struct Case {
        std::string task;
        const std::vector<uint8_t>* bytes;
        bool wave;
    } const cases[] = {
        {std::string("SRXReadBinaryWave ") + lineName, &waveBytes, true},
        {std::string("SRXReadBinary/S=32768 ") + lineName, &stringBytes, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> ours, peer;
        bool same = true;
        const std::vector<Timing> t = Alternate(
            rounds, {[&] {
                         const double s = c.wave ? srx.ReadWave(*c.bytes, ours) : srx.ReadStrings(*c.bytes, ours);
                         if (ours != *c.bytes && same) {
                             size_t at = 0;
                             while (at < ours.size() && at < c.bytes->size() && ours[at] == (*c.bytes)[at]) ++at;
                             std::printf("%s: %zu bytes read, %zu sent, first difference at %zu\n", c.task.c_str(),
                                         ours.size(), c.bytes->size(), at);
                             same = false;
                         }
                         return s;
                     },
                     [&] {
                         const double s = PlainLoop(line, *c.bytes, peer);
                         same = same && peer == *c.bytes;
                         return s;
                     }});
        Row row;
        row.task = c.task;
        row.size = std::to_string(c.bytes->size() >> 10) + " KiB";
        row.ours = t[0];
        row.peer = std::string("read() loop ") + lineName;
        row.peerTiming = t[1];
        row.checked = same;
        char note[160];
        const double mb = double(c.bytes->size()) / 1e6;
        std::snprintf(note, sizeof note, "ours %.2f MB/s, read() loop %.2f MB/s", t[0].min > 0 ? mb / t[0].min : 0,
                      t[1].min > 0 ? mb / t[1].min : 0);
        row.note = note;
        PrintRow(row);
        allOk = allOk && same;
    }
    return allOk;
}

}  // namespace

int main() {
    const int rounds = Rounds(5);
    bool ok = true;
    {
        SerialLine pty;
        if (!PtyPair(&pty)) {
            std::printf("no pseudo-terminal pair\n");
            return 1;
        }
        ok = Compare("pty", pty, rounds, "(pty pair)") && ok;
    }
    ScratchFolder scratch;
    SerialLine socat;
    if (SocatPair(&socat, scratch.Path() + "/line")) {
        ok = Compare("socat", socat, rounds, "(socat line)") && ok;
    } else {
        std::printf("socat not found or its line did not come up: the socat rows are left out\n");
    }
    return ok ? 0 : 1;
}
