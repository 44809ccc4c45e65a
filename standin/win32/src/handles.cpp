// The kernel object table and CloseHandle. A handle is the address of its
// object, so two live objects never share a value.
#include "handles.h"
#include "serial_line.h"

#include <map>

namespace standin::win32 {

namespace {

// Owns each kernel object from AddHandle until CloseHandle or CloseAllHandles destroys it; the
// other functions only look objects up or walk over them.
std::map<HANDLE, std::unique_ptr<KernelObject>>& Table() {
    static std::map<HANDLE, std::unique_ptr<KernelObject>> table;
    return table;
}

}  // namespace

HANDLE AddHandle(std::unique_ptr<KernelObject> object) {
    HANDLE handle = object.get();
    Table()[handle] = std::move(object);
    return handle;
}

// The value is only compared with the table's keys, not dereferenced, so an unknown handle gives
// null.
KernelObject* FindHandle(HANDLE handle) {
    auto it = Table().find(handle);
    return it == Table().end() ? nullptr : it->second.get();
}

// The visitor must not close handles: erasing the visited entry would break the loop.
void ForEachHandle(const std::function<void(KernelObject&)>& visit) {
    for (auto& [handle, object] : Table()) visit(*object);
}

size_t CountHandles(const std::function<bool(KernelObject&)>& match) {
    size_t n = 0;
    for (auto& [handle, object] : Table())
        if (match(*object)) ++n;
    return n;
}

void CloseAllHandles() { Table().clear(); }

}  // namespace standin::win32

extern "C" BOOL WINAPI CloseHandle(HANDLE object) {
    // Comes before the lookup, so a refused close leaves the object in the table.
    if (BOOL refused; standin::win32::CloseRefusedIfSerialPort(object, refused)) return refused;
    auto& table = standin::win32::Table();
    auto it = table.find(object);
    if (it == table.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    table.erase(it);
    return TRUE;
}
