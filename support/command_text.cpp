// Strings and names in command text.
#include <orvik/command_text.h>

#include <orvik/object_names.h>

#include <cstring>

namespace {

// Turns text and object names into forms that can be placed in a command. Strings are escaped byte
// by byte and, for a literal, wrapped in double quotes. A name passes through unchanged when it is
// a standard one; any other acceptable name is quoted by QuoteNameIfNeeded, and that answer is
// checked against the input before it is returned.
bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string HostStringText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out.push_back(c); break;
        }
    }
    return out;
}

std::string HostStringLiteral(std::string_view text) { return "\"" + HostStringText(text) + "\""; }

bool IsStandardName(std::string_view name) {
    if (name.empty() || name.size() > size_t(kMaxObjectNameLength) || !IsAsciiLetter(uint8_t(name[0])))
        return false;
    for (char c : name)
        if (!IsAsciiLetter(uint8_t(c)) && !IsAsciiDigit(uint8_t(c)) && c != '_') return false;
    return true;
}

bool IsQuotableName(std::string_view name) {
    if (name.empty() || name.size() > size_t(kMaxObjectNameLength)) return false;
    for (char ch : name) {
        const unsigned char c = uint8_t(ch);
        // Bytes from 0x80 up pass, so names with accented letters can still be quoted.
        if (c < 0x20 || c == 0x7F || c == '\'' || c == '"' || c == ':' || c == ';') return false;
    }
    return true;
}

orvik::Result<std::string> CommandObjectName(std::string_view name) {
    if (IsStandardName(name)) return std::string(name);
    if (!IsQuotableName(name)) return orvik::Err(kNotALegalName);
    char quoted[kQuotedNameBufferSize] = {};
    // A string_view carries no terminator; the zeroed array supplies it.
    std::memcpy(quoted, name.data(), name.size());
    if (const int32_t error = QuoteNameIfNeeded(quoted)) return orvik::Err(error);
    // Only the name in single quotes reads back as the name.
    const std::string_view answer = quoted;
    // For the 7-byte name my wave the answer must have 9 bytes: a quote, the same 7 bytes from
    // index 1, and a quote.
    if (answer.size() != name.size() + 2 || answer.front() != '\'' || answer.back() != '\'' ||
        answer.substr(1, name.size()) != name)
        return orvik::Err(kNotALegalName);
    return std::string(answer);
}
