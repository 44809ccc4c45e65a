// Pictures as the host writes them into files and onto the clipboard (a PNG
// file, a BMP file, or an enhanced metafile holding one stretched bitmap),
// read back into pixels so that a pasted or stored picture can be drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dalvex {

// The pixels of a picture, rows from the top, each 0x00RRGGBB; transparent
// pixels of a PNG file lie over white.
struct PictureImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

// The largest picture read: a side whose row of 32-bit pixels the host's
// offscreen images hold (their row length is a 16-bit count of bytes), and
// at most 16 mebipixels (64 MiB of 32-bit pixels).
constexpr int32_t kLargestPictureSide = 8191;
constexpr int64_t kLargestPicturePixels = int64_t(1) << 24;

// The image of a PNG file (every colour type and bit depth, interlaced or
// not), a BMP file (uncompressed, 1, 4, 8, 16, 24 or 32 bits a pixel) or an
// enhanced metafile whose first bitmap record (StretchDIBits, SetDIBitsToDevice)
// holds such a bitmap: true, or false for bytes that are none of these, that
// do not hold what their headers announce, or a picture past the largest.
bool ReadPictureFile(const uint8_t* bytes, size_t size, PictureImage* image);

}  // namespace dalvex
