// Windows paths: the current directory, full path names, and the files of
// this machine that they name through the drive map.
#include "system_services.h"

#include <standin/win32.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <direct.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace standin::win32 {

namespace {

// A fresh process stands in the root of drive C.
constexpr const char* kInitialDirectory = "C:\\";
// The temporary directory when neither TMP nor TEMP holds a Windows path.
constexpr const char* kDefaultTempDirectory = "C:\\TEMP\\";

// Built on first use and handed out by reference, so that SetCurrentDirectoryA and ResetPaths
// assign the one copy that relative paths, _getcwd and GetCurrentDirectoryA read.
std::string& CurrentDirectory() {
    static std::string directory = kInitialDirectory;
    return directory;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDrive(const char* path) {
    return std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// Runs of separators and those at either end yield no empty names: "\a\\b/" gives "a" and "b".
std::vector<std::string> SplitComponents(std::string_view text) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (IsSeparator(c)) {
            if (!part.empty()) parts.push_back(std::move(part));
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    if (!part.empty()) parts.push_back(std::move(part));
    return parts;
}

// Copies a text out the way the kernel32 string getters do: the length
// without the terminator when it fits, else the size needed with it.
DWORD CopyOut(const std::string& text, DWORD bufferLength, LPSTR buffer) {
    // For "C:\", three characters, a buffer of 3 answers 4 and stays untouched, while a buffer of
    // 4 is filled and answers 3.
    if (buffer == nullptr || bufferLength <= text.size()) return DWORD(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return DWORD(text.size());
}

}  // namespace

bool IsDriveRootedPath(const char* path) {
    return path != nullptr && HasDrive(path) && IsSeparator(path[2]);
}

// Works on the text alone and sets full only on success. With "C:\WORK" current, "..\a\.\b/"
// starts from WORK, pops it for "..", skips "." and comes out as "C:\a\b\".
DWORD FullWindowsPath(const char* path, std::string& full) {
    if (path == nullptr || path[0] == '\0') return ERROR_PATH_NOT_FOUND;
    if (IsSeparator(path[0]) && IsSeparator(path[1])) return ERROR_BAD_PATHNAME;  // no shares
    const std::string& current = CurrentDirectory();
    char drive = current[0];
    std::string base;  // the directory a relative path starts from, without drive
    const char* rest = path;
    if (HasDrive(path)) {
        drive = char(std::toupper(static_cast<unsigned char>(path[0])));
        rest = path + 2;
        // "X:name" is relative to the current directory when it is on drive
        // X, else to the drive's root.
        if (!IsSeparator(rest[0]) && drive == current[0]) base = current.substr(2);
    } else if (!IsSeparator(path[0])) {
        // A path that starts with one separator leaves base empty and so begins at the root of the
        // current drive. substr(2) cuts the drive off: "C:\WORK" becomes "\WORK".
        base = current.substr(2);
    }
    std::vector<std::string> parts;
    for (std::string& part : SplitComponents(base)) parts.push_back(std::move(part));
    for (std::string& part : SplitComponents(rest)) {
        if (part == ".") continue;
        if (part == "..") {
            // At the root there is nothing to pop, so "C:\..\a" is "C:\a".
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(std::move(part));
    }
    full.assign(1, drive);
    full += ":\\";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) full += '\\';
        full += parts[i];
    }
    size_t length = std::strlen(path);
    // A trailing separator is kept as a backslash; a bare root already ends in one and must not
    // get a second.
    if (!parts.empty() && IsSeparator(path[length - 1])) full += '\\';
    return 0;
}

DWORD ErrorFromErrno(int error, const std::string& native) {
    switch (error) {
    case ENOENT: {
        // A missing file and a missing directory on the way both give ENOENT, so the parent is
        // looked up to tell them apart. For "/a/b" that is "/a".
        std::string parent = native;
        while (!parent.empty() && parent.back() == '/') parent.pop_back();
        size_t slash = parent.rfind('/');
        // A name without a slash lies in the process's own directory; the minimum of 1 keeps "/"
        // as the parent of "/b" instead of an empty text.
        parent = slash == std::string::npos ? "." : parent.substr(0, std::max<size_t>(slash, 1));
        struct stat64 info;
        bool directory = stat64(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        return directory ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
    case ENOTEMPTY:
        return ERROR_ALREADY_EXISTS;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    default:
        return ERROR_GEN_FAILURE;
    }
}

void ResetPaths() { CurrentDirectory() = kInitialDirectory; }

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

DWORD WINAPI GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
    return CopyOut(CurrentDirectory(), bufferLength, buffer);
}

BOOL WINAPI SetCurrentDirectoryA(LPCSTR pathName) {
    DrivePlace place;
    struct stat64 info;
    bool exists = false;
    DWORD error = LocateEntry(pathName, place, info, exists);
    // A missing entry turns into an error here, before info is read for its type.
    if (error == 0 && !exists) error = place.Error(ENOENT);
    if (error == 0 && !S_ISDIR(info.st_mode)) error = ERROR_DIRECTORY;
    if (error != 0) {
        SetLastError(error);
        return FALSE;
    }
    // Kept without a trailing backslash except for a drive's root.
    std::string directory = place.Windows();
    if (directory.size() > 3 && directory.back() == '\\') directory.pop_back();
    // Reached only when all checks passed, so a failed call leaves the old directory in force.
    CurrentDirectory() = directory;
    return TRUE;
}

DWORD WINAPI GetFullPathNameA(LPCSTR fileName, DWORD bufferLength, LPSTR buffer, LPSTR* filePart) {
    std::string full;
    if (DWORD error = FullWindowsPath(fileName, full)) {
        SetLastError(error);
        return 0;
    }
    DWORD n = CopyOut(full, bufferLength, buffer);
    // CopyOut answers the plain length only when it copied the text; otherwise n is one more,
    // buffer holds no name to point into, and *filePart stays as it was.
    if (filePart != nullptr && n == full.size()) {
        // FullWindowsPath puts a backslash after the drive, so one is found. In "C:\a\b.txt" the
        // last is at index 4 and the part starts at 5; a path that ends in a backslash gives null.
        size_t slash = full.rfind('\\');
        *filePart = slash + 1 < full.size() ? buffer + slash + 1 : nullptr;
    }
    return n;
}

DWORD WINAPI GetTempPathA(DWORD bufferLength, LPSTR buffer) {
    std::string directory = kDefaultTempDirectory;
    // TMP goes before TEMP. An unset variable comes as null and a machine path such as "/tmp" has
    // no drive; both are passed over.
    for (const char* name : {"TMP", "TEMP"}) {
        const char* value = std::getenv(name);
        if (IsDriveRootedPath(value)) {
            directory = value;
            break;
        }
    }
    if (directory.back() != '\\' && directory.back() != '/') directory += '\\';
    return CopyOut(directory, bufferLength, buffer);
}

char* _getcwd(char* buffer, int maxLength) {
    const std::string& directory = CurrentDirectory();
    size_t needed = directory.size() + 1;
    if (buffer == nullptr) {
        // The caller owns this block and releases it with free. A negative length counts as 0, and
        // the directory fits in any case: "C:\" with length 0 gets 4 bytes.
        buffer = static_cast<char*>(std::malloc(std::max<size_t>(needed, size_t(std::max(maxLength, 0)))));
        if (buffer == nullptr) {
            errno = ENOMEM;
            return nullptr;
        }
    } else if (maxLength < 0 || size_t(maxLength) < needed) {
        // The sign is tested first, since a negative length cast to size_t would pass as a huge
        // one.
        errno = ERANGE;
        return nullptr;
    }
    std::memcpy(buffer, directory.c_str(), needed);
    return buffer;
}

}  // extern "C"
