// The C runtime's low-level I/O calls that system code makes on the standard
// streams: a descriptor's translation mode. The mode constants live here as
// well, so that a program needs only this header for them.
#pragma once

#include <cstdio>

#define _O_TEXT 0x4000
#define _O_BINARY 0x8000

extern "C" {
// The descriptor of a stream (0, 1 and 2 for the standard streams).
int _fileno(FILE* stream);
// Sets the translation mode of a descriptor; answers the previous mode, or
// -1 with errno EINVAL for a bad descriptor or mode.
int _setmode(int fd, int mode);
}  // extern "C"
