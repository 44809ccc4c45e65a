// Modules and their resources: the kernel32 and user32 calls that read a
// module's resource image.
#include "dde_link.h"
#include "desktop_windows.h"
#include "gdi_state.h"
#include "state.h"
#include "system_services.h"
#include "user32_state.h"

#include <standin/gfx.h>
#include <standin/win32.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace standin::win32 {

// Built on first use, so it is ready even when called while other static objects are being
// constructed.
State& TheState() {
    static State state;
    return state;
}

// A module's handle is the address of its Module. The handle is compared and not followed, so an
// unknown one simply gives null.
Module* FindModule(HMODULE module) {
    for (auto& m : TheState().modules)
        if (reinterpret_cast<HMODULE>(m.get()) == module) return m.get();
    return nullptr;
}

// Compares the whole path without regard to case; a bare file name does not match a full path.
Module* FindModuleByPath(const char* path) {
    if (path == nullptr) return nullptr;
    for (auto& m : TheState().modules)
        if (strcasecmp(m->path.c_str(), path) == 0) return m.get();
    return nullptr;
}

// A resource image that cannot be parsed still gives a registered module, only without resources.
HMODULE RegisterModule(const std::string& path, std::span<const uint8_t> resources) {
    auto module = std::make_unique<Module>();
    module->path = path;
    if (!resources.empty()) {
        auto entries = ParseResImage(resources);
        if (entries) module->resources = std::move(*entries);
    }
    // The handle must be taken before the move empties the pointer. It stays valid as the list
    // grows, because the list moves the owning pointers and not the modules.
    HMODULE handle = reinterpret_cast<HMODULE>(module.get());
    TheState().modules.push_back(std::move(module));
    return handle;
}

// This frees the module, so resource handles and resource addresses obtained from it must no
// longer be used.
void UnregisterModule(HMODULE module) {
    auto& modules = TheState().modules;
    std::erase_if(modules, [&](const auto& m) { return reinterpret_cast<HMODULE>(m.get()) == module; });
}

void ResetAll() {
    State& s = TheState();
    s.modules.clear();
    ResetLibraries();
    std::fill(std::begin(s.failVersion), std::end(s.failVersion), false);
    s.clockMs = 0;
    s.lastError = 0;
    s.drives.clear();
    ResetSystemServices();
    CloseRemoteLinks();
    LeaveDesktop();
    ResetUser32();
    ResetGdi();
    standin::graphics::Reset();
}

namespace {

// The first entry that matches wins. The pointer leads into the module's own list and lasts no
// longer than the module.
const ResEntry* FindEntry(HMODULE module, const ResId& type, const ResId& name) {
    Module* m = FindModule(module);
    if (m == nullptr) return nullptr;
    for (const ResEntry& e : m->resources)
        if (e.type == type && e.name == name) return &e;
    return nullptr;
}

}  // namespace

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

DWORD WINAPI GetLastError(void) { return TheState().lastError; }
void WINAPI SetLastError(DWORD error) { TheState().lastError = error; }

// A null module matches no registered one and fails like any unknown handle.
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    Module* m = FindModule(module);
    if (m == nullptr || TheState().failVersion[int(VersionStep::ModuleFileName)] || size == 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    // As on Windows: the name is cut to the buffer and still terminated.
    DWORD n = DWORD(std::min<size_t>(m->path.size(), size - 1));
    std::memcpy(fileName, m->path.data(), n);
    fileName[n] = '\0';
    // A cut name is reported by returning the full buffer size: a path of 8 characters in a buffer
    // of 8 copies 7, adds the null and returns 8.
    if (n < m->path.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    return n;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    if (moduleName == nullptr) return nullptr;
    Module* m = FindModuleByPath(moduleName);
    return reinterpret_cast<HMODULE>(m);
}

// The resource handle is the address of the entry itself, which LoadResource and SizeofResource
// cast back.
HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    const ResEntry* e = FindEntry(module, ResIdFromArgument(type), ResIdFromArgument(name));
    if (e == nullptr) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return reinterpret_cast<HRSRC>(const_cast<ResEntry*>(e));
}

HGLOBAL WINAPI LoadResource(HMODULE, HRSRC resource) {
    if (resource == nullptr) return nullptr;
    auto* e = reinterpret_cast<const ResEntry*>(resource);
    // An empty resource still gets a usable (non-null) address.
    static const uint8_t empty = 0;
    // Nothing is copied: the caller gets the address of the module's own bytes, so LockResource
    // has only to hand it back.
    return const_cast<uint8_t*>(e->data.empty() ? &empty : e->data.data());
}

LPVOID WINAPI LockResource(HGLOBAL data) { return data; }

DWORD WINAPI SizeofResource(HMODULE, HRSRC resource) {
    if (resource == nullptr) return 0;
    return DWORD(reinterpret_cast<const ResEntry*>(resource)->data.size());
}

// There is nothing to release, and FALSE is this call's answer for success.
BOOL WINAPI FreeResource(HGLOBAL) { return FALSE; }

int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax) {
    if (buffer == nullptr || bufferMax <= 0) return 0;
    buffer[0] = '\0';
    // Strings live in blocks of 16: block id / 16 + 1, each string a 16-bit
    // length followed by that many UTF-16 units.
    ResId type{true, 6, {}};
    // For id 37 this is block 37 / 16 + 1 = 3, and the loop below stops at string 37 % 16 = 5 in
    // it.
    ResId name{true, uint16_t(id / 16 + 1), {}};
    const ResEntry* e = FindEntry(instance, type, name);
    if (e == nullptr) return 0;
    std::span<const uint8_t> d = e->data;
    size_t pos = 0;
    // The strings vary in length, so those before the wanted one have to be stepped over one by
    // one.
    for (UINT i = 0; i <= id % 16; ++i) {
        if (d.size() - pos < 2) return 0;
        size_t length = d[pos] | d[pos + 1] << 8;
        pos += 2;
        // Compares in units, so an odd last byte does not count. A block that ends too early gives
        // 0 and leaves the buffer an empty string.
        if ((d.size() - pos) / 2 < length) return 0;
        if (i == id % 16) {
            int n = int(std::min<size_t>(length, size_t(bufferMax - 1)));
            for (int k = 0; k < n; ++k) {
                unsigned unit = d[pos + 2 * k] | d[pos + 2 * k + 1] << 8;
                // Units below 0x100 are taken over as single bytes; all others become a question
                // mark.
                buffer[k] = char(unit < 0x100 ? unit : '?');
            }
            buffer[n] = '\0';
            return n;
        }
        pos += 2 * length;
    }
    return 0;
}

}  // extern "C"
