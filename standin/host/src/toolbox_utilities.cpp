// Small routines of the host's toolbox: the free memory it reports, the
// length of an open file, help balloons and key events made from Windows
// messages.
#include <orvik_host.h>

#include <standin/host.h>
#include <standin/win32.h>


extern "C" {

void PurgeSpace(int32_t* total, int32_t* contiguous) {
    const standin::ToolboxState& toolbox = standin::TheHost().Toolbox();
    if (total != nullptr) *total = toolbox.freeMemory;
    if (contiguous != nullptr) *contiguous = toolbox.largestFreeBlock;
}

int32_t SetEOF(int16_t refNum, int32_t length) {
    standin::HostOpenFile* file = standin::TheHost().Files().OpenFile(refNum);
    if (file == nullptr) return rfNumErr;
    if (length < 0) return paramErr;
    if (!(file->permission & GENERIC_WRITE)) return wrPermErr;
    // The file of the open reference itself is cut or grown, the new bytes
    // zero.
    if (standin::win32::SetOpenFileLength(file->handle, uint64_t(length)) != 0) return ioErr;
    DWORD mark = SetFilePointer(file->handle, 0, nullptr, FILE_CURRENT);
    if (mark != INVALID_SET_FILE_POINTER && mark > DWORD(length))
        SetFilePointer(file->handle, LONG(length), nullptr, FILE_BEGIN);
    return 0;
}

int32_t ShowSimpleBalloon(const char* text, const HostRect* rect, int32_t placement) {
    standin::BalloonRecord balloon;
    balloon.text = text ? text : "";
    if (rect != nullptr) balloon.rect = standin::WinRect(*rect);
    balloon.placement = placement;
    standin::TheHost().Toolbox().balloons.push_back(std::move(balloon));
    return 0;
}

int32_t SetupMacKeyEvent(GrafPtr, EventRecord* event, UINT message, WPARAM wParam, LPARAM lParam) {
    if (event == nullptr || (message != WM_CHAR && message != WM_SYSCHAR)) return 0;
    // Bit 30 of lParam: the key was down before this message, so it repeats.
    event->what = (lParam & (1L << 30)) ? autoKey : keyDown;
    event->message = uint32_t(wParam & 0xFF) | uint32_t((lParam >> 16) & 0xFF) << 8;
    event->when = TickCount();
    // Where the mouse is, without taking one of the scripted samples.
    POINT mouse = standin::win32::CursorPosition();
    event->where = {int16_t(mouse.y), int16_t(mouse.x)};
    uint16_t modifiers = 0;
    if (GetKeyState(VK_SHIFT) & 0x8000) modifiers |= shiftKey;
    if (GetKeyState(VK_CONTROL) & 0x8000) modifiers |= cmdKey;
    if (GetKeyState(VK_MENU) & 0x8000) modifiers |= optionKey;
    event->modifiers = modifiers;
    return 1;
}

}  // extern "C"
