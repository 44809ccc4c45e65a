// A port's device: opening and closing it, its receive queue and its
// settings as a device control block, and purging.
#include "serial_port.h"

#include "baud_rates.h"
#include "srx_errors.h"

#include <orvik_host.h>

namespace srx {

namespace {

// The transmit queue assumed when the device does not report its own.
constexpr DWORD kAssumedTransmitQueue = 1024;

void CloseRequestEvent(OVERLAPPED& request) {
    if (request.hEvent != nullptr) CloseHandle(request.hEvent);
    request.hEvent = nullptr;
}

// A write still in flight is given up: its bytes did not all go out.
void DiscardWriteInFlight(SerialPort* port) {
    if (port->writeRequest.hEvent != nullptr) port->lostWrite = port->writeSerial;
    CloseRequestEvent(port->writeRequest);
}

// The device part of a purge: the line's queues and requests, and the read
// buffer's bytes. A write the device would not abort is still in flight:
// its request stays with the port until it ends, as the device still holds
// it.
int32_t PurgeDevice(SerialPort* port) {
    // A write that has ended is finished first: its bytes are out, and the
    // purge discards none of them. One still going is cut short.
    int32_t done = 0;
    CheckWriteDone(port, &done);
    int32_t error = 0;
    if (port->device != nullptr &&
        !PurgeComm(port->device, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR))
        error = QZGetLastError();
    CloseRequestEvent(port->readRequest);
    if (error == 0) DiscardWriteInFlight(port);
    port->readCount = 0;
    return error;
}

void DisposeUnreadBuffer(SerialPort* port) {
    if (port->unreadBuffer != nullptr) DisposeHandle(port->unreadBuffer);
    port->unreadBuffer = nullptr;
    port->unreadCount = 0;
}

void FreeReadBuffer(SerialPort* port) {
    if (port->readBuffer != nullptr) DisposePtr(port->readBuffer);
    port->readBuffer = nullptr;
    port->readCount = 0;
}

// Purges, closes the handle (a failure leaves it, with the host's code) and
// frees the read buffer.
int32_t CloseDevice(SerialPort* port) {
    PurgeDevice(port);
    if (port->device != nullptr) {
        if (!CloseHandle(port->device)) return QZGetLastError();
        port->device = nullptr;
    }
    // With the device gone no request of its is in flight.
    DiscardWriteInFlight(port);
    FreeReadBuffer(port);
    return 0;
}

}  // namespace

int32_t OpenSerialPort(SerialPort* port) {
    HANDLE device = CreateFileA(port->name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED, nullptr);
    if (device == INVALID_HANDLE_VALUE) {
        port->device = nullptr;
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return kPortCannotBeOpened;
        if (error == ERROR_ACCESS_DENIED) return kPortInUse;
        return WindowsErrorToOrvikError(error);
    }
    // Reads return at once with what has arrived.
    COMMTIMEOUTS timeouts{0xFFFFFFFF, 0, 0, 0, 0};
    if (!SetCommTimeouts(device, &timeouts)) {
        const int32_t error = QZGetLastError();
        CloseHandle(device);
        port->device = nullptr;
        return error;
    }
    port->device = device;
    return 0;
}

int32_t OpenPortByName(const char* name, SerialPort** found) {
    SerialPort* port = FindPortByName(name);
    if (found != nullptr) *found = port;
    if (port == nullptr) return kUnknownPortName;
    if (port->open) return 0;
    // A device that an open which failed could not close again is still
    // held: it is closed before the device is opened anew.
    if (port->device != nullptr)
        if (int32_t error = CloseDevice(port)) return error;

    DisposeUnreadBuffer(port);
    port->unreadBuffer = NewHandle(port->unreadCapacity);
    if (port->unreadBuffer == nullptr) return kOutOfMemory;

    if (int32_t error = OpenSerialPort(port)) {
        DisposeUnreadBuffer(port);
        return error;
    }
    port->open = 1;
    if (int32_t error = ApplyPortSettings(port)) {
        DisposeUnreadBuffer(port);
        CloseDevice(port);
        port->open = 0;
        return error;
    }
    return 0;
}

int32_t ClosePortByName(const char* name) {
    SerialPort* port = FindPortByName(name);
    if (port == nullptr) return kUnknownPortName;
    // A port that runs a terminal transfer is not closed under it, as no
    // other operation takes it then: the block going out would be lost.
    if (port->transferState != kTransferNone) return kOperationInProgress;
    // A closed port may still hold a device that an open which failed could
    // not close: closing the port closes that too.
    if (port->open || port->device != nullptr) {
        if (int32_t error = CloseDevice(port)) return error;
        port->open = 0;
    }
    DisposeUnreadBuffer(port);
    return 0;
}

int32_t PurgePort(SerialPort* port) {
    const int32_t error = PurgeDevice(port);
    port->unreadCount = 0;
    port->errorWords[0] = 0;
    port->errorWords[1] = 0;
    return error;
}

int32_t PurgeWrites(SerialPort* port) {
    int32_t done = 0;
    CheckWriteDone(port, &done);
    if (port->device != nullptr && !PurgeComm(port->device, PURGE_TXABORT | PURGE_TXCLEAR)) return QZGetLastError();
    DiscardWriteInFlight(port);
    return 0;
}

void DisposeAllPorts() {
    for (SerialPort* p = FirstPort(); p != nullptr; p = p->next) {
        PurgePort(p);
        ClosePortByName(p->name);
    }
    while (FirstPort() != nullptr) DisposeSRXPort(FirstPort());
}

int32_t SetInputBufferSize(SerialPort* port, int32_t size) {
    if (size < kMinInputBufferSize) size = kMinInputBufferSize;
    if (size > kMaxInputBufferSize) size = kMaxInputBufferSize;
    const int32_t previous = port->inputBufferSize;
    port->inputBufferSize = size;
    if (port->device == nullptr) return 0;
    // The queues are set together: without the device's transmit queue the
    // receive queue is left alone rather than the transmit queue guessed.
    COMMPROP properties{};
    properties.wPacketLength = sizeof properties;
    if (!GetCommProperties(port->device, &properties)) return QZGetLastError();
    if (properties.dwCurrentRxQueue == DWORD(size)) return 0;
    const DWORD transmit = properties.dwCurrentTxQueue != 0 ? properties.dwCurrentTxQueue : kAssumedTransmitQueue;
    // A size the device refuses is not kept: the port keeps the queue the
    // device has (the size it had before when the device reports none), so
    // that later settings and opens are not refused for it again.
    if (!SetupComm(port->device, DWORD(size), transmit)) {
        const int32_t error = QZGetLastError();
        if (properties.dwCurrentRxQueue != 0) port->inputBufferSize = int32_t(properties.dwCurrentRxQueue);
        else if (previous != size) port->inputBufferSize = previous;
        else port->inputBufferSize = kDefaultInputBufferSize;
        return error;
    }
    // The driver may round the size: the port keeps what it reports.
    if (GetCommProperties(port->device, &properties) && properties.dwCurrentRxQueue != 0)
        port->inputBufferSize = int32_t(properties.dwCurrentRxQueue);
    return 0;
}

int32_t ApplyPortSettings(SerialPort* port) {
    if (!port->open) return 0;
    if (int32_t error = SetInputBufferSize(port, port->inputBufferSize)) return error;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(port->device, &dcb)) return QZGetLastError();
    int32_t rate = 0;
    BaudRateFromIndex(port->baudIndex, &rate);
    dcb.BaudRate = DWORD(rate);
    dcb.fBinary = 1;
    dcb.fParity = port->parity != 0;
    dcb.fOutxCtsFlow = port->outputHandshake == kHandshakeCtsDtr;
    dcb.fOutxDsrFlow = 0;
    dcb.fDtrControl = port->inputHandshake == kHandshakeCtsDtr ? DTR_CONTROL_HANDSHAKE : DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = 0;
    dcb.fTXContinueOnXoff = 1;
    dcb.fOutX = port->outputHandshake == kHandshakeXonXoff;
    dcb.fInX = port->inputHandshake == kHandshakeXonXoff;
    dcb.fErrorChar = 0;
    dcb.fNull = 0;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = 0;
    dcb.XonLim = WORD(port->inputBufferSize / 2);
    dcb.XoffLim = WORD(port->inputBufferSize / 5);
    dcb.ByteSize = port->dataBits == 1 ? 8 : 7;
    dcb.Parity = port->parity == 1 ? ODDPARITY : port->parity == 2 ? EVENPARITY : NOPARITY;
    dcb.StopBits = port->stopBits == 1 ? TWOSTOPBITS : ONESTOPBIT;
    dcb.XonChar = 17;
    dcb.XoffChar = 19;
    if (!SetCommState(port->device, &dcb)) return QZGetLastError();
    return 0;
}

}  // namespace srx
