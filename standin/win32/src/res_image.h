// Reader of the standard 32-bit resource file layout (.res) that the resource
// compiler writes and that every module carries as its resource image.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace standin::win32 {

// A resource type or name: a number, or a text kept in upper case (the
// layout's texts are UTF-16; names are compared without regard to case).
struct ResId {
    bool isNumber = true;
    uint16_t number = 0;
    std::string text;

    bool operator==(const ResId&) const = default;
};

struct ResEntry {
    ResId type;
    ResId name;
    uint16_t language = 0;
    std::span<const uint8_t> data;
};

// Parses an image; nullopt when it is malformed (truncated headers, sizes
// running past the end).
std::optional<std::vector<ResEntry>> ParseResImage(std::span<const uint8_t> image);

// The type or name a caller passes: MAKEINTRESOURCE numbers, "#123" texts or
// names.
ResId ResIdFromArgument(const char* argument);

}  // namespace standin::win32
