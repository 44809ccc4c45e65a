// Backslash escapes in annotation text as the annotation keywords give it.
#pragma once

#include <cstdint>

namespace dalvex {

// Turns the escapes in the first `length` bytes of `text` into characters, in
// place: \" \' \\ \n \r \t, and \ with one to three octal digits (the value
// modulo 256, so \0 gives a NUL byte). Any other backslash stays with what
// follows it. The bytes after an escape move down; the answer is the number
// of bytes removed, and the caller cuts the text at length minus it.
int32_t UnescapeText(char* text, int32_t length);

}  // namespace dalvex
