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

}  // namespace loaders_test
