// Copies of texts into fixed buffers, cut to fit with their terminator.
#pragma once

#include <cstddef>
#include <cstring>

namespace marvo {

// At most size - 1 characters of the text and a terminator.
inline void CopyText(char* out, size_t size, const char* text) {
    size_t length = strnlen(text, size - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

}  // namespace marvo
