// The host's text windows that plug-ins ask for (requests 514 to 562): each
// an MDI child of the host's client, hidden until shown, holding an editable
// text (lines end with CR), a selection, a status area and the plug-in that
// made it. Typed characters go in at the caret through the window's own
// procedure; its close box sends the owner the host's close command. The
// rules are written down in standin/host/README.md.
#pragma once

#include <orvik/host_rect.h>

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

struct Plugin;

struct HostTextWindow {
    Plugin* plugin = nullptr;
    HWND window = nullptr;
    std::string title;
    std::string text;
    // The selection [start, end); equal ends are the caret.
    int32_t selectionStart = 0;
    int32_t selectionEnd = 0;
    std::string status;
    int32_t statusWidth = 0;
    // How often the window's periodic service (request 526) came.
    int idles = 0;

    // The reference the plug-in holds.
    void* Reference() { return this; }
};

class HostTextWindows {
public:
    // The window class of the host's text windows.
    static constexpr const char* kWindowClass = "OrvikTextWindow";
    // The host's close command, sent to the owner when the close box is
    // clicked.
    static constexpr int16_t kCloseCommand = 533;

    // A new window of the plug-in at the rectangle (pixels of the client
    // area, outer edges); null when the window cannot be made.
    HostTextWindow* Create(Plugin& plugin, const std::string& title, const HostRect& rect);
    // By the reference the plug-in holds (null for anything else), by the
    // Windows window, by title (the first, exactly).
    HostTextWindow* Find(const void* reference);
    HostTextWindow* FindByWindow(HWND window);
    HostTextWindow* FindByTitle(std::string_view title);
    std::vector<HostTextWindow*> All();
    // Destroys the window.
    void Dispose(HostTextWindow* window);
    // A plug-in that goes takes its windows with it.
    void Forget(const Plugin& plugin);
    void Reset();

    // Text in at the caret, as typing puts it (request 533 too): it replaces
    // the selection, and the caret ends after it.
    static void Type(HostTextWindow& window, std::string_view text);
    // One typed character as the window procedure takes it: printable
    // characters, tab and Return (as CR) go in at the caret; backspace
    // deletes the selection or the character before the caret; other
    // control characters do nothing.
    static void Key(HostTextWindow& window, char c);

    // Sends the host command (a window message, 0x200 + n) to the owner with
    // item 0 the window's reference and item 1 the value; its result.
    int32_t SendCommand(HostTextWindow& window, int16_t command, int32_t value = 0);

private:
    std::vector<std::unique_ptr<HostTextWindow>> windows_;
};

}  // namespace standin
