// Surfaces as PNG (through libpng) and BMP files. Indexed surfaces become
// palette images, 32-bit ones RGB. Each answers an empty text, or what went
// wrong.
#pragma once

#include <gfx/surface.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gfx {

std::string EncodePng(const Surface& surface, std::vector<uint8_t>& out);
std::string EncodeBmp(const Surface& surface, std::vector<uint8_t>& out);
std::string WritePng(const Surface& surface, const std::string& path);
std::string WriteBmp(const Surface& surface, const std::string& path);

}  // namespace gfx
