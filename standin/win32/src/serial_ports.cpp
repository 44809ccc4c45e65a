// COM port handles: CreateFileA's route to a port's line before any drive
// mapping, overlapped reads that finish at once, overlapped writes whose
// unsent rest stays pending until the line takes it, the device control
// block, time-outs, queues, purging, line errors and modem lines.
#include "handles.h"
#include "serial_line.h"
#include "state.h"

#include <standin/bounded_log.h>
#include <standin/win32.h>
#include <standin/win32_serial.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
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

// The routines of the layer that act on a port, as the README's table lists
// them.
const std::vector<std::string> kSerialRoutines = {
    "CreateFileA",   "CloseHandle",       "ReadFile",          "WriteFile",       "GetOverlappedResult",
    "GetCommState",  "SetCommState",      "GetCommTimeouts",   "SetCommTimeouts", "SetupComm",
    "GetCommProperties", "PurgeComm",     "ClearCommError",    "GetCommModemStatus",
};

// A failure to give in place of a routine's work. A routine has at most one, as the faults are
// keyed by its name.
struct SerialFault {
    DWORD error = 0;
    int remaining = 0;  // 0: every call
};

struct SerialSettings {
    std::map<std::string, std::string> terminalMaps;  // port -> device path
    // Successful opens by port name; closing a handle does not lower the count.
    std::map<std::string, int> openCounts;
    // Milliseconds the clock moves for a poll of a port; 0 leaves it still.
    uint32_t commStep = 1;
    std::vector<std::string> problems;
    std::map<std::string, SerialFault> faults;
    BoundedLog<std::string> log{kCallLogLimit};
};

SerialSettings& Settings() {
    // Built at the first call, so code that runs during static initialisation can already use it.
    static SerialSettings settings;
    return settings;
}

// A write the line has not taken whole yet.
struct PendingWrite {
    // Borrowed, not owned: it must stay alive until Finish has filled it or the write has left the
    // queue.
    LPOVERLAPPED overlapped = nullptr;
    // A copy of the caller's bytes, since the write can outlast the call that made it. `done`
    // counts how many of them the line has taken, so the unsent rest starts there.
    std::vector<uint8_t> bytes;
    size_t done = 0;
};

// What a COM handle stands for: the line it owns, and the settings the handle was given. The
// settings are answered from here, without asking the line again.
struct ComPort : KernelObject {
    std::string name;
    std::unique_ptr<SerialLine> line;
    bool overlapped = false;
    DCB dcb{};
    COMMTIMEOUTS timeouts{};
    DWORD receiveQueue = kDefaultQueue;
    DWORD transmitQueue = kDefaultQueue;
    // Oldest first. New writes join at the back and only the front is offered to the line, which
    // keeps the bytes in order.
    std::deque<PendingWrite> pending;
};

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// The failure injected for the routine, the call counted against its count;
// 0 when there is none.
DWORD TakeFault(const char* routine) {
    auto& faults = Settings().faults;
    auto it = faults.find(routine);
    if (it == faults.end()) return 0;
    const DWORD error = it->second.error;
    // A count of 2 goes to 1 on the first call; the second brings it to 0 and drops the fault, yet
    // still fails, as the error was copied before. A stored 0 skips the countdown, so that fault
    // stays until it is removed.
    if (it->second.remaining > 0 && --it->second.remaining == 0) faults.erase(it);
    return error;
}

// One call of a routine on a port: logged with its answer, failed in place of
// its work when a failure is injected for it.
class SerialCall {
public:
    // Building the object takes the fault, so a routine must build exactly one for a call; a
    // second would use up another of the counted failures. A routine that finds the fault set must
    // return Failed() before it touches the line's data.
    SerialCall(const std::string& port, const char* routine, std::string arguments = {})
        : port_(port), routine_(routine), arguments_(std::move(arguments)), fault_(TakeFault(routine)) {}
    DWORD Fault() const { return fault_; }
    void Arguments(std::string arguments) { arguments_ = std::move(arguments); }
    // The call's answer as the routine gives it; `what` tells more of a
    // success (bytes moved).
    BOOL Answer(BOOL ok, const std::string& what = {}) {
        // Read first and set again at the end, because building and storing the log line may
        // change the last error that the caller is to see.
        const DWORD error = ok ? 0 : GetLastError();
        std::string line = routine_ + "(" + port_ + (arguments_.empty() ? "" : ", " + arguments_) + ") -> ";
        line += ok ? (what.empty() ? std::string("0") : what) : "error " + std::to_string(error);
        Settings().log.Add(std::move(line));
        if (!ok) SetLastError(error);
        return ok;
    }
    BOOL Failed() { return Answer(Fail(fault_)); }

private:
    std::string port_;
    std::string routine_;
    std::string arguments_;
    DWORD fault_;
};

ComPort* FindPort(HANDLE handle) {
    // For routines that only a port can serve. The doors for reading, writing and closing look the
    // handle up themselves, as a handle of another kind is no error there.
    ComPort* port = FindHandleOf<ComPort>(handle);
    if (port == nullptr) SetLastError(ERROR_INVALID_HANDLE);
    return port;
}

void StepClock() {
    if (Settings().commStep != 0) AdvanceClock(Settings().commStep);
}

void Finish(PendingWrite& w, DWORD status) {
    // The result goes in before the event is signalled, so whoever wakes on the event finds the
    // status and the count in place. The caller still has to take the write out of the queue.
    w.overlapped->Internal = status;
    w.overlapped->InternalHigh = w.done;
    SetEventState(w.overlapped->hEvent, true);
}

bool IsPending(const ComPort& port, const OVERLAPPED* overlapped) {
    // Requests are told apart by the address of their OVERLAPPED alone, which is why one address
    // may not be queued twice.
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
        // Offers only the unsent rest. With 10 bytes of which 4 are done, 6 are offered; if 3 are
        // taken, `done` is 7 and the write stays at the front for the next call.
        DWORD error = port.line->Write(w.bytes.data() + w.done, w.bytes.size() - w.done, taken);
        w.done += taken;
        // A short count without an error means the line is full for now, so later writes must wait
        // too. An error ends this write with the bytes sent so far, and the loop goes on to the
        // next one.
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
        // With an OVERLAPPED the wait ends when that write has left the queue, whether it
        // succeeded or failed; its status tells which. With null it ends when the queue is empty.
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
    // One and a half stop bits go only with 5 data bits, and two stop bits never do: 8 data bits
    // with ONE5STOPBITS are refused, as are 5 with TWOSTOPBITS.
    if (dcb.StopBits == ONE5STOPBITS && dcb.ByteSize != 5) return false;
    if (dcb.StopBits == TWOSTOPBITS && dcb.ByteSize == 5) return false;
    // With software flow control on, equal characters would leave no way to tell "go on" from
    // "stop". With it off in both directions they may be equal.
    if ((dcb.fOutX || dcb.fInX) && dcb.XonChar == dcb.XoffChar) return false;
    return true;
}

std::string TerminalMapping(const std::string& port) {
    auto& maps = Settings().terminalMaps;
    // A mapping made by a call wins over the environment. For COM3 the variable is
    // ORVIK_SERIAL_COM3; an empty answer means that the port has no device.
    if (auto it = maps.find(port); it != maps.end()) return it->second;
    if (const char* path = std::getenv(("ORVIK_SERIAL_" + port).c_str()); path != nullptr) return path;
    return {};
}

}  // namespace

std::optional<std::string> SerialPortName(const std::string& name) {
    // Brings the spellings of a port to one form, which the maps use as their key: "com12" and
    // "\\\\.\\COM12" both give "COM12". COM1 to COM255 pass; any other name gives nullopt, which
    // lets CreateFileA's door leave it alone.
    std::string rest = name;
    if (rest.size() > 4 && rest.compare(0, 4, "\\\\.\\") == 0) rest = rest.substr(4);
    if (rest.size() < 4 || rest.size() > 6) return std::nullopt;
    for (int i = 0; i < 3; ++i)
        if (std::toupper(uint8_t(rest[size_t(i)])) != "COM"[i]) return std::nullopt;
    std::string digits = rest.substr(3);
    // Refuses "COM0", and "COM01" too, which would otherwise be a second key for COM1.
    if (digits[0] == '0') return std::nullopt;
    for (char c : digits)
        if (!std::isdigit(uint8_t(c))) return std::nullopt;
    // The length check leaves at most three digits, so the conversion cannot overflow; "COM256"
    // stops here.
    if (std::atoi(digits.c_str()) > 255) return std::nullopt;
    return "COM" + digits;
}

void MapSerialPort(const std::string& port, const std::string& devicePath) {
    std::string name = SerialPortName(port).value_or(port);
    // Comes before the new device is stored, so that it can only touch what the port had before.
    UnmapSerialPort(name);
    Settings().terminalMaps[name] = devicePath;
}

// Takes the name as it stands, so it must already be in the form SerialPortName gives.
void UnmapTerminalPort(const std::string& port) { Settings().terminalMaps.erase(port); }
void UnmapTerminalPorts() { Settings().terminalMaps.clear(); }

std::string SerialPortMapping(const std::string& port) {
    std::string name = SerialPortName(port).value_or(port);
    // The same precedence as in OpenIfSerialPort: a scripted port hides a terminal device mapped
    // to the same name.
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

const std::vector<std::string>& SerialRoutines() { return kSerialRoutines; }

bool InjectSerialFault(const std::string& routine, DWORD error, int count) {
    // Names are compared exactly, with case. An error of 0 withdraws the routine's fault, and a
    // count of 0 or less makes it last for every call.
    if (std::find(kSerialRoutines.begin(), kSerialRoutines.end(), routine) == kSerialRoutines.end()) return false;
    if (error == 0) Settings().faults.erase(routine);
    else Settings().faults[routine] = SerialFault{error, count > 0 ? count : 0};
    return true;
}

void ClearSerialFaults() { Settings().faults.clear(); }
const std::vector<std::string>& SerialLog() { return Settings().log.Records(); }
uint64_t SerialLogDropped() { return Settings().log.Dropped(); }
void ClearSerialLog() { Settings().log.Clear(); }

void ResetSerialPorts() {
    // Mappings, open counts, problems, faults and the log all go, and the clock step returns to 1.
    // Handles that are already open are not closed here.
    Settings() = {};
    ResetScriptedPorts();
}

bool CloseRefusedIfSerialPort(HANDLE handle, BOOL& result) {
    ComPort* port = FindHandleOf<ComPort>(handle);
    if (port == nullptr) return false;
    SerialCall call(port->name, "CloseHandle");
    if (call.Fault() != 0) {
        result = call.Failed();
        return true;
    }
    // A close that is not refused is logged here, yet the answer is false, so that the caller goes
    // on to close the handle itself.
    call.Answer(TRUE);
    return false;
}

bool OpenIfSerialPort(LPCSTR fileName, DWORD disposition, DWORD flags, HANDLE& result) {
    if (fileName == nullptr) return false;
    std::optional<std::string> name = SerialPortName(fileName);
    if (!name) return false;
    // Set before the checks below, so each failing path only has to set the last error and return
    // true.
    result = INVALID_HANDLE_VALUE;
    // A communications resource exists or it does not: it is never created.
    if (disposition != OPEN_EXISTING) {
        // This refusal comes before the SerialCall is built, so it is not logged and uses up no
        // injected fault.
        SetLastError(ERROR_INVALID_PARAMETER);
        return true;
    }
    SerialCall call(*name, "CreateFileA");
    if (call.Fault() != 0) {
        call.Failed();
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
        call.Answer(Fail(error));
        return true;
    }
    auto port = std::make_unique<ComPort>();
    port->name = *name;
    port->overlapped = (flags & FILE_FLAG_OVERLAPPED) != 0;
    // The line's own settings become the handle's first ones. They must be read before the next
    // statement moves the line away.
    port->dcb = line->InitialState();
    port->line = std::move(line);
    // Tells the line the defaults at once, so that one which keeps them knows them even if
    // SetupComm and SetCommTimeouts are never called.
    port->line->NoteQueues(port->receiveQueue, port->transmitQueue);
    port->line->NoteTimeouts(port->timeouts);
    ++Settings().openCounts[*name];
    call.Answer(TRUE);
    SetLastError(NO_ERROR);
    result = AddHandle(std::move(port));
    return true;
}

bool ReadIfSerialPort(HANDLE handle, LPVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED overlapped,
                      BOOL& result) {
    ComPort* port = FindHandleOf<ComPort>(handle);
    if (port == nullptr) return false;
    // Cleared before the checks, so a call that fails early reports no bytes.
    if (done != nullptr) *done = 0;
    SerialCall call(port->name, "ReadFile", std::to_string(count));
    if (call.Fault() != 0) {
        // A failing look at the line takes its moment, as one that finds
        // nothing does.
        StepClock();
        result = call.Failed();
        return true;
    }
    if ((buffer == nullptr && count > 0) || (port->overlapped && overlapped == nullptr) ||
        (overlapped == nullptr && done == nullptr)) {
        result = call.Answer(Fail(ERROR_INVALID_PARAMETER));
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
    // The request is complete when the call returns, but its OVERLAPPED is still filled and its
    // event signalled. A later GetOverlappedResult then gives the same count or error as for a
    // write that was pending.
    if (overlapped != nullptr) {
        overlapped->Internal = error;
        overlapped->InternalHigh = got;
        SetEventState(overlapped->hEvent, true);
    }
    result = call.Answer(error == 0 ? TRUE : Fail(error), std::to_string(got) + " bytes");
    return true;
}

bool WriteIfSerialPort(HANDLE handle, LPCVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED overlapped,
                       BOOL& result) {
    ComPort* port = FindHandleOf<ComPort>(handle);
    if (port == nullptr) return false;
    if (done != nullptr) *done = 0;
    SerialCall call(port->name, "WriteFile", std::to_string(count));
    if (call.Fault() != 0) {
        result = call.Failed();
        return true;
    }
    // An OVERLAPPED still in flight belongs to its request until that
    // finishes: using it again would lose one of the two.
    if ((buffer == nullptr && count > 0) || (port->overlapped && overlapped == nullptr) ||
        (overlapped == nullptr && done == nullptr) || (overlapped != nullptr && IsPending(*port, overlapped))) {
        result = call.Answer(Fail(ERROR_INVALID_PARAMETER));
        return true;
    }
    // The write is built as a queue entry from the start, so whatever the line does not take at
    // once can be moved into the queue with its progress.
    PendingWrite w;
    w.overlapped = overlapped;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    w.bytes.assign(bytes, bytes + count);
    if (overlapped != nullptr) {
        // Clears a signal left by an earlier request before any byte goes out; otherwise a wait on
        // the event could end before this write has.
        SetEventState(overlapped->hEvent, false);
        overlapped->Internal = kStatusPending;
        overlapped->InternalHigh = 0;
    }
    // Behind the writes already pending, as the line sends them in order.
    Pump(*port);
    DWORD error = 0;
    // Only an empty queue lets the write go straight to the line; otherwise it would overtake
    // older bytes. If writes remain, `done` stays 0 and the whole of it joins the queue below.
    if (port->pending.empty()) {
        size_t taken = 0;
        error = port->line->Write(w.bytes.data(), w.bytes.size(), taken);
        w.done = taken;
    }
    // Of 100 bytes the line may take 60: an overlapped handle then queues the write with 60 done
    // and answers ERROR_IO_PENDING. A write of no bytes is never short and finishes at once, even
    // behind pending ones.
    if (error == 0 && w.done < w.bytes.size()) {
        if (port->overlapped) {
            port->pending.push_back(std::move(w));
            result = call.Answer(Fail(ERROR_IO_PENDING));
            return true;
        }
        // A handle opened without FILE_FLAG_OVERLAPPED blocks until the line
        // took it.
        PendingWrite* queued = &port->pending.emplace_back(std::move(w));
        // Gives the blocking write an address to wait for, as the caller may have passed no
        // OVERLAPPED. It names no event, which SetEventState leaves alone.
        OVERLAPPED own{};
        queued->overlapped = &own;
        if (!WaitFor(*port, &own)) {
            // The entry points at a local variable, so it must leave the queue before the function
            // returns; a later Pump would write through a dead pointer.
            std::erase_if(port->pending, [&](const PendingWrite& p) { return p.overlapped == &own; });
            result = call.Answer(Fail(ERROR_GEN_FAILURE));
            return true;
        }
        // The queued entry is gone by now and the bytes were moved out of the local one, so the
        // outcome is taken from what Finish left in `own`.
        error = DWORD(own.Internal);
        w.done = own.InternalHigh;
    }
    if (done != nullptr) *done = DWORD(w.done);
    if (overlapped != nullptr) {
        overlapped->Internal = error;
        overlapped->InternalHigh = w.done;
        SetEventState(overlapped->hEvent, true);
    }
    result = call.Answer(error == 0 ? TRUE : Fail(error), std::to_string(w.done) + " bytes");
    return true;
}

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

BOOL WINAPI GetCommState(HANDLE file, LPDCB dcb) {
    ComPort* port = FindPort(file);
    if (port == nullptr) return FALSE;
    SerialCall call(port->name, "GetCommState");
    if (call.Fault() != 0) return call.Failed();
    if (dcb == nullptr) return call.Answer(Fail(ERROR_INVALID_PARAMETER));
    *dcb = port->dcb;
    // The length is this structure's size, whatever the line put there when it was opened.
    dcb->DCBlength = sizeof(DCB);
    return call.Answer(TRUE);
}

BOOL WINAPI SetCommState(HANDLE file, LPDCB dcb) {
    ComPort* port = FindPort(file);
    if (port == nullptr) return FALSE;
    SerialCall call(port->name, "SetCommState");
    if (dcb != nullptr) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "%lu baud, %u data bits, parity %u (check %u), stop bits %u, out %s%s, in %s%s, xon %u xoff %u",
                      static_cast<unsigned long>(dcb->BaudRate), unsigned(dcb->ByteSize), unsigned(dcb->Parity),
                      unsigned(dcb->fParity), unsigned(dcb->StopBits), dcb->fOutxCtsFlow ? "CTS" : "-",
                      dcb->fOutX ? " XON" : "", dcb->fDtrControl == DTR_CONTROL_HANDSHAKE ? "DTR" : "-",
                      dcb->fInX ? " XON" : "", unsigned(dcb->XonLim), unsigned(dcb->XoffLim));
        // Set before the fault and the checks, so that refused settings show in the log as well.
        call.Arguments(text);
    }
    if (call.Fault() != 0) return call.Failed();
    if (dcb == nullptr || !ValidState(*dcb)) return call.Answer(Fail(ERROR_INVALID_PARAMETER));
    // The handle's copy changes only after the line has accepted the settings; after a failure
    // GetCommState still answers the old ones.
    if (DWORD error = port->line->Configure(*dcb)) return call.Answer(Fail(error));
    port->dcb = *dcb;
    port->dcb.DCBlength = sizeof(DCB);
    return call.Answer(TRUE);
}

BOOL WINAPI GetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts) {
    ComPort* port = FindPort(file);
    if (port == nullptr) return FALSE;
    SerialCall call(port->name, "GetCommTimeouts");
    if (call.Fault() != 0) return call.Failed();
    if (timeouts == nullptr) return call.Answer(Fail(ERROR_INVALID_PARAMETER));
    *timeouts = port->timeouts;
    return call.Answer(TRUE);
}

BOOL WINAPI SetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts) {
    ComPort* port = FindPort(file);
    if (port == nullptr) return FALSE;
    SerialCall call(port->name, "SetCommTimeouts");
    if (call.Fault() != 0) return call.Failed();
    if (timeouts == nullptr) return call.Answer(Fail(ERROR_INVALID_PARAMETER));
    // Kept for GetCommTimeouts and passed on to the line; the read and write doors do not consult
    // them.
    port->timeouts = *timeouts;
    port->line->NoteTimeouts(*timeouts);
    return call.Answer(TRUE);
}

BOOL WINAPI SetupComm(HANDLE file, DWORD inQueue, DWORD outQueue) {
    ComPort* port = FindPort(file);
    if (port == nullptr) return FALSE;
    SerialCall call(port->name, "SetupComm", std::to_string(inQueue) + ", " + std::to_string(outQueue));
    if (call.Fault() != 0) return call.Failed();
    // Both sizes must lie between 1 and kMaxQueue, and they are checked together, so a refused
    // call changes neither.
    if (inQueue == 0 || outQueue == 0 || inQueue > kMaxQueue || outQueue > kMaxQueue)
        return call.Answer(Fail(ERROR_INVALID_PARAMETER));
    port->receiveQueue = inQueue;
    port->transmitQueue = outQueue;
    port->line->NoteQueues(inQueue, outQueue);
    return call.Answer(TRUE);
}

BOOL WINAPI GetCommProperties(HANDLE file, LPCOMMPROP properties) {
    ComPort* port = FindPort(file);
    if (port == nullptr) return FALSE;
    SerialCall call(port->name, "GetCommProperties");
    if (call.Fault() != 0) return call.Failed();
    if (properties == nullptr) return call.Answer(Fail(ERROR_INVALID_PARAMETER));
    // Fields not set below read as 0. The maximum sizes are the limit that SetupComm enforces, so
    // the two must change together.
    std::memset(properties, 0, sizeof(COMMPROP));
    properties->wPacketLength = sizeof(COMMPROP);
    properties->wPacketVersion = 2;
    properties->dwServiceMask = SP_SERIALCOMM;
    properties->dwMaxTxQueue = kMaxQueue;
    properties->dwMaxRxQueue = kMaxQueue;
    properties->dwProvSubType = PST_RS232;
    properties->dwCurrentTxQueue = port->transmitQueue;
    properties->dwCurrentRxQueue = port->receiveQueue;
    return call.Answer(TRUE);
}

BOOL WINAPI PurgeComm(HANDLE file, DWORD flags) {
    ComPort* port = FindPort(file);
    if (port == nullptr) return FALSE;
    char text[16];
    std::snprintf(text, sizeof text, "0x%lX", static_cast<unsigned long>(flags));
    SerialCall call(port->name, "PurgeComm", text);
    if (call.Fault() != 0) return call.Failed();
    constexpr DWORD kAll = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;
    // The four known flags make up 0xF, so 0x10 is refused before anything is aborted.
    if ((flags & ~kAll) != 0) return call.Answer(Fail(ERROR_INVALID_PARAMETER));
    if (flags & PURGE_TXABORT) {
        // Each write gets its aborted status, with the bytes already sent, and its event before
        // the queue forgets it; otherwise its owner would see it pending for good.
        for (PendingWrite& w : port->pending) Finish(w, ERROR_OPERATION_ABORTED);
        port->pending.clear();
    }
    // Reads never stay pending, so PURGE_RXABORT has nothing to end.
    port->line->Purge(flags);
    return call.Answer(TRUE);
}

BOOL WINAPI ClearCommError(HANDLE file, LPDWORD errors, LPCOMSTAT status) {
    ComPort* port = FindPort(file);
    if (port == nullptr) return FALSE;
    SerialCall call(port->name, "ClearCommError");
    // Stands before the fault check, so a loop that polls here against a deadline ends even while
    // each call is made to fail.
    StepClock();
    if (call.Fault() != 0) return call.Failed();
    // Sends what the line can take now, so that the counts below show only what is really left.
    Pump(*port);
    // Taking the errors clears them, even when the caller passes no place for them; the log line
    // still shows them.
    DWORD found = port->line->TakeErrors();
    if (errors != nullptr) *errors = found;
    if (status != nullptr) {
        std::memset(status, 0, sizeof(COMSTAT));
        DWORD unsent = 0;
        // Of 100 bytes with 60 done, 40 count as unsent; if the line itself still holds 10,
        // cbOutQue is 50.
        for (const PendingWrite& w : port->pending) unsent += DWORD(w.bytes.size() - w.done);
        status->cbInQue = port->line->InputQueued();
        status->cbOutQue = unsent + port->line->OutputQueued();
        // Reports a hold only when CTS flow control is on, the CTS line is off and the handle has
        // bytes waiting. Bytes that the line has already queued do not count.
        status->fCtsHold = port->dcb.fOutxCtsFlow && !(port->line->ModemStatus() & MS_CTS_ON) && unsent > 0;
    }
    char text[24];
    std::snprintf(text, sizeof text, "errors 0x%lX", static_cast<unsigned long>(found));
    return call.Answer(TRUE, text);
}

BOOL WINAPI GetCommModemStatus(HANDLE file, LPDWORD modemStatus) {
    ComPort* port = FindPort(file);
    if (port == nullptr) return FALSE;
    SerialCall call(port->name, "GetCommModemStatus");
    if (call.Fault() != 0) return call.Failed();
    if (modemStatus == nullptr) return call.Answer(Fail(ERROR_INVALID_PARAMETER));
    *modemStatus = port->line->ModemStatus();
    char text[24];
    std::snprintf(text, sizeof text, "0x%lX", static_cast<unsigned long>(*modemStatus));
    return call.Answer(TRUE, text);
}

BOOL WINAPI GetOverlappedResult(HANDLE file, LPOVERLAPPED overlapped, LPDWORD bytesTransferred, BOOL wait) {
    ComPort* port = FindPort(file);
    if (port == nullptr) return FALSE;
    SerialCall call(port->name, "GetOverlappedResult", wait ? "wait" : "no wait");
    // A poll takes its moment, so a loop of polls gets nearer to its deadline; a waiting call
    // leaves the clock alone here.
    if (!wait) StepClock();
    if (call.Fault() != 0) return call.Failed();
    if (overlapped == nullptr || bytesTransferred == nullptr) return call.Answer(Fail(ERROR_INVALID_PARAMETER));
    *bytesTransferred = 0;
    // Pending writes move on only when some call pumps them, so this poll may itself finish the
    // request it asks about.
    Pump(*port);
    if (IsPending(*port, overlapped)) {
        // A wait that can never end gets the same answer as a poll that came too early, and
        // WaitFor has left a note of the reason.
        if (!wait || !WaitFor(*port, overlapped)) return call.Answer(Fail(ERROR_IO_INCOMPLETE));
    }
    *bytesTransferred = DWORD(overlapped->InternalHigh);
    // The count is stored before this check, so a write aborted after 60 bytes fails with
    // ERROR_OPERATION_ABORTED and still reports 60.
    if (overlapped->Internal != 0) return call.Answer(Fail(DWORD(overlapped->Internal)));
    return call.Answer(TRUE, std::to_string(*bytesTransferred) + " bytes");
}

}  // extern "C"
