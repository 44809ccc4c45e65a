// The grabber window: an MDI child of the host's client window titled
// "Grabber", of the window class QZ_GrabberWindow, owned by the grabber
// through a small window object.
#pragma once

#include <windows.h>

#include <memory>

namespace fotrel {

constexpr char kGrabberWindowClass[] = "QZ_GrabberWindow";
constexpr char kGrabberWindowTitle[] = "Grabber";
// Child, visible, clip-siblings, clip-children, caption, system menu and
// thick frame.
constexpr DWORD kGrabberWindowStyle = 0x56CC0000;
// Where the window is made: hidden, off the client area.
constexpr int kCreateLeft = 10050, kCreateTop = 50, kCreateWidth = 300, kCreateHeight = 500;

// Registers the window class once per module: the atom, or 0 when it cannot
// be registered.
ATOM RegisterGrabberWindowClass(HMODULE module);
// Makes the window hidden at 10050, 50 with 300 x 500: its handle, or null.
HWND CreateGrabberWindow(HMODULE module);
LRESULT CALLBACK GrabberWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

class GrabberWindowObject {
public:
    // The window object with a new window, or null when none can be made.
    static std::unique_ptr<GrabberWindowObject> Create(HMODULE module);
    // Asks the host's MDI client to destroy the window, when it still has one.
    ~GrabberWindowObject();
    GrabberWindowObject(const GrabberWindowObject&) = delete;
    GrabberWindowObject& operator=(const GrabberWindowObject&) = delete;

    HWND window() const { return window_; }
    void Forget() { window_ = nullptr; }

private:
    GrabberWindowObject(HWND window, ATOM atom) : window_(window), classAtom_(atom) {}
    HWND window_ = nullptr;
    ATOM classAtom_ = 0;
};

}  // namespace fotrel
