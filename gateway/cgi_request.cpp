/*
 * Reads a CGI request from the process environment and standard input, and picks values out of its
 * text. ReadRequestText yields the query string or the POST body, which callers pass as the query
 * to the GetQuery functions. Those find a name=value pair, decode it and convert it to a number or
 * flag. Environment values go through CopyEnvironmentValue, whose size limit counts a terminating
 * zero.
 */
#include "cgi_request.h"

#include "gateway_limits.h"
#include "url_coding.h"

#include <windows.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace orvikcgi {

namespace {

void UpperCaseAscii(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
}

// A base-10 integer as the C library's atol reads it, kept within an int.
int ReadInteger(const std::string& text) {
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

// The text up to its last ",": some servers give an address followed by
// more of them.
std::string CutAtLastComma(std::string address) {
    size_t comma = address.rfind(',');
    if (comma != std::string::npos) address.resize(comma);
    return address;
}

}  // namespace

// Returns at most size - 1 characters, so SIZE_MAX means no cut. A missing variable and an empty
// one both give an empty string.
std::string CopyEnvironmentValue(const char* name, size_t size, bool upperCase) {
    std::string value;
    if (size == 0) return value;
    DWORD needed = GetEnvironmentVariableA(name, nullptr, 0);
    if (needed == 0) return value;
    std::vector<char> buffer(needed + 1, '\0');
    DWORD length = GetEnvironmentVariableA(name, buffer.data(), DWORD(buffer.size()));
    // On success the length excludes the terminator; a value that grew since the first call
    // reports a size that does not fit, and gives an empty result.
    if (length == 0 || length >= buffer.size()) return value;
    value.assign(buffer.data(), length);
    if (value.size() > size - 1) value.resize(size - 1);
    if (upperCase) UpperCaseAscii(value);
    return value;
}

int GetEnvironmentNumber(const char* name) {
    return ReadInteger(CopyEnvironmentValue(name, kNumberBufferSize, false));
}

std::optional<std::string> GetQueryParameter(const char* name, const std::string& query, size_t size,
                                             bool upperCase) {
    size_t nameLength = std::strlen(name);
    if (query.empty() || size < nameLength + 2) return std::nullopt;
    std::string key = std::string(name) + "=";
    size_t at = query.find(key);
    // The match must start the query or follow "&", so "id" is not found inside "grid=5".
    if (at == std::string::npos || (at > 0 && query[at - 1] != '&')) return std::nullopt;
    size_t start = at + key.size();
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    // With name "id" and query "a=1&id=7", at is 4, start 7 and end 8, giving "7". The limit
    // applies to the still encoded text, before decoding.
    std::string value = query.substr(start, std::min(end - start, size - 1));
    UrlDecodeInPlace(value);
    if (upperCase) UpperCaseAscii(value);
    return value;
}

int GetQueryNumber(const char* name, const std::string& query) {
    std::optional<std::string> value = GetQueryParameter(name, query, kParameterBufferSize, false);
    return value ? ReadInteger(*value) : 0;
}

bool GetQueryFlag(const char* name, const std::string& query) {
    std::optional<std::string> value = GetQueryParameter(name, query, kParameterBufferSize, true);
    if (!value) return false;
    if (*value == "ON") return true;
    // "on" in any case is true; otherwise the leading integer decides, so "2" is true while "0"
    // and "yes" are false.
    return GetQueryNumber(name, query) != 0;
}

bool IsLocalRequest() {
    // Whole addresses: an IPv6 address is longer than any fixed cut, and two
    // addresses that differ only past a cut are different machines.
    std::string local = CutAtLastComma(CopyEnvironmentValue("LOCAL_ADDR", SIZE_MAX, false));
    std::string remote = CutAtLastComma(CopyEnvironmentValue("REMOTE_ADDR", SIZE_MAX, false));
    // Without the empty check, two unset variables would compare equal and count as local.
    return !local.empty() && local == remote;
}

std::string ReadRequestText() {
    std::string method = CopyEnvironmentValue("REQUEST_METHOD", kMethodBufferSize, true);
    if (method != "POST") return CopyEnvironmentValue("QUERY_STRING", kRequestTextLimit, false);

    std::string text;
    int announced = GetEnvironmentNumber("CONTENT_LENGTH");
    if (announced > 0) {
        size_t wanted = std::min(size_t(announced), kRequestTextLimit);
        std::vector<char> body(wanted);
        size_t got = std::fread(body.data(), 1, wanted, stdin);
        // A body shorter than announced ends where the data ends.
        text.assign(body.data(), got);
        size_t zero = text.find('\0');
        if (zero != std::string::npos) text.resize(zero);
    }
    // Standard input is closed after a POST, so the body can be read only once per process.
    std::fclose(stdin);
    return text;
}

}  // namespace orvikcgi
