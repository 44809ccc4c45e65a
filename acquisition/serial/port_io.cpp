// Reading and writing a port: the read buffer topped up from the device, the
// unread buffer of characters the item engine gives back, overlapped writes
// polled to their end against a deadline and the user's Ctrl+Break, and the
// status word.
#include "serial_port.h"

#include "srx_errors.h"

#include <orvik/history.h>
#include <orvik/text_utilities.h>
#include <orvik_host.h>

#include <algorithm>
#include <cstring>

namespace srx {

namespace {

HANDLE NewRequestEvent() { return CreateEventA(nullptr, TRUE, FALSE, nullptr); }

void CloseRequestEvent(OVERLAPPED& request) {
    if (request.hEvent != nullptr) CloseHandle(request.hEvent);
    request.hEvent = nullptr;
}

// Moves `count` bytes from the front of the read buffer, shifting the rest
// down.
void TakeFront(SerialPort* port, char* destination, int32_t count) {
    std::memcpy(destination, port->readBuffer, size_t(count));
    std::memmove(port->readBuffer, port->readBuffer + count, size_t(port->readCount - count));
    port->readCount -= count;
}

// The device is read only when the read buffer holds fewer bytes than are
// wanted, so that a read served from what is held asks the device nothing;
// a read of the device that fails ends the take with its code.
int32_t TakeFromReadBuffer(SerialPort* port, int32_t count, int32_t* taken, char* destination) {
    *taken = 0;
    while (count > 0) {
        int32_t held = port->readCount;
        if (held < count) {
            int32_t error = 0;
            held = ReadPortInput(port, &error);
            if (error != 0) return error;
        }
        // Nothing held and nothing arrived: the caller asked for more than
        // there is, and waiting here would never end.
        if (held <= 0) break;
        const int32_t n = std::min(count, held);
        TakeFront(port, destination + *taken, n);
        *taken += n;
        count -= n;
    }
    return 0;
}

// What a write ended by Ctrl+Break or its deadline discards: everything
// pending on the port, but on a port that runs a terminal transfer (a key
// typed into the terminal waits there) only what is going out, since what
// came in is the transfer's.
void PurgeAfterStop(SerialPort* port) {
    if (port->transferState != kTransferNone) PurgeWrites(port);
    else PurgePort(port);
}

// A port carries one write at a time, since its write request serves one: a
// new write waits until the one in flight has finished. Ctrl+Break or the
// deadline ends the wait as they end a write.
int32_t WaitForWriteInFlight(SerialPort* port, uint32_t deadline) {
    while (port->writeRequest.hEvent != nullptr) {
        int32_t done = 0;
        if (int32_t error = CheckWriteDone(port, &done)) return error;
        if (done) break;
        if (int32_t stop = PollAbortKeys(deadline)) {
            PurgeAfterStop(port);
            return stop < 0 ? kUserAbort : kWriteTimeout;
        }
    }
    return 0;
}

}  // namespace

int32_t ReadPortInput(SerialPort* port, int32_t* error) {
    if (error != nullptr) *error = 0;
    if (port->readBuffer == nullptr) {
        port->readCount = 0;
        port->readBuffer = NewPtr(kReadBufferSize);
        if (port->readBuffer == nullptr) return 0;
    }
    if (port->readCount >= kReadBufferSize) return port->readCount;
    port->readRequest.Offset = 0;
    port->readRequest.OffsetHigh = 0;
    port->readRequest.hEvent = NewRequestEvent();
    if (port->readRequest.hEvent == nullptr) return port->readCount;
    DWORD n = 0;
    // A read that completes at once has brought its bytes: they are taken
    // as it says, and only a read still going on is waited for. A read that
    // fails is told to the caller, whose read would otherwise wait for
    // bytes that never come; the port keeps nothing of it, so that no later
    // call reports it.
    BOOL done = ReadFile(port->device, port->readBuffer + port->readCount, DWORD(kReadBufferSize - port->readCount),
                         &n, &port->readRequest);
    DWORD failure = done ? 0 : GetLastError();
    if (!done && failure == ERROR_IO_PENDING) {
        done = GetOverlappedResult(port->device, &port->readRequest, &n, TRUE);
        failure = done ? 0 : GetLastError();
    }
    CloseRequestEvent(port->readRequest);
    if (!done) {
        if (error != nullptr) *error = WindowsErrorToOrvikError(failure != 0 ? failure : ERROR_GEN_FAILURE);
        return port->readCount;
    }
    port->readCount += int32_t(std::min<DWORD>(n, DWORD(kReadBufferSize - port->readCount)));
    return port->readCount;
}

int32_t CharsAvailable(SerialPort* port, int32_t* error) { return ReadPortInput(port, error) + port->unreadCount; }

int32_t CharsHeld(const SerialPort* port) { return port->readCount + port->unreadCount; }

int32_t ReadChars(SerialPort* port, char* destination, int32_t* count) {
    const int32_t wanted = std::max<int32_t>(*count, 0);
    const int32_t fromUnread = std::min(wanted, port->unreadCount);
    if (fromUnread > 0) {
        char* unread = *port->unreadBuffer;
        std::memcpy(destination, unread, size_t(fromUnread));
        std::memmove(unread, unread + fromUnread, size_t(port->unreadCount - fromUnread));
        port->unreadCount -= fromUnread;
    }
    int32_t taken = 0;
    int32_t error = 0;
    if (wanted > fromUnread) {
        error = TakeFromReadBuffer(port, wanted - fromUnread, &taken, destination + fromUnread);
        if (error == 0 && taken != wanted - fromUnread) HistoryPrint("BUG: SRX ReadChars\r");
    }
    *count = fromUnread + taken;
    return error;
}

int32_t ReturnChars(SerialPort* port, const char* source, int32_t count) {
    if (count <= 0) return 0;
    if (port->unreadBuffer == nullptr) {
        HistoryPrint("BUG: SRX ReturnChars\r");
        return 0;
    }
    if (port->unreadCount + count > port->unreadCapacity) {
        SetHandleSize(port->unreadBuffer, port->unreadCount + count + 128);
        port->unreadCapacity = GetHandleSize(port->unreadBuffer);
        if (port->unreadCount + count > port->unreadCapacity) {
            HistoryPrint("BUG: SRX ReturnChars\r");
            count = std::max(port->unreadCapacity - port->unreadCount, 0);
        }
    }
    char* unread = *port->unreadBuffer;
    std::memmove(unread + count, unread, size_t(port->unreadCount));
    std::memcpy(unread, source, size_t(count));
    port->unreadCount += count;
    return 0;
}

int32_t WritePortChars(SerialPort* port, const char* source, int32_t count) {
    if (count == 0) return 0;
    if (int32_t error = WaitForWriteInFlight(port, 0)) return error;
    port->writeSerial = port->writeSerial + 1 != 0 ? port->writeSerial + 1 : 1;
    CloseRequestEvent(port->writeRequest);
    std::memset(&port->writeRequest, 0, sizeof port->writeRequest);
    port->writeRequest.hEvent = NewRequestEvent();
    if (port->writeRequest.hEvent == nullptr) return QZGetLastError();
    DWORD written = 0;
    // A write that completes at once is done: nothing is left to wait for.
    if (WriteFile(port->device, source, DWORD(count), &written, &port->writeRequest)) {
        CloseRequestEvent(port->writeRequest);
        return 0;
    }
    const DWORD error = GetLastError();
    // The write goes on in the background; CheckWriteDone sees it end.
    if (error == ERROR_IO_PENDING) return 0;
    // A write the device refused is not in flight: the next write need not
    // wait for it.
    CloseRequestEvent(port->writeRequest);
    port->lostWrite = port->writeSerial;
    return WindowsErrorToOrvikError(error);
}

int32_t CheckWriteDone(SerialPort* port, int32_t* done) {
    *done = 1;
    if (port->writeRequest.hEvent == nullptr) return 0;
    DWORD n = 0;
    int32_t result = 0;
    if (GetOverlappedResult(port->device, &port->writeRequest, &n, FALSE)) {
        if (!GetOverlappedResult(port->device, &port->writeRequest, &n, TRUE))
            result = WindowsErrorToOrvikError(GetLastError());
    } else {
        const DWORD error = GetLastError();
        if (error == ERROR_IO_INCOMPLETE) {
            *done = 0;
            return 0;
        }
        result = WindowsErrorToOrvikError(error);
        PurgeComm(port->device, PURGE_TXABORT | PURGE_TXCLEAR);
    }
    CloseRequestEvent(port->writeRequest);
    if (result != 0) port->lostWrite = port->writeSerial;
    return result;
}

int32_t WriteWithTimeout(SerialPort* port, const char* source, int32_t* count, uint32_t deadline) {
    if (int32_t error = WaitForWriteInFlight(port, deadline)) return error;
    if (int32_t error = WritePortChars(port, source, *count)) return error;
    for (;;) {
        int32_t done = 0;
        const int32_t error = CheckWriteDone(port, &done);
        if (error != 0 || done) return error;
        if (int32_t stop = PollAbortKeys(deadline)) {
            PurgeAfterStop(port);
            return stop < 0 ? kUserAbort : kWriteTimeout;
        }
    }
}

int32_t ReadBytesWithTimeout(SerialPort* port, char* destination, int32_t count, uint32_t deadline) {
    int32_t taken = 0;
    int32_t error = 0;
    while (taken < count && error == 0) {
        if (int32_t stop = PollAbortKeys(deadline)) {
            error = stop < 0 ? kUserAbort : kReadTimeout;
            break;
        }
        // What is held is read first; the device is asked only once it is
        // all taken, so that its failure is this read's, at once.
        int32_t available = CharsHeld(port);
        if (available <= 0) {
            available = CharsAvailable(port, &error);
            if (error != 0 || available <= 0) continue;
        }
        int32_t n = std::min(count - taken, available);
        error = ReadChars(port, destination + taken, &n);
        taken += n;
    }
    // What came before the failure goes back, to be read again first.
    if (error != 0) ReturnChars(port, destination, taken);
    return error;
}

int32_t GetPortStatus(SerialPort* port, int32_t* bits, int32_t* inputState, int32_t* outputState,
                      int32_t* writing, int32_t* cts, int32_t* spare) {
    DWORD modem = 0;
    if (!GetCommModemStatus(port->device, &modem)) return QZGetLastError();
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(port->device, &errors, &status)) return QZGetLastError();
    struct ErrorBit {
        DWORD condition;
        int32_t bit;
    };
    static constexpr ErrorBit kBits[] = {
        {CE_RXOVER, 0x1},  {CE_BREAK, 0x8}, {CE_RXPARITY, 0x10}, {CE_OVERRUN, 0x20},
        {CE_FRAME, 0x40},  {CE_DNS, 0x100}, {CE_IOE, 0x200},     {CE_MODE, 0x400},
        {CE_OOP, 0x800},   {CE_PTO, 0x1000}, {CE_TXFULL, 0x2000},
    };
    *bits = 0;
    for (const ErrorBit& b : kBits)
        if (errors & b.condition) *bits |= b.bit;
    *inputState = 0;
    *outputState = 0;
    int32_t done = 1;
    CheckWriteDone(port, &done);
    *writing = done ? 0 : 1;
    *cts = (modem & MS_CTS_ON) ? 1 : 0;
    *spare = 0;
    return 0;
}

}  // namespace srx
