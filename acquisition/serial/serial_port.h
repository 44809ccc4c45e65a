// SRX's serial ports: one object per installed port in a list, the two port
// roles, opening and closing the device, its settings, the read buffer and
// the unread buffer that serve the host's item engine, writes that wait with
// a deadline and a user abort, and the status word.
#pragma once

#include <orvik/host_record.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>

namespace srx {

// The read buffer's size: what one read of the device may bring.
constexpr int32_t kReadBufferSize = 1024;
// The unread buffer's first capacity.
constexpr int32_t kUnreadCapacity = 512;
// The receive queue asked of the driver, and the least it may be.
constexpr int32_t kDefaultInputBufferSize = 4096;
constexpr int32_t kMinInputBufferSize = 32;
// The most the receive queue may be: the driver's flow-control limits are
// 16-bit fractions of it.
constexpr int32_t kMaxInputBufferSize = 65536;
constexpr int32_t kNameSize = 32;
// At most this many characters of a terminal transfer move per idle message.
constexpr int32_t kTransferBlock = 256;

// Transfer states of the terminal (kept on its port).
enum TransferState : int16_t {
    kTransferNone = 0,
    kTransferSendingFile = 1,
    kTransferReceivingFile = 2,
    kTransferSendingText = 3,
};

// Handshake codes of the input and output handshake settings.
enum Handshake : uint16_t {
    kHandshakeNone = 0,
    kHandshakeCtsDtr = 1,
    kHandshakeXonXoff = 2,
};

// Terminal end of line codes: what the Return key sends.
enum TerminalEol : uint16_t {
    kEolCr = 0,
    kEolLf = 1,
    kEolCrLf = 2,
};

struct SerialPort {
    char name[kNameSize];
    char inputName[kNameSize];
    char outputName[kNameSize];
    int16_t open;
    HANDLE device;
    // Each owns an event handle only while a read or write is in progress.
    OVERLAPPED readRequest;
    OVERLAPPED writeRequest;
    char* readBuffer;
    int32_t readCount;
    uint16_t baudIndex;
    uint16_t parity;      // 0 none, 1 odd, 2 even
    uint16_t stopBits;    // 0 one, 1 two
    uint16_t dataBits;    // 0 seven, 1 eight
    uint16_t echo;
    uint16_t inputHandshake;
    uint16_t outputHandshake;
    uint16_t terminalEol;
    int16_t transferState;
    char lastReceived;
    // The terminal transfer's file, place and block. They belong to the
    // port with its transfer state: a port that leaves the terminal role
    // during a transfer takes the transfer up where it stopped when it is
    // the terminal port again, while another port runs its own.
    FILE* transferStream;
    // Characters already sent from the window's text, or bytes moved.
    int32_t transferPosition;
    // Bytes still to send; bytes received so far while receiving.
    int32_t transferCount;
    // Where sending the window's text began.
    int32_t transferStart;
    // What the last block's write takes its bytes from while it runs.
    char transferBuffer[kTransferBlock];
    // The transfer's block whose write is in flight: its write and its
    // bytes (0, 0 when none). The block counts as sent only once its write
    // has ended with every byte out.
    uint32_t transferWrite;
    int32_t transferInFlight;
    // Writes are numbered as they start (0 is none): the latest, and the
    // latest that ended without all its bytes going out (failed, aborted or
    // purged), whoever saw it end, so that the transfer whose block it was
    // knows.
    uint32_t writeSerial;
    uint32_t lostWrite;
    // Status bits gathered per channel: 0 input, 1 output.
    int32_t errorWords[2];
    int32_t inputBufferSize;
    Handle unreadBuffer;
    int32_t unreadCount;
    int32_t unreadCapacity;
    // Marks of the settings dialog's copies; selected is kept on the real
    // port too.
    int16_t changed;
    int16_t openWanted;
    int16_t closeWanted;
    int16_t selected;
    SerialPort* next;
};

// ---- the list and the roles ---------------------------------------------------

// The installed ports, one object each in list order; on failure every port
// is disposed and the code returned.
int32_t BuildPortList();
// A new port's settings: 9600 baud, 8 data bits, 2 stop bits, no parity, no
// handshake, echo on, CR, a 4096-byte input buffer.
void SetPortDefaults(SerialPort* port);
// Appends the port unless one of its name is listed already (then a "BUG: "
// line); 0.
int32_t AddSRXPort(SerialPort* port);
// Unlinks and frees a listed port ("BUG: " for any other); 0.
int32_t DisposeSRXPort(SerialPort* port);
SerialPort* FirstPort();
// The first port of that name (without regard to ASCII case), or none.
SerialPort* FindPortByName(const char* name);
// The i-th port from 0, or none.
SerialPort* PortAtIndex(int32_t index);
int32_t CountPorts();
bool SRXPortIsOpen(SerialPort* port);

SerialPort* TerminalPort();
SerialPort* OperationsPort();
// A role given to a different port shows the ports in the status area.
void SetTerminalPort(SerialPort* port);
void SetOperationsPort(SerialPort* port);

// ---- the device ---------------------------------------------------------------

int32_t OpenSerialPort(SerialPort* port);
// 0, 1, 10034, 10041, 10042 or a host code; the port found in *found.
int32_t OpenPortByName(const char* name, SerialPort** found);
// 10034 for an unknown name, 10014 while the port runs a terminal transfer.
int32_t ClosePortByName(const char* name);
// Discards everything pending, on the line and in the buffers; the host's
// code when the device would not discard its part (the buffers are emptied
// all the same), else 0.
int32_t PurgePort(SerialPort* port);
// Discards what is going out only (a write ended by Ctrl+Break or its
// deadline), keeping what came in; the host's code when the device would
// not discard it.
int32_t PurgeWrites(SerialPort* port);
// Purges and closes every port, then disposes of them all.
void DisposeAllPorts();
// Kept within 32 to 65536 bytes; an open port's device is given it and the
// port keeps the size the device then reports. The host's code when the
// device's queues cannot be read (the size stays as asked) or the device
// refuses the size (the port keeps the queue the device has).
int32_t SetInputBufferSize(SerialPort* port, int32_t size);
int32_t ApplyPortSettings(SerialPort* port);

// ---- reading and writing -----------------------------------------------------

// Tops up the read buffer; the number of bytes it holds. A read of the
// device that fails gives the host's code for it in *error (0 otherwise),
// told only to this caller.
int32_t ReadPortInput(SerialPort* port, int32_t* error = nullptr);
int32_t CharsAvailable(SerialPort* port, int32_t* error = nullptr);
// The bytes held in the unread and read buffers, without asking the device.
int32_t CharsHeld(const SerialPort* port);
// Held bytes first; the device is read only for more than the read buffer
// holds, and the code of a read of it that fails is the answer, count
// telling what was taken before.
int32_t ReadChars(SerialPort* port, char* destination, int32_t* count);
int32_t ReturnChars(SerialPort* port, const char* source, int32_t count);
int32_t WritePortChars(SerialPort* port, const char* source, int32_t count);
int32_t CheckWriteDone(SerialPort* port, int32_t* done);
int32_t WriteWithTimeout(SerialPort* port, const char* source, int32_t* count, uint32_t deadline);
// Exactly `count` bytes, waiting until the deadline (0: none) or Ctrl+Break;
// a read that fails gives back what it took, so that the next read starts
// where this one did.
int32_t ReadBytesWithTimeout(SerialPort* port, char* destination, int32_t count, uint32_t deadline);
int32_t GetPortStatus(SerialPort* port, int32_t* bits, int32_t* inputState, int32_t* outputState,
                      int32_t* writing, int32_t* cts, int32_t* spare);

}  // namespace srx
