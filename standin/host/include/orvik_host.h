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
// A four-character type code such as 'TEXT', first character in the high byte.
typedef uint32_t ResType;

constexpr ResType MakeResType(const char (&code)[5]) {
    return ResType(uint8_t(code[0])) << 24 | ResType(uint8_t(code[1])) << 16 |
           ResType(uint8_t(code[2])) << 8 | ResType(uint8_t(code[3]));
}

// Clipboard types.
constexpr ResType kScrapTypeText = MakeResType("TEXT");
constexpr ResType kScrapTypePicture = MakeResType("PICT");

// Memory manager results.
enum : OSErr {
    noErr = 0,
    memFullErr = -108,
    nilHandleErr = -109,
    memWZErr = -111,
    paramErr = -50,
    noTypeErr = -102,  // no clipboard data of that type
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

// The host's MDI client window, parent of the plug-ins' windows.
HWND GetOrvikClientHWND(void);
// Lets the host process a message of a plug-in window: phase 0 before the
// plug-in's own handling (non-zero: the host handled it), phase 1 after.
int32_t HandleQelWinMessage(HMODULE module, HWND window, UINT message, WPARAM wParam,
                            LPARAM lParam, int32_t phase);

// Item `index` (from 1) of string list `listID` ('STR#') of the module, as a
// zero-terminated text of at most 255 characters (a 256-byte buffer); the
// buffer is left as it is when there is no such item.
void GetWinIndString(HMODULE module, char* buffer, int32_t listID, int32_t index);

// The clipboard. SetScrapData replaces what the clipboard holds with `length`
// bytes of one type. GetScrapData gives the size of the data of that type and,
// when `destination` is a handle, resizes it to the data and copies them;
// noTypeErr when the clipboard holds no such type. *offset is set to 0.
OSErr SetScrapData(int32_t length, ResType type, const void* data);
int32_t GetScrapData(Handle destination, ResType type, int32_t* offset);

}  // extern "C"
