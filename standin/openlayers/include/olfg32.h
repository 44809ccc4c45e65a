// The frame-grabber library's routines that the frame-grabber plug-in
// imports, each bound by its ordinal in the library. Every routine answers a
// 32-bit status as the imaging-device library's do (olimg32.h).
#pragma once

#include <olimg32.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>

typedef uint32_t OlFrameId;
typedef uint32_t OlPassthroughId;

// What the library tells of a frame it holds.
struct OlFrameInfo {
    void* baseAddress;         // the first pixel of the first row
    uint16_t width;            // pixels per row
    uint16_t height;           // rows
    uint16_t bytesPerPixel;    // 1 or 2
    uint16_t significantBits;  // bits of each pixel that carry the picture
    uint32_t reserved[2];
};
static_assert(sizeof(OlFrameInfo) == 20);
static_assert(offsetof(OlFrameInfo, width) == 4);
static_assert(offsetof(OlFrameInfo, significantBits) == 10);

// Codes of the device query (ordinal 100).
constexpr uint32_t kOlQueryInputTable = 8;      // non-zero: an input lookup table
constexpr uint32_t kOlQueryHostFrames = 512;    // bit 0: frames into host memory
constexpr uint32_t kOlQueryDrawsFrames = 521;   // non-zero: the library draws frames

// Codes of the frame-grabber query (ordinal 509).
constexpr uint32_t kOlQueryPassthrough = 257;   // the passthrough flag word
constexpr uint32_t kOlQueryScaling = 272;
constexpr uint32_t kOlQueryPassthroughHeight = 289;
constexpr uint32_t kOlQueryPassthroughWidth = 290;

extern "C" {

// Ordinal 100: one value the device reports (`size` bytes).
OlStatus OLFG32_QueryDevice(OlDeviceId device, uint32_t code, void* value, uint32_t size);

// Ordinal 101: acquires one frame into the device frame.
OlStatus OLFG32_Acquire(OlDeviceId device, OlFrameId frame);

// Ordinal 114: sets one control of the camera input (`code`) to `value`;
// `actual` is what the board took.
OlStatus OLFG32_CameraControl(OlDeviceId device, uint16_t channel, uint32_t code, int32_t value,
                              int32_t* actual);

// Ordinal 115: selects the video input; `previous` is the one selected
// before.
OlStatus OLFG32_SelectInput(OlDeviceId device, uint16_t input, uint16_t* previous);

// Ordinal 120: writes `count` entries of the input lookup table from entry
// `first` on.
OlStatus OLFG32_WriteInputTable(OlDeviceId device, uint32_t table, uint32_t first, uint32_t count,
                                const int32_t* entries);

// Ordinal 301: a device frame of the kind (1 or 2); `pool` 0xFFFF takes any
// memory the device has.
OlStatus OLFG32_AllocateFrame(OlDeviceId device, uint32_t kind, uint32_t pool, OlFrameId* frame);

// Ordinal 304: what the frame is.
OlStatus OLFG32_FrameInfo(OlDeviceId device, OlFrameId frame, OlFrameInfo* info);

// Ordinal 306: copies `pixelCount` pixels of the frame, from column x of
// row y on, into `destination`, which holds `byteCount` bytes.
OlStatus OLFG32_CopyFrame(OlDeviceId device, OlFrameId frame, uint32_t x, uint32_t y, uint32_t pixelCount,
                          void* destination, uint32_t byteCount);

// Ordinals 500 and 502: live video into the window, returning when it ends;
// 502 passes it through the frame.
OlStatus OLFG32_Passthrough(OlDeviceId device, HWND window);
OlStatus OLFG32_PassthroughFrame(OlDeviceId device, HWND window, OlFrameId frame);

// Ordinals 501 and 503: live video into the window in the background, until
// it is stopped by its id.
OlStatus OLFG32_StartPassthrough(OlDeviceId device, HWND window, OlPassthroughId* id);
OlStatus OLFG32_StartPassthroughFrame(OlDeviceId device, HWND window, OlFrameId frame, OlPassthroughId* id);

// Ordinal 504: the size live video is scaled to.
OlStatus OLFG32_PassthroughScaling(OlDeviceId device, uint32_t width, uint32_t height);

// Ordinal 508: stops a background passthrough; `frames` is how many frames
// it showed.
OlStatus OLFG32_StopPassthrough(OlDeviceId device, OlPassthroughId id, uint32_t* frames);

// Ordinal 509: one value of the frame grabber (`size` bytes: 4, 8 or 16).
OlStatus OLFG32_QueryGrabber(OlDeviceId device, uint32_t code, void* value, uint32_t size);

// Ordinal 700: one setting of the device.
OlStatus OLFG32_Setting700(OlDeviceId device, uint32_t code, uint32_t* value);

// Ordinal 714: draws the frame into the window's client area.
OlStatus OLFG32_DrawFrame(OlDeviceId device, HWND window, OlFrameId frame);

}  // extern "C"
