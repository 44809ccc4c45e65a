// Records and strings of the BIFF stream: the record header, record data
// that goes on in CONTINUE records, and the two kinds of strings.
#pragma once

#include "biff_stream.h"

#include <orvik/byte_reader.h>

#include <cstdint>

namespace tabrin {

// Reads the 4 header bytes. Types 0x1000 and above come back with bit 15 set;
// the length is the unsigned 16-bit value, so that every record moves the
// reader forward.
int32_t ReadRecordHeader(BiffStream& stream, uint16_t& type, int32_t& length);

// Reads exactly count bytes of the current position; 610 when the data ends.
int32_t ReadExact(BiffStream& stream, void* buffer, int32_t count);

// Reads the first count bytes of a record's data, the record holding length
// bytes: a record too short for the fields read from it is a damaged file,
// whose fields would otherwise come from the records after it (10006).
int32_t ReadRecordFields(BiffStream& stream, int32_t length, void* buffer, int32_t count);

// Reads count bytes of record data of which remaining are left in the
// current record, following CONTINUE records; count returns the bytes read
// and remaining the bytes left in the record being read. With the skip flag,
// the byte that starts each CONTINUE record after the first byte read is
// passed over.
int32_t ReadAcrossContinue(BiffStream& stream, int32_t& remaining, int32_t& count, void* buffer,
                           bool skipOptionByte);

// An 8-bit string of length characters; at most maximum are kept (the rest
// is passed over). buffer holds maximum + 1 bytes; the text is terminated.
// In a BIFF5 workbook whose CODEPAGE record says UTF-16, length counts
// bytes, and a string stored as UTF-16 code units is handed on in the
// Windows code page.
int32_t ReadByteString(BiffStream& stream, char* buffer, int32_t length, int32_t maximum);

// An 8-bit string of a cell record, of which remaining bytes are left in the
// current record: characters beyond the record go on in CONTINUE records.
// UTF-16 workbooks as for ReadByteString.
int32_t ReadRecordByteString(BiffStream& stream, int32_t& remaining, char* buffer,
                             int32_t length, int32_t maximum);

// BIFF8 string option bits.
enum StringOption : uint8_t {
    kWideCharacters = 0x01,
    kFarEastData = 0x04,
    kRichText = 0x08,
};

// The body of a BIFF8 string whose character count and option byte have
// been read, converted to the ANSI code page; remaining is the count of
// bytes left in the current record. At most maximum bytes are kept; buffer
// holds maximum + 1.
int32_t ReadUnicodeString(BiffStream& stream, int32_t& remaining, char* buffer,
                          int32_t characters, uint8_t options, int32_t maximum);

// A BIFF8 string from its character count on: count, option byte, body.
int32_t ReadCountedUnicodeString(BiffStream& stream, int32_t& remaining, char* buffer,
                                 int32_t maximum);

// Record data of a fixed size, read whole and then taken apart.
template <size_t N>
struct RecordBytes {
    uint8_t bytes[N];
    int32_t Read(BiffStream& stream) { return ReadExact(stream, bytes, int32_t(N)); }
    // The fields of a record of length bytes (ReadRecordFields).
    int32_t Read(BiffStream& stream, int32_t length) {
        return ReadRecordFields(stream, length, bytes, int32_t(N));
    }
    orvik::ByteReader Reader() const { return orvik::ByteReader({bytes, N}); }
};

}  // namespace tabrin
