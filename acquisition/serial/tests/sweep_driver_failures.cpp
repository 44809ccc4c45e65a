// Every routine of the Windows layer's serial side failing under every SRX
// operation: a script that calls each of the nineteen operations at least
// twice (other sizes, flags, ports, a stalled line), run with each routine
// of the layer's table that a command calls failing with each of a few
// Windows errors, during that command and from it on.
#include <orvik_host.h>
#include <standin/win32_serial.h>

#include "driver_failures.h"
#include "swept_drivers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

namespace sw = standin::sweep;
namespace w32 = standin::win32;

// Windows errors a port's routine may give: a device gone (31), refused (5),
// a handle that is no longer good (6), a request ended (995), a bad request
// (87) and a device not ready (21); a failing open also meets "not found" (2).
const std::vector<DWORD> kErrors = {ERROR_GEN_FAILURE,     ERROR_ACCESS_DENIED, ERROR_INVALID_HANDLE,
                                    ERROR_OPERATION_ABORTED, ERROR_INVALID_PARAMETER, 21,
                                    ERROR_FILE_NOT_FOUND};

// The page's codes: a port that cannot be opened gives 10041 (not found) or
// 10042 (in use); any other failure of a port's routine gives "Orvik's code
// for the Windows error".
std::optional<int32_t> PageCode(const std::string& line, const std::string& routine, size_t failure) {
    const DWORD error = kErrors[failure];
    if (routine == "CreateFileA" && error == ERROR_FILE_NOT_FOUND) return 10041;
    if (routine == "CreateFileA" && error == ERROR_ACCESS_DENIED) return 10042;
    // "/Q makes a time-out a success": a failure is no time-out.
    (void)line;
    return WindowsErrorToOrvikError(error);
}

// Differences the page allows, each with its sentence.
const std::vector<sw::AllowedDifference>& FailureSweepAllowed() {
    static const std::string kPurges =
        "Only `KILLIO` reports a purge the port refuses; the purges that come with other work (before new "
        "settings, after a time-out or a Ctrl+Break, when a port closes) are not reported, and a write the port "
        "would not discard then stays in progress (`SRXGetStatus` code 4 answers 1) until it ends.";
    static const std::vector<sw::AllowedDifference> allowed = {
        // Settings applied at the end of the command fail after the BUFFER
        // keyword gave the device its queue: the command again finds it.
        {"SRX BAUD", "*", "retry", "The first error ends the command; settings stored before it stay."},
        {"SRXWrite \"again\"", "*", "retry",
         "An operation that opened the port leaves it open when its read or write then fails."},
        // The open that failed to give the device the input buffer size of
        // BUFFER=1024 left the port with the device's own queue.
        {"SRXWrite \"again\"", "SetupComm", "after",
         "An input buffer size the device refuses gives its code, and the port keeps the size the device has, so "
         "later settings and opens are not refused for it; a size given to a closed port that the device refuses "
         "when the port opens fails that open only."},
        // The held-up line took the first byte of the failed write.
        {"SRXWriteBinary/Q/O=0.1", "GetOverlappedResult", "retry",
         "A write that fails has sent what the line took before the failure."},
        {"SRX BAUD", "PurgeComm", "code", kPurges},
        {"SRXWriteBinary/Q/O=0.1", "PurgeComm", "code", kPurges},
        {"SRXWriteBinary/Q/O=0.1", "PurgeComm", "persist", kPurges},
        {"SRXWriteBinary/Q/O=0.1", "PurgeComm", "after", kPurges},
        {"SRXClosePort", "PurgeComm", "code", kPurges},
        {"SRXClosePort", "PurgeComm", "persist", kPurges},
    };
    return allowed;
}

// The folder, then each scripted port as its device holds it.
std::string SrxFailureReadback(standin::ScriptRunner& runner) {
    std::string text = sw::FolderReadback(runner);
    for (const char* name : {"COM1", "COM2"}) {
        std::optional<w32::ScriptedSerialState> port = w32::ScriptedSerialPort(name);
        if (!port) continue;
        text += sw::PortText(name, *port) + " input \"" + standin::Printable(port->pendingInput) + "\" ";
    }
    return text;
}

sw::SweptScript FailureScript() {
    sw::SweptScript script;
    script.name = "srx";
    script.pluginDirectories = {ORVIK_PLUGIN_DIR};
    script.readback = SrxFailureReadback;
    script.lines = {
        "@serial-map COM1 scripted",
        "@serial-map COM2 scripted",
        "@load srx",
        "Variable v, v2, a, b",
        "String s, reply",
        "Make/O/N=3 points = {1.5, 2.5, 3.5}",
        "Make/O/W/N=2 words",
        "Make/O/B/U/N=4 bytes",
        "SRXGetPortList",
        "SRXOperationsPort COM1",
        "SRX BAUD=19200 DATABITS=8 PARITY=0",
        "SRXOpenPort COM1",
        "SRX BAUD=9600 DATABITS=7 PARITY=2 STOPBITS=1 IN=1 OUT=2 BUFFER=1024",
        "SRX/P=COM2 BAUD=38400 ECHO=0 TERMINALEOL=2",
        "SRX KILLIO LINE=0",
        // Text items, each operation twice.
        "SRXWrite \"*IDN?\", 1.5",
        "@serial-expect COM1 \"*IDN?\\r1.5\\r\"",
        "@serial-feed COM1 \"ORVIK\\r3.25\\r\"",
        "SRXRead reply, a",
        "SRXWrite/T=\"\\n\" \"MEAS?\"",
        "@serial-expect COM1 \"MEAS?\\n\"",
        "@serial-feed COM1 \"7,8\\n\"",
        "SRXRead/T=\",\\n\" a, b",
        "SRXWriteWave points",
        "@serial-expect COM1 \"1.5\\r2.5\\r3.5\\r\"",
        "SRXWriteWave/T=\";\" points",
        "@serial-feed COM1 \"1\\r2\\r3\\r\"",
        "SRXReadWave points",
        "@serial-feed COM1 \"4;5;6;\"",
        "SRXReadWave/T=\";\" points",
        // Binary items, each operation twice.
        "@serial-feed COM1 \"4V\"",
        "SRXReadBinary/W/O=1 v",
        "@serial-feed COM1 \"ABCD1234\"",
        "SRXReadBinary/L/B v, v2",
        "SRXWriteBinary/W 300, -1",
        "SRXWriteBinary/L/F=3/B 1.5",
        "@serial-feed COM1 \"AB\"",
        "SRXReadBinary/S=5/T=\"B\" s",
        "@serial-feed COM1 \"abcd\"",
        "SRXReadBinaryWave/W words",
        "@serial-feed COM1 \"wxyz\"",
        "SRXReadBinaryWave/Y={1, 2}/O=1 bytes",
        "SRXWriteBinaryWave words",
        "SRXWriteBinaryWave/L/F=3 points",
        // Hexadecimal text, each operation twice.
        "SRXWriteHex/W 300",
        "SRXWriteHex/L/O=1 -1",
        "@serial-feed COM1 \"ff\"",
        "SRXReadHex v",
        "@serial-feed COM1 \"00ff1234\"",
        "SRXReadHex/L/O=1 v",
        "SRXWriteHexWave words",
        "SRXWriteHexWave/W bytes",
        "@serial-feed COM1 \"01020304\"",
        "SRXReadHexWave bytes",
        "@serial-feed COM1 \"0a0b0c0d\"",
        "SRXReadHexWave/W/O=1 words",
        // Status, with a write that the line holds up for a while.
        "SRXGetStatus 0, 0, 0",
        "SRXGetStatus 0, 1, 1",
        "SRXGetStatus 1, 5, 0",
        "@serial-stall COM1 2 5",
        "SRXWrite \"HELLO\"",
        "@serial-stall COM1 1 1000",
        "SRXWriteBinary/Q/O=0.1 65, 66",
        "SRXGetStatus 1, 4, 0",
        "@serial-stall COM1 release",
        // Ports and roles.
        "SRXOperationsPort COM2",
        "SRXTerminalPort COM1",
        "SRXOpenPort COM2",
        "SRXWrite \"X\"",
        "@serial-expect COM2 \"X\\r\"",
        "SRXClosePort COM2",
        "SRXClosePort COM1",
        "SRXTerminalPort None",
        "SRXOperationsPort COM1",
        "SRXGetPortList",
        "SRXWrite \"again\"",
        "SRXClosePort COM1",
    };
    return script;
}

// Routines of the layer's table SRX never calls.
const std::set<std::string> kNeverCalled = {"GetCommTimeouts"};

TEST(SrxDriverFailures, EveryRoutineFailingUnderEveryCommand) {
    sw::DriverFailureSweep sweep(sw::SerialDriver(kErrors), FailureScript());
    const sw::PluginPage page{"SRX", sw::ReadText(ORVIK_SOURCE_DIR "/acquisition/serial/README.md"), FailureSweepAllowed()};
    for (const std::string& f : sw::SweepEveryFailure(sweep, page, PageCode, kNeverCalled)) ADD_FAILURE() << f;
}

}  // namespace
