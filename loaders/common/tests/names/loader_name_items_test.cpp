// Names a loader derives that once landed where they must not, each driven
// as a user reaches it, through the script runner:
// - a numbered name longer than 31 characters, cut back onto the base name
//   itself, overwrote the user's wave of that name;
// - a file whose name holds ':' chosen in a dialog gave a command that named
//   another file (the colon read as a folder's);
// - a load whose output variable another kind of object holds made its
//   waves first and only then failed;
// - a column's name retried after the host refused it overwrote a wave of
//   the retry's name.
#include <file_bytes.h>

#include <script.h>

#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace name_items {
namespace {

namespace fs = std::filesystem;

// A fixture and where it goes on drive T (a path below T's folder).
struct Placed {
    std::string source;
    std::string at;
};

struct Case {
    const char* label;
    const char* plugin;
    std::vector<Placed> files;
    // The script after the drive is mapped and the plug-in loaded: its own
    // @expect lines say what must hold.
    std::string script;
    // With `loadsNothing` no wave is made beyond those the script's lines
    // before the command made (`before` of them).
    bool loadsNothing = false;
    size_t before = 0;
};

class Run {
public:
    explicit Run(const Case& c) {
        standin::TheHost().Reset();
        const fs::path t = fs::path(scratch_.path()) / "t";
        fs::create_directories(t);
        for (const Placed& p : c.files) {
            fs::create_directories((t / p.at).parent_path());
            fs::copy_file(fs::path(ORVIK_SOURCE_DIR) / p.source, t / p.at);
        }
        ok_ = runner_.RunTextCapturingFailure(
            "@map-drive T " + t.string() + "\n@load " + c.plugin + "\n" + c.script + "\n", c.label, &failure_);
    }
    ~Run() {
        standin::TheHost().Reset();
        standin::win32::UnmapDrives();
        standin::win32::ClearAnswers();
    }
    bool ok() const { return ok_; }
    const std::string& failure() const { return failure_; }
    standin::Host& host() { return runner_.host(); }

private:
    loaders_test::ScratchFolder scratch_{"name_items"};
    std::ostringstream out_;
    standin::ScriptRunner runner_{{ORVIK_PLUGIN_DIR}, out_};
    bool ok_ = false;
    std::string failure_;
};

void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        Run run(c);
        EXPECT_TRUE(run.ok()) << c.label << "\n" << run.failure();
        EXPECT_TRUE(run.host().Alerts().empty())
            << c.label << ": alert " << run.host().Alerts().front().code << " " << run.host().Alerts().front().text;
        if (c.loadsNothing) {
            EXPECT_EQ(run.host().RootFolder().Waves().size(), c.before) << c.label << ": a wave was made";
        }
    }
}

const std::string kBase = "aaaaaaaaaabbbbbbbbbbcccccccccc1";  // 31 characters
const std::string kTone = "examples/data/sonel/tone.wav";
const std::string kToneWave = "0 1000 -1000 2000 -2000 32767 -32768 5";

// The numbered name of a base of 31 characters keeps its number: the base
// is shortened for it, and the user's wave of the base's own name keeps its
// points, with and without a wave of the numbered name there too.
TEST(LoaderNameItems, ANumberedNameNeverLandsOnItsBase) {
    const std::string numbered = kBase.substr(0, 30) + "0";
    RunCases({
        {"Sonel/N", "sonel", {{kTone, "tone.wav"}},
         "Make/N=3 " + kBase + " = 7\n"
         "Sonel/N=" + kBase + " \"T:tone.wav\"\n"
         "@expect-wave " + kBase + " 7 7 7\n"
         "@expect-variable S_waveNames " + numbered + "\n"
         "@expect-variable V_flag 1\n"
         "@expect-wave " + numbered + " " + kToneWave},
        {"Sonel/O/A", "sonel", {{kTone, "tone.wav"}},
         "Make/N=3 " + kBase + " = 7\n"
         "Sonel/O/A=" + kBase + " \"T:tone.wav\"\n"
         "@expect-wave " + kBase + " 7 7 7\n"
         "@expect-wave " + numbered + " " + kToneWave},
        // A second load overwrites the numbered wave, as /N says, and still
        // leaves the base's.
        {"Sonel/N twice", "sonel", {{kTone, "tone.wav"}},
         "Make/N=3 " + kBase + " = 7\n"
         "Make/N=2 " + numbered + " = 1\n"
         "Sonel/N=" + kBase + " \"T:tone.wav\"\n"
         "@expect-wave " + kBase + " 7 7 7\n"
         "@expect-variable S_waveNames " + numbered + "\n"
         "@expect-wave " + numbered + " " + kToneWave},
        // Rastin: the images of a file of four, numbered after a base of
        // 31 characters, each take their own number (cut after it, image 0
        // took the base itself and each later one its predecessor's).
        {"ReadTiff/A", "rastin", {{"loaders/image/tests/fixtures/multi4-none-B.tif", "multi.tif"}},
         "ReadTiff/A=" + kBase + " \"T:multi.tif\"\n"
         "@expect-result 0\n"
         "@expect-variable S_waveNames \"" + kBase.substr(0, 30) + "0;" + kBase.substr(0, 30) + "1;" +
             kBase.substr(0, 30) + "2;" + kBase.substr(0, 30) + "3;\""},
        // A Sun raster's colour map, `base_CMap` cut back to the base, does
        // not take the name the image is given.
        {"ReadSunRaster/N", "rastin", {{"examples/data/rastin/ramp.ras", "ramp.ras"}},
         "ReadSunRaster/N=" + kBase + " \"T:ramp.ras\"\n"
         "@expect-result 0\n"
         "@expect-variable S_waveNames \"" + kBase + ";\""},
        // Tabrin refuses numbered names that do not fit, before it loads.
        {"Tabrin/N", "tabrin", {{"examples/data/tabrin_demo.xls", "demo.xls"}},
         "Make/N=3 " + kBase + " = 7\n"
         "Tabrin/N=" + kBase + " \"T:demo.xls\"\n"
         "@expect-result 10004\n"
         "@expect-wave " + kBase + " 7 7 7",
         true, 1},
    });
}

// A file whose name holds ':' (legal on these drives), chosen in a loader's
// dialog, is the file the command the dialog builds loads, and the load's
// variables name it; beside it a folder of the colon's left part holds a
// file of the right part's name, which a colon read as a separator would
// load instead.
TEST(LoaderNameItems, AFileChosenInADialogIsTheOneItsCommandLoads) {
    const std::string sheet = "loaders/spreadsheet/tests/fixtures/";
    const std::string matrix = "loaders/matrix/tests/fixtures/";
    RunCases({
        {"Load Excel File", "tabrin", {{sheet + "biff2_demo.xls", "a:b.xls"}, {sheet + "names_row.xls", "a/b.xls"}},
         "@answer-dialog 1260 click 10 click 1\n"
         "@answer-open-file \"T:\\\\a:b.xls\"\n"
         "@menu \"Load Waves\" \"Load Excel File...\"\n"
         "@expect-variable S_fileName \"a:b.xls\"\n"
         "@expect-variable V_flag 2"},
        // The folder's name holds the colon: the variable names the folder in
        // its Windows form, which the host reads too.
        {"Load Excel File, a folder", "tabrin",
         {{sheet + "biff2_demo.xls", "x:y/c.xls"}, {sheet + "names_row.xls", "x/y/c.xls"}},
         "@answer-dialog 1260 click 10 click 1\n"
         "@answer-open-file \"T:\\\\x:y\\\\c.xls\"\n"
         "@menu \"Load Waves\" \"Load Excel File...\"\n"
         "@expect-variable S_fileName \"c.xls\"\n"
         "@expect-variable S_path \"T:\\\\x:y\\\\\"\n"
         "@expect-variable V_flag 2"},
        {"Load Matlab Binary Data", "marvo",
         {{matrix + "m5-cube.mat", "a:b.mat"}, {matrix + "m5-kinds.mat", "a/b.mat"}},
         "@answer-dialog 1260 click 10 click 1\n"
         "@answer-open-file \"T:\\\\a:b.mat\"\n"
         "@menu \"Load Waves\" \"Load Matlab Binary File...\"\n"
         "@expect-variable S_Filename \"a:b.mat\"\n"
         "@expect-variable V2_Flag 1"},
        // The host's get-file dialog gives a name and its folder: a name
        // the colon form reads as a path is opened by its Windows path.
        {"ReadTiff/I", "rastin", {{"loaders/image/tests/fixtures/palette-none-L.tif", "a:b.tif"}},
         "@answer-open-file \"T:\\\\a:b.tif\"\n"
         "ReadTiff/I\n"
         "@expect-variable S_fileName \"a:b.tif\"\n"
         "@expect-variable S_waveNames \"a_b;a_bCMap;\""},
        {"Marvo/I", "marvo", {{matrix + "m5-cube.mat", "a:b.mat"}},
         "@answer-open-file \"T:\\\\a:b.mat\"\n"
         "Marvo/I\n"
         "@expect-variable S_Filename \"a:b.mat\"\n"
         "@expect-variable V2_Flag 12"},
        {"Sonel", "sonel", {{kTone, "a:b.wav"}},
         "Sonel \"T:\\\\a:b.wav\"\n"
         "@expect-variable S_fileName \"a:b.wav\"\n"
         "@expect-variable S_path \"T:\\\\\"\n"
         "@expect-variable S_waveNames \"a_b\""},
    });
}

// A column whose wave the host will not make under its name (another kind
// of object holds it) is made under "X_" and the name: with /O too, a wave
// that holds that name is not the one the flag named, and keeps its points.
TEST(LoaderNameItems, TheRetryNameOfAColumnNeverOverwrites) {
    RunCases({
        {"Tabrin/N", "tabrin", {{"examples/data/tabrin_demo.xls", "demo.xls"}},
         "Variable w0 = 1\n"
         "Make/N=3 X_w0 = 7\n"
         "Tabrin/N=w \"T:demo.xls\"\n"
         "@expect-wave X_w0 7 7 7\n"
         "@expect-variable w0 1\n"
         "@expect-history \"Name conflict making w0, name changed to X_w00\""},
    });
}

// Tabrin gives a column the name its names row holds unless a wave of the
// other kind or a variable holds it: names the host knows without any
// object (NaN, Inf, functions, operations, its own) stay as they are, with
// `/A` too, as its page says. Tavrin fits a twin's number into 31
// characters by cutting the name before it, as its page's example shows.
TEST(LoaderNameItems, DerivedNamesFollowTheirPages) {
    const std::string chart = "loaders/chart/tests/fixtures/Twins/";
    const std::string twinBase = "abcdefghijklmnopqrstuvwxyz";
    RunCases({
        {"Tabrin/W, function names", "tabrin",
         {{"loaders/spreadsheet/tests/fixtures/function_names.xls", "funcs.xls"}},
         "Tabrin/W=1 \"T:funcs.xls\"\n"
         "@expect-result 0\n"
         "@expect-variable S_waveNames \"NaN;Inf;sqrt;Tabrin;Make;exists;\"\n"
         "@expect-wave NaN 1 2\n"
         "@expect-wave sqrt 21 22\n"
         "@expect-wave exists 51 52"},
        {"Tabrin/A=sqrt", "tabrin", {{"examples/data/tabrin_demo.xls", "demo.xls"}},
         "Tabrin/A=sqrt \"T:demo.xls\"\n"
         "@expect-result 0\n"
         "@expect-variable S_waveNames \"sqrt;sqrt0;\""},
        {"Tavrin twin at 31 characters", "tavrin",
         {{chart + "run1.tree", "run1.tree"}, {chart + "run1.grp", "run1.grp"}},
         "Tavrin/B=" + twinBase + " \"T:run1.tree\"\n"
         // The third trace, `I-mem 1`, is one character too long, which
         // ends the load as the page says.
         "@expect-result 2011\n"
         "@expect-history \"Wave " + twinBase + "_Imem loaded from \\\"I-mem\\\"\"\n"
         "@expect-history \"Wave " + twinBase + "_Ime1 loaded from \\\"I mem\\\"\""},
    });
}

// A load whose output variable another kind of object holds loads nothing,
// answers 730 and leaves that object as it was.
TEST(LoaderNameItems, AnOutputVariableHeldByAnotherKindLoadsNothing) {
    const std::string pulse = "loaders/pulse/tests/fixtures/eerT/data/";
    const std::string chart = "loaders/chart/tests/fixtures/eerTLE/";
    const std::vector<Placed> pulseFiles = {
        {pulse + "exp1.dat", "exp1.dat"}, {pulse + "exp1.pgf", "exp1.pgf"}, {pulse + "exp1.pul", "exp1.pul"}};
    RunCases({
        {"Sonel, S_path a wave", "sonel", {{kTone, "tone.wav"}},
         "Make/N=2 S_path\n"
         "Sonel/N=snd \"T:tone.wav\"\n"
         "@expect-result 730\n"
         "@expect-wave S_path 0 0\n"
         "@expect-variable V_flag 0",
         true, 1},
        {"Sonel, S_info a numeric variable", "sonel", {{kTone, "tone.wav"}},
         "Variable S_info = 3\n"
         "Sonel \"T:tone.wav\"\n"
         "@expect-result 730\n"
         "@expect-variable S_info 3",
         true, 0},
        {"Marvo, V2_Flag a wave", "marvo", {{"loaders/matrix/tests/fixtures/m5-cube.mat", "cube.mat"}},
         "Make/N=2 V2_Flag\n"
         "Marvo \"T:cube.mat\"\n"
         "@expect-result 730\n"
         "@expect-wave V2_Flag 0 0",
         true, 1},
        {"Kedra, vmkLastPulseWave a wave", "kedra", pulseFiles,
         "Make/N=2 vmkLastPulseWave\n"
         "Kedra/A=1/B=1 \"T:exp1.dat\"\n"
         "@expect-result 730\n"
         "@expect-history \"vmkLastPulseWave not set: no string variable of that name could be made\"\n"
         "@expect-wave vmkLastPulseWave 0 0",
         true, 1},
        {"Tavrin, vmkXChartTime a string variable", "tavrin",
         {{chart + "run1.tree", "run1.tree"}, {chart + "run1.grp", "run1.grp"}},
         "String vmkXChartTime = \"kept\"\n"
         "Tavrin \"T:run1.tree\"\n"
         "@expect-result 730\n"
         "@expect-variable vmkXChartTime \"kept\"",
         true, 0},
    });
}

// Numbered names are the base followed by each number in turn: a number
// whose name another kind of object holds is passed over, not given a name
// of the host's own making, so that a second identical load gives the same
// names and overwrites the same waves; and a base of 31 characters ending
// in digits never gives a numbered name that is the base itself, the
// user's own wave. (A matrix of one wave is named after the base itself,
// as the page says: m5-kinds.mat's last.)
TEST(LoaderNameItems, NumberedNamesRepeatAndPassOverWhatOthersHold) {
    const std::string kinds = "examples/data/marvo/m5-kinds.mat";
    const std::string cube = "loaders/matrix/tests/fixtures/m5-cube.mat";
    std::string numbered = "w0;w1;w2;";
    for (int i = 4; i <= 14; ++i) numbered += "w" + std::to_string(i) + ";";
    numbered += "w;";
    const std::string base = "abcdefghijklmnopqrstuvwxyz01234";
    const std::string zeroBase = "abcdefghijklmnopqrstuvwxyzABCD0";
    std::string cut;
    for (int i = 0; i <= 12; ++i) {
        if (i == 4) continue;
        const std::string number = std::to_string(i);
        cut += base.substr(0, 31 - number.size()) + number + ";";
    }
    // The second load makes no wave beyond the first load's (and the
    // user's own).
    RunCases({
        {"Marvo/N, a variable of a numbered name", "marvo", {{kinds, "kinds.mat"}},
         "Variable w3 = 5\n"
         "Marvo/Q/N=w \"T:kinds.mat\"\n"
         "@expect-variable S_waveNames \"" + numbered + "\"\n"
         "Marvo/Q/N=w \"T:kinds.mat\"\n"
         "@expect-variable S_waveNames \"" + numbered + "\"\n"
         "@expect-variable w3 5",
         true, 15},
        {"Marvo/N, a base of 31 characters ending in digits", "marvo", {{cube, "cube.mat"}},
         "Make/N=3 " + base + " = 7\n"
         "Marvo/Q/N=" + base + " \"T:cube.mat\"\n"
         "@expect-wave " + base + " 7 7 7\n"
         "@expect-variable S_waveNames \"" + cut + "\"\n"
         "Marvo/Q/N=" + base + " \"T:cube.mat\"\n"
         "@expect-variable S_waveNames \"" + cut + "\"\n"
         "@expect-wave " + base + " 7 7 7",
         true, 13},
        // Sonel numbers a base through the host's naming: a base ending in
        // 0 shortened and numbered 0 would be the base again.
        {"Sonel/O/A, a base of 31 characters ending in 0", "sonel", {{kTone, "tone.wav"}},
         "Make/N=3 " + zeroBase + " = 7\n"
         "Sonel/O/A=" + zeroBase + " \"T:tone.wav\"\n"
         "@expect-wave " + zeroBase + " 7 7 7\n"
         "@expect-variable S_waveNames " + zeroBase.substr(0, 30) + "1\n"
         "Sonel/O/A=" + zeroBase + " \"T:tone.wav\"\n"
         "@expect-variable S_waveNames " + zeroBase.substr(0, 30) + "1",
         true, 2},
    });
}

}  // namespace
}  // namespace name_items
