// The panel as a user works it, through the script runner: values typed
// into one field after another with the host's loop running between them,
// presses slid from one control to another, and the plot area after Clear.
#include "script_host.h"

#include "plot_window.h"
#include "text_edit_control.h"


#include <cmath>
#include <set>
#include <string>

namespace dalvex_test {
namespace {

// A plot in the Params view, drawn and painted.
constexpr char kParamsPlot[] =
    "Make/O/N=(40,30)/D bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)\n"
    "CreateVelmar/N=plot\n"
    "ModifyVelmar srcWave=bump, plotType=2, update, showParams\n"
    "@idle\n";

class PanelGestures : public DalvexScriptHost {};

// A value typed into the next field lands as typed, whatever the host's loop
// paints between the move to that field and the typing: the first field's
// commit repaints the panel, and the field the user is in keeps its text
// selected (Tab) or its caret where the click put it.
TEST_F(PanelGestures, AValueTypedIntoTheNextFieldIsTheValueTyped) {
    struct Case {
        const char* how;
        const char* lines;
        double theta, phi, zMin, zMax;  // NaN: not looked at
    };
    const double any = NAN;
    const Case cases[] = {
        {"Theta, Tab to Phi",
         "@click plot 395 114\n@send dalvex 537 window:plot 0\n@type \"50\"\n@key-press VK_TAB\n@idle\n"
         "@type \"60\"\n@key-press VK_RETURN\n",
         50, 60, any, any},
        {"Z-Max, Tab to Z-Min",
         "@click plot 440 177\n@send dalvex 537 window:plot 0\n@type \"0.9\"\n@key-press VK_TAB\n@idle\n"
         "@type \"0.1\"\n@key-press VK_RETURN\n@idle\n",
         any, any, 0.1, 0.9},
        {"Theta, a click at the end of Phi",
         "@click plot 405 114\n@key-press VK_BACK\n@key-press VK_BACK\n@type \"50\"\n"
         "@click plot 505 114\n@idle\n@key-press VK_BACK\n@key-press VK_BACK\n@type \"60\"\n@key-press VK_RETURN\n",
         50, 60, any, any},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Script(kParamsPlot);
        Script(c.lines);
        Script("ModifyVelmar update\nGetVelmar angleInfo\n");
        dalvex::PlotWindow* window = Window("plot");
        ASSERT_NE(window, nullptr);
        if (!std::isnan(c.theta)) {
            EXPECT_EQ(NumberVariable("V_Theta"), c.theta);
        }
        if (!std::isnan(c.phi)) {
            EXPECT_EQ(NumberVariable("V_Phi"), c.phi);
        }
        if (!std::isnan(c.zMin)) {
            EXPECT_DOUBLE_EQ(double(window->settings.zMin), c.zMin);
        }
        if (!std::isnan(c.zMax)) {
            EXPECT_DOUBLE_EQ(double(window->settings.zMax), c.zMax);
        }
        Script("ModifyVelmar quit\n");
    }
}

// A click inside a field's edit window, as the user makes it: the mouse
// there, down and up, and the edit window's own button messages (it takes
// the keyboard, and the panel hears of the press).
void ClickIntoField(dalvex::PlotWindow* window, int32_t id) {
    auto* field = static_cast<dalvex::TextEditControl*>(window->rootControl->FindById(id));
    ASSERT_NE(field, nullptr);
    HWND edit = field->editRecord;
    RECT r;
    GetWindowRect(edit, &r);
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    standin::win32::QueueMouseSamples({{x, y, true, false}, {x, y, false, false}});
    POINT at = {x, y};
    ScreenToClient(edit, &at);
    SendMessageA(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageA(edit, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

// The keys go to the field that has the focus: after Theta was clicked into
// and typed in, a Tab, or a click on Phi's border (which reaches the panel,
// not Phi's edit window), sends what is typed next to Phi.
TEST_F(PanelGestures, TheKeysFollowTheFieldThatHasTheFocus) {
    struct Case {
        const char* how;
        const char* toPhi;
    };
    const Case cases[] = {
        {"Tab", "@key-press VK_TAB\n@idle\n"},
        {"a click on Phi's border", "@click plot 456 114\n@idle\n@send dalvex 537 window:plot 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Script(kParamsPlot);
        dalvex::PlotWindow* window = Window("plot");
        ASSERT_NE(window, nullptr);
        ClickIntoField(window, 12);
        Script("@idle\n@send dalvex 537 window:plot 0\n@type \"50\"\n");
        Script(c.toPhi);
        Script("@type \"60\"\n@key-press VK_RETURN\nModifyVelmar update\nGetVelmar angleInfo\n");
        EXPECT_EQ(NumberVariable("V_Theta"), 50);
        EXPECT_EQ(NumberVariable("V_Phi"), 60);
        Script("ModifyVelmar quit\n");
    }
}

// What the user is typing into Theta stays what they type while the angles
// change under it (a keyword run meanwhile, a background rotation's step):
// the value committed is the one typed, not the program's text run into the
// typing.
TEST_F(PanelGestures, TypingInThetaOutlastsAnglesChangedMeanwhile) {
    struct Case {
        const char* how;
        const char* meanwhile;
    };
    const Case cases[] = {
        {"a keyword", "ModifyVelmar theta=20, phi=70, update\n@idle\n"},
        {"a background rotation", "ModifyVelmar idleEventRotation=1\n@idle 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Script(kParamsPlot);
        dalvex::PlotWindow* window = Window("plot");
        ASSERT_NE(window, nullptr);
        ClickIntoField(window, 12);
        Script("@idle\n@send dalvex 537 window:plot 0\n@type \"4\"\n");
        Script(c.meanwhile);
        Script("@type \"5\"\n@key-press VK_RETURN\nGetVelmar angleInfo\n");
        EXPECT_EQ(NumberVariable("V_Theta"), 45);
        Script("ModifyVelmar idleEventRotation=0\nModifyVelmar quit\n");
    }
}

// The info field shows what the plot is made from and takes no typing: a
// click into it and keys leave its text as the plot made it.
TEST_F(PanelGestures, TheInfoFieldTakesNoTyping) {
    Script(kParamsPlot);
    dalvex::PlotWindow* window = Window("plot");
    ASSERT_NE(window, nullptr);
    auto* info = static_cast<dalvex::TextEditControl*>(window->rootControl->FindById(61));
    ASSERT_NE(info, nullptr);
    auto text = [&] {
        char t[256] = "";
        GetWindowTextA(info->editRecord, t, sizeof t);
        return std::string(t);
    };
    const std::string before = text();
    EXPECT_EQ(before, "Z Matrix: bump");
    ClickIntoField(window, 61);
    Script("@idle\n@type \"world\"\n@key-press VK_TAB\n@type \"again\"\n@idle\n");
    EXPECT_EQ(text(), before);
}

// The control pressed is the only one that may act: a press on Home slid to
// another button and released there runs neither, however many looks at the
// mouse the press takes before it slides (Home's face is pressed, then let
// go outside it).
TEST_F(PanelGestures, APressSlidToAnotherButtonRunsNeither) {
    struct Case {
        const char* over;
        int y;  // the release, in screen pixels (the window's content at 50, 50)
    };
    const Case releases[] = {{"Clear", 232}, {"Factory Settings", 250}};
    for (const Case& release : releases) {
        for (int inside : {0, 2}) {
            SCOPED_TRACE(std::string(release.over) + ", looks inside Home: " + std::to_string(inside));
            Script("Make/O/N=(40,30)/D bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)\n"
                   "CreateVelmar/N=plot\n"
                   "ModifyVelmar srcWave=bump, plotType=2, update\n"
                   "ModifyVelmar theta=50, phi=60, zScale=2\n"
                   "ModifyVelmar update\n@idle\n");
            std::string gesture = "@answer-message-box ok\n@mouse 411 164 down\n";
            for (int i = 0; i < inside; ++i) gesture += "@mouse 411 165\n";
            gesture += "@mouse 411 200\n@mouse 411 " + std::to_string(release.y) + "\n@mouse 411 " +
                       std::to_string(release.y) + " up\n@idle\n";
            Script(gesture);
            dalvex::PlotWindow* window = Window("plot");
            ASSERT_NE(window, nullptr);
            EXPECT_NE(window->plotView->engine, nullptr) << "the plot was cleared";
            Script("GetVelmar angleInfo\n");
            EXPECT_EQ(NumberVariable("V_Theta"), 50);
            EXPECT_EQ(NumberVariable("V_Phi"), 60);
            EXPECT_EQ(double(window->settings.zScale), 2);
            Script("ModifyVelmar quit\n");
            while (standin::win32::PendingMouseSamples() > 0) Button();
        }
    }
}

// Source with Alt held, in a folder without a matrix to plot, makes the
// demonstration surface and plots it, also when its usual name, ddd, is
// held by a variable or by a wave of another shape: the surface then takes
// a free name, and what held ddd is left as it was.
TEST_F(PanelGestures, AltSourceMakesItsSurfaceWhateverHoldsItsName) {
    struct Case {
        const char* folder;
        const char* holder;
        const char* check;
    };
    const Case cases[] = {
        {"byVariable", "Variable ddd = 3", "@expect-variable ddd 3"},
        {"byWave", "Make/N=5 ddd = p", "@expect-wave ddd 0 1 2 3 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        Script(std::string("NewDataFolder/O/S root:") + c.folder + "\n" + c.holder +
               "\nCreateVelmar/N=w\nModifyVelmar update=1\n@idle\n"
               "@key-down VK_MENU\n@click w 345 19\n@key-up VK_MENU\n@idle\n");
        dalvex::PlotWindow* window = Window("w");
        ASSERT_NE(window, nullptr);
        EXPECT_NE(window->plotView->engine, nullptr) << "no surface was plotted";
        Script(std::string(c.check) + "\nGetVelmar angleInfo\n@expect-variable V_Theta 33\n");
        Script("ModifyVelmar quit\nSetDataFolder root:\n");
    }
}

// The colours of the plot area inside its frame.
std::set<uint32_t> PlotAreaColours(dalvex::PlotWindow* window) {
    std::set<uint32_t> colours;
    const HostRect r = window->plotView->plotRect;
    auto surface = standin::PortSurface(window->Port());
    for (int y = r.top + 3; y < r.bottom - 3; ++y)
        for (int x = r.left + 3; x < r.right - 3; ++x) {
            const gfx::Rgb c = surface->ColorAt(x, y);
            colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
        }
    return colours;
}

// Clear leaves the plot area empty, its annotations gone from the picture as
// from the window: by the button (after OK) and by the keyword.
TEST_F(PanelGestures, ClearLeavesThePlotAreaEmpty) {
    struct Case {
        const char* how;
        const char* lines;
    };
    const Case cases[] = {
        {"the Clear button", "@answer-message-box ok\n@click plot 361 183\n@idle 3\n"},
        {"the clear keyword", "ModifyVelmar clear\n@idle 3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Script("Make/O/N=(40,30)/D bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)\n"
               "CreateVelmar/N=plot\n"
               "ModifyVelmar srcWave=bump, update, showTools, addAnnotation(A1)=\"hello\"\n@idle\n");
        Script(c.lines);
        dalvex::PlotWindow* window = Window("plot");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->plotView->engine, nullptr);
        EXPECT_EQ(PlotAreaColours(window).size(), 1u) << "something is still drawn in the emptied plot area";
        Script("ModifyVelmar quit\n");
    }
}

}  // namespace
}  // namespace dalvex_test
