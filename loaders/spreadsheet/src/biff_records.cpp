// Records and strings of the BIFF stream.
#include "biff_records.h"

#include "biff_constants.h"
#include "biff_trace.h"
#include "command_state.h"

#include <orvik/history.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tabrin {

namespace {

// Far-east data and formatting runs are passed over in pieces of this size.
constexpr int32_t kSkipPiece = 1024;
constexpr int32_t kRunBytes = 4;
constexpr const char kConversionFailed[] = "Error while converting Unicode string";

UINT AnsiCodePage() {
    static const UINT page = GetACP();
    return page;
}

// Whether the record being read has been reported for a missing CONTINUE
// record. Its data is then taken from whatever records follow, each of
// which would say the same again: the record is reported once, and the
// flag is cleared when the next record is read.
bool gMissingContinueReported = false;

int32_t ReadHeader(BiffStream& stream, uint16_t& type, int32_t& length) {
    const int32_t bits = Command().diagnosticBits;
    const bool trace = (bits & kTraceHeaders) != 0;
    int32_t position = 0;
    if (trace) GetBiffPosition(stream, position);
    RecordBytes<4> header;
    int32_t error = header.Read(stream);
    if (error != 0) {
        if (trace) {
            char line[32];
            std::snprintf(line, sizeof line, "Error %d\r", int(error));
            HistoryPrint(line);
        }
        return error;
    }
    orvik::ByteReader r = header.Reader();
    uint16_t rawType = 0, rawLength = 0;
    r.U16(rawType);
    r.U16(rawLength);
    type = (rawType & 0xF000) != 0 ? uint16_t(rawType | kUnknownTypeBit) : rawType;
    length = rawLength;
    if (trace) TraceRecordHeader(stream, position, type, length);
    return 0;
}

// Moves to the data of the next record, which should be a CONTINUE record.
int32_t NextContinue(BiffStream& stream, int32_t& remaining) {
    uint16_t type;
    int32_t length;
    int32_t error = ReadHeader(stream, type, length);
    if (error != 0) return error;
    remaining = length;
    if ((type != kContinue || length <= 0) && !gMissingContinueReported) {
        HistoryPrint("Tabrin problem: Missing CONTINUE record.\r");
        gMissingContinueReported = true;
    }
    return 0;
}

// UTF-16 code units handed on in the Windows code page: at most maximum
// bytes into buffer, terminated. Characters the code page cannot hold
// become '?'.
void HandOnWideText(const std::vector<char16_t>& wide, char* buffer, int32_t maximum) {
    buffer[0] = '\0';
    if (wide.empty()) return;
    std::vector<char> ansi(wide.size() * 2);
    int n = WideCharToMultiByte(AnsiCodePage(), 0, reinterpret_cast<const WCHAR*>(wide.data()),
                                int(wide.size()), ansi.data(), int(ansi.size()), nullptr, nullptr);
    const char* text = ansi.data();
    size_t length = size_t(n);
    if (n <= 0) {
        text = kConversionFailed;
        length = sizeof kConversionFailed - 1;
    }
    length = std::min(length, size_t(std::max(maximum, 0)));
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

// A BIFF5 workbook that declares the UTF-16 code page keeps a text of plain
// ASCII characters as bytes and any other text as UTF-16LE code units, the
// string's length counting bytes. A text is taken for code units when its
// byte count is even and it holds a byte no plain ASCII text holds: a zero,
// a byte of 0x80 or above, or a control byte other than tab, line feed and
// carriage return.
bool Utf16Workbook() {
    return Command().version == 5 && Command().codePage == kUtf16CodePage;
}

bool HoldsCodeUnits(const std::vector<uint8_t>& bytes) {
    if (bytes.size() % 2 != 0) return false;
    for (uint8_t b : bytes)
        if (b == 0 || b >= 0x80 || (b < 0x20 && b != '\t' && b != '\n' && b != '\r')) return true;
    return false;
}

// The bytes of a string of a UTF-16 workbook, handed on as its text.
void HandOnWorkbookBytes(const std::vector<uint8_t>& bytes, char* buffer, int32_t maximum) {
    if (HoldsCodeUnits(bytes)) {
        std::vector<char16_t> wide(bytes.size() / 2);
        for (size_t i = 0; i < wide.size(); ++i)
            wide[i] = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
        HandOnWideText(wide, buffer, maximum);
        return;
    }
    size_t kept = std::min(bytes.size(), size_t(std::max(maximum, 0)));
    std::memcpy(buffer, bytes.data(), kept);
    buffer[kept] = '\0';
}

int32_t SkipAcrossContinue(BiffStream& stream, int32_t& remaining, uint32_t bytes) {
    uint8_t scratch[kSkipPiece];
    while (bytes > 0) {
        int32_t piece = int32_t(std::min<uint32_t>(bytes, kSkipPiece));
        int32_t count = piece;
        int32_t error = ReadAcrossContinue(stream, remaining, count, scratch, false);
        if (error != 0) return error;
        bytes -= uint32_t(piece);
    }
    return 0;
}

}  // namespace

int32_t ReadExact(BiffStream& stream, void* buffer, int32_t count) {
    int32_t got = count;
    int32_t error = ReadBiffBytes(stream, got, buffer);
    if (error == 0 && got < count) error = kEndOfData;
    return error;
}

int32_t ReadRecordFields(BiffStream& stream, int32_t length, void* buffer, int32_t count) {
    if (length < count) return kCannotMakeSense;
    return ReadExact(stream, buffer, count);
}

int32_t ReadRecordHeader(BiffStream& stream, uint16_t& type, int32_t& length) {
    gMissingContinueReported = false;
    return ReadHeader(stream, type, length);
}

int32_t ReadAcrossContinue(BiffStream& stream, int32_t& remaining, int32_t& count, void* buffer,
                           bool skipOptionByte) {
    int32_t wanted = count;
    count = 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    while (wanted > 0) {
        int32_t piece = remaining > 0 ? std::min(wanted, remaining) : 0;
        if (piece > 0) {
            int32_t error = ReadExact(stream, out, piece);
            if (error != 0) return error;
            remaining -= piece;
            wanted -= piece;
            count += piece;
            out += piece;
        }
        if (wanted == 0) break;
        int32_t error = NextContinue(stream, remaining);
        if (error != 0) return error;
        if (skipOptionByte && count > 0 && remaining > 0) {
            uint8_t option;
            error = ReadExact(stream, &option, 1);
            if (error != 0) return error;
            --remaining;
        }
    }
    return 0;
}

int32_t ReadByteString(BiffStream& stream, char* buffer, int32_t length, int32_t maximum) {
    buffer[0] = '\0';
    if (length <= 0) return 0;
    if (Utf16Workbook()) {
        std::vector<uint8_t> bytes(static_cast<size_t>(length));
        int32_t error = ReadExact(stream, bytes.data(), length);
        if (error != 0) return error;
        HandOnWorkbookBytes(bytes, buffer, maximum);
        return 0;
    }
    int32_t kept = std::min(length, maximum);
    int32_t error = ReadExact(stream, buffer, kept);
    if (error != 0) return error;
    buffer[kept] = '\0';
    if (length > kept) return SeekBiffStream(stream, kFromCurrent, length - kept);
    return 0;
}

int32_t ReadRecordByteString(BiffStream& stream, int32_t& remaining, char* buffer,
                             int32_t length, int32_t maximum) {
    buffer[0] = '\0';
    if (length <= 0) return 0;
    if (Utf16Workbook()) {
        std::vector<uint8_t> bytes(static_cast<size_t>(length));
        int32_t count = length;
        int32_t error = ReadAcrossContinue(stream, remaining, count, bytes.data(), false);
        if (error != 0) return error;
        HandOnWorkbookBytes(bytes, buffer, maximum);
        return 0;
    }
    int32_t kept = std::min(length, maximum);
    int32_t count = kept;
    int32_t error = ReadAcrossContinue(stream, remaining, count, buffer, false);
    if (error != 0) return error;
    buffer[kept] = '\0';
    return SkipAcrossContinue(stream, remaining, uint32_t(length - kept));
}

int32_t ReadUnicodeString(BiffStream& stream, int32_t& remaining, char* buffer,
                          int32_t characters, uint8_t options, int32_t maximum) {
    buffer[0] = '\0';
    // The sizes of what follows the characters come before them.
    uint32_t extra = 0;
    if (options & kRichText) {
        uint8_t runs[2];
        int32_t count = 2;
        int32_t error = ReadAcrossContinue(stream, remaining, count, runs, false);
        if (error != 0) return error;
        extra += uint32_t(runs[0] | runs[1] << 8) * kRunBytes;
    }
    if (options & kFarEastData) {
        uint8_t size[4];
        int32_t count = 4;
        int32_t error = ReadAcrossContinue(stream, remaining, count, size, false);
        if (error != 0) return error;
        extra += uint32_t(size[0]) | uint32_t(size[1]) << 8 | uint32_t(size[2]) << 16 |
                 uint32_t(size[3]) << 24;
    }

    // The characters, record by record. Each CONTINUE record that the
    // characters go on in starts with an option byte of its own, which says
    // whether the characters in that record are 8 or 16 bits wide.
    std::vector<char16_t> wide;
    wide.reserve(size_t(std::max(characters, 0)));
    bool sixteenBit = (options & kWideCharacters) != 0;
    int32_t left = characters;
    uint8_t chunk[2 * kSkipPiece];
    while (left > 0) {
        const int32_t width = sixteenBit ? 2 : 1;
        int32_t fit = std::min(left, std::max(remaining, 0) / width);
        fit = std::min(fit, int32_t(sizeof chunk) / width);
        if (fit > 0) {
            int32_t error = ReadExact(stream, chunk, fit * width);
            if (error != 0) return error;
            remaining -= fit * width;
            left -= fit;
            for (int32_t i = 0; i < fit; ++i)
                wide.push_back(sixteenBit ? char16_t(chunk[2 * i] | chunk[2 * i + 1] << 8)
                                          : char16_t(chunk[i]));
            continue;
        }
        // The record ends here (a lone byte of a split character is dropped).
        if (remaining > 0) {
            int32_t error = SeekBiffStream(stream, kFromCurrent, remaining);
            if (error != 0) return error;
            remaining = 0;
        }
        int32_t error = NextContinue(stream, remaining);
        if (error != 0) return error;
        if (remaining > 0) {
            uint8_t option;
            error = ReadExact(stream, &option, 1);
            if (error != 0) return error;
            --remaining;
            sixteenBit = (option & kWideCharacters) != 0;
        }
    }

    HandOnWideText(wide, buffer, maximum);
    return SkipAcrossContinue(stream, remaining, extra);
}

int32_t ReadCountedUnicodeString(BiffStream& stream, int32_t& remaining, char* buffer,
                                 int32_t maximum) {
    buffer[0] = '\0';
    uint8_t header[3];
    int32_t count = 3;
    int32_t error = ReadAcrossContinue(stream, remaining, count, header, false);
    if (error != 0) return error;
    return ReadUnicodeString(stream, remaining, buffer, header[0] | header[1] << 8, header[2],
                             maximum);
}

}  // namespace tabrin
