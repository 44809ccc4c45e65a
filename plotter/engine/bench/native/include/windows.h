// Native benchmark build: the few Windows types the engine's headers name
// (see orvik/module_window.h in this folder). Nothing measured calls Windows.
#pragma once

#include <cstdint>

typedef uint32_t UINT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef struct NativeBenchWindow* HWND;
typedef struct NativeBenchModule* HMODULE;
typedef struct NativeBenchDC* HDC;
typedef struct NativeBenchBitmap* HBITMAP;
typedef struct NativeBenchPalette* HPALETTE;
struct RECT {
    int32_t left, top, right, bottom;
};
struct BITMAPINFO;
