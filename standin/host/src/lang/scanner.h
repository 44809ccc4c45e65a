// Tokens of one statement of the command language. A statement never holds a
// line break or a ';' outside a string (the runner splits at them); "//"
// outside a string ends it like the end of the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace standin::lang {

enum class TokenKind {
    End,      // end of the statement, or a "//" comment
    Name,     // a standard name: a letter, then letters, digits and '_'
    Liberal,  // a liberal name in single quotes; text holds it without them
    Number,   // 12, 1.5, .5, 1e-3, 0x1F (NaN and Inf are names)
    String,   // a literal in double quotes; text holds it with escapes applied
    Symbol,   // any other single character
    Error,    // a token that cannot be read; error holds the code
};

struct Token {
    TokenKind kind = TokenKind::End;
    size_t begin = 0;
    size_t end = 0;
    std::string text;
    double number = 0;
    int symbol = 0;  // the character code of a Symbol
    int32_t error = 0;

    bool IsSymbol(char c) const { return kind == TokenKind::Symbol && symbol == (unsigned char)c; }
    bool IsName() const { return kind == TokenKind::Name || kind == TokenKind::Liberal; }
};

class Scanner {
public:
    explicit Scanner(std::string_view text, size_t position = 0) : text_(text), pos_(position) {}

    std::string_view Text() const { return text_; }
    size_t Position() const { return pos_; }
    void Seek(size_t position) { pos_ = position; }

    // Spaces and tabs.
    void SkipBlanks();
    // After the blanks: the end of the text or a comment.
    bool AtEnd();
    // The character at the position (no blanks skipped), -1 at the end.
    int Current() const { return CharAt(pos_); }
    int CharAt(size_t index) const { return index < text_.size() ? (unsigned char)text_[index] : -1; }

    // The token after the blanks, without consuming it.
    Token Peek();
    // The token after the blanks, consumed (an Error token consumes nothing).
    Token Next();
    // A name token exactly at the position (no blanks skipped), consumed; an
    // Error token for a name that cannot be read; an End token (nothing
    // consumed) when no name starts there.
    Token NextNameHere();

private:
    Token Lex(size_t at) const;
    Token LexName(size_t at) const;
    Token LexLiberal(size_t at) const;
    Token LexNumber(size_t at) const;
    Token LexString(size_t at) const;

    std::string_view text_;
    size_t pos_;
};

bool IsNameStart(int c);
bool IsNameChar(int c);

// The names that stand for numbers: NaN and Inf, in any letter case.
bool NumberConstant(std::string_view name, double& value);

// A number in the language's forms (optional sign, decimal, hexadecimal,
// NaN, Inf, in any letter case) that fills the whole text apart from blanks;
// false otherwise.
bool ParseNumberText(std::string_view text, double& value);

}  // namespace standin::lang
