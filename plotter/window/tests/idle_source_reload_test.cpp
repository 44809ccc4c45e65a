// A source remade so that it no longer makes a plot, found by the host's
// idle turn: the plot is emptied there, and the next update or full update
// gives the source's code, as it does when it finds the change itself. The
// window keeps its source, and draws it again once it makes a plot.
#include "script_host.h"

#include "text_items.h"
#include "text_edit_control.h"

#include <standin/host_drawing.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dalvex_test {
namespace {

class IdleSourceReload : public DalvexScriptHost {
protected:
    // The window's plot view as the screen shows it.
    std::vector<gfx::Rgb> PlotPicture(const std::string& name) {
        std::vector<gfx::Rgb> pixels;
        dalvex::PlotWindow* w = Window(name);
        auto surface = standin::PortSurface(w->Port());
        EXPECT_NE(surface, nullptr);
        if (surface == nullptr) return pixels;
        const HostRect r = w->plotView->bounds;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) pixels.push_back(surface->ColorAt(x, y));
        return pixels;
    }
    std::string InfoText(const std::string& name) {
        auto* field = dynamic_cast<dalvex::TextEditControl*>(
            Window(name)->rootControl->FindById(dalvex::kControlInfoText));
        if (field == nullptr) return "";
        char text[256] = "";
        GetWindowTextA(reinterpret_cast<HWND>(field->editRecord), text, sizeof text);
        return text;
    }
};

TEST_F(IdleSourceReload, TheNextUpdateGivesTheCodeOfTheSourceTheIdleCleared) {
    for (const char* update : {"update", "fullUpdate"}) {
        SCOPED_TRACE(update);
        Script("Make/O/N=(20,20)/D bump = p+q\nCreateVelmar/N=id\nModifyVelmar srcWave=bump, update=1\n@idle 2\n"
               "Make/O/N=5 bump = p\n@idle\n");
        dalvex::PlotWindow* w = Window("id");
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->plotView->engine, nullptr) << "the idle cleared the plot";
        Script(std::string("ModifyVelmar ") + update + "\n@expect-result 10017\n");
        // Said once by an update: the plot stays empty and the waves have
        // not changed since. A full update reads them again and finds them
        // still making no plot.
        const bool full = std::string(update) == "fullUpdate";
        Script(std::string("ModifyVelmar ") + update + "\n@expect-result " + (full ? "10017" : "0") + "\n");
        ASSERT_TRUE(RunScriptLines("ModifyVelmar/N=id quit\n"));
    }
    // A source given again forgets the cleared one.
    Script("Make/O/N=(20,20)/D bump = p+q\nCreateVelmar/N=id\nModifyVelmar srcWave=bump, update=1\n@idle 2\n"
           "Make/O/N=5 bump = p\n@idle\nMake/O/N=(20,20)/D bump = p*q\nModifyVelmar srcWave=bump\n"
           "ModifyVelmar update\n@expect-result 0\n");
    dalvex::PlotWindow* w = Window("id");
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->plotView->engine, nullptr);
}

// A matrix whose data stops making a plot (flat, or remade as a 1-D wave
// of its name) empties the plot; the window keeps the matrix and its
// annotation, and once the matrix makes a plot again the plot comes back:
// at the idle turn with automatic update on, at the next update with it
// off, drawn as a window given the matrix anew draws it.
TEST_F(IdleSourceReload, ASourceThatMakesAPlotAgainIsDrawnAgainWithoutBeingGivenAgain) {
    const struct {
        const char* how;
        const char* breaking;
        const char* code;
        const char* mending;
    } cases[] = {
        {"flat", "m = 1", "10014", "m = q/19 + sin(p/3)"},
        {"a 1-D wave", "Make/O/N=400 m", "10017", "Make/O/N=(20,20) m = q/19 + sin(p/3)"},
    };
    for (const auto& c : cases) {
        for (const bool live : {true, false}) {
            SCOPED_TRACE(std::string(c.how) + (live ? ", automatic update on" : ", automatic update off"));
            Script(std::string("Make/O/N=(20,20) m = sin(p/3)*cos(q/4)\nCreateVelmar/N=v\n") +
                   "ModifyVelmar factoryDefaults\nModifyVelmar srcWave=m, plotType=3, update=" + (live ? "1" : "0") +
                   "\nModifyVelmar update, addAnnotation(note)=\"note\"\n@idle\n");
            dalvex::PlotWindow* w = Window("v");
            ASSERT_NE(w, nullptr);
            ASSERT_EQ(w->plotView->textItems->Count(), 1);
            Script(std::string(c.breaking) + "\n@idle\nModifyVelmar update\n@expect-result " + c.code + "\n");
            EXPECT_EQ(w->plotView->engine, nullptr);
            EXPECT_EQ(InfoText("v"), "Z Matrix: m");

            Script(std::string(c.mending) + "\n@idle\n" + (live ? "" : "ModifyVelmar update\n@idle\n"));
            ASSERT_NE(w->plotView->engine, nullptr) << "the plot did not come back";
            EXPECT_EQ(w->plotView->textItems->Count(), 1) << "the annotation is gone";
            const std::vector<gfx::Rgb> back = PlotPicture("v");
            ASSERT_TRUE(RunScriptLines("ModifyVelmar/N=v killAnnotation(note)\n@idle\n"));
            const std::vector<gfx::Rgb> withoutNote = PlotPicture("v");
            Script("CreateVelmar/N=fresh\nModifyVelmar factoryDefaults\n"
                   "ModifyVelmar srcWave=m, plotType=3, update=1\n@idle\n");
            EXPECT_TRUE(PlotPicture("fresh") == withoutNote) << "the plot came back otherwise than a new one";
            EXPECT_FALSE(back == withoutNote) << "the annotation was not shown";
            ASSERT_TRUE(RunScriptLines("ModifyVelmar/N=fresh quit\nModifyVelmar/N=v quit\n"));
        }
    }
}

// The window's macro, written while its source makes no plot, leaves the
// source out, as it does for a window without one: the source line would
// fail on the waves and end the macro before the window's other settings.
TEST_F(IdleSourceReload, AMacroWrittenWhileTheSourceMakesNoPlotRebuildsTheWindowWithoutIt) {
    Script("Make/O/N=(20,20) m = sin(p/3)*cos(q/4)\nCreateVelmar/N=v\n"
           "ModifyVelmar srcWave=m, plotType=3, drawTicks=1, update=1\n@idle\nm = 1\n@idle\n");
    dalvex::PlotWindow* w = Window("v");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->plotView->sourceUnreadable);
    EXPECT_EQ(MacroOf(w).find("srcWave"), std::string::npos) << MacroOf(w);
    dalvex::PlotWindow* rebuilt = RebuildFromMacro(w, "v");
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->settings.drawTicks, 1);
    EXPECT_EQ(rebuilt->liveUpdate, 1);
}

}  // namespace
}  // namespace dalvex_test
