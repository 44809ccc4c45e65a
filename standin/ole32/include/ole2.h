// OLE start-up and shut-down, and the structured-storage declarations.
#pragma once

#include <objbase.h>

extern "C" {
// S_OK when this call initialised OLE on the thread, S_FALSE when it already
// was; every successful call is paired with one OleUninitialize.
HRESULT WINAPI OleInitialize(LPVOID pvReserved);
void WINAPI OleUninitialize(void);
}  // extern "C"
