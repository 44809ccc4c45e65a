// URL coding of query values and of the environment text handed to the host.
#pragma once

#include <string>

namespace orvikcgi {

// "+" becomes a blank and "%" with two hexadecimal digits the byte of that
// value; a "%" without two hexadecimal digits after it stays as it is.
void UrlDecodeInPlace(std::string& text);

// Appends one environment entry, URL-encoded: a blank as "+"; ASCII letters,
// digits and "_" as they are; the entry's first "=" as it is; every other
// byte as "%" and two upper-case hexadecimal digits.
void UrlEncodeInto(std::string& out, const std::string& entry);

// The environment packed into one text for the host: each entry that holds
// a "=" and does not begin with "QUERY_STRING" (in any case; the query goes
// to the host by itself), encoded and followed by "&". `environment` is a
// null-terminated list of "NAME=value" texts, as the C runtime keeps it.
std::string BuildEnvironmentList(const char* const* environment);

}  // namespace orvikcgi
