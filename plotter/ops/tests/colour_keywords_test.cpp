// A colour set by keyword stays until something sets another: every colour
// keyword against every keyword that prepares the plot's data again, with
// automatic update on and off, and through saving and reopening the
// experiment.
#include "dalvex_test_host.h"

#include "panel_link.h"
#include "plot_settings.h"

#include <string>

namespace dalvex_test {
namespace {

using dalvex::PlotSettings;
using dalvex::PlotWindow;
using dalvex::RGB16;

struct ColourKeyword {
    const char* keyword;
    RGB16 PlotSettings::*field;
    int32_t swatch;  // the panel's swatch that shows it, 0 for none
};

// The colours kept in the settings alone come first: each of their
// keywords asks for the plot to be updated after its command, which reads
// the panel. The swatches' colours after them are then waiting in the panel
// for the next update when the data is prepared.
constexpr ColourKeyword kColourKeywords[] = {
    {"markerRGB", &PlotSettings::markerRGB, 0},
    {"dropLinesRGB", &PlotSettings::dropLinesRGB, 0},
    {"topContourRGB", &PlotSettings::topContourRGB, 0},
    {"bottomContourRGB", &PlotSettings::bottomContourRGB, 0},
    {"triangleRGB", &PlotSettings::triangleRGB, 0},
    {"textMarkerRGB", &PlotSettings::textMarkerRGB, 0},
    {"backRGB", &PlotSettings::backRGB, dalvex::kControlBackgroundSwatch},
    {"fillFrameRGB", &PlotSettings::fillFrameRGB, dalvex::kControlFillFrameSwatch},
    {"axesRGB", &PlotSettings::axesRGB, dalvex::kControlAxesSwatch},
    {"labelsRGB", &PlotSettings::labelsRGB, dalvex::kControlLabelsSwatch},
    {"gridRGB", &PlotSettings::gridRGB, dalvex::kControlGridSwatch},
    {"topRGB", &PlotSettings::topRGB, dalvex::kControlTopSwatch},
    {"bottomRGB", &PlotSettings::bottomRGB, dalvex::kControlBottomSwatch},
    {"skirtLinesRGB", &PlotSettings::skirtLinesRGB, dalvex::kControlSkirtLinesSwatch},
    {"skirtPaintRGB", &PlotSettings::skirtPaintRGB, dalvex::kControlSkirtPaintSwatch},
};

// The commands after which the plot's data is prepared again: the data
// limits, the scaling modes, the image depth, the source and the waves the
// source is read with, a full update, and a source wave that changed before
// an idle message.
struct Preparing {
    const char* command;
    bool idleAfter;
};
constexpr Preparing kPreparing[] = {
    {"ModifyVelmar xmin=5", false},
    {"ModifyVelmar zmax=0.5, ymin=3", false},
    {"ModifyVelmar equalAxes=1", false},
    {"ModifyVelmar autoScale=0", false},
    {"ModifyVelmar BPP=32", false},
    {"ModifyVelmar srcWave=bump", false},
    {"ModifyVelmar srcType=1", false},
    {"ModifyVelmar CWave=bump", false},
    {"ModifyVelmar fullUpdate", false},
    {"bump[3][4] = 2", true},
};

// A colour of its own for each keyword, none a factory default.
RGB16 ColourFor(size_t i) { return {uint16_t(1000 + 7 * i), uint16_t(30000 + 11 * i), uint16_t(50000 + 13 * i)}; }

std::string RGBText(const RGB16& c) {
    return "(" + std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + ")";
}

bool Same(const RGB16& a, const RGB16& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

class ColourKeywords : public ReopeningHost {
protected:
    void SetUp() override {
        ReopeningHost::SetUp();
        ASSERT_EQ(Run("Make/N=(40,30) bump; bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)"), 0);
    }
    // The colour as the settings hold it, and as its swatch shows it.
    void ExpectColour(const ColourKeyword& k, const RGB16& wanted) {
        PlotWindow* w = dalvex::CurrentWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(Same(w->settings.*k.field, wanted)) << "the setting is " << RGBText(w->settings.*k.field);
        if (k.swatch == 0) return;
        RGB16 shown{};
        ASSERT_TRUE(dalvex::ReadPanelColor(k.swatch, &shown));
        EXPECT_TRUE(Same(shown, wanted)) << "the swatch shows " << RGBText(shown);
    }
};

TEST_F(ColourKeywords, AColourStaysWhenTheDataIsPreparedAgainWithUpdateOnOrOff) {
    for (int update : {1, 0}) {
        for (const Preparing& p : kPreparing) {
            SCOPED_TRACE(std::string(p.command) + ", update=" + std::to_string(update));
            // Each case starts from a window of its own with the factory
            // colours: the window closed last leaves nothing behind.
            host().Preferences().clear();
            ASSERT_EQ(Run("CreateVelmar/K=1"), 0);
            ASSERT_EQ(Run("ModifyVelmar srcWave=bump, update=" + std::to_string(update)), 0);
            // Every colour, each by a command of its own, then the command
            // that prepares the data.
            for (size_t i = 0; i < std::size(kColourKeywords); ++i)
                ASSERT_EQ(Run("ModifyVelmar " + std::string(kColourKeywords[i].keyword) + "=" + RGBText(ColourFor(i))),
                          0);
            ASSERT_EQ(Run(p.command), 0);
            if (p.idleAfter) Send(2);
            for (size_t i = 0; i < std::size(kColourKeywords); ++i) {
                SCOPED_TRACE(kColourKeywords[i].keyword);
                ExpectColour(kColourKeywords[i], ColourFor(i));
            }
            // The panel read by an update takes the colours it shows.
            ASSERT_EQ(Run("ModifyVelmar update"), 0);
            for (size_t i = 0; i < std::size(kColourKeywords); ++i) {
                SCOPED_TRACE(std::string(kColourKeywords[i].keyword) + " after an update");
                ExpectColour(kColourKeywords[i], ColourFor(i));
            }
            // The colours and the preparing keyword in one command, the
            // colours first.
            const std::string command = p.command;
            const std::string modify = "ModifyVelmar ";
            if (command.compare(0, modify.size(), modify) == 0) {
                std::string joined = modify;
                for (size_t i = 0; i < std::size(kColourKeywords); ++i)
                    joined += std::string(kColourKeywords[i].keyword) + "=" + RGBText(ColourFor(i + 1)) + ", ";
                ASSERT_EQ(Run(joined + command.substr(modify.size())), 0);
                ASSERT_EQ(Run("ModifyVelmar update"), 0);
                for (size_t i = 0; i < std::size(kColourKeywords); ++i) {
                    SCOPED_TRACE(std::string(kColourKeywords[i].keyword) + " in one command");
                    ExpectColour(kColourKeywords[i], ColourFor(i + 1));
                }
            }
            ASSERT_EQ(Run("ModifyVelmar quit"), 0);
            ASSERT_EQ(manager().Count(), 0);
        }
    }
}

TEST_F(ColourKeywords, EveryColourComesBackWhenTheExperimentIsOpenedAgain) {
    // The macro writes the colours, then the data limits, the depth and the
    // scaling modes, each of which prepares the data again.
    for (int update : {1, 0}) {
        SCOPED_TRACE("update=" + std::to_string(update));
        // A new experiment: the macro the host keeps for the window of the
        // last round would give this one another name.
        ASSERT_EQ(host().NewExperiment(), 0);
        ASSERT_EQ(Run("Make/O/N=(40,30)/D bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)"), 0);
        ASSERT_EQ(Run("CreateVelmar/N=styled/K=1"), 0);
        ASSERT_EQ(Run("ModifyVelmar srcWave=bump, update=" + std::to_string(update)), 0);
        for (size_t i = 0; i < std::size(kColourKeywords); ++i)
            ASSERT_EQ(Run("ModifyVelmar " + std::string(kColourKeywords[i].keyword) + "=" + RGBText(ColourFor(i))), 0);
        ASSERT_EQ(Run("ModifyVelmar xmin=5, zmax=0.5, BPP=32, equalAxes=1"), 0);
        ASSERT_EQ(SaveAndReopen(), 0);
        ASSERT_EQ(Names(), std::vector<std::string>{"styled"});
        dalvex::SetCurrentWindow(Window("styled"));
        EXPECT_EQ(dalvex::CurrentWindow()->liveUpdate, update);
        for (size_t i = 0; i < std::size(kColourKeywords); ++i) {
            SCOPED_TRACE(kColourKeywords[i].keyword);
            ExpectColour(kColourKeywords[i], ColourFor(i));
        }
        // Saved and opened once more, the colours hold.
        ASSERT_EQ(SaveAndReopen(), 0);
        ASSERT_EQ(Names(), std::vector<std::string>{"styled"});
        dalvex::SetCurrentWindow(Window("styled"));
        for (size_t i = 0; i < std::size(kColourKeywords); ++i) {
            SCOPED_TRACE(std::string(kColourKeywords[i].keyword) + " the second time");
            ExpectColour(kColourKeywords[i], ColourFor(i));
        }
        ASSERT_EQ(Run("ModifyVelmar quit"), 0);
    }
}

// A new window's swatches show the factory colours, the skirt paint's
// among them: a colour keyword, which reads every swatch into the settings,
// leaves the others as they were, the macro writes none of them, and the
// window opened again has them too.
TEST_F(ColourKeywords, ANewWindowKeepsTheFactoryColoursOfTheSwatchesItDoesNotSet) {
    ASSERT_EQ(Run("CreateVelmar/N=plain/K=1"), 0);
    PlotSettings factory{};
    dalvex::CurrentWindow()->SetDefaults(&factory);
    ASSERT_EQ(Run("ModifyVelmar srcWave=bump"), 0);
    ASSERT_EQ(Run("ModifyVelmar topRGB=" + RGBText(ColourFor(0))), 0);
    const std::string macro = MacroOf(dalvex::CurrentWindow());
    for (const ColourKeyword& k : kColourKeywords) {
        if (k.field == &PlotSettings::topRGB) continue;
        SCOPED_TRACE(k.keyword);
        ExpectColour(k, factory.*k.field);
        EXPECT_EQ(macro.find(std::string(k.keyword) + "="), std::string::npos) << macro;
    }
    ASSERT_EQ(SaveAndReopen(), 0);
    dalvex::SetCurrentWindow(Window("plain"));
    ASSERT_NE(dalvex::CurrentWindow(), nullptr);
    for (const ColourKeyword& k : kColourKeywords) {
        SCOPED_TRACE(std::string(k.keyword) + " reopened");
        ExpectColour(k, k.field == &PlotSettings::topRGB ? ColourFor(0) : factory.*k.field);
    }
    ASSERT_EQ(Run("ModifyVelmar quit"), 0);
}

}  // namespace
}  // namespace dalvex_test
