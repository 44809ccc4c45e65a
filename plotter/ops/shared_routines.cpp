// Small routines the window, engine and dialog code share.
#include "shared_routines.h"

#include "dalvex_errors.h"

#include <orvik/data_folders.h>
#include <orvik/text_utilities.h>

#include <windows.h>

#include <cstring>

namespace dalvex {

namespace {

constexpr SHORT kKeyDownBit = SHORT(0x8000);

const RGB16 kBlack = {0, 0, 0};

}  // namespace

ForegroundColorHook gSetForegroundColor = nullptr;

void SetForegroundRGB(const RGB16* color) {
    RGBColor host = {color->red, color->green, color->blue};
    RGBForeColor(&host);
}

int32_t BitLength(int32_t value) {
    int32_t bits = 0;
    for (uint32_t v = uint32_t(value); v != 0; v >>= 1) ++bits;
    return bits;
}

Handle NewColorTable256() {
    Handle table = NewHandle(kColorTableBytes);
    if (table == nullptr) return nullptr;
    // A new table holds no colours: every entry is black and not in use.
    std::memset(*table, 0, kColorTableBytes);
    ColorTableHeader header{};
    header.size = kColorTableEntries - 1;
    std::memcpy(*table, &header, sizeof header);
    return table;
}

void DrawColorSwatchBox(const HostRect* rect, const RGB16* color) {
    RGB16 paint = *color;
    gSetForegroundColor(&paint);
    PaintRect(rect);
    gSetForegroundColor(&kBlack);
    QZFrameRect(rect);
    // The shadow: the column just right of the frame and the row just below
    // it, each starting one pixel in from the corner.
    MoveTo(rect->right, int16_t(rect->top + 1));
    QZLineTo(rect->right, rect->bottom);
    QZLineTo(int16_t(rect->left + 1), rect->bottom);
}

void CopyTextCut(char* to, size_t size, const char* from) {
    const size_t length = strnlen(from, size - 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
}

int32_t DrawingAbortRequested() { return PollHostAbort(); }

bool IsAltKeyDown() { return (GetAsyncKeyState(VK_MENU) & kKeyDownBit) != 0; }

bool IsShiftKeyDown() { return (GetAsyncKeyState(VK_SHIFT) & kKeyDownBit) != 0; }

void SetPlotCursor(int32_t cursorId) { (void)cursorId; }

int32_t IgnoreWindowEvent() { return 0; }

int32_t CheckOutputVariables(std::initializer_list<OutputVariable> outputs) {
    for (const OutputVariable& output : outputs) {
        int32_t kind = 0;
        if (LookUpFolderObject(nullptr, output.name, &kind, 0) != 0) continue;
        if (kind != (output.text ? kObjectStringVariable : kObjectNumericVariable)) return kNameInUse;
    }
    return 0;
}

}  // namespace dalvex
