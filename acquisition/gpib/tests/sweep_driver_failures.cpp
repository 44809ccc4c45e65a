// Every routine of the GPIB driver failing under every Busmo operation: a
// script that calls each routine of the driver's table through the
// operations (each operation at least twice, with other sizes or options),
// run with each routine it calls failing with ERR and each error number the
// page's error list names (and one it does not, and a time-out), during one
// command and from that command on. The routine table is the library's
// export table; a routine added to it that the script does not reach fails
// the sweep.
#include <gpib_driver.h>
#include <standin/data_folder.h>
#include <standin/host.h>

#include "driver_failures.h"
#include "swept_drivers.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace sw = standin::sweep;

constexpr int kTimeoutFailure = 32;  // the failure index of a time-out

// ERR with each error number 0 to 31 (31 names no error of the page's
// list), then ERR with TIMO and EABO, as a call that timed out.
std::vector<sw::GpibFailure> Failures() {
    std::vector<sw::GpibFailure> failures;
    for (int e = 0; e <= 31; ++e) failures.push_back({"ERR error " + std::to_string(e), gpib::kStatusErr, e});
    failures.push_back({"ERR TIMO error 6", gpib::kStatusErr | gpib::kStatusTimo, gpib::kEabo});
    return failures;
}

// The page's codes. NI488: "10001 + `V_iberr` for the driver errors 0 to 8,
// 10 to 12, 14 to 16, 20 and 21, and with 10046 for any other number".
int32_t Ni488Code(int error) {
    switch (error) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8:
    case 10: case 11: case 12: case 14: case 15: case 16: case 20: case 21: return 10001 + error;
    default: return 10046;
    }
}

// The other operations: "10001 + the error number for 0 to 30, 10046 for
// any other"; time-outs 134 reading, 135 writing.
int32_t StatusCode(bool write, size_t failure) {
    if (failure == kTimeoutFailure) return write ? 135 : 134;
    return failure <= 30 ? int32_t(10001 + failure) : 10046;
}

bool Quiet(const std::string& line) {
    const size_t space = line.find(' ');
    return line.substr(0, space).find("/Q") != std::string::npos;
}

std::optional<int32_t> PageCode(const std::string& line, const std::string& routine, size_t failure) {
    const std::string word = line.substr(0, line.find_first_of("/ "));
    const bool quiet = Quiet(line);
    const bool timeout = failure == kTimeoutFailure;
    if (word == "NI488") {
        if (quiet) return 0;  // "With /Q nothing is checked."
        return Ni488Code(timeout ? gpib::kEabo : int(failure));
    }
    if (word == "GPIB" && routine == "ibwait") {
        // The probe of the first of BOARD and DEVICE the command names.
        const size_t board = line.find("BOARD"), device = line.find("DEVICE");
        return board < device ? 10036 : 10034;
    }
    const bool read = routine == "ibrd" || routine == "ibrsp";
    const int32_t code = StatusCode(!read, failure);
    // /Q: "a time-out (134 reading, 135 writing) is a success".
    if (quiet && (code == 134 || code == 135)) return 0;
    return code;
}

// Differences the page allows, each with its sentence.
const std::vector<sw::AllowedDifference>& FailureSweepAllowed() {
    static const std::vector<sw::AllowedDifference> allowed = {};
    return allowed;
}

// What the folder holds after a line. "`V_iberr` is the error of the call
// only while `V_ibsta` has ERR", so it is read back only then.
std::string BusmoReadback(standin::ScriptRunner& runner) {
    std::string text = sw::FolderReadback(runner);
    standin::Variable* status = runner.host().CurrentFolder().FindVariable("V_ibsta");
    if (status != nullptr && (int(status->real) & gpib::kStatusErr) != 0) return text;
    const size_t at = text.find("V_iberr=");
    if (at != std::string::npos) text.erase(at, text.find(' ', at) + 1 - at);
    return text;
}

class BusmoDriverFailures : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("busmo-failures-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        FILE* f = std::fopen((folder_ / "in.txt").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("MEAS?\n", f);
        std::fclose(f);
    }
    void TearDown() override {
        standin::TheHost().Reset();
        std::filesystem::remove_all(folder_);
    }

    sw::SweptScript Script() const {
        sw::SweptScript script;
        script.name = "busmo";
        script.pluginDirectories = {ORVIK_PLUGIN_DIR};
        script.readback = BusmoReadback;
        // NI488/Q answers its failures in V_ibsta ("With /Q nothing is
        // checked."), GPIB/Q in V_Flag ("With /Q, `V_Flag` takes the
        // result").
        script.answeredFailure = [](const std::string& line, const sw::LineOutcome& outcome) {
            const char* variable = line.rfind("GPIB/Q", 0) == 0 ? "V_Flag=" : "V_ibsta=";
            const size_t at = outcome.readback.find(variable);
            if (at == std::string::npos) return false;
            const int value = std::atoi(outcome.readback.c_str() + at + std::strlen(variable));
            return line.rfind("GPIB/Q", 0) == 0 ? value != 0 : (value & gpib::kStatusErr) != 0;
        };
        script.lines = {
            "@map-drive C " + folder_.string(),
            "@gpib-device 5 \"MEAS?\" \"1.5,2.5\\n\" \"WAVE?\" \"1\\n2\\n3\\n\" \"BIN?\" \"4V12\" \"W?\" \"ABCDEFGH\"",
            "@gpib-device 7",
            "@gpib-service 7 on",
            "@load busmo",
            "Variable ud, ud2, v, v2, stb, a, b",
            "String s",
            "Make/O/N=4 addrs = {5, 7, -1, 0}",
            "Make/O/N=3 res",
            "Make/O/B/U/N=8 data = {0x4D, 0x45, 0x41, 0x53, 0x3F, 0x0A, 0x3F, 0x3F}",
            "Make/O/B/U/N=8 query = {0x4D, 0x45, 0x41, 0x53, 0x3F, 0x0A, 0x3F, 0x3F}",
            "Make/O/W/N=4 words",
            "Make/O/N=3 points",
            // NI488: every routine of the driver, some twice with other values.
            "NI488 IBDEV 0, 5, 0, 13, 1, 0, ud",
            "NI488 IBDEV 0, 7, 0, 11, 0, 0x140A, ud2",
            "NI488 IBFIND \"DEV5\", v",
            "NI488 IBCAC 0, 1",
            "NI488 IBDMA ud, 0",
            "NI488 IBEOS ud2, 0x140A",
            "NI488 IBEOT ud, 1",
            "NI488 IBGTS 0, 0",
            "NI488 IBIST 0, 1",
            "NI488 IBONL ud2, 1",
            "NI488 IBPAD ud2, 7",
            "NI488 IBPPC 0, 0",
            "NI488 IBRSC 0, 1",
            "NI488 IBRSV 0, 0",
            "NI488 IBSAD ud2, 0",
            "NI488 IBSRE 0, 1",
            "NI488 IBTMO ud, 12 IBTMO ud, 13",
            "NI488 IBWAIT ud, 0",
            "NI488 IBCLR ud",
            "NI488 IBLOC ud",
            "NI488 IBSIC 0",
            "NI488 IBTRG ud",
            "NI488 IBCMD 0, \"?\", 1",
            "NI488 IBWRT ud, \"MEAS?\\n\", 6",
            "NI488 IBRD ud, s, 64",
            "NI488 IBWRT ud, \"W?\\n\", 300",
            "NI488 IBRD ud, s, 1000",
            "NI488 IBWRT ud, \"MEAS?\\n\", 6 IBRDF ud, \"C:out.txt\"",
            "NI488 IBWRTF ud, \"C:in.txt\"",
            "NI488 IBRD ud, s, 3",
            "NI488 IBRPP 0, v",
            "NI488 IBRSP ud, v",
            "NI488 IBLN 0, 5, 0, v",
            "NI488 IBBNA ud, \"GPIB0\"",
            "NI488 IBCONFIG ud, 3, 12",
            "NI488 IBLINES 0, v",
            "NI488 IBLLO ud",
            "NI488 IBASK ud, 3, v",
            "NI488 ALLSPOLL 0, addrs, res",
            "NI488 DEVCLEAR 0, 5",
            "NI488 DEVCLEARLIST 0, addrs",
            "NI488 ENABLELOCAL 0, addrs",
            "NI488 ENABLEREMOTE 0, addrs",
            "NI488 FINDLSTN 0, addrs, res, 5",
            "@gpib-service 7 on",
            "NI488 FINDRQS 0, addrs, v",
            "NI488 PPOLLCONFIG 0, 5, 1, 1",
            "NI488 PPOLL 0, v",
            "NI488 PPOLLUNCONFIG 0, addrs",
            "NI488 SEND 0, 5, data, 6, 0",
            "NI488 RECEIVE 0, 5, data, 8, 0x0A",
            "NI488 SENDLIST 0, addrs, query, 6, 2",
            "NI488 SENDCMDS 0, query, 2",
            "NI488 SENDSETUP 0, addrs",
            "NI488 SENDDATABYTES 0, query, 6, 1",
            "NI488 SEND 0, 5, query, 6, 2",
            "NI488 RECEIVESETUP 0, 5",
            "NI488 RCVRESPMSG 0, words, 8, 0x0A",
            "NI488 READSTATUSBYTE 0, 5, v",
            "NI488 RESETSYS 0, addrs",
            "NI488 SENDIFC 0",
            "NI488 SENDLLO 0",
            "NI488 SETRWLS 0, addrs",
            "NI488 TESTSRQ 0, v",
            "NI488 TESTSYS 0, addrs, res",
            "NI488 TRIGGER 0, 5",
            "NI488 TRIGGERLIST 0, addrs",
            "NI488 WAITSRQ 0, v",
            "NI488 IBPCT ud2",
            "NI488 PASSCONTROL 0, 5",
            "NI488/Q IBCLR ud IBTRG ud",
            // GPIB: the board, the device and housekeeping.
            "GPIB BOARD 0 DEVICE ud",
            "GPIB SHOWBUFFER CLEARBUFFER",
            "GPIB INTERFACECLEAR",
            "GPIB DEVICECLEAR",
            "GPIB READSERIALPOLL stb",
            "GPIB GOTOLOCAL",
            "GPIB/Q KILLIO",
            "GPIB/Q DEVICECLEAR READSERIALPOLL stb",
            "GPIB DEVICE ud2 BOARD 0",
            "GPIB DEVICE ud",
            // Text items, each operation twice.
            "GPIBWrite \"MEAS?\"",
            "GPIBRead/T=\",\\n\" a, b",
            "GPIBWrite/T=\"\\n\" \"WAVE?\"",
            "GPIBReadWave/T=\"\\n\" points",
            "GPIBWriteWave points",
            "GPIBWriteWave/T=\";\" points",
            "GPIBWrite \"MEAS?\"",
            "GPIBRead/T=\",\" a",
            // Binary items, each operation twice.
            "GPIBWrite \"BIN?\"",
            "GPIBReadBinary/W v, v2",
            "GPIBWriteBinary/L/F=3 1.5, 2.5",
            "GPIBWriteBinary/W/B 300",
            "GPIBWrite \"W?\"",
            "GPIBReadBinaryWave/W words",
            "GPIBWriteBinaryWave/W words",
            "GPIBWriteBinaryWave/L/F=3 points",
            "GPIBWrite \"BIN?\"",
            "GPIBReadBinary/S=2/T=\"V\" s",
            "GPIBWrite \"W?\"",
            "GPIBReadBinaryWave/Y={1, 2} data",
            // The loop-back buffer of test mode, then the device again.
            "GPIB TESTMODE=1",
            "GPIBWriteBinary/W 300",
            "GPIBReadBinary/W v",
            "GPIB TESTMODE=0",
            "GPIB/Q DEVICE ud2 DEVICE ud",
            "GPIBWrite \"MEAS?\"",
            "GPIBRead/T=\",\\n\" a, b",
        };
        return script;
    }

    std::filesystem::path folder_;
};

TEST_F(BusmoDriverFailures, EveryRoutineFailingUnderEveryCommand) {
    sw::DriverFailureSweep sweep(sw::GpibDriver(Failures()), Script());
    const sw::PluginPage page{"Busmo", sw::ReadText(ORVIK_SOURCE_DIR "/acquisition/gpib/README.md"), FailureSweepAllowed()};
    for (const std::string& f : sw::SweepEveryFailure(sweep, page, PageCode)) ADD_FAILURE() << f;
}

}  // namespace
