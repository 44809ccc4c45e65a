// The parse cursor over one operation's command text: what the parsing
// requests of a running operation read, one item at a time.
//
// Separating commas: every argument reader (name, number, integer, string,
// string handle, wave, qualified name) first skips one ',' before its
// argument; nothing consumes the comma after an argument, so a parser that
// looks at the next symbol after an argument sees it. Symbol reads and the
// flag, flag-value, delimited-number and symbolic-path readers skip no
// comma. A reader that fails leaves the cursor where it was.
#pragma once

#include "lang/environment.h"
#include "lang/expression.h"
#include "lang/names.h"
#include "lang/scanner.h"
#include "lang/value.h"

#include <orvik/result.h>
#include <orvik_host.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace standin::lang {

class Interpreter;

// Bits of a delimited number's delimiter set.
enum DelimiterBits : int32_t {
    kDelimitComma = 1,
    kDelimitParenthesis = 2,
    kDelimitBracket = 8,
    kDelimitBrace = 16,
};

// What a string-argument buffer holds, without its terminator.
constexpr size_t kStringArgumentLimit = 255;

// Answers of the flag reader for a flag it does not take.
constexpr int32_t kFlagNotAllowed = -1;
constexpr int32_t kFlagMalformed = -2;

class Cursor {
public:
    // A cursor over `text` (one statement) standing at `position`.
    Cursor(Interpreter& interpreter, std::string_view text, size_t position = 0);

    // Request 10: the character code of the next symbol (punctuation), -1
    // when a name, number or string comes next, 0 at the end. Nothing is
    // consumed.
    int32_t PeekSymbol();
    // Request 11: takes the next symbol and returns its code; -1 (nothing
    // taken) when it is not a symbol, 0 at the end.
    int32_t TakeSymbol();
    // Request 12: the next flag `/X` or `/X=...`: the 1-based position of
    // its letter (any case) in `allowed`, the flag `/X` taken (an '=' and
    // value stay for the reader of the value); 0 when the next item is not a
    // flag; kFlagNotAllowed for a letter not in `allowed`, kFlagMalformed for
    // a '/' without a letter or a letter run on into a word (nothing taken).
    int32_t NextFlag(std::string_view allowed);
    // Request 13: the value after a flag's '=' (taken here when the caller
    // has not): a number, a name, a call, or an expression in parentheses.
    int32_t FlagNumber(double& value);
    // Request 14: a name (standard, or liberal in quotes, without them);
    // 59 when none is there.
    int32_t Name(std::string& name);
    // Request 16: a numeric expression.
    int32_t Number(double& value);
    // Request 17: a numeric expression truncated to 32 bits; NaN or a value
    // outside the range gives kErrNotAnInteger.
    int32_t Long(int32_t& value);
    // Requests 18 (with kStringArgumentLimit) and 73: a string expression;
    // 24 when what follows is not one; kErrStringTooLong over the limit.
    int32_t String(std::string& text, size_t limit = SIZE_MAX);
    // Request 19: the wave named next (a name or path), null when no name is
    // there (nothing taken) or no wave has that name (the name taken).
    Handle Wave();
    // Request 21: 0 at the end of the command, else kErrExtraText.
    int32_t End();
    // Request 23: a symbolic path name, after an '=' that is taken when
    // there: the path's 16-bit reference (negative), or an error code.
    int32_t SymbolicPath();
    // Request 60: a numeric expression followed by one of the delimiters
    // whose bits are set (taken); `taken` receives that delimiter.
    int32_t DelimitedNumber(double& value, int32_t delimiters, char* taken = nullptr);
    // Request 124: an object name with an optional folder path: the folder
    // (the current one without a path) and the name; 458 when no name is
    // there, the environment's error for an unknown folder.
    int32_t QualifiedName(FolderRef& folder, std::string& name);
    // Request 156: whether a string expression comes next (looking past one
    // comma when it may follow a set of flags); nothing is consumed or
    // evaluated.
    bool StringFollows(bool mayFollowFlags);

    // For the built-in operations, which also read names, paths and
    // expressions from the scanner directly.
    // Takes an '=' and a number when they follow a flag: a value of 0 (or
    // NaN) clears the flag, anything else or no value sets it.
    int32_t FlagBit(bool& flag);

    Interpreter& interpreter() { return interpreter_; }
    Scanner& scanner() { return scanner_; }
    std::string_view Text() const { return scanner_.Text(); }
    size_t Position() const { return scanner_.Position(); }

private:
    void SkipSeparator();
    int32_t NumberFrom(orvik::Result<ExprPtr> parsed, double& value, size_t start);

    Interpreter& interpreter_;
    Scanner scanner_;
};

}  // namespace standin::lang
