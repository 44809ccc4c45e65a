// What a loader answers for a file it could not read: the host's file codes.
#pragma once

#include <cerrno>
#include <cstdint>

// The host's "file not found", "permission denied" and "cannot open the
// file", its "unexpected end of file" for a file that holds less than it
// promises, and its "error reading the file" for a record whose values the
// loader cannot use (an unknown format, a negative count, a reference to a
// record the file lacks).
constexpr int32_t kFileNotFound = -43;
constexpr int32_t kFilePermission = -54;
constexpr int32_t kCannotOpenFile = 606;
constexpr int32_t kUnexpectedEndOfFile = 610;
constexpr int32_t kUnusableRecord = 603;

// The host's code for a file the C runtime could not open, from its errno.
inline int32_t OpenFailureCode(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR: return kFileNotFound;
    case EACCES:
    case EPERM: return kFilePermission;
    default: return kCannotOpenFile;
    }
}
