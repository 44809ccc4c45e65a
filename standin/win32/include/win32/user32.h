// user32: windows, messages, dialogs, controls, string tables.
#pragma once

#include <win32/base.h>

extern "C" {
int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax);
}  // extern "C"

#define LoadString LoadStringA
