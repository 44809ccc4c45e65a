// Windows paths: the current directory, full path names, and the files of
// this machine that they name through the drive map.
#include "system_services.h"

#include <standin/win32.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <direct.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace standin::win32 {

namespace {

// A fresh process stands in the root of drive C.
constexpr const char* kInitialDirectory = "C:\\";
// The temporary directory when neither TMP nor TEMP holds a Windows path.
constexpr const char* kDefaultTempDirectory = "C:\\TEMP\\";
// Links one name may lead through, as many as the kernel follows.
constexpr int kMaxLinks = 40;

std::string& CurrentDirectory() {
    static std::string directory = kInitialDirectory;
    return directory;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDrive(const char* path) {
    return std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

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
    if (buffer == nullptr || bufferLength <= text.size()) return DWORD(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return DWORD(text.size());
}

// The entry of a directory whose name equals `name` without case; the first
// in byte order when several do, so that the choice does not depend on the
// order the directory lists them in.
bool FindWithoutCase(const std::string& directory, const std::string& name, std::string& found) {
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr) return false;
    bool any = false;
    while (dirent64* entry = readdir64(dir)) {
        if (strcasecmp(entry->d_name, name.c_str()) != 0) continue;
        if (!any || std::strcmp(entry->d_name, found.c_str()) < 0) found = entry->d_name;
        any = true;
    }
    closedir(dir);
    return any;
}

}  // namespace

bool IsDriveRootedPath(const char* path) {
    return path != nullptr && HasDrive(path) && IsSeparator(path[2]);
}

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
        base = current.substr(2);
    }
    std::vector<std::string> parts;
    for (std::string& part : SplitComponents(base)) parts.push_back(std::move(part));
    for (std::string& part : SplitComponents(rest)) {
        if (part == ".") continue;
        if (part == "..") {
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
    if (!parts.empty() && IsSeparator(path[length - 1])) full += '\\';
    return 0;
}

namespace {

// A name's component still to be walked: one of the Windows name, matched
// without case, or one of a link's target, a name of this machine taken as
// it is.
struct Component {
    std::string name;
    bool windows;
};

std::string Join(const std::string& directory, const std::string& name) {
    return directory == "/" ? "/" + name : directory + "/" + name;
}

// The components of a link's target: a machine path, whose only separator
// is '/'.
std::vector<std::string> SplitMachinePath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = std::min(path.find('/', start), path.size());
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool ReadLink(const std::string& link, std::string& target) {
    std::string buffer(256, '\0');
    for (;;) {
        ssize_t n = readlink(link.c_str(), buffer.data(), buffer.size());
        if (n < 0) return false;
        if (size_t(n) < buffer.size()) {
            target.assign(buffer.data(), size_t(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The machine path of a directory with every link followed; the path as it
// is when it cannot be had (it does not exist).
std::string RealDirectory(const std::string& directory) {
    char* real = realpath(directory.c_str(), nullptr);
    if (real == nullptr) return directory;
    std::string path = real;
    std::free(real);
    return path;
}

bool IsBelow(const std::string& path, const std::string& directory) {
    if (directory == "/" || path == directory) return true;
    return path.size() > directory.size() && path.compare(0, directory.size(), directory) == 0 &&
           path[directory.size()] == '/';
}

// The machine path of the Windows components `rest` (split at backslashes
// and slashes) below the drive's directory `root`, each link on the way
// followed; a name whose links lead out of the drive's directory is refused
// as a name outside every drive is.
DWORD PathBelowDrive(const std::string& root, std::string_view rest, std::string& native) {
    std::deque<Component> pending;
    for (std::string& part : SplitComponents(rest)) pending.push_back({std::move(part), true});
    // The path is built on the drive's directory as mapped until the first
    // link: below it every component walked so far is a directory of its
    // own, so the name cannot have left the drive.
    native = root;
    std::string realRoot;  // set once a link is followed
    bool existing = true;  // false once a component is missing: the rest is taken as written
    int links = 0;
    while (!pending.empty()) {
        Component part = std::move(pending.front());
        pending.pop_front();
        if (part.name == ".") continue;
        if (part.name == "..") {
            // Only a link's target goes up; what a missing folder's parent
            // would be is not known.
            if (!existing) return ERROR_PATH_NOT_FOUND;
            size_t slash = native.rfind('/');
            native = slash == 0 || slash == std::string::npos ? "/" : native.substr(0, slash);
            continue;
        }
        std::string candidate = Join(native, part.name);
        struct stat64 info;
        // A Windows name as written wins over one that differs only in case.
        if (existing && lstat64(candidate.c_str(), &info) != 0) {
            std::string found;
            existing = part.windows && FindWithoutCase(native, part.name, found) &&
                       lstat64((candidate = Join(native, found)).c_str(), &info) == 0;
        }
        if (existing && S_ISLNK(info.st_mode)) {
            std::string target;
            if (++links > kMaxLinks || !ReadLink(candidate, target)) return ERROR_PATH_NOT_FOUND;
            if (realRoot.empty()) {
                // From here on the path is the real one, for ".." to go up
                // where the link's target means and for the check at the end.
                realRoot = RealDirectory(root);
                const size_t below = root.size() + (root == "/" ? 0 : 1);
                native = native.size() > below ? Join(realRoot, native.substr(below)) : realRoot;
            }
            if (!target.empty() && target[0] == '/') native = "/";
            std::vector<std::string> parts = SplitMachinePath(target);
            for (auto it = parts.rbegin(); it != parts.rend(); ++it) pending.push_front({std::move(*it), false});
            continue;
        }
        native = std::move(candidate);
    }
    if (!realRoot.empty() && !IsBelow(native, realRoot)) return ERROR_PATH_NOT_FOUND;
    if (!rest.empty() && IsSeparator(rest.back()) && native.back() != '/') native += '/';
    return 0;
}

}  // namespace

DWORD ResolvePath(const char* path, ResolvedPath& out) {
    if (DWORD error = FullWindowsPath(path, out.windows)) return error;
    std::string root = MappedDirectory(out.windows[0]);
    if (root.empty()) return ERROR_PATH_NOT_FOUND;  // the drive is not mapped
    std::string rest = out.windows.substr(2);
    // The root itself ("X:\\") names the mapped directory as it is.
    if (rest.size() <= 1) rest.clear();
    return PathBelowDrive(root, rest, out.native);
}

DWORD ErrorFromErrno(int error, const std::string& native) {
    switch (error) {
    case ENOENT: {
        std::string parent = native;
        while (!parent.empty() && parent.back() == '/') parent.pop_back();
        size_t slash = parent.rfind('/');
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
    ResolvedPath path;
    DWORD error = ResolvePath(pathName, path);
    struct stat64 info;
    if (error == 0 && stat64(path.native.c_str(), &info) != 0)
        error = ErrorFromErrno(errno, path.native);
    if (error == 0 && !S_ISDIR(info.st_mode)) error = ERROR_DIRECTORY;
    if (error != 0) {
        SetLastError(error);
        return FALSE;
    }
    // Kept without a trailing backslash except for a drive's root.
    std::string directory = path.windows;
    if (directory.size() > 3 && directory.back() == '\\') directory.pop_back();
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
    if (filePart != nullptr && n == full.size()) {
        size_t slash = full.rfind('\\');
        *filePart = slash + 1 < full.size() ? buffer + slash + 1 : nullptr;
    }
    return n;
}

DWORD WINAPI GetTempPathA(DWORD bufferLength, LPSTR buffer) {
    std::string directory = kDefaultTempDirectory;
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
        buffer = static_cast<char*>(std::malloc(std::max<size_t>(needed, size_t(std::max(maxLength, 0)))));
        if (buffer == nullptr) {
            errno = ENOMEM;
            return nullptr;
        }
    } else if (maxLength < 0 || size_t(maxLength) < needed) {
        errno = ERANGE;
        return nullptr;
    }
    std::memcpy(buffer, directory.c_str(), needed);
    return buffer;
}

}  // extern "C"
