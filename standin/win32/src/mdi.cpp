// MDI children: windows made with WS_EX_MDICHILD inside an MDI client. The
// client keeps one active child; activation puts a child on top of its
// siblings and tells the old and the new active child (WM_MDIACTIVATE, with
// the child losing activation as wParam and the one gaining it as lParam).
// The client's messages destroy and activate children and answer the
// active one; DefMDIChildProcA closes a child through its client.
#include "user32_state.h"

#include <algorithm>

namespace standin::win32 {

namespace {

Window* ClientOf(const Window& child) {
    Window* client = Live(child.parent);
    return client && client->kind() == ControlKind::MdiClient ? client : nullptr;
}

// Tells both children; either may be null.
void SendActivation(HWND losing, HWND gaining) {
    auto tell = [&](HWND child) {
        if (child && Live(child))
            Send(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(losing), reinterpret_cast<LPARAM>(gaining));
    };
    tell(losing);
    if (gaining != losing) tell(gaining);
}

// The topmost visible MDI child of the client other than `except`.
HWND NextVisibleChild(Window& client, HWND except) {
    for (HWND h : client.children) {
        Window* c = Live(h);
        if (h != except && c && IsMdiChild(*c) && (c->style & WS_VISIBLE) && !c->destroying) return h;
    }
    return nullptr;
}

}  // namespace

bool IsMdiChild(const Window& w) { return (w.exStyle & WS_EX_MDICHILD) && ClientOf(w) != nullptr; }

void MdiActivate(HWND child) {
    Window* c = Live(child);
    if (c == nullptr || !IsMdiChild(*c)) return;
    Window* client = ClientOf(*c);
    std::erase(client->children, child);
    client->children.insert(client->children.begin(), child);
    HWND old = client->activeMdiChild;
    if (old == child) return;
    client->activeMdiChild = child;
    SendActivation(Live(old) ? old : nullptr, child);
}

void MdiChildCreated(HWND child) {
    Window* c = Live(child);
    if (c && IsMdiChild(*c) && (c->style & WS_VISIBLE)) MdiActivate(child);
}

void MdiChildShown(HWND child, bool activates) {
    Window* c = Live(child);
    if (c && IsMdiChild(*c) && activates && (c->style & WS_VISIBLE)) MdiActivate(child);
}

void MdiChildHidden(HWND child) {
    Window* c = Live(child);
    if (c == nullptr || !IsMdiChild(*c)) return;
    Window* client = ClientOf(*c);
    // The hidden child loses activation; no other child takes it.
    if (client->activeMdiChild != child) return;
    client->activeMdiChild = nullptr;
    SendActivation(child, nullptr);
}

void MdiChildDestroying(HWND child) {
    Window* c = Live(child);
    if (c == nullptr || !IsMdiChild(*c)) return;
    Window* client = ClientOf(*c);
    if (client->activeMdiChild != child) return;
    // The next visible child in z-order becomes active before the window goes.
    HWND next = NextVisibleChild(*client, child);
    client->activeMdiChild = next;
    if (next) {
        std::erase(client->children, next);
        client->children.insert(client->children.begin(), next);
    }
    SendActivation(child, next);
}

LRESULT CALLBACK MdiClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* client = Live(window);
    if (client == nullptr) return 0;
    auto childOfThis = [&](WPARAM handle) -> HWND {
        HWND child = reinterpret_cast<HWND>(handle);
        Window* c = Live(child);
        return c && c->parent == window ? child : nullptr;
    };
    switch (message) {
    case WM_MDIDESTROY:
        if (HWND child = childOfThis(wParam)) DestroyWindow(child);
        return 0;
    case WM_MDIACTIVATE:
        if (HWND child = childOfThis(wParam)) MdiActivate(child);
        return 0;
    case WM_MDIGETACTIVE: {
        HWND active = Live(client->activeMdiChild) ? client->activeMdiChild : nullptr;
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = active && IsZoomed(active);
        return reinterpret_cast<LRESULT>(active);
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace standin::win32

using namespace standin::win32;

extern "C" LRESULT WINAPI DefMDIChildProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Live(window);
    if (w == nullptr) return 0;
    switch (message) {
    case WM_CLOSE:
        // The client destroys the child (and passes activation on).
        if (IsMdiChild(*w)) {
            Send(w->parent, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
            return 0;
        }
        break;
    case WM_CHILDACTIVATE:
        MdiActivate(window);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
