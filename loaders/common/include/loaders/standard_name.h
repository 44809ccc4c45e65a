// A standard object name as command text takes it unquoted: an ASCII letter
// followed by letters, digits and underscores, at most 31 characters. The
// dialogs check a typed name with it before they put it into a command, so
// that nothing typed there can add flags or commands of its own.
#pragma once

#include <cstddef>

inline bool IsStandardName(const char* text) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (text == nullptr || !letter(text[0])) return false;
    size_t length = 1;
    for (const char* p = text + 1; *p != '\0'; ++p, ++length)
        if (!letter(*p) && !(*p >= '0' && *p <= '9') && *p != '_') return false;
    return length <= 31;
}
