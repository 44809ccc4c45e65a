#include "swept_drivers.h"

#include <standin/gpib.h>

#include <algorithm>
#include <cstdio>

namespace standin::sweep {

namespace {

// The calls of a log from the first'th on.
std::vector<std::string> CallsFrom(const std::vector<std::string>& log, size_t first) {
    // A `first` past the end is held to the log's size and gives an empty list: with 3 calls and
    // `first` 5, both iterators are the end.
    return std::vector<std::string>(log.begin() + std::ptrdiff_t(std::min(first, log.size())), log.end());
}

int OpenLayersOrdinal(const std::string& routine) {
    for (const openlayers::RoutineEntry& r : openlayers::Routines())
        if (r.routine == routine) return r.ordinal;
    return -1;
}

std::string Hex(OlStatus status) {
    char text[16];
    // Padded to eight digits, so status 32 reads 0x00000020.
    std::snprintf(text, sizeof text, "0x%08X", unsigned(status));
    return text;
}

}  // namespace

SweptDriver GpibDriver(std::vector<GpibFailure> failures) {
    SweptDriver driver;
    driver.name = "GPIB";
    driver.routines = gpib::RoutineNames();
    for (const GpibFailure& f : failures) driver.failures.push_back(f.name);
    // The list is captured by value because the function outlives the builder's parameter.
    // `failure` is not checked: it must be below the number of failures.
    driver.inject = [failures](const std::string& routine, size_t failure) {
        gpib::InjectFault(routine, failures[failure].status, failures[failure].error);
    };
    // Ending one routine's failure ends them all: the sweeps' scripts give
    // the driver no failures of their own.
    driver.clear = [](const std::string&) { gpib::ClearFaults(); };
    driver.callCount = [] { return gpib::Log().size(); };
    driver.callsFrom = [](size_t first) { return CallsFrom(gpib::Log(), first); };
    return driver;
}

SweptDriver SerialDriver(std::vector<DWORD> errors) {
    SweptDriver driver;
    driver.name = "serial";
    driver.routines = win32::SerialRoutines();
    for (DWORD e : errors) driver.failures.push_back("Windows error " + std::to_string(e));
    driver.inject = [errors](const std::string& routine, size_t failure) {
        win32::InjectSerialFault(routine, errors[failure]);
    };
    // An empty name ends every routine's failure; a given name sets error 0 for that routine
    // alone.
    driver.clear = [](const std::string& routine) {
        if (routine.empty()) win32::ClearSerialFaults();
        else win32::InjectSerialFault(routine, 0);
    };
    driver.callCount = [] { return win32::SerialLog().size(); };
    driver.callsFrom = [](size_t first) { return CallsFrom(win32::SerialLog(), first); };
    return driver;
}

SweptDriver OpenLayersDriver(std::vector<OlStatus> statuses) {
    SweptDriver driver;
    driver.name = "Open Layers";
    for (const openlayers::RoutineEntry& r : openlayers::Routines()) driver.routines.push_back(r.routine);
    for (OlStatus s : statuses) driver.failures.push_back(Hex(s));
    driver.inject = [statuses](const std::string& routine, size_t failure) {
        openlayers::InjectStatus(OpenLayersOrdinal(routine), statuses[failure]);
    };
    driver.clear = [](const std::string& routine) {
        if (routine.empty()) openlayers::ClearInjectedStatuses();
        else openlayers::InjectStatus(OpenLayersOrdinal(routine), 0);
    };
    driver.callCount = [] { return openlayers::Log().size(); };
    driver.callsFrom = [](size_t first) {
        std::vector<std::string> lines;
        const std::vector<openlayers::CallRecord>& log = openlayers::Log();
        // These log entries are records, so each is turned into text here; a `first` past the end
        // adds nothing.
        for (size_t i = first; i < log.size(); ++i) lines.push_back(log[i].Text());
        return lines;
    };
    return driver;
}

// Parity and stop bits are the raw DCB codes: 9600 baud 8/0/0 means eight data bits, no parity and
// one stop bit.
std::string PortText(const std::string& name, const win32::ScriptedSerialState& port) {
    return name + (port.open ? " open " : " closed ") + std::to_string(port.dcb.BaudRate) + " baud " +
           std::to_string(port.dcb.ByteSize) + "/" + std::to_string(port.dcb.Parity) + "/" +
           std::to_string(port.dcb.StopBits) + " queue " + std::to_string(port.receiveQueue);
}

std::string DeviceText(const openlayers::DeviceSettings& device) {
    std::string text = "controls";
    for (const auto& [code, value] : device.controls) text += " " + std::to_string(code) + "=" + std::to_string(value);
    return text + ", input " + std::to_string(device.input) + ", time-out " + std::to_string(device.timeoutPeriod);
}

}  // namespace standin::sweep
