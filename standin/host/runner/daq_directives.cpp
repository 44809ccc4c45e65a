// Directives for the simulated NI-DAQ driver: boards in slots, the driver's
// version, statuses it gives instead of working, the codes its channels read,
// its log; and the acquisition plug-in's stored board configurations.
#include "script.h"

#include <standin/fifos.h>
#include <standin/nidaq.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace standin {

namespace {

// Both limits belong to the range. The out value is written only on success, so callers may leave
// their slot uninitialised as long as they return when this fails.
bool ParseSlot(const std::string& word, int& slot) {
    long value;
    if (!ParseInt(word, value) || value < nidaq::kFirstSlot || value > nidaq::kLastSlot) return false;
    slot = int(value);
    return true;
}

// The range is checked on the wide value before narrowing, so 32768 is refused instead of wrapping
// round to -32768.
bool ParseInt16(const std::string& word, int16_t& out) {
    long value;
    if (!ParseInt(word, value) || value < -32768 || value > 32767) return false;
    out = int16_t(value);
    return true;
}

// Base 0 lets a script write 0x10 for 16, and also makes a leading zero octal, so 010 is 8.
// Parsing into a signed 64-bit value keeps -1 visible as negative, to be refused rather than
// wrapped to 4294967295; a number too long even for that saturates and fails the upper limit.
bool ParseUint32(const std::string& word, uint32_t& out) {
    long long value;
    char* end = nullptr;
    value = std::strtoll(word.c_str(), &end, 0);
    // An empty word needs its own test: strtoll then stops at the terminating zero, just as it
    // does after a complete number.
    if (word.empty() || *end != '\0' || value < 0 || value > 0xFFFFFFFFLL) return false;
    out = uint32_t(value);
    return true;
}

// The stored configurations in a block of such records, one line each:
// the name, the board identity in brackets and the command lines joined by
// ";". The walk ends at a length that does not fit.
std::vector<std::string> StoredConfigurationLines(const std::vector<uint8_t>& block) {
    std::vector<std::string> lines;
    size_t offset = 0;
    // 63 is the smallest record: 62 bytes of fixed fields and the final zero. The unsigned
    // subtraction cannot wrap, because the offset only grows by lengths already checked against
    // what is left.
    while (block.size() - offset >= 63) {
        const char* record = reinterpret_cast<const char*>(block.data() + offset);
        // The length field may fill all 8 bytes without a zero, so it is copied with a bound
        // before conversion. Text that is no number converts to 0, which ends the walk below.
        const size_t length = std::strtoul(std::string(record, strnlen(record, 8)).c_str(), nullptr, 10);
        // The lower limit does two jobs: it makes each turn advance, where a length of 0 would
        // loop for ever, and it keeps length - 62 below from wrapping round.
        if (length < 63 || length > block.size() - offset) break;
        // Takes the text up to the first zero, or the whole field when it has none.
        auto field = [&](size_t at, size_t size) { return std::string(record + at, strnlen(record + at, size)); };
        // The offsets add up from the field sizes: 8 + 5 = 13 for the name, 13 + 32 = 45 for the
        // identity, 45 + 17 = 62 for the commands. The version at 8 is passed over. These must
        // change together with ConfigurationRecord.
        std::string line = field(13, 32) + " (" + field(45, 17) + ")";
        // The size still counts the final zero, which the bounded copy drops. A record of length
        // 66 has 4 bytes here: "a", a carriage return, "b" and the zero, shown as "a;b".
        std::string commands = field(62, length - 62);
        for (char& c : commands)
            if (c == '\r') c = ';';
        if (!commands.empty()) line += ": " + commands;
        lines.push_back(line);
        offset += length;
    }
    return lines;
}

// One stored configuration of the acquisition plug-in, laid out as it
// stores them: the length as decimal text (8 bytes), the version (5), the
// name (32), the board identity (17), the command lines and a zero.
std::vector<uint8_t> ConfigurationRecord(const std::string& name, const std::string& commands, long boardId) {
    // Brings a text to exactly its field size, filling with zeros or cutting off the excess. A
    // text as long as its field keeps no closing zero, which is why the name is limited by the
    // caller.
    auto field = [](std::string text, size_t size) {
        text.resize(size, '\0');
        return text;
    };
    char identity[32];
    // Seven digits with leading zeros: 42 gives BoardID=0000042, 15 characters, so two zeros
    // remain in the field of 17. The caller keeps the number within seven digits.
    std::snprintf(identity, sizeof identity, "BoardID=%.7ld", boardId);
    // The stored length covers the whole record, itself and the final zero included: 62 fixed
    // bytes, the commands and 1. Commands of 10 characters give 73, and the reader steps by that
    // number to the next record.
    const std::string record = field(std::to_string(63 + commands.size()), 8) + field("1.20", 5) +
                               field(name, 32) + field(identity, 17) + commands + '\0';
    return std::vector<uint8_t>(record.begin(), record.end());
}

// A FIFO channel's number type by name.
bool ParseFifoType(const std::string& word, int32_t& type) {
    // Names must match exactly, in lower case. Text and complex types are not in the table, so
    // they are refused.
    static const std::map<std::string, int32_t> kTypes = {
        {"float32", num_type::kFloat32}, {"float64", num_type::kFloat64}, {"int16", num_type::kInt16},
        {"int32", num_type::kInt32},     {"int8", num_type::kInt8},       {"uint16", num_type::kUInt16},
        {"uint32", num_type::kUInt32},
    };
    auto found = kTypes.find(word);
    if (found == kTypes.end()) return false;
    type = found->second;
    return true;
}

}  // namespace

// Fills the table of directives by name. Each handler captures nothing and gets the runner as its
// argument; w[0] is the directive itself, so the first argument is w[1]. An empty result means
// success, and any other text is the failure.
void ScriptRunner::RegisterDaqDirectives() {
    // Every script starts with a driver without boards.
    nidaq::Reset();

    directives_["daq-board"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        int slot;
        int16_t type;
        if (w.size() != 3 || !ParseSlot(w[1], slot)) return "usage: @daq-board SLOT TYPE|none";
        // The word none is tested before the number, so the type is read only after it has been
        // parsed.
        if (w[2] == "none") nidaq::RemoveBoard(slot);
        else if (ParseInt16(w[2], type)) nidaq::SetBoard(slot, type);
        else return "usage: @daq-board SLOT TYPE|none";
        return {};
    };
    directives_["daq-info"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        int slot;
        uint32_t item, value;
        if (w.size() != 4 || !ParseSlot(w[1], slot) || !ParseUint32(w[2], item) || !ParseUint32(w[3], value))
            return "usage: @daq-info SLOT ITEM VALUE";
        // The syntax is checked first, so a wrong line gets the usage and a well-formed one for an
        // empty slot gets this message. A script must therefore put the board in before describing
        // it.
        if (!nidaq::HasBoard(slot)) return "no board in slot " + w[1];
        nidaq::SetDeviceInfo(slot, item, value);
        return {};
    };
    directives_["daq-version"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        uint32_t version;
        if (w.size() != 2 || !ParseUint32(w[1], version)) return "usage: @daq-version VERSION";
        nidaq::SetDriverVersion(version);
        return {};
    };
    directives_["daq-fault"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        long ordinal;
        int16_t status;
        if (w.size() != 3 || !ParseInt(w[1], ordinal) || ordinal <= 0 || !ParseInt16(w[2], status))
            return "usage: @daq-fault ORDINAL STATUS (0 ends the fault)";
        nidaq::InjectStatus(int(ordinal), status);
        return {};
    };
    directives_["daq-codes"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        const std::string usage = "usage: @daq-codes SLOT CHANNEL CODE...";
        int slot;
        long channel;
        if (w.size() < 4 || !ParseSlot(w[1], slot) || !ParseInt(w[2], channel) || channel < 0) return usage;
        std::vector<int16_t> codes;
        // All codes are parsed before the driver is touched, so one bad word leaves the channel as
        // it was.
        for (size_t i = 3; i < w.size(); ++i) {
            int16_t code;
            if (!ParseInt16(w[i], code)) return usage;
            codes.push_back(code);
        }
        if (!nidaq::HasBoard(slot)) return "no board in slot " + w[1];
        nidaq::SetChannelCodes(slot, int(channel), std::move(codes));
        return {};
    };
    directives_["daq-conversion-checks"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        const std::string usage = "usage: @daq-conversion-checks SLOT CHECKS";
        int slot;
        long checks;
        if (w.size() != 3 || !ParseSlot(w[1], slot) || !ParseInt(w[2], checks) || checks < 0 || checks > 1000000)
            return usage;
        if (!nidaq::HasBoard(slot)) return "no board in slot " + w[1];
        nidaq::SetConversionChecks(slot, int(checks));
        return {};
    };
    directives_["daq-generator"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        const std::string usage = "usage: @daq-generator SLOT PER-CHANNEL PER-SCAN [OFFSET]";
        int slot;
        long perChannel, perScan, offset = 0;
        // The word count is tested before w[4] is read; with four words the offset stays 0.
        if ((w.size() != 4 && w.size() != 5) || !ParseSlot(w[1], slot) || !ParseInt(w[2], perChannel) ||
            !ParseInt(w[3], perScan) || (w.size() == 5 && !ParseInt(w[4], offset)))
            return usage;
        if (!nidaq::HasBoard(slot)) return "no board in slot " + w[1];
        nidaq::SetGenerator(slot, perChannel, perScan, offset);
        return {};
    };
    directives_["daq-check-step"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        uint32_t milliseconds;
        if (w.size() != 2 || !ParseUint32(w[1], milliseconds) || milliseconds > 60000)
            return "usage: @daq-check-step MILLISECONDS";
        nidaq::SetClockStepPerCheck(milliseconds);
        return {};
    };
    directives_["daq-log"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 1) return "usage: @daq-log";
        PrintCallLog(s.out(), nidaq::LogLines(), nidaq::LogDropped());
        return {};
    };
    directives_["daq-clear-log"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 1) return "usage: @daq-clear-log";
        nidaq::ClearLog();
        return {};
    };
    directives_["expect-daq-call"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 2) return "usage: @expect-daq-call \"ROUTINE(ARGUMENTS) -> STATUS\"";
        // The whole line must be equal, status included. One equal line is enough, wherever it
        // stands in the log and however often the call was made.
        for (const std::string& line : nidaq::LogLines())
            if (line == w[1]) return {};
        return "the driver log has no call \"" + w[1] + "\"";
    };
    // The log keeps no call that begins with TEXT (a call that must not
    // have been made, whatever its arguments after TEXT).
    directives_["expect-no-daq-call"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 2) return "usage: @expect-no-daq-call \"ROUTINE(ARGUMENTS...\"";
        // Searching backwards from position 0 can only match at the start, so this is a test for a
        // prefix.
        for (const std::string& line : nidaq::LogLines())
            if (line.rfind(w[1], 0) == 0) return "the driver log has the call \"" + line + "\"";
        return {};
    };
    directives_["daq-configuration"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        const std::string usage = "usage: @daq-configuration NAME \"LINE\\rLINE...\" [BOARD-ID]";
        long boardId = 0;
        // At most 31 characters, so that the 32-byte name field keeps a closing zero.
        if (w.size() < 3 || w.size() > 4 || w[1].empty() || w[1].size() > 31) return usage;
        if (w.size() == 4 && (!ParseInt(w[3], boardId) || boardId < 0 || boardId > 9999999)) return usage;
        // A reference, so the record is appended to the host's own block. Nothing looks for an
        // equal name: the same directive run twice stores two records.
        std::vector<uint8_t>& block = s.host().Preferences()["acqor"];
        std::vector<uint8_t> record = ConfigurationRecord(w[1], w[2], boardId);
        block.insert(block.end(), record.begin(), record.end());
        return {};
    };
    directives_["daq-configurations"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 1) return "usage: @daq-configurations";
        for (const std::string& line : StoredConfigurationLines(s.host().Preferences()["acqor"]))
            s.out() << "| " << line << "\n";
        return {};
    };
    // The host's named FIFOs, which an acquisition can stream into.
    directives_["fifo-make"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        const std::string usage = "usage: @fifo-make NAME BYTES SECONDS-PER-SCAN TYPE... "
                                  "(float32 float64 int16 int32 int8 uint16 uint32)";
        uint32_t bytes;
        char* end = nullptr;
        if (w.size() < 5 || w[1].empty() || !ParseUint32(w[2], bytes) || bytes > 0x1000000) return usage;
        const double interval = std::strtod(w[3].c_str(), &end);
        // Written as a negation so that NaN is refused along with zero and negative intervals;
        // infinity passes that test and needs the last one.
        if (end == w[3].c_str() || *end != '\0' || !(interval > 0) || !std::isfinite(interval)) return usage;
        // The types are gathered first, so an unknown name makes no FIFO at all.
        std::vector<int32_t> types;
        for (size_t i = 4; i < w.size(); ++i) {
            int32_t type;
            if (!ParseFifoType(w[i], type)) return usage;
            types.push_back(type);
        }
        MakeFifo(w[1], bytes, types, interval);
        return {};
    };
    // The scans written and not yet read, one line each, which then count
    // as read; with a count, at most that many.
    directives_["fifo-dump"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        const std::string usage = "usage: @fifo-dump NAME [SCANS]";
        // Without a count, one dump still stops at a million scans.
        long most = 1000000;
        if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && (!ParseInt(w[2], most) || most < 0))) return usage;
        Handle fifo = FindFifo(w[1]);
        if (fifo == nullptr) return "no FIFO named " + w[1];
        // The scans are read before the heading is printed, because the heading tells how many
        // were read.
        const std::vector<std::vector<double>> scans = ReadFifoScans(fifo, size_t(most), true);
        s.out() << "fifo " << w[1] << ": " << FifoField32(fifo, fifo_layout::kScansWritten) << " scans written, "
                << scans.size() << " read now, fed " << FifoField16(fifo, fifo_layout::kFed) << "\n";
        for (const std::vector<double>& scan : scans) {
            std::string line = "|";
            char number[32];
            for (double v : scan) {
                std::snprintf(number, sizeof number, " %.6g", v);
                line += number;
            }
            s.out() << line << "\n";
        }
        return {};
    };
    // The next scan written and not yet read holds exactly these values
    // (as @fifo-dump prints them); it then counts as read.
    directives_["expect-fifo-scan"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 3) return "usage: @expect-fifo-scan NAME \"VALUES\"";
        Handle fifo = FindFifo(w[1]);
        if (fifo == nullptr) return "no FIFO named " + w[1];
        // The scan is used up before it is compared, so after a mismatch the next expectation sees
        // the following scan.
        const std::vector<std::vector<double>> scans = ReadFifoScans(fifo, 1, true);
        if (scans.empty()) return "no unread scan in " + w[1];
        std::string got;
        char number[32];
        for (double v : scans[0]) {
            // The blank goes before every number but the first: 0.5 and 2 give "0.5 2". The
            // comparison is between texts, so "0.50 2" does not match, and 1234567 must be written
            // 1.23457e+06.
            std::snprintf(number, sizeof number, "%s%.6g", got.empty() ? "" : " ", v);
            got += number;
        }
        if (got != w[2]) return "the next scan of " + w[1] + " holds \"" + got + "\", not \"" + w[2] + "\"";
        return {};
    };
    directives_["expect-fifo-scans"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        long want;
        if (w.size() != 3 || !ParseInt(w[2], want)) return "usage: @expect-fifo-scans NAME SCANS-WRITTEN";
        Handle fifo = FindFifo(w[1]);
        if (fifo == nullptr) return "no FIFO named " + w[1];
        // Only the counter is looked at; no scan is read, so the unread ones remain for @fifo-dump
        // and @expect-fifo-scan.
        const int32_t got = FifoField32(fifo, fifo_layout::kScansWritten);
        if (got != want) return "expected " + w[2] + " scans written in " + w[1] + ", got " + std::to_string(got);
        return {};
    };
}

}  // namespace standin
