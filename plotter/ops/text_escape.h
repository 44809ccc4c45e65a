// Backslash escapes in annotation text as the annotation keywords give it,
// and names as command text holds them.
#pragma once

#include <climits>
#include <cstdint>
#include <string>

namespace dalvex {

// Turns the escapes in the first `length` bytes of `text` into characters, in
// place: \" \' \\ \n \r \t, and \ with one to three octal digits (the value
// modulo 256, so \0 gives a NUL byte). Any other backslash stays with what
// follows it. The bytes after an escape move down; the answer is the number
// of bytes removed, and the caller cuts the text at length minus it.
int32_t UnescapeText(char* text, int32_t length);

// The most characters a string of command text holds once the language
// has taken its escapes out: its string reader refuses more.
constexpr int32_t kLongestCommandString = 255;

// The text as command text can hold it between double quotes: each tab, line
// feed, carriage return, double quote and backslash is written as a backslash
// and t, n, r, the quote or the backslash. The command language takes those
// out before a keyword runs UnescapeText, so a backslash that UnescapeText
// would read as the start of an escape is written twice over (four
// backslashes). After `maxEscapes` escapes, each further such character is
// written as '?'. Only as many characters of the text are written as make at
// most `longest` characters once the command language has taken its own
// escapes out (the most its string reader takes): a backslash written twice
// over counts two there, and one that would count two past the limit ends
// the text alone, where it starts no escape. The answer is the number of
// escapes written, negated when any character was replaced.
int32_t EscapeText(const char* text, int32_t maxEscapes, std::string* escaped, int32_t longest = INT32_MAX);

// A standard name: a letter, then letters, digits and underscores, 31
// characters at most.
bool IsStandardName(const char* name);

// The name as a command takes it (CommandObjectName): in single quotes when
// it is not a standard one; empty, which no command takes as a name, for a
// name no command can hold.
std::string CommandName(const char* name);

}  // namespace dalvex
