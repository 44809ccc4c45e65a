// The frame-grabber library: device frames, acquisition from the simulated
// camera, frame copies, drawing, passthrough, camera controls, input
// selection and the input lookup table. Each routine is logged first; an
// injected status is answered in place of the work; output arguments are
// written only on success.
#include "library_state.h"

#include <olfg32.h>
#include <standin/win32.h>

#include <cstring>
#include <vector>

using namespace standin::openlayers;

namespace {

// The limit covers both the channel of OLFG32_CameraControl and the input of OLFG32_SelectInput.
constexpr uint16_t kInputs = 4;
// The camera controls the simulated board knows: the filter, the black and
// white levels, the input type and the four sides of the active video area.
constexpr uint32_t kControlCodes[] = {256, 273, 275, 288, 336, 337, 338, 339};

// The device an id names, for a call whose injected status has been looked
// at: the status to give, or 0 with the device.
OlStatus Refusal(const Call& call, OlDeviceId id, Device*& device) {
    // The injected status comes before the look-up, so it is answered even for a device id nobody
    // has. The device pointer is then left as it was, so callers may use it only after a 0.
    if (call.Injected() != 0) return call.Injected();
    device = OpenDevice(id);
    return device == nullptr ? kNoSuchDevice : 0;
}

OlStatus FrameRefusal(const Call& call, OlDeviceId id, OlFrameId frameId, Device*& device, Frame*& frame) {
    // The device comes first because frame ids are searched only within it: a frame that belongs
    // to another device is refused with kNoSuchFrame.
    if (OlStatus refused = Refusal(call, id, device)) return refused;
    frame = FrameOf(*device, frameId);
    return frame == nullptr ? kNoSuchFrame : 0;
}

// Only the low 32 bits of the handle are kept, which is enough for the log text; the result is not
// turned back into a handle.
std::string Window(HWND window) { return Id(uint32_t(reinterpret_cast<uintptr_t>(window))); }

uint32_t Now() { return standin::win32::ClockMilliseconds(); }

// The camera's picture: frame number n of the device, a ramp across the
// rows moving on by one level per frame.
void FillFrame(Frame& frame, uint32_t number) {
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            uint32_t v = PatternPixel(x, y, number, frame.bits);
            // Rows follow each other without padding, so the buffer must hold width x height x
            // bytesPerPixel bytes, as OLFG32_AllocateFrame sizes it.
            size_t at = (size_t(y) * size_t(frame.width) + size_t(x)) * size_t(frame.bytesPerPixel);
            frame.pixels[at] = uint8_t(v);
            // The low byte goes first: the 10-bit value 0x2A5 is stored as A5, 02. PatternPixel
            // has already masked the value, so bits above the significant ones are 0.
            if (frame.bytesPerPixel == 2) frame.pixels[at + 1] = uint8_t(v >> 8);
        }
}

// The frame as 8-bit grey levels in the window's client area, from its
// top-left corner.
void Draw(const Frame& frame, HWND window) {
    // BITMAPINFO declares room for a single colour, so this layout puts a full 256-entry palette
    // behind the header and is cast to it for the drawing call. The empty braces zero the header
    // fields not set below.
    struct GreyInfo {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = frame.width;
    info.header.biHeight = -frame.height;  // top-down
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biCompression = BI_RGB;
    info.header.biClrUsed = 256;
    for (int i = 0; i < 256; ++i) info.colors[i] = RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    // Bitmap rows must start on 4-byte boundaries while the frame's rows are packed, so the pixels
    // are copied into padded rows: a width of 62 or 64 gives 64, and 65 gives 68.
    size_t stride = (size_t(frame.width) + 3) & ~size_t(3);
    std::vector<uint8_t> rows(stride * size_t(frame.height));
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            size_t at = (size_t(y) * size_t(frame.width) + size_t(x)) * size_t(frame.bytesPerPixel);
            uint32_t v = frame.pixels[at];
            if (frame.bytesPerPixel == 2) v |= uint32_t(frame.pixels[at + 1]) << 8;
            // Every depth is brought to 8 bits. At 10 bits 1023 >> 2 is 255; at 4 bits 15 << 4 is
            // 240, so the brightest level of a shallow frame stays a little below white.
            v = frame.bits > 8 ? v >> (frame.bits - 8) : v << (8 - frame.bits);
            rows[size_t(y) * stride + size_t(x)] = uint8_t(v);
        }
    HDC dc = GetDC(window);
    // Source and destination have the same size, so nothing is scaled, and whatever exceeds the
    // client area is clipped.
    StretchDIBits(dc, 0, 0, frame.width, frame.height, 0, 0, frame.width, frame.height, rows.data(),
                  reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
    ReleaseDC(window, dc);
}

}  // namespace

extern "C" {

OlStatus OLFG32_QueryDevice(OlDeviceId device, uint32_t code, void* value, uint32_t size) {
    Call call("OLFG32", 100, "OLFG32_QueryDevice", Id(device) + ", " + Args({code, size}));
    // The ordinal is passed beside the call because Call does not keep it, and the answers are
    // stored per ordinal.
    return DeviceQuery(call, 100, device, code, value, size);
}

// The frame in progress when the call comes is acquired, and the call
// returns when it is complete: the virtual clock moves to its end.
OlStatus OLFG32_Acquire(OlDeviceId device, OlFrameId frameId) {
    Call call("OLFG32", 101, "OLFG32_Acquire", Id(device) + ", " + Id(frameId));
    Device* d = nullptr;
    Frame* frame = nullptr;
    if (OlStatus refused = FrameRefusal(call, device, frameId, d, frame)) return call.Finish(refused);
    // The answer is read afresh on each call, so a script can switch this ability off while the
    // device is open. Only bit 0 counts: an answer of 2 is refused as well.
    if ((QueryAnswer(100, kOlQueryHostFrames) & 1) == 0) return call.Finish(kNoHostFrames);
    // For a device opened at 1000 and a call at 1095, 95 / 40 gives frame 2, and the clock then
    // moves to 1000 + 3 * 40 = 1120. A call made at exactly 1120 gets frame 3, so acquisitions
    // made back to back deliver consecutive frames. The log record keeps 1095, because Call
    // stamped it before the clock moved.
    uint32_t number = (Now() - d->openedAt) / kFramePeriodMilliseconds;
    FillFrame(*frame, number);
    standin::win32::SetClock(d->openedAt + (number + 1) * kFramePeriodMilliseconds);
    ++d->framesAcquired;
    return call.Finish(0);
}

OlStatus OLFG32_CameraControl(OlDeviceId device, uint16_t channel, uint32_t code, int32_t value,
                              int32_t* actual) {
    Call call("OLFG32", 114, "OLFG32_CameraControl", Id(device) + ", " + Args({channel, code, value}));
    Device* d = nullptr;
    if (OlStatus refused = Refusal(call, device, d)) return call.Finish(refused);
    // All checks come before the control is stored, so a refused call leaves the earlier value in
    // place.
    if (actual == nullptr) return call.Finish(kBadArgument);
    if (channel >= kInputs) return call.Finish(kNoSuchInput);
    bool known = false;
    for (uint32_t c : kControlCodes) known = known || c == code;
    if (!known) return call.Finish(kUnknownCode);
    // Values are kept by code alone; the channel is checked and logged but does not separate them,
    // so the same code set on another channel replaces the value. The simulated board takes each
    // value exactly as asked.
    d->controls[code] = value;
    *actual = value;
    return call.Finish(0);
}

OlStatus OLFG32_SelectInput(OlDeviceId device, uint16_t input, uint16_t* previous) {
    Call call("OLFG32", 115, "OLFG32_SelectInput", Id(device) + ", " + Args({input}));
    Device* d = nullptr;
    if (OlStatus refused = Refusal(call, device, d)) return call.Finish(refused);
    if (previous == nullptr) return call.Finish(kBadArgument);
    if (input >= kInputs) return call.Finish(kNoSuchInput);
    *previous = d->input;
    // The old input has to be handed out before this line overwrites it.
    d->input = input;
    return call.Finish(0);
}

OlStatus OLFG32_WriteInputTable(OlDeviceId device, uint32_t table, uint32_t first, uint32_t count,
                                const int32_t* entries) {
    Call call("OLFG32", 120, "OLFG32_WriteInputTable", Id(device) + ", " + Args({table, first, count}));
    Device* d = nullptr;
    if (OlStatus refused = Refusal(call, device, d)) return call.Finish(refused);
    // This comes before the argument checks, so a board without a table answers kNoInputTable even
    // when the arguments are bad too.
    if (QueryAnswer(100, kOlQueryInputTable) == 0) return call.Finish(kNoInputTable);
    // The test of first must precede the subtraction, which would wrap for anything above 256.
    // Comparing count with the room left also avoids a sum that could overflow. From entry 250 on,
    // 6 entries fit and 7 are refused; first 256 with count 0 passes and writes nothing.
    if (entries == nullptr || table != 0 || first > 256 || count > 256 - first) return call.Finish(kBadArgument);
    // The first accepted write turns the empty table into 256 zeros; later ones change only their
    // own range and keep the rest.
    d->inputTable.resize(256, 0);
    std::memcpy(d->inputTable.data() + first, entries, count * sizeof(int32_t));
    return call.Finish(0);
}

OlStatus OLFG32_AllocateFrame(OlDeviceId device, uint32_t kind, uint32_t pool, OlFrameId* frameId) {
    Call call("OLFG32", 301, "OLFG32_AllocateFrame", Id(device) + ", " + Args({kind, pool}));
    Device* d = nullptr;
    if (OlStatus refused = Refusal(call, device, d)) return call.Finish(refused);
    // Both kinds give the same sort of frame, and the pool is only logged.
    if (frameId == nullptr || (kind != 1 && kind != 2)) return call.Finish(kBadArgument);
    auto frame = std::make_unique<Frame>();
    // The id is taken after the checks, so refused calls use none up. One counter serves all
    // devices, so two devices do not share a frame id.
    frame->id = State().nextFrameId++;
    // The format is the device's own, not the current one of the control surface, so
    // SetFrameFormat does not affect a device already open.
    frame->width = d->frameWidth;
    frame->height = d->frameHeight;
    frame->bits = d->frameBits;
    frame->bytesPerPixel = d->frameBits > 8 ? 2 : 1;
    frame->pixels.assign(size_t(frame->width) * size_t(frame->height) * size_t(frame->bytesPerPixel), 0);
    *frameId = frame->id;
    // The id was handed out before this line because the move leaves the local pointer empty.
    d->frames.push_back(std::move(frame));
    return call.Finish(0);
}

OlStatus OLFG32_FrameInfo(OlDeviceId device, OlFrameId frameId, OlFrameInfo* info) {
    Call call("OLFG32", 304, "OLFG32_FrameInfo", Id(device) + ", " + Id(frameId));
    Device* d = nullptr;
    Frame* frame = nullptr;
    if (OlStatus refused = FrameRefusal(call, device, frameId, d, frame)) return call.Finish(refused);
    if (info == nullptr) return call.Finish(kBadArgument);
    std::memset(info, 0, sizeof *info);
    // The address points into the frame's own buffer. OLFG32_Acquire refills that buffer in place,
    // so a caller that keeps the address sees each new picture through it.
    info->baseAddress = frame->pixels.data();
    info->width = uint16_t(frame->width);
    info->height = uint16_t(frame->height);
    info->bytesPerPixel = uint16_t(frame->bytesPerPixel);
    info->significantBits = uint16_t(frame->bits);
    return call.Finish(0);
}

// Copies nothing unless every pixel asked for lies in the frame and fits
// into the destination's bytes.
OlStatus OLFG32_CopyFrame(OlDeviceId device, OlFrameId frameId, uint32_t x, uint32_t y, uint32_t pixelCount,
                          void* destination, uint32_t byteCount) {
    Call call("OLFG32", 306, "OLFG32_CopyFrame",
              Id(device) + ", " + Id(frameId) + ", " + Args({x, y, pixelCount, byteCount}));
    Device* d = nullptr;
    Frame* frame = nullptr;
    if (OlStatus refused = FrameRefusal(call, device, frameId, d, frame)) return call.Finish(refused);
    if (destination == nullptr || x >= uint32_t(frame->width) || y >= uint32_t(frame->height))
        return call.Finish(kBadArgument);
    // Positions are counted in pixels along the whole frame, so a copy may run on into the
    // following rows. In a 64 x 48 frame, column 60 of row 47 is pixel 3068 of 3072, which leaves
    // 4: asking for 5 is refused.
    uint64_t start = uint64_t(y) * uint64_t(frame->width) + x;
    uint64_t available = uint64_t(frame->width) * uint64_t(frame->height) - start;
    uint64_t bytes = uint64_t(pixelCount) * uint64_t(frame->bytesPerPixel);
    if (pixelCount > available || bytes > byteCount) return call.Finish(kBufferTooSmall);
    // The start is a pixel number and becomes a byte offset only here. A count of 0 copies nothing
    // and succeeds.
    std::memcpy(destination, frame->pixels.data() + start * uint64_t(frame->bytesPerPixel), size_t(bytes));
    return call.Finish(0);
}

OlStatus OLFG32_Passthrough(OlDeviceId device, HWND window) {
    Call call("OLFG32", 500, "OLFG32_Passthrough", Id(device) + ", " + Window(window));
    Device* d = nullptr;
    // The simulated live video ends at once, so the outcome of the look-up is the whole answer;
    // the window is only logged and the clock stays put.
    return call.Finish(Refusal(call, device, d));
}

OlStatus OLFG32_PassthroughFrame(OlDeviceId device, HWND window, OlFrameId frameId) {
    Call call("OLFG32", 502, "OLFG32_PassthroughFrame", Id(device) + ", " + Window(window) + ", " + Id(frameId));
    Device* d = nullptr;
    Frame* frame = nullptr;
    // As in OLFG32_Passthrough nothing is shown, but the frame must exist on this device.
    return call.Finish(FrameRefusal(call, device, frameId, d, frame));
}

OlStatus OLFG32_StartPassthrough(OlDeviceId device, HWND window, OlPassthroughId* id) {
    Call call("OLFG32", 501, "OLFG32_StartPassthrough", Id(device) + ", " + Window(window));
    Device* d = nullptr;
    if (OlStatus refused = Refusal(call, device, d)) return call.Finish(refused);
    if (id == nullptr) return call.Finish(kBadArgument);
    // The entry holds just the id and the start time, from which OLFG32_StopPassthrough works out
    // the frame count. Nothing is drawn meanwhile.
    d->passthroughs.push_back(Passthrough{State().nextPassthroughId++, Now()});
    *id = d->passthroughs.back().id;
    return call.Finish(0);
}

OlStatus OLFG32_StartPassthroughFrame(OlDeviceId device, HWND window, OlFrameId frameId, OlPassthroughId* id) {
    Call call("OLFG32", 503, "OLFG32_StartPassthroughFrame",
              Id(device) + ", " + Window(window) + ", " + Id(frameId));
    Device* d = nullptr;
    Frame* frame = nullptr;
    if (OlStatus refused = FrameRefusal(call, device, frameId, d, frame)) return call.Finish(refused);
    if (id == nullptr) return call.Finish(kBadArgument);
    // The frame is checked but not remembered, so both kinds of background passthrough are stopped
    // in the same way.
    d->passthroughs.push_back(Passthrough{State().nextPassthroughId++, Now()});
    *id = d->passthroughs.back().id;
    return call.Finish(0);
}

OlStatus OLFG32_PassthroughScaling(OlDeviceId device, uint32_t width, uint32_t height) {
    Call call("OLFG32", 504, "OLFG32_PassthroughScaling", Id(device) + ", " + Args({width, height}));
    Device* d = nullptr;
    // The size is logged and not stored, so the passthrough width and height queries keep their
    // answers.
    return call.Finish(Refusal(call, device, d));
}

OlStatus OLFG32_StopPassthrough(OlDeviceId device, OlPassthroughId id, uint32_t* frames) {
    Call call("OLFG32", 508, "OLFG32_StopPassthrough", Id(device) + ", " + Id(id));
    Device* d = nullptr;
    if (OlStatus refused = Refusal(call, device, d)) return call.Finish(refused);
    // A null pointer is refused before the search, so the passthrough goes on running and can
    // still be stopped.
    if (frames == nullptr) return call.Finish(kBadArgument);
    for (auto it = d->passthroughs.begin(); it != d->passthroughs.end(); ++it) {
        if (it->id != id) continue;
        *frames = (Now() - it->startedAt) / kFramePeriodMilliseconds;
        // The frame count had to be read before this, since erasing invalidates the iterator;
        // returning at once keeps the loop from advancing it. A passthrough stopped after 100 ms
        // has shown 100 / 40 = 2 whole frames.
        d->passthroughs.erase(it);
        return call.Finish(0);
    }
    // Stopping the same id a second time ends here, as does an id that runs on another device.
    return call.Finish(kNotRunning);
}

OlStatus OLFG32_QueryGrabber(OlDeviceId device, uint32_t code, void* value, uint32_t size) {
    Call call("OLFG32", 509, "OLFG32_QueryGrabber", Id(device) + ", " + Args({code, size}));
    return DeviceQuery(call, 509, device, code, value, size);
}

OlStatus OLFG32_Setting700(OlDeviceId device, uint32_t code, uint32_t* value) {
    Call call("OLFG32", 700, "OLFG32_Setting700", Id(device) + ", " + Args({code}));
    Device* d = nullptr;
    if (OlStatus refused = Refusal(call, device, d)) return call.Finish(refused);
    // Every code is accepted and answers 0; the code itself shows only in the log.
    if (value == nullptr) return call.Finish(kBadArgument);
    *value = 0;
    return call.Finish(0);
}

OlStatus OLFG32_DrawFrame(OlDeviceId device, HWND window, OlFrameId frameId) {
    Call call("OLFG32", 714, "OLFG32_DrawFrame", Id(device) + ", " + Window(window) + ", " + Id(frameId));
    Device* d = nullptr;
    Frame* frame = nullptr;
    if (OlStatus refused = FrameRefusal(call, device, frameId, d, frame)) return call.Finish(refused);
    // This also keeps out a null handle, for which GetDC would give the whole screen.
    if (!IsWindow(window)) return call.Finish(kBadArgument);
    Draw(*frame, window);
    return call.Finish(0);
}

}  // extern "C"
