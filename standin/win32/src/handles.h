// Kernel object handles: files now, and any later kind (events, devices)
// that CloseHandle must end.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

namespace standin::win32 {

struct KernelObject {
    virtual ~KernelObject() = default;
};

// The handle of a new object; the table owns it until CloseHandle.
HANDLE AddHandle(std::unique_ptr<KernelObject> object);
KernelObject* FindHandle(HANDLE handle);
template <class T>
T* FindHandleOf(HANDLE handle) {
    return dynamic_cast<T*>(FindHandle(handle));
}
void ForEachHandle(const std::function<void(KernelObject&)>& visit);
size_t CountHandles(const std::function<bool(KernelObject&)>& match);
void CloseAllHandles();

}  // namespace standin::win32
