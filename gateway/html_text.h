// Making outside text safe on the gateway's HTML pages: request text, the
// environment and the addresses a browser sends all come from outside.
#pragma once

#include <string>

namespace orvikcgi {

// "&", "<", ">" and '"' as character references, for text and for
// attribute values in double quotes.
std::string HtmlEscape(const std::string& text);

// Which part of a URL a text becomes; it decides which delimiters stay.
enum class UrlPart {
    Path,   // "?" and "#" would start a query or a fragment
    Query,  // "#" would start a fragment
    Whole,  // a complete URL keeps its delimiters
};

// Percent-encodes the bytes that cannot stand in a URL as they are (control
// bytes, blanks, bytes above 0x7E and " < > \ ^ ` { | }) and the delimiters
// the part may not hold. "%" stays: the text is taken as already encoded.
std::string UrlSafe(const std::string& text, UrlPart part);

}  // namespace orvikcgi
