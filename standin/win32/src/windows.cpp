// Window objects: creation and destruction, the parent, owner and z-order
// lists, window longs, text, visibility, enabling and the keyboard focus.
#include "desktop_windows.h"
#include "gdi_state.h"
#include "user32_state.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace standin::win32 {

namespace {

// Where a top-level window goes when its creator leaves the place or the size
// to the system (CW_USEDEFAULT).
constexpr int kDefaultLeft = 20;
constexpr int kDefaultTop = 20;
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
// A single-line edit takes this many characters until EM_LIMITTEXT.
constexpr size_t kDefaultEditLimit = 32767;

// Drops the focus without sending WM_KILLFOCUS, as the window is at the end of its life.
void Unlink(Window& w) {
    std::erase(Siblings(w), w.handle);
    if (U().focus == w.handle) U().focus = nullptr;
}

// Follows parents and not owners, and a window does not count as its own descendant.
bool IsDescendant(HWND ancestor, HWND window) {
    for (Window* w = Live(window); w && w->parent; w = Live(w->parent))
        if (w->parent == ancestor) return true;
    return false;
}

// WM_DESTROY goes to a window before its children; WM_NCDESTROY after them.
void SendDestroy(HWND window) {
    Window* w = Live(window);
    if (w == nullptr) return;
    Send(window, WM_DESTROY, 0, 0);
    // A copy, because the handlers run by the recursion can change the list.
    std::vector<HWND> children = w->children;
    for (HWND child : children) {
        if (Window* c = Live(child)) {
            // Marked before its WM_DESTROY, so that a handler calling DestroyWindow on this child
            // returns at once and doesn't start a second destruction.
            c->destroying = true;
            SendDestroy(child);
        }
    }
}

// Works from the leaves up, so a parent is still live when its children unlink themselves from its
// list. The Window object is emptied and marked destroyed here, not erased from the window map.
void FinishDestroy(HWND window) {
    Window* w = Live(window);
    if (w == nullptr) return;
    // The copy is needed because Unlink removes each finished child from w->children while this
    // loop runs.
    std::vector<HWND> children = w->children;
    for (HWND child : children) FinishDestroy(child);
    if ((w = Live(window)) == nullptr) return;
    Send(window, WM_NCDESTROY, 0, 0);
    // Looked up again because the WM_NCDESTROY handler may have ended the window already.
    if ((w = Live(window)) == nullptr) return;
    Unlink(*w);
    DesktopWindowGone(window);
    ForgetWindowDrawing(window);
    KillTimersOf(window);
    RemovePostedMessagesFor(window);
    w->destroyed = true;
    w->children.clear();
    w->control = ControlData{};
    w->props.clear();
    w->text.clear();
}

}  // namespace

// Returns the list itself and not a copy, so callers reorder windows by changing it. The front is
// the top of the z-order. A window whose parent is no longer live is looked for among the
// top-level ones.
std::vector<HWND>& Siblings(Window& w) {
    if (w.parent) {
        if (Window* p = Live(w.parent)) return p->children;
    }
    return U().topLevel;
}

void SetExtraLong(Window& w, int offset, LONG value) {
    // The negative test must come first, because a negative offset turned into size_t would wrap:
    // -2 + 4 would pass as 2. With 8 extra bytes the last offset accepted is 4.
    if (offset < 0 || size_t(offset) + 4 > w.extra.size()) return;
    // Copied as bytes because the offset need not be a multiple of 4.
    std::memcpy(w.extra.data() + offset, &value, 4);
}

LONG ExtraLong(const Window& w, int offset) {
    // An offset out of range gives 0, just like a stored 0; GetWindowLongA checks the range itself
    // in order to report an error.
    if (offset < 0 || size_t(offset) + 4 > w.extra.size()) return 0;
    LONG value;
    std::memcpy(&value, w.extra.data() + offset, 4);
    return value;
}

// Climbs through parents and leaves owners aside. It gives null for a window that is not live,
// which is how an unowned window gets a null owner in CreateWindowExA.
HWND RootOf(HWND window) {
    Window* w = Live(window);
    while (w && w->parent) {
        Window* p = Live(w->parent);
        if (p == nullptr) break;
        w = p;
    }
    return w ? w->handle : nullptr;
}

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

// Builds the window, links it into its sibling list and the window map, and only then sends
// WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE, since a handler may already use the handle.
// Handlers may also destroy the window, so it is looked up again between the steps and null is
// returned if it is gone.
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
    auto windowClass = FindClass(className, instance);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    Window* parentWindow = nullptr;
    if (style & WS_CHILD) {
        parentWindow = Live(parent);
        if (parentWindow == nullptr) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
    } else if (parent != nullptr && Live(parent) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Overlapped windows always have a caption.
    if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION | WS_CLIPSIBLINGS;

    User32& u = U();
    auto owned = std::make_unique<Window>();
    // This reference stays good after the pointer is moved into the map below, as the object
    // itself does not move.
    Window& w = *owned;
    w.handle = reinterpret_cast<HWND>(u.nextHandle);
    u.nextHandle += 4;
    w.windowClass = windowClass;
    w.proc = windowClass->proc;
    w.style = style;
    w.exStyle = exStyle;
    w.instance = instance;
    w.extra.assign(size_t(windowClass->windowExtra), 0);
    w.control.limit = kDefaultEditLimit;
    if (parentWindow) {
        w.parent = parent;
        // For a child the menu argument carries the control's id.
        w.id = reinterpret_cast<LONG_PTR>(menu);
        w.thread = parentWindow->thread;
        // Testing x alone decides for both coordinates, and width likewise for both sizes. A child
        // gets 0 where a top-level window gets the default place and size.
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) width = height = 0;
    } else {
        // The owner is stored as a root window, even when the caller passes one of its children.
        w.owner = RootOf(parent);
        w.id = reinterpret_cast<LONG_PTR>(menu);
        w.thread = u.currentThread;
        if (x == CW_USEDEFAULT) {
            x = kDefaultLeft;
            y = kDefaultTop;
        }
        if (width == CW_USEDEFAULT) {
            width = kDefaultWidth;
            height = kDefaultHeight;
        }
    }
    // A negative size is held at 0, so the right edge never lies left of x.
    w.rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
    w.normalRect = w.rect;
    HWND handle = w.handle;
    // A child goes to the bottom of its siblings, so that controls keep the
    // order of their creation (which is the tab order); a top-level window
    // goes to the top.
    // MDI children come on top of the client's other children.
    if (parentWindow && (exStyle & WS_EX_MDICHILD) && parentWindow->kind() == ControlKind::MdiClient)
        parentWindow->children.insert(parentWindow->children.begin(), handle);
    else if (parentWindow)
        parentWindow->children.push_back(handle);
    else
        u.topLevel.insert(u.topLevel.begin(), handle);
    u.windows[handle] = std::move(owned);

    CREATESTRUCTA cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cy = height;
    cs.cx = width;
    cs.y = y;
    cs.x = x;
    cs.style = LONG(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    // A zero answer to WM_NCCREATE, or -1 to WM_CREATE below, cancels the creation; the window is
    // already linked by then and has to be destroyed properly.
    if (!Send(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (Live(handle)) DestroyWindow(handle);
        return nullptr;
    }
    if (Live(handle) == nullptr) return nullptr;
    if (Send(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (Live(handle)) DestroyWindow(handle);
        return nullptr;
    }
    if (Live(handle) == nullptr) return nullptr;
    SendSizeAndMove(handle);
    // A window made visible waits for its first paint, as one shown later.
    if (Window* made = Live(handle); made != nullptr && (made->style & WS_VISIBLE)) InvalidateWhole(handle);
    MdiChildCreated(handle);
    DesktopWindowMade(handle);
    return Live(handle) ? handle : nullptr;
}

BOOL WINAPI DestroyWindow(HWND window) {
    Window* w = LiveOrError(window);
    if (w == nullptr) return FALSE;
    // A nested call from a handler, or one for a child whose parent is being destroyed, stops
    // here.
    if (w->destroying) return TRUE;
    w->destroying = true;
    // Windows it owns go first.
    std::vector<HWND> owned;
    // Collected first, because each DestroyWindow call changes the top-level list.
    for (HWND top : U().topLevel)
        if (Window* t = Live(top); t && t->owner == window) owned.push_back(top);
    for (HWND o : owned) DestroyWindow(o);
    if ((w = Live(window)) == nullptr) return TRUE;
    MdiChildDestroying(window);
    if ((w = Live(window)) == nullptr) return TRUE;
    // The focus is dropped before the messages go out, so GetFocus in a WM_DESTROY handler does
    // not name a window of this tree.
    if (U().focus == window || IsDescendant(window, U().focus)) U().focus = nullptr;
    w->style &= ~WS_VISIBLE;
    // Two passes: the whole tree hears WM_DESTROY before a window in it is taken apart, so a
    // parent's handler can still read its controls.
    SendDestroy(window);
    FinishDestroy(window);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND window) { return Live(window) != nullptr || IsOtherProcessWindow(window); }

BOOL WINAPI IsChild(HWND parent, HWND window) { return Live(parent) && IsDescendant(parent, window); }

HWND WINAPI GetParent(HWND window) {
    Window* w = LiveOrError(window);
    if (w == nullptr) return nullptr;
    // The current style bits decide which link is returned. An owned window with neither bit gives
    // null, though GetWindow with GW_OWNER still names its owner.
    if (w->style & WS_CHILD) return w->parent;
    if (w->style & WS_POPUP) return w->owner;
    return nullptr;
}

HWND WINAPI GetAncestor(HWND window, UINT flags) {
    Window* w = LiveOrError(window);
    if (w == nullptr) return nullptr;
    switch (flags) {
    case GA_PARENT:
        return w->parent;
    case GA_ROOT:
        return RootOf(window);
    case GA_ROOTOWNER: {
        HWND root = RootOf(window);
        // Climbs from owner to owner. CreateWindowExA stores roots as owners, so no climb through
        // parents is needed in between.
        for (Window* r = Live(root); r && r->owner; r = Live(r->owner)) root = r->owner;
        return root;
    }
    default:
        return nullptr;
    }
}

HWND WINAPI GetWindow(HWND window, UINT command) {
    Window* w = LiveOrError(window);
    if (w == nullptr) return nullptr;
    if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (command == GW_OWNER) return w->owner;
    const std::vector<HWND>& siblings = Siblings(*w);
    auto it = std::find(siblings.begin(), siblings.end(), window);
    // Next means toward the back of the list, lower in the z-order, and previous toward the front;
    // there is null beyond either end.
    switch (command) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return (it == siblings.end() || it + 1 == siblings.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return (it == siblings.begin() || it == siblings.end()) ? nullptr : *(it - 1);
    default:
        return nullptr;
    }
}

HWND WINAPI GetTopWindow(HWND window) {
    if (window == nullptr) return U().topLevel.empty() ? nullptr : U().topLevel.front();
    Window* w = LiveOrError(window);
    return (w && !w->children.empty()) ? w->children.front() : nullptr;
}

HWND WINAPI FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
    // A class named by its atom is one of this process's classes.
    std::string wantedClass;
    if (className != nullptr && IS_INTRESOURCE(className)) {
        auto c = FindClass(className, nullptr);
        if (!c) return nullptr;
        // The atom is turned into a name because the candidates carry their class as text.
        wantedClass = c->name;
    } else if (className != nullptr) {
        wantedClass = className;
    }
    // The desktop's windows, those of other processes included, or a
    // window's children.
    std::vector<DesktopWindow> candidates;
    if (parent == nullptr) {
        candidates = DesktopTopLevelWindows();
    } else {
        Window* p = LiveOrError(parent);
        if (p == nullptr) return nullptr;
        // Captions are taken from the stored text without sending WM_GETTEXT, so no handler runs
        // and p stays valid through the loop.
        for (HWND child : p->children)
            if (Window* c = Live(child)) candidates.push_back({child, c->windowClass->name, c->text});
    }
    auto from = candidates.begin();
    if (childAfter != nullptr) {
        from = std::find_if(candidates.begin(), candidates.end(),
                            [&](const DesktopWindow& w) { return w.handle == childAfter; });
        if (from == candidates.end()) return nullptr;
        // The search starts behind childAfter, so passing each result back in steps through all
        // matches. A childAfter that is not a candidate ends the search with null.
        ++from;
    }
    for (auto it = from; it != candidates.end(); ++it) {
        // A null class or window name matches everything; given names must match in full, without
        // regard to case.
        if (className != nullptr && strcasecmp(it->className.c_str(), wantedClass.c_str()) != 0) continue;
        if (windowName != nullptr && strcasecmp(it->caption.c_str(), windowName) != 0) continue;
        return it->handle;
    }
    return nullptr;
}

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName) {
    return FindWindowExA(nullptr, nullptr, className, windowName);
}

BOOL WINAPI EnumWindows(WNDENUMPROC enumProc, LPARAM lParam) {
    // The callback may create or destroy windows, so it walks a copy. Windows gone by their turn
    // are passed over, and new ones are not visited.
    std::vector<HWND> tops = U().topLevel;
    for (HWND top : tops)
        if (Live(top) && !enumProc(top, lParam)) return FALSE;
    return TRUE;
}

BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC enumProc, LPARAM lParam) {
    // Each child, then its own children, in z-order.
    std::vector<HWND> order;
    // The lambda takes itself as an argument because it can't name itself to recurse. The whole
    // order is gathered before the first callback, which may change the tree.
    auto collect = [&](auto&& self, HWND window) -> void {
        Window* w = Live(window);
        if (w == nullptr) return;
        for (HWND child : w->children) {
            order.push_back(child);
            self(self, child);
        }
    };
    collect(collect, parent);
    for (HWND child : order)
        if (Live(child) && !enumProc(child, lParam)) return FALSE;
    return TRUE;
}

LONG WINAPI GetWindowLongA(HWND window, int index) {
    Window* w = LiveOrError(window);
    if (w == nullptr) return 0;
    switch (index) {
    case GWL_WNDPROC:
        return LONG(reinterpret_cast<LONG_PTR>(w->proc));
    case GWL_HINSTANCE:
        return LONG(reinterpret_cast<LONG_PTR>(w->instance));
    case GWL_HWNDPARENT:
        // A window with a parent reports that; otherwise its owner is given.
        return LONG(reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner));
    case GWL_ID:
        return LONG(w->id);
    case GWL_STYLE:
        return LONG(w->style);
    case GWL_EXSTYLE:
        return LONG(w->exStyle);
    case GWL_USERDATA:
        return LONG(w->userData);
    default:
        // Indexes from 0 up address the extra bytes the class asked for, and all four bytes must
        // lie inside them.
        if (index < 0 || size_t(index) + 4 > w->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        return ExtraLong(*w, index);
    }
}

LONG WINAPI SetWindowLongA(HWND window, int index, LONG newLong) {
    Window* w = LiveOrError(window);
    if (w == nullptr) return 0;
    // Read before the write, since the old value is the result. An old value of 0 looks the same
    // as a failure.
    LONG old = GetWindowLongA(window, index);
    switch (index) {
    case GWL_WNDPROC:
        if (newLong == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        w->proc = reinterpret_cast<WNDPROC>(LONG_PTR(newLong));
        break;
    case GWL_HINSTANCE:
        w->instance = reinterpret_cast<HINSTANCE>(LONG_PTR(newLong));
        break;
    case GWL_HWNDPARENT:
        // Changes the owner of a top-level window; for a child nothing is changed, and the old
        // value is still returned.
        if (!w->parent) w->owner = reinterpret_cast<HWND>(LONG_PTR(newLong));
        break;
    case GWL_ID:
        w->id = newLong;
        break;
    case GWL_STYLE:
        // The bits are stored as given, with no message and no repaint; ShowWindow and
        // EnableWindow are the calls that announce a change.
        w->style = DWORD(newLong);
        break;
    case GWL_EXSTYLE:
        w->exStyle = DWORD(newLong);
        break;
    case GWL_USERDATA:
        w->userData = newLong;
        break;
    default:
        if (index < 0 || size_t(index) + 4 > w->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        SetExtraLong(*w, index, newLong);
        break;
    }
    return old;
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
    if (LiveOrError(window) == nullptr) return FALSE;
    // Sent as a message and not written to the window directly, so a window procedure can handle
    // its text in its own way. Null is sent as an empty string.
    return BOOL(Send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0);
}

int WINAPI GetWindowTextA(HWND window, LPSTR text, int maxCount) {
    // Emptied first, so the caller has a terminated string even when the window is not live.
    if (text && maxCount > 0) text[0] = '\0';
    if (LiveOrError(window) == nullptr || text == nullptr || maxCount <= 0) return 0;
    return int(Send(window, WM_GETTEXT, WPARAM(maxCount), reinterpret_cast<LPARAM>(text)));
}

int WINAPI GetWindowTextLengthA(HWND window) {
    if (LiveOrError(window) == nullptr) return 0;
    return int(Send(window, WM_GETTEXTLENGTH, 0, 0));
}

BOOL WINAPI IsWindowVisible(HWND window) {
    // Visible means that the window and its whole chain of parents have WS_VISIBLE. A chain that
    // breaks at a window no longer live counts as hidden.
    for (Window* w = Live(window); w; w = w->parent ? Live(w->parent) : nullptr) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
        if (!w->parent) return TRUE;
    }
    return FALSE;
}

BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
    Window* w = LiveOrError(window);
    if (w == nullptr) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    // WM_ENABLE goes out only on a real change. The result is the earlier disabled state, so 0
    // also comes back for a window that was enabled.
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        Send(window, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        w->style |= WS_DISABLED;
        // A disabled window cannot keep the keyboard focus.
        if (U().focus == window || IsDescendant(window, U().focus)) SetFocus(nullptr);
        // The focus messages just sent may have led to the window's destruction.
        if (Live(window)) Send(window, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND window) {
    Window* w = Live(window);
    // Looks at the window's own bit; a disabled parent makes no difference here.
    return (w && !(w->style & WS_DISABLED)) ? TRUE : FALSE;
}

HWND WINAPI SetFocus(HWND window) {
    User32& u = U();
    HWND previous = u.focus;
    // Setting the focus where it already is sends no messages.
    if (window == previous) return previous;
    if (window && LiveOrError(window) == nullptr) return nullptr;
    if (previous && Live(previous)) Send(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // The WM_KILLFOCUS handler may have destroyed the new window; the focus field is then left as
    // it stands.
    if (window && Live(window) == nullptr) return previous;
    // Stored before WM_SETFOCUS is sent, so GetFocus in that handler already names the new window.
    u.focus = window;
    if (window) {
        // A dialog remembers its last focused control for when it is
        // activated again.
        for (Window* p = Live(Live(window)->parent); p; p = p->parent ? Live(p->parent) : nullptr)
            if (p->dialog.isDialog) {
                // The nearest dialog above the window remembers it; dialogs further out are not
                // touched.
                p->dialog.lastFocus = window;
                break;
            }
        Send(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return previous;
}

HWND WINAPI GetFocus(void) { return Live(U().focus) ? U().focus : nullptr; }

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    // The system's cursors and icons are tokens; a module's must exist among
    // its resources.
    if (instance == nullptr) return reinterpret_cast<HCURSOR>(uintptr_t(0x00C10000) | uintptr_t(name));
    // The resource handle itself serves as the cursor handle, and is null when the module has no
    // such resource.
    HRSRC found = FindResourceA(instance, name, RT_GROUP_CURSOR);
    return reinterpret_cast<HCURSOR>(found);
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    // The number is joined to a base that differs from the cursors', so equal numbers stay apart:
    // IDI_APPLICATION, 0x7F00, gives 0x00C27F00, while IDC_ARROW, also 0x7F00, gives 0x00C17F00.
    if (instance == nullptr) return reinterpret_cast<HICON>(uintptr_t(0x00C20000) | uintptr_t(name));
    HRSRC found = FindResourceA(instance, name, RT_GROUP_ICON);
    return reinterpret_cast<HICON>(found);
}

}  // extern "C"
