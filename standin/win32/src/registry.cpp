// advapi32: the registry, kept in memory or in a text file (registry_file.cpp)
// that every change rewrites, so that another process, or the next run,
// reads what this one wrote.
#include "registry_store.h"
#include "system_services.h"

#include <standin/win32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace standin::win32 {

namespace {

// A root's handle is this number plus the root's index in kRegistryRootNames; nothing is stored
// for it in Registry::handles.
constexpr ULONG_PTR kFirstRootHandle = 0x80000000;

// What an open handle stands for. It holds the path and no pointer, so a key that has gone is
// noticed at the next use instead of leaving a dangling pointer.
struct OpenKey {
    std::string folded;  // the key's path in upper case
    REGSAM access = 0;
};

struct Registry {
    bool started = false;  // the environment has been read since the last reset
    std::string file;      // empty: memory only
    // Goes false when the file cannot be parsed. Save then writes nothing, so the text that was
    // not understood stays on disk until ClearRegistry starts over.
    bool fileUsable = true;
    std::string fileError;
    RegistryKeys keys;
    std::map<HKEY, std::unique_ptr<OpenKey>> handles;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// The roots must exist whenever the keys are used: KeyOfHandle would call a missing one deleted,
// and the at() in SeedRegistryValue would throw.
void AddRoots(RegistryKeys& keys) {
    for (const char* root : kRegistryRootNames) EnsureKey(keys, root);
}

// Replaces the keys and the file state but leaves the open handles, which UseRegistryFile drops
// itself. A file that cannot be opened is no error: the registry starts with bare roots and a
// later Save writes it.
void Load(Registry& r, const std::string& path) {
    // The machine's path, made absolute: this layer's C runtime takes a
    // relative one for a Windows name.
    std::error_code error;
    r.file = path.empty() ? path : std::filesystem::absolute(path, error).string();
    r.fileUsable = true;
    r.fileError.clear();
    r.keys.clear();
    if (!path.empty()) {
        std::ifstream in(r.file, std::ios::binary);
        if (in) {
            std::stringstream text;
            text << in.rdbuf();
            // A failed parse leaves keys untouched, here empty, so only the roots are there
            // afterwards.
            if (!ParseRegistryText(text.str(), r.keys, r.fileError)) r.fileUsable = false;
        }
    }
    AddRoots(r.keys);
}

// The way to the state for the calls below: the file named by the environment is loaded at the
// first call after a start or a reset, not before.
Registry& Ready() {
    Registry& r = TheRegistry();
    if (!r.started) {
        r.started = true;
        const char* path = std::getenv(kRegistryFileVariable);
        Load(r, path != nullptr ? path : "");
    }
    return r;
}

// Writes the whole registry through a temporary file, so that a reader
// never sees half of it.
void Save(Registry& r) {
    if (r.file.empty() || !r.fileUsable) return;
    std::string temporary = r.file + ".new";
    {
        // The block closes the stream before the rename. If writing fails, the function returns
        // while the old file is still in place. The failure goes into fileError; the registry call
        // that led here still reports success.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << FormatRegistryText(r.keys);
        if (!out.flush()) {
            r.fileError = "cannot write " + temporary;
            return;
        }
    }
    if (std::rename(temporary.c_str(), r.file.c_str()) != 0) r.fileError = "cannot replace " + r.file;
}

// The key a handle stands for, with the rights it was opened with; null
// with the error for a handle that is not open or whose key is gone.
RegistryKey* KeyOfHandle(Registry& r, HKEY handle, REGSAM& access, LONG& error) {
    std::string folded;
    ULONG_PTR value = reinterpret_cast<ULONG_PTR>(handle);
    if (value >= kFirstRootHandle && value < kFirstRootHandle + std::size(kRegistryRootNames)) {
        // The name serves as the map key unfolded, so kRegistryRootNames must be in upper case.
        // Handle 0x80000002 takes the name at index 2.
        folded = kRegistryRootNames[value - kFirstRootHandle];
        access = KEY_ALL_ACCESS;
    } else {
        auto it = r.handles.find(handle);
        if (it == r.handles.end()) {
            error = ERROR_INVALID_HANDLE;
            return nullptr;
        }
        folded = it->second->folded;
        access = it->second->access;
    }
    // ClearRegistry drops keys but not handles, so an older handle can fail here; it works again
    // once a key of the same path is created.
    auto key = r.keys.find(folded);
    if (key == r.keys.end()) {
        error = ERROR_KEY_DELETED;
        return nullptr;
    }
    return &key->second;
}

// The path of a sub-key below a key, as written (names between backslashes;
// empty names are skipped).
std::string SubKeyPath(const RegistryKey& key, LPCSTR subKey) {
    // Starts from the spelling the key was created with, so callers fold the result for a lookup
    // but pass it unfolded to EnsureKey. A null or empty subKey gives the key itself.
    std::string path = key.path;
    std::string name;
    auto flush = [&] {
        if (!name.empty()) path += "\\" + name;
        name.clear();
    };
    for (const char* p = subKey != nullptr ? subKey : ""; *p != '\0'; ++p) {
        if (*p == '\\')
            flush();
        else
            name.push_back(*p);
    }
    flush();
    return path;
}

HKEY NewHandle(Registry& r, const std::string& folded, REGSAM access) {
    auto key = std::make_unique<OpenKey>();
    key->folded = folded;
    key->access = access;
    // The object's address is unique while it is open, and moving the unique_ptr into the map does
    // not change it. Opening a key twice gives two handles, each with its own rights.
    HKEY handle = reinterpret_cast<HKEY>(key.get());
    r.handles[handle] = std::move(key);
    return handle;
}

// A null name means the same as an empty one. The pointer holds only until key.values grows or
// shrinks.
RegistryValue* FindValue(RegistryKey& key, LPCSTR name) {
    std::string folded = FoldCase(name != nullptr ? name : "");
    for (RegistryValue& value : key.values)
        if (FoldCase(value.name) == folded) return &value;
    return nullptr;
}

void SetValue(RegistryKey& key, LPCSTR name, DWORD type, std::vector<uint8_t> data) {
    RegistryValue* value = FindValue(key, name);
    if (value == nullptr) {
        key.values.push_back({name != nullptr ? name : "", 0, {}});
        value = &key.values.back();
    }
    value->type = type;
    value->data = std::move(data);
}

const char* RootName(HKEY root) {
    ULONG_PTR value = reinterpret_cast<ULONG_PTR>(root) - kFirstRootHandle;
    return value < std::size(kRegistryRootNames) ? kRegistryRootNames[value] : kRegistryRootNames[0];
}

}  // namespace

void ResetRegistry() {
    Registry& r = TheRegistry();
    r.handles.clear();
    r.keys.clear();
    r.file.clear();
    r.fileError.clear();
    r.fileUsable = true;
    // Makes the next Ready read the environment again. The file on disk is not touched.
    r.started = false;
}

void UseRegistryFile(const std::string& path) {
    Registry& r = TheRegistry();
    // Keeps Ready from loading the environment's file over this one.
    r.started = true;
    r.handles.clear();
    Load(r, path);
}

std::string RegistryFileError() { return Ready().fileError; }

void ClearRegistry() {
    Registry& r = Ready();
    r.keys.clear();
    AddRoots(r.keys);
    // Must come before Save, which would otherwise skip a file that failed to parse; here it is
    // overwritten.
    r.fileUsable = true;
    r.fileError.clear();
    Save(r);
}

void SeedRegistryValue(HKEY root, const std::string& key, const std::string& name, DWORD type,
                       const std::vector<uint8_t>& data) {
    Registry& r = Ready();
    std::string path = SubKeyPath(r.keys.at(FoldCase(RootName(root))), key.c_str());
    SetValue(EnsureKey(r.keys, path), name.c_str(), type, data);
    Save(r);
}

void SeedRegistryString(HKEY root, const std::string& key, const std::string& name,
                        const std::string& text, DWORD type) {
    std::vector<uint8_t> data(text.begin(), text.end());
    // The terminating zero is part of the data: "ab" is stored as 61 62 00, the shape the file
    // writes as sz.
    data.push_back(0);
    SeedRegistryValue(root, key, name, type, data);
}

void SeedRegistryDword(HKEY root, const std::string& key, const std::string& name, DWORD value) {
    // Lowest byte first, as ParseValue and FormatRegistryText have it: 42 becomes 2a 00 00 00.
    SeedRegistryValue(root, key, name, REG_DWORD,
                      {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)});
}

std::string RegistryText() { return FormatRegistryText(Ready().keys); }

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

// The rights of the parent handle are not looked at; desired is kept in the new handle and tested
// by the calls that use it.
LONG WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM desired, PHKEY result) {
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Registry& r = Ready();
    REGSAM access;
    LONG error;
    RegistryKey* base = KeyOfHandle(r, key, access, error);
    if (base == nullptr) return error;
    std::string target = FoldCase(SubKeyPath(*base, subKey));
    if (r.keys.count(target) == 0) return ERROR_FILE_NOT_FOUND;
    *result = NewHandle(r, target, desired);
    return ERROR_SUCCESS;
}

LONG WINAPI RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM desired,
                            LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition) {
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Registry& r = Ready();
    REGSAM access;
    LONG error;
    RegistryKey* base = KeyOfHandle(r, key, access, error);
    if (base == nullptr) return error;
    std::string path = SubKeyPath(*base, subKey);
    std::string target = FoldCase(path);
    // Taken before EnsureKey, as the key exists afterwards either way. Only a new key needs the
    // right to create and a Save.
    bool existed = r.keys.count(target) != 0;
    if (!existed) {
        if (!(access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
        EnsureKey(r.keys, path);
        Save(r);
    }
    if (disposition != nullptr) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = NewHandle(r, target, desired);
    return ERROR_SUCCESS;
}

LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data,
                             LPDWORD dataSize) {
    Registry& r = Ready();
    REGSAM access;
    LONG error;
    RegistryKey* owner = KeyOfHandle(r, key, access, error);
    if (owner == nullptr) return error;
    if (!(access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
    const RegistryValue* value = FindValue(*owner, valueName);
    if (value == nullptr) return ERROR_FILE_NOT_FOUND;
    if (type != nullptr) *type = value->type;
    DWORD size = DWORD(value->data.size());
    // A short buffer gets no data but learns the size: 5 bytes into a buffer of 4 gives 5 and
    // ERROR_MORE_DATA. With data null the call goes on and reports type and size alone.
    if (data != nullptr && *dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    // An empty vector may hand out a null pointer, which memcpy must not get even for no bytes.
    if (data != nullptr && size > 0) std::memcpy(data, value->data.data(), size);
    if (dataSize != nullptr) *dataSize = size;
    return ERROR_SUCCESS;
}

LONG WINAPI RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data,
                           DWORD dataSize) {
    Registry& r = Ready();
    REGSAM access;
    LONG error;
    RegistryKey* owner = KeyOfHandle(r, key, access, error);
    if (owner == nullptr) return error;
    if (!(access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    if (data == nullptr && dataSize > 0) return ERROR_INVALID_PARAMETER;
    std::vector<uint8_t> bytes;
    if (dataSize > 0) bytes.assign(data, data + dataSize);
    SetValue(*owner, valueName, type, std::move(bytes));
    Save(r);
    return ERROR_SUCCESS;
}

LONG WINAPI RegDeleteValueA(HKEY key, LPCSTR valueName) {
    Registry& r = Ready();
    REGSAM access;
    LONG error;
    RegistryKey* owner = KeyOfHandle(r, key, access, error);
    if (owner == nullptr) return error;
    if (!(access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    const RegistryValue* value = FindValue(*owner, valueName);
    if (value == nullptr) return ERROR_FILE_NOT_FOUND;
    // The distance from the start of the vector is the value's index; the pointer is invalid after
    // the erase.
    owner->values.erase(owner->values.begin() + (value - owner->values.data()));
    Save(r);
    return ERROR_SUCCESS;
}

LONG WINAPI RegCloseKey(HKEY key) {
    Registry& r = Ready();
    ULONG_PTR value = reinterpret_cast<ULONG_PTR>(key);
    if (value >= kFirstRootHandle && value < kFirstRootHandle + std::size(kRegistryRootNames))
        return ERROR_SUCCESS;
    // A handle closed twice is no longer in the map and counts as invalid; roots can be closed any
    // number of times.
    return r.handles.erase(key) != 0 ? LONG(ERROR_SUCCESS) : LONG(ERROR_INVALID_HANDLE);
}

}  // extern "C"
