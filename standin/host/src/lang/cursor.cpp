/*
 * Reads the arguments of an operation one at a time from the command text, using a scanner for the
 * position and the interpreter for the values of expressions. Most readers return 0 or an error
 * code, set their result only on success and put the position back on failure, so a caller can try
 * another reading. The argument readers first pass over one optional comma, while flag values may
 * begin with an equals sign. An operation reads its flags first, then its arguments, and ends with
 * End to refuse leftover text.
 */
#include "lang/cursor.h"

#include "lang/interpreter.h"
#include "lang/lang_errors.h"

#include <cmath>

namespace standin::lang {

using orvik::Err;
using orvik::Result;

namespace {

struct Delimiter {
    int32_t bit;
    char symbol;
    int32_t missing;  // the error when it was the first one allowed
};

// The order matters: when several delimiters are allowed and none is found, the first allowed row
// supplies the error. Comma with parenthesis reports a missing comma.
constexpr Delimiter kDelimiters[] = {
    {kDelimitComma, ',', kErrExpectedComma},
    {kDelimitParenthesis, ')', kErrExpectedParenthesis},
    {kDelimitBracket, ']', kErrExpectedBracket},
    {kDelimitBrace, '}', kErrExpectedBrace},
};

char Upper(int c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : char(c); }

}  // namespace

Cursor::Cursor(Interpreter& interpreter, std::string_view text, size_t position)
    : interpreter_(interpreter), scanner_(text, position) {}

// Passes over one comma at most, so in `a,,b` the second comma is left for the next reader to
// stumble on.
void Cursor::SkipSeparator() {
    scanner_.SkipBlanks();
    if (scanner_.Current() == ',') scanner_.Seek(scanner_.Position() + 1);
}

// Gives 0 at the end of the text and -1 for a token that is no symbol, so a comparison with a
// character fails in both cases.
int32_t Cursor::PeekSymbol() {
    Token t = scanner_.Peek();
    if (t.kind == TokenKind::End) return 0;
    if (t.kind == TokenKind::Symbol) return t.symbol;
    return -1;
}

int32_t Cursor::TakeSymbol() {
    Token t = scanner_.Peek();
    if (t.kind == TokenKind::End) return 0;
    if (t.kind != TokenKind::Symbol) return -1;
    scanner_.Seek(t.end);
    return t.symbol;
}

int32_t Cursor::NextFlag(std::string_view allowed) {
    if (scanner_.AtEnd() || scanner_.Current() != '/') return 0;
    size_t slash = scanner_.Position();
    int letter = scanner_.CharAt(slash + 1);
    // The letter must stand alone: in /NX the second letter makes the flag malformed. The position
    // stays at the slash for a bad flag.
    if (!IsNameStart(letter) || IsNameChar(scanner_.CharAt(slash + 2))) return kFlagMalformed;
    // The letter is raised to upper case before the search, so `allowed` must be in upper case.
    // With "OS", /s gives 2.
    size_t at = allowed.find(Upper(letter));
    if (at == std::string_view::npos) return kFlagNotAllowed;
    scanner_.Seek(slash + 2);
    return int32_t(at + 1);
}

// `start` is where the caller stood before it skipped a comma or an equals sign, so a failure
// undoes that step as well.
int32_t Cursor::NumberFrom(Result<ExprPtr> parsed, double& value, size_t start) {
    if (!parsed) {
        scanner_.Seek(start);
        return parsed.error();
    }
    Result<Value> v = interpreter_.Evaluate(**parsed);
    int32_t code = !v ? v.error() : v->kind != ValueKind::Number ? kErrExpectedNumber : 0;
    if (code != 0) {
        scanner_.Seek(start);
        return code;
    }
    value = v->number;
    return 0;
}

int32_t Cursor::FlagNumber(double& value) {
    size_t start = scanner_.Position();
    if (scanner_.Peek().IsSymbol('=')) scanner_.Seek(scanner_.Peek().end);
    return NumberFrom(ParseFlagValue(scanner_), value, start);
}

int32_t Cursor::Name(std::string& name) {
    size_t start = scanner_.Position();
    SkipSeparator();
    scanner_.SkipBlanks();
    Token t = scanner_.NextNameHere();
    if (t.kind == TokenKind::Error) {
        scanner_.Seek(start);
        return t.error;
    }
    if (!t.IsName()) {
        scanner_.Seek(start);
        return kErrExpectedName;
    }
    name = t.text;
    return 0;
}

int32_t Cursor::Number(double& value) {
    size_t start = scanner_.Position();
    SkipSeparator();
    return NumberFrom(ParseExpression(scanner_), value, start);
}

int32_t Cursor::Long(int32_t& value) {
    size_t start = scanner_.Position();
    double number;
    if (int32_t code = Number(number)) return code;
    double whole = std::trunc(number);
    // NaN needs its own test because it passes both comparisons. The fraction is already gone, so
    // 2.9 gives 2 and 2147483647.5 still fits.
    if (std::isnan(whole) || whole < -2147483648.0 || whole > 2147483647.0) {
        scanner_.Seek(start);
        return kErrNotAnInteger;
    }
    value = int32_t(whole);
    return 0;
}

int32_t Cursor::String(std::string& text, size_t limit) {
    size_t start = scanner_.Position();
    SkipSeparator();
    Token first = scanner_.Peek();
    Result<ExprPtr> parsed = ParseExpression(scanner_);
    if (!parsed) {
        scanner_.Seek(start);
        // A literal that cannot be read is a string with a fault; anything
        // else is no string at all.
        bool literal = first.kind == TokenKind::String ||
                       (first.kind == TokenKind::Error && scanner_.CharAt(first.begin) == '"');
        return literal ? parsed.error() : kErrExpectedString;
    }
    // The kind is worked out before anything is evaluated, so an expression that is not a text is
    // refused without being run.
    Result<ValueKind> kind = interpreter_.KindOf(**parsed);
    if (!kind || *kind != ValueKind::Text) {
        scanner_.Seek(start);
        return kErrExpectedString;
    }
    Result<Value> v = interpreter_.Evaluate(**parsed);
    // The kind is checked again on the actual value, and a text of exactly `limit` bytes still
    // passes.
    int32_t code = !v ? v.error() : v->kind != ValueKind::Text ? kErrExpectedString
                                   : v->text.size() > limit   ? kErrStringTooLong
                                                              : 0;
    if (code != 0) {
        scanner_.Seek(start);
        return code;
    }
    text = std::move(v->text);
    return 0;
}

Handle Cursor::Wave() {
    size_t start = scanner_.Position();
    SkipSeparator();
    Result<ObjectName> name = ReadObjectName(scanner_);
    if (!name) {
        scanner_.Seek(start);
        return nullptr;
    }
    // Null also means that the name was read but no wave has it. The position is then past the
    // name, unlike after a name that could not be read.
    return interpreter_.env().FindWave(*name);
}

int32_t Cursor::End() { return scanner_.AtEnd() ? 0 : kErrExtraText; }

int32_t Cursor::SymbolicPath() {
    size_t start = scanner_.Position();
    if (scanner_.Peek().IsSymbol('=')) scanner_.Seek(scanner_.Peek().end);
    scanner_.SkipBlanks();
    Token t = scanner_.NextNameHere();
    int32_t code = t.kind == TokenKind::Error ? t.error : !t.IsName() ? kErrExpectedName : 0;
    if (code == 0) {
        Result<int16_t> reference = interpreter_.env().SymbolicPathReference(t.text);
        // The reference and the error codes share one return value, so the caller has to tell them
        // apart by value.
        if (reference) return *reference;
        code = reference.error();
    }
    scanner_.Seek(start);
    return code;
}

int32_t Cursor::DelimitedNumber(double& value, int32_t delimiters, char* taken) {
    size_t start = scanner_.Position();
    double number;
    if (int32_t code = NumberFrom(ParseExpression(scanner_), number, start)) return code;
    // With no delimiters asked for, the number may be followed by anything and `taken` is not
    // written.
    if (delimiters != 0) {
        Token t = scanner_.Peek();
        const Delimiter* match = nullptr;
        int32_t missing = 0;
        for (const Delimiter& d : kDelimiters) {
            if ((delimiters & d.bit) == 0) continue;
            if (missing == 0) missing = d.missing;
            // For `3,4)` with comma and parenthesis allowed, the first call gives 3 and takes the
            // comma, the second gives 4 and takes the parenthesis.
            if (t.IsSymbol(d.symbol)) match = &d;
        }
        if (match == nullptr) {
            scanner_.Seek(start);
            return missing != 0 ? missing : kErrSyntax;
        }
        scanner_.Seek(t.end);
        if (taken) *taken = match->symbol;
    }
    value = number;
    return 0;
}

int32_t Cursor::QualifiedName(FolderRef& folder, std::string& name) {
    size_t start = scanner_.Position();
    SkipSeparator();
    Result<ObjectName> object = ReadObjectName(scanner_);
    if (!object) {
        scanner_.Seek(start);
        return object.error() == kErrExpectedName ? kErrExpectedQualifiedName : object.error();
    }
    // The folder must exist, but the object itself is not looked up, so the name may be one that
    // is yet to be made.
    Result<FolderRef> found = interpreter_.env().FindFolder(object->folder);
    if (!found) {
        scanner_.Seek(start);
        return found.error();
    }
    folder = *found;
    name = object->name;
    return 0;
}

// Only looks ahead: the position is put back whatever the outcome, and the expression is parsed
// and its kind worked out, but it is not evaluated.
bool Cursor::StringFollows(bool mayFollowFlags) {
    size_t start = scanner_.Position();
    if (mayFollowFlags) SkipSeparator();
    Result<ExprPtr> parsed = ParseExpression(scanner_);
    bool follows = false;
    if (parsed) {
        Result<ValueKind> kind = interpreter_.KindOf(**parsed);
        follows = kind && *kind == ValueKind::Text;
    }
    scanner_.Seek(start);
    return follows;
}

// A bare /O sets the flag, /O=1 sets it too, and /O=0 or a NaN clears it, even when an earlier /O
// had set it.
int32_t Cursor::FlagBit(bool& flag) {
    flag = true;
    if (PeekSymbol() != '=') return 0;
    TakeSymbol();
    double value;
    if (int32_t code = FlagNumber(value)) return code;
    if (value == 0 || std::isnan(value)) flag = false;
    return 0;
}

}  // namespace standin::lang
