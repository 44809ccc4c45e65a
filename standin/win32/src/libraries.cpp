// Libraries loaded at run time: named export tables of this program's own
// code, loaded and freed with a count per library as Windows counts them.
#include "state.h"

#include <standin/win32.h>

#include <algorithm>
#include <memory>
#include <strings.h>

namespace standin::win32 {

namespace {

// Keeps one entry per library name, and the entry's address serves as its module handle.
// RegisterLibrary supplies the exports, LoadLibraryA and FreeLibrary move the load count, and
// GetProcAddress answers only while that count is above zero.
struct Library {
    std::string name;
    std::vector<LibraryExport> exports;
    bool registered = true;
    int loads = 0;
};

// Entries are never dropped before a reset, so a stale handle is still
// recognised and refused.
std::vector<std::unique_ptr<Library>>& Libraries() {
    static std::vector<std::unique_ptr<Library>> libraries;
    return libraries;
}

Library* FindByName(const std::string& name) {
    for (auto& l : Libraries())
        if (strcasecmp(l->name.c_str(), name.c_str()) == 0) return l.get();
    return nullptr;
}

// Compares addresses without reading through the given handle, so an arbitrary value is harmlessly
// refused.
Library* FindLoaded(HMODULE module) {
    for (auto& l : Libraries())
        if (reinterpret_cast<HMODULE>(l.get()) == module) return l->loads > 0 ? l.get() : nullptr;
    return nullptr;
}

}  // namespace

// Registering a known name again reuses its entry, so handles already given out stay valid and see
// the new exports.
void RegisterLibrary(const std::string& name, std::vector<LibraryExport> exports) {
    Library* library = FindByName(name);
    if (library == nullptr) {
        Libraries().push_back(std::make_unique<Library>());
        library = Libraries().back().get();
        library->name = name;
    }
    library->exports = std::move(exports);
    library->registered = true;
}

// The load count stays, so modules still loaded can be freed, but their exports are no longer
// found and new loads fail.
void UnregisterLibrary(const std::string& name) {
    if (Library* library = FindByName(name)) {
        library->registered = false;
        library->exports.clear();
    }
}

int LibraryLoadCount(const std::string& name) {
    Library* library = FindByName(name);
    return library != nullptr ? library->loads : 0;
}

void ResetLibraries() { Libraries().clear(); }

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

// Names match without regard to case, and each load of a library returns the same handle.
HMODULE WINAPI LoadLibraryA(LPCSTR fileName) {
    Library* library = fileName != nullptr ? FindByName(fileName) : nullptr;
    if (library == nullptr || !library->registered) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    ++library->loads;
    return reinterpret_cast<HMODULE>(library);
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
    Library* library = FindLoaded(module);
    if (library == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (procName != nullptr)
        for (const LibraryExport& e : library->exports)
            if (e.name == procName) return reinterpret_cast<FARPROC>(e.address);
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

BOOL WINAPI FreeLibrary(HMODULE module) {
    Library* library = FindLoaded(module);
    if (library == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Two loads need two frees. At zero the handle is refused, but the entry remains, and a later
    // load gives the same handle again.
    --library->loads;
    return TRUE;
}

}  // extern "C"
