// kernel32: serial communications resources (COM ports) with overlapped I/O,
// their state and time-outs, and the event objects that overlapped requests
// signal.
#pragma once

#include <win32/base.h>
#include <win32/kernel32.h>

#include <cstddef>

// ---- errors of overlapped I/O ----------------------------------------------

#ifndef ERROR_OPERATION_ABORTED
#define ERROR_OPERATION_ABORTED 995L
#endif
#ifndef ERROR_IO_INCOMPLETE
// The answer when a request is polled without waiting and has not finished yet.
#define ERROR_IO_INCOMPLETE 996L
#endif
#ifndef ERROR_IO_PENDING
// A read or write that returns FALSE with this error has started, not failed. Its OVERLAPPED and
// buffer must stay alive and untouched until it completes.
#define ERROR_IO_PENDING 997L
#endif

// ---- the device control block -----------------------------------------------

typedef struct _DCB {
    // The structure's own size, set by the caller before use.
    DWORD DCBlength;
    DWORD BaudRate;
    // The bit fields from here to fDummy2 fill exactly one DWORD: 15 bits of settings and 17 of
    // padding. Changing a width shifts every later flag, and the size check would not notice while
    // the total stays 32.
    DWORD fBinary : 1;
    DWORD fParity : 1;
    DWORD fOutxCtsFlow : 1;
    DWORD fOutxDsrFlow : 1;
    // Two bits wide, as it holds one of the DTR_CONTROL values rather than a yes or no;
    // fRtsControl is the same for RTS_CONTROL.
    DWORD fDtrControl : 2;
    DWORD fDsrSensitivity : 1;
    DWORD fTXContinueOnXoff : 1;
    DWORD fOutX : 1;
    DWORD fInX : 1;
    DWORD fErrorChar : 1;
    DWORD fNull : 1;
    DWORD fRtsControl : 2;
    DWORD fAbortOnError : 1;
    DWORD fDummy2 : 17;
    WORD wReserved;
    WORD XonLim;
    WORD XoffLim;
    BYTE ByteSize;
    BYTE Parity;
    BYTE StopBits;
    char XonChar;
    char XoffChar;
    char ErrorChar;
    char EofChar;
    char EvtChar;
    WORD wReserved1;
} DCB, *LPDCB;

// Sizes and offsets are pinned because programs may copy or store a DCB as raw bytes.
static_assert(sizeof(DCB) == 28);
static_assert(offsetof(DCB, wReserved) == 12 && offsetof(DCB, ByteSize) == 18);
static_assert(offsetof(DCB, XonChar) == 21 && offsetof(DCB, wReserved1) == 26);

// fDtrControl
#define DTR_CONTROL_DISABLE 0x00
#define DTR_CONTROL_ENABLE 0x01
#define DTR_CONTROL_HANDSHAKE 0x02
// fRtsControl
#define RTS_CONTROL_DISABLE 0x00
#define RTS_CONTROL_ENABLE 0x01
#define RTS_CONTROL_HANDSHAKE 0x02
#define RTS_CONTROL_TOGGLE 0x03
// Parity
#define NOPARITY 0
#define ODDPARITY 1
#define EVENPARITY 2
#define MARKPARITY 3
#define SPACEPARITY 4
// StopBits
#define ONESTOPBIT 0
#define ONE5STOPBITS 1
#define TWOSTOPBITS 2

// ---- time-outs, status and properties ---------------------------------------

typedef struct _COMMTIMEOUTS {
    // The longest gap in milliseconds between two received bytes, apart from the total limit. The
    // total for a request is multiplier times bytes asked for plus constant: with 10 and 100, a
    // 5-byte read gets 150 ms.
    DWORD ReadIntervalTimeout;
    DWORD ReadTotalTimeoutMultiplier;
    DWORD ReadTotalTimeoutConstant;
    DWORD WriteTotalTimeoutMultiplier;
    DWORD WriteTotalTimeoutConstant;
} COMMTIMEOUTS, *LPCOMMTIMEOUTS;

static_assert(sizeof(COMMTIMEOUTS) == 20);

typedef struct _COMSTAT {
    DWORD fCtsHold : 1;
    DWORD fDsrHold : 1;
    DWORD fRlsdHold : 1;
    DWORD fXoffHold : 1;
    DWORD fXoffSent : 1;
    DWORD fEof : 1;
    DWORD fTxim : 1;
    DWORD fReserved : 25;
    // Bytes received but not yet read; cbOutQue counts those written but not yet sent.
    DWORD cbInQue;
    DWORD cbOutQue;
} COMSTAT, *LPCOMSTAT;

static_assert(sizeof(COMSTAT) == 12);

typedef struct _COMMPROP {
    WORD wPacketLength;
    WORD wPacketVersion;
    DWORD dwServiceMask;
    DWORD dwReserved1;
    DWORD dwMaxTxQueue;
    DWORD dwMaxRxQueue;
    DWORD dwMaxBaud;
    DWORD dwProvSubType;
    DWORD dwProvCapabilities;
    DWORD dwSettableParams;
    DWORD dwSettableBaud;
    WORD wSettableData;
    WORD wSettableStopParity;
    DWORD dwCurrentTxQueue;
    DWORD dwCurrentRxQueue;
    DWORD dwProvSpec1;
    DWORD dwProvSpec2;
    // Start of provider data that may run on past the structure, so sizeof covers only its first
    // character.
    WCHAR wcProvChar[1];
} COMMPROP, *LPCOMMPROP;

// The fields end at byte 62; two bytes of tail padding round the size up to 64.
static_assert(sizeof(COMMPROP) == 64);
static_assert(offsetof(COMMPROP, dwCurrentTxQueue) == 44 && offsetof(COMMPROP, dwCurrentRxQueue) == 48);

// ClearCommError's error bits.
#define CE_RXOVER 0x0001
#define CE_OVERRUN 0x0002
#define CE_RXPARITY 0x0004
#define CE_FRAME 0x0008
#define CE_BREAK 0x0010
#define CE_TXFULL 0x0100
#define CE_PTO 0x0200
#define CE_IOE 0x0400
#define CE_DNS 0x0800
#define CE_OOP 0x1000
#define CE_MODE 0x8000

// GetCommModemStatus's bits.
#define MS_CTS_ON 0x0010
#define MS_DSR_ON 0x0020
#define MS_RING_ON 0x0040
#define MS_RLSD_ON 0x0080

// PurgeComm's flags.
#define PURGE_TXABORT 0x0001
// The abort flags end outstanding requests and the clear flags discard queued bytes. They are
// independent bits, so emptying a port completely takes all four (0x000F).
#define PURGE_RXABORT 0x0002
#define PURGE_TXCLEAR 0x0004
#define PURGE_RXCLEAR 0x0008

// COMMPROP's service mask and provider type of a serial port.
#define SP_SERIALCOMM 0x00000001
#define PST_RS232 0x00000001

extern "C" {

BOOL WINAPI GetCommState(HANDLE file, LPDCB dcb);
// Replaces the whole configuration, so the usual order is to read the block with GetCommState,
// change the wanted fields and pass it back.
BOOL WINAPI SetCommState(HANDLE file, LPDCB dcb);
BOOL WINAPI GetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts);
BOOL WINAPI SetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts);
BOOL WINAPI SetupComm(HANDLE file, DWORD inQueue, DWORD outQueue);
BOOL WINAPI GetCommProperties(HANDLE file, LPCOMMPROP properties);
BOOL WINAPI PurgeComm(HANDLE file, DWORD flags);
// Reports the CE_ bits gathered so far and clears them, so a caller must keep the value if it
// needs it again.
BOOL WINAPI ClearCommError(HANDLE file, LPDWORD errors, LPCOMSTAT status);
BOOL WINAPI GetCommModemStatus(HANDLE file, LPDWORD modemStatus);

// The result of an overlapped read or write: with wait TRUE it returns once
// the request has finished.
BOOL WINAPI GetOverlappedResult(HANDLE file, LPOVERLAPPED overlapped, LPDWORD bytesTransferred,
                                BOOL wait);

// Events: manual-reset events stay signalled until reset.
HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState,
                           LPCSTR name);
BOOL WINAPI SetEvent(HANDLE event);
// A manual-reset event used for overlapped requests needs this before it can serve as a fresh
// signal; otherwise a wait returns at once on the old one.
BOOL WINAPI ResetEvent(HANDLE event);

}  // extern "C"

#define CreateEvent CreateEventA
