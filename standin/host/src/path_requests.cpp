// Symbolic paths and file paths: the requests that list the symbolic paths
// and give their folders, split and join paths, and turn paths from one
// syntax into the other. Path buffers are the callers' 260-byte ones.
#include "request_families.h"

#include <cctype>
#include <cstring>

namespace standin {

namespace {

using orvik::Result;

// The name and path items are texts the caller passes; a missing one is a
// bad name.
std::string TextItem(const RequestCall& call, size_t i) {
    const char* text = call.Text(i);
    return text ? std::string(text, strnlen(text, kHostPathBuffer)) : std::string();
}

bool WriteText(RequestCall& call, size_t item, const std::string& text) {
    char* out = call.Pointer<char>(item);
    if (out == nullptr) return false;
    CopyText(out, text, kHostPathBuffer);
    return true;
}

// '*' stands for any run of characters; letters compare without case.
bool Matches(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return name.empty();
    if (pattern[0] == '*') {
        for (size_t skip = 0; skip <= name.size(); ++skip)
            if (Matches(pattern.substr(1), name.substr(skip))) return true;
        return false;
    }
    return !name.empty() && std::toupper(uint8_t(pattern[0])) == std::toupper(uint8_t(name[0])) &&
           Matches(pattern.substr(1), name.substr(1));
}

// The last separator of a path: a backslash or slash in a Windows path, a
// colon in one of the host's.
size_t LastSeparator(const std::string& path) {
    if (path.find_first_of("\\/") != std::string::npos) return path.find_last_of("\\/");
    return path.rfind(':');
}

// 58: text handle (out), match pattern, separator, options (unused): the
// names of the matching symbolic paths, each followed by the separator, in
// the order made; the handle holds the text without terminator.
void ListPathNames(Host& host, RequestCall& call) {
    Handle list = call.HandleItem(0);
    if (!host.Memory().IsHandle(list)) {
        call.result = nilHandleErr;
        return;
    }
    const char* pattern = call.Text(1);
    const char* separator = call.Text(2);
    std::string text;
    for (const SymbolicPath& p : host.Files().SymbolicPaths()) {
        if (pattern != nullptr && !Matches(pattern, p.name)) continue;
        text += p.name;
        text += separator ? separator : ";";
    }
    if (!host.Memory().ResizeHandle(list, int32_t(text.size()))) {
        call.result = memFullErr;
        return;
    }
    if (!text.empty()) std::memcpy(*list, text.data(), text.size());
    call.note = text;
    call.result = 0;
}

// 66: symbolic path name; volume reference (16-bit), directory id and a
// third value (32-bit), all out.
void SymbolicPathFolder(Host& host, RequestCall& call) {
    std::string name = TextItem(call, 0);
    call.note = name;
    Result<int16_t> reference = host.Files().SymbolicPathReference(name);
    if (!reference) {
        call.result = reference.error();
        return;
    }
    if (auto* volume = call.Pointer<int16_t>(1)) *volume = *reference;
    if (auto* directoryID = call.Pointer<int32_t>(2)) *directoryID = host.Files().Folder(*reference)->directoryID;
    if (auto* third = call.Pointer<int32_t>(3)) *third = 0;
    call.result = 0;
}

// 168: symbolic path name; directory (out).
void SymbolicPathDirectory(Host& host, RequestCall& call) {
    std::string name = TextItem(call, 0);
    call.note = name;
    const SymbolicPath* path = host.Files().FindSymbolicPath(name);
    if (path == nullptr) {
        call.result = kHostNoSuchSymbolicPath;
        return;
    }
    call.result = WriteText(call, 1, path->directory) ? 0 : paramErr;
}

// 169: full path; directory (out, with its separator); file name (out).
void SplitFullPath(RequestCall& call) {
    std::string path = TextItem(call, 0);
    if (path.size() >= kHostPathBuffer) {
        call.result = kHostPathTooLong;
        return;
    }
    size_t at = LastSeparator(path);
    std::string directory = at == std::string::npos ? std::string() : path.substr(0, at + 1);
    std::string file = at == std::string::npos ? path : path.substr(at + 1);
    bool ok = WriteText(call, 1, directory);
    ok = WriteText(call, 2, file) && ok;
    call.result = ok ? 0 : paramErr;
}

// 170: directory; file name or partial path; full path (out). Both may be
// in either syntax; the result is a Windows path.
void JoinDirectoryAndFile(RequestCall& call) {
    Result<std::string> directory = WindowsPathFromHost(TextItem(call, 0));
    Result<std::string> file = WindowsPathFromHost(TextItem(call, 1));
    if (!directory || !file) {
        call.result = !directory ? directory.error() : file.error();
        return;
    }
    std::string joined = *directory;
    std::string rest = *file;
    while (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) rest.erase(0, 1);
    if (!joined.empty() && joined.back() != '\\' && joined.back() != '/' && !rest.empty()) joined += '\\';
    joined += rest;
    if (joined.size() >= kHostPathBuffer) {
        call.result = kHostPathTooLong;
        return;
    }
    call.result = WriteText(call, 2, joined) ? 0 : paramErr;
}

// 171 and 172: the path buffer, rewritten in place.
void ConvertInPlace(RequestCall& call, Result<std::string> (*convert)(std::string_view)) {
    char* buffer = call.Pointer<char>(0);
    if (buffer == nullptr) {
        call.result = paramErr;
        return;
    }
    std::string path(buffer, strnlen(buffer, kHostPathBuffer));
    Result<std::string> converted = convert(path);
    if (!converted) {
        call.result = converted.error();
        return;
    }
    call.note = path + " -> " + *converted;
    CopyText(buffer, *converted, kHostPathBuffer);
    call.result = 0;
}

}  // namespace

void RegisterPathRequests(Host& host) {
    host.SetRequestHandler(58, [&host](RequestCall& call) { ListPathNames(host, call); });
    host.SetRequestHandler(66, [&host](RequestCall& call) { SymbolicPathFolder(host, call); });
    host.SetRequestHandler(168, [&host](RequestCall& call) { SymbolicPathDirectory(host, call); });
    host.SetRequestHandler(169, [](RequestCall& call) { SplitFullPath(call); });
    host.SetRequestHandler(170, [](RequestCall& call) { JoinDirectoryAndFile(call); });
    host.SetRequestHandler(171, [](RequestCall& call) { ConvertInPlace(call, HostPathFromWindows); });
    host.SetRequestHandler(172, [](RequestCall& call) { ConvertInPlace(call, WindowsPathFromHost); });
}

}  // namespace standin
