// Texts of the scripts the loaders' sweeps write.
#pragma once

#include <string>

namespace loaders_test {

// The text with every `what` in it replaced by `with`.
inline std::string Replace(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// A string literal of the script language for the text (and a quoted word
// of a directive).
inline std::string ScriptLiteral(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

}  // namespace loaders_test
