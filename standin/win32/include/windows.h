// The subset of the Windows API that the system calls, declared for the
// headless Windows layer that stands in for the platform on this machine.
// Names, types and numeric values are those of the Windows API; each DLL's
// share is declared in its own header below.
#pragma once

#include <win32/base.h>
#include <win32/kernel32.h>
#include <win32/comm.h>
#include <win32/user32.h>
#include <win32/gdi32.h>
#include <win32/comdlg32.h>
#include <win32/advapi32.h>
#include <win32/dde.h>
#include <win32/codepages.h>
#include <win32/version.h>
