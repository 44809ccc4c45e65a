#include "text_escape.h"

#include <orvik/command_text.h>
#include <orvik/object_names.h>

#include <cctype>
#include <cstring>

namespace dalvex {

namespace {

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// What UnescapeText reads as an escape after a backslash.
bool StartsEscape(char c) { return c == '"' || c == '\'' || c == '\\' || c == 'n' || c == 'r' || c == 't' || IsOctal(c); }

}  // namespace

int32_t UnescapeText(char* text, int32_t length) {
    if (text == nullptr || length <= 0) return 0;
    int32_t in = 0, out = 0;
    while (in < length) {
        const char c = text[in];
        if (c != '\\' || in + 1 >= length) {
            text[out++] = c;
            ++in;
            continue;
        }
        const char next = text[in + 1];
        char made = 0;
        int32_t used = 2;
        switch (next) {
            case '"': made = '"'; break;
            case '\'': made = '\''; break;
            case '\\': made = '\\'; break;
            case 'n': made = 10; break;
            case 'r': made = 13; break;
            case 't': made = 9; break;
            default:
                if (IsOctal(next)) {
                    int32_t value = 0;
                    used = 1;
                    while (used < 4 && in + used < length && IsOctal(text[in + used])) {
                        value = value * 8 + (text[in + used] - '0');
                        ++used;
                    }
                    made = char(value & 0xFF);
                } else {
                    // Not an escape: the backslash and what follows are kept.
                    text[out++] = c;
                    text[out++] = next;
                    in += 2;
                    continue;
                }
        }
        text[out++] = made;
        in += used;
    }
    return length - out;
}

int32_t EscapeText(const char* text, int32_t maxEscapes, std::string* escaped, int32_t longest) {
    escaped->clear();
    if (text == nullptr) return 0;
    int32_t written = 0;
    // The characters the command language reads back from what is written.
    int32_t readBack = 0;
    bool replaced = false;
    for (const char* p = text; *p != 0 && readBack < longest; ++p) {
        ++readBack;
        char mark = 0;
        switch (*p) {
            case 9: mark = 't'; break;
            case 10: mark = 'n'; break;
            case 13: mark = 'r'; break;
            case '"': mark = '"'; break;
            case '\\': mark = '\\'; break;
            default: escaped->push_back(*p); continue;
        }
        if (written >= maxEscapes) {
            escaped->push_back('?');
            replaced = true;
            continue;
        }
        escaped->push_back('\\');
        escaped->push_back(mark);
        ++written;
        // The command language takes its own escapes out of the string
        // before the keyword takes ours: a backslash that ours would read as
        // the start of an escape (C:\new) needs a second pair, unless there
        // is room for it alone, the last character.
        if (mark == '\\' && StartsEscape(p[1])) {
            if (readBack == longest) break;
            escaped->append("\\\\");
            ++readBack;
        }
    }
    return replaced ? -written : written;
}

bool IsStandardName(const char* name) {
    if (name == nullptr || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    size_t n = 1;
    for (; name[n] != 0; ++n)
        if (!std::isalnum(static_cast<unsigned char>(name[n])) && name[n] != '_') return false;
    return n <= 31;
}

std::string CommandName(const char* name) {
    orvik::Result<std::string> quoted = CommandObjectName(name != nullptr ? name : "");
    return quoted ? *quoted : std::string();
}

}  // namespace dalvex
