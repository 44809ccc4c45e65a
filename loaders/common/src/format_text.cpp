// Texts built as printf builds them.
#include <loaders/format_text.h>

#include <cstdarg>
#include <cstdio>

std::string FormatText(const char* format, ...) {
    char buffer[kFormattedTextLimit];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}
