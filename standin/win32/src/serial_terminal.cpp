// A COM port on a terminal device of this machine (a pseudo-terminal in
// practice): opened without blocking and locked against every other opener,
// made raw, its device control block kept as termios settings, reads that
// take what has arrived, writes that take what the device accepts.
#include "serial_line.h"
#include "system_services.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace standin::win32 {

namespace {

// How long (real time) a write that is waited for may wait for the device.
constexpr auto kWaitLimit = std::chrono::seconds(10);

struct Speed {
    DWORD rate;
    speed_t code;
};
constexpr Speed kSpeeds[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

// Leaves code unset when the rate is not in the table, so callers must check the result before
// using it.
bool SpeedCode(DWORD rate, speed_t& code) {
    for (const Speed& s : kSpeeds)
        if (s.rate == rate) {
            code = s.code;
            return true;
        }
    return false;
}

// The reverse lookup has to answer something for a DCB, so a code outside the table, such as B0,
// reads as 9600.
DWORD RateOf(speed_t code) {
    for (const Speed& s : kSpeeds)
        if (s.code == code) return s.rate;
    return 9600;
}

// A byte line: nothing of the terminal's own processing.
void MakeRaw(termios& t) {
    // IXON and IXOFF are deliberately absent from this mask: the flow control found on the device
    // survives opening and shows up in InitialState, and Configure sets both bits itself.
    t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXANY | IMAXBEL);
    t.c_oflag &= ~tcflag_t(OPOST);
    t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // CREAD turns the receiver on, and CLOCAL makes the device ignore modem control lines, so a
    // missing carrier does not hold up the line.
    t.c_cflag |= CREAD | CLOCAL;
    // With both values 0 a read returns at once with whatever is there, possibly 0 bytes; Read
    // therefore treats 0 as nothing arrived, not as end of file.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
}

DWORD ErrorOf(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENXIO:
    case ENODEV: return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EBUSY:
    // This is what flock reports when another opener holds the lock, so a busy device looks like a
    // COM port already in use.
    case EWOULDBLOCK: return ERROR_ACCESS_DENIED;
    default: return ERROR_GEN_FAILURE;
    }
}

class TerminalLine : public SerialLine {
public:
    // Takes ownership of the descriptor. Closing it in the destructor also gives up the lock taken
    // in OpenTerminalLine.
    explicit TerminalLine(int fd) : fd_(fd) {}
    ~TerminalLine() override { close(fd_); }

    DCB InitialState() override {
        termios t{};
        tcgetattr(fd_, &t);
        DCB dcb{};
        dcb.DCBlength = sizeof(DCB);
        dcb.BaudRate = RateOf(cfgetospeed(&t));
        dcb.fBinary = 1;
        dcb.fParity = (t.c_cflag & PARENB) ? 1 : 0;
        dcb.fOutxCtsFlow = (t.c_cflag & CRTSCTS) ? 1 : 0;
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        dcb.fTXContinueOnXoff = 1;
        dcb.fOutX = (t.c_iflag & IXON) ? 1 : 0;
        dcb.fInX = (t.c_iflag & IXOFF) ? 1 : 0;
        // termios has one CRTSCTS bit for both directions, so it appears here as RTS handshake and
        // above as CTS output flow.
        dcb.fRtsControl = (t.c_cflag & CRTSCTS) ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
        dcb.XonLim = 2048;
        dcb.XoffLim = 512;
        switch (t.c_cflag & CSIZE) {
        case CS5: dcb.ByteSize = 5; break;
        case CS6: dcb.ByteSize = 6; break;
        case CS7: dcb.ByteSize = 7; break;
        default: dcb.ByteSize = 8; break;
        }
        // CMSPAR changes the meaning of PARODD: with it, PARODD set means mark and clear means
        // space; without it, the same bit chooses odd or even.
        dcb.Parity = !(t.c_cflag & PARENB)   ? NOPARITY
                     : (t.c_cflag & CMSPAR)  ? ((t.c_cflag & PARODD) ? MARKPARITY : SPACEPARITY)
                     : (t.c_cflag & PARODD)  ? ODDPARITY
                                             : EVENPARITY;
        dcb.StopBits = (t.c_cflag & CSTOPB) ? TWOSTOPBITS : ONESTOPBIT;
        dcb.XonChar = char(t.c_cc[VSTART]);
        dcb.XoffChar = char(t.c_cc[VSTOP]);
        return dcb;
    }

    DWORD Configure(const DCB& dcb) override {
        speed_t speed;
        // The rate is checked before the device is touched, so an unsupported one such as 14400
        // leaves the current settings in force.
        if (!SpeedCode(dcb.BaudRate, speed)) return ERROR_INVALID_PARAMETER;
        termios t{};
        if (tcgetattr(fd_, &t) != 0) return ErrorOf(errno);
        MakeRaw(t);
        cfsetspeed(&t, speed);
        // Old bits must go before new ones are added. CSIZE is a field of several bits, so a line
        // at CS8 asked for CS5 would otherwise stay at CS8.
        t.c_cflag &= ~tcflag_t(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
        static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
        // ByteSize must already be between 5 and 8 here: 5 picks entry 0 (CS5) and 8 picks entry 3
        // (CS8).
        t.c_cflag |= kSizes[dcb.ByteSize - 5];
        if (dcb.StopBits == TWOSTOPBITS) t.c_cflag |= CSTOPB;
        switch (dcb.Parity) {
        case ODDPARITY: t.c_cflag |= PARENB | PARODD; break;
        case EVENPARITY: t.c_cflag |= PARENB; break;
        case MARKPARITY: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
        case SPACEPARITY: t.c_cflag |= PARENB | CMSPAR; break;
        default: break;
        }
        // Either request turns on hardware flow control in both directions, because the single bit
        // cannot separate them.
        if (dcb.fOutxCtsFlow || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE) t.c_cflag |= CRTSCTS;
        t.c_iflag &= ~tcflag_t(IXON | IXOFF);
        if (dcb.fOutX) t.c_iflag |= IXON;
        if (dcb.fInX) t.c_iflag |= IXOFF;
        t.c_cc[VSTART] = cc_t(dcb.XonChar);
        t.c_cc[VSTOP] = cc_t(dcb.XoffChar);
        if (tcsetattr(fd_, TCSANOW, &t) != 0) return ErrorOf(errno);
        return 0;
    }

    DWORD Read(uint8_t* into, size_t count, size_t& got) override {
        got = 0;
        // Keeps reading until the buffer is full or the device runs dry, since one read may return
        // less than has been queued.
        while (got < count) {
            ssize_t n = ::read(fd_, into + got, count - got);
            if (n > 0) {
                got += size_t(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // Nothing more has arrived; a peer that has gone (EIO) sends
            // nothing either.
            if (n == 0 || errno == EAGAIN || errno == EIO) return 0;
            // An error after some bytes is held back so that those bytes are not lost to the
            // caller; a lasting error shows up on the next call, when got is still 0.
            return got > 0 ? 0 : ErrorOf(errno);
        }
        return 0;
    }

    // A full device is not an error: the call returns 0 with taken below count, and the rest is
    // left to the caller, who can use WaitWritable before trying again. After a real error, taken
    // still tells how much went out.
    DWORD Write(const uint8_t* from, size_t count, size_t& taken) override {
        taken = 0;
        while (taken < count) {
            ssize_t n = ::write(fd_, from + taken, count - taken);
            if (n > 0) {
                taken += size_t(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // The device takes nothing now (a peer's XOFF, a full queue).
            if (n == 0 || errno == EAGAIN) return 0;
            return ErrorOf(errno);
        }
        return 0;
    }

    bool WaitWritable(std::string& why) override {
        // The deadline is fixed once on the steady clock, so signals cannot stretch the wait: a
        // poll interrupted after 4 s is resumed for the remaining 6 s.
        const auto end = std::chrono::steady_clock::now() + kWaitLimit;
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{fd_, POLLOUT, 0};
            int n = poll(&p, 1, int(left.count()));
            // poll also returns a positive count for a hang-up or device error, so true means that
            // another Write is worth trying, not that it will succeed.
            if (n > 0) return true;
            if (n < 0 && errno != EINTR) break;
        }
        why = "the terminal device took nothing for " + std::to_string(kWaitLimit.count()) + " s";
        return false;
    }

    void Purge(DWORD flags) override {
        const bool input = (flags & PURGE_RXCLEAR) != 0;
        const bool output = (flags & PURGE_TXCLEAR) != 0;
        // Only the two CLEAR flags matter here. With both set, one TCIOFLUSH drops the two queues
        // together; with neither, the device is left alone.
        if (input || output) tcflush(fd_, input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH);
    }

    // A pseudo-terminal has no modem lines: it is always ready.
    DWORD ModemStatus() override { return MS_CTS_ON | MS_DSR_ON; }
    // Nor line errors.
    DWORD TakeErrors() override { return 0; }
    DWORD InputQueued() override {
        int n = 0;
        // A failed query counts as an empty queue.
        return ioctl(fd_, FIONREAD, &n) == 0 && n > 0 ? DWORD(n) : 0;
    }
    DWORD OutputQueued() override {
        int n = 0;
        return ioctl(fd_, TIOCOUTQ, &n) == 0 && n > 0 ? DWORD(n) : 0;
    }

private:
    int fd_;
};

}  // namespace

std::unique_ptr<SerialLine> OpenTerminalLine(const std::string& devicePath, DWORD& error) {
    // O_NONBLOCK is what lets Read and Write return instead of hanging. O_NOCTTY keeps the device
    // from becoming the controlling terminal of this process, and O_CLOEXEC keeps the descriptor,
    // and the lock with it, out of programs started through exec.
    int fd = open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = ErrorOf(errno);
        return nullptr;
    }
    // An ordinary file can be opened but has no termios settings, so it is reported as if no such
    // port existed.
    if (!isatty(fd)) {
        close(fd);
        error = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    // A port belongs to one opener at a time, here and in every other
    // program that locks it.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is translated before close, which may overwrite it.
        error = ErrorOf(errno);
        close(fd);
        return nullptr;
    }
    termios t{};
    // Made raw already at opening, so that echo and line editing do not alter traffic before the
    // first Configure. A failure here does not stop the port from opening.
    if (tcgetattr(fd, &t) == 0) {
        MakeRaw(t);
        tcsetattr(fd, TCSANOW, &t);
    }
    return std::make_unique<TerminalLine>(fd);
}

}  // namespace standin::win32
