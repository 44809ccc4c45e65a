/*
 * Turns the SRX setup into one block of bytes and back: the save option, the two port roles, the
 * window's placement and an entry of settings for each port. Writing fills a zeroed handle, a
 * header followed by the entries in list order, and hands it to the caller. Reading first checks
 * the version and the size, then applies the entries to ports found by name, and only then gives
 * out the roles. Numbers go through the small Put and Get helpers at fixed offsets, so the layout
 * depends neither on the compiler's padding nor on the machine's byte order.
 */
#include "setup_record.h"

#include "baud_rates.h"
#include "port_names.h"
#include "serial_port.h"
#include "srx_alerts.h"
#include "srx_errors.h"
#include "srx_state.h"
#include "terminal.h"
#include "text_window_requests.h"

#include <orvik/text_utilities.h>
#include <window_placement.h>

#include <cstring>

namespace srx {

namespace {

// Stores the low byte first and drops what lies above 16 bits: 4096 (0x1000) becomes 00 10.
void Put16(uint8_t* at, int32_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void Put32(uint8_t* at, int32_t value) {
    Put16(at, value);
    Put16(at + 2, value >> 16);
}

// The cast brings the sign back: FF FF reads as -1. GetU16 gives the same bytes as 65535.
int16_t Get16(const uint8_t* at) { return int16_t(at[0] | at[1] << 8); }

uint16_t GetU16(const uint8_t* at) { return uint16_t(Get16(at)); }

// The halves are joined unsigned so that the sign of the low one cannot spread into the high one:
// 00 80 00 00 gives 32768, not a negative number.
int32_t Get32(const uint8_t* at) { return int32_t(uint32_t(GetU16(at)) | uint32_t(GetU16(at + 2)) << 16); }

// Names are written zero-terminated in their 32 bytes, so at most 31
// characters go in.
void PutName(uint8_t* at, const char* name) {
    // Writes no terminator; the zeros that WriteSetupRecord put in the block beforehand supply it.
    const size_t length = name != nullptr ? strnlen(name, kNameSize - 1) : 0;
    std::memcpy(at, name, length);
}

// A block from a file may lack the terminator: only its 32 bytes are read.
void GetName(const uint8_t* at, char (&name)[kNameSize + 1]) {
    std::memcpy(name, at, kNameSize);
    name[kNameSize] = 0;
}

// Null for an empty name as well as for one that matches no installed port. Callers take both to
// mean that there is no port.
SerialPort* PortNamedIn(const uint8_t* at) {
    char name[kNameSize + 1];
    GetName(at, name);
    if (name[0] == 0) return nullptr;
    PortFromAlias(name);
    return FindPortByName(name);
}

void WritePortEntry(uint8_t* entry, const SerialPort& port) {
    PutName(entry + kEntryNameAt, port.name);
    PutName(entry + kEntryInputNameAt, port.inputName);
    PutName(entry + kEntryOutputNameAt, port.outputName);
    Put16(entry + kEntryBaudIndexAt, port.baudIndex);
    Put16(entry + kEntryParityAt, port.parity);
    Put16(entry + kEntryStopBitsAt, port.stopBits);
    Put16(entry + kEntryDataBitsAt, port.dataBits);
    Put16(entry + kEntryEchoAt, port.echo);
    Put16(entry + kEntryInputHandshakeAt, port.inputHandshake);
    Put16(entry + kEntryOutputHandshakeAt, port.outputHandshake);
    Put16(entry + kEntryTerminalEolAt, port.terminalEol);
    Put16(entry + kEntrySelectedAt, port.selected);
    Put32(entry + kEntryInputBufferSizeAt, port.inputBufferSize);
}

// A stored setting that has no meaning for its field takes the port's
// default, as an unknown baud index does: the port is then given the
// setting it keeps, and saves it so.
uint16_t Setting(const uint8_t* at, uint16_t last, uint16_t standard) {
    // Read unsigned, so a negative stored value is too large as well: for a parity, whose last
    // value is 2, both 7 and -1 (65535) give the default.
    const uint16_t value = GetU16(at);
    return value <= last ? value : standard;
}

// An entry whose port is not installed here is passed over, and an installed port without an entry
// keeps its settings.
void ReadPortEntry(const uint8_t* entry) {
    SerialPort* port = PortNamedIn(entry + kEntryNameAt);
    if (port == nullptr) return;
    SerialPort defaults{};
    SetPortDefaults(&defaults);
    port->selected = Get16(entry + kEntrySelectedAt) != 0 ? 1 : 0;
    port->baudIndex = uint16_t(ValidBaudIndex(GetU16(entry + kEntryBaudIndexAt)));
    port->parity = Setting(entry + kEntryParityAt, 2, defaults.parity);
    port->stopBits = Setting(entry + kEntryStopBitsAt, 1, defaults.stopBits);
    port->dataBits = Setting(entry + kEntryDataBitsAt, 1, defaults.dataBits);
    port->echo = Setting(entry + kEntryEchoAt, 1, defaults.echo);
    port->inputHandshake = Setting(entry + kEntryInputHandshakeAt, kHandshakeXonXoff, defaults.inputHandshake);
    port->outputHandshake = Setting(entry + kEntryOutputHandshakeAt, kHandshakeXonXoff, defaults.outputHandshake);
    port->terminalEol = Setting(entry + kEntryTerminalEolAt, kEolCrLf, defaults.terminalEol);
    // Goes through the setter rather than the field so that a stored size is held to its range: 0
    // becomes 32.
    SetInputBufferSize(port, Get32(entry + kEntryInputBufferSizeAt));
    if (!SRXPortIsOpen(port)) return;
    if (int32_t error = ApplyPortSettings(port)) ShowPortError(kWhileChangingSettings, port->name, error);
}

// The version test and the size the block's port count needs: 0 when the
// block can be applied, with its count in *ports.
int32_t CheckRecord(Handle record, int32_t* ports) {
    if (record == nullptr || *record == nullptr) return kSetupNoRecord;
    const int32_t size = GetHandleSize(record);
    // The version takes two bytes, so a shorter block cannot even be asked for it.
    if (size < 2) return kSetupRefused;
    const auto* block = reinterpret_cast<const uint8_t*>(*record);
    const int16_t version = Get16(block + kSetupVersionAt);
    // Tested before the version itself, to tell a block of the other byte order from an unknown
    // version. A version below 256 stored high byte first has 0 as its first byte: 5 would be 00
    // 05 and read as 0x0500.
    if ((version & 0xFF) == 0) return kSetupOtherByteOrder;
    if (version != kSetupVersion || size < kSetupHeaderSize) return kSetupRefused;
    const int32_t count = Get16(block + kSetupPortCountAt);
    // The count comes from the block, so it is checked against the real size before any entry is
    // read. A block longer than needed is accepted.
    if (count < 0 || size < kSetupHeaderSize + kSetupPortEntrySize * count) return kSetupRefused;
    *ports = count;
    return 0;
}

}  // namespace

// `*record` stays null unless 0 is returned; the finished handle then belongs to the caller.
int32_t WriteSetupRecord(Handle* record) {
    *record = nullptr;
    const int32_t ports = CountPorts();
    const int32_t size = kSetupHeaderSize + kSetupPortEntrySize * ports;
    Handle block = NewHandle(size);
    if (block == nullptr) return kOutOfMemory;
    // `bytes` points into the block, which must not move while the calls below run.
    LockHandleHigh(block);
    auto* bytes = reinterpret_cast<uint8_t*>(*block);
    std::memset(bytes, 0, size_t(size));
    SrxState& s = State();
    Put16(bytes + kSetupVersionAt, kSetupVersion);
    Put16(bytes + kSetupSaveWithExperimentAt, s.saveSetupWithExperiment);
    if (SerialPort* port = OperationsPort()) PutName(bytes + kSetupOperationsPortAt, port->name);
    if (SerialPort* port = TerminalPort()) PutName(bytes + kSetupTerminalPortAt, port->name);
    // Without a window the placement is saved as zeros.
    HostRect rect{};
    int32_t windowState = 0;
    if (s.windowHandle != nullptr) GetWindowNormalRect(s.windowHandle, &rect, &windowState);
    Put16(bytes + kSetupWindowStateAt, windowState);
    Put16(bytes + kSetupWindowRectAt + 0, rect.top);
    Put16(bytes + kSetupWindowRectAt + 2, rect.left);
    Put16(bytes + kSetupWindowRectAt + 4, rect.bottom);
    Put16(bytes + kSetupWindowRectAt + 6, rect.right);
    Put16(bytes + kSetupPortCountAt, ports);
    uint8_t* entry = bytes + kSetupHeaderSize;
    // Writes as many entries as CountPorts gave when the block was sized, so the list must not
    // change in between.
    for (SerialPort* port = FirstPort(); port != nullptr; port = port->next, entry += kSetupPortEntrySize)
        WritePortEntry(entry, *port);
    HUnlock(block);
    *record = block;
    return 0;
}

int32_t ReadSetupRecord(Handle record, int32_t keepVisible) {
    int32_t ports = 0;
    // Comes before everything else, so a refused block leaves the ports, the roles and the window
    // untouched.
    if (int32_t error = CheckRecord(record, &ports)) return error;
    // Pending data and a running transfer belong to the old setup, so they are ended before
    // settings and roles change.
    if (SerialPort* port = OperationsPort()) PurgePort(port);
    StopTerminalTransfer();
    // The previous state is kept and put back at the end, so a handle that the caller had locked
    // stays locked.
    const SignedByte saved = LockHandleHigh(record);
    const auto* bytes = reinterpret_cast<const uint8_t*>(*record);
    SrxState& s = State();
    s.saveSetupWithExperiment = Get16(bytes + kSetupSaveWithExperimentAt) != 0 ? 1 : 0;
    int32_t windowState = Get16(bytes + kSetupWindowStateAt);
    // Clears only the visible bit; the rest of the saved window state still applies.
    if (keepVisible == 0) windowState &= ~kWindowStateVisible;
    const HostRect rect{Get16(bytes + kSetupWindowRectAt + 0), Get16(bytes + kSetupWindowRectAt + 2),
                        Get16(bytes + kSetupWindowRectAt + 4), Get16(bytes + kSetupWindowRectAt + 6)};
    if (s.windowHandle != nullptr) {
        SetWindowNormalRect(s.windowHandle, &rect, windowState);
        TextWindowRequest516(s.window, -1);
    }
    for (int32_t i = 0; i < ports; ++i) ReadPortEntry(bytes + kSetupHeaderSize + kSetupPortEntrySize * i);
    // A role whose saved name is empty or not installed is taken away, not left with its present
    // port.
    SetOperationsPort(PortNamedIn(bytes + kSetupOperationsPortAt));
    SetTerminalPort(PortNamedIn(bytes + kSetupTerminalPortAt));
    if (TerminalPort() != nullptr) {
        SerialPort* port = nullptr;
        OpenTerminalPort(&port, false);
    }
    HSetState(record, saved);
    return 0;
}

}  // namespace srx
