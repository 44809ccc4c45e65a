// The registry's text file. One line each:
//
//     # a comment
//     key "HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvik"
//     value "" sz "C:\\Program Files\\Orvik\\Orvik.exe"
//     value "Count" dword 0x0000002a
//     value "Blob" binary 01 02 ff
//     value "Odd" type 1 61 62
//
// Quoted texts escape a backslash, a quote and any byte outside printable
// ASCII (\\ \" \xHH). A value belongs to the last key line. A string value
// (sz, expand_sz) holds its text and one terminating zero; a value that is
// not in that shape is written with its type number and raw bytes.
#include "registry_store.h"

#include <cctype>
#include <cstdio>

namespace standin::win32 {

namespace {

// One string type and its word in the file. ParseValue and FormatRegistryText both walk
// kTextKinds, so an entry there serves reading and writing.
struct Kind {
    const char* word;
    DWORD type;
};
constexpr Kind kTextKinds[] = {{"sz", REG_SZ}, {"expand_sz", REG_EXPAND_SZ}};
constexpr DWORD kLargestType = 0xFFFFFFFF;

// A cursor over one line.
class LineReader {
public:
    explicit LineReader(std::string_view line) : line_(line) {}

    void SkipBlanks() {
        while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) ++pos_;
    }
    bool AtEnd() {
        SkipBlanks();
        return pos_ >= line_.size();
    }
    // Only a blank ends a word, not a quote. At the end of the line the word is empty, which
    // callers then turn down as a bad kind, byte or number.
    std::string_view Word() {
        SkipBlanks();
        size_t start = pos_;
        while (pos_ < line_.size() && line_[pos_] != ' ' && line_[pos_] != '\t') ++pos_;
        return line_.substr(start, pos_ - start);
    }
    // Undoes what Quote writes and leaves the cursor behind the closing quote. On failure out may
    // hold part of the text, so it must not be used then.
    bool Quoted(std::string& out, std::string& error) {
        SkipBlanks();
        if (pos_ >= line_.size() || line_[pos_] != '"') return Error(error, "a quoted text expected");
        ++pos_;
        out.clear();
        while (pos_ < line_.size()) {
            char c = line_[pos_++];
            if (c == '"') return true;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (pos_ >= line_.size()) break;
            char e = line_[pos_++];
            if (e == '\\' || e == '"') {
                out.push_back(e);
            } else if (e == 'x') {
                int byte;
                // pos_ is at most the line's length, so substr cannot throw; fewer than two
                // characters left makes Hex fail.
                if (!Hex(line_.substr(pos_, 2), byte)) return Error(error, "a bad \\x escape");
                pos_ += 2;
                out.push_back(char(byte));
            } else {
                return Error(error, "an unknown escape");
            }
        }
        return Error(error, "an unterminated text");
    }

    // Takes exactly two digits of either case: "2A" is 2 * 16 + 10 = 42.
    static bool Hex(std::string_view digits, int& byte) {
        if (digits.size() != 2) return false;
        byte = 0;
        for (char c : digits) {
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
            byte = byte * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
        }
        return true;
    }
    static bool Number(std::string_view word, uint64_t limit, uint64_t& value) {
        int base = 10;
        // A lone "0x" is not taken as a prefix and then fails at the "x".
        if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
            base = 16;
            word.remove_prefix(2);
        }
        if (word.empty()) return false;
        value = 0;
        for (char c : word) {
            int digit;
            if (std::isdigit(static_cast<unsigned char>(c)))
                digit = c - '0';
            else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
                digit = std::tolower(c) - 'a' + 10;
            else
                return false;
            value = value * base + digit;
            // Checked after each digit, so that a long number cannot overflow: with value at most
            // 0xFFFFFFFF, the largest limit used, value * 16 + 15 still fits 64 bits.
            if (value > limit) return false;
        }
        return true;
    }

private:
    static bool Error(std::string& error, const char* text) {
        error = text;
        return false;
    }
    std::string_view line_;
    size_t pos_ = 0;
};

// For the kinds with a single operand; ParseBytes needs no such check, as it reads to the end of
// the line.
bool Finish(LineReader& reader, std::string& error) {
    if (reader.AtEnd()) return true;
    error = "text after the value";
    return false;
}

// No bytes at all is an empty value, not an error. Bytes must stand apart: "0102" comes as one
// word of four characters and fails.
bool ParseBytes(LineReader& reader, std::vector<uint8_t>& data, std::string& error) {
    while (!reader.AtEnd()) {
        int byte;
        if (!LineReader::Hex(reader.Word(), byte)) {
            error = "a byte must be two hexadecimal digits";
            return false;
        }
        data.push_back(uint8_t(byte));
    }
    return true;
}

// The value must come in empty, as the dword, binary and type forms append to its data.
bool ParseValue(LineReader& reader, RegistryValue& value, std::string& error) {
    if (!reader.Quoted(value.name, error)) return false;
    std::string_view kind = reader.Word();
    for (const Kind& k : kTextKinds) {
        if (kind != k.word) continue;
        std::string text;
        if (!reader.Quoted(text, error)) return false;
        // The escape \x00 can bring a zero in. It is refused because IsPlainText keeps such data
        // out of this form when writing; the type form carries it.
        if (text.find('\0') != std::string::npos) {
            error = "a string value holds a zero byte";
            return false;
        }
        value.type = k.type;
        value.data.assign(text.begin(), text.end());
        value.data.push_back(0);
        return Finish(reader, error);
    }
    if (kind == "dword") {
        uint64_t number;
        if (!LineReader::Number(reader.Word(), 0xFFFFFFFF, number)) {
            error = "a dword must be a number up to 0xFFFFFFFF";
            return false;
        }
        value.type = REG_DWORD;
        // Lowest byte first: 0x2a gives 2a 00 00 00.
        for (int i = 0; i < 4; ++i) value.data.push_back(uint8_t(number >> (8 * i)));
        return Finish(reader, error);
    }
    if (kind == "binary") {
        value.type = REG_BINARY;
        return ParseBytes(reader, value.data, error);
    }
    if (kind == "type") {
        uint64_t type;
        if (!LineReader::Number(reader.Word(), kLargestType, type)) {
            error = "a type must be a number";
            return false;
        }
        // A number that has a word of its own is taken too, and the bytes stay raw: "type 1 61 62"
        // gets no terminating zero.
        value.type = DWORD(type);
        return ParseBytes(reader, value.data, error);
    }
    error = "an unknown value kind";
    return false;
}

bool IsRootedPath(const std::string& path) {
    for (const char* root : kRegistryRootNames) {
        std::string folded = FoldCase(path), name = root;
        // The backslash after the name keeps out a longer name that only begins like a root. Root
        // names are compared unfolded, so they must be in upper case.
        if (folded == name || folded.rfind(name + "\\", 0) == 0) return true;
    }
    return false;
}

// A line break is below 0x20 and becomes \x0a, so a text never splits its line, which
// ParseRegistryText relies on.
void Quote(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
}

// A string value as its text: exactly one zero, at the end.
bool IsPlainText(const RegistryValue& value) {
    // Empty data is no text: written as sz, it would read back with a zero that was not there.
    if (value.data.empty() || value.data.back() != 0) return false;
    for (size_t i = 0; i + 1 < value.data.size(); ++i)
        if (value.data[i] == 0) return false;
    return true;
}

}  // namespace

std::string FoldCase(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = char(std::toupper(static_cast<unsigned char>(c)));
    return folded;
}

// Makes the parents first by calling itself on the path up to the last backslash: "R\A\B" makes R,
// then R\A, then R\A\B. A key that exists keeps its spelling and values.
RegistryKey& EnsureKey(RegistryKeys& keys, const std::string& path) {
    size_t slash = path.rfind('\\');
    if (slash != std::string::npos) EnsureKey(keys, path.substr(0, slash));
    RegistryKey& key = keys[FoldCase(path)];
    if (key.path.empty()) key.path = path;
    return key;
}

// Fills a separate map and moves it into keys only at the end, so a bad line leaves keys as they
// were.
bool ParseRegistryText(std::string_view text, RegistryKeys& keys, std::string& error) {
    RegistryKeys parsed;
    // Roots come first so that they keep the table's spelling even when the file writes them
    // otherwise.
    for (const char* root : kRegistryRootNames) EnsureKey(parsed, root);
    RegistryKey* current = nullptr;
    size_t lineNumber = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a line break at the end of the text, end is npos: the line is all that is left,
        // and the loop stops after it.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        LineReader reader(line);
        std::string reason;
        // AtEnd is asked first: on a line with nothing but blanks, find_first_not_of would return
        // npos, which is no valid index.
        if (reader.AtEnd() || line[line.find_first_not_of(" \t")] == '#') continue;
        std::string_view word = reader.Word();
        if (word == "key") {
            std::string path;
            if (reader.Quoted(path, reason)) {
                // IsRootedPath goes first, as it turns down an empty path, on which back() is not
                // allowed.
                if (!IsRootedPath(path) || path.find("\\\\") != std::string::npos || path.back() == '\\')
                    reason = "a key path must start at a root and have no empty names";
                else if (!reader.AtEnd())
                    reason = "text after the key";
                else
                    current = &EnsureKey(parsed, path);
            }
        } else if (word == "value") {
            RegistryValue value;
            if (current == nullptr) {
                reason = "a value before any key";
            } else if (ParseValue(reader, value, reason)) {
                // Names that differ only in case are the same value to FindValue, so a second one
                // would never be found.
                std::string folded = FoldCase(value.name);
                for (RegistryValue& old : current->values)
                    if (FoldCase(old.name) == folded) reason = "a value set twice";
                if (reason.empty()) current->values.push_back(std::move(value));
            }
        } else {
            reason = "a line must be a key, a value or a comment";
        }
        if (!reason.empty()) {
            // Lines count from 1 with blank lines and comments included, as in "3: an unknown
            // value kind".
            error = std::to_string(lineNumber) + ": " + reason;
            return false;
        }
    }
    keys = std::move(parsed);
    return true;
}

std::string FormatRegistryText(const RegistryKeys& keys) {
    std::string out = "# Orvik stand-in registry\n";
    for (const auto& [folded, key] : keys) {
        // The parser makes the roots itself, so nothing is lost. A sub-key without values is
        // written, since it may have no other line to bring it back.
        if (key.path.find('\\') == std::string::npos && key.values.empty()) continue;  // a bare root
        out += "key ";
        Quote(out, key.path);
        out += '\n';
        for (const RegistryValue& value : key.values) {
            out += "value ";
            Quote(out, value.name);
            const char* textKind = nullptr;
            for (const Kind& k : kTextKinds)
                if (value.type == k.type && IsPlainText(value)) textKind = k.word;
            if (textKind != nullptr) {
                out += ' ';
                out += textKind;
                out += ' ';
                // Leaves out the terminating zero, which ParseValue puts back.
                Quote(out, std::string_view(reinterpret_cast<const char*>(value.data.data()),
                                            value.data.size() - 1));
            } else if (value.type == REG_DWORD && value.data.size() == 4) {
                char number[24];
                // The top byte is made unsigned before its shift, as a set high bit would not fit
                // an int. The bytes 2a 00 00 00 give 0x0000002a.
                std::snprintf(number, sizeof number, " dword 0x%08x",
                              unsigned(value.data[0] | value.data[1] << 8 | value.data[2] << 16 |
                                       unsigned(value.data[3]) << 24));
                out += number;
            } else {
                // Raw form for what fits no other, such as a REG_DWORD of three bytes or a string
                // without its zero. The longest head, " type 4294967295", takes 17 of the 24
                // bytes.
                char head[24];
                if (value.type == REG_BINARY)
                    std::snprintf(head, sizeof head, " binary");
                else
                    std::snprintf(head, sizeof head, " type %u", unsigned(value.type));
                out += head;
                for (uint8_t byte : value.data) {
                    char hex[4];
                    std::snprintf(hex, sizeof hex, " %02x", byte);
                    out += hex;
                }
            }
            out += '\n';
        }
    }
    return out;
}

}  // namespace standin::win32
