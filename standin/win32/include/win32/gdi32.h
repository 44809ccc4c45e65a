// gdi32: drawing, palettes, DIB sections.
#pragma once

#include <win32/base.h>
