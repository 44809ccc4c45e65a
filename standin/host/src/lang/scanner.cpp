/*
 * Cuts command text into tokens on demand, and reads whole texts as signed numbers. Lex chooses a
 * reader from the character at a position and does not move the scanner; Peek shows its token, and
 * Next and NextNameHere step past it. An error token leaves the position where the token would
 * start, so a caller can report it or try another reading. Blanks are skipped by Peek, Next and
 * AtEnd, but not by NextNameHere, which path reading relies on.
 */
#include "lang/scanner.h"

#include "lang/lang_errors.h"
#include "lang/names.h"

#include <charconv>
#include <limits>

namespace standin::lang {

// Explicit ranges keep this to ASCII and give false for the negative value that marks the end of
// the text, which is what stops loops such as LexName's.
bool IsNameStart(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsNameChar(int c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '_'; }

namespace {

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(int c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

Token ErrorToken(size_t at, int32_t code) {
    Token t;
    t.kind = TokenKind::Error;
    t.begin = t.end = at;
    t.error = code;
    return t;
}

// from_chars reports overflow and underflow alike; which one it was follows
// from the decimal exponent of the number's first significant digit. A typed
// number too large reads as Inf, one too small as 0.
double OutOfRangeValue(std::string_view number) {
    size_t e = number.find_first_of("eE");
    std::string_view mantissa = number.substr(0, e);
    long exponent = 0;
    if (e != std::string_view::npos) {
        size_t i = e + 1;
        bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
        // Stopping once the exponent reaches 100000000 keeps it below 1000000000, which fits a
        // 32-bit long however many digits were typed.
        for (; i < number.size() && exponent < 100000000; ++i) exponent = exponent * 10 + (number[i] - '0');
        if (negative) exponent = -exponent;
    }
    size_t point = mantissa.find('.');
    if (point == std::string_view::npos) point = mantissa.size();
    size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos) return 0.0;
    long magnitude = first < point ? long(point - first) : -long(first - point) + 1;
    return magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace

bool NumberConstant(std::string_view name, double& value) {
    if (EqualNoCase(name, "NaN")) {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (EqualNoCase(name, "Inf")) {
        value = std::numeric_limits<double>::infinity();
        return true;
    }
    return false;
}

void Scanner::SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
}

// Blanks are skipped even when the answer is false. A `//` comment counts as the end, as it does
// in Lex.
bool Scanner::AtEnd() {
    SkipBlanks();
    return pos_ >= text_.size() || (text_[pos_] == '/' && CharAt(pos_ + 1) == '/');
}

Token Scanner::Peek() {
    SkipBlanks();
    return Lex(pos_);
}

Token Scanner::Next() {
    Token t = Peek();
    if (t.kind != TokenKind::Error) pos_ = t.end;
    return t;
}

// Without a name or quote right here it returns an empty token and consumes nothing, so the caller
// can tell "no name" from a malformed one.
Token Scanner::NextNameHere() {
    int c = Current();
    if (!IsNameStart(c) && c != '\'') {
        Token none;
        none.begin = none.end = pos_;
        return none;
    }
    Token t = Lex(pos_);
    if (t.kind != TokenKind::Error) pos_ = t.end;
    return t;
}

// Symbols are one character each: "==" comes out as two tokens, and "-3" as '-' and then 3. A '.'
// starts a number just when a digit follows.
Token Scanner::Lex(size_t at) const {
    int c = CharAt(at);
    if (c < 0 || (c == '/' && CharAt(at + 1) == '/')) {
        Token t;
        t.begin = t.end = at;
        return t;
    }
    if (IsNameStart(c)) return LexName(at);
    if (c == '\'') return LexLiberal(at);
    if (c == '"') return LexString(at);
    if (IsDigit(c) || (c == '.' && IsDigit(CharAt(at + 1)))) return LexNumber(at);
    Token t;
    t.kind = TokenKind::Symbol;
    t.begin = at;
    t.end = at + 1;
    t.symbol = c;
    return t;
}

Token Scanner::LexName(size_t at) const {
    size_t end = at;
    while (IsNameChar(CharAt(end))) ++end;
    if (end - at > kMaxNameLength) return ErrorToken(at, kErrNameTooLong);
    Token t;
    t.kind = TokenKind::Name;
    t.begin = at;
    t.end = end;
    t.text = std::string(text_.substr(at, end - at));
    return t;
}

Token Scanner::LexLiberal(size_t at) const {
    size_t close = text_.find('\'', at + 1);
    if (close == std::string_view::npos) return ErrorToken(at, kErrMissingQuote);
    std::string_view inner = text_.substr(at + 1, close - at - 1);
    // Length is tested first to give it its own code; what IsLegalLiberalName can still refuse is
    // an empty name or a forbidden character.
    if (inner.size() > kMaxNameLength) return ErrorToken(at, kErrNameTooLong);
    if (!IsLegalLiberalName(inner)) return ErrorToken(at, kErrBadLiberalName);
    Token t;
    t.kind = TokenKind::Liberal;
    t.begin = at;
    t.end = close + 1;
    t.text = std::string(inner);
    return t;
}

Token Scanner::LexNumber(size_t at) const {
    Token t;
    t.kind = TokenKind::Number;
    t.begin = at;
    if (CharAt(at) == '0' && (CharAt(at + 1) == 'x' || CharAt(at + 1) == 'X')) {
        size_t end = at + 2;
        // Summing in a double avoids integer overflow, though values beyond 2^53 may be rounded.
        // "0x1F" goes 1, then 1 * 16 + 15 = 31; a bare "0x" is an error.
        double value = 0;
        while (IsHexDigit(CharAt(end))) {
            int c = CharAt(end);
            int digit = IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
            value = value * 16 + digit;
            ++end;
        }
        if (end == at + 2) return ErrorToken(at, kErrSyntax);
        t.end = end;
        t.number = value;
        return t;
    }
    size_t end = at;
    while (IsDigit(CharAt(end))) ++end;
    if (CharAt(end) == '.') {
        ++end;
        while (IsDigit(CharAt(end))) ++end;
    }
    // An exponent only when digits follow, so "2e" reads as 2 and a name.
    if (CharAt(end) == 'e' || CharAt(end) == 'E') {
        size_t e = end + 1;
        if (CharAt(e) == '+' || CharAt(e) == '-') ++e;
        if (IsDigit(CharAt(e))) {
            while (IsDigit(CharAt(e))) ++e;
            end = e;
        }
    }
    const char* first = text_.data() + at;
    double value = 0;
    auto [ptr, ec] = std::from_chars(first, text_.data() + end, value);
    // from_chars leaves the value unchanged when out of range, so it has to be worked out from the
    // text. The other branch insists that the whole span was used.
    if (ec == std::errc::result_out_of_range)
        value = OutOfRangeValue(std::string_view(first, end - at));
    else if (ec != std::errc() || ptr != text_.data() + end)
        return ErrorToken(at, kErrSyntax);
    t.end = end;
    t.number = value;
    return t;
}

// The token's text is decoded while begin and end cover the typed form: "a\tb" spans six
// characters with its quotes but yields three.
Token Scanner::LexString(size_t at) const {
    Token t;
    t.kind = TokenKind::String;
    t.begin = at;
    size_t i = at + 1;
    while (true) {
        int c = CharAt(i);
        if (c < 0) return ErrorToken(at, kErrMissingQuote);
        if (c == '"') break;
        if (c == '\\') {
            int e = CharAt(i + 1);
            switch (e) {
            case '\\': t.text += '\\'; break;
            case '"': t.text += '"'; break;
            case 't': t.text += '\t'; break;
            case 'r': t.text += '\r'; break;
            case 'n': t.text += '\n'; break;
            case -1: return ErrorToken(at, kErrMissingQuote);
            default:
                // Any other backslash stays as typed, with its character.
                t.text += '\\';
                t.text += char(e);
                break;
            }
            // Stepping over both characters is what keeps an escaped quote from closing the
            // string.
            i += 2;
            continue;
        }
        t.text += char(c);
        ++i;
    }
    t.end = i + 1;
    return t;
}

// Takes one optional sign, then a number, NaN or Inf, with blanks allowed around each. A second
// sign fails, as it lexes as a symbol. The result is written just on success, so a caller's
// default survives a refusal.
bool ParseNumberText(std::string_view text, double& value) {
    Scanner s(text);
    s.SkipBlanks();
    bool negative = false;
    if (s.Current() == '+' || s.Current() == '-') {
        negative = s.Current() == '-';
        s.Seek(s.Position() + 1);
    }
    Token t = s.Next();
    double v = 0;
    if (t.kind == TokenKind::Name) {
        if (!NumberConstant(t.text, v)) return false;
    } else if (t.kind == TokenKind::Number) {
        v = t.number;
    } else {
        return false;
    }
    s.SkipBlanks();
    // Compared with the text's size rather than through AtEnd, so a trailing `//` comment is
    // refused here, as is the "e" left over from "2e".
    if (s.Position() != text.size()) return false;
    value = negative ? -v : v;
    return true;
}

}  // namespace standin::lang
