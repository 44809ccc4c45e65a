// The C runtime's fopen on Windows paths. Plug-ins open files with fopen on
// the Windows paths that dialogs, the host and their users give them; this
// layer takes fopen's place in the process and resolves each such path as
// every file routine of the layer does: a name without a drive, or without a
// folder, starts from the current directory, then the drive map leads to the
// machine's file. A path that starts with '/' is the machine's own (the
// stand-ins' files, and what tests hand over) and goes to the C library as it
// is. An open handle that shares no reading or writing keeps fopen out, as on
// Windows, where the runtime opens files sharing both.
#include "system_services.h"

#include <standin/win32.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>

namespace {

using OpenFunction = FILE* (*)(const char*, const char*);

OpenFunction Next(const char* name) {
    return reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, name));
}

// The access a mode string asks for: reading for "r", writing for "w" and
// "a", both with "+".
DWORD ModeAccess(const char* mode) {
    if (mode == nullptr) return 0;
    DWORD access = mode[0] == 'r' ? standin::win32::kAccessRead : standin::win32::kAccessWrite;
    if (std::strchr(mode, '+') != nullptr) access |= standin::win32::kAccessRead | standin::win32::kAccessWrite;
    return access;
}

FILE* OpenMapped(OpenFunction next, const char* path, const char* mode) {
    using namespace standin::win32;
    if (next == nullptr) {
        errno = ENOSYS;
        return nullptr;
    }
    if (path == nullptr || path[0] == '/') return next(path, mode);
    ResolvedPath resolved;
    if (ResolvePath(path, resolved) != 0) {
        errno = ENOENT;
        return nullptr;
    }
    struct stat64 info;
    if (stat64(resolved.native.c_str(), &info) == 0 &&
        CheckSharing(info.st_dev, info.st_ino, ModeAccess(mode), FILE_SHARE_READ | FILE_SHARE_WRITE) != 0) {
        errno = EACCES;
        return nullptr;
    }
    return next(resolved.native.c_str(), mode);
}

}  // namespace

extern "C" {

FILE* fopen(const char* path, const char* mode) {
    static OpenFunction next = Next("fopen");
    return OpenMapped(next, path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    static OpenFunction next = Next("fopen64");
    return OpenMapped(next, path, mode);
}

}  // extern "C"
