#include "driver.h"

#include <windows.h>

#include <map>
#include <string>

namespace busmo {

namespace {

struct Binding {
    HMODULE library = nullptr;
    std::map<std::string, void*> routines;
    DriverStatus last;
};

Binding& TheBinding() {
    static Binding binding;
    return binding;
}

void NoDriver() {
    TheBinding().last = DriverStatus{gpib::kStatusErr, gpib::kEdvr, 0};
}

// A routine or datum of the library; null when there is none. A library
// that could not be loaded is tried again at the next call.
void* Bind(const char* name) {
    Binding& b = TheBinding();
    auto it = b.routines.find(name);
    if (it != b.routines.end()) return it->second;
    if (b.library == nullptr) b.library = LoadLibraryA(gpib::kLibraryName);
    if (b.library == nullptr) return nullptr;
    void* address = reinterpret_cast<void*>(GetProcAddress(b.library, name));
    if (address != nullptr) b.routines[name] = address;
    return address;
}

}  // namespace

const DriverStatus& LastStatus() { return TheBinding().last; }

void* DriverRoutine(const char* name) {
    // The status words must be readable too, or no call's outcome is known.
    void* routine = Bind(name);
    if (routine == nullptr || Bind("ibsta") == nullptr || Bind("iberr") == nullptr || Bind("ibcntl") == nullptr) {
        NoDriver();
        return nullptr;
    }
    return routine;
}

void ReadStatusWords() {
    DriverStatus& last = TheBinding().last;
    last.ibsta = *static_cast<const int*>(Bind("ibsta"));
    last.iberr = *static_cast<const int*>(Bind("iberr"));
    last.ibcntl = int32_t(*static_cast<const long*>(Bind("ibcntl")));
}

void ReleaseDriver() {
    Binding& b = TheBinding();
    if (b.library != nullptr) FreeLibrary(b.library);
    b = Binding{};
}

}  // namespace busmo
