#include "port_operations.h"

#include "port_names.h"
#include "serial_port.h"
#include "srx_errors.h"
#include "srx_state.h"
#include "text_items.h"

#include <orvik/command_line.h>
#include <orvik/variables.h>

#include <strings.h>

#include <cstring>
#include <string>

namespace srx {

namespace {

// The list is built in this many bytes, its terminator included.
constexpr size_t kPortListCapacity = 1024;
// The host's code for a text too long for its buffer.
constexpr int32_t kTextTooLong = 2006;
constexpr const char* kNoneName = "None";

// The port named next (aliases accepted), or none for "None" when that is
// allowed; `error` for a missing or unknown name.
int32_t PortArgument(SerialPort** port, bool noneAllowed, int32_t error) {
    DataFolderHandle folder = nullptr;
    char name[kNameSize + 1] = {};
    if (GetQualifiedNameArgument(&folder, name, 1) != 0) return error;
    if (strcasecmp(name, kNoneName) == 0) {
        *port = nullptr;
        return noneAllowed ? 0 : error;
    }
    PortFromAlias(name);
    *port = FindPortByName(name);
    return *port != nullptr ? 0 : error;
}

// S_SRX takes the role's name; a name that follows becomes the role.
int32_t PortRole(SerialPort* (*get)(), void (*set)(SerialPort*)) {
    if (int32_t error = CheckSrxStringVariable()) return error;
    SerialPort* current = get();
    SetOrMakeStringVariable("S_SRX", current != nullptr ? current->name : kNoneName, 0);
    const int32_t next = PeekNextSymbol();
    if (next == 0 || next == ';') return 0;
    SerialPort* port = nullptr;
    if (int32_t error = PortArgument(&port, true, kExpectedPortNameOrNone)) return error;
    if (int32_t error = CheckEndOfCommand()) return error;
    set(port);
    // A role changed here is kept at quitting, as one chosen from the
    // menus is.
    if (port != current) State().setupChanged = true;
    return 0;
}

}  // namespace

// Each operation refuses text after its last argument (the host's code)
// before it does anything.
int32_t SRXOpenPort() {
    SerialPort* port = nullptr;
    if (int32_t error = PortArgument(&port, false, kExpectedPortName)) return error;
    if (int32_t error = CheckEndOfCommand()) return error;
    SerialPort* opened = nullptr;
    return OpenPortByName(port->name, &opened);
}

int32_t SRXClosePort() {
    SerialPort* port = nullptr;
    if (int32_t error = PortArgument(&port, false, kExpectedPortName)) return error;
    if (int32_t error = CheckEndOfCommand()) return error;
    return ClosePortByName(port->name);
}

int32_t SRXTerminalPort() { return PortRole(&TerminalPort, &SetTerminalPort); }

int32_t SRXOperationsPort() { return PortRole(&OperationsPort, &SetOperationsPort); }

int32_t SRXGetPortList() {
    if (int32_t error = CheckEndOfCommand()) return error;
    if (int32_t error = CheckSrxStringVariable()) return error;
    std::string list;
    for (SerialPort* p = FirstPort(); p != nullptr; p = p->next) list += std::string(p->name) + ";";
    if (list.size() >= kPortListCapacity) return kTextTooLong;
    SetOrMakeStringVariable("S_SRX", list.c_str(), 0);
    return 0;
}

}  // namespace srx
