// Buffered file streams with the host's error codes, and the text-line
// reader.
#include <orvik/file_streams.h>

#include <climits>
#include <cstring>

namespace {

// The reader reads ahead this much for a first line, and then the last
// line's length plus kReadAheadMargin, as lines of a file tend to be alike.
constexpr int32_t kFirstReadAhead = 80;
constexpr int32_t kReadAheadMargin = 10;
// Shared by all streams: the last line read from one file sizes the first chunk read from the
// next. It decides how much is read and given back, not where a line ends.
int32_t gReadAhead = kFirstReadAhead;

// Moves the stream back over bytes read beyond what was used.
int32_t GiveBack(FILE* stream, int32_t count) {
    // Returning early keeps a line that ends exactly with its chunk from needing a seek.
    if (count == 0) return 0;
    return std::fseek(stream, -long(count), SEEK_CUR) == 0 ? 0 : kFilePositionError;
}

// Takes the line feed of a CR LF whose carriage return ended a chunk.
int32_t TakeLineFeedAfterReturn(FILE* stream) {
    // The byte after the carriage return is taken to look at it: a line feed stays taken, anything
    // else is the start of the next line and goes back.
    int next = std::fgetc(stream);
    if (next == EOF) {
        if (std::ferror(stream)) return kFileReadError;
        std::clearerr(stream);  // the line is whole; the end shows at the next read
        return 0;
    }
    return next == '\n' ? 0 : GiveBack(stream, 1);
}

// The caller must leave room for the zero byte at buffer[stored]. A line of 25 characters makes
// the next call start with a chunk of 35.
int32_t EndLine(char* buffer, int32_t stored, int32_t* length) {
    buffer[stored] = '\0';
    if (length != nullptr) *length = stored;
    gReadAhead = stored + kReadAheadMargin;
    return 0;
}

}  // namespace

// Binary mode keeps CR and LF bytes as stored, which the byte-counted seeks of GiveBack rely on.
// Opening for writing empties an existing file.
int32_t OpenFileStream(const char* path, int32_t write, FILE** stream) {
    *stream = std::fopen(path, write ? "wb" : "rb");
    return *stream == nullptr ? kFileOpenError : 0;
}

// Closing flushes buffered output, so a failed write may show only here.
int32_t CloseFileStream(FILE* stream) { return std::fclose(stream) == 0 ? 0 : kFileCloseError; }

// A short read counts as success. With 4 bytes left and 10 asked for, this returns 0 with a count
// of 4, and the next call returns kFileEndOfFile.
int32_t ReadFileStreamSome(FILE* stream, int32_t count, void* buffer, int32_t* countRead) {
    if (countRead != nullptr) *countRead = 0;
    if (count == 0) return 0;
    if (count < 0) return kFileReadError;
    // Flags left by an earlier call would otherwise be taken for the outcome of this read.
    std::clearerr(stream);
    size_t n = std::fread(buffer, 1, size_t(count), stream);
    if (countRead != nullptr) *countRead = int32_t(n);
    if (std::ferror(stream)) return kFileReadError;
    if (n == 0 && std::feof(stream)) return kFileEndOfFile;
    return 0;
}

// Unlike ReadFileStreamSome, fewer bytes than asked for is an error, but the bytes that came stay
// in the buffer and are counted in *countRead.
int32_t ReadFileStreamAll(FILE* stream, int32_t count, void* buffer, int32_t* countRead) {
    int32_t n = 0;
    int32_t error = ReadFileStreamSome(stream, count, buffer, &n);
    if (countRead != nullptr) *countRead = n;
    if (error != 0) return error;
    if (n < count) return std::feof(stream) ? kFileEndOfFile : kFileReadError;
    return 0;
}

int32_t WriteFileStream(FILE* stream, int32_t count, const void* buffer, int32_t* countWritten) {
    if (countWritten != nullptr) *countWritten = 0;
    if (count < 0) return kFileWriteError;
    // A zero count leaves the buffer untouched and succeeds, since 0 < 0 is false below.
    size_t n = count == 0 ? 0 : std::fwrite(buffer, 1, size_t(count), stream);
    if (countWritten != nullptr) *countWritten = int32_t(n);
    return n < size_t(count) ? kFileWriteError : 0;
}

int32_t GetFileStreamPosition(FILE* stream, int32_t* position) {
    long at = std::ftell(stream);
    // Positions past 2147483647 are refused rather than cut to 32 bits.
    if (at < 0 || at > INT32_MAX) return kFilePositionError;
    *position = int32_t(at);
    return 0;
}

int32_t SetFileStreamPosition(FILE* stream, int32_t offset, int32_t mode) {
    int whence;
    switch (mode) {
    case kStreamFromStart: whence = SEEK_SET; break;
    case kStreamFromCurrent: whence = SEEK_CUR; break;
    case kStreamFromEnd: whence = SEEK_END; break;
    default: return kFilePositionError;
    }
    return std::fseek(stream, long(offset), whence) == 0 ? 0 : kFilePositionError;
}

// The flag is set by a read that ran into the end, not by the position: after reading exactly the
// last byte this still gives 0, and a successful seek clears it.
int32_t AtFileStreamEnd(FILE* stream) { return std::feof(stream) ? 1 : 0; }

int32_t GetFileStreamSize(FILE* stream, int32_t* size) {
    int32_t start, end;
    if (GetFileStreamPosition(stream, &start) != 0) return kFilePositionError;
    if (std::fseek(stream, 0, SEEK_END) != 0) return kFilePositionError;
    int32_t error = GetFileStreamPosition(stream, &end);
    // The error from line end is tested only after seeking back, so the old position is restored
    // even when the size does not fit.
    if (std::fseek(stream, long(start), SEEK_SET) != 0 || error != 0) return kFilePositionError;
    *size = end;
    return 0;
}

int32_t ReadTextLine(FILE* stream, char* buffer, int32_t bufferSize, int32_t* length) {
    if (length != nullptr) *length = 0;
    if (bufferSize < 1) return kFileLineTooLong;
    int32_t stored = 0;
    std::clearerr(stream);
    for (;;) {
        // One byte is held back for the terminating zero.
        int32_t room = bufferSize - stored - 1;
        if (room == 0) {
            // A full buffer holds the whole line when its terminator comes
            // next: then the line is taken with it.
            int next = std::fgetc(stream);
            if (next == '\n') return EndLine(buffer, stored, length);
            if (next == '\r') {
                if (int32_t error = TakeLineFeedAfterReturn(stream)) return error;
                return EndLine(buffer, stored, length);
            }
            if (next == EOF) {
                if (std::ferror(stream)) return kFileReadError;
                return EndLine(buffer, stored, length);
            }
            // The rest of a long line stays for the next call: with a 5-byte buffer, "abcdefg"
            // gives "abcd" and kFileLineTooLong, then "efg".
            if (int32_t error = GiveBack(stream, 1)) return error;
            buffer[stored] = '\0';
            if (length != nullptr) *length = stored;
            return kFileLineTooLong;
        }
        // A 256-byte buffer and a read-ahead of 80 give chunks of 80, 80, 80 and 15 for a long
        // line.
        int32_t chunk = room < gReadAhead ? room : gReadAhead;
        char* at = buffer + stored;
        size_t n = std::fread(at, 1, size_t(chunk), stream);
        if (std::ferror(stream)) {
            buffer[stored] = '\0';
            return kFileReadError;
        }
        if (n == 0) {
            buffer[stored] = '\0';
            // A last line without a terminator is still delivered; the end is reported only when
            // no character was stored.
            if (stored == 0) return kFileEndOfFile;
            std::clearerr(stream);  // the next read meets the end again
            return EndLine(buffer, stored, length);
        }
        for (size_t i = 0; i < n; ++i) {
            if (at[i] != '\r' && at[i] != '\n') continue;
            // Counts the bytes of this chunk that belong to the line, terminator included. For
            // "ab\r\ncd", i is 2 and used is 4, so 2 bytes go back and the line has length 2.
            size_t used = i + 1;
            if (at[i] == '\r') {
                if (i + 1 < n) {
                    if (at[i + 1] == '\n') used = i + 2;
                } else if (int32_t error = TakeLineFeedAfterReturn(stream)) {
                    return error;
                }
            }
            if (int32_t error = GiveBack(stream, int32_t(n - used))) return error;
            return EndLine(buffer, stored + int32_t(i), length);
        }
        stored += int32_t(n);
    }
}
