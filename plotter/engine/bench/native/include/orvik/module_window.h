// Native benchmark build: what the engine's headers take from the module and
// window support and the host's drawing declarations (the port, the picture,
// the offscreen record). The measured code never draws: these only let the
// engine's declarations compile for this machine, where the real ones, which
// check 32-bit layouts, cannot.
#pragma once

#include <orvik/host_rect.h>
#include <orvik_host.h>

#include <windows.h>

#include <cstdint>

struct Point {
    int16_t v;
    int16_t h;
};
typedef struct GrafPort* GrafPtr;
struct Picture;
typedef Picture** PicHandle;
struct OffscreenPortRecord {
    HBITMAP image;
    GrafPtr port;
    GrafPtr returnPort;
    HostRect bounds;
    int32_t depth;
};
