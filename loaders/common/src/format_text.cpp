// Texts built as printf builds them.
#include <loaders/format_text.h>

#include <cstdarg>
#include <cctype>
#include <cstdio>

// Formats printf-style text in a fixed buffer, cutting what doesn't fit, and respells a formatted
// infinity or NaN in the host's letters while keeping its field width. The respelling takes the
// text of one number and returns any other text unchanged.
std::string FormatText(const char* format, ...) {
    char buffer[kFormattedTextLimit];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

std::string HostNumberSpelling(const std::string& number) {
    const size_t first = number.find_first_not_of(' ');
    if (first == std::string::npos) return number;
    const size_t last = number.find_last_not_of(' ');
    std::string word;
    for (size_t i = first; i <= last; ++i) word += char(std::tolower(static_cast<unsigned char>(number[i])));
    if (!word.empty() && word[0] == '+') word.erase(0, 1);
    const bool negative = !word.empty() && word[0] == '-';
    if (negative) word.erase(0, 1);
    std::string host;
    if (word == "nan") host = "NaN";
    else if (word == "inf" || word == "infinity") host = negative ? "-Inf" : "Inf";
    else return number;
    // Right-aligned as printf aligned it, or left-aligned with its blanks
    // after it.
    const size_t width = number.size();
    // A word that filled its width had no padding to keep: "infinity" becomes plain "Inf". "  inf"
    // has width 5 and two leading blanks, so it becomes "  Inf".
    if (host.size() >= width || (first == 0 && last + 1 == width)) return host;
    return first > 0 ? std::string(width - host.size(), ' ') + host : host + std::string(width - host.size(), ' ');
}
