// Control surface of the serial ports of the headless Windows layer, for the
// host stand-in and the tests; system code never includes this header. A
// port COMn is either mapped to a terminal device of this machine (a
// pseudo-terminal: bytes really travel, a peer program sits at its other
// end) or to a scripted port in memory that tests feed and read, which also
// shows what a pseudo-terminal cannot: parity and data bits as the device
// holds them, modem lines, line errors and writes that stall for an exact
// number of looks. The rules are written down in standin/win32/README.md.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace standin::win32 {

// The canonical name ("COM1") of a port name as CreateFileA takes it:
// "COMn" or "\\.\COMn" in any letter case, n from 1 to 255 without leading
// zeros; nullopt for anything else.
std::optional<std::string> SerialPortName(const std::string& name);

// Maps the port to a terminal device of this machine (a path, usually a
// pseudo-terminal or a link to one). Without a mapping, the environment
// variable ORVIK_SERIAL_COMn names the device; with neither, opening the port
// fails with ERROR_FILE_NOT_FOUND.
void MapSerialPort(const std::string& port, const std::string& devicePath);
// Maps the port to a scripted port in memory (made empty; a scripted port
// mapped again keeps nothing of before).
void MapScriptedSerialPort(const std::string& port);
void UnmapSerialPort(const std::string& port);
void UnmapSerialPorts();
// The device path of a terminal mapping, "scripted", or empty.
std::string SerialPortMapping(const std::string& port);

// How often CreateFileA opened the port (successfully) since the reset.
int SerialOpenCount(const std::string& port);

// Each GetOverlappedResult that does not wait, each ClearCommError and each
// read of a port that finds nothing moves the virtual clock on by this many
// milliseconds (1 unless set; 0 stops it), so that a loop polling a request
// or the line against a TickCount deadline ends.
void SetCommStep(uint32_t milliseconds);
uint32_t CommStep();

// ---- scripted ports ----------------------------------------------------------
// Each call names a port mapped with MapScriptedSerialPort and answers false
// (doing nothing) for any other.

// Bytes arriving on the line: they wait in the receive queue, up to its size
// (SetupComm); what does not fit is lost and sets CE_RXOVER.
bool FeedSerialInput(const std::string& port, const std::string& bytes);
// Everything the program has sent so far, taken (the record starts empty
// again).
std::optional<std::string> TakeSerialOutput(const std::string& port);
// The modem lines GetCommModemStatus reports (MS_CTS_ON | MS_DSR_ON when
// the port is mapped).
bool SetSerialModemStatus(const std::string& port, DWORD modemStatus);
// Line errors (CE_ bits) that the next ClearCommError reports and clears.
bool RaiseSerialErrors(const std::string& port, DWORD errors);
// The line takes `acceptBytes` more bytes, then takes nothing for `looks`
// attempts to write (each WriteFile, and each look at a pending write by
// GetOverlappedResult or ClearCommError, is one attempt); then it takes
// everything again. `looks` -1 stalls until ReleaseSerialWrites.
bool StallSerialWrites(const std::string& port, size_t acceptBytes, int looks);
bool ReleaseSerialWrites(const std::string& port);

// What a scripted port holds, read without touching it.
struct ScriptedSerialState {
    bool open = false;
    DCB dcb{};
    COMMTIMEOUTS timeouts{};
    DWORD receiveQueue = 0;
    DWORD transmitQueue = 0;
    std::string pendingInput;  // fed and not read yet
    std::string output;        // sent and not taken yet
    std::vector<DWORD> purges; // PurgeComm's flags, in order
    DWORD modemStatus = 0;
    DWORD errors = 0;          // raised and not cleared yet
};
std::optional<ScriptedSerialState> ScriptedSerialPort(const std::string& port);

// Whether an event handle is signalled; nullopt for a handle that is no
// event.
std::optional<bool> EventSignalled(HANDLE event);

// Notes on requests the layer could not finish as Windows would (a waiting
// GetOverlappedResult on a write the line never takes), one line each.
std::vector<std::string> SerialProblems();

// ---- failures and the call log -------------------------------------------------

// The routines of the layer that act on a port, in the order of the table in
// standin/win32/README.md: each can be given a failure, and each call of one
// on a port is logged.
const std::vector<std::string>& SerialRoutines();
// From now on the next `count` calls (0: every call) of the routine on a
// port do nothing but fail with that Windows error (and take their moment of
// the virtual clock, as the good call would); error 0 ends it. False for a
// name not in the table.
bool InjectSerialFault(const std::string& routine, DWORD error, int count = 0);
void ClearSerialFaults();
// The calls on ports since the last reset or ClearSerialLog, oldest first, as
// "Routine(COM1, arguments) -> answer": the latest kCallLogLimit at most (once
// that many are kept, the older half goes); SerialLogDropped counts the rest.
const std::vector<std::string>& SerialLog();
uint64_t SerialLogDropped();
void ClearSerialLog();

// Back to no mappings, no problems, no failures, an empty log, a comm step of
// 1 ms and no open counts (the handles themselves close with the other kernel
// objects).
void ResetSerialPorts();

}  // namespace standin::win32
