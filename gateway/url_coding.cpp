/*
 * Decoding rewrites a query value in place, while packing filters the environment and appends each
 * encoded entry to one growing text. Because the encoder turns & inside an entry into %26, the &
 * that BuildEnvironmentList adds can only be a separator.
 */
#include "url_coding.h"

#include <cstddef>
#include <strings.h>

namespace orvikcgi {

namespace {

// The query text the host receives by itself, left out of the environment.
constexpr const char* kQueryStringName = "QUERY_STRING";
// The length leaves out the terminating zero, so the comparison matches a prefix: QUERY_STRINGX=1
// is left out as well.
constexpr size_t kQueryStringNameLength = 12;

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool IsAsciiLetterOrDigit(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

void UrlDecodeInPlace(std::string& text) {
    // The write position never passes the read position, since an escape shrinks three bytes to
    // one, so no unread byte is overwritten.
    size_t out = 0;
    for (size_t in = 0; in < text.size(); ++in) {
        char c = text[in];
        if (c == '+') {
            c = ' ';
        } else if (c == '%' && in + 2 < text.size() && HexDigitValue(text[in + 1]) >= 0 &&
                   HexDigitValue(text[in + 2]) >= 0) {
            // For %e9 this is 14 * 16 + 9 = 233. The result is not looked at again, so %2541
            // becomes %41 and not A.
            c = char(HexDigitValue(text[in + 1]) * 16 + HexDigitValue(text[in + 2]));
            in += 2;
        }
        text[out++] = c;
    }
    text.resize(out);
}

void UrlEncodeInto(std::string& out, const std::string& entry) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    bool equalsSeen = false;
    // The bytes are taken as unsigned so that one above 0x7F gives a table index from 0 to 15
    // below, not a negative one.
    for (unsigned char c : entry) {
        if (c == ' ') {
            out += '+';
        } else if (IsAsciiLetterOrDigit(c) || c == '_') {
            out += char(c);
        } else if (c == '=' && !equalsSeen) {
            equalsSeen = true;
            out += '=';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
}

std::string BuildEnvironmentList(const char* const* environment) {
    std::string list;
    if (environment == nullptr) return list;
    for (const char* const* entry = environment; *entry != nullptr; ++entry) {
        std::string text = *entry;
        if (text.find('=') == std::string::npos) continue;
        if (strncasecmp(text.c_str(), kQueryStringName, kQueryStringNameLength) == 0) continue;
        UrlEncodeInto(list, text);
        list += '&';
    }
    return list;
}

}  // namespace orvikcgi
