// Colon paths and Windows paths.
#include <loaders/colon_paths.h>

#include <cstring>

int32_t ColonPathToWinPath(char* path, size_t bufferSize) {
    size_t length = std::strlen(path);
    int32_t changed = 0;
    // "C:data" names the folder "data" on drive C; Windows needs "C:\data".
    if (length >= 2 && path[0] != ':' && path[1] == ':' && path[2] != '\\') {
        if (length + 2 > bufferSize) return -1;
        std::memmove(path + 3, path + 2, length - 2 + 1);
        path[2] = '\\';
        ++length;
        ++changed;
    }
    size_t start = length >= 3 && path[1] == ':' && path[2] == '\\' ? 3 : 0;
    for (size_t i = start; i < length; ++i) {
        if (path[i] == ':') {
            path[i] = '\\';
            ++changed;
        }
    }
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
    // Fewer than `maximum` characters plus the one insertion fit the buffer.
    ColonPathToWinPath(out, maximum + 1);
    return 0;
}

const char* FileNameOfPath(const char* path) {
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == ':' || *p == '\\') name = p + 1;
    return name;
}

bool ReplaceExtension(char* path, const char* extension, size_t bufferSize) {
    if (path == nullptr || extension == nullptr || path[0] == '\0' || extension[0] == '\0')
        return false;
    // Only a "." of the file name itself: a folder's "." is not an extension.
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '\\' || *p == ':' || *p == '/') name = p + 1;
    char* dot = std::strrchr(const_cast<char*>(name), '.');
    if (dot == nullptr) return false;
    size_t stem = size_t(dot - path) + 1;
    if (stem + std::strlen(extension) + 1 > bufferSize) return false;
    std::strcpy(dot + 1, extension);
    return true;
}
