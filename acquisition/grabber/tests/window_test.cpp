// The grabber window: its class and creation, where opening puts it, how
// MOVEWINDOW, SETFRAME, BRINGTOFRONT and SENDBEHIND place it, and what it
// paints.
#include "fotrel_test.h"

#include "grabber_window.h"

#include <orvik/host_record.h>
#include <standin/win32_gdi.h>

namespace fotrel::test {
namespace {

// A client area's width and height.
struct Extent {
    LONG cx, cy;
};

class FotrelWindow : public FotrelTest {
protected:
    // The window's outer rectangle in the MDI client's coordinates.
    RECT Placement(HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        MapWindowPoints(nullptr, host().ClientWindow(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    static Extent ClientSize(HWND window) {
        RECT c{};
        GetClientRect(window, &c);
        return Extent{c.right, c.bottom};
    }
    HWND ActiveChild() {
        return reinterpret_cast<HWND>(SendMessageA(host().ClientWindow(), WM_MDIGETACTIVE, 0, 0));
    }
    // The client's children from the top of the z-order down.
    std::vector<HWND> ZOrder() {
        std::vector<HWND> order;
        for (HWND w = GetWindow(host().ClientWindow(), GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT))
            order.push_back(w);
        return order;
    }
    // Another MDI child of the host, made visible (and so active).
    HWND OtherChild() {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefMDIChildProcA;
        wc.lpszClassName = "OtherChild";
        RegisterClassExA(&wc);
        return CreateWindowExA(WS_EX_MDICHILD, "OtherChild", "Other", WS_CHILD | WS_VISIBLE | WS_CAPTION, 0, 0, 100,
                               100, host().ClientWindow(), nullptr, nullptr, nullptr);
    }
    static bool Contains(const std::vector<std::string>& calls, const std::string& part) {
        for (const auto& c : calls)
            if (c.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(FotrelWindow, TheClassAndTheWindowAreMadeHiddenOffTheClientArea) {
    Attach();
    HMODULE module = plugin().module;
    HWND window = CreateGrabberWindow(module);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(IsWindowVisible(window));
    RECT r = Placement(window);
    EXPECT_EQ(r.left, 10050);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 500);
    EXPECT_EQ(GetParent(window), host().ClientWindow());
    EXPECT_EQ(DWORD(GetWindowLongA(window, GWL_STYLE)) & ~WS_VISIBLE, kGrabberWindowStyle & ~WS_VISIBLE);
    EXPECT_EQ(DWORD(GetWindowLongA(window, GWL_EXSTYLE)) & WS_EX_MDICHILD, DWORD(WS_EX_MDICHILD));
    char title[32] = "";
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "Grabber");
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    ASSERT_NE(GetClassInfoExA(module, "QZ_GrabberWindow", &wc), 0);
    EXPECT_EQ(wc.style, UINT(CS_OWNDC | CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(wc.hbrBackground, reinterpret_cast<HBRUSH>(uintptr_t(0x17)));
    EXPECT_EQ(wc.lpfnWndProc, &GrabberWindowProc);
    EXPECT_NE(wc.hIcon, nullptr);
    EXPECT_EQ(wc.hCursor, nullptr);
    // Registering again finds the class.
    EXPECT_EQ(RegisterGrabberWindowClass(module), ATOM(GetClassInfoExA(module, "QZ_GrabberWindow", &wc)));
    DestroyWindow(window);
}

TEST_F(FotrelWindow, OpeningPlacesTheWindowAt50With300By300AndShowsIt) {
    ASSERT_EQ(Run("Grabber INIT"), 0);
    HWND window = Window();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(ActiveChild(), window);
    // The window stands at 50, 50 with a client area of 300 x 300 inside
    // its frame and caption.
    RECT r = Placement(window);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(ClientSize(window).cx, 300);
    EXPECT_EQ(ClientSize(window).cy, 300);
    EXPECT_EQ(r.right - r.left, 300 + 8);
    EXPECT_EQ(r.bottom - r.top, 300 + 8 + 19);
    EXPECT_EQ(GetWindowLongA(window, GWL_USERDATA), LONG(uintptr_t(plugin().module)));
}

TEST_F(FotrelWindow, EachMoveShrinksTheWindowByItsFrame) {
    ASSERT_EQ(Run("Grabber INIT"), 0);
    HWND window = Window();
    for (int i = 0; i < 3; ++i) {
        const Extent before = ClientSize(window);
        ASSERT_EQ(Run("Grabber MOVEWINDOW={10, 20}"), 0);
        RECT r = Placement(window);
        EXPECT_EQ(r.left, 10);
        EXPECT_EQ(r.top, 20);
        EXPECT_EQ(r.right - r.left, before.cx);
        EXPECT_EQ(r.bottom - r.top, before.cy);
    }
    // SETFRAME gives the client area the size where the window is.
    RECT before = Placement(window);
    ASSERT_EQ(Run("Grabber SETFRAME={200, 100}"), 0);
    EXPECT_EQ(ClientSize(window).cx, 200);
    EXPECT_EQ(ClientSize(window).cy, 100);
    RECT after = Placement(window);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    // A size that is not positive keeps that side.
    ASSERT_EQ(Run("Grabber SETFRAME={0, 50}"), 0);
    EXPECT_EQ(ClientSize(window).cx, 200);
    EXPECT_EQ(ClientSize(window).cy, 50);
}

// Frames and places beyond what a window can have: the window becomes the
// largest there is (not 0 x 0) or goes as far as a window can, it has no
// pixels to paint while that large, and the grabber goes on working once
// the frame is an ordinary size again.
TEST_F(FotrelWindow, FramesAndPlacesBeyondTheLargestWindowAreHeldToIt) {
    ASSERT_EQ(Run("Grabber INIT"), 0);
    HWND window = Window();
    const RECT start = Placement(window);
    struct Case {
        const char* command;
        LONG left, top, width, height;  // outer
        bool pixels;                    // whether the client has pixels
    } cases[] = {
        {"Grabber SETFRAME={40000, 40000}", start.left, start.top, 32767, 32767, false},
        {"Grabber SETFRAME={200, 100}", start.left, start.top, 208, 127, true},
        {"Grabber SETFRAME={2147483647, 2147483647}", start.left, start.top, 32767, 32767, false},
        {"Grabber MOVEWINDOW={-2147483648, 2147483647}", -32768, 32767, 32759, 32740, false},
        {"Grabber MOVEWINDOW={2147483647, -2147483648}", 32767, -32768, 32751, 32713, false},
        {"Grabber SETFRAME={200, 100}, MOVEWINDOW={10, 20}", 10, 20, 200, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_EQ(Run(c.command), 0);
        // The paint the change asked for, and the host's idle time.
        standin::win32::PumpMessages();
        EXPECT_EQ(Send(2), 0);
        const RECT r = Placement(window);
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(r.top, c.top);
        EXPECT_EQ(r.right - r.left, c.width);
        EXPECT_EQ(r.bottom - r.top, c.height);
        EXPECT_EQ(standin::win32::WindowSurface(window)->width(), c.pixels ? ClientSize(window).cx : 0);
    }
    ASSERT_EQ(Run("Grabber GRABFRAME, WINDOWINFO"), 0);
    EXPECT_EQ(Variable("Grabber_windowWidth"), 200);
    standin::win32::PumpMessages();
    EXPECT_EQ(standin::win32::WindowSurface(window)->ColorAt(5, 5), (gfx::Rgb{255, 255, 255}));
}

TEST_F(FotrelWindow, SendBehindPutsItAtTheBottomWithoutActivatingIt) {
    ASSERT_EQ(Run("Grabber INIT"), 0);
    HWND grabber = Window();
    HWND other = OtherChild();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(ActiveChild(), other);
    ASSERT_EQ(Run("Grabber BRINGTOFRONT"), 0);
    EXPECT_EQ(ZOrder().front(), grabber);
    EXPECT_EQ(ActiveChild(), grabber);
    BringWindowToTop(other);
    ASSERT_EQ(ActiveChild(), other);
    RECT before = Placement(grabber);
    ASSERT_EQ(Run("Grabber SENDBEHIND"), 0);
    EXPECT_EQ(ZOrder().back(), grabber);
    EXPECT_EQ(ActiveChild(), other);
    RECT after = Placement(grabber);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right, before.right);
    EXPECT_TRUE(IsWindowVisible(grabber));
}

TEST_F(FotrelWindow, NothingIsPaintedBeforeTheFirstFrameAndWhiteAfterAGrab) {
    ASSERT_EQ(Run("Grabber INIT"), 0);
    HWND window = Window();
    // The paint that showing the window asked for, with its erasing.
    standin::win32::PumpMessages();
    // Grey pixels, so that a white fill shows.
    auto surface = standin::win32::WindowSurface(window);
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < surface->height(); ++y)
        for (int x = 0; x < surface->width(); ++x) surface->SetPixel(x, y, surface->ValueFor(gfx::Rgb{64, 64, 64}));
    standin::graphics::RecordCalls(true);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    EXPECT_FALSE(Contains(standin::graphics::RecordedCalls(), "#FFFFFF"));
    EXPECT_EQ(surface->ColorAt(5, 5), (gfx::Rgb{64, 64, 64}));

    ASSERT_EQ(Run("Grabber GRABFRAME"), 0);
    EXPECT_TRUE(standin::win32::PaintPending(window));
    standin::graphics::ClearRecordedCalls();
    standin::win32::PumpMessages();
    EXPECT_TRUE(Contains(standin::graphics::RecordedCalls(), "FillRect"));
    EXPECT_TRUE(Contains(standin::graphics::RecordedCalls(), "#FFFFFF"));
    const Extent client = ClientSize(window);
    EXPECT_EQ(surface->ColorAt(0, 0), (gfx::Rgb{255, 255, 255}));
    EXPECT_EQ(surface->ColorAt(client.cx - 1, client.cy - 1), (gfx::Rgb{255, 255, 255}));

    // The host's paint message paints too; a running preview is not
    // painted over.
    for (int y = 0; y < client.cy; ++y)
        for (int x = 0; x < client.cx; ++x) surface->SetPixel(x, y, surface->ValueFor(gfx::Rgb{64, 64, 64}));
    EXPECT_EQ(Send(515), 0);
    EXPECT_EQ(surface->ColorAt(5, 5), (gfx::Rgb{255, 255, 255}));
    ASSERT_EQ(Run("Grabber STARTPREVIEW"), 0);
    surface->SetPixel(5, 5, surface->ValueFor(gfx::Rgb{64, 64, 64}));
    EXPECT_EQ(Send(515), 0);
    EXPECT_EQ(surface->ColorAt(5, 5), (gfx::Rgb{64, 64, 64}));
    standin::graphics::RecordCalls(false);
}

TEST_F(FotrelWindow, PaletteMessagesAreAnsweredAsHandled) {
    ASSERT_EQ(Run("Grabber INIT"), 0);
    EXPECT_EQ(SendMessageA(Window(), WM_QUERYNEWPALETTE, 0, 0), 1);
    EXPECT_EQ(SendMessageA(Window(), WM_PALETTECHANGED, 0, 0), 1);
    // Every message is shown to the host before and after.
    const auto& shown = host().Windows().windowMessages;
    size_t seen = 0;
    for (const auto& m : shown) seen += m.message == WM_QUERYNEWPALETTE;
    EXPECT_EQ(seen, 2u);
}

}  // namespace
}  // namespace fotrel::test
