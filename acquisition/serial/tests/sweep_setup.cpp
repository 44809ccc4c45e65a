// Every number a stored setup or the settings dialog may give SRX: each
// field of the setup record's layout (setup_record.h) holding each user
// number as the record's 16 or 32 bits keep it, read from the preferences at
// start-up; and each user number typed into the number field of the "SRX
// Settings" dialog. What holds: the port is opened with settings a line can
// have, and what SRX stores again (the record it saves) is what the port's
// device was given: a setting SRX cannot keep is refused (the port's own
// value stays) or held to its range, never stored as one thing and used as
// another.
#include "setup_record.h"

#include <standin/host.h>
#include <standin/win32_serial.h>

#include "script.h"
#include "sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace sw = standin::sweep;
namespace w32 = standin::win32;

constexpr int kPorts = 4;
const char* const kPortNames[kPorts] = {"COM1", "COM2", "COM3", "COM4"};

// A record as SRX writes one for its defaults: version 3, no roles, four
// ports of 9600 baud, no parity, two stop bits, eight data bits, echo, no
// handshake, CR and a 4096-byte buffer.
std::vector<uint8_t> DefaultRecord() {
    std::vector<uint8_t> record(size_t(srx::kSetupHeaderSize + srx::kSetupPortEntrySize * kPorts), 0);
    auto put16 = [&](size_t at, int value) {
        record[at] = uint8_t(value);
        record[at + 1] = uint8_t(value >> 8);
    };
    put16(srx::kSetupVersionAt, srx::kSetupVersion);
    put16(srx::kSetupPortCountAt, kPorts);
    for (int p = 0; p < kPorts; ++p) {
        const size_t entry = size_t(srx::kSetupHeaderSize + srx::kSetupPortEntrySize * p);
        for (size_t name : {srx::kEntryNameAt, srx::kEntryInputNameAt, srx::kEntryOutputNameAt})
            std::memcpy(&record[entry + name], kPortNames[p], 4);
        put16(entry + srx::kEntryBaudIndexAt, 5);
        put16(entry + srx::kEntryStopBitsAt, 1);
        put16(entry + srx::kEntryDataBitsAt, 1);
        put16(entry + srx::kEntryEchoAt, 1);
        put16(entry + srx::kEntryInputBufferSizeAt, 4096);
    }
    return record;
}

// A field of the layout: where it stands in COM1's entry (or the header),
// its width and, for a setting, the values SRX keeps (first to last).
struct Field {
    const char* name;
    size_t at;
    int bytes;
    int first, last;
};

const std::vector<Field>& Fields() {
    static const size_t entry = size_t(srx::kSetupHeaderSize);
    static const std::vector<Field> fields = {
        {"baud index", entry + srx::kEntryBaudIndexAt, 2, 0, 10},
        {"parity", entry + srx::kEntryParityAt, 2, 0, 2},
        {"stop bits", entry + srx::kEntryStopBitsAt, 2, 0, 1},
        {"data bits", entry + srx::kEntryDataBitsAt, 2, 0, 1},
        {"echo", entry + srx::kEntryEchoAt, 2, 0, 1},
        {"input handshake", entry + srx::kEntryInputHandshakeAt, 2, 0, 2},
        {"output handshake", entry + srx::kEntryOutputHandshakeAt, 2, 0, 2},
        {"terminal end of line", entry + srx::kEntryTerminalEolAt, 2, 0, 2},
        {"selected", entry + srx::kEntrySelectedAt, 2, 0, 1},
        {"input buffer size", entry + srx::kEntryInputBufferSizeAt, 4, 32, 65536},
        {"save with experiment", srx::kSetupSaveWithExperimentAt, 2, 0, 1},
        {"port count", srx::kSetupPortCountAt, 2, 0, kPorts},
    };
    return fields;
}

int64_t Get(const std::vector<uint8_t>& record, const Field& f) {
    uint32_t value = 0;
    for (int i = f.bytes - 1; i >= 0; --i) value = value << 8 | record.at(f.at + size_t(i));
    return f.bytes == 2 ? int64_t(int16_t(uint16_t(value))) : int64_t(int32_t(value));
}

void Put(std::vector<uint8_t>& record, const Field& f, int64_t value) {
    for (int i = 0; i < f.bytes; ++i) record[f.at + size_t(i)] = uint8_t(uint64_t(value) >> (8 * i));
}

// What a run of SRX did with a record: the setup it saved again and the
// settings its COM1 was opened with.
struct SrxRun {
    std::string failure;
    std::vector<uint8_t> saved;
    DCB dcb{};
    DWORD queue = 0;
};

SrxRun RunSrx(const std::vector<uint8_t>& preferences, const std::string& lines) {
    SrxRun run;
    standin::Host& host = standin::TheHost();
    host.Reset();
    std::ostringstream out;
    standin::ScriptRunner runner({ORVIK_PLUGIN_DIR}, out);
    host.Preferences()["srx"] = preferences;
    const std::string script = "@serial-map COM1 scripted\n@load srx\n" + lines +
                               "SRXOpenPort COM1\n"
                               // Any SRX command marks the setup changed: it is saved at the unloading.
                               "SRX\n"
                               "@unload srx\n";
    std::string failure;
    if (!runner.RunTextCapturingFailure(script, "srx setup", &failure)) run.failure = failure + out.str();
    run.saved = host.Preferences()["srx"];
    if (std::optional<w32::ScriptedSerialState> port = w32::ScriptedSerialPort("COM1")) {
        run.dcb = port->dcb;
        run.queue = port->receiveQueue;
    }
    host.Reset();
    return run;
}

// The device settings a stored COM1 entry stands for, as the port applies
// them.
std::string Expected(const std::vector<uint8_t>& record) {
    const size_t entry = size_t(srx::kSetupHeaderSize);
    auto get = [&](int at) { return record.at(entry + size_t(at)) | record.at(entry + size_t(at) + 1) << 8; };
    static const int kRates[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};
    const int index = get(srx::kEntryBaudIndexAt);
    std::ostringstream text;
    text << (index <= 10 ? kRates[index] : -1) << " baud, " << (get(srx::kEntryDataBitsAt) == 1 ? 8 : 7)
         << " data bits, parity " << get(srx::kEntryParityAt) << ", stop bits "
         << (get(srx::kEntryStopBitsAt) == 1 ? 2 : 0) << ", handshake in " << get(srx::kEntryInputHandshakeAt)
         << " out " << get(srx::kEntryOutputHandshakeAt);
    return text.str();
}

std::string Used(const SrxRun& run) {
    std::ostringstream text;
    const int in = run.dcb.fInX ? 2 : run.dcb.fDtrControl == DTR_CONTROL_HANDSHAKE ? 1 : 0;
    const int outHandshake = run.dcb.fOutX ? 2 : run.dcb.fOutxCtsFlow ? 1 : 0;
    text << run.dcb.BaudRate << " baud, " << int(run.dcb.ByteSize) << " data bits, parity "
         << (run.dcb.fParity ? int(run.dcb.Parity) : 0) << ", stop bits " << int(run.dcb.StopBits)
         << ", handshake in " << in << " out " << outHandshake;
    return text.str();
}

// The record's patterns of the user numbers: each one that is a whole
// number, as the field's bits keep it.
std::vector<int64_t> Patterns(const Field& f, size_t index) {
    std::vector<int64_t> patterns;
    for (const sw::UserNumber& n : sw::NumbersFor(index, 6)) {
        if (!std::isfinite(n.value) || n.value != std::trunc(n.value) || std::fabs(n.value) > 1e19) continue;
        const uint64_t bits = uint64_t(int64_t(n.value)) & (f.bytes == 2 ? 0xFFFFu : 0xFFFFFFFFu);
        patterns.push_back(int64_t(bits));
    }
    return patterns;
}

TEST(SrxSetup, EveryFieldOfTheStoredSetupHoldingEveryNumber) {
    {
        // The defaults go through unchanged.
        SrxRun run = RunSrx(DefaultRecord(), "");
        ASSERT_EQ(run.failure, "");
        EXPECT_EQ(run.saved, DefaultRecord());
        EXPECT_EQ(Used(run), Expected(DefaultRecord()));
    }
    std::vector<std::string> found;
    size_t index = 0, cases = 0;
    for (const Field& f : Fields()) {
        for (int64_t pattern : Patterns(f, index++)) {
            ++cases;
            std::vector<uint8_t> record = DefaultRecord();
            Put(record, f, pattern);
            const std::string name = std::string(f.name) + " stored as " + std::to_string(Get(record, f));
            sw::Watchdog watchdog("srx setup: " + name, 120);
            SrxRun run = RunSrx(record, "");
            if (!run.failure.empty()) {
                found.push_back(name + ": the run failed: " + run.failure);
                continue;
            }
            if (run.saved.size() != DefaultRecord().size()) {
                found.push_back(name + ": saved a record of " + std::to_string(run.saved.size()) + " bytes");
                continue;
            }
            const int64_t kept = Get(run.saved, f);
            // The port count and the version are the record's own: SRX
            // saves its four ports whatever it read.
            if (std::strcmp(f.name, "port count") == 0) {
                if (kept != kPorts) found.push_back(name + ": saved " + std::to_string(kept) + " ports");
                continue;
            }
            if (kept < f.first || kept > f.last)
                found.push_back(name + ": kept " + std::to_string(kept) + ", outside " + std::to_string(f.first) +
                                " to " + std::to_string(f.last));
            if (Used(run) != Expected(run.saved))
                found.push_back(name + ": saved again as " + Expected(run.saved) + " but the port was given " +
                                Used(run));
            if (std::strcmp(f.name, "input buffer size") == 0 && int64_t(run.queue) != kept)
                found.push_back(name + ": saved again as " + std::to_string(kept) + " but the port's queue is " +
                                std::to_string(run.queue));
        }
    }
    std::printf("srx setup: %zu cases\n", cases);
    for (const std::string& f : found) ADD_FAILURE() << f;
}

TEST(SrxSetup, EveryNumberTypedAsTheInputBufferSize) {
    // Item 24 of dialog 1100, "Input Buffer Size:"; OK is item 1. The page:
    // "A buffer size outside 32 to 65536 bytes is kept at the nearer end."
    std::vector<std::string> found;
    size_t cases = 0;
    for (const sw::UserNumber& n : sw::NumbersFor(0, 14)) {
        ++cases;
        sw::Watchdog watchdog(std::string("srx settings dialog: buffer size ") + n.text, 120);
        SrxRun run = RunSrx(DefaultRecord(), std::string("@answer-dialog 1100 type 24 \"") + n.text +
                                              "\" click 1\n@menu SRX \"SRX Settings...\"\n");
        if (!run.failure.empty()) {
            found.push_back(std::string(n.text) + ": the run failed: " + run.failure);
            continue;
        }
        const Field& size = Fields()[9];
        const int64_t kept = Get(run.saved, size);
        // A text that is no number changes nothing; a number is truncated
        // and held to 32 … 65536.
        const double wanted = std::isnan(n.value) ? 4096 : std::clamp(std::trunc(n.value), 32.0, 65536.0);
        if (double(kept) != wanted)
            found.push_back(std::string(n.text) + ": kept " + std::to_string(kept) + ", where " +
                            sw::NumberText(wanted) + " is the number held to 32 … 65536");
        if (int64_t(run.queue) != kept)
            found.push_back(std::string(n.text) + ": kept " + std::to_string(kept) + " but the port's queue is " +
                            std::to_string(run.queue));
    }
    std::printf("srx settings dialog: %zu cases\n", cases);
    for (const std::string& f : found) ADD_FAILURE() << f;
}

}  // namespace
