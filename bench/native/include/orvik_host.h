// The native benchmark build's view of the host routines the measured code
// calls. The host stand-in and the support library are i386 only (the
// record, the wave headers and the parameter blocks hold 32-bit addresses),
// so the benchmarks built for the machine's own architecture compile the
// measured code against these declarations and link it with native_host.cpp,
// which serves them from the C library at no cost worth measuring.
#pragma once

#include <cstdint>

typedef char* Ptr;
typedef Ptr* Handle;
typedef int32_t Size;
typedef int16_t OSErr;
typedef int8_t SignedByte;

// Memory manager results.
enum : OSErr {
    noErr = 0,
    memFullErr = -108,
    nilHandleErr = -109,
};

extern "C" {
Handle NewHandle(Size size);
void DisposeHandle(Handle h);
Size GetHandleSize(Handle h);
void SetHandleSize(Handle h, Size size);
void HLock(Handle h);
void HUnlock(Handle h);
SignedByte HGetState(Handle h);
void HSetState(Handle h, SignedByte state);
void MoveHHi(Handle h);
Ptr NewPtr(Size size);
void DisposePtr(Ptr p);
Size GetPtrSize(Ptr p);
OSErr MemError(void);
}
