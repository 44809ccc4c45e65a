// Directives for the simulated GPIB driver: instruments on board 0 with
// their replies, output waiting to be read, service requests, faults
// instead of work, the library or one routine taken away, and the log.
#include "script.h"

#include <standin/gpib.h>

namespace standin {

namespace {

// Accepts a whole number from 0 to 30, so "31" and "-1" are refused. `address` is written only on
// success, so a caller may read it only after a true return.
bool ParseAddress(const std::string& word, int& address) {
    long value;
    if (!ParseInt(word, value) || value < 0 || value > 30) return false;
    address = int(value);
    return true;
}

}  // namespace

// Each handler gets the words of its line with the directive's own name as w[0], and returns an
// empty string for success or the text of what went wrong.
void ScriptRunner::RegisterGpibDirectives() {
    // Every script starts with the library installed and an empty bus.
    gpib::Install();

    directives_["gpib-device"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        int address;
        // The name, the address and whole query/reply pairs make an even count of words; an odd
        // count means a query without its reply. The size is tested first, so that w[1] exists
        // when it is parsed.
        if (w.size() < 2 || w.size() % 2 != 0 || !ParseAddress(w[1], address))
            return "usage: @gpib-device ADDRESS [\"QUERY\" \"REPLY\"]...";
        // The instrument is added before its replies are set, as they are stored under its
        // address.
        gpib::AddInstrument(address);
        for (size_t i = 2; i + 1 < w.size(); i += 2) gpib::SetReply(address, w[i], w[i + 1]);
        return {};
    };
    directives_["gpib-output"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        int address;
        if (w.size() != 3 || !ParseAddress(w[1], address)) return "usage: @gpib-output ADDRESS \"BYTES\"";
        // Output is queued only for an address that has an instrument, so a mistyped address fails
        // on this line and not at a later read.
        if (gpib::FindInstrument(address) == nullptr) return "no instrument at address " + w[1];
        gpib::QueueOutput(address, w[2]);
        return {};
    };
    directives_["gpib-service"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        int address;
        if (w.size() != 3 || !ParseAddress(w[1], address) || (w[2] != "on" && w[2] != "off"))
            return "usage: @gpib-service ADDRESS on|off";
        if (gpib::FindInstrument(address) == nullptr) return "no instrument at address " + w[1];
        gpib::RequestService(address, w[2] == "on");
        return {};
    };
    directives_["gpib-fault"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        const std::string usage = "usage: @gpib-fault ROUTINE STATUS ERROR or @gpib-fault none";
        // The two-word form is taken first; what is left must have exactly four words.
        if (w.size() == 2 && w[1] == "none") {
            gpib::ClearFaults();
            return {};
        }
        long status, error;
        // The status has to fit in 16 bits: 65535 is taken, 65536 gives the usage line. The error
        // number has no such limit here.
        if (w.size() != 4 || w[1].empty() || !ParseInt(w[2], status) || status < 0 || status > 0xFFFF ||
            !ParseInt(w[3], error))
            return usage;
        gpib::InjectFault(w[1], int(status), int(error));
        return {};
    };
    directives_["gpib-remove"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 2 || w[1].empty()) return "usage: @gpib-remove library|ROUTINE";
        // The word "library" is reserved; another word goes on as a routine's name, unchecked by
        // this directive.
        if (w[1] == "library") gpib::RemoveLibrary();
        else gpib::RemoveRoutine(w[1]);
        return {};
    };
    directives_["gpib-log"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 1) return "usage: @gpib-log";
        PrintCallLog(s.out(), gpib::Log(), gpib::LogDropped());
        return {};
    };
    // Looks at the newest message alone and compares it whole, so "A" does not match a last
    // message "AB", nor an "A" that came before it.
    directives_["expect-gpib-received"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        int address;
        if (w.size() != 3 || !ParseAddress(w[1], address)) return "usage: @expect-gpib-received ADDRESS \"BYTES\"";
        const gpib::Instrument* instrument = gpib::FindInstrument(address);
        if (instrument == nullptr) return "no instrument at address " + w[1];
        // An instrument that received no message reads as nothing, without quotes, which keeps it
        // apart from an empty message. It fails below even when the expected bytes are empty.
        const std::string got = instrument->received.empty() ? "nothing" : "\"" + Printable(instrument->received.back().bytes) + "\"";
        if (instrument->received.empty() || instrument->received.back().bytes != w[2])
            return Expected("the last message", "\"" + Printable(w[2]) + "\"", got);
        return {};
    };
}

}  // namespace standin
