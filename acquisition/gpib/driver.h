// The GPIB driver library, loaded at the first call into it and its
// routines bound by name at their first call. After every call the driver's
// status words are read; a library that cannot be loaded, or lacks a
// routine, leaves the call undone with ERR and EDVR.
#pragma once

#include <gpib_driver.h>

#include <cstdint>

namespace busmo {

struct DriverStatus {
    int32_t ibsta = 0;
    int32_t iberr = 0;
    int32_t ibcntl = 0;
};

// The status words of the last call (or failed binding).
const DriverStatus& LastStatus();

// The routine by name; null (with ERR and EDVR as the last status) when the
// library or the routine is missing.
void* DriverRoutine(const char* name);
// Reads the driver's status words after a call.
void ReadStatusWords();

// Calls the routine of type F with the arguments and reads the status words;
// false when it could not be called.
template <class F, class... A>
bool CallDriver(const char* name, A... args) {
    F routine = reinterpret_cast<F>(DriverRoutine(name));
    if (routine == nullptr) return false;
    routine(args...);
    ReadStatusWords();
    return true;
}

// The same for a routine that answers a descriptor (ibfind, ibdev); -1 when
// it could not be called.
template <class F, class... A>
int32_t CallDriverForDescriptor(const char* name, A... args) {
    F routine = reinterpret_cast<F>(DriverRoutine(name));
    if (routine == nullptr) return -1;
    const int32_t descriptor = routine(args...);
    ReadStatusWords();
    return descriptor;
}

// Frees the library and forgets the bound routines (clean-up, start-up).
void ReleaseDriver();

}  // namespace busmo
