// The settings history sweep: a window whose settings were reached through
// updates draws what a fresh window with those settings draws, pixel for
// pixel. Each case is a pair of settings A and B over a scene (a plot type
// of a source with the layers the engine keeps state for: horizons of a
// wire-frame, wall-grid levels, tick numbers, contours, the bottom image,
// triangles, the point cloud):
// - the window that has it drawn in turn: the scene and A, an update, then
//   B and an update;
// - the fresh window: the scene, A and B, one update.
// The two answer the same codes and show the same picture. A and B are
// values of the keywords of the plug-in's own tables: each plain setting
// that redraws at both ends of its range, and each keyword with rules of
// its own at two values of the list below (a keyword the tables gain
// without values here fails the sweep, as does a keyword of the keyword
// table that is in none of the tables read); the view keywords too. A pair of
// one keyword takes it from one value to the other.
// CI runs a sample of pairs in which every keyword takes part, with the
// pairs of faults found and mended; ORVIK_WHOLE_SWEEP=1 runs every ordered
// pair of keywords in a scene of their own, and every keyword from either
// value to the other in every scene. ORVIK_SWEEP_PAIRS=A-B runs the pairs
// A to B of that list. A failing pair prints the script that reproduces
// it.
#include "data_source.h"
#include "keyword_table.h"
#include "script_host.h"
#include "settings_table.h"
#include "wave_keywords.h"
#include "sweep_pictures.h"

#include <sweep.h>

#include <standin/testing/scratch_drive.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

// (A namespace of its own: the sweeps of this program are built as one
// unit.)
namespace dalvex_test::history_sweep {

// A keyword at two values, as a command writes them.
struct Setting {
    std::string keyword;
    std::string values[2];
};

// The values of the keywords with rules of their own, and of the view.
const std::map<std::string, std::vector<std::string>>& OwnRuleValues() {
    static const std::map<std::string, std::vector<std::string>> values = {
        {"XMIN", {"0.25", "NaN"}}, {"XMAX", {"0.75", "NaN"}}, {"YMIN", {"0.25", "NaN"}},
        {"YMAX", {"0.75", "NaN"}}, {"ZMIN", {"0.3", "NaN"}},  {"ZMAX", {"0.8", "NaN"}},
        {"ZOOM", {"0", "63"}}, {"EQUALAXES", {"1", "0"}}, {"AUTOSCALE", {"0", "1"}},
        {"TICKS", {"0", "1554"}}, {"ADDFRAMESEGMENT", {"4096", "1024"}}, {"DELETEFRAMESEGMENT", {"1", "256"}},
        {"TRIANGULATIONLEVEL", {"1", "-1"}}, {"LIGHTSOURCE", {"{100,0,0}", "{0,100,100}"}},
        {"COLORSCALE", {"0", "1"}}, {"COLORMINZ", {"0.2", "-1"}}, {"COLORMAXZ", {"0.4", "2"}},
        {"CONTOUR", {"1", "2"}}, {"NUMCONTOURLEVELS", {"3", "20"}}, {"DROPLINES", {"1", "63"}},
        {"USECONTOURLEVELWAVE", {"1", "0"}},
        {"MASKFACTOR", {"2", "16"}}, {"QD", {"1", "0"}},
        {"MARKERRGB", {"{0,0,65535}", "{65535,0,0}"}}, {"DROPLINESRGB", {"{0,65535,0}", "{65535,0,65535}"}},
        {"TOPCONTOURRGB", {"{0,0,0}", "{65535,0,0}"}}, {"BOTTOMCONTOURRGB", {"{0,0,65535}", "{65535,65535,0}"}},
        {"TRIANGLERGB", {"{65535,0,0}", "{0,65535,65535}"}}, {"TEXTMARKERRGB", {"{0,0,0}", "{65535,0,0}"}},
        {"TEXTMARKERFONT", {"\"Times\"", "\"Geneva\""}}, {"PLOTTYPE", {"3", "6"}}, {"PLOTMODE", {"4", "32"}},
        {"BPP", {"1", "32"}}, {"TICKLABELFONT", {"\"Times\"", "\"Geneva\""}}, {"FORCECOLORWAVE", {"1", "0"}},
        {"ZSCALE", {"0.5", "2"}}, {"XSTEP", {"1", "3"}}, {"YSTEP", {"3", "1"}},
        {"DRAWSKIRTLINES", {"1", "0"}}, {"DRAWSOLIDSKIRT", {"1", "0"}}, {"DRAWTICKS", {"1", "0"}},
        {"DRAWBOX", {"1", "0"}}, {"DRAWFRAME", {"1", "0"}}, {"GRIDS", {"1", "0"}},
        {"PLOTXLINES", {"0", "1"}}, {"PLOTYLINES", {"0", "1"}},
        {"TOPRGB", {"(0,0,0)", "(0,65535,0)"}}, {"BOTTOMRGB", {"(65535,0,65535)", "(0,0,0)"}},
        {"SKIRTLINESRGB", {"(0,0,0)", "(65535,0,0)"}}, {"SKIRTPAINTRGB", {"(65535,65535,0)", "(0,0,65535)"}},
        {"AXESRGB", {"(65535,0,0)", "(0,0,0)"}}, {"LABELSRGB", {"(0,65535,0)", "(0,0,0)"}},
        {"GRIDRGB", {"(65535,0,0)", "(0,0,65535)"}}, {"BACKRGB", {"(65535,65535,65535)", "(26214,26214,26214)"}},
        {"FILLFRAMERGB", {"(0,65535,0)", "(0,0,0)"}}, {"PALETTE", {"Rainbow", "Grays"}},
        {"REVERSECOLORMAP", {"1", "0"}},
        // The view.
        {"THETA", {"200", "10"}}, {"PHI", {"300", "45"}}, {"FILL", {"1", "0"}},
    };
    return values;
}

// Keywords with rules of their own that set nothing a drawing shows: a
// label placed once at a value (its error for a value off the axis is the
// answer, not the window's state), the rotation at idle time.
const std::set<std::string> kNotSettings = {"ADDTICKLABEL", "IDLEEVENTROTATION"};

// Every keyword of the tables at two values: the plain settings that
// redraw at their ranges' ends (an open end at the end of its field),
// the keywords with rules of their own and the view's at the values
// above. `missing` gets the keywords of the tables without values.
std::vector<Setting> SettingsOfTheTables(std::vector<std::string>* missing) {
    std::vector<Setting> settings;
    for (const TableEntry& e : PlainSettingsTable()) {
        if (!e.redraws) continue;
        settings.push_back({e.keyword, {NumberText(FieldEnd(e.field, e.low)), NumberText(FieldEnd(e.field, e.high))}});
    }
    auto own = RoutineTable("plotter/ops/settings_keywords.cpp", "kSpecialSettings");
    for (const auto& view : RoutineTable("plotter/ops/keyword_actions.cpp", "kActions", {"ViewAngle", "Fill"}))
        own.push_back(view);
    for (const auto& [keyword, routine] : own) {
        if (kNotSettings.count(keyword) != 0) continue;
        const auto found = OwnRuleValues().find(keyword);
        if (found == OwnRuleValues().end()) {
            missing->push_back(keyword);
            continue;
        }
        settings.push_back({keyword, {found->second[0], found->second[1]}});
    }
    return settings;
}

// The keywords of the keyword table that none of the tables read above or
// the tables of keywords that set no setting of their own (the actions, the
// waves, the drawing objects and annotations) holds: a keyword the table
// gains must be one of them, or the sweep would pass it over unseen.
std::vector<std::string> KeywordsOfNoTable() {
    std::set<std::string> known;
    for (const TableEntry& e : PlainSettingsTable()) known.insert(e.keyword);
    for (const auto& [keyword, routine] : RoutineTable("plotter/ops/settings_keywords.cpp", "kSpecialSettings"))
        known.insert(keyword);
    for (const auto& [keyword, routine] : RoutineTable("plotter/ops/keyword_actions.cpp", "kActions"))
        known.insert(keyword);
    std::vector<std::string> unknown;
    for (int32_t i = 0; i < dalvex::kKeywordCount; ++i) {
        const std::string name = dalvex::kKeywordNames[i];
        // An entry no command can name (not upper case) is no keyword.
        if (name != UpperCase(name) || name.find('-') != std::string::npos) continue;
        if (known.count(name) != 0 || dalvex::IsWaveKeyword(i) || dalvex::ReadsItsOwnValue(i)) continue;
        unknown.push_back(name);
    }
    return unknown;
}

// The scenes: a plot type of a source with the layers it keeps state for.
struct Scene {
    const char* name;
    const char* lines;
};

const Scene kScenes[] = {
    {"wire-frame with walls and ticks", "srcWave=bump, drawBox=1, grids=1, drawFrame=1, drawTicks=1"},
    {"wire-frame with wall levels and contours",
     "srcWave=bump, drawBox=1, grids=1, ticks=0, numGrids=3, contour=1, contourLevelWave=lv"},
    {"fill over the bottom image", "srcWave=bump, plotType=3, drawTicks=1, imageType=1, contour=2"},
    {"path over walls", "srcWave=(px, py, pz), plotType=6, marker=19, markerSize=3, drawTicks=1, drawBox=1, grids=1"},
    {"triangles", "srcWave=(px, py, pz), plotType=8, markerSize=0, triangleColorMode=1, drawFrame=1"},
    {"point cloud", "srcWave=bump, plotType=1, cloudColor=2"},
};

const char kData[] =
    "Make/O/N=(24,18)/D bump = exp(-((p-12)*(p-12) + (q-9)*(q-9)) / 20)\n"
    "Make/O/N=80/D px = sqrt(p / 80) * cos(p * 2.399963), py = sqrt(p / 80) * sin(p * 2.399963)\n"
    "Make/O/N=80/D pz = exp(-2 * p / 80)\n"
    "Make/O/N=4/D lv = {0.1, 0.2, 0.45, 0.9}\n";

// A pair: the settings A (each a keyword at one of its values) then the
// settings B over a scene. The whole sweep's pairs hold one setting each;
// the sample's hold several, so that every keyword takes part.
struct Pair {
    std::vector<std::pair<size_t, int>> a, b;
    size_t scene;
};

class SettingsHistorySweep : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        drive_ = std::make_unique<standin::testing::ScratchDrive>('E');
        Start();
        std::string report;
        ASSERT_TRUE(RunScriptLines(kData, &report)) << report;
    }
    void TearDown() override {
        ReleaseWindows();
        DalvexHost::TearDown();
        drive_.reset();
    }

    // Each line run on its own, as a user types them: the codes of the
    // lines, in order (0 where one held).
    std::string RunLines(const std::vector<std::string>& lines) {
        std::string codes;
        for (const std::string& line : lines) {
            std::string report;
            int32_t code = 0;
            if (!RunScriptLines(line + "\n", &report)) {
                std::smatch m;
                code = std::regex_search(report, m, std::regex(R"(error (-?[0-9]+):)")) ? std::stoi(m[1].str()) : 1;
            }
            codes += std::to_string(code) + " ";
        }
        RunScriptLines("@idle\n");
        return codes;
    }

    std::vector<std::string> Lines(const std::vector<std::pair<size_t, int>>& group) {
        std::vector<std::string> lines;
        for (const auto& [index, value] : group)
            lines.push_back("ModifyVelmar " + settings_[index].keyword + "=" + settings_[index].values[value]);
        return lines;
    }
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }

    std::string Reproducer(const Pair& p, const std::vector<std::string>& drawn = {}) {
        const std::string scene = std::string("ModifyVelmar ") + kScenes[p.scene].lines + "\n";
        const std::string a = Joined(Lines(p.a)), b = Joined(Lines(p.b));
        return "@load dalvex\n" + std::string(kData) + "CreateVelmar/N=reached\n" + scene + a +
               "ModifyVelmar update\n@idle\n" + b + "ModifyVelmar update\n@idle\nCreateVelmar/N=fresh\n" + scene +
               a + Joined(drawn) + b + "ModifyVelmar update\n@idle\n";
    }

    std::string PairName(const Pair& p) {
        std::string name;
        for (const std::string& line : Lines(p.a)) name += line.substr(line.find(' ') + 1) + " ";
        name += "then";
        for (const std::string& line : Lines(p.b)) name += " " + line.substr(line.find(' ') + 1);
        return name + " over the " + kScenes[p.scene].name;
    }

    void RunPair(const Pair& p) {
        const std::string name = PairName(p);
        standin::sweep::Watchdog watchdog(name + "\n" + Reproducer(p), 300);
        CloseWindows(true);
        const std::string scene = std::string("ModifyVelmar ") + kScenes[p.scene].lines;
        const std::vector<std::string> a = Lines(p.a), b = Lines(p.b);
        // (The scene's source is in each window before either setting.)
        std::vector<std::string> history = {"CreateVelmar/N=reached", scene};
        history.insert(history.end(), a.begin(), a.end());
        history.push_back("ModifyVelmar update");
        std::string reached = RunLines(history);
        // Levels drawn from the level wave write its point count back as the
        // count of levels: a setting the first drawing made, which the fresh
        // window is given with the others.
        std::vector<std::string> drawn;
        if (const dalvex::PlotWindow* w = Window("reached");
            w != nullptr && w->settings.useContourLevelWave != 0 &&
            w->sources[dalvex::kSlotContourLevels].wave != nullptr)
            drawn.push_back("ModifyVelmar numContourLevels=" + std::to_string(w->settings.numContourLevels));
        std::vector<std::string> rest = b;
        rest.push_back("ModifyVelmar update");
        reached += RunLines(rest);
        const gfx::Surface before = PlotArea(Window("reached"));
        std::vector<std::string> lines = {"CreateVelmar/N=fresh", scene};
        lines.insert(lines.end(), a.begin(), a.end());
        lines.insert(lines.end(), drawn.begin(), drawn.end());
        lines.insert(lines.end(), b.begin(), b.end());
        lines.push_back("ModifyVelmar update");
        const std::string fresh = RunLines(lines);
        const gfx::Surface after = PlotArea(Window("fresh"));
        ++pairs_;
        // The last update's answer (each setting's line answers alike in
        // both windows: the same keyword at the same value).
        auto last = [](const std::string& codes) {
            const size_t end = codes.find_last_not_of(' ');
            const size_t start = codes.find_last_of(' ', end);
            const size_t from = start == std::string::npos ? 0 : start + 1;
            return codes.substr(from, end + 1 - from);
        };
        std::string why;
        if (last(reached) != last(fresh)) {
            why = "the last update answers " + last(reached) + ", in a fresh window " + last(fresh) + " (lines: " +
                  reached + "/ " + fresh + ")";
        } else if (const size_t n = DifferingPixels(before, after); n != 0) {
            const std::string tag = "h" + std::to_string(++kept_);
            gfx::WritePng(before, drive_->Native(tag + "_reached.png"));
            gfx::WritePng(after, drive_->Native(tag + "_fresh.png"));
            why = std::to_string(n) + " pixels differ from the fresh window's";
        }
        if (!why.empty()) {
            ADD_FAILURE() << name << ": " << why << "\nthe script that reproduces it:\n" << Reproducer(p, drawn);
            ++failures_;
        }
    }

    std::unique_ptr<standin::testing::ScratchDrive> drive_;
    std::vector<Setting> settings_;
    size_t pairs_ = 0, failures_ = 0, kept_ = 0;
};

// The index of a keyword's entry.
size_t IndexOf(const std::vector<Setting>& settings, const std::string& keyword) {
    for (size_t i = 0; i < settings.size(); ++i)
        if (settings[i].keyword == keyword) return i;
    return settings.size();
}

TEST_F(SettingsHistorySweep, AWindowReachedThroughUpdatesDrawsAsAFreshOne) {
    std::vector<std::string> missing;
    settings_ = SettingsOfTheTables(&missing);
    ASSERT_GT(settings_.size(), 100u) << "the keyword tables are not found in the source";
    for (const std::string& k : missing) ADD_FAILURE() << "the keyword " << k << " has no values in this sweep";
    for (const std::string& k : KeywordsOfNoTable())
        ADD_FAILURE() << "the keyword " << k << " is in no table this sweep reads";
    const size_t n = settings_.size(), scenes = std::size(kScenes);

    std::vector<Pair> pairs;
    if (standin::sweep::WholeSweep() || std::getenv("ORVIK_SWEEP_PAIRS") != nullptr) {
        // Every ordered pair of keywords, each in a scene of its own, and
        // every keyword from one value to the other in every scene.
        for (size_t a = 0; a < n; ++a)
            for (size_t b = 0; b < n; ++b)
                if (a != b) pairs.push_back({{{a, int((a + b) % 2)}}, {{b, int((a + b + 1) % 2)}}, (a * 7 + b) % scenes});
        for (size_t a = 0; a < n; ++a)
            for (size_t s = 0; s < scenes; ++s)
                for (int v = 0; v < 2; ++v) pairs.push_back({{{a, v}}, {{a, 1 - v}}, s});
        if (const char* range = std::getenv("ORVIK_SWEEP_PAIRS"); range != nullptr && *range != '\0') {
            char* dash = nullptr;
            const size_t from = std::strtoul(range, &dash, 10);
            const size_t to = *dash == '-' ? std::strtoul(dash + 1, nullptr, 10) : from;
            pairs = std::vector<Pair>(pairs.begin() + std::min(from, pairs.size()),
                                      pairs.begin() + std::min(to + 1, pairs.size()));
        }
    } else {
        // Groups of kGroup keywords: each keyword once in an A, at one
        // value, and once in a B, at the other, turning through the scenes.
        constexpr size_t kGroup = 20;
        const size_t groups = (n + kGroup - 1) / kGroup;
        auto group = [&](size_t g, int value) {
            std::vector<std::pair<size_t, int>> members;
            for (size_t i = g * kGroup; i < std::min(n, (g + 1) * kGroup); ++i) members.push_back({i, (value + int(i)) % 2});
            return members;
        };
        for (size_t g = 0; g < groups; ++g) pairs.push_back({group(g, 0), group((g + 3) % groups, 1), g % scenes});
        // Faults found and mended: the horizons of a wire-frame drawn
        // before cut the walls and the back edges once no line is drawn;
        // the wall-grid levels of an earlier count stayed when the count
        // was left to the default.
        // The count is a small one, 3: drawing the table's end of 32767
        // levels takes two thirds of the sample's time (the whole sweep
        // draws it).
        const size_t x = IndexOf(settings_, "PLOTXLINES"), y = IndexOf(settings_, "PLOTYLINES");
        settings_.push_back({"NUMGRIDS", {"-1", "3"}});
        const size_t grids = settings_.size() - 1;
        pairs.push_back({{{x, 0}}, {{y, 0}}, 0});
        pairs.push_back({{{grids, 1}}, {{grids, 0}}, 1});
    }
    for (const Pair& p : pairs) RunPair(p);
    std::printf("[sweep] %zu pairs of the %zu settings, %zu failing\n", pairs_, n, failures_);
}

}  // namespace dalvex_test::history_sweep
