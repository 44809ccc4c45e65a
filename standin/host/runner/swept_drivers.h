// The simulated drivers as the sweeps drive them: each driver's routine
// table, its log, and how a failure is given to one of its routines and
// ended. Which failures a sweep gives is the plug-in's own: its page says
// what each one answers. A number sweep gives none.
#pragma once

#include "driver_failures.h"

#include <standin/openlayers.h>
#include <standin/win32_serial.h>

#include <string>
#include <vector>

namespace standin::sweep {

// A failure of a GPIB routine: the status word and the error number it
// leaves (ibsta, iberr).
struct GpibFailure {
    std::string name;  // as a case names it ("ERR error 6")
    int status = 0;
    int error = 0;
};
SweptDriver GpibDriver(std::vector<GpibFailure> failures = {});

// The serial side of the Windows layer, a routine failing with a Windows
// error ("Windows error 31").
SweptDriver SerialDriver(std::vector<DWORD> errors = {});

// The Open Layers imaging libraries, a routine answering a status
// ("0x10000005").
SweptDriver OpenLayersDriver(std::vector<OlStatus> statuses = {});

// A scripted serial port as its device holds it: "COM1 open 9600 baud
// 8/0/2 queue 4096" (the byte size, parity and stop bits of its DCB).
std::string PortText(const std::string& name, const win32::ScriptedSerialState& port);

// An imaging device's camera controls, input and time-out: "controls 1=2
// 3=4, input 0, time-out 10".
std::string DeviceText(const openlayers::DeviceSettings& device);

}  // namespace standin::sweep
