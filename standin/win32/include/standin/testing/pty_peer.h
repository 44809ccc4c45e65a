// The far end of a pseudo-terminal, for tests of serial ports: the test
// holds the master side; the program's port is the terminal side, reached
// through a link in a directory of the test's own. Everything that waits
// for bytes to travel waits by a bounded poll, never by sleeping.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace standin::testing {

class PtyPeer {
public:
    // How long a wait for bytes may take before the test gives up.
    static constexpr int kWaitMilliseconds = 5000;

    // A new pseudo-terminal with its terminal side linked as `link`. In
    // packet mode the master reads each delivery with a status byte, which
    // shows flushes and flow-control stops.
    PtyPeer(const std::string& link, bool packetMode = false) : link_(link), packet_(packetMode) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
            return;
        }
        device_ = ptsname(master_);
        int on = 1;
        if (packet_ && ioctl(master_, TIOCPKT, &on) != 0) ADD_FAILURE() << "no packet mode";
        // The terminal side is kept open by the peer as well, so that the
        // line stays up between the program's openings; it is raw, as a
        // serial line carries bytes as they are.
        terminal_ = open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        termios t{};
        if (terminal_ >= 0 && tcgetattr(terminal_, &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(terminal_, TCSANOW, &t);
        }
        std::error_code ignored;
        std::filesystem::remove(link_, ignored);
        std::filesystem::create_symlink(device_, link_);
    }
    ~PtyPeer() {
        std::error_code ignored;
        std::filesystem::remove(link_, ignored);
        if (terminal_ >= 0) close(terminal_);
        if (master_ >= 0) close(master_);
    }
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    const std::string& link() const { return link_; }
    const std::string& device() const { return device_; }

    // Bytes sent to the program's port; returns once they wait in its input
    // queue (or the wait bound has passed).
    void Send(const std::string& bytes) {
        const int before = QueuedAtPort();
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
            if (n > 0) done += size_t(n);
            else if (n < 0 && errno != EAGAIN && errno != EINTR) break;
            else Poll(master_, POLLOUT);
        }
        const auto end = Deadline();
        while (QueuedAtPort() < before + int(bytes.size()) && Now() < end) Poll(terminal_, POLLIN, 10);
    }

    // Bytes that the terminal's own line discipline takes (flow control
    // characters), sent without waiting for them to be queued.
    void SendControl(const std::string& bytes) {
        if (write(master_, bytes.data(), bytes.size()) != ssize_t(bytes.size())) ADD_FAILURE() << "short write";
    }

    // The bytes the program has sent, waiting until `count` have come (or
    // the bound has passed); statuses of packet mode are kept aside.
    std::string Receive(size_t count) {
        const auto end = Deadline();
        while (data_.size() < count && Now() < end) {
            if (Poll(master_, POLLIN, Remaining(end)) > 0) ReadAll();
        }
        std::string out = data_.substr(0, std::min(count, data_.size()));
        data_.erase(0, out.size());
        return out;
    }
    // What has arrived by now, without waiting.
    std::string Drain() {
        ReadAll();
        return std::exchange(data_, std::string());
    }

    // Packet mode: waits until a status with one of these TIOCPKT_ bits has
    // come; true when one did.
    bool WaitForStatus(int bits) {
        const auto end = Deadline();
        for (;;) {
            for (int s : statuses_)
                if (s & bits) return true;
            if (Now() >= end) return false;
            if (Poll(master_, POLLIN, Remaining(end)) > 0) ReadAll();
        }
    }
    const std::vector<int>& Statuses() const { return statuses_; }
    void ForgetStatuses() { statuses_.clear(); }

    // Another program holding the port's lock.
    int LockAsAnotherProgram() {
        int fd = open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) flock(fd, LOCK_EX | LOCK_NB);
        return fd;
    }

    // The settings the terminal side holds now.
    termios Settings() const {
        termios t{};
        tcgetattr(terminal_, &t);
        return t;
    }

    // Bytes waiting in the port's input queue.
    int QueuedAtPort() const {
        int n = 0;
        return ioctl(terminal_, FIONREAD, &n) == 0 ? n : 0;
    }

private:
    using Clock = std::chrono::steady_clock;
    static Clock::time_point Now() { return Clock::now(); }
    static Clock::time_point Deadline() { return Now() + std::chrono::milliseconds(kWaitMilliseconds); }
    static int Remaining(Clock::time_point end) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Now()).count();
        return left > 0 ? int(left) : 0;
    }
    static int Poll(int fd, short events, int milliseconds = kWaitMilliseconds) {
        pollfd p{fd, events, 0};
        return poll(&p, 1, milliseconds);
    }

    void ReadAll() {
        char buffer[4096];
        for (;;) {
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) return;
            if (!packet_) {
                data_.append(buffer, size_t(n));
            } else if (buffer[0] == TIOCPKT_DATA) {
                data_.append(buffer + 1, size_t(n - 1));
            } else {
                statuses_.push_back(uint8_t(buffer[0]));
            }
        }
    }

    std::string link_;
    bool packet_;
    int master_ = -1;
    int terminal_ = -1;
    std::string device_;
    std::string data_;
    std::vector<int> statuses_;
};

}  // namespace standin::testing
