// Colon paths and Windows paths.
#include <loaders/colon_paths.h>

#include <cstring>
#include <string>
#include <string_view>

int32_t ColonPathToWinPath(char* path, size_t bufferSize) {
    // A name holding a backslash or a slash is a Windows path already, and a
    // name without any colon is the same in both forms. A colon after the
    // drive's then names no folder: D:\sub:x is the file sub:x of the
    // drive's root, as the host and every other loader read that name.
    if (std::strpbrk(path, "\\/") != nullptr || std::strchr(path, ':') == nullptr) return 0;
    const std::string_view colon(path);
    std::string windows;
    int32_t changed = 0;
    size_t at = 0;
    if (colon[0] == ':') {
        // A partial path: its first colon only says so.
        at = 1;
        ++changed;
    } else {
        // C:data names the folder data on drive C; Windows needs C:\data.
        at = colon.find(':') + 1;
        windows.assign(colon.substr(0, at));
        windows += '\\';
        ++changed;
    }
    // Each further colon separates two names; one that follows another
    // colon goes up a folder.
    while (at < colon.size()) {
        const size_t next = colon.find(':', at);
        const std::string_view part = colon.substr(at, next == std::string_view::npos ? next : next - at);
        if (part.empty()) {
            windows += "..\\";
        } else {
            windows += part;
            if (next != std::string_view::npos) windows += '\\';
        }
        if (next == std::string_view::npos) break;
        ++changed;
        at = next + 1;
    }
    if (windows.size() + 1 > bufferSize) return -1;
    std::memcpy(path, windows.c_str(), windows.size() + 1);
    return changed;
}

int32_t WinPathToColonPath(char* path) {
    int32_t changed = 0;
    size_t out = 0;
    for (size_t i = 0; path[i] != '\0'; ++i) {
        char c = path[i];
        if (c == '\\') {
            ++changed;
            // A separator right after the drive colon (or another separator)
            // adds nothing in colon form, where "::" would mean the parent.
            if (out > 0 && path[out - 1] == ':') continue;
            c = ':';
        }
        path[out++] = c;
    }
    path[out] = '\0';
    return changed;
}

int32_t GetWinPathLocal(const char* path, char* out, size_t maximum) {
    size_t length = std::strlen(path);
    if (length >= maximum) {
        if (maximum > 0) out[0] = '\0';
        return kPathTooLongError;
    }
    std::memcpy(out, path, length + 1);
    // A colon path grows by its drive's separator and by "..\\" for each
    // folder it goes up: one that no longer fits is too long.
    if (ColonPathToWinPath(out, maximum + 1) < 0) {
        out[0] = '\0';
        return kPathTooLongError;
    }
    return 0;
}

const char* FileNameOfPath(const char* path) {
    // A Windows path's names may hold ':': its last '\\' or '/' ends the
    // folder. A path without either is in the colon syntax.
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    if (name != path) return name;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == ':') name = p + 1;
    return name;
}

bool ReplaceExtension(char* path, const char* extension, size_t bufferSize) {
    if (path == nullptr || extension == nullptr || path[0] == '\0' || extension[0] == '\0')
        return false;
    // Only a "." of the file name itself: a folder's "." is not an extension.
    const char* name = FileNameOfPath(path);
    char* dot = std::strrchr(const_cast<char*>(name), '.');
    if (dot == nullptr) return false;
    size_t stem = size_t(dot - path) + 1;
    if (stem + std::strlen(extension) + 1 > bufferSize) return false;
    std::strcpy(dot + 1, extension);
    return true;
}
