// The outside reference for the chart recorder's times: what the date tool
// prints for a count of seconds since 1 January 1990 (UTC).
#pragma once

#include <cstdio>
#include <string>

namespace tavrin_test {

// The text of the date tool's format ("%a %b %e ..."); empty when the tool
// cannot be run.
inline std::string DateText(long long seconds, const char* format) {
    std::string command = "date -u -d @" + std::to_string(631152000LL + seconds) + " '+" + format + "'";
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return "";
    char buffer[128] = "";
    if (std::fgets(buffer, sizeof buffer, p) == nullptr) buffer[0] = '\0';
    pclose(p);
    std::string text = buffer;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace tavrin_test
