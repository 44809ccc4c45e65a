// Directives for the simulated imaging libraries of the frame grabber: the
// devices and their aliases, the frames the camera delivers, what the
// queries report, statuses given instead of working, and the call log.
#include "script.h"

#include <standin/openlayers.h>

#include <cstdlib>

namespace standin {

namespace {

// Base 0 lets a script write codes in hex. The value goes through long long so that one with the
// top bit set, such as 0x80000000, fits before the range test, and -1 is refused instead of
// wrapping to 0xFFFFFFFF. A number too long even for long long comes back as its largest or
// smallest value and fails the same test. The empty test is needed because an empty word also
// leaves end at a null character. out is written only on success.
bool ParseUint32(const std::string& word, uint32_t& out) {
    char* end = nullptr;
    long long value = std::strtoll(word.c_str(), &end, 0);
    if (word.empty() || *end != '\0' || value < 0 || value > 0xFFFFFFFFLL) return false;
    out = uint32_t(value);
    return true;
}

// Both bounds are included. ParseInt stores its result before the bounds are tested, so out may
// hold a refused number and counts only when this returns true.
bool ParseRange(const std::string& word, long low, long high, long& out) {
    return ParseInt(word, out) && out >= low && out <= high;
}

}  // namespace

void ScriptRunner::RegisterOpenLayersDirectives() {
    // Every script starts with the libraries as a reset leaves them: one
    // device with 64 x 48 frames of 8 bits.
    openlayers::Reset();

    directives_["ol-devices"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        long count;
        if (w.size() != 2 || !ParseRange(w[1], 0, openlayers::kMaxDevices, count))
            return "usage: @ol-devices COUNT (0 to 2)";
        openlayers::SetDeviceCount(int(count));
        return {};
    };
    directives_["ol-alias"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        long index;
        // The index is checked against the most devices there can be, not the present count, so
        // the order of @ol-alias and @ol-devices is not enforced here. The words "" give an empty
        // alias, which is refused.
        if (w.size() != 3 || !ParseRange(w[1], 0, openlayers::kMaxDevices - 1, index) || w[2].empty() ||
            w[2].size() > 47)
            return "usage: @ol-alias INDEX ALIAS (index 0 or 1, 1 to 47 characters)";
        openlayers::SetDeviceAlias(int(index), w[2]);
        return {};
    };
    directives_["ol-frame"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        long width, height, bits;
        if (w.size() != 4 || !ParseRange(w[1], 1, openlayers::kMaxFrameSide, width) ||
            !ParseRange(w[2], 1, openlayers::kMaxFrameSide, height) || !ParseRange(w[3], 1, 16, bits))
            return "usage: @ol-frame WIDTH HEIGHT BITS (sides 1 to 4096, 1 to 16 bits)";
        openlayers::SetFrameFormat(int(width), int(height), int(bits));
        return {};
    };
    directives_["ol-query"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        long ordinal;
        uint32_t code, value;
        if (w.size() != 4 || !ParseInt(w[1], ordinal) || (ordinal != 16 && ordinal != 100 && ordinal != 509) ||
            !ParseUint32(w[2], code) || !ParseUint32(w[3], value))
            return "usage: @ol-query ORDINAL CODE VALUE (ordinal 16, 100 or 509)";
        openlayers::SetQueryAnswer(int(ordinal), code, value);
        return {};
    };
    directives_["ol-fault"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        const char* usage =
            "usage: @ol-fault ORDINAL STATUS [COUNT] (a status with bit 0x10000000, or 0 to end the fault)";
        long ordinal, count = 0;
        uint32_t status;
        // A status other than 0 must carry the failure bit: 0x10000005 passes, 5 does not. A COUNT
        // that is written must be at least 1, so the count of 0 passed on below means that the
        // line gave none.
        if (w.size() < 3 || w.size() > 4 || !ParseRange(w[1], 1, 65535, ordinal) || !ParseUint32(w[2], status) ||
            (status != 0 && (status & kOlFailureBit) == 0) ||
            (w.size() == 4 && !ParseRange(w[3], 1, 1000000, count)))
            return usage;
        openlayers::InjectStatus(int(ordinal), status, int(count));
        return {};
    };
    directives_["ol-log"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 1) return "usage: @ol-log";
        PrintCallLog(s.out(), openlayers::LogLines(), openlayers::LogDropped());
        return {};
    };
    directives_["ol-clear-log"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 1) return "usage: @ol-clear-log";
        openlayers::ClearLog();
        return {};
    };
    directives_["expect-ol-call"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 2) return "usage: @expect-ol-call \"ROUTINE(ARGUMENTS) -> STATUS\"";
        // The whole logged line must match, arguments and status included. A call that the log has
        // dropped is not found.
        for (const std::string& line : openlayers::LogLines())
            if (line == w[1]) return {};
        return "the imaging libraries' log has no call \"" + w[1] + "\"";
    };
    // The log keeps no call that begins with TEXT (a call that must not
    // have been made, whatever its arguments after TEXT).
    directives_["expect-no-ol-call"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 2) return "usage: @expect-no-ol-call \"ROUTINE(ARGUMENTS...\"";
        // rfind with position 0 matches only at the start of the line, which makes this a prefix
        // test. An empty TEXT is a prefix of every line, so it demands an empty log.
        for (const std::string& line : openlayers::LogLines())
            if (line.rfind(w[1], 0) == 0) return "the imaging libraries' log has the call \"" + line + "\"";
        return {};
    };
}

}  // namespace standin
