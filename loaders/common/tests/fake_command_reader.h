// A command line for the loaders' tests, read the way the host's parsing
// requests read one: flags "/X" and "/X=value", names, numbers, strings with
// the escapes \\ \" \t \r \n.
#pragma once

#include <loaders/command_reader.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

// Reads a command held as text through one cursor that all methods share, so they must be called
// in the order in which the command's parts stand. Blanks are passed over first, and a part that
// is recognised moves the cursor beyond it. A flag's value is read right after its flag, and name
// and string arguments may have a comma before them.
class FakeCommandReader : public CommandReader {
public:
    explicit FakeCommandReader(std::string text) : text_(std::move(text)) {}

    int32_t GetNextFlag(const char* letters) override {
        SkipBlanks();
        if (At() != '/') return 0;
        char letter = char(std::toupper(uint8_t(At(1))));
        // A flag is a single letter: "/N=3" gives 'N' and leaves the cursor at "=", while "/NX"
        // gives -2. An error leaves the cursor at the slash.
        if (!std::isalpha(uint8_t(letter)) || std::isalnum(uint8_t(At(2)))) return -2;
        // The letter has been raised to upper case, so letters must list capitals.
        if (std::strchr(letters, letter) == nullptr) return -1;
        pos_ += 2;
        return letter;
    }
    int32_t PeekNextSymbol() override {
        SkipBlanks();
        char c = At();
        if (c == '\0') return 0;
        // -1 means that a name, number or string starts here, and TakeNextSymbol then leaves it in
        // place.
        if (std::isalnum(uint8_t(c)) || c == '"' || c == '.' || c == '_') return -1;
        return uint8_t(c);
    }
    int32_t TakeNextSymbol() override {
        int32_t c = PeekNextSymbol();
        if (c > 0) ++pos_;
        return c;
    }
    int32_t GetFlagNumberValue(double* value) override {
        SkipBlanks();
        if (At() == '=') ++pos_;
        const char* start = text_.c_str() + pos_;
        char* end = nullptr;
        double v = std::strtod(start, &end);
        // Nothing numeric follows: value stays unset, but an "=" has already been taken.
        if (end == start) return 702;
        pos_ += size_t(end - start);
        *value = v;
        return 0;
    }
    int32_t GetNameArgument(char* name) override {
        SkipComma();
        if (!std::isalpha(uint8_t(At()))) return 59;
        size_t n = 0;
        while (std::isalnum(uint8_t(At())) || At() == '_') {
            // The caller's buffer needs 32 bytes. A longer name fails at its 32nd character, with
            // the cursor inside it and no terminator written.
            if (n >= 31) return 707;
            name[n++] = At();
            ++pos_;
        }
        name[n] = '\0';
        return 0;
    }
    int32_t GetStringArgument(char* text, int32_t size) override {
        if (size > 0) text[0] = '\0';
        SkipComma();
        if (At() != '"') return 24;
        // A separate index, so a string that fails leaves the cursor at its opening quote.
        size_t p = pos_ + 1;
        std::string value;
        for (; p < text_.size() && text_[p] != '"'; ++p) {
            char c = text_[p];
            if (c == '\\' && p + 1 < text_.size()) {
                char e = text_[p + 1];
                // An escape that isn't listed keeps its backslash: \q stays two characters.
                if (e == '\\' || e == '"') c = e, ++p;
                else if (e == 't') c = '\t', ++p;
                else if (e == 'r') c = '\r', ++p;
                else if (e == 'n') c = '\n', ++p;
            }
            value += c;
        }
        if (p >= text_.size()) return 708;
        if (value.size() > 255) return 717;
        pos_ = p + 1;
        // A value longer than the caller's buffer is cut to size - 1 characters and still returns
        // 0.
        std::snprintf(text, size_t(size), "%s", value.c_str());
        return 0;
    }
    int32_t CheckEndOfCommand() override {
        SkipBlanks();
        return At() == '\0' ? 0 : 713;
    }

private:
    // Beyond the end this gives '\0', so looking ahead needs no length check.
    char At(size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
    void SkipBlanks() {
        while (At() == ' ' || At() == '\t') ++pos_;
    }
    void SkipComma() {
        SkipBlanks();
        if (At() == ',') ++pos_;
        SkipBlanks();
    }

    std::string text_;
    size_t pos_ = 0;
};
