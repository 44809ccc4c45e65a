// CreateVelmar's flags, and what a failing flag leaves behind.
#include "dalvex_test_host.h"

#include "dalvex_errors.h"

#include <algorithm>
#include <cstring>

namespace dalvex_test {
namespace {

using dalvex::PlotWindow;

class CreateVelmar : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        Start();
    }
};

TEST_F(CreateVelmar, NameAndTitleFlagsNameAndTitleTheWindow) {
    struct Case {
        const char* command;
        const char* name;
        const char* title;
        int titleSet;
    } cases[] = {
        // A title given is the window's own: its recreation macro keeps it.
        {"CreateVelmar/N=first/T=\"First\"", "first", "First", 1},
        {"CreateVelmar/T=\"t\"", "Surface0", "t", 1},
        {"CreateVelmar/N=only", "only", "only", 0},
        {"CreateVelmar", "Surface0", "Surface0", 0},
        // A flag without a value is skipped.
        {"CreateVelmar/N/T", "Surface0", "Surface0", 0},
    };
    for (const Case& c : cases) {
        Fresh();
        Start();
        EXPECT_EQ(Run(c.command), 0) << c.command;
        ASSERT_EQ(manager().Count(), 1) << c.command;
        PlotWindow* w = manager().WindowAt(0);
        EXPECT_STREQ(w->settings.name, c.name) << c.command;
        EXPECT_STREQ(w->settings.title, c.title) << c.command;
        EXPECT_EQ(TitleOf(w), c.title) << c.command;
        EXPECT_EQ(w->settings.titleSet, c.titleSet) << c.command;
        // Nothing but zeros after the title: the settings are kept whole.
        const char* title = w->settings.title;
        EXPECT_TRUE(std::all_of(title + std::strlen(title), title + sizeof w->settings.title,
                                [](char b) { return b == 0; }))
            << c.command;
        // The new window is current for the rest of the command only; it is
        // the front plot window, shown.
        EXPECT_EQ(manager().FrontPlotWindow(), w);
        EXPECT_TRUE(IsWindowVisible(w->Hwnd()));
    }
}

TEST_F(CreateVelmar, TheQuietCloseFlagKeepsTheLowEightBits) {
    struct Case {
        const char* command;
        int quiet;
    } cases[] = {{"CreateVelmar/K=1", 1}, {"CreateVelmar/K=2.9", 2}, {"CreateVelmar/K=256", 0},
                 {"CreateVelmar/K=257", 1}, {"CreateVelmar/K=-1", 255}, {"CreateVelmar/K=0", 0},
                 {"CreateVelmar/K=NaN", 0}};
    for (const Case& c : cases) {
        Fresh();
        Start();
        EXPECT_EQ(Run(c.command), 0) << c.command;
        ASSERT_EQ(manager().Count(), 1);
        EXPECT_EQ(manager().WindowAt(0)->settings.closeQuietly, c.quiet) << c.command;
    }
}

TEST_F(CreateVelmar, ARejectedFlagLetterGives9AndMakesNoWindow) {
    ASSERT_EQ(Run("CreateVelmar/N=keep/T=\"Keep\""), 0);
    PlotWindow* keep = Window("keep");
    for (const char* command : {"CreateVelmar/Q", "CreateVelmar/N=x/Q", "CreateVelmar/NT"}) {
        EXPECT_EQ(Run(command), 9) << command;
        EXPECT_EQ(Names(), std::vector<std::string>{"keep"}) << command;
    }
    EXPECT_EQ(TitleOf(keep), "Keep");
    EXPECT_EQ(manager().FrontPlotWindow(), keep);
}

TEST_F(CreateVelmar, ABadValueReturnsTheReadersCodeAfterAWindowWithTheDefaultNameAndTitle) {
    ASSERT_EQ(Run("CreateVelmar/N=keep/T=\"Keep\""), 0);
    // Each failing value read, with the host reader's code: a text where a
    // name is due (59), a text where a number is due (702).
    const struct {
        const char* command;
        int32_t code;
    } cases[] = {{"CreateVelmar/N=\"quoted\"/T=\"Title\"", 59}, {"CreateVelmar/N=ok/T=\"Title\"/K=\"x\"", 702}};
    int made = 0;
    for (const auto& [command, code] : cases) {
        EXPECT_EQ(Run(command), code) << command;
        ++made;
        ASSERT_EQ(manager().Count(), 1 + made) << command;
        PlotWindow* w = manager().WindowAt(made);
        const std::string expected = "Surface" + std::to_string(made - 1);
        EXPECT_EQ(std::string(w->settings.name), expected) << command;
        EXPECT_EQ(TitleOf(w), expected) << command;
    }
    EXPECT_EQ(TitleOf(Window("keep")), "Keep");
}

}  // namespace
}  // namespace dalvex_test
