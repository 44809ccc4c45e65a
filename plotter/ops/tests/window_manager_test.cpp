// The window manager: window names, the front plot window, and closing with
// and without the host's question.
#include "dalvex_test_host.h"

#include <cstring>

namespace dalvex_test {
namespace {

using dalvex::PlotWindow;

// The tests drive a started host by command text through Run, by messages through Send, or by
// direct calls, then check the names, the window count and the host's request log. A closing test
// that expects the question queues its answer in closeAnswers beforehand, then sends message 533
// with the window's item, or WM_CLOSE followed by message 2. Request 176 is the question and 179
// the storing of a macro, so their counts tell which path a close took. The log is cleared just
// before the action, because the counts would otherwise take in earlier requests.
class WindowManager : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        Start();
    }
    // Gives the window a name directly, as the rename message does.
    void Name(PlotWindow* w, const char* name) { std::strcpy(w->settings.name, name); }
};

TEST_F(WindowManager, DefaultNamesAreTheHostsUniqueSurfaceNamesAndNeverRepeat) {
    // The wave holds Surface0, so the first window has to pass over it and gets Surface1; the
    // second finds that taken too and gets Surface2.
    ASSERT_EQ(Run("Make/N=3 Surface0"), 0);
    ASSERT_EQ(Run("CreateVelmar"), 0);
    ASSERT_EQ(Run("CreateVelmar"), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Surface1", "Surface2"}));
    EXPECT_EQ(TitleOf(Window("Surface1")), "Surface1");
}

// MakeWindowNameFrom rewrites the name in the caller's buffer and answers 0 whether or not it
// changed it, so a caller must compare the text to learn which. The loop makes no object under the
// names it gets, so no case depends on the one before.
TEST_F(WindowManager, AWishedNameThatClashesGetsAHostNameFromItsBase) {
    struct Case {
        const char* wished;
        const char* made;
    } cases[] = {
        // A host object of that name: "_3" goes, the host numbers "Surface_".
        {"Surface_3", "Surface_1"},
        // A plot window of that name.
        {"plot", "plot_1"},
        // A name of the language itself.
        {"Make", "Make_1"},
        // The base keeps to 30 characters before the "_", and the host
        // keeps the whole to 31.
        {"abcdefghijklmnopqrstuvwxyz01234", "abcdefghijklmnopqrstuvwxyz01231"},
    };
    ASSERT_EQ(Run("Make/N=3 Surface_3"), 0);
    ASSERT_EQ(Run("Make/N=3 abcdefghijklmnopqrstuvwxyz01234"), 0);
    ASSERT_EQ(Run("CreateVelmar/N=plot"), 0);
    for (const Case& c : cases) {
        // Room for 31 characters and the terminating zero; the longest case fills it exactly.
        char name[32];
        std::strcpy(name, c.wished);
        EXPECT_EQ(dalvex::MakeWindowNameFrom(name), 0) << c.wished;
        EXPECT_STREQ(name, c.made) << c.wished;
    }
    // A name nobody has stays as it is.
    char free[32] = "free_7";
    EXPECT_EQ(dalvex::MakeWindowNameFrom(free), 0);
    EXPECT_STREQ(free, "free_7");
}

// A number after the last underscore is counted on, so PLOT_1 gives PLOT_2. A clashing name
// without an underscore starts at _1, and my_name, whose ending is no number, gets _0. The
// 31-character name gives up its D and E to make room for _1. The row of nines is too long for a
// 64-bit integer; adding one lengthens it by a digit, and the x is dropped to stay within 31
// characters.
TEST_F(WindowManager, RenumberingMakesNamesUniqueAmongTheWindowsWithinThirtyOneCharacters) {
    for (int i = 0; i < 4; ++i) ASSERT_EQ(Run("CreateVelmar"), 0);
    const char* taken[] = {"plot", "plot_1", "my_name", "abcdefghijklmnopqrstuvwxyzABCDE"};
    // The names are written straight into the settings, because SetName would itself make them
    // unique and could alter the set the cases rely on.
    for (int i = 0; i < 4; ++i) Name(manager().WindowAt(i), taken[i]);
    ASSERT_EQ(Run("CreateVelmar"), 0);
    Name(manager().WindowAt(4), "x_99999999999999999999999999999");
    struct Case {
        const char* wished;
        const char* made;
    } cases[] = {
        {"plot", "plot_2"},          // plot_1 is taken too
        {"PLOT_1", "PLOT_2"},        // compared without case
        {"my_name", "my_name_0"},
        {"other", "other"},
        {"abcdefghijklmnopqrstuvwxyzABCDE", "abcdefghijklmnopqrstuvwxyzABC_1"},
        {"x_99999999999999999999999999999", "_100000000000000000000000000000"},
    };
    for (const Case& c : cases) {
        char name[32];
        std::strcpy(name, c.wished);
        manager().MakeUniqueWindowName(name);
        EXPECT_STREQ(name, c.made) << c.wished;
        EXPECT_LE(std::strlen(name), 31u);
    }
}

TEST_F(WindowManager, SetNameKeepsTheCurrentNameAndRetitlesUntilATitleIsSet) {
    ASSERT_EQ(Run("CreateVelmar/N=plot"), 0);
    ASSERT_EQ(Run("CreateVelmar/N=other"), 0);
    PlotWindow* w = Window("plot");
    // A window's own name is no clash with itself; if it were, this would give plot_1.
    w->SetName("plot");
    EXPECT_STREQ(w->settings.name, "plot");
    w->SetName("other");
    EXPECT_STREQ(w->settings.name, "other_1");
    EXPECT_EQ(TitleOf(w), "other_1");
    // From here the title is the caller's: the next SetName changes the name alone.
    w->SetTitle("Fixed");
    w->SetName("again");
    EXPECT_STREQ(w->settings.name, "again");
    EXPECT_EQ(TitleOf(w), "Fixed");
}

// A rename compares the name with the plot windows only: a name a wave or
// a variable has is kept (the recreation macro gives a window its own name
// back this way), where a new window of that name gets a host-made one.
TEST_F(WindowManager, ARenameKeepsANameOfTheHostsObjectsAndCountsOnPastAWindows) {
    ASSERT_EQ(Run("Make/N=4 wv; Variable vv = 3"), 0);
    ASSERT_EQ(Run("CreateVelmar/N=plot"), 0);
    ASSERT_EQ(Run("CreateVelmar/N=w"), 0);
    const struct {
        const char* command;
        const char* named;
    } cases[] = {
        {"ModifyVelmar name=wv", "wv"},
        {"ModifyVelmar/N=vv", "vv"},
        {"ModifyVelmar name=plot", "plot_1"},
    };
    // The renames act one after another on the window created last, which is called w at first,
    // then wv, vv and finally plot_1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_EQ(Run(c.command), 0);
        ASSERT_EQ(Run("GetVelmar windowName"), 0);
        EXPECT_EQ(StringVariable("S_Value"), c.named);
    }
    // The renamed window is plot_1 by now, so no plot window bears wv any more: the wave alone
    // makes the new window wv_1.
    ASSERT_EQ(Run("CreateVelmar/N=wv"), 0);
    ASSERT_EQ(Run("GetVelmar windowName"), 0);
    EXPECT_EQ(StringVariable("S_Value"), "wv_1");
}

TEST_F(WindowManager, TheFrontPlotWindowIsTheTopPlotChildEvenBehindAForeignChild) {
    ASSERT_EQ(Run("CreateVelmar/N=a"), 0);
    ASSERT_EQ(Run("CreateVelmar/N=b"), 0);
    EXPECT_EQ(manager().FrontPlotWindow(), Window("b"));
    Window("a")->Select();
    EXPECT_EQ(manager().FrontPlotWindow(), Window("a"));
    // Another program's MDI child on top of them all.
    WNDCLASSA c{};
    c.lpfnWndProc = DefMDIChildProcA;
    c.lpszClassName = "Foreign";
    RegisterClassA(&c);
    HWND foreign = CreateWindowExA(WS_EX_MDICHILD, "Foreign", "foreign", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100,
                                   host().ClientWindow(), nullptr, nullptr, nullptr);
    ASSERT_NE(foreign, nullptr);
    // Makes sure the foreign child really is on top; without that the next check would hold even
    // if the manager looked at the top child alone.
    ASSERT_EQ(GetTopWindow(host().ClientWindow()), foreign);
    EXPECT_EQ(manager().FrontPlotWindow(), Window("a"));
    // Operations work on it.
    EXPECT_EQ(manager().SelectCurrent(), 0);
    EXPECT_EQ(dalvex::CurrentWindow(), Window("a"));
}

TEST_F(WindowManager, CloseMessageWithItem1OneClosesWithoutAsking) {
    ASSERT_EQ(Run("CreateVelmar/N=w"), 0);
    // The handle is taken while the window exists, since its object cannot be looked up by name
    // after the close.
    HWND hwnd = Window("w")->Hwnd();
    host().ClearRequestLog();
    EXPECT_EQ(Send(533, {ItemOf(hwnd), 1}), 0);
    EXPECT_EQ(manager().Count(), 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(Requests(176), 0);
}

TEST_F(WindowManager, TheCloseBoxAsksAtTheNextIdleAndACancelKeepsTheWindowWithoutAskingAgain) {
    ASSERT_EQ(Run("CreateVelmar/N=w"), 0);
    PlotWindow* w = Window("w");
    // WM_CLOSE only marks the window; the question and any closing wait for message 2.
    SendMessageA(w->Hwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(w->closeRequested, 1);
    EXPECT_EQ(manager().Count(), 1);

    // Answer 0 is the cancel.
    host().Windows().closeAnswers.push_back({0, std::nullopt});
    host().ClearRequestLog();
    EXPECT_EQ(Send(2), 0);
    EXPECT_EQ(Requests(176), 1);
    ASSERT_EQ(manager().Count(), 1);
    EXPECT_EQ(w->closeRequested, 0);
    EXPECT_EQ(host().Windows().closeQuestions, std::vector<std::string>{"w"});
    // The mark was cleared by the cancel, so this second idle asks nothing and the count stays at
    // 1.
    Send(2);
    EXPECT_EQ(Requests(176), 1);
}

TEST_F(WindowManager, AnAnswerOtherThanKeepingAMacroClosesWithoutStoringOne) {
    ASSERT_EQ(Run("CreateVelmar/N=w"), 0);
    HWND hwnd = Window("w")->Hwnd();
    // Answer 3 closes the window without a macro, so request 179 must not appear.
    host().Windows().closeAnswers.push_back({3, std::nullopt});
    host().ClearRequestLog();
    EXPECT_EQ(Send(533, {ItemOf(hwnd), 0}), 0);
    EXPECT_EQ(Requests(176), 1);
    EXPECT_EQ(Requests(179), 0);
    EXPECT_EQ(manager().Count(), 0);
    EXPECT_TRUE(host().Windows().recreationMacros.empty());
}

TEST_F(WindowManager, KeepingAMacroStoresItUnderTheConfirmedNameAndCloses) {
    // Answers 1 and 2 both keep a macro. Each pass closes its window, so the next one has to
    // create w again and empty the stored macros.
    for (int32_t answer : {1, 2}) {
        ASSERT_EQ(Run("CreateVelmar/N=w"), 0);
        HWND hwnd = Window("w")->Hwnd();
        host().Windows().recreationMacros.clear();
        host().Windows().closeAnswers.push_back({answer, "kept"});
        host().ClearRequestLog();
        EXPECT_EQ(Send(533, {ItemOf(hwnd), 0}), 0) << answer;
        EXPECT_EQ(Requests(176), 1) << answer;
        EXPECT_EQ(Requests(179), 1) << answer;
        EXPECT_EQ(manager().Count(), 0) << answer;
        EXPECT_FALSE(IsWindow(hwnd)) << answer;
        const auto& macros = host().Windows().recreationMacros;
        ASSERT_EQ(macros.size(), 1u) << answer;
        ASSERT_EQ(macros.begin()->first, "kept") << answer;
        // The window took the name before its macro was written.
        EXPECT_EQ(macros.begin()->second.rfind("Window kept() : SurfacePlot\r", 0), 0u) << answer;
        EXPECT_NE(macros.begin()->second.find("\r\tModifyVelmar/N=kept\r"), std::string::npos) << answer;
    }
}

TEST_F(WindowManager, AMacroThatCannotBeWrittenKeepsTheWindowOpen) {
    ASSERT_EQ(Run("CreateVelmar/N=w"), 0);
    HWND hwnd = Window("w")->Hwnd();
    // Counted before the close, so that the comparison at the end shows whether the failed macro
    // left a handle behind.
    const size_t handles = host().Memory().LiveHandleCount();
    host().Windows().closeAnswers.push_back({1, std::nullopt});
    // Only new handles are refused: the question is still asked (176 once), but the macro fails
    // before it can be stored (179 never).
    host().Memory().SetFailurePolicy(
        [](const standin::AllocationRequest& r) { return r.kind == standin::AllocationRequest::NewHandle; });
    host().ClearRequestLog();
    // The message drops the code (1, no memory): the host shows no alert.
    EXPECT_EQ(Send(533, {ItemOf(hwnd), 0}), 0);
    ServeAllocations();
    EXPECT_EQ(Requests(176), 1);
    EXPECT_EQ(Requests(179), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"w"});
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(host().Memory().LiveHandleCount(), handles);
}

TEST_F(WindowManager, AltHeldOrAQuietWindowClosesWithoutAsking) {
    ASSERT_EQ(Run("CreateVelmar/N=alt"), 0);
    ASSERT_EQ(Run("CreateVelmar/N=quiet/K=1"), 0);
    EXPECT_EQ(Window("quiet")->settings.closeQuietly, 1);
    host().ClearRequestLog();

    standin::win32::SetKeyDown(VK_MENU, true);
    EXPECT_EQ(Send(533, {ItemOf(Window("alt")->Hwnd()), 0}), 0);
    // Alt is released before the second close, so that only the window's own closeQuietly can
    // spare it the question.
    standin::win32::SetKeyDown(VK_MENU, false);
    EXPECT_EQ(Names(), std::vector<std::string>{"quiet"});

    SendMessageA(Window("quiet")->Hwnd(), WM_CLOSE, 0, 0);
    Send(2);
    EXPECT_EQ(manager().Count(), 0);
    EXPECT_EQ(Requests(176), 0);
}

TEST_F(WindowManager, ClosingMakesTheNextPlotWindowCurrentAndFront) {
    ASSERT_EQ(Run("CreateVelmar/N=a"), 0);
    ASSERT_EQ(Run("CreateVelmar/N=b"), 0);
    // Closing b, the current window, hands both roles to a: the manager's current window and the
    // host's front window, compared by its port.
    EXPECT_EQ(Send(533, {ItemOf(Window("b")->Hwnd()), 1}), 0);
    EXPECT_EQ(dalvex::CurrentWindow(), Window("a"));
    EXPECT_EQ(FrontWindow(), Window("a")->Port());
}

TEST_F(WindowManager, ANewExperimentClosesEveryWindowWithoutAsking) {
    ASSERT_EQ(Run("CreateVelmar"), 0);
    ASSERT_EQ(Run("CreateVelmar"), 0);
    host().ClearRequestLog();
    EXPECT_EQ(host().NewExperiment(), 0);
    EXPECT_EQ(manager().Count(), 0);
    // The current window must become null along with the last close, or later operations would
    // reach a window that is gone.
    EXPECT_EQ(dalvex::CurrentWindow(), nullptr);
    EXPECT_EQ(Requests(176), 0);
}

}  // namespace
}  // namespace dalvex_test
