// Buffered file streams (the C runtime's, opened in binary mode) with the
// host's error codes, and a reader of text lines with any line ending.
#pragma once

#include <orvik/host_record.h>

#include <cstdio>

// The host's codes for stream failures.
enum : int32_t {
    kFileLineTooLong = 60,   // a text line longer than the buffer
    kFileReadError = 603,
    kFileWriteError = 604,
    kFilePositionError = 605,
    kFileOpenError = 606,
    kFileCloseError = 607,
    kFileExists = 609,
    kFileEndOfFile = 610,
};

// Modes of SetFileStreamPosition.
enum : int32_t {
    kStreamFromStart = -1,
    kStreamFromCurrent = 0,
    kStreamFromEnd = 1,
};

// Opens "wb" with `write` non-zero, else "rb"; 606 on failure.
int32_t OpenFileStream(const char* path, int32_t write, FILE** stream);
// 607 when closing fails.
int32_t CloseFileStream(FILE* stream);
// Reads up to count bytes (the count read goes to *countRead when given): 0
// bytes asked read nothing and give 0; 603 on a read error; 610 when
// nothing was read at the end of the file; else 0.
int32_t ReadFileStreamSome(FILE* stream, int32_t count, void* buffer, int32_t* countRead);
// Reads exactly count bytes: fewer give 610 at the end of the file, 603
// otherwise.
int32_t ReadFileStreamAll(FILE* stream, int32_t count, void* buffer, int32_t* countRead);
// 604 when fewer bytes were written.
int32_t WriteFileStream(FILE* stream, int32_t count, const void* buffer, int32_t* countWritten);
// 605 when the position cannot be read (or does not fit 32 bits).
int32_t GetFileStreamPosition(FILE* stream, int32_t* position);
// Mode kStreamFromStart, kStreamFromCurrent or kStreamFromEnd; any other
// mode or a failed seek gives 605.
int32_t SetFileStreamPosition(FILE* stream, int32_t offset, int32_t mode);
// The stream's end-of-file indicator.
int32_t AtFileStreamEnd(FILE* stream);
// The size, the position kept; 605 on any failure.
int32_t GetFileStreamSize(FILE* stream, int32_t* size);

// Reads one text line into the buffer, without its terminator (CR LF, LF
// or CR alone), zero-terminated, and leaves the stream just after the
// terminator; the line's length goes to *length when given. 0 for a line
// (a last one without terminator too); 60 when the buffer fills before the
// line ends (the stream then stands after the bytes stored); 610 at the end
// of the file with nothing read; 603 on a read error.
int32_t ReadTextLine(FILE* stream, char* buffer, int32_t bufferSize, int32_t* length);
