// The run of the request in the host: its user function builds the reply,
// whose data packets become the HTTP response.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace orvikcgi {

// A data packet of a Command reply's data section (little-endian): total
// length (header and payload), kind, a zero-terminated name, the number type
// of a wave, then the payload.
constexpr size_t kPacketHeaderSize = 44;
constexpr size_t kPacketKindOffset = 4;
constexpr size_t kPacketNameOffset = 8;
constexpr size_t kPacketNameFieldSize = 32;
constexpr size_t kPacketNumberTypeOffset = 40;
constexpr int32_t kPacketWave = 1;
constexpr int32_t kPacketText = 2;
constexpr int32_t kPacketVariable = 3;

// Whether a host number type names a real type: an integer of 8, 16 or 32
// bits (signed or unsigned) or a float of 32 or 64 bits, real or complex.
bool IsValidNumberType(int32_t type);

// Whether a whole packet starts the `bytesLeft` bytes of `packet`.
bool IsValidPacket(std::span<const uint8_t> packet);

// The bytes the body of the valid packets after the first takes on standard
// output: their payload lengths, and for text output one more for each LF
// without a CR before it, which text mode writes as CR LF (a CR LF goes out
// as it is).
uint32_t MeasureContentLength(std::span<const uint8_t> data, bool textOutput);

// Frees its fixed global block when it goes.
class TextBuffer {
public:
    TextBuffer() = default;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;
    ~TextBuffer() { Free(); }

    bool Make(size_t size);
    bool Append(const void* bytes, size_t count);
    bool EnsureZeroEnd();
    void RemoveFinalZero();
    bool Insert(size_t at, const char* text, size_t count);
    void Free();

    const char* data() const { return data_; }
    size_t length() const { return length_; }

private:
    bool Resize(size_t size);

    char* data_ = nullptr;
    size_t length_ = 0;
};

// The header text with a "Content-Length:" line added when it has none;
// false when the buffer could not be made.
bool WriteHttpHeader(std::span<const uint8_t> header, uint32_t contentLength, TextBuffer& out);

// Runs `function`(query variable, environment variable) in the host and
// writes its reply as the response; always ends the request.
void RunCgiRequest(HWND window, const char* function, const char* queryVariable,
                   const char* environmentVariable);

}  // namespace orvikcgi
