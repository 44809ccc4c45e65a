// The host's colon path syntax and Windows paths, one into the other.
#include <standin/host_files.h>

#include <windows.h>

#include <cctype>
#include <vector>

namespace standin {

namespace {

using orvik::Err;
using orvik::Result;

constexpr size_t kMaxPath = kHostPathBuffer - 1;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasWindowsSeparator(std::string_view path) {
    return path.find_first_of("\\/") != std::string_view::npos;
}

// The parts between separators, empty ones included.
std::vector<std::string_view> Split(std::string_view text, bool (*separator)(char)) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || separator(text[i])) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

Result<std::string> Checked(std::string path) {
    if (path.size() > kMaxPath) return Err(kHostPathTooLong);
    return path;
}

}  // namespace

bool IsFullWindowsPath(std::string_view path) {
    return path.size() >= 3 && std::isalpha(uint8_t(path[0])) && path[1] == ':' && IsSeparator(path[2]);
}

std::string FullWindowsPath(const std::string& path, bool directory) {
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full) return {};
    std::string text(full, n);
    if (directory && !text.empty() && text.back() != '\\') text += '\\';
    return text;
}

Result<std::string> HostPathFromWindows(std::string_view path) {
    if (path.size() > kMaxPath) return Err(kHostPathTooLong);
    if (!HasWindowsSeparator(path)) return std::string(path);
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return Err(bdNamErr);

    std::string rest(path);
    std::string out;
    bool full = IsFullWindowsPath(rest);
    if (!full && (IsSeparator(rest[0]) || (rest.size() >= 2 && rest[1] == ':'))) {
        // Rooted on the current drive, or relative to a drive's current
        // directory: only the full form has a colon path.
        rest = FullWindowsPath(rest, false);
        if (rest.empty()) return Err(bdNamErr);
        full = true;
    }
    if (full) {
        out = rest.substr(0, 2);  // the volume and its colon
        rest = rest.substr(3);
    } else {
        out = ":";  // a partial path
    }
    bool endsInFolder = !rest.empty() && IsSeparator(rest.back());
    std::vector<std::string_view> parts = rest.empty() ? std::vector<std::string_view>{} : Split(rest, IsSeparator);
    if (endsInFolder) parts.pop_back();
    // Each ".." goes up one folder: one colon more after a folder's colon,
    // two after a name; "." and empty parts add nothing.
    for (std::string_view part : parts) {
        // A name holding a colon (which the drives' folders may have) has no
        // spelling in the colon syntax, where it would part two names: such
        // a path keeps its Windows form, which names it.
        if (part.find(':') != std::string_view::npos) return Err(bdNamErr);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            out += out.back() == ':' ? ":" : "::";
            continue;
        }
        if (out.back() != ':') out += ':';
        out += part;
    }
    if (endsInFolder && out.back() != ':') out += ':';
    return Checked(out);
}

Result<std::string> WindowsPathFromHost(std::string_view path) {
    if (path.size() > kMaxPath) return Err(kHostPathTooLong);
    if (HasWindowsSeparator(path) || path.find(':') == std::string_view::npos) return std::string(path);

    std::string out;
    size_t i = 0;
    if (path[0] == ':') {
        // A partial path: its first colon only says so; each further colon of
        // the run goes up one folder.
        i = 1;
    } else {
        size_t colon = path.find(':');
        std::string_view volume = path.substr(0, colon);
        if (volume.size() != 1 || !std::isalpha(uint8_t(volume[0]))) return Err(nsvErr);
        out = std::string(volume) + ":\\";
        i = colon + 1;
    }
    while (i < path.size()) {
        size_t colon = path.find(':', i);
        std::string_view part = path.substr(i, colon == std::string_view::npos ? std::string_view::npos : colon - i);
        if (part.empty()) {
            out += "..\\";
        } else {
            out += part;
            if (colon != std::string_view::npos) out += '\\';
        }
        if (colon == std::string_view::npos) break;
        i = colon + 1;
    }
    return Checked(out);
}

}  // namespace standin
