// Offscreen images over the host's offscreen ports, palettes made from
// colour tables, and DIB sections.
#include "offscreen_image.h"

#include "dalvex_errors.h"
#include "drawing_helpers.h"
#include "shared_routines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace dalvex {

// Builds, clears, fills, recolours and copies out an image kept off screen, held either in a host
// port or in a Windows DIB section. Allocate or AllocatePickBuffer has to succeed before the
// methods that use record.port, and AllocateDibSection before DrawDibSection. The methods that
// read or write pixels make the image's port current, ask GetColorData for the top row and the
// step between rows, then put the previous port back; BeginDrawing and CopyToPort leave their port
// current. The object frees its port, image, palette and DIB objects, but not the colour table it
// remembers.
int32_t gDebugMode = 0;

namespace {

// The bitmap information of a DIB section: the header and 256 colours.
constexpr size_t kBitmapInfoBytes = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);
// 40 bytes of header plus 256 colours of 4 bytes: 40 + 1024 = 1064.
static_assert(kBitmapInfoBytes == 1064);

// The block of a LOGPALETTE of 256 entries.
constexpr size_t kLogPaletteBytes = 1032;
// The entries start after two 16-bit fields, so 4 + 1024 = 1028 bytes have to fit.
static_assert(kLogPaletteBytes >= offsetof(LOGPALETTE, palPalEntry) + 256 * sizeof(PALETTEENTRY));

// Metres per inch, as the DIB header's resolution wants it, rounded the way
// the header has always been written.
constexpr int32_t kInchesPerMetre = 39;

const ColorTableEntry* EntriesOf(ColorTable table) {
    return reinterpret_cast<const ColorTableEntry*>(*table + sizeof(ColorTableHeader));
}

// The entries the table really holds: its size field, but never more than
// its block has room for.
int32_t EntryCountOf(ColorTable table) {
    // The size field holds the last index, not the count: 255 stands for 256 entries. A block
    // shorter than the header counts as empty, so callers can loop to the result without reading
    // past the block.
    ColorTableHeader header;
    const int32_t bytes = GetHandleSize(table);
    if (bytes < int32_t(sizeof header)) return 0;
    std::memcpy(&header, *table, sizeof header);
    const int32_t room = (bytes - int32_t(sizeof header)) / int32_t(sizeof(ColorTableEntry));
    return std::min(int32_t(header.size) + 1, room);
}

// With bit 0 set, SelectImagePort and SelectSavedPort both do nothing, so drawing stays in
// whatever port is current. The two have to agree, or one would switch ports without the other
// switching back.
bool ImagePortSelectorsRedirected() { return (gDebugMode & 1) != 0; }

}  // namespace

OffscreenImage::OffscreenImage() = default;

// The current port is noted first and set again once the image's port is gone. returnPort is
// cleared so that the record no longer names a port to go back to while it is disposed of. The
// palette goes only after the port and image that were made with it.
OffscreenImage::~OffscreenImage() {
    GrafPtr current;
    GetPort(&current);
    record.returnPort = nullptr;
    DisposOSPort(&record);
    SetPort(current);
    if (record.image != nullptr) DisposOSImage(record.image);
    if (palette != nullptr) DeleteObject(palette);
    if (bitmapInfo != nullptr) DisposePtr(reinterpret_cast<Ptr>(bitmapInfo));
    if (dibSection != nullptr) DeleteObject(dibSection);
    if (dibDC != nullptr) DeleteDC(dibDC);
}

int32_t OffscreenImage::Allocate(GrafPtr windowPort, const HostRect* rect, ColorTable colours, int32_t bits) {
    if (rect == nullptr) return kOutOfMemory;
    if (windowPort != nullptr) SetPort(windowPort);
    // Read after the switch above, so savedPort is the window's port when one was given, else the
    // port the caller had current.
    GetPort(&savedPort);
    imageRect = *rect;
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
    depth = bits;
    HPALETTE replaced = nullptr;
    if (colours != nullptr) {
        // The old palette is only set aside here and deleted after the new port has been made.
        // Without a colour table the palette stays as it was, which may be null.
        replaced = palette;
        palette = MakePaletteFromColorTable(colours);
        table = colours;
    }
    GrafPtr current;
    GetPort(&current);
    const int32_t made = NewInitOSPortWin(&record, rect, ownerWindow, 0, depth, palette);
    if (replaced != nullptr) DeleteObject(replaced);
    SetPort(current);
    // Drawing into a port that was never made would write who knows where.
    return made == 0 ? 0 : kOutOfMemory;
}

int32_t OffscreenImage::AllocatePickBuffer(Point point) {
    // The sides run top, left, bottom, right. A point at v = 10, h = 20 gives 8, 18, 12, 22, so
    // the image keeps the window's coordinates and the point lies in its middle.
    const HostRect rect = {int16_t(point.v - 2), int16_t(point.h - 2), int16_t(point.v + 2), int16_t(point.h + 2)};
    if (int32_t result = Allocate(nullptr, &rect, nullptr, 8)) return result;
    SetPort(record.port);
    Ptr base = nullptr;
    GetPixels(&base, nullptr, nullptr, nullptr, nullptr);
    if (base == nullptr) return 0;
    // GetPixels has just made rowBytes positive, so the next row down is reached by subtracting
    // it. At 8 bits, 4 pixels are 4 bytes.
    for (int32_t r = 0; r < 4; ++r) std::memset(base - r * rowBytes, 0, 4);
    return 0;
}

int32_t OffscreenImage::AnyPixelSet() {
    Ptr base = nullptr;
    GetPixels(&base, nullptr, nullptr, nullptr, nullptr);
    if (base == nullptr) return 0;
    // The pick buffer's 4 rows of 4 bytes, or less of an image that small.
    const int32_t rows = std::min(height, int32_t(4));
    // The limit is in bytes, not pixels: 4 pixels of 8 bits give 4 × 8 / 8 = 4, while at 32 bits
    // the same 4 bytes cover one pixel.
    const int32_t bytes = std::min(width * depth / 8, int32_t(4));
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < bytes; ++c)
            if (base[c - r * rowBytes] != 0) return 1;
    return 0;
}

// The image's port stays current afterwards, so a caller that needs its own port back has to save
// and restore it.
void OffscreenImage::BeginDrawing(const HostRect* rect, int32_t keep, const RGB16* color) {
    SetPort(record.port);
    if (keep || rect == nullptr) return;
    if (color != nullptr) {
        gSetForegroundColor(color);
        PaintRect(rect);
    } else {
        EraseRect(rect);
    }
}

void OffscreenImage::CopyToPort(GrafPtr port, const HostRect* rect) {
    if (port == nullptr) return;
    SetPort(port);
    // Stamping copies without scaling, so it serves only when the target is the image's own
    // rectangle; another rectangle needs the stretch below.
    if (rect == nullptr || QZEqualRect(rect, &imageRect)) {
        StampOSPImage(&record);
        return;
    }
    StretchBlt(port->dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
               record.port->dc, imageRect.left, imageRect.top, width, height, SRCCOPY);
}

void OffscreenImage::RestorePort() {
    if (record.returnPort != nullptr) SetPort(record.returnPort);
}

void OffscreenImage::SelectImagePort() {
    if (!ImagePortSelectorsRedirected()) SetPort(record.port);
}

void OffscreenImage::SelectSavedPort() {
    if (!ImagePortSelectorsRedirected()) SetPort(savedPort);
}

int32_t OffscreenImage::GetPixels(Ptr* base, int32_t* outHeight, int32_t* outWidth, int32_t* outDepth,
                                  int32_t* padding) {
    GrafPtr previous;
    GetPort(&previous);
    SetPort(record.port);
    int16_t count = 0;
    GetColorData(base, &count);
    SetPort(previous);
    // Stored without its sign, unlike in GetPixelBase. Whoever reads RowBytes has to know which of
    // the two ran last.
    rowBytes = std::abs(int32_t(count));
    if (outHeight) *outHeight = height;
    if (outWidth) *outWidth = width;
    if (outDepth) *outDepth = depth;
    // The bytes left over at the end of a row: 5 pixels of 8 bits in a row of 8 bytes leave 3.
    if (padding) *padding = rowBytes - depth * width / 8;
    return 0;
}

Ptr OffscreenImage::GetPixelBase() {
    GrafPtr previous;
    GetPort(&previous);
    SetPort(record.port);
    Ptr base = nullptr;
    int16_t count = 0;
    GetColorData(&base, &count);
    SetPort(previous);
    rowBytes = count;
    return base;
}

void OffscreenImage::FillFromMatrix(const void* values, double low, double high, int32_t numberType, int32_t first,
                                    int32_t last) {
    // With low 0, high 2, first 10 and last 210 the scale is 100, so the value 1.5 becomes 10 +
    // 150 = 160. A value of 3 becomes 310, whose low byte is 54.
    const double scale = (last - first) / (high - low);
    GrafPtr previous;
    GetPort(&previous);
    SetPort(record.port);
    Ptr top = nullptr;
    int16_t count = 0;
    GetColorData(&top, &count);
    SetPort(previous);
    uint8_t* base = reinterpret_cast<uint8_t*>(top);
    if (base == nullptr) return;
    rowPadding = count - depth * width / 8;
    if (numberType != kMatrixFloat64 && numberType != kMatrixFloat32) return;
    for (int32_t r = 0; r < height; ++r) {
        for (int32_t c = 0; c < width; ++c) {
            const size_t i = size_t(r) * size_t(width) + size_t(c);
            double v;
            if (numberType == kMatrixFloat64) {
                // Copied as bytes, so the matrix needs no particular alignment.
                std::memcpy(&v, static_cast<const uint8_t*>(values) + i * sizeof(double), sizeof v);
            } else {
                float f;
                std::memcpy(&f, static_cast<const uint8_t*>(values) + i * sizeof(float), sizeof f);
                v = f;
            }
            const double index = first + (v - low) * scale;
            // The low byte of the truncated index; values outside the range
            // are not clamped, and one beyond any integer gives 0.
            const int64_t whole = (index > -0x1p63 && index < 0x1p63) ? int64_t(index) : 0;
            // The step keeps its sign here, so rows are reached correctly whether they lie at
            // rising or falling addresses.
            base[ptrdiff_t(r) * count + c] = uint8_t(whole);
        }
    }
}

// The caller's array has to hold 256 colours, as all are written; those the palette lacks become
// black. A component of 255 becomes 65280, not 65535.
int32_t OffscreenImage::GetPaletteColors(RGB16* colors) {
    if (palette == nullptr) return kErrorNoPalette;
    PALETTEENTRY entries[256] = {};
    const UINT n = GetPaletteEntries(palette, 0, 256, entries);
    for (UINT i = 0; i < 256; ++i) {
        if (i < n)
            colors[i] = {uint16_t(entries[i].peRed << 8), uint16_t(entries[i].peGreen << 8),
                         uint16_t(entries[i].peBlue << 8)};
        else
            colors[i] = {0, 0, 0};
    }
    return 0;
}

// Returns 1 on failure, not the codes of Allocate. Whatever was made by then stays in the members
// for the destructor to free.
int32_t OffscreenImage::AllocateDibSection(const HostRect* rect, ColorTable colours, int32_t bits) {
    bitmapInfo = reinterpret_cast<BITMAPINFO*>(NewClearedPtr(int32_t(kBitmapInfoBytes)));
    if (bitmapInfo == nullptr) return 1;
    BITMAPINFOHEADER& h = bitmapInfo->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = rect->right - rect->left;
    // A top-down image.
    h.biHeight = -(rect->bottom - rect->top);
    h.biPlanes = 1;
    h.biBitCount = WORD(bits);
    h.biCompression = BI_RGB;
    h.biSizeImage = 0;
    // The resolution is taken from the high 16 bits of the host's value: 96 dots per inch give 96
    // × 39 = 3744 per metre.
    const LONG perMetre = LONG((uint32_t(GetScreenDpi()) >> 16) * kInchesPerMetre);
    h.biXPelsPerMeter = perMetre;
    h.biYPelsPerMeter = perMetre;
    h.biClrUsed = 256;
    h.biClrImportant = 0;
    if (colours != nullptr) {
        const ColorTableEntry* entries = EntriesOf(colours);
        const int32_t count = std::min(EntryCountOf(colours), int32_t(256));
        for (int i = 0; i < count; ++i)
            bitmapInfo->bmiColors[i] = {BYTE(entries[i].blue >> 8), BYTE(entries[i].green >> 8),
                                        BYTE(entries[i].red >> 8), 0};
    }
    dibDC = CreateCompatibleDC(nullptr);
    if (dibDC == nullptr) return 1;
    dibSection = CreateDIBSection(dibDC, bitmapInfo, DIB_RGB_COLORS, &dibBits, nullptr, 0);
    if (dibSection == nullptr) return 1;
    imageRect = *rect;
    return 0;
}

void OffscreenImage::DrawDibSection(const HostRect* rect, HDC destination) {
    // GDI may still hold batched drawing; flushing finishes it before the section's bits are read
    // directly.
    GdiFlush();
    if (dibSection == nullptr) return;
    const int w = rect->right - rect->left;
    const int h = rect->bottom - rect->top;
    // Source and destination share one width and height, so the image is drawn 1:1 from its first
    // pixel.
    StretchDIBits(destination, rect->left, rect->top, w, h, 0, 0, w, h, dibBits, bitmapInfo, DIB_RGB_COLORS,
                  SRCCOPY);
}

PicHandle OffscreenImage::MakePicture(int32_t) { return nullptr; }

void OffscreenImage::SetColorTable(ColorTable colours) {
    // Tables are compared by handle, not by their colours.
    if (colours == nullptr || colours == table || depth != 8 || record.port == nullptr) return;
    HPALETTE made = MakePaletteFromColorTable(colours);
    if (made == nullptr) return;
    GrafPtr current = nullptr;
    GetPort(&current);
    // The host gives an image its colours when it makes it: a new image
    // with the new palette takes over the old one's pixels.
    OffscreenPortRecord fresh{};
    // The new image is complete before the old one is touched, so a failure here leaves the
    // picture and its palette as they were.
    if (NewInitOSPortWin(&fresh, &imageRect, ownerWindow, 0, depth, made) != 0) {
        DeleteObject(made);
        SetPort(current);
        return;
    }
    Ptr from = nullptr, to = nullptr;
    int16_t fromStep = 0, toStep = 0;
    SetPort(record.port);
    GetColorData(&from, &fromStep);
    SetPort(fresh.port);
    GetColorData(&to, &toStep);
    if (from != nullptr && to != nullptr) {
        // The shorter of the two rows bounds the copy, so neither image is overrun if their steps
        // differ.
        const size_t bytes = size_t(std::min(std::abs(int32_t(fromStep)), std::abs(int32_t(toStep))));
        for (int32_t r = 0; r < height; ++r)
            std::memcpy(to + ptrdiff_t(r) * toStep, from + ptrdiff_t(r) * fromStep, bytes);
    }
    const GrafPtr old = record.port;
    // The port to return to moves to the new record, and the old one is cleared before disposal,
    // as in the destructor.
    fresh.returnPort = record.returnPort;
    record.returnPort = nullptr;
    DisposOSPort(&record);
    if (record.image != nullptr) DisposOSImage(record.image);
    record = fresh;
    if (palette != nullptr) DeleteObject(palette);
    palette = made;
    table = colours;
    // If the replaced port was current, the new one takes its place, since the old port no longer
    // exists.
    SetPort(current == old ? record.port : current);
}

void OffscreenImage::BeginRowPass(int32_t, int32_t, int32_t) {}

int32_t OffscreenImage::NoteRow(int32_t) {
    (void)TickCount();
    return 0;
}

void OffscreenImage::EndRowPass() {}

// The caller owns the palette returned and has to delete it.
HPALETTE MakePaletteFromColorTable(ColorTable table) {
    HDC screen = GetDC(nullptr);
    int32_t reserved = GetDeviceCaps(screen, NUMRESERVED);
    ReleaseDC(nullptr, screen);
    // Windows defines the count of reserved colours only for palette screens, so deeper screens
    // take all 256 entries from the table.
    if (ScreenBitsPerPixel() > 8) reserved = 0;
    const int32_t half = reserved / 2;

    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kLogPaletteBytes);
    if (block == nullptr) return nullptr;
    LOGPALETTE* logical = static_cast<LOGPALETTE*>(GlobalLock(block));
    if (reserved > 0) {
        HDC dc = GetDC(nullptr);
        // With 20 reserved colours, half is 10: the system keeps 0 to 9 and 246 to 255, and table
        // entries 0 to 235 go to places 10 to 245.
        GetSystemPaletteEntries(dc, 0, UINT(half), logical->palPalEntry);
        GetSystemPaletteEntries(dc, UINT(256 - half), UINT(half), logical->palPalEntry + 256 - half);
        ReleaseDC(nullptr, dc);
    }
    logical->palVersion = 0x300;
    logical->palNumEntries = 256;
    // Entries past the table's end are treated as not in use.
    const int32_t available = EntryCountOf(table);
    const ColorTableEntry* entries = EntriesOf(table);
    for (int32_t i = 0; i <= 255 - reserved; ++i) {
        // A value field of 0 marks an entry as not in use, except for entry 0, where 0 is its own
        // index.
        const bool inUse = i < available && (i == 0 || entries[i].value != 0);
        if (!inUse) {
            // Each entry not in use shortens the palette by one: a full-depth screen and a table
            // whose first 100 entries alone are in use leave 256 − 156 = 100.
            --logical->palNumEntries;
            continue;
        }
        PALETTEENTRY& e = logical->palPalEntry[half + i];
        e.peRed = BYTE(entries[i].red >> 8);
        e.peGreen = BYTE(entries[i].green >> 8);
        e.peBlue = BYTE(entries[i].blue >> 8);
        // Gives the colour its own place in the system palette where one is free, instead of
        // matching it to an existing colour.
        e.peFlags = PC_NOCOLLAPSE;
    }
    HPALETTE made = CreatePalette(logical);
    // CreatePalette has copied the entries, so the block can go whether or not it succeeded.
    GlobalUnlock(block);
    GlobalFree(block);
    return made;
}

int32_t ScreenBitsPerPixel() {
    HDC screen = GetDC(nullptr);
    const int32_t bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    return bits;
}

}  // namespace dalvex
