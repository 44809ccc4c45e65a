// kernel32 code-page conversions.
#pragma once

#include <win32/base.h>
