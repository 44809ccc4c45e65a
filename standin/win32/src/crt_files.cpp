// The C runtime's fopen on Windows paths. Plug-ins open files with fopen on
// the Windows paths that dialogs, the host and their users give them, and
// reach only the files of the mapped drives, as every other file routine of
// this layer resolves a name: a name without a drive, or without a folder,
// starts from the current directory, and one that starts with '/' or '\' is
// rooted on the current drive; then the drive map leads to the machine's
// file. A plug-in's calls come to the __wrap_ entries (its objects are
// linked with --wrap=fopen and --wrap=fopen64). The process's own fopen is
// taken over too, for the stand-ins and the tests, which also name the
// machine's files: there a path that starts with '/' is the machine's own
// and goes to the C library as it is, and any other is resolved as above.
// A folder is not opened as a file (errno EACCES, as the Windows runtime
// answers), and an open handle that shares no reading or writing keeps fopen
// out, as on Windows, where the runtime opens files sharing both.
#include "system_services.h"

#include <standin/win32.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The open(2) flags of a mode string, without truncation, which is done
// once the file opened is known to be one that may be written.
int ModeFlags(const char* mode) {
    int flags = std::strchr(mode, '+') != nullptr ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY;
    if (mode[0] == 'w' || mode[0] == 'a') flags |= O_CREAT;
    if (mode[0] == 'a') flags |= O_APPEND;
    if (mode[0] != 'r' && std::strchr(mode, 'x') != nullptr) flags |= O_EXCL;
    return flags;
}

// A Windows path opened through the drive map: its place walked to on
// folders held open and the file opened there without following a link,
// then handed to the C library as the descriptor it is.
FILE* OpenWindowsPath(const char* path, const char* mode) {
    using namespace standin::win32;
    if (path == nullptr || mode == nullptr || std::strchr("rwa", mode[0]) == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    int fd = -1;
    if (OpenOnDriveAt(path, ModeFlags(mode), 0666, fd) != 0) {
        // A name on no drive fails as a missing one (ENOENT); a folder
        // where a file is wanted is refused as the Windows runtime refuses
        // it.
        if (errno == EISDIR) errno = EACCES;
        return nullptr;
    }
    struct stat64 info;
    if (fstat64(fd, &info) != 0 || S_ISDIR(info.st_mode) ||
        CheckSharing(info.st_dev, info.st_ino, ModeAccess(mode), FILE_SHARE_READ | FILE_SHARE_WRITE) != 0 ||
        (mode[0] == 'w' && ftruncate64(fd, 0) != 0)) {
        close(fd);
        errno = EACCES;
        return nullptr;
    }
    FILE* file = fdopen(fd, mode);
    if (file == nullptr) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return file;
}

FILE* OpenInProcess(OpenFunction next, const char* path, const char* mode) {
    if (path != nullptr && path[0] == '/') {
        if (next == nullptr) {
            errno = ENOSYS;
            return nullptr;
        }
        return next(path, mode);
    }
    return OpenWindowsPath(path, mode);
}

OpenFunction NextFopen() {
    static OpenFunction next = Next("fopen");
    return next;
}

OpenFunction NextFopen64() {
    static OpenFunction next = Next("fopen64");
    return next;
}

}  // namespace

extern "C" {

FILE* fopen(const char* path, const char* mode) { return OpenInProcess(NextFopen(), path, mode); }

FILE* fopen64(const char* path, const char* mode) { return OpenInProcess(NextFopen64(), path, mode); }

FILE* __wrap_fopen(const char* path, const char* mode) { return OpenWindowsPath(path, mode); }

FILE* __wrap_fopen64(const char* path, const char* mode) { return OpenWindowsPath(path, mode); }

}  // extern "C"
