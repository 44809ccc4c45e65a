// The routines the host program exports by name to its plug-ins, in the
// manner of the classic toolbox, and the types they use.
#pragma once

#include <windows.h>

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
    memWZErr = -111,
};

extern "C" {

// Relocatable blocks (handles) and fixed blocks (pointers). A block that is
// not locked may move whenever memory is allocated or resized.
Handle NewHandle(Size size);
void DisposeHandle(Handle h);
Size GetHandleSize(Handle h);
void SetHandleSize(Handle h, Size size);
void HLock(Handle h);
void HUnlock(Handle h);
SignedByte HGetState(Handle h);
void HSetState(Handle h, SignedByte state);
void MoveHHi(Handle h);
OSErr PtrAndHand(const void* source, Handle h, Size size);
Ptr NewPtr(Size size);
void DisposePtr(Ptr p);
Size GetPtrSize(Ptr p);
void BlockMove(const void* source, void* destination, Size count);
OSErr MemError(void);

// Time: 60 ticks per second.
uint32_t TickCount(void);

// Modules: the host program's own, and a plug-in's from its record handle.
HMODULE GetOrvikModule(void);
HMODULE GetQelModule(Handle recordHandle);

}  // extern "C"
