// The list of installed ports and the two port roles.
#include "serial_port.h"

#include "baud_rates.h"
#include "srx_alerts.h"
#include "srx_errors.h"

#include <orvik/history.h>
#include <orvik/text_utilities.h>

#include <algorithm>
#include <cstring>

namespace srx {

namespace {

// The installed ports, each name ended by ';'.
constexpr char kInstalledPorts[] = "COM1;COM2;COM3;COM4;";

SerialPort* gFirstPort = nullptr;
SerialPort* gTerminalPort = nullptr;
SerialPort* gOperationsPort = nullptr;

// Copies at most 31 characters and ends them itself, so `from` needs no terminator of its own: for
// "COM1;" the caller passes length 4 and `to[4]` becomes the zero.
void CopyName(char (&to)[kNameSize], const char* from, size_t length) {
    length = std::min(length, size_t(kNameSize - 1));
    std::memcpy(to, from, length);
    to[length] = '\0';
}

}  // namespace

void SetPortDefaults(SerialPort* port) {
    port->baudIndex = kDefaultBaudIndex;
    port->parity = 0;
    port->stopBits = 1;
    port->dataBits = 1;
    port->echo = 1;
    port->inputHandshake = kHandshakeNone;
    port->outputHandshake = kHandshakeNone;
    port->terminalEol = kEolCr;
    port->inputBufferSize = kDefaultInputBufferSize;
    port->unreadCapacity = kUnreadCapacity;
}

namespace {

// Compares addresses only and never looks inside `port`, so it can be asked about a pointer that
// is no longer, or never was, a listed port.
bool Listed(const SerialPort* port) {
    for (SerialPort* p = gFirstPort; p != nullptr; p = p->next)
        if (p == port) return true;
    return false;
}

}  // namespace

int32_t BuildPortList() {
    const char* name = kInstalledPorts;
    // Each pass takes the text up to the next ';' and moves past it. After the last one `name`
    // stands at the terminator, `strchr` finds nothing and the loop ends, which is why the last
    // name needs its ';' too.
    while (const char* end = std::strchr(name, ';')) {
        auto* port = reinterpret_cast<SerialPort*>(NewPtr(sizeof(SerialPort)));
        if (port == nullptr) {
            while (gFirstPort != nullptr) DisposeSRXPort(gFirstPort);
            return kOutOfMemory;
        }
        // SetPortDefaults fills in only the settings, so the open flag, the buffers, counts,
        // transfer fields and role marks get their starting zeros here.
        std::memset(port, 0, sizeof(SerialPort));
        SetPortDefaults(port);
        CopyName(port->name, name, size_t(end - name));
        CopyName(port->inputName, name, size_t(end - name));
        CopyName(port->outputName, name, size_t(end - name));
        AddSRXPort(port);
        name = end + 1;
    }
    return 0;
}

int32_t AddSRXPort(SerialPort* port) {
    if (FindPortByName(port->name) != nullptr) {
        HistoryPrint("BUG: AddSRXPort\r");
        return 0;
    }
    port->next = nullptr;
    // Walking the address of each link rather than the ports lets an empty list take its first
    // port by the same assignment that appends to a longer one.
    SerialPort** link = &gFirstPort;
    while (*link != nullptr) link = &(*link)->next;
    *link = port;
    return 0;
}

int32_t DisposeSRXPort(SerialPort* port) {
    if (port == nullptr || !Listed(port)) {
        HistoryPrint("BUG: DisposeSRXPort\r");
        return 0;
    }
    // This walk has no test for the end of the list; it relies on the Listed check above having
    // found the port.
    SerialPort** link = &gFirstPort;
    while (*link != port) link = &(*link)->next;
    *link = port->next;
    // A role never names a port that is gone.
    if (gTerminalPort == port) gTerminalPort = nullptr;
    if (gOperationsPort == port) gOperationsPort = nullptr;
    DisposePtr(reinterpret_cast<Ptr>(port));
    return 0;
}

SerialPort* FirstPort() { return gFirstPort; }

SerialPort* FindPortByName(const char* name) {
    for (SerialPort* p = gFirstPort; p != nullptr; p = p->next)
        if (CompareNoCase(p->name, name) == 0) return p;
    return nullptr;
}

SerialPort* PortAtIndex(int32_t index) {
    SerialPort* p = gFirstPort;
    for (int32_t i = 0; p != nullptr && i < index; ++i) p = p->next;
    // A negative index skips the loop and would leave the first port in `p`, hence the test. An
    // index past the end runs `p` to null: with four ports, 4 gives none.
    return index < 0 ? nullptr : p;
}

int32_t CountPorts() {
    int32_t n = 0;
    for (SerialPort* p = gFirstPort; p != nullptr; p = p->next) ++n;
    return n;
}

bool SRXPortIsOpen(SerialPort* port) {
    if (port == nullptr) {
        HistoryPrint("BUG: SRXPortIsOpen\r");
        return false;
    }
    return port->open != 0;
}

SerialPort* TerminalPort() { return gTerminalPort; }
SerialPort* OperationsPort() { return gOperationsPort; }

// Null takes the role away. The role is stored before the status area is shown, so the display can
// already see the new port.
void SetTerminalPort(SerialPort* port) {
    if (port == gTerminalPort) return;
    gTerminalPort = port;
    ShowPortsInStatusArea();
}

void SetOperationsPort(SerialPort* port) {
    if (port == gOperationsPort) return;
    gOperationsPort = port;
    ShowPortsInStatusArea();
}

}  // namespace srx
