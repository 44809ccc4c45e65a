// MDI children inside the host's MDI client: which one is active after
// showing, raising, hiding and destroying, what the children are told, and
// DefMDIChildProcA's close and activation; window properties, the system
// colours, and F1, which raises no help message by itself.
#include "user_test_support.h"

#include <algorithm>
#include <array>

namespace {

using namespace standin::win32;
using user_test::Log;
using user_test::MessagesOf;
using user_test::Seen;
using user_test::UserTest;

LRESULT CALLBACK ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Log().push_back({window, message, wParam, lParam});
    return DefMDIChildProcA(window, message, wParam, lParam);
}

class MdiTest : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = ChildProc;
        wc.hInstance = module;
        wc.lpszClassName = "PlotChild";
        ASSERT_NE(RegisterClassA(&wc), 0);
    }

    // Made as the plot window makes its window: caption, frame, visible
    // unless told otherwise.
    HWND Child(bool visible = true) {
        DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                      (visible ? WS_VISIBLE : 0);
        return CreateWindowExA(WS_EX_MDICHILD, "PlotChild", "child", style, 10, 10, 300, 200, host.client,
                               nullptr, module, nullptr);
    }

    HWND Active(BOOL* maximized = nullptr) {
        return reinterpret_cast<HWND>(
            SendMessageA(host.client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized)));
    }

    // The WM_MDIACTIVATE messages since the log was cleared, as
    // {receiver, losing, gaining}.
    std::vector<std::array<HWND, 3>> Activations() {
        std::vector<std::array<HWND, 3>> out;
        for (const Seen& s : Log())
            if (s.message == WM_MDIACTIVATE)
                out.push_back({s.window, reinterpret_cast<HWND>(s.wParam), reinterpret_cast<HWND>(s.lParam)});
        return out;
    }

    HWND TopChild() { return GetTopWindow(host.client); }
};

TEST_F(MdiTest, ShowingAndRaisingAChildMakesItActiveAndTellsBothChildren) {
    EXPECT_EQ(Active(), nullptr);
    HWND a = Child();
    EXPECT_EQ(Active(), a);
    HWND b = Child(false);  // made hidden: not active, yet on top of the others
    EXPECT_EQ(Active(), a);
    EXPECT_EQ(TopChild(), b);

    Log().clear();
    ShowWindow(b, SW_SHOW);
    EXPECT_EQ(Active(), b);
    using Row = std::array<HWND, 3>;
    EXPECT_EQ(Activations(), (std::vector<Row>{{a, a, b}, {b, a, b}}));

    // Commands that show without activating, moves and a second show of the
    // active child change nothing.
    Log().clear();
    ShowWindow(a, SW_SHOWNA);
    ShowWindow(a, SW_SHOWNOACTIVATE);
    MoveWindow(a, 0, 0, 100, 100, TRUE);
    ShowWindow(b, SW_SHOW);
    EXPECT_EQ(Active(), b);
    EXPECT_TRUE(Activations().empty());

    // Raising through SetWindowPos (as the placement routines do) and asking
    // the client both activate.
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(Active(), a);
    EXPECT_EQ(TopChild(), a);
    SendMessageA(host.client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(b), 0);
    EXPECT_EQ(Active(), b);
    EXPECT_EQ(TopChild(), b);
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(Active(), b);
    EXPECT_EQ(TopChild(), a);

    // The maximized flag comes with the answer.
    BOOL maximized = TRUE;
    EXPECT_EQ(Active(&maximized), b);
    EXPECT_FALSE(maximized);
    ShowWindow(b, SW_SHOWMAXIMIZED);
    EXPECT_EQ(Active(&maximized), b);
    EXPECT_TRUE(maximized);
}

TEST_F(MdiTest, DestroyingTheActiveChildPassesActivationToTheNextVisibleOne) {
    HWND a = Child();
    HWND hidden = Child(false);
    HWND b = Child();
    HWND c = Child();
    ASSERT_EQ(Active(), c);
    // z-order from the top: c, b, hidden, a.

    Log().clear();
    SendMessageA(host.client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(c), 0);
    EXPECT_FALSE(IsWindow(c));
    EXPECT_EQ(Active(), b);
    using Row = std::array<HWND, 3>;
    EXPECT_EQ(Activations(), (std::vector<Row>{{c, c, b}, {b, c, b}}));
    // The child heard of it before it was destroyed.
    auto messages = MessagesOf(c);
    auto activate = std::find(messages.begin(), messages.end(), UINT(WM_MDIACTIVATE));
    auto destroy = std::find(messages.begin(), messages.end(), UINT(WM_DESTROY));
    EXPECT_LT(activate, destroy);

    // A child that is not active goes without changing anything.
    SendMessageA(host.client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(a), 0);
    EXPECT_EQ(Active(), b);
    // DestroyWindow itself passes activation on too; a hidden child is
    // passed over.
    DestroyWindow(b);
    EXPECT_EQ(Active(), nullptr);
    EXPECT_TRUE(IsWindow(hidden));
    // A window that is no child of this client is left alone.
    HWND other = Recorder();
    SendMessageA(host.client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(other), 0);
    EXPECT_TRUE(IsWindow(other));
}

TEST_F(MdiTest, HidingTheActiveChildLeavesNoneActiveUntilAnotherIsRaised) {
    HWND a = Child();
    HWND b = Child();
    ASSERT_EQ(Active(), b);
    // What HideWindowPassActivation does: remember the next window, hide,
    // raise the remembered one.
    HWND next = GetWindow(b, GW_HWNDNEXT);
    EXPECT_EQ(next, a);
    Log().clear();
    ShowWindow(b, SW_HIDE);
    EXPECT_EQ(Active(), nullptr);
    using Row = std::array<HWND, 3>;
    EXPECT_EQ(Activations(), (std::vector<Row>{{b, b, nullptr}}));
    SetWindowPos(next, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(Active(), a);
}

TEST_F(MdiTest, DefMdiChildProcClosesThroughTheClientAndActivatesOnChildActivate) {
    HWND a = Child();
    HWND b = Child();
    HWND c = Child();
    // The close box: SC_CLOSE, WM_CLOSE, then the client destroys the child.
    EXPECT_TRUE(CloseWithCloseBox(c));
    EXPECT_FALSE(IsWindow(c));
    EXPECT_EQ(Active(), b);
    SendMessageA(b, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(b));
    EXPECT_EQ(Active(), a);

    HWND d = Child();
    ASSERT_EQ(Active(), d);
    SendMessageA(a, WM_CHILDACTIVATE, 0, 0);
    EXPECT_EQ(Active(), a);
    // Everything else is the default window procedure's.
    SendMessageA(a, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("renamed"));
    char text[16];
    GetWindowTextA(a, text, sizeof text);
    EXPECT_STREQ(text, "renamed");
}

TEST_F(MdiTest, ChildrenWithoutTheMdiStyleTakeNoPart) {
    HWND a = Child();
    HWND plain = CreateWindowExA(0, "PlotChild", "plain", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, host.client,
                                 nullptr, module, nullptr);
    EXPECT_EQ(Active(), a);
    ShowWindow(plain, SW_HIDE);
    ShowWindow(plain, SW_SHOW);
    EXPECT_EQ(Active(), a);
    // Made below its siblings, as controls are.
    EXPECT_EQ(GetWindow(plain, GW_HWNDNEXT), nullptr);
    // WM_CLOSE of a window that is no MDI child is the default procedure's.
    SendMessageA(plain, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(plain));
    EXPECT_EQ(Active(), a);
}

// A scripted press and release over a child is the user's click there: the
// window under the press gets the press with the sample still queued, and
// what its own looks did not take of the gesture comes as moves and the
// release. Elsewhere, or without the release, the samples stay queued.
TEST_F(MdiTest, AQueuedClickOverAChildReachesTheWindowUnderIt) {
    HWND a = Child();
    HWND inner = CreateWindowExA(0, "PlotChild", "inner", WS_CHILD | WS_VISIBLE, 20, 20, 50, 40, a, nullptr,
                                 module, nullptr);
    POINT at{30, 25};
    ClientToScreen(inner, &at);
    EXPECT_EQ(WindowFromPoint(at), inner);
    POINT outside{at.x + 100, at.y};
    EXPECT_EQ(WindowFromPoint(outside), a);

    QueueMouseSamples({{int(at.x), int(at.y), true, false}});
    EXPECT_FALSE(DeliverQueuedClick());  // no release yet
    QueueMouseSamples({{int(at.x) + 4, int(at.y), true, false}, {int(at.x) + 4, int(at.y), false, false}});
    Log().clear();
    EXPECT_TRUE(DeliverQueuedClick());
    EXPECT_EQ(PendingMouseSamples(), 0u);
    std::vector<UINT> mouse;
    for (const Seen& s : Log())
        if (s.window == inner && (s.message == WM_LBUTTONDOWN || s.message == WM_MOUSEMOVE || s.message == WM_LBUTTONUP))
            mouse.push_back(s.message);
    EXPECT_EQ(mouse, (std::vector<UINT>{WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}));
    EXPECT_EQ(Log().front().lParam, MAKELPARAM(30, 25));
    EXPECT_FALSE(GetKeyState(VK_LBUTTON) & 0x8000);

    // Over the frame, outside every document window, nothing is delivered.
    QueueMouseSamples({{2, 2, true, false}, {2, 2, false, false}});
    EXPECT_FALSE(DeliverQueuedClick());
    EXPECT_EQ(PendingMouseSamples(), 2u);
    POINT ignored;
    GetCursorPos(&ignored);
    GetCursorPos(&ignored);
}

TEST_F(MdiTest, F1RaisesNoHelpMessageAndAHelpRecordCanBeSent) {
    HWND a = Child();
    SetFocus(a);
    Log().clear();
    PostMessageA(a, WM_KEYDOWN, VK_F1, 0);
    PumpMessages();
    std::vector<UINT> seen = MessagesOf(a);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), UINT(WM_HELP)), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), UINT(WM_KEYDOWN)), 1);
    // A test sends the help record itself.
    HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, 3, nullptr, 0, {5, 6}};
    SendMessageA(a, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().back().message, UINT(WM_HELP));
    EXPECT_EQ(reinterpret_cast<HELPINFO*>(Log().back().lParam)->iCtrlId, 3);
}

TEST_F(MdiTest, PropertiesAreKeptByNameWithoutCaseAndByAtom) {
    HWND a = Child();
    int object = 0;
    HANDLE data = &object;
    EXPECT_EQ(GetPropA(a, "KT_TEObject"), nullptr);
    EXPECT_TRUE(SetPropA(a, "KT_TEObject", data));
    EXPECT_EQ(GetPropA(a, "kt_teobject"), data);
    // An atom of the same name is the same property.
    ATOM atom = GlobalAddAtomA("KT_TEObject");
    EXPECT_EQ(GetPropA(a, MAKEINTATOM(atom)), data);
    // Setting again replaces; an integer atom is a name of its own.
    int other = 0;
    EXPECT_TRUE(SetPropA(a, "KT_TEObject", &other));
    EXPECT_TRUE(SetPropA(a, MAKEINTATOM(7), data));
    EXPECT_EQ(GetPropA(a, "KT_TEObject"), &other);
    EXPECT_EQ(GetPropA(a, MAKEINTATOM(7)), data);
    EXPECT_EQ(RemovePropA(a, "KT_TEOBJECT"), &other);
    EXPECT_EQ(GetPropA(a, "KT_TEObject"), nullptr);
    EXPECT_EQ(RemovePropA(a, "KT_TEObject"), nullptr);
    // A destroyed window has none, and one that never was refuses.
    DestroyWindow(a);
    EXPECT_EQ(GetPropA(a, MAKEINTATOM(7)), nullptr);
    EXPECT_FALSE(SetPropA(a, "x", data));
    GlobalDeleteAtom(atom);
}

TEST_F(MdiTest, SystemColoursAreTheClassicOnesTheBrushesPaint) {
    struct Case {
        int index;
        DWORD colour;
    };
    const Case cases[] = {
        {COLOR_WINDOW, 0x00FFFFFF}, {COLOR_WINDOWTEXT, 0},  {COLOR_BTNFACE, 0x00C0C0C0},
        {COLOR_3DLIGHT, 0x00C0C0C0}, {COLOR_HIGHLIGHT, 0x00800000}, {COLOR_INFOBK, 0x00E1FFFF},
        {-1, 0},                     {25, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GetSysColor(c.index), c.colour) << c.index;
}

}  // namespace
