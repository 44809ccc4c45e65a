// COM port handles: CreateFileA's route to a port's line before any drive
// mapping, overlapped reads that finish at once, overlapped writes whose
// unsent rest stays pending until the line takes it, the device control
// block, time-outs, queues, purging, line errors and modem lines.
#include "handles.h"
#include "serial_line.h"
#include "state.h"

#include <standin/win32.h>
#include <standin/win32_serial.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

namespace standin::win32 {

namespace {

// An overlapped request still running, as its OVERLAPPED shows it.
constexpr ULONG_PTR kStatusPending = 0x103;
// The queues of a port that no SetupComm has sized.
constexpr DWORD kDefaultQueue = 4096;
// The largest queue SetupComm takes.
constexpr DWORD kMaxQueue = 1u << 20;

struct SerialSettings {
    std::map<std::string, std::string> terminalMaps;  // port -> device path
    std::map<std::string, int> openCounts;
    uint32_t commStep = 1;
    std::vector<std::string> problems;
};

SerialSettings& Settings() {
    static SerialSettings settings;
    return settings;
}

// A write the line has not taken whole yet.
struct PendingWrite {
    LPOVERLAPPED overlapped = nullptr;
    std::vector<uint8_t> bytes;
    size_t done = 0;
};

struct ComPort : KernelObject {
    std::string name;
    std::unique_ptr<SerialLine> line;
    bool overlapped = false;
    DCB dcb{};
    COMMTIMEOUTS timeouts{};
    DWORD receiveQueue = kDefaultQueue;
    DWORD transmitQueue = kDefaultQueue;
    std::deque<PendingWrite> pending;
};

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

ComPort* FindPort(HANDLE handle) {
    ComPort* port = FindHandleOf<ComPort>(handle);
    if (port == nullptr) SetLastError(ERROR_INVALID_HANDLE);
    return port;
}

void StepClock() {
    if (Settings().commStep != 0) AdvanceClock(Settings().commStep);
}

void Finish(PendingWrite& w, DWORD status) {
    w.overlapped->Internal = status;
    w.overlapped->InternalHigh = w.done;
    SetEventState(w.overlapped->hEvent, true);
}

bool IsPending(const ComPort& port, const OVERLAPPED* overlapped) {
    for (const PendingWrite& w : port.pending)
        if (w.overlapped == overlapped) return true;
    return false;
}

// Hands the pending writes to the line, oldest first, as far as it takes
// them.
void Pump(ComPort& port) {
    while (!port.pending.empty()) {
        PendingWrite& w = port.pending.front();
        size_t taken = 0;
        DWORD error = port.line->Write(w.bytes.data() + w.done, w.bytes.size() - w.done, taken);
        w.done += taken;
        if (error == 0 && w.done < w.bytes.size()) return;
        Finish(w, error);
        port.pending.pop_front();
    }
}

// Waits for a pending write to finish as a blocking call would; false (with
// a note) when the line never takes it.
bool WaitFor(ComPort& port, const OVERLAPPED* overlapped) {
    for (;;) {
        Pump(port);
        if (overlapped != nullptr ? !IsPending(port, overlapped) : port.pending.empty()) return true;
        std::string why;
        if (!port.line->WaitWritable(why)) {
            NoteSerialProblem(port.name + ": a write waited for would never finish: " + why);
            return false;
        }
    }
}

// Windows refuses settings that no line can have.
bool ValidState(const DCB& dcb) {
    if (dcb.BaudRate == 0 || dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > SPACEPARITY ||
        dcb.StopBits > TWOSTOPBITS)
        return false;
    if (dcb.StopBits == ONE5STOPBITS && dcb.ByteSize != 5) return false;
    if (dcb.StopBits == TWOSTOPBITS && dcb.ByteSize == 5) return false;
    if ((dcb.fOutX || dcb.fInX) && dcb.XonChar == dcb.XoffChar) return false;
    return true;
}

std::string TerminalMapping(const std::string& port) {
    auto& maps = Settings().terminalMaps;
    if (auto it = maps.find(port); it != maps.end()) return it->second;
    if (const char* path = std::getenv(("ORVIK_SERIAL_" + port).c_str()); path != nullptr) return path;
    return {};
}

}  // namespace

std::optional<std::string> SerialPortName(const std::string& name) {
    std::string rest = name;
    if (rest.size() > 4 && rest.compare(0, 4, "\\\\.\\") == 0) rest = rest.substr(4);
    if (rest.size() < 4 || rest.size() > 6) return std::nullopt;
    for (int i = 0; i < 3; ++i)
        if (std::toupper(uint8_t(rest[size_t(i)])) != "COM"[i]) return std::nullopt;
    std::string digits = rest.substr(3);
    if (digits[0] == '0') return std::nullopt;
    for (char c : digits)
        if (!std::isdigit(uint8_t(c))) return std::nullopt;
    if (std::atoi(digits.c_str()) > 255) return std::nullopt;
    return "COM" + digits;
}

void MapSerialPort(const std::string& port, const std::string& devicePath) {
    std::string name = SerialPortName(port).value_or(port);
    UnmapSerialPort(name);
    Settings().terminalMaps[name] = devicePath;
}

void UnmapTerminalPort(const std::string& port) { Settings().terminalMaps.erase(port); }
void UnmapTerminalPorts() { Settings().terminalMaps.clear(); }

std::string SerialPortMapping(const std::string& port) {
    std::string name = SerialPortName(port).value_or(port);
    if (IsScriptedPort(name)) return "scripted";
    return TerminalMapping(name);
}

int SerialOpenCount(const std::string& port) {
    auto& counts = Settings().openCounts;
    auto it = counts.find(SerialPortName(port).value_or(port));
    return it == counts.end() ? 0 : it->second;
}

void SetCommStep(uint32_t milliseconds) { Settings().commStep = milliseconds; }
uint32_t CommStep() { return Settings().commStep; }

std::vector<std::string> SerialProblems() { return Settings().problems; }
void NoteSerialProblem(const std::string& text) { Settings().problems.push_back(text); }

void ResetSerialPorts() {
    Settings() = {};
    ResetScriptedPorts();
}

bool OpenIfSerialPort(LPCSTR fileName, DWORD disposition, DWORD flags, HANDLE& result) {
    if (fileName == nullptr) return false;
    std::optional<std::string> name = SerialPortName(fileName);
    if (!name) return false;
    result = INVALID_HANDLE_VALUE;
    // A communications resource exists or it does not: it is never created.
    if (disposition != OPEN_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return true;
    }
    DWORD error = 0;
    std::unique_ptr<SerialLine> line;
    if (IsScriptedPort(*name)) {
        line = OpenScriptedLine(*name, error);
    } else {
        std::string device = TerminalMapping(*name);
        if (device.empty()) error = ERROR_FILE_NOT_FOUND;
        else line = OpenTerminalLine(device, error);
    }
    if (line == nullptr) {
        SetLastError(error);
        return true;
    }
    auto port = std::make_unique<ComPort>();
    port->name = *name;
    port->overlapped = (flags & FILE_FLAG_OVERLAPPED) != 0;
    port->dcb = line->InitialState();
    port->line = std::move(line);
    port->line->NoteQueues(port->receiveQueue, port->transmitQueue);
    port->line->NoteTimeouts(port->timeouts);
    ++Settings().openCounts[*name];
    SetLastError(NO_ERROR);
    result = AddHandle(std::move(port));
    return true;
}

bool ReadIfSerialPort(HANDLE handle, LPVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED overlapped,
                      BOOL& result) {
    ComPort* port = FindHandleOf<ComPort>(handle);
    if (port == nullptr) return false;
    if (done != nullptr) *done = 0;
    if ((buffer == nullptr && count > 0) || (port->overlapped && overlapped == nullptr) ||
        (overlapped == nullptr && done == nullptr)) {
        result = Fail(ERROR_INVALID_PARAMETER);
        return true;
    }
    // Reads take what has arrived and finish at once, whatever the
    // time-outs say.
    size_t got = 0;
    DWORD error = port->line->Read(static_cast<uint8_t*>(buffer), count, got);
    // A look that finds nothing takes its moment, as a poll of the line
    // does, so that a loop waiting for bytes against a deadline ends.
    if (error == 0 && got == 0) StepClock();
    if (done != nullptr) *done = DWORD(got);
    if (overlapped != nullptr) {
        overlapped->Internal = error;
        overlapped->InternalHigh = got;
        SetEventState(overlapped->hEvent, true);
    }
    result = error == 0 ? TRUE : Fail(error);
    return true;
}

bool WriteIfSerialPort(HANDLE handle, LPCVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED overlapped,
                       BOOL& result) {
    ComPort* port = FindHandleOf<ComPort>(handle);
    if (port == nullptr) return false;
    if (done != nullptr) *done = 0;
    // An OVERLAPPED still in flight belongs to its request until that
    // finishes: using it again would lose one of the two.
    if ((buffer == nullptr && count > 0) || (port->overlapped && overlapped == nullptr) ||
        (overlapped == nullptr && done == nullptr) || (overlapped != nullptr && IsPending(*port, overlapped))) {
        result = Fail(ERROR_INVALID_PARAMETER);
        return true;
    }
    PendingWrite w;
    w.overlapped = overlapped;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    w.bytes.assign(bytes, bytes + count);
    if (overlapped != nullptr) {
        SetEventState(overlapped->hEvent, false);
        overlapped->Internal = kStatusPending;
        overlapped->InternalHigh = 0;
    }
    // Behind the writes already pending, as the line sends them in order.
    Pump(*port);
    DWORD error = 0;
    if (port->pending.empty()) {
        size_t taken = 0;
        error = port->line->Write(w.bytes.data(), w.bytes.size(), taken);
        w.done = taken;
    }
    if (error == 0 && w.done < w.bytes.size()) {
        if (port->overlapped) {
            port->pending.push_back(std::move(w));
            result = Fail(ERROR_IO_PENDING);
            return true;
        }
        // A handle opened without FILE_FLAG_OVERLAPPED blocks until the line
        // took it.
        PendingWrite* queued = &port->pending.emplace_back(std::move(w));
        OVERLAPPED own{};
        queued->overlapped = &own;
        if (!WaitFor(*port, &own)) {
            std::erase_if(port->pending, [&](const PendingWrite& p) { return p.overlapped == &own; });
            result = Fail(ERROR_GEN_FAILURE);
            return true;
        }
        error = DWORD(own.Internal);
        w.done = own.InternalHigh;
    }
    if (done != nullptr) *done = DWORD(w.done);
    if (overlapped != nullptr) {
        overlapped->Internal = error;
        overlapped->InternalHigh = w.done;
        SetEventState(overlapped->hEvent, true);
    }
    result = error == 0 ? TRUE : Fail(error);
    return true;
}

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

BOOL WINAPI GetCommState(HANDLE file, LPDCB dcb) {
    ComPort* port = FindPort(file);
    if (port == nullptr) return FALSE;
    if (dcb == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    *dcb = port->dcb;
    dcb->DCBlength = sizeof(DCB);
    return TRUE;
}

BOOL WINAPI SetCommState(HANDLE file, LPDCB dcb) {
    ComPort* port = FindPort(file);
    if (port == nullptr) return FALSE;
    if (dcb == nullptr || !ValidState(*dcb)) return Fail(ERROR_INVALID_PARAMETER);
    if (DWORD error = port->line->Configure(*dcb)) return Fail(error);
    port->dcb = *dcb;
    port->dcb.DCBlength = sizeof(DCB);
    return TRUE;
}

BOOL WINAPI GetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts) {
    ComPort* port = FindPort(file);
    if (port == nullptr) return FALSE;
    if (timeouts == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    *timeouts = port->timeouts;
    return TRUE;
}

BOOL WINAPI SetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts) {
    ComPort* port = FindPort(file);
    if (port == nullptr) return FALSE;
    if (timeouts == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    port->timeouts = *timeouts;
    port->line->NoteTimeouts(*timeouts);
    return TRUE;
}

BOOL WINAPI SetupComm(HANDLE file, DWORD inQueue, DWORD outQueue) {
    ComPort* port = FindPort(file);
    if (port == nullptr) return FALSE;
    if (inQueue == 0 || outQueue == 0 || inQueue > kMaxQueue || outQueue > kMaxQueue)
        return Fail(ERROR_INVALID_PARAMETER);
    port->receiveQueue = inQueue;
    port->transmitQueue = outQueue;
    port->line->NoteQueues(inQueue, outQueue);
    return TRUE;
}

BOOL WINAPI GetCommProperties(HANDLE file, LPCOMMPROP properties) {
    ComPort* port = FindPort(file);
    if (port == nullptr) return FALSE;
    if (properties == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    std::memset(properties, 0, sizeof(COMMPROP));
    properties->wPacketLength = sizeof(COMMPROP);
    properties->wPacketVersion = 2;
    properties->dwServiceMask = SP_SERIALCOMM;
    properties->dwMaxTxQueue = kMaxQueue;
    properties->dwMaxRxQueue = kMaxQueue;
    properties->dwProvSubType = PST_RS232;
    properties->dwCurrentTxQueue = port->transmitQueue;
    properties->dwCurrentRxQueue = port->receiveQueue;
    return TRUE;
}

BOOL WINAPI PurgeComm(HANDLE file, DWORD flags) {
    ComPort* port = FindPort(file);
    if (port == nullptr) return FALSE;
    constexpr DWORD kAll = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;
    if ((flags & ~kAll) != 0) return Fail(ERROR_INVALID_PARAMETER);
    if (flags & PURGE_TXABORT) {
        for (PendingWrite& w : port->pending) Finish(w, ERROR_OPERATION_ABORTED);
        port->pending.clear();
    }
    // Reads never stay pending, so PURGE_RXABORT has nothing to end.
    port->line->Purge(flags);
    return TRUE;
}

BOOL WINAPI ClearCommError(HANDLE file, LPDWORD errors, LPCOMSTAT status) {
    ComPort* port = FindPort(file);
    if (port == nullptr) return FALSE;
    StepClock();
    Pump(*port);
    DWORD found = port->line->TakeErrors();
    if (errors != nullptr) *errors = found;
    if (status != nullptr) {
        std::memset(status, 0, sizeof(COMSTAT));
        DWORD unsent = 0;
        for (const PendingWrite& w : port->pending) unsent += DWORD(w.bytes.size() - w.done);
        status->cbInQue = port->line->InputQueued();
        status->cbOutQue = unsent + port->line->OutputQueued();
        status->fCtsHold = port->dcb.fOutxCtsFlow && !(port->line->ModemStatus() & MS_CTS_ON) && unsent > 0;
    }
    return TRUE;
}

BOOL WINAPI GetCommModemStatus(HANDLE file, LPDWORD modemStatus) {
    ComPort* port = FindPort(file);
    if (port == nullptr) return FALSE;
    if (modemStatus == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    *modemStatus = port->line->ModemStatus();
    return TRUE;
}

BOOL WINAPI GetOverlappedResult(HANDLE file, LPOVERLAPPED overlapped, LPDWORD bytesTransferred, BOOL wait) {
    ComPort* port = FindPort(file);
    if (port == nullptr) return FALSE;
    if (overlapped == nullptr || bytesTransferred == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    *bytesTransferred = 0;
    if (!wait) StepClock();
    Pump(*port);
    if (IsPending(*port, overlapped)) {
        if (!wait || !WaitFor(*port, overlapped)) return Fail(ERROR_IO_INCOMPLETE);
    }
    *bytesTransferred = DWORD(overlapped->InternalHigh);
    if (overlapped->Internal != 0) return Fail(DWORD(overlapped->Internal));
    return TRUE;
}

}  // extern "C"
