// Directives of the drawing side: snapshots of windows and of the screen as
// PNG files, keys held down and released, mouse samples and clicks.
#include "script.h"

#include <gfx/image_file.h>
#include <standin/win32.h>
#include <standin/win32_gdi.h>

#include <cctype>
#include <filesystem>
#include <functional>

namespace standin {

namespace {

struct NamedKey {
    const char* name;
    int code;
};

constexpr NamedKey kKeys[] = {
    {"VK_LBUTTON", VK_LBUTTON}, {"VK_RBUTTON", VK_RBUTTON}, {"VK_CANCEL", VK_CANCEL}, {"VK_MBUTTON", VK_MBUTTON},
    {"VK_BACK", VK_BACK},       {"VK_TAB", VK_TAB},         {"VK_RETURN", VK_RETURN}, {"VK_SHIFT", VK_SHIFT},
    {"VK_CONTROL", VK_CONTROL}, {"VK_MENU", VK_MENU},       {"VK_ESCAPE", VK_ESCAPE}, {"VK_SPACE", VK_SPACE},
    {"VK_END", VK_END},         {"VK_HOME", VK_HOME},       {"VK_LEFT", VK_LEFT},     {"VK_UP", VK_UP},
    {"VK_RIGHT", VK_RIGHT},     {"VK_DOWN", VK_DOWN},       {"VK_DELETE", VK_DELETE}, {"VK_F1", VK_F1},
    {"VK_F4", VK_F4},
};

const char kKeyForms[] = "a VK_ name (VK_LBUTTON, VK_SHIFT, VK_MENU...), a letter, a digit or a number from 1 to 254";

// A key as a script names it: a VK_ name, one letter or digit (the key of
// that character), or a number.
bool ParseKey(const std::string& word, int& code) {
    for (const NamedKey& k : kKeys)
        if (word == k.name) {
            code = k.code;
            return true;
        }
    if (word.size() == 1 && std::isalnum(uint8_t(word[0]))) {
        code = std::toupper(uint8_t(word[0]));
        return true;
    }
    long number;
    if (ParseInt(word, number) && number >= 1 && number <= 254) {
        code = int(number);
        return true;
    }
    return false;
}

bool ParseCoordinate(const std::string& word, int& value) {
    long number;
    if (!ParseInt(word, number) || number < -32768 || number > 32767) return false;
    value = int(number);
    return true;
}

// The live window titled exactly so, the top one first, children after
// their parent.
HWND WindowTitled(const std::string& title) {
    HWND found = nullptr;
    std::function<void(HWND)> look = [&](HWND w) {
        for (; w != nullptr && found == nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
            char text[512] = "";
            GetWindowTextA(w, text, sizeof text);
            if (title == text) {
                found = w;
                return;
            }
            look(GetWindow(w, GW_CHILD));
        }
    };
    look(GetTopWindow(nullptr));
    return found;
}

// The window a plug-in knows by that name: each loaded plug-in is asked, as
// the host asks for a window by name (message 19, which writes the window's
// handle into the cell of item 1).
HWND PluginWindowNamed(const std::string& name) {
    constexpr int16_t kMessageWindowByName = 19;
    for (Plugin* p : TheHost().Plugins()) {
        if (!p->HasEntry()) continue;
        HWND cell = nullptr;
        TheHost().Send(*p, kMessageWindowByName,
                       {int32_t(reinterpret_cast<uintptr_t>(name.c_str())), int32_t(reinterpret_cast<uintptr_t>(&cell))});
        if (cell != nullptr && IsWindow(cell)) return cell;
    }
    return nullptr;
}

}  // namespace

HWND ScriptWindowNamed(const std::string& name) {
    HWND window = WindowTitled(name);
    return window != nullptr ? window : PluginWindowNamed(name);
}

namespace {

// Whether the left button will be down once the samples queued so far are
// taken: the last queued sample's, else the button as it is.
bool LeftButtonAfterQueue(const std::vector<win32::MouseSample>& queued) {
    if (!queued.empty()) return queued.back().left;
    return (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
}

}  // namespace

void ScriptRunner::RegisterDrawingDirectives() {
    // @snapshot WINDOW|screen FILE.png
    directives_["snapshot"] = [](ScriptRunner& s, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 3) return "usage: @snapshot WINDOW|screen FILE.png";
        const std::string& file = w[2];
        if (file.size() < 5 || file.compare(file.size() - 4, 4, ".png") != 0)
            return "the snapshot file must end in .png: " + file;
        gfx::Surface shot(0, 0, 32);
        if (w[1] == "screen") {
            shot = win32::SnapshotScreen();
        } else {
            HWND window = ScriptWindowNamed(w[1]);
            if (window == nullptr) return "no window titled or named \"" + w[1] + "\"";
            shot = win32::SnapshotWindow(window);
            if (shot.width() == 0 || shot.height() == 0) return "the window \"" + w[1] + "\" has no client area to show";
        }
        std::filesystem::path path(file);
        if (path.is_relative() && !s.snapshotDirectory.empty()) path = std::filesystem::path(s.snapshotDirectory) / path;
        std::error_code ignored;
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
        // Written by its absolute path: the Windows layer's C runtime takes a
        // relative one for a Windows name.
        const std::string target = std::filesystem::absolute(path, ignored).string();
        if (std::string error = gfx::WritePng(shot, target); !error.empty()) return error;
        s.out() << "[snapshot] " << w[1] << " -> " << path.string() << " (" << shot.width() << " x " << shot.height()
                << ")\n";
        return {};
    };
    // @key-down VK, @key-up VK
    for (const char* name : {"key-down", "key-up"}) {
        bool down = std::string(name) == "key-down";
        directives_[name] = [down, name](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
            if (w.size() != 2) return std::string("usage: @") + name + " KEY, where KEY is " + kKeyForms;
            int code = 0;
            if (!ParseKey(w[1], code)) return "unknown key " + w[1] + ": expected " + kKeyForms;
            win32::SetKeyDown(code, down);
            return {};
        };
    }
    // @key-press KEY: the key pressed and released over the window that has
    // the focus, as the user types it.
    directives_["key-press"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 2) return std::string("usage: @key-press KEY, where KEY is ") + kKeyForms;
        int code = 0;
        if (!ParseKey(w[1], code)) return "unknown key " + w[1] + ": expected " + kKeyForms;
        if (GetFocus() == nullptr) return "no window has the focus for the key " + w[1];
        if (!win32::PressKey(code)) return "the key " + w[1] + " cannot reach the window that has the focus";
        return {};
    };
    // @close-box WINDOW: a click on the window's close box.
    directives_["close-box"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        if (w.size() != 2) return "usage: @close-box WINDOW";
        HWND window = ScriptWindowNamed(w[1]);
        if (window == nullptr) return "no window titled or named \"" + w[1] + "\"";
        if (!win32::CloseWithCloseBox(window)) return "the window \"" + w[1] + "\" has no close box the user can reach";
        return {};
    };
    // @mouse X Y [down|up]: one sample in screen coordinates; without a
    // button word the left button stays as it is.
    directives_["mouse"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        const std::string usage = "usage: @mouse X Y [down|up] (screen coordinates)";
        if (w.size() < 3) return "missing coordinate: " + usage;
        if (w.size() > 4) return "too many words: " + usage;
        win32::MouseSample sample;
        if (!ParseCoordinate(w[1], sample.x)) return "bad X coordinate \"" + w[1] + "\": " + usage;
        if (!ParseCoordinate(w[2], sample.y)) return "bad Y coordinate \"" + w[2] + "\": " + usage;
        if (w.size() == 4) {
            if (w[3] != "down" && w[3] != "up") return "expected down or up, got \"" + w[3] + "\": " + usage;
            sample.left = w[3] == "down";
        } else {
            sample.left = LeftButtonAfterQueue(win32::QueuedMouseSamples());
        }
        win32::QueueMouseSamples({sample});
        // A release ends a gesture: over a document window it is the user's
        // click or drag there.
        if (!sample.left) win32::DeliverQueuedClick();
        return {};
    };
    // @press-at-button-poll [AFTER]: a press for a loop that waits for the
    // mouse button once the queued samples are spent (a spin a click
    // started): the host's Button lets AFTER looks that find no sample pass
    // and finds the button pressed at the next.
    directives_["press-at-button-poll"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        const std::string usage = "usage: @press-at-button-poll [AFTER] (looks at the button before the press)";
        if (w.size() > 2) return "too many words: " + usage;
        long after = 0;
        if (w.size() == 2 && (!ParseInt(w[1], after) || after < 0 || after > 1000000))
            return "bad count \"" + w[1] + "\": " + usage;
        TheHost().Toolbox().buttonLooksBeforePress = int32_t(after);
        return {};
    };
    // @click WINDOW X Y: a left click at the point of the window's client
    // area as the user makes it: two mouse samples there, down then up (in
    // screen coordinates, for a window that follows the mouse itself), and
    // the window's WM_LBUTTONDOWN and WM_LBUTTONUP.
    directives_["click"] = [](ScriptRunner&, const std::vector<std::string>& w) -> std::string {
        const std::string usage = "usage: @click WINDOW X Y (the window's client coordinates)";
        if (w.size() != 4) return (w.size() < 4 ? "missing words: " : "too many words: ") + usage;
        HWND window = ScriptWindowNamed(w[1]);
        if (window == nullptr) return "no window titled or named \"" + w[1] + "\"";
        int x = 0, y = 0;
        if (!ParseCoordinate(w[2], x)) return "bad X coordinate \"" + w[2] + "\": " + usage;
        if (!ParseCoordinate(w[3], y)) return "bad Y coordinate \"" + w[3] + "\": " + usage;
        POINT screen = {x, y};
        ClientToScreen(window, &screen);
        win32::QueueMouseSamples({{int(screen.x), int(screen.y), true, false}, {int(screen.x), int(screen.y), false, false}});
        const LPARAM at = MAKELPARAM(x, y);
        SendMessageA(window, WM_LBUTTONDOWN, 1, at);  // the left button held
        if (IsWindow(window)) SendMessageA(window, WM_LBUTTONUP, 0, at);
        return {};
    };
}

}  // namespace standin
