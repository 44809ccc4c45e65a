// Scripted COM ports in memory: tests feed the bytes that arrive and take
// the bytes sent, set the modem lines, raise line errors and make writes
// stall for an exact number of attempts; the port keeps every setting it is
// given, parity and data bits included.
#include "serial_line.h"

#include <standin/win32_serial.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace standin::win32 {

namespace {

// Keeps a table of in-memory serial ports, each reachable from two sides that share one
// ScriptedPort record. The program's side goes through a ScriptedLine from OpenScriptedLine, whose
// reads drain the input string and whose writes append to the output string. The test's side looks
// the same record up by name and fills input, takes output, or sets modem lines, errors and
// stalls. A port has to be mapped before either side can find it. The record is held by
// shared_ptr, so a line that is still open keeps its own record alive after the name is unmapped.
struct ScriptedPort {
    bool open = false;
    DCB dcb{};
    COMMTIMEOUTS timeouts{};
    DWORD receiveQueue = 0;
    DWORD transmitQueue = 0;
    std::string input;
    std::string output;
    std::vector<DWORD> purges;
    DWORD modemStatus = MS_CTS_ON | MS_DSR_ON;
    DWORD errors = 0;
    // Bytes still taken before the stall; none when writes do not stall.
    std::optional<size_t> acceptBeforeStall;
    // Counts the Write calls that will still be turned away once acceptBeforeStall has reached 0;
    // it has no effect before that.
    int stallLooks = 0;  // -1: until released
};

std::map<std::string, std::shared_ptr<ScriptedPort>>& Ports() {
    static std::map<std::string, std::shared_ptr<ScriptedPort>> ports;
    return ports;
}

std::shared_ptr<ScriptedPort> Find(const std::string& port) {
    // Falls back to the text as given when SerialPortName yields no value. Mapping and unmapping
    // build their key the same way, and must keep doing so or lookups would miss the entry.
    auto it = Ports().find(SerialPortName(port).value_or(port));
    return it == Ports().end() ? nullptr : it->second;
}

DCB FreshState() {
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = 9600;
    dcb.fBinary = 1;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fTXContinueOnXoff = 1;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.XonLim = 2048;
    dcb.XoffLim = 512;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.XonChar = 17;
    dcb.XoffChar = 19;
    return dcb;
}

class ScriptedLine : public SerialLine {
public:
    // Marks the shared record as open for the lifetime of this object; OpenScriptedLine relies on
    // the flag to refuse a second opener, and the destructor frees the port again.
    explicit ScriptedLine(std::shared_ptr<ScriptedPort> port) : port_(std::move(port)) { port_->open = true; }
    ~ScriptedLine() override { port_->open = false; }

    DCB InitialState() override { return port_->dcb; }
    DWORD Configure(const DCB& dcb) override {
        port_->dcb = dcb;
        return 0;
    }

    DWORD Read(uint8_t* into, size_t count, size_t& got) override {
        // Hands over at most what has been fed, so an empty queue gives got = 0 with success
        // rather than a wait or an error.
        got = std::min(count, port_->input.size());
        port_->input.copy(reinterpret_cast<char*>(into), got);
        port_->input.erase(0, got);
        return 0;
    }

    DWORD Write(const uint8_t* from, size_t count, size_t& taken) override {
        taken = 0;
        ScriptedPort& p = *port_;
        // With acceptBytes 3 and looks 2, a 5-byte write takes 3 and brings the allowance to 0.
        // The next two calls take nothing and count looks down to 0, and the call after them drops
        // the stall and takes all its bytes.
        if (p.acceptBeforeStall && *p.acceptBeforeStall == 0) {
            if (p.stallLooks != 0) {
                // A negative count is left as it is, which is what makes that stall last until
                // ReleaseSerialWrites.
                if (p.stallLooks > 0) --p.stallLooks;
                return 0;
            }
            p.acceptBeforeStall.reset();
        }
        taken = p.acceptBeforeStall ? std::min(count, *p.acceptBeforeStall) : count;
        if (p.acceptBeforeStall) *p.acceptBeforeStall -= taken;
        p.output.append(reinterpret_cast<const char*>(from), taken);
        return 0;
    }

    bool WaitWritable(std::string& why) override {
        ScriptedPort& p = *port_;
        // An endless stall that has already begun fails at once, without spending real time,
        // because nothing in this call could end it.
        if (p.acceptBeforeStall && *p.acceptBeforeStall == 0 && p.stallLooks < 0) {
            why = "its writes stall until released";
            return false;
        }
        // Waiting lets the counted stall pass.
        p.acceptBeforeStall.reset();
        p.stallLooks = 0;
        return true;
    }

    void Purge(DWORD flags) override {
        // Every request is recorded with its full flags, even when it clears nothing. Output stays
        // untouched under PURGE_TXCLEAR, since those bytes already count as sent.
        port_->purges.push_back(flags);
        if (flags & PURGE_RXCLEAR) port_->input.clear();
    }
    DWORD ModemStatus() override { return port_->modemStatus; }
    // Reading the errors also clears them, so each raised flag is reported once;
    // ScriptedSerialPort copies them without clearing.
    DWORD TakeErrors() override { return std::exchange(port_->errors, 0); }
    DWORD InputQueued() override { return DWORD(port_->input.size()); }
    // Accepted bytes go straight into output, so nothing is ever left waiting to be sent.
    DWORD OutputQueued() override { return 0; }
    void NoteQueues(DWORD receive, DWORD transmit) override {
        port_->receiveQueue = receive;
        port_->transmitQueue = transmit;
    }
    void NoteTimeouts(const COMMTIMEOUTS& timeouts) override { port_->timeouts = timeouts; }

private:
    std::shared_ptr<ScriptedPort> port_;
};

}  // namespace

bool IsScriptedPort(const std::string& port) { return Find(port) != nullptr; }

void ResetScriptedPorts() { Ports().clear(); }

std::unique_ptr<SerialLine> OpenScriptedLine(const std::string& port, DWORD& error) {
    std::shared_ptr<ScriptedPort> p = Find(port);
    if (p == nullptr) {
        error = ERROR_FILE_NOT_FOUND;
        return nullptr;
    }
    // An unknown name and a port in use give different codes, and error is written only on these
    // failing paths.
    if (p->open) {
        error = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    return std::make_unique<ScriptedLine>(p);
}

void MapScriptedSerialPort(const std::string& port) {
    std::string name = SerialPortName(port).value_or(port);
    // Removes a scripted or terminal mapping of the same name first, so the name leads to one
    // port. A line still open on the old record keeps that one, while the new record starts closed
    // and with fresh settings.
    UnmapSerialPort(name);
    auto p = std::make_shared<ScriptedPort>();
    p->dcb = FreshState();
    Ports()[name] = std::move(p);
}

void UnmapSerialPort(const std::string& port) {
    std::string name = SerialPortName(port).value_or(port);
    Ports().erase(name);
    UnmapTerminalPort(name);
}

void UnmapSerialPorts() {
    Ports().clear();
    UnmapTerminalPorts();
}

bool FeedSerialInput(const std::string& port, const std::string& bytes) {
    std::shared_ptr<ScriptedPort> p = Find(port);
    if (p == nullptr) return false;
    // A receive queue never sized by the program holds what the default
    // queue of a port holds.
    const size_t room = p->receiveQueue != 0 ? p->receiveQueue : 4096;
    // Bytes beyond the room are dropped. With 4000 bytes waiting and room for 4096, feeding 200
    // stores 96 and raises CE_RXOVER. The comparison comes first because the subtraction is
    // unsigned and would wrap if the queue had been made smaller than what it holds.
    const size_t fits = p->input.size() < room ? std::min(bytes.size(), room - p->input.size()) : 0;
    p->input.append(bytes, 0, fits);
    if (fits < bytes.size()) p->errors |= CE_RXOVER;
    return true;
}

std::optional<std::string> TakeSerialOutput(const std::string& port) {
    std::shared_ptr<ScriptedPort> p = Find(port);
    if (p == nullptr) return std::nullopt;
    // Empties the stored output while returning it, so successive calls give only what was written
    // in between.
    return std::exchange(p->output, std::string());
}

bool SetSerialModemStatus(const std::string& port, DWORD modemStatus) {
    std::shared_ptr<ScriptedPort> p = Find(port);
    if (p == nullptr) return false;
    p->modemStatus = modemStatus;
    return true;
}

bool RaiseSerialErrors(const std::string& port, DWORD errors) {
    std::shared_ptr<ScriptedPort> p = Find(port);
    if (p == nullptr) return false;
    p->errors |= errors;
    return true;
}

bool StallSerialWrites(const std::string& port, size_t acceptBytes, int looks) {
    std::shared_ptr<ScriptedPort> p = Find(port);
    if (p == nullptr) return false;
    p->acceptBeforeStall = acceptBytes;
    // Folds every negative count into -1. A count of 0 gives one short write and no refused call:
    // after acceptBytes have been taken, the next Write proceeds in full.
    p->stallLooks = looks < 0 ? -1 : looks;
    return true;
}

bool ReleaseSerialWrites(const std::string& port) {
    std::shared_ptr<ScriptedPort> p = Find(port);
    if (p == nullptr) return false;
    p->acceptBeforeStall.reset();
    p->stallLooks = 0;
    return true;
}

std::optional<ScriptedSerialState> ScriptedSerialPort(const std::string& port) {
    std::shared_ptr<ScriptedPort> p = Find(port);
    if (p == nullptr) return std::nullopt;
    ScriptedSerialState s;
    s.open = p->open;
    s.dcb = p->dcb;
    s.timeouts = p->timeouts;
    s.receiveQueue = p->receiveQueue;
    s.transmitQueue = p->transmitQueue;
    s.pendingInput = p->input;
    s.output = p->output;
    s.purges = p->purges;
    s.modemStatus = p->modemStatus;
    s.errors = p->errors;
    return s;
}

}  // namespace standin::win32
