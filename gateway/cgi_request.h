// Reading the CGI request: the web server's environment variables, the
// request text of a GET or a POST, and the query parameters that change the
// gateway's behaviour.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace orvikcgi {

// The value of an environment variable cut to size - 1 characters, empty when
// the variable is absent; ASCII letters upper-cased when asked.
std::string CopyEnvironmentValue(const char* name, size_t size, bool upperCase);
// The variable read as a base-10 integer (its first 99 characters); 0 when
// absent or not a number.
int GetEnvironmentNumber(const char* name);

// The decoded value of the query parameter `name` (cut to size - 1 bytes
// before decoding), or nothing when the query has no such parameter. Only
// the first "name=" in the query counts, and only at the start of the query
// or right after a "&".
std::optional<std::string> GetQueryParameter(const char* name, const std::string& query, size_t size,
                                             bool upperCase);
// The parameter read as a base-10 integer; 0 when absent.
int GetQueryNumber(const char* name, const std::string& query);
// On for "ON" in any case, or for a non-zero number.
bool GetQueryFlag(const char* name, const std::string& query);

// True only when the web server gave both its own address and the client's
// and they are the same: absent or empty addresses are never local.
bool IsLocalRequest();

// The request text: QUERY_STRING for any method but POST; for a POST the
// body, CONTENT_LENGTH bytes of standard input (at most 10000), which is
// closed afterwards. The text ends at the bytes actually read, and at the
// first zero byte.
std::string ReadRequestText();

}  // namespace orvikcgi
