// Inflating a zlib stream, as PNG files hold their pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dalvex {

// The zlib stream (its two-byte header, then deflate blocks) inflated into
// out: true when the stream ended well within `limit` bytes of output;
// false for a stream that is damaged, cut short or would give more. The
// trailing checksum is not read.
bool Inflate(const std::vector<uint8_t>& stream, size_t limit, std::vector<uint8_t>& out);

}  // namespace dalvex
