// DDE: global atoms, global memory, the DDE messages with their data layouts
// and packed lParam values, and clipboard formats.
#pragma once

#include <win32/base.h>
#include <win32/errors.h>

#include <cstddef>

typedef WORD ATOM;
typedef UINT_PTR* PUINT_PTR;
typedef ULONG_PTR SIZE_T;

// ---- global atoms ----------------------------------------------------------
// String atoms take the values 0xC000 to 0xFFFF; integer atoms ("#123" or
// MAKEINTATOM(123)) are their own value, 1 to 0xBFFF.

#ifndef MAKEINTATOM
#define MAKEINTATOM(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#endif
#define MAXINTATOM 0xC000

extern "C" {
ATOM WINAPI GlobalAddAtomA(LPCSTR name);
ATOM WINAPI GlobalFindAtomA(LPCSTR name);
UINT WINAPI GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size);
ATOM WINAPI GlobalDeleteAtom(ATOM atom);
}  // extern "C"

#define GlobalAddAtom GlobalAddAtomA
#define GlobalFindAtom GlobalFindAtomA
#define GlobalGetAtomName GlobalGetAtomNameA

// ---- global memory ---------------------------------------------------------

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DDESHARE 0x2000
#define GMEM_SHARE 0x2000
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

extern "C" {
HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags);
LPVOID WINAPI GlobalLock(HGLOBAL memory);
BOOL WINAPI GlobalUnlock(HGLOBAL memory);
SIZE_T WINAPI GlobalSize(HGLOBAL memory);
HGLOBAL WINAPI GlobalFree(HGLOBAL memory);
HGLOBAL WINAPI GlobalHandle(LPCVOID pointer);
}  // extern "C"

// ---- DDE messages ----------------------------------------------------------

#define WM_DDE_FIRST 0x03E0
#define WM_DDE_INITIATE (WM_DDE_FIRST)
#define WM_DDE_TERMINATE (WM_DDE_FIRST + 1)
#define WM_DDE_ADVISE (WM_DDE_FIRST + 2)
#define WM_DDE_UNADVISE (WM_DDE_FIRST + 3)
#define WM_DDE_ACK (WM_DDE_FIRST + 4)
#define WM_DDE_DATA (WM_DDE_FIRST + 5)
#define WM_DDE_REQUEST (WM_DDE_FIRST + 6)
#define WM_DDE_POKE (WM_DDE_FIRST + 7)
#define WM_DDE_EXECUTE (WM_DDE_FIRST + 8)
#define WM_DDE_LAST (WM_DDE_FIRST + 8)

// The status word of WM_DDE_ACK.
typedef struct {
    unsigned short bAppReturnCode : 8, reserved : 6, fBusy : 1, fAck : 1;
} DDEACK;

// The options block of WM_DDE_ADVISE.
typedef struct {
    unsigned short reserved : 14, fDeferUpd : 1, fAckReq : 1;
    short cfFormat;
} DDEADVISE;

// The data block of WM_DDE_DATA; the value runs on past the structure.
typedef struct {
    unsigned short unused : 12, fResponse : 1, fRelease : 1, reserved : 1, fAckReq : 1;
    short cfFormat;
    BYTE Value[1];
} DDEDATA;

// The data block of WM_DDE_POKE.
typedef struct {
    unsigned short unused : 13, fRelease : 1, fReserved : 2;
    short cfFormat;
    BYTE Value[1];
} DDEPOKE;

static_assert(sizeof(DDEACK) == 2);
static_assert(sizeof(DDEADVISE) == 4 && offsetof(DDEADVISE, cfFormat) == 2);
static_assert(sizeof(DDEDATA) == 6 && offsetof(DDEDATA, cfFormat) == 2 &&
              offsetof(DDEDATA, Value) == 4);
static_assert(sizeof(DDEPOKE) == 6 && offsetof(DDEPOKE, cfFormat) == 2 &&
              offsetof(DDEPOKE, Value) == 4);

extern "C" {
LPARAM WINAPI PackDDElParam(UINT message, UINT_PTR low, UINT_PTR high);
BOOL WINAPI UnpackDDElParam(UINT message, LPARAM lParam, PUINT_PTR low, PUINT_PTR high);
BOOL WINAPI FreeDDElParam(UINT message, LPARAM lParam);
LPARAM WINAPI ReuseDDElParam(LPARAM lParam, UINT messageIn, UINT messageOut, UINT_PTR low,
                             UINT_PTR high);
}  // extern "C"

// ---- clipboard formats -----------------------------------------------------

#define CF_TEXT 1

extern "C" {
UINT WINAPI RegisterClipboardFormatA(LPCSTR formatName);
}  // extern "C"

#define RegisterClipboardFormat RegisterClipboardFormatA
