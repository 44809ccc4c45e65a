// Directives for serial ports, the host's text windows and typing at the
// caret: map a port to a terminal device (with the peer end a script talks
// through) or to a scripted port, feed it bytes and expect what was sent,
// look at a text window, type into the focused window.
#include "script.h"

#include <standin/host_text_windows.h>
#include <standin/win32.h>
#include <standin/win32_serial.h>

#include <cerrno>
#include <cstring>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace standin {

namespace {

// How long a script waits at most for bytes to travel through a terminal
// device: every wait ends as soon as they are there, so the bound only has
// to be generous enough for a busy machine.
constexpr auto kDeliveryWait = std::chrono::seconds(60);

// The peer ends of terminal ports, by port: the script's side of the line.
std::map<std::string, int>& Peers() {
    static std::map<std::string, int> peers;
    return peers;
}

void ClosePeer(const std::string& port) {
    auto it = Peers().find(port);
    if (it == Peers().end()) return;
    close(it->second);
    Peers().erase(it);
}

// Opens a terminal device without blocking; -1 with the reason when it is
// none.
int OpenTerminal(const std::string& path, std::string& why) {
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = path + ": " + std::strerror(errno);
        return -1;
    }
    if (!isatty(fd)) {
        close(fd);
        why = path + " is not a terminal device";
        return -1;
    }
    return fd;
}

int Queued(int fd) {
    int n = 0;
    return ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
}

int MillisecondsLeft(std::chrono::steady_clock::time_point end) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// Writes into the peer and waits until the bytes are queued at the port's
// device.
std::string FeedThroughPeer(const std::string& port, int peer, const std::string& bytes) {
    std::string why;
    int device = OpenTerminal(win32::SerialPortMapping(port), why);
    if (device < 0) return why;
    const int before = Queued(device);
    const auto end = std::chrono::steady_clock::now() + kDeliveryWait;
    size_t done = 0;
    while (done < bytes.size() && MillisecondsLeft(end) > 0) {
        ssize_t n = write(peer, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        pollfd p{peer, POLLOUT, 0};
        poll(&p, 1, MillisecondsLeft(end));
    }
    while (Queued(device) < before + int(bytes.size()) && MillisecondsLeft(end) > 0) {
        pollfd p{device, POLLIN, 0};
        poll(&p, 1, 10);
    }
    const int arrived = Queued(device) - before;
    close(device);
    if (arrived < int(bytes.size()))
        return port + " received " + std::to_string(arrived) + " of " + std::to_string(bytes.size()) +
               " bytes from its peer";
    return {};
}

std::string ReceiveThroughPeer(int peer, size_t count) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + kDeliveryWait;
    char buffer[256];
    while (got.size() < count) {
        ssize_t n = read(peer, buffer, std::min(sizeof buffer, count - got.size()));
        if (n > 0) {
            got.append(buffer, size_t(n));
            continue;
        }
        if (MillisecondsLeft(end) == 0) break;
        pollfd p{peer, POLLIN, 0};
        poll(&p, 1, MillisecondsLeft(end));
    }
    return got;
}

std::string Quoted(const std::string& text) { return '"' + Printable(text) + '"'; }

HostTextWindow* WindowTitled(ScriptRunner& s, const std::string& title, std::string& error) {
    HostTextWindow* w = s.host().TextWindows().FindByTitle(title);
    if (w == nullptr) error = "no text window titled " + Quoted(title);
    return w;
}

}  // namespace

void ScriptRunner::RegisterSerialDirectives() {
    // @serial-map PORT DEVICE [PEER] | @serial-map PORT scripted
    directives_["serial-map"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() < 3 || w.size() > 4 || (w[2] == "scripted" && w.size() != 3))
            return "usage: @serial-map PORT DEVICE [PEER] or @serial-map PORT scripted";
        std::optional<std::string> port = win32::SerialPortName(w[1]);
        if (!port) return "bad port name " + w[1] + " (expected COM1 to COM255)";
        ClosePeer(*port);
        if (w[2] == "scripted") {
            win32::MapScriptedSerialPort(*port);
            return {};
        }
        std::string why;
        std::string device = s.ScriptRelative(w[2]);
        int check = OpenTerminal(device, why);
        if (check < 0) return "cannot map " + *port + ": " + why;
        close(check);
        if (w.size() == 4) {
            int peer = OpenTerminal(s.ScriptRelative(w[3]), why);
            if (peer < 0) return "cannot map " + *port + ": " + why;
            // The script's end of the line carries bytes as they are.
            termios t{};
            if (tcgetattr(peer, &t) == 0) {
                cfmakeraw(&t);
                tcsetattr(peer, TCSANOW, &t);
            }
            Peers()[*port] = peer;
        }
        win32::MapSerialPort(*port, device);
        return {};
    };
    // @serial-feed PORT "BYTES": bytes arriving on the port's line.
    directives_["serial-feed"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 3) return "usage: @serial-feed PORT \"BYTES\"";
        std::optional<std::string> port = win32::SerialPortName(w[1]);
        if (!port) return "bad port name " + w[1];
        if (win32::FeedSerialInput(*port, w[2])) return {};
        auto peer = Peers().find(*port);
        if (peer == Peers().end()) return *port + " is neither a scripted port nor mapped with a peer";
        return FeedThroughPeer(*port, peer->second, w[2]);
    };
    // @serial-expect PORT "BYTES": exactly what the port sent since the last
    // look.
    directives_["serial-expect"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 3) return "usage: @serial-expect PORT \"BYTES\"";
        std::optional<std::string> port = win32::SerialPortName(w[1]);
        if (!port) return "bad port name " + w[1];
        std::string got;
        if (std::optional<std::string> sent = win32::TakeSerialOutput(*port)) {
            got = *sent;
        } else {
            auto peer = Peers().find(*port);
            if (peer == Peers().end()) return *port + " is neither a scripted port nor mapped with a peer";
            got = ReceiveThroughPeer(peer->second, w[2].size());
        }
        if (got != w[2]) return Expected(*port + " to have sent", Quoted(w[2]), Quoted(got));
        return {};
    };
    // @serial-fault ROUTINE ERROR [COUNT] | @serial-fault none: the
    // routine fails on every port with the Windows error (for COUNT calls).
    directives_["serial-fault"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        const char* usage = "usage: @serial-fault ROUTINE ERROR [COUNT] or @serial-fault none";
        if (w.size() == 2 && w[1] == "none") {
            win32::ClearSerialFaults();
            return {};
        }
        long error = 0, count = 0;
        if (w.size() < 3 || w.size() > 4 || !ParseInt(w[2], error) || error < 0 || error > 0xFFFF ||
            (w.size() == 4 && (!ParseInt(w[3], count) || count < 1 || count > 1000000)))
            return usage;
        if (!win32::InjectSerialFault(w[1], DWORD(error), int(count)))
            return "no serial routine named " + w[1] + "; " + usage;
        return {};
    };
    // @serial-stall PORT BYTES LOOKS: the scripted line takes BYTES more
    // bytes, then nothing for LOOKS looks at a write (-1: until released).
    directives_["serial-stall"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        const char* usage = "usage: @serial-stall PORT BYTES LOOKS (LOOKS -1: until @serial-stall PORT release)";
        std::optional<std::string> port = w.size() >= 2 ? win32::SerialPortName(w[1]) : std::nullopt;
        if (!port) return usage;
        if (w.size() == 3 && w[2] == "release") {
            if (!win32::ReleaseSerialWrites(*port)) return *port + " is not a scripted port";
            return {};
        }
        long bytes = 0, looks = 0;
        if (w.size() != 4 || !ParseInt(w[2], bytes) || bytes < 0 || !ParseInt(w[3], looks) || looks < -1 ||
            looks > 100000000)
            return usage;
        if (!win32::StallSerialWrites(*port, size_t(bytes), int(looks))) return *port + " is not a scripted port";
        return {};
    };
    directives_["serial-log"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 1) return "usage: @serial-log";
        PrintCallLog(s.out(), win32::SerialLog(), win32::SerialLogDropped());
        return {};
    };
    directives_["dump-text-window"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 2) return "usage: @dump-text-window TITLE";
        std::string error;
        HostTextWindow* t = WindowTitled(s, w[1], error);
        if (t == nullptr) return error;
        s.out() << "text window " << Quoted(t->title) << " (" << t->plugin->name << ") "
                << (IsWindowVisible(t->window) ? "visible" : "hidden") << "\n"
                << "  text: " << Quoted(t->text) << "\n"
                << "  selection: " << t->selectionStart << " " << t->selectionEnd << "\n"
                << "  status: " << Quoted(t->status) << "\n";
        return {};
    };
    directives_["expect-text-window"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 3) return "usage: @expect-text-window TITLE \"TEXT\"";
        std::string error;
        HostTextWindow* t = WindowTitled(s, w[1], error);
        if (t == nullptr) return error;
        if (t->text != w[2]) return Expected("the text of " + Quoted(w[1]), Quoted(w[2]), Quoted(t->text));
        return {};
    };
    directives_["expect-status-area"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 3) return "usage: @expect-status-area TITLE \"TEXT\"";
        std::string error;
        HostTextWindow* t = WindowTitled(s, w[1], error);
        if (t == nullptr) return error;
        if (t->status != w[2]) return Expected("the status area of " + Quoted(w[1]), Quoted(w[2]), Quoted(t->status));
        return {};
    };
    // @type "TEXT": keys typed at the caret of the focused window.
    directives_["type"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 2) return "usage: @type \"TEXT\"";
        if (!win32::TypeAtCaret(w[1])) {
            std::vector<win32::Report> reports = win32::Reports();
            return "cannot type: " + (reports.empty() ? std::string("no window takes the keys") : reports.back().text);
        }
        return {};
    };
}

}  // namespace standin
