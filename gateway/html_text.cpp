/*
 * Two byte-by-byte encoders for different layers. An address in an attribute goes through UrlSafe
 * first and HtmlEscape second, because UrlSafe leaves "&" alone.
 */
#include "html_text.h"

#include <cstring>

namespace orvikcgi {

namespace {

bool NeedsPercentEncoding(unsigned char c, UrlPart part) {
    // This test must come before strchr, which would also match a zero byte at the end of its
    // list.
    if (c <= 0x20 || c >= 0x7F) return true;
    if (std::strchr("\"<>\\^`{|}", c) != nullptr) return true;
    if (c == '#') return part != UrlPart::Whole;
    if (c == '?') return part == UrlPart::Path;
    return false;
}

}  // namespace

std::string HtmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string UrlSafe(const std::string& text, UrlPart part) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (NeedsPercentEncoding(c, part)) {
            // Two hex digits, high half first: byte 0xE9 becomes %E9. The unsigned loop variable
            // keeps the shift within the table.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += char(c);
        }
    }
    return out;
}

}  // namespace orvikcgi
