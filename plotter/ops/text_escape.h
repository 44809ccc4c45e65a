// Backslash escapes in annotation text as the annotation keywords give it.
#pragma once

#include <cstdint>
#include <string>

namespace dalvex {

// Turns the escapes in the first `length` bytes of `text` into characters, in
// place: \" \' \\ \n \r \t, and \ with one to three octal digits (the value
// modulo 256, so \0 gives a NUL byte). Any other backslash stays with what
// follows it. The bytes after an escape move down; the answer is the number
// of bytes removed, and the caller cuts the text at length minus it.
int32_t UnescapeText(char* text, int32_t length);

// The text as command text can hold it between double quotes: each tab, line
// feed, carriage return, double quote and backslash is written as a backslash
// and t, n, r, the quote or the backslash. After `maxEscapes` escapes, each
// further such character is written as '?'. The answer is the number of
// escapes written, negated when any character was replaced.
int32_t EscapeText(const char* text, int32_t maxEscapes, std::string* escaped);

}  // namespace dalvex
