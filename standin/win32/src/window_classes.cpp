// Window classes: the application's (RegisterClassA/ExA) and the system's
// predefined ones (the standard controls, the dialog class "#32770" and the
// MDI client).
#include "user32_state.h"

#include <cstring>
#include <strings.h>

namespace standin::win32 {

namespace {

// Keeps one list of window classes, U().classes, in which predefined controls and the classes a
// program registers stand side by side, told apart by the system flag. The predefined ones are
// added from the table below on the first FindClass call. Both registration calls end in Register,
// which checks the request, refuses a second class of the same name and instance, and hands out
// the next atom. Entries are shared pointers, so a class outlives its removal from the list for as
// long as someone holds it.
struct SystemClass {
    const char* name;
    ATOM atom;
    ControlKind kind;
    WNDPROC proc;
    int windowExtra;
};

// The dialog class keeps its atom 0x8002, which callers may name as WC_DIALOG.
const SystemClass kSystemClasses[] = {
    {"Button", 0xC001, ControlKind::Button, ButtonProc, 0},
    {"Edit", 0xC002, ControlKind::Edit, EditProc, 0},
    {"Static", 0xC003, ControlKind::Static, StaticProc, 0},
    {"ListBox", 0xC004, ControlKind::ListBox, ListBoxProc, 0},
    {"ComboBox", 0xC005, ControlKind::ComboBox, ComboBoxProc, 0},
    {"#32770", 0x8002, ControlKind::Dialog, DialogWindowProc, DLGWINDOWEXTRA},
    {"MDICLIENT", 0xC006, ControlKind::MdiClient, MdiClientProc, 0},
};

// A value that fits in 16 bits is compared with the atom and not read as a pointer. Text is
// compared without case, so "BUTTON" finds "Button".
bool NameMatches(const WindowClass& c, LPCSTR name) {
    if (IS_INTRESOURCE(name)) return c.atom == ATOM(reinterpret_cast<uintptr_t>(name));
    return strcasecmp(c.name.c_str(), name) == 0;
}

// System classes are passed over here, which lets a program register its own "Edit" beside the
// predefined one. With anyInstance the owner is ignored and the class registered first wins.
std::shared_ptr<WindowClass> FindApplicationClass(LPCSTR name, HINSTANCE instance, bool anyInstance) {
    for (auto& c : U().classes)
        if (!c->system && NameMatches(*c, name) && (anyInstance || c->instance == instance)) return c;
    return nullptr;
}

ATOM Register(const WNDCLASSEXA& wc) {
    if (wc.lpszClassName == nullptr || wc.lpfnWndProc == nullptr || wc.cbWndExtra < 0 ||
        wc.cbClsExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    FindClass(wc.lpszClassName, wc.hInstance);  // the system classes exist from here on
    if (FindApplicationClass(wc.lpszClassName, wc.hInstance, false)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto c = std::make_shared<WindowClass>();
    c->name = IS_INTRESOURCE(wc.lpszClassName) ? "#" + std::to_string(uintptr_t(wc.lpszClassName))
                                               : wc.lpszClassName;
    c->atom = U().nextAtom++;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->classExtra = wc.cbClsExtra;
    c->windowExtra = wc.cbWndExtra;
    c->instance = wc.hInstance;
    c->icon = wc.hIcon;
    c->smallIcon = wc.hIconSm;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    // A text menu name is copied into the class and the pointer aimed at that copy, so the caller
    // may free its buffer. A resource number or null is kept as it is.
    if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) {
        c->menuNameText = wc.lpszMenuName;
        c->menuName = c->menuNameText.c_str();
    } else {
        c->menuName = wc.lpszMenuName;
    }
    U().classes.push_back(c);
    return c->atom;
}

}  // namespace

void RegisterSystemClasses() {
    User32& u = U();
    if (u.systemClassesRegistered) return;
    // Set before the loop, so the table is added once however often FindClass is called.
    u.systemClassesRegistered = true;
    for (const SystemClass& s : kSystemClasses) {
        auto c = std::make_shared<WindowClass>();
        c->name = s.name;
        c->atom = s.atom;
        c->proc = s.proc;
        c->windowExtra = s.windowExtra;
        c->system = true;
        c->kind = s.kind;
        c->style = CS_DBLCLKS | CS_GLOBALCLASS;
        u.classes.push_back(c);
    }
}

// An application's class of the caller's module first, then one of any
// module (as global classes are found), then the system's.
std::shared_ptr<WindowClass> FindClass(LPCSTR name, HINSTANCE instance) {
    RegisterSystemClasses();
    if (name == nullptr) return nullptr;
    if (auto c = FindApplicationClass(name, instance, false)) return c;
    if (auto c = FindApplicationClass(name, instance, true)) return c;
    for (auto& c : U().classes)
        if (c->system && NameMatches(*c, name)) return c;
    return nullptr;
}

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
    if (wc == nullptr) return 0;
    // The zeroed structure leaves hIconSm null, as the older structure has no small icon to copy.
    WNDCLASSEXA ex{};
    ex.cbSize = sizeof ex;
    ex.style = wc->style;
    ex.lpfnWndProc = wc->lpfnWndProc;
    ex.cbClsExtra = wc->cbClsExtra;
    ex.cbWndExtra = wc->cbWndExtra;
    ex.hInstance = wc->hInstance;
    ex.hIcon = wc->hIcon;
    ex.hCursor = wc->hCursor;
    ex.hbrBackground = wc->hbrBackground;
    ex.lpszMenuName = wc->lpszMenuName;
    ex.lpszClassName = wc->lpszClassName;
    return Register(ex);
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* wc) {
    // cbSize tells which layout the caller filled in; another size is refused before a further
    // field is read.
    if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Register(*wc);
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    auto c = FindApplicationClass(className, instance, false);
    if (!c) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    // Windows of this class hold their own shared pointer to it, so their windowClass stays valid
    // after the entry is gone.
    std::erase(U().classes, c);
    return TRUE;
}

BOOL WINAPI GetClassInfoExA(HINSTANCE instance, LPCSTR className, LPWNDCLASSEXA wc) {
    auto c = FindClass(className, instance);
    // FindClass may fall back to a class of another module; that match is turned down here, while
    // a system class is accepted for whatever instance was passed.
    if (!c || (!c->system && c->instance != instance) || wc == nullptr) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    wc->style = c->style;
    wc->lpfnWndProc = c->proc;
    wc->cbClsExtra = c->classExtra;
    wc->cbWndExtra = c->windowExtra;
    wc->hInstance = c->system ? nullptr : c->instance;
    wc->hIcon = c->icon;
    wc->hCursor = c->cursor;
    wc->hbrBackground = c->background;
    wc->lpszMenuName = c->menuName;
    wc->lpszClassName = className;
    wc->hIconSm = c->smallIcon;
    return BOOL(c->atom);
}

BOOL WINAPI GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA wc) {
    // The answer is built in a local structure, so a null wc still learns whether the class
    // exists.
    WNDCLASSEXA ex{};
    ex.cbSize = sizeof ex;
    BOOL found = GetClassInfoExA(instance, className, &ex);
    if (found && wc) {
        wc->style = ex.style;
        wc->lpfnWndProc = ex.lpfnWndProc;
        wc->cbClsExtra = ex.cbClsExtra;
        wc->cbWndExtra = ex.cbWndExtra;
        wc->hInstance = ex.hInstance;
        wc->hIcon = ex.hIcon;
        wc->hCursor = ex.hCursor;
        wc->hbrBackground = ex.hbrBackground;
        wc->lpszMenuName = ex.lpszMenuName;
        wc->lpszClassName = ex.lpszClassName;
    }
    return found;
}

int WINAPI GetClassNameA(HWND window, LPSTR className, int maxCount) {
    Window* w = LiveOrError(window);
    if (w == nullptr || className == nullptr || maxCount <= 0) return 0;
    const std::string& name = w->windowClass->name;
    // One place is kept for the terminator: with maxCount 4, "Button" gives "But" and returns 3;
    // with maxCount 1 it gives an empty string and returns 0.
    int n = int(std::min<size_t>(name.size(), size_t(maxCount - 1)));
    std::memcpy(className, name.data(), size_t(n));
    className[n] = '\0';
    return n;
}

}  // extern "C"
