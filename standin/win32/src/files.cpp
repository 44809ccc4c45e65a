// kernel32 files over the drive map: handles with Windows access rights,
// share modes and creation dispositions, and the whole-file calls.
#include "handles.h"
#include "serial_line.h"
#include "system_services.h"

#include <standin/win32.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace standin::win32 {

namespace {

// The DELETE access right; system code never asks for it, but the whole-file
// calls below open with it as Windows does.
constexpr DWORD kDeleteRight = 0x00010000;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr size_t kCopyChunk = 65536;

struct FileObject : KernelObject {
    int fd = -1;
    std::string windowsPath;
    DWORD access = 0;  // kAccess* bits
    DWORD share = 0;
    dev_t device = 0;
    ino_t inode = 0;
    ~FileObject() override {
        if (fd >= 0) close(fd);
    }
};

DWORD AccessKinds(DWORD rights) {
    DWORD kinds = 0;
    if (rights & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) kinds |= kAccessRead;
    if (rights & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA))
        kinds |= kAccessWrite;
    if (rights & (kDeleteRight | GENERIC_ALL)) kinds |= kAccessDelete;
    return kinds;
}

// Only append rights: every write goes to the end.
bool AppendOnly(DWORD rights) {
    return (rights & FILE_APPEND_DATA) &&
           !(rights & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA));
}

bool Fail(DWORD error) {
    SetLastError(error);
    return false;
}

// A file without write permission for its owner is a read-only file.
bool IsReadOnly(const struct stat64& info) { return (info.st_mode & S_IWUSR) == 0; }

FileObject* FindFileHandle(HANDLE handle) { return FindHandleOf<FileObject>(handle); }

FileObject* FindFile(HANDLE handle) {
    FileObject* file = FindFileHandle(handle);
    if (file == nullptr) SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

// Reads or writes all of a count, as a disk file does, unless the file ends.
bool TransferAll(int fd, uint8_t* data, size_t count, bool write, size_t& done) {
    done = 0;
    while (done < count) {
        ssize_t n = write ? ::write(fd, data + done, count - done) : ::read(fd, data + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        done += size_t(n);
    }
    return true;
}

// Copies one open file's bytes into another.
DWORD CopyContents(int in, int out, const DrivePlace& from, const DrivePlace& to) {
    std::string buffer(kCopyChunk, '\0');
    auto* bytes = reinterpret_cast<uint8_t*>(buffer.data());
    for (;;) {
        size_t got = 0, put = 0;
        if (!TransferAll(in, bytes, kCopyChunk, false, got)) return from.Error(errno);
        if (got == 0) return 0;
        if (!TransferAll(out, bytes, got, true, put)) return to.Error(errno);
        if (put < got) return ERROR_DISK_FULL;
    }
}

// The source of a copy or of a move between file systems, opened for
// reading, and the destination made or truncated; both closed by the
// caller. On a failure both are -1.
DWORD OpenCopyEnds(const DrivePlace& from, const DrivePlace& to, const struct stat64& source, int& in, int& out) {
    in = from.Open(O_RDONLY);
    struct stat64 opened;
    if (in < 0) return from.Error(errno);
    // Another file took the source's name since it was looked at.
    if (fstat64(in, &opened) != 0 || opened.st_dev != source.st_dev || opened.st_ino != source.st_ino) {
        close(in);
        in = -1;
        return ERROR_FILE_NOT_FOUND;
    }
    out = to.Open(O_WRONLY | O_CREAT | O_TRUNC);
    if (out < 0) {
        DWORD error = to.Error(errno);
        close(in);
        in = -1;
        return error;
    }
    return 0;
}

}  // namespace

DWORD CheckSharing(dev_t device, ino_t inode, DWORD access, DWORD share) {
    // An opening without data access (attributes only) takes part in no
    // sharing check, on either side.
    if (access == 0) return 0;
    DWORD error = 0;
    ForEachHandle([&](KernelObject& object) {
        auto* file = dynamic_cast<FileObject*>(&object);
        if (file == nullptr || file->device != device || file->inode != inode || file->access == 0)
            return;
        auto excludes = [](DWORD kinds, DWORD shareMode) {
            return ((kinds & kAccessRead) && !(shareMode & FILE_SHARE_READ)) ||
                   ((kinds & kAccessWrite) && !(shareMode & FILE_SHARE_WRITE)) ||
                   ((kinds & kAccessDelete) && !(shareMode & FILE_SHARE_DELETE));
        };
        if (excludes(access, file->share) || excludes(file->access, share))
            error = ERROR_SHARING_VIOLATION;
    });
    return error;
}

void ResetFiles() {
    // Every kind of kernel object closes with the files: events and COM
    // ports as well.
    CloseAllHandles();
}

size_t OpenFileCount() {
    return CountHandles([](KernelObject& o) { return dynamic_cast<FileObject*>(&o) != nullptr; });
}

DWORD SetOpenFileLength(HANDLE handle, uint64_t length) {
    FileObject* file = FindFileHandle(handle);
    if (file == nullptr) return ERROR_INVALID_HANDLE;
    if (!(file->access & kAccessWrite)) return ERROR_ACCESS_DENIED;
    if (length > uint64_t(INT64_MAX) || ftruncate64(file->fd, off64_t(length)) != 0)
        return ErrorFromErrno(errno, file->windowsPath);
    return 0;
}

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                          LPSECURITY_ATTRIBUTES, DWORD creationDisposition, DWORD flagsAndAttributes,
                          HANDLE) {
    // A communications resource is a device, never a file of a drive.
    if (HANDLE port; OpenIfSerialPort(fileName, creationDisposition, flagsAndAttributes, port)) return port;
    if (creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING ||
        (creationDisposition == TRUNCATE_EXISTING && !(AccessKinds(desiredAccess) & kAccessWrite))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    DWORD access = AccessKinds(desiredAccess);
    bool truncate = creationDisposition == CREATE_ALWAYS || creationDisposition == TRUNCATE_EXISTING;
    // The name is walked again when what it names changed between the
    // checks and the opening (a link put in place of the file, another
    // file put there), so that what is opened is what was checked.
    for (int walk = 0; walk < kMaxWalks; ++walk) {
        DrivePlace place;
        struct stat64 info;
        bool exists = false;
        DWORD error = LocateEntry(fileName, place, info, exists);
        if (error == 0) {
            if (exists) {
                if (S_ISDIR(info.st_mode))
                    error = ERROR_ACCESS_DENIED;
                else if (creationDisposition == CREATE_NEW)
                    error = ERROR_FILE_EXISTS;
                else if (IsReadOnly(info) && ((access & kAccessWrite) || truncate))
                    error = ERROR_ACCESS_DENIED;
                else
                    error = CheckSharing(info.st_dev, info.st_ino, access, shareMode);
            } else if (creationDisposition == OPEN_EXISTING || creationDisposition == TRUNCATE_EXISTING) {
                error = place.Error(ENOENT);
            }
        }
        if (error != 0) {
            SetLastError(error);
            return INVALID_HANDLE_VALUE;
        }
        // Opened for writing to truncate, whatever the access asked for:
        // truncation is part of the disposition. The handle's own access
        // decides what it may do.
        const bool reads = (access & kAccessRead) != 0;
        const bool writes = (access & kAccessWrite) || (exists && truncate);
        int flags = reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
        if (AppendOnly(desiredAccess)) flags |= O_APPEND;
        if (!exists) flags |= O_CREAT | O_EXCL;
        int fd = place.Open(flags);
        struct stat64 opened;
        if (fd < 0) {
            // A link or another entry took the name since it was looked at.
            if (errno == ELOOP || (!exists && errno == EEXIST) || (exists && errno == ENOENT)) continue;
            SetLastError(place.Error(errno));
            return INVALID_HANDLE_VALUE;
        }
        if (fstat64(fd, &opened) != 0 || (exists && (opened.st_dev != info.st_dev || opened.st_ino != info.st_ino))) {
            close(fd);
            continue;
        }
        if (exists && truncate && ftruncate64(fd, 0) != 0) {
            SetLastError(place.Error(errno));
            close(fd);
            return INVALID_HANDLE_VALUE;
        }
        auto file = std::make_unique<FileObject>();
        file->fd = fd;
        file->windowsPath = place.Windows();
        file->access = access;
        file->share = shareMode & kShareAll;
        file->device = opened.st_dev;
        file->inode = opened.st_ino;
        bool reopened = exists && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS);
        SetLastError(reopened ? ERROR_ALREADY_EXISTS : NO_ERROR);
        return AddHandle(std::move(file));
    }
    // The name kept changing: it names nothing that stays.
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
}

BOOL WINAPI ReadFile(HANDLE handle, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                     LPOVERLAPPED overlapped) {
    if (BOOL result; ReadIfSerialPort(handle, buffer, bytesToRead, bytesRead, overlapped, result)) return result;
    if (bytesRead != nullptr) *bytesRead = 0;
    FileObject* file = FindFile(handle);
    if (file == nullptr) return FALSE;
    if (overlapped != nullptr || (buffer == nullptr && bytesToRead > 0))
        return Fail(ERROR_INVALID_PARAMETER);
    if (!(file->access & kAccessRead)) return Fail(ERROR_ACCESS_DENIED);
    size_t done = 0;
    bool ok = TransferAll(file->fd, static_cast<uint8_t*>(buffer), bytesToRead, false, done);
    if (bytesRead != nullptr) *bytesRead = DWORD(done);
    if (!ok) return Fail(ErrorFromErrno(errno, file->windowsPath));
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE handle, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                      LPOVERLAPPED overlapped) {
    if (BOOL result; WriteIfSerialPort(handle, buffer, bytesToWrite, bytesWritten, overlapped, result))
        return result;
    if (bytesWritten != nullptr) *bytesWritten = 0;
    FileObject* file = FindFile(handle);
    if (file == nullptr) return FALSE;
    if (overlapped != nullptr || (buffer == nullptr && bytesToWrite > 0))
        return Fail(ERROR_INVALID_PARAMETER);
    if (!(file->access & kAccessWrite)) return Fail(ERROR_ACCESS_DENIED);
    size_t done = 0;
    auto* bytes = static_cast<uint8_t*>(const_cast<void*>(buffer));
    bool ok = TransferAll(file->fd, bytes, bytesToWrite, true, done);
    if (bytesWritten != nullptr) *bytesWritten = DWORD(done);
    if (!ok) return Fail(ErrorFromErrno(errno, file->windowsPath));
    if (done < bytesToWrite) return Fail(ERROR_DISK_FULL);
    return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE handle, LONG distanceToMove, PLONG distanceToMoveHigh,
                            DWORD moveMethod) {
    FileObject* file = FindFile(handle);
    if (file == nullptr) return INVALID_SET_FILE_POINTER;
    // With the high part, the distance is the 64-bit value of both halves;
    // without it, the signed 32-bit value alone.
    int64_t distance = distanceToMove;
    if (distanceToMoveHigh != nullptr)
        distance = int64_t((uint64_t(uint32_t(*distanceToMoveHigh)) << 32) | uint32_t(distanceToMove));
    // The origin is read without moving, so that a refused seek leaves the
    // position where it was.
    int64_t origin = 0;
    struct stat64 info;
    if (moveMethod == FILE_CURRENT)
        origin = lseek64(file->fd, 0, SEEK_CUR);
    else if (moveMethod == FILE_END)
        origin = fstat64(file->fd, &info) == 0 ? int64_t(info.st_size) : -1;
    else if (moveMethod != FILE_BEGIN)
        origin = -1;
    if (origin < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    int64_t target = origin + distance;
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceToMoveHigh == nullptr && target > int64_t(0xFFFFFFFE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (lseek64(file->fd, target, SEEK_SET) < 0) {
        SetLastError(ErrorFromErrno(errno, file->windowsPath));
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceToMoveHigh != nullptr) *distanceToMoveHigh = LONG(uint64_t(target) >> 32);
    // A low part of 0xFFFFFFFF is a position, not a failure, when the last
    // error is clear.
    SetLastError(NO_ERROR);
    return DWORD(uint64_t(target));
}

DWORD WINAPI GetFileSize(HANDLE handle, LPDWORD fileSizeHigh) {
    FileObject* file = FindFile(handle);
    struct stat64 info;
    if (file == nullptr) return INVALID_FILE_SIZE;
    if (fstat64(file->fd, &info) != 0) {
        SetLastError(ErrorFromErrno(errno, file->windowsPath));
        return INVALID_FILE_SIZE;
    }
    if (fileSizeHigh != nullptr) *fileSizeHigh = DWORD(uint64_t(info.st_size) >> 32);
    SetLastError(NO_ERROR);
    return DWORD(uint64_t(info.st_size));
}

BOOL WINAPI FlushFileBuffers(HANDLE handle) {
    FileObject* file = FindFile(handle);
    if (file == nullptr) return FALSE;
    // Writes go straight to the machine's file; nothing is held back here.
    if (!(file->access & kAccessWrite)) return Fail(ERROR_ACCESS_DENIED);
    return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR fileName) {
    DrivePlace place;
    struct stat64 info;
    bool exists = false;
    if (DWORD error = LocateEntry(fileName, place, info, exists)) return Fail(error);
    if (!exists) return Fail(place.Error(ENOENT));
    if (S_ISDIR(info.st_mode) || IsReadOnly(info)) return Fail(ERROR_ACCESS_DENIED);
    if (DWORD error = CheckSharing(info.st_dev, info.st_ino, kAccessDelete, kShareAll)) return Fail(error);
    if (unlinkat(place.Folder(), place.Leaf().c_str(), 0) != 0) return Fail(place.Error(errno));
    return TRUE;
}

BOOL WINAPI MoveFileA(LPCSTR existingFileName, LPCSTR newFileName) {
    DrivePlace from, to;
    struct stat64 source, target;
    bool sourceExists = false, targetExists = false;
    if (DWORD error = LocateEntry(existingFileName, from, source, sourceExists)) return Fail(error);
    if (DWORD error = LocateEntry(newFileName, to, target, targetExists)) return Fail(error);
    if (!sourceExists) return Fail(from.Error(ENOENT));
    if (to.FolderMissing()) return Fail(ERROR_PATH_NOT_FOUND);
    std::string leaf = to.Leaf();
    if (targetExists) {
        // Only a change of case in the same name may land on an existing entry.
        if (target.st_dev != source.st_dev || target.st_ino != source.st_ino) return Fail(ERROR_ALREADY_EXISTS);
        leaf = to.Windows().substr(to.Windows().rfind('\\') + 1);
    }
    if (!S_ISDIR(source.st_mode)) {
        if (DWORD error = CheckSharing(source.st_dev, source.st_ino, kAccessDelete, kShareAll)) return Fail(error);
    }
    if (renameat(from.Folder(), from.Leaf().c_str(), to.Folder(), leaf.c_str()) == 0) return TRUE;
    if (errno != EXDEV) return Fail(to.Error(errno));
    // Another mapped directory on another file system: files are copied and
    // the original removed; directories cannot move there.
    if (S_ISDIR(source.st_mode)) return Fail(ERROR_NOT_SAME_DEVICE);
    int in = -1, out = -1;
    if (DWORD error = OpenCopyEnds(from, to, source, in, out)) return Fail(error);
    DWORD error = CopyContents(in, out, from, to);
    if (error == 0) fchmod(out, source.st_mode & 07777);
    close(in);
    close(out);
    if (error != 0) return Fail(error);
    unlinkat(from.Folder(), from.Leaf().c_str(), 0);
    return TRUE;
}

BOOL WINAPI CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists) {
    DrivePlace from, to;
    struct stat64 source, target;
    bool sourceExists = false, targetExists = false;
    if (DWORD error = LocateEntry(existingFileName, from, source, sourceExists)) return Fail(error);
    if (DWORD error = LocateEntry(newFileName, to, target, targetExists)) return Fail(error);
    if (!sourceExists) return Fail(from.Error(ENOENT));
    if (S_ISDIR(source.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    if (DWORD error = CheckSharing(source.st_dev, source.st_ino, kAccessRead, FILE_SHARE_READ | FILE_SHARE_WRITE))
        return Fail(error);
    if (targetExists) {
        if (failIfExists) return Fail(ERROR_FILE_EXISTS);
        if (S_ISDIR(target.st_mode) || IsReadOnly(target)) return Fail(ERROR_ACCESS_DENIED);
        if (target.st_dev == source.st_dev && target.st_ino == source.st_ino) return Fail(ERROR_SHARING_VIOLATION);
        if (DWORD error = CheckSharing(target.st_dev, target.st_ino, kAccessWrite, 0)) return Fail(error);
    }
    int in = -1, out = -1;
    if (DWORD error = OpenCopyEnds(from, to, source, in, out)) return Fail(error);
    DWORD error = CopyContents(in, out, from, to);
    if (error == 0) fchmod(out, source.st_mode & 07777);
    close(in);
    close(out);
    if (error != 0) return Fail(error);
    return TRUE;
}

DWORD WINAPI GetFileAttributesA(LPCSTR fileName) {
    DrivePlace place;
    struct stat64 info;
    bool exists = false;
    DWORD error = LocateEntry(fileName, place, info, exists);
    if (error == 0 && !exists) error = place.Error(ENOENT);
    if (error != 0) {
        SetLastError(error);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    // A file written on Windows carries the archive attribute.
    return FILE_ATTRIBUTE_ARCHIVE | (IsReadOnly(info) ? FILE_ATTRIBUTE_READONLY : 0);
}

BOOL WINAPI CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES) {
    DrivePlace place;
    if (DWORD error = LocateOnDrive(pathName, place)) return Fail(error);
    if (place.FolderMissing()) return Fail(ERROR_PATH_NOT_FOUND);
    if (mkdirat(place.Folder(), place.Leaf().c_str(), 0777) == 0) return TRUE;
    return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : place.Error(errno));
}

}  // extern "C"
