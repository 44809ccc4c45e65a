/*
 * Turns an alias or a port number into a port name; only the number route checks the result
 * against the port list.
 */
#include "port_names.h"

#include "serial_port.h"
#include "srx_errors.h"

#include <strings.h>

#include <cstring>

namespace srx {

namespace {

struct Alias {
    const char* alias;
    const char* port;
};

constexpr Alias kAliases[] = {{"Modem", "COM1"}, {"Printer", "COM2"}};

}  // namespace

bool PortFromAlias(char* name) {
    for (const Alias& a : kAliases) {
        if (strcasecmp(name, a.alias) != 0) continue;
        std::strcpy(name, a.port);
        return true;
    }
    return false;
}

int32_t PortFromNumber(int32_t number, const char** name) {
    if (number < 0 || number > 2) return kBadPortNumber;
    *name = number == 2 ? "COM2" : "COM1";
    // The name is already stored by now, so the caller has it even with kPortNotAvailable.
    if (FindPortByName(*name) == nullptr) return kPortNotAvailable;
    return 0;
}

}  // namespace srx
