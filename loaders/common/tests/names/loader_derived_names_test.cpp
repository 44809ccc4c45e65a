// Every name a loader derives from what the user gives it (a base name after
// a naming flag, a file's name, a name typed in or chosen by a dialog) or
// finds in its file, with an object of every kind the host keeps by name
// already holding each name that matters: each name a plain run of the
// action made, each variable the action reports in, and the name given as
// given, cut to 31 characters and made legal; in the other letter case
// every other time. The names given run 29, 30, 31 and 32 characters,
// liberal names, names that agree in their first 31 characters or in their
// legal form, names holding a tab, a carriage return, a line feed and other
// control characters, file names holding a colon, a backslash and a quote,
// and names ending in digits (one a number after them continues), up to 31
// characters; the whole sweep gives every length from 1 to 31 of both.
//
// What holds for each: an action that overwrites, run twice, gives the
// same names the second time and makes nothing more; every object that was
// there holds what it held,
// unless the command asked to overwrite exactly that wave (its overwrite
// flag, and the name the page says it gives: a numbered name is the base
// followed by its number, never the base itself); an object of another kind
// that holds a variable the action reports in ends the action with a code
// before it makes anything; and what the action reports it made is there.
//
// The table comes from the suite's own lists: each flag of a loader's flag
// table that takes a name, each loader operation, and each dialog of the
// loaders that hands a name back (a name typed, a file chosen) has its
// entries here, which the last tests check. ORVIK_WHOLE_SWEEP=1 runs every
// name with every object in every place; the default a turning sample in
// which every entry and every kind of object still meet.
#include <file_bytes.h>
#include <script_text.h>

#include <script.h>
#include <sweep.h>

#include <standin/host.h>
#include <standin/win32.h>
#include <standin/win32_user.h>

#include <chart_options.h>
#include <kedra_options.h>
#include <load_dialog.h>
#include <marvo_flags.h>
#include <marvo_resource_ids.h>
#include <marvo_state.h>
#include <rastin_command.h>
#include <sonel_resource_ids.h>
#include <sonel_rules.h>
#include <column_waves.h>
#include <sweep_loading.h>
#include <tabrin_options.h>
#include <loaders/load_names.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace derived_names {
namespace {

namespace fs = std::filesystem;
namespace sweep = standin::sweep;

using loaders_test::Replace;
using loaders_test::ScriptLiteral;

constexpr size_t kNameLength = 31;

std::string Upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool Same(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

// The name with every ASCII letter in the other case.
std::string OtherCase(std::string text) {
    for (char& c : text) {
        if (std::islower(static_cast<unsigned char>(c))) c = char(std::toupper(static_cast<unsigned char>(c)));
        else if (std::isupper(static_cast<unsigned char>(c))) c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

bool IsStandard(const std::string& name) {
    if (name.empty() || name.size() > kNameLength || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// A name the host lets a wave or a data folder have.
bool IsLiberal(const std::string& name) {
    if (name.empty() || name.size() > kNameLength) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '\'' || c == '"' || c == ':' || c == ';' || static_cast<unsigned char>(c) < 32 || c == 127;
    });
}

// The name made legal as the host's standard names are (what a loader that
// does not keep liberal names makes of it): a letter first, '_' for every
// other character, 31 characters.
std::string Legal(std::string name) {
    if (name.empty()) return "X";
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) name.insert(name.begin(), 'X');
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    if (name.size() > kNameLength) name.resize(kNameLength);
    return name;
}

// A name as command text writes it: liberal names in single quotes.
std::string CommandName(const std::string& name) { return IsStandard(name) ? name : "'" + name + "'"; }


// Whether `made` is `base` followed by a number, the base shortened so that
// both hold 31 characters: a numbered name, never the base itself. A base
// ending in digits takes some of the trailing digits (w3 and 0 give w30).
bool NumberedFrom(const std::string& made, const std::string& base) {
    if (Same(made, base.substr(0, std::min(base.size(), kNameLength)))) return false;
    size_t digits = 0;
    while (digits < made.size() && std::isdigit(static_cast<unsigned char>(made[made.size() - 1 - digits]))) ++digits;
    for (size_t number = 1; number <= digits && number < made.size(); ++number) {
        const std::string stem = made.substr(0, made.size() - number);
        if (Same(stem, base.substr(0, std::min(base.size(), kNameLength - number)))) return true;
    }
    return false;
}

// ---- the names a user gives ------------------------------------------------------------

struct GivenName {
    const char* label;
    std::string name;
    bool token;  // a name a flag takes after its "=" (liberal ones quoted)
};

std::string Letters(size_t n) {
    static const std::string kAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string text;
    for (size_t i = 0; i < n; ++i) text += kAlphabet[i % kAlphabet.size()];
    return text;
}

const std::vector<GivenName>& GivenNames() {
    static const std::vector<GivenName> names = {
        {"29 letters", Letters(29), true},
        {"30 letters", Letters(30), true},
        {"31 letters", Letters(31), true},
        // The host keeps 31 characters of it: the same name as the last.
        {"32 letters", Letters(31) + "Q", true},
        {"a liberal name", "my data", true},
        {"legal alike", "my-data", true},
        {"a tab", "tab\tname", false},
        {"a carriage return", "cr\rname", false},
        {"a line feed", "lf\nname", false},
        {"control characters", std::string("ctl\x01\x1f\x7f") + "name", false},
        {"a colon", "colon:name", false},
        {"a quote", "quote'name", false},
        {"a double quote", "dq\"name", false},
        {"a semicolon", "semi;name", false},
        // A Windows path reads it as a folder's end: no file holds such a
        // name there, and the action finds none.
        {"a backslash", "back\\slash", false},
        // Names ending in digits, which a number put after them continues:
        // cut to 31 characters, a numbered name may come out as the name
        // itself, or as another number's name.
        {"1 letter", "w", true},
        {"a letter and a digit", "w3", true},
        {"30 characters ending in a digit", Letters(29) + "9", true},
        {"31 characters ending in digits", Letters(26) + "01234", true},
        {"31 characters ending in 0", Letters(30) + "0", true},
    };
    return names;
}

// The whole sweep gives every length up to 31 too, of letters and of
// letters ending in digits.
const std::vector<GivenName>& SweptNames() {
    static const std::vector<GivenName> names = [] {
        std::vector<GivenName> all = GivenNames();
        if (!sweep::WholeSweep()) return all;
        static std::vector<std::string> labels;
        labels.reserve(64);
        for (size_t length = 1; length <= kNameLength; ++length) {
            labels.push_back(std::to_string(length) + " letters (every length)");
            all.push_back({labels.back().c_str(), Letters(length), true});
            const std::string digits = "0123456789";
            const size_t letters = length > 3 ? length - 3 : 1;
            if (length < 2) continue;
            labels.push_back(std::to_string(length) + " characters ending in digits (every length)");
            all.push_back({labels.back().c_str(), Letters(letters) + digits.substr(0, length - letters), true});
        }
        return all;
    }();
    return names;
}

// ---- the objects already there -----------------------------------------------------------

struct ObjectKind {
    const char* label;
    const char* make;  // {n}: the name as command text writes it
    bool standardOnly;
};

const std::vector<ObjectKind>& ObjectKinds() {
    static const std::vector<ObjectKind> kinds = {
        {"numeric wave", "Make/N=3 {n} = 7", false},
        {"text wave", "Make/T/N=2 {n}", false},
        {"numeric variable", "Variable {n} = 7", true},
        {"string variable", "String {n} = \"kept\"", true},
        {"data folder", "NewDataFolder {n}", false},
    };
    return kinds;
}

// What an object holds, as one text two looks can be compared by.
struct Look {
    std::string kind;
    std::string content;
};

std::map<std::string, Look> LookAtObjects(standin::DataFolder& folder) {
    std::map<std::string, Look> objects;
    for (const auto& wave : folder.Waves()) {
        std::ostringstream o;
        o << "type " << wave->NumType() << " sizes";
        for (int32_t size : wave->Sizes()) o << " " << size;
        o << " stamp " << wave->ModificationStamp() << " block " << static_cast<const void*>(wave->Block());
        if (wave->IsText())
            for (const std::string& t : wave->Texts()) o << " [" << t << "]";
        else
            for (double v : wave->Values()) o << " " << v;
        objects[Upper(wave->Name())] = {"wave", o.str()};
    }
    for (const auto& v : folder.Variables()) {
        std::ostringstream o;
        if (v->IsNumeric()) o << v->real << " " << v->imaginary;
        else o << "[" << v->text << "]";
        objects[Upper(v->name)] = {v->IsNumeric() ? "numeric variable" : "string variable", o.str()};
    }
    for (const auto& child : folder.Children())
        objects[Upper(child->Name())] = {"data folder", std::to_string(child->Waves().size()) + " waves"};
    return objects;
}

// ---- the table: actions that derive names --------------------------------------------

// How an action tells what it made.
enum class Report {
    LoadVariables,  // S_waveNames ("name;" each, or one name alone) and V_flag
    Marvo,          // S_waveNames and V2_Flag
    History,        // a line per wave
    Nothing,        // it makes no wave (a saver)
};

struct Action {
    const char* plugin;
    const char* label;
    // The flag of the loader's table whose name it gives ('\0' for another
    // source of names), or of the operation named.
    char letter;
    const char* operation;
    std::vector<std::pair<std::string, std::string>> files;  // fixture, its name on C
    // The script lines: {name} the given name as a flag's name ('quoted'
    // when liberal), {text} as a quoted string, {file} the copy of
    // `namedFixture` called after the given name (a string literal of its
    // Windows path). Without any of them the action runs once, and its
    // names are those it finds in its files.
    std::string script;
    Report report;
    bool overwrite = false;  // the action asks to overwrite
    // With overwrite, the waves it asks to overwrite are numbered from the
    // name given (never that name itself).
    bool numbered = false;
    std::string namedFixture = "";
    std::vector<int32_t> results = {0};  // what a plain run may answer
    std::string written = "";            // a file it writes (C:), which a refused run leaves unwritten
    std::string setup = "";              // lines before the objects are looked at (a wave to save)
    // Files the named one needs beside it, copied under the same name with
    // their own extensions (a recording's trees).
    std::vector<std::string> siblings = {};
};

const std::string kPulse = "loaders/pulse/tests/fixtures/eerT/data/";
const std::string kChart = "loaders/chart/tests/fixtures/";
const std::string kMatrix = "loaders/matrix/tests/fixtures/";
const std::string kSheet = "loaders/spreadsheet/tests/fixtures/";
const std::string kImage = "loaders/image/tests/fixtures/";
const std::string kTone = "examples/data/sonel/tone.wav";

std::string Dialog(int templateId, const std::string& steps) {
    return "@answer-dialog " + std::to_string(templateId) + " " + steps + "\n";
}

std::vector<Action> Actions() {
    using namespace std::string_literals;
    const auto tone = std::pair{kTone, "tone.wav"s};
    const auto demo = std::pair{"examples/data/tabrin_demo.xls"s, "demo.xls"s};
    const auto kinds = std::pair{kMatrix + "m5-kinds.mat", "kinds.mat"s};
    const auto cube = std::pair{kMatrix + "m5-cube.mat", "cube.mat"s};
    const std::vector<std::pair<std::string, std::string>> pulse = {
        {kPulse + "exp1.dat", "exp1.dat"}, {kPulse + "exp1.pgf", "exp1.pgf"}, {kPulse + "exp1.pul", "exp1.pul"}};
    const std::vector<std::pair<std::string, std::string>> chart = {{kChart + "eerTLE/run1.tree", "run1.tree"},
                                                                     {kChart + "eerTLE/run1.grp", "run1.grp"}};
    const std::string sonelSetup = "Make/N=8/W src = p * 100\nSetScale/P x 0, 0.000125, \"s\", src\n";
    const std::string tabrinMenu = "@menu \"Load Waves\" \"Load Excel File...\"";
    const std::string marvoMenu = "@menu \"Load Waves\" \"Load Matlab Binary File...\"";
    return {
        // Sonel: /N and /A number a base; /F (the default) names the wave
        // after the file; the menu item after the file chosen.
        {"sonel", "Sonel/N", 'N', "Sonel", {tone}, "Sonel/N={name} \"C:tone.wav\"", Report::LoadVariables, true, true},
        {"sonel", "Sonel/A", 'A', "Sonel", {tone}, "Sonel/A={name} \"C:tone.wav\"", Report::LoadVariables},
        {"sonel", "Sonel/O/A", 'A', "Sonel", {tone}, "Sonel/O/A={name} \"C:tone.wav\"", Report::LoadVariables, true,
         true},
        {"sonel", "Sonel file", '\0', "Sonel", {}, "Sonel {file}", Report::LoadVariables, false, false, kTone},
        {"sonel", "Sonel/O file", '\0', "Sonel", {}, "Sonel/O {file}", Report::LoadVariables, true, false, kTone},
        {"sonel", "Load WAV Sound File...", '\0', "Sonel", {},
         "@answer-open-file {file}\n@menu \"Load Waves\" \"Load WAV Sound File...\"", Report::LoadVariables, false,
         false, kTone},
        {"sonel", "Sonel/I", '\0', "Sonel", {}, "@answer-open-file {file}\nSonel/I", Report::LoadVariables, false,
         false, kTone},
        // Sonelsave makes no wave: what it reports in is checked before the
        // file is written, whose name is given by the command or typed.
        {"sonel", "Sonelsave", '\0', "Sonelsave", {}, "Sonelsave/O src {textfile}", Report::Nothing, false, false,
         "", {0}, "{name}.wav", sonelSetup},
        {"sonel", "Save WAV File dialog", '\0', "Sonelsave", {},
         Dialog(SAVE_DIALOG, "list " + std::to_string(SAVE_WAVE_LIST) + " \"src\" type " +
                                 std::to_string(SAVE_FILE_NAME) + " {textfile} click " + std::to_string(SAVE_DO_IT)) +
             "@menu \"Save Waves\" \"Save WAV Sound File...\"",
         Report::Nothing, false, false, "", {0}, "{name}.wav", sonelSetup},
        // Rastin never overwrites; the base, else the file's name, names the
        // images and their colour maps.
        {"rastin", "ReadTiff/N", 'N', "ReadTiff", {{kImage + "palette-none-L.tif", "pal.tif"}},
         "ReadTiff/N={name} \"C:pal.tif\"", Report::LoadVariables},
        {"rastin", "ReadTiff/A", 'A', "ReadTiff", {{kImage + "multi4-none-B.tif", "multi.tif"}},
         "ReadTiff/A={name} \"C:multi.tif\"", Report::LoadVariables},
        {"rastin", "ReadTiff file", '\0', "ReadTiff", {}, "ReadTiff {file}", Report::LoadVariables, false, false,
         kImage + "palette-none-L.tif"},
        {"rastin", "ReadSunRaster/N", 'N', "ReadSunRaster", {{"examples/data/rastin/ramp.ras", "ramp.ras"}},
         "ReadSunRaster/N={name} \"C:ramp.ras\"", Report::LoadVariables},
        {"rastin", "ReadSunRaster/A", 'A', "ReadSunRaster", {{"examples/data/rastin/ramp.ras", "ramp.ras"}},
         "ReadSunRaster/A={name} \"C:ramp.ras\"", Report::LoadVariables},
        {"rastin", "ReadSunRaster file", '\0', "ReadSunRaster", {}, "ReadSunRaster {file}", Report::LoadVariables,
         false, false, "examples/data/rastin/ramp.ras"},
        {"rastin", "ReadSunRaster/I", '\0', "ReadSunRaster", {}, "@answer-open-file {file}\nReadSunRaster/I",
         Report::LoadVariables, false, false, "examples/data/rastin/ramp.ras"},
        {"rastin", "Read TIFF Image File...", '\0', "ReadTiff", {},
         "@answer-open-file {file}\n@menu \"Load Waves\" \"Read TIFF Image File...\"", Report::LoadVariables, false,
         false, kImage + "palette-none-L.tif"},
        // Tabrin: a base numbered with /O, the host's free names without;
        // names from a row of the sheet; the table's title from a
        // single-sheet file's name; the dialogs' base names and files.
        {"tabrin", "Tabrin/N", 'N', "Tabrin", {demo}, "Tabrin/N={name} \"C:demo.xls\"", Report::LoadVariables, true,
         true, "", {0, 10004}},
        {"tabrin", "Tabrin/A", 'A', "Tabrin", {demo}, "Tabrin/A={name} \"C:demo.xls\"", Report::LoadVariables},
        {"tabrin", "Tabrin/W", '\0', "Tabrin", {{kSheet + "names_row.xls", "names.xls"}},
         "Tabrin/W=1 \"C:names.xls\"", Report::LoadVariables},
        {"tabrin", "Tabrin/O/W", '\0', "Tabrin", {{kSheet + "names_row.xls", "names.xls"}},
         "Tabrin/O/W=1 \"C:names.xls\"", Report::LoadVariables, true},
        {"tabrin", "Tabrin/T file", '\0', "Tabrin", {}, "Tabrin/T {file}", Report::LoadVariables, false, false,
         kSheet + "biff2_demo.xls"},
        {"tabrin", "Load Excel File dialog", '\0', "Tabrin", {demo},
         Dialog(tabrin::kMenuDialogID, "click 10 click 27 type 29 {text} click 32 click 1") +
             "@answer-open-file \"C:demo.xls\"\n" + tabrinMenu,
         Report::LoadVariables, true, true, "", {0, 10004}},
        {"tabrin", "Load Excel File dialog file", '\0', "Tabrin", {},
         Dialog(tabrin::kMenuDialogID, "click 10 click 1") + "@answer-open-file {file}\n" + tabrinMenu,
         Report::LoadVariables, false, false, kSheet + "biff2_demo.xls"},
        // With a symbolic path of the file's folder chosen, the command
        // names the file by its name alone where that name reads as one.
        {"tabrin", "Load Excel File dialog /P file", '\0', "Tabrin", {},
         "NewPath here, \"C:\\\\\"\n" + Dialog(tabrin::kMenuDialogID, "choose 9 \"here\" click 10 click 1") +
             "@answer-open-file {file}\n" + tabrinMenu,
         Report::LoadVariables, false, false, kSheet + "biff2_demo.xls"},
        {"tabrin", "Tabrin/I dialog", '\0', "Tabrin", {{"examples/data/tabrin_demo.xls", "demo.xls"}},
         Dialog(tabrin::kCommandDialogID, "click 27 type 29 {text} click 32 click 1") + "Tabrin/I \"C:demo.xls\"",
         Report::LoadVariables, true, true, "", {0, -1, 10004}},
        // Marvo: a base numbered with /O; names from the matrices; the
        // dialogs' base names and files.
        {"marvo", "Marvo/N", 'N', "Marvo", {kinds}, "Marvo/N={name} \"C:kinds.mat\"", Report::Marvo, true},
        {"marvo", "Marvo/A", 'A', "Marvo", {cube}, "Marvo/M=2/A={name} \"C:cube.mat\"", Report::Marvo},
        {"marvo", "Marvo/O long names", '\0', "Marvo", {{kMatrix + "m5-long-names.mat", "long.mat"}},
         "Marvo/O \"C:long.mat\"", Report::Marvo, true},
        {"marvo", "Marvo names", '\0', "Marvo", {{kMatrix + "m5-names.mat", "names.mat"}}, "Marvo \"C:names.mat\"",
         Report::Marvo},
        {"marvo", "Marvo file", '\0', "Marvo", {}, "Marvo {file}", Report::Marvo, false, false,
         kMatrix + "m5-cube.mat"},
        {"marvo", "Load Matlab Binary Data dialog", '\0', "Marvo", {kinds},
         Dialog(MARVO_MAIN_DIALOG, "click 10 click 17 type 19 {text} click 20 click 1") +
             "@answer-open-file \"C:kinds.mat\"\n" + marvoMenu,
         Report::Marvo, true},
        {"marvo", "Marvo/I", '\0', "Marvo", {}, "@answer-open-file {file}\nMarvo/I", Report::Marvo, false, false,
         kMatrix + "m5-cube.mat"},
        {"marvo", "Load Matlab Binary Data dialog file", '\0', "Marvo", {},
         Dialog(MARVO_MAIN_DIALOG, "click 10 click 1") + "@answer-open-file {file}\n" + marvoMenu, Report::Marvo,
         false, false, kMatrix + "m5-cube.mat"},
        {"marvo", "Load Matlab Binary Data dialog /P file", '\0', "Marvo", {},
         "NewPath here, \"C:\\\\\"\n" + Dialog(MARVO_MAIN_DIALOG, "choose 9 \"here\" click 10 click 1") +
             "@answer-open-file {file}\n" + marvoMenu,
         Report::Marvo, false, false, kMatrix + "m5-cube.mat"},
        {"marvo", "Marvo Interactive Settings dialog", '\0', "Marvo", {cube},
         Dialog(MARVO_MATRIX_DIALOG, "click 9 type 11 {text} click 13 click 12 click 1") + "Marvo/Z \"C:cube.mat\"",
         Report::Marvo, true},
        // Kedra names a sweep's waves after the base; its traces add
        // suffixes (_leak, _2nd, _stim, _Cm, _Gs, _Gm, _F1 ...).
        {"kedra", "Kedra/N", 'N', "Kedra", pulse, "Kedra/A=1/B=1/L/S/I/N={name} \"C:exp1.dat\"", Report::History,
         false, false, "", {0, 730, 2011}},
        {"kedra", "Kedra file", '\0', "Kedra", {}, "Kedra/A=1/B=1/L/S/I {file}", Report::History, false, false,
         kPulse + "exp1.dat", {0}, "", "", {kPulse + "exp1.pgf", kPulse + "exp1.pul"}},
        {"kedra", "Kedra/O/N", 'N', "Kedra", pulse, "Kedra/O/A=1/B=1/L/S/I/N={name} \"C:exp1.dat\"",
         Report::History, true, false, "", {0, 730, 2011}},
        // Tavrin names a trace's wave base_trace_suffix.
        {"tavrin", "Tavrin/B", 'B', "Tavrin", chart, "Tavrin/B={name} \"C:run1.tree\"", Report::History, false,
         false, "", {0, 730, 2011}},
        {"tavrin", "Tavrin/O/S", 'S', "Tavrin", chart, "Tavrin/O/S={name} \"C:run1.tree\"", Report::History, true,
         false, "", {0, 730, 2011}},
        {"tavrin", "Tavrin file", '\0', "Tavrin", {}, "Tavrin {file}", Report::History, false, false,
         kChart + "eerTLE/run1.tree", {0}, "", "", {kChart + "eerTLE/run1.grp"}},
        {"tavrin", "Tavrin/O cases", '\0', "Tavrin",
         {{kChart + "Cases/run1.tree", "cases.tree"}, {kChart + "Cases/run1.grp", "cases.grp"}},
         "Tavrin/O \"C:cases.tree\"", Report::History, true},
    };
}

// ---- a drive and a host --------------------------------------------------------------------

struct Outcome {
    int32_t result = 0;
    std::map<std::string, Look> before;   // by upper-case name: the objects the run began with
    std::map<std::string, Look> objects;  // and those it ended with
    std::vector<std::string> waves;       // in the order made
    std::vector<std::string> history;
    std::vector<standin::HostAlert> alerts;
    std::string failure;
    bool wrote = false;
};

class Drive {
public:
    explicit Drive(const char* plugin) {
        standin::TheHost().Reset();
        fs::create_directories(C());
        std::string failure;
        EXPECT_TRUE(runner_.RunTextCapturingFailure("@map-drive C " + C().string() + "\n@load " + plugin + "\n",
                                                    "setup", &failure))
            << failure;
    }
    ~Drive() {
        standin::TheHost().Reset();
        standin::win32::UnmapDrives();
        standin::win32::ClearAnswers();
    }

    fs::path C() const { return fs::path(scratch_.path()) / "c"; }

    void Copy(const std::string& source, const std::string& name) {
        fs::copy_file(fs::path(ORVIK_SOURCE_DIR) / source, C() / name, fs::copy_options::overwrite_existing);
    }

    // Runs the text in a new experiment, after the lines that make the
    // objects already there.
    Outcome Run(const std::string& setup, const std::string& text, const std::string& written) {
        standin::Host& h = runner_.host();
        h.NewExperiment();
        // Thousands of runs: the logs of their requests, dialogs and
        // notifications are not looked at.
        h.ClearRequestLog();
        standin::win32::ClearRecords();
        standin::win32::ClearNotifications();
        h.Alerts().clear();
        standin::win32::ClearAnswers();
        if (!written.empty()) fs::remove(C() / written);
        if (!setup.empty()) {
            std::string failure;
            EXPECT_TRUE(runner_.RunTextCapturingFailure(setup + "\n", "setup", &failure)) << setup << "\n" << failure;
        }
        return Continue(text, written);
    }

    // Runs the text again in the experiment as the last run left it.
    Outcome Continue(const std::string& text, const std::string& written) {
        standin::Host& h = runner_.host();
        Outcome o;
        h.Alerts().clear();
        standin::win32::ClearAnswers();
        h.ClearHistory();
        o.before = LookAtObjects(h.RootFolder());
        runner_.lastResult = 0;
        runner_.RunTextCapturingFailure(text + "\n", "case", &o.failure);
        o.result = runner_.lastResult;
        o.objects = LookAtObjects(h.RootFolder());
        for (const auto& wave : h.RootFolder().Waves()) o.waves.push_back(wave->Name());
        o.history = h.HistoryLines();
        o.alerts = h.Alerts();
        o.wrote = !written.empty() && fs::exists(C() / written);
        standin::win32::ClearAnswers();
        return o;
    }

private:
    loaders_test::ScratchFolder scratch_{"derived_names"};
    std::ostringstream out_;
    standin::ScriptRunner runner_{{ORVIK_PLUGIN_DIR}, out_};
};

// The result of a run: its command's, else the first alert a command the
// dialog handed over gave.
int32_t ResultOf(const Outcome& o) {
    if (o.result != 0) return o.result;
    return o.alerts.empty() ? 0 : o.alerts.front().code;
}

std::vector<std::string> ListedWaves(Report report, const Outcome& o) {
    std::vector<std::string> names;
    if (report == Report::LoadVariables || report == Report::Marvo) {
        auto it = o.objects.find("S_WAVENAMES");
        if (it == o.objects.end() || it->second.kind != "string variable") return names;
        std::string text = it->second.content.substr(1, it->second.content.size() - 2);
        std::istringstream in(text);
        for (std::string name; std::getline(in, name, ';');)
            if (!name.empty()) names.push_back(name);
        return names;
    }
    if (report != Report::History) return names;
    for (const std::string& line : o.history)
        for (const char* start : {"Wave ", "Raw Data ", "Leak Data ", "Second Trace ", "Stimulus Template "}) {
            if (line.rfind(start, 0) != 0 || line.find(" loaded") == std::string::npos) continue;
            const std::string rest = line.substr(std::string(start).size());
            // A liberal name may hold blanks: the name runs to " loaded".
            names.push_back(rest.substr(0, rest.find(" loaded")));
        }
    return names;
}

// The variables an action reports in: those a plain run made whose names
// are in its plug-in's list of them (the loaders' own lists where they
// keep one).
struct Output {
    std::string name;
    std::string kind;
};

bool IsReportVariable(const std::string& plugin, const std::string& name) {
    std::vector<std::string> names;
    if (plugin == "sonel") {
        names.assign(std::begin(kLoadVariableNames), std::end(kLoadVariableNames));
        names.push_back("S_info");
        names.push_back("S_filename");  // Sonelsave's
    } else if (plugin == "rastin") {
        names.assign(std::begin(kLoadVariableNames), std::end(kLoadVariableNames));
    } else if (plugin == "tabrin") {
        names.assign(std::begin(tabrin::kTabrinOutputVariables), std::end(tabrin::kTabrinOutputVariables));
    } else if (plugin == "marvo") {
        names.assign(std::begin(marvo::kMarvoOutputVariables), std::end(marvo::kMarvoOutputVariables));
    } else if (plugin == "kedra") {
        names = {kPulseTimeVariable, kLastWaveVariable};
    } else if (plugin == "tavrin") {
        names = {"vmkXChartTime"};
        for (int i = 0; i <= 16; ++i) {
            char autoZero[32];
            std::snprintf(autoZero, sizeof autoZero, "vmkAutoZero%02d", i);
            names.push_back(autoZero);
        }
    }
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return Same(n, name); });
}

// ---- one action ------------------------------------------------------------------------------

struct Counter {
    size_t runs = 0;
    size_t action = 0;  // turn the sample
    size_t entry = 0;
};

class ActionSweep {
public:
    ActionSweep(const Action& action, Counter& counter) : a_(action), counter_(counter) {}

    void Run() {
        const bool named = a_.script.find("{name}") != std::string::npos ||
                           a_.script.find("{text}") != std::string::npos ||
                           a_.script.find("{file}") != std::string::npos ||
                           a_.script.find("{textfile}") != std::string::npos;
        if (!named) {
            RunGiven(nullptr);
            return;
        }
        // The sample gives each action every third name, turning with the
        // action, so that every name meets the actions of every loader.
        size_t index = 0;
        for (const GivenName& given : SweptNames()) {
            // A flag takes a name token only; a dialog's text and a file's
            // name take any.
            if (a_.script.find("{name}") != std::string::npos && !given.token) continue;
            if (sweep::InSample(index++, kNamesEvery, counter_.action)) RunGiven(&given);
        }
    }

private:
    std::string FileName(const std::string& given) const {
        return given + fs::path(a_.namedFixture).extension().string();
    }

    // The script for the name given.
    std::string Script(const GivenName* given) {
        std::string script = a_.script;
        if (given == nullptr) return script;
        script = Replace(script, "{name}", CommandName(given->name));
        script = Replace(script, "{text}", ScriptLiteral(given->name));
        if (script.find("{file}") != std::string::npos) {
            const std::string file = FileName(given->name);
            drive_->Copy(a_.namedFixture, file);
            for (const std::string& sibling : a_.siblings)
                drive_->Copy(sibling, given->name + fs::path(sibling).extension().string());
            // Its Windows path: a name holding ':' has no other spelling.
            script = Replace(script, "{file}", ScriptLiteral("C:\\" + file));
        }
        script = Replace(script, "{textfile}", ScriptLiteral("C:\\" + Written(given)));
        return script;
    }

    std::string Written(const GivenName* given) const {
        return given == nullptr ? a_.written : Replace(a_.written, "{name}", given->name);
    }

    void RunGiven(const GivenName* given) {
        // The host keeps every window a dialog made: a new one now and then
        // lets the windows of the dialogs run before go.
        if (drive_ == nullptr || counter_.runs - drivenFrom_ >= kRunsPerHost) {
            drive_.reset();
            drive_ = std::make_unique<Drive>(a_.plugin);
            drivenFrom_ = counter_.runs;
            for (const auto& [source, name] : a_.files) drive_->Copy(source, name);
        }
        const std::string label = std::string(a_.label) + (given ? std::string(" with ") + given->label : "");
        const std::string script = Script(given);
        const std::string written = Written(given);
        // A written file's name may hold what the drive's folder cannot.
        if (!written.empty() && written.find('/') != std::string::npos) return;
        sweep::Watchdog watchdog(label);
        const Outcome plain = drive_->Run(a_.setup, script, written);
        ++counter_.runs;
        const int32_t plainResult = ResultOf(plain);
        // A name no name can be (longer than 31 characters), or no file's
        // (a backslash), may be refused.
        const bool refusable = given != nullptr &&
                               (given->name.size() > kNameLength || given->name.find('\\') != std::string::npos);
        EXPECT_TRUE(std::find(a_.results.begin(), a_.results.end(), plainResult) != a_.results.end() ||
                    (refusable && plainResult != 0))
            << label << ": answered " << plainResult << "\n" << plain.failure;
        CheckReport(label, plain, {});

        // A second identical load of an action that overwrites gives the
        // same names and makes nothing more: a name once numbered to pass
        // another object by is not numbered otherwise the second time.
        // (A dialog keeps its settings between uses, and a click turns a
        // check box over: the same answers given again are another command.)
        if (a_.overwrite && a_.report != Report::Nothing && plainResult == 0 &&
            a_.script.find("@answer-dialog") == std::string::npos) {
            const Outcome again = drive_->Continue(script, written);
            ++counter_.runs;
            EXPECT_EQ(ListedWaves(a_.report, again), ListedWaves(a_.report, plain))
                << label << ": a second identical load gave other names\n" << again.failure;
            for (const auto& [key, look] : again.objects)
                EXPECT_EQ(plain.objects.count(key), 1u)
                    << label << ": a second identical load made the " << look.kind << " " << key;
        }

        // The places: what the plain run made, what it reports in, and the
        // name given in its forms.
        std::vector<std::string> made;
        for (const auto& [key, look] : plain.objects)
            if (look.kind == "wave" || look.kind == "data folder") made.push_back(key);
        std::vector<Output> outputs;
        for (const auto& [key, look] : plain.objects) {
            if (plain.before.count(key) != 0) continue;
            if (look.kind == "numeric variable" || look.kind == "string variable") {
                if (IsReportVariable(a_.plugin, key)) outputs.push_back({key, look.kind});
                else made.push_back(key);
            }
        }
        std::vector<std::string> places;
        auto add = [&](const std::string& name) {
            if (name.empty()) return;
            for (const std::string& p : places)
                if (Same(p, name)) return;
            places.push_back(name);
        };
        for (const auto& wave : plain.waves)
            if (plain.before.count(Upper(wave)) == 0) add(wave);
        for (const std::string& m : made)
            if (plain.before.count(m) == 0) add(m);
        for (const Output& out : outputs) add(out.name);
        if (given != nullptr) {
            add(given->name.substr(0, std::min(given->name.size(), kNameLength)));
            add(Legal(given->name));
            if (!a_.namedFixture.empty()) {
                const std::string stem = fs::path(FileName(given->name)).stem().string();
                add(stem.substr(0, std::min(stem.size(), kNameLength)));
                add(Legal(stem));
            }
        }

        // Each place with each kind of object; the sample takes every
        // `every`th pair, turning with the entry so that over the table
        // every kind meets every kind of place.
        const size_t every = 5;
        size_t index = 0;
        for (size_t p = 0; p < places.size(); ++p) {
            for (size_t k = 0; k < ObjectKinds().size(); ++k, ++index) {
                if (!sweep::InSample(index, every, counter_.entry)) continue;
                const ObjectKind& kind = ObjectKinds()[k];
                const std::string& place = places[p];
                if (!IsLiberal(place) || (kind.standardOnly && !IsStandard(place))) continue;
                const std::string held = index % 2 == 1 ? OtherCase(place) : place;
                RunWithObject(label, script, written, given, plain, outputs, held, kind);
            }
        }
        ++counter_.entry;
    }

    // Whether the action asks to overwrite the object of that name and
    // kind: with its overwrite flag, an object of that kind a plain run
    // made under the name (a numbered wave's name numbered from the name
    // given).
    bool Asked(const std::string& name, const std::string& kind, const GivenName* given, const Outcome& plain) const {
        if (!a_.overwrite) return false;
        auto made = plain.objects.find(Upper(name));
        if (made == plain.objects.end() || plain.before.count(Upper(name)) != 0 || made->second.kind != kind)
            return false;
        if (kind != "wave" || !a_.numbered || given == nullptr) return true;
        if (NumberedFrom(name, given->name)) return true;
        // A one-line box a dialog's name is typed in keeps no control
        // character: the name it hands over is the rest.
        if (a_.script.find("{text}") == std::string::npos) return false;
        std::string typed;
        for (char c : given->name)
            if (static_cast<unsigned char>(c) >= 32) typed += c;
        std::string printable;
        for (char c : typed)
            if (c != 127) printable += c;
        return NumberedFrom(name, typed) || NumberedFrom(name, printable);
    }

    void RunWithObject(const std::string& label, const std::string& script, const std::string& written,
                       const GivenName* given, const Outcome& plain, const std::vector<Output>& outputs,
                       const std::string& held, const ObjectKind& kind) {
        const std::string name = label + ", a " + kind.label + " " + held + " there";
        sweep::Watchdog watchdog(name);
        const std::string make = Replace(kind.make, "{n}", CommandName(held));
        const Outcome o = drive_->Run(a_.setup + make, script, written);
        const std::map<std::string, Look>& before = o.before;
        EXPECT_EQ(before.count(Upper(held)), 1u) << name << ": the object was not made\n" << make;
        ++counter_.runs;
        const int32_t result = ResultOf(o);

        for (const auto& [key, look] : before) {
            auto now = o.objects.find(key);
            // A variable the action reports in is the action's to set.
            bool reported = false;
            for (const Output& out : outputs) reported = reported || (Same(out.name, key) && out.kind == look.kind);
            const bool asked = Asked(key, look.kind, given, plain) || reported;
            if (now == o.objects.end()) {
                ADD_FAILURE() << name << ": the " << look.kind << " " << key << " is gone\n" << o.failure;
                continue;
            }
            if (asked) {
                EXPECT_EQ(now->second.kind, look.kind) << name << ": " << key << " changed kind";
                continue;
            }
            EXPECT_EQ(now->second.kind, look.kind) << name << ": " << key << " changed kind";
            EXPECT_EQ(now->second.content, look.content)
                << name << ": the " << look.kind << " " << key << " changed, which the command never asked\n"
                << o.failure;
        }
        // A variable the action reports in held by another kind of object:
        // the action ends with a code before it makes anything. A dialog
        // that refuses the name itself runs nothing, so reports nothing.
        const bool ranNothing = result == 0 && o.history.empty() && o.waves.empty();
        for (const Output& out : outputs) {
            if (!Same(out.name, held) || ranNothing) continue;
            const std::string heldKind = kind.label == std::string("text wave") ? "wave"
                                         : kind.label == std::string("numeric wave") ? "wave"
                                                                                      : kind.label;
            if (heldKind == out.kind) continue;
            EXPECT_NE(result, 0) << name << ": the command could not report in " << out.name << ", yet it answered 0";
            for (const std::string& wave : o.waves)
                EXPECT_TRUE(before.count(Upper(wave)) != 0)
                    << name << ": made the wave " << wave << " though it could not report in " << out.name;
            EXPECT_FALSE(o.wrote) << name << ": wrote its file though it could not report in " << out.name;
        }
        CheckReport(name, o, before);
    }

    // What the action lists is there, each once, as many as it counts, and
    // each new or overwritten.
    void CheckReport(const std::string& name, const Outcome& o, const std::map<std::string, Look>& before) {
        const std::vector<std::string> listed = ListedWaves(a_.report, o);
        std::set<std::string> apart;
        for (const std::string& wave : listed) {
            EXPECT_TRUE(apart.insert(Upper(wave)).second) << name << ": " << wave << " is listed twice";
            auto now = o.objects.find(Upper(wave));
            if (now == o.objects.end() || now->second.kind != "wave") {
                ADD_FAILURE() << name << ": " << wave << " is listed but is no wave\n" << o.failure;
                continue;
            }
            auto was = before.find(Upper(wave));
            EXPECT_TRUE(was == before.end() || was->second.content != now->second.content)
                << name << ": lists " << wave << ", which it left as it was";
        }
        if (a_.report == Report::LoadVariables || a_.report == Report::Marvo) {
            auto count = o.objects.find(a_.report == Report::Marvo ? "V2_FLAG" : "V_FLAG");
            if (count != o.objects.end() && count->second.kind == "numeric variable") {
                EXPECT_EQ(count->second.content.substr(0, count->second.content.find(' ')),
                          std::to_string(listed.size()))
                    << name << ": the count is not the waves listed";
            }
        }
    }

    const Action& a_;
    Counter& counter_;
    static constexpr size_t kNamesEvery = 3;
    static constexpr size_t kRunsPerHost = 250;
    std::unique_ptr<Drive> drive_;
    size_t drivenFrom_ = 0;
};

void SweepPlugin(const std::string& plugin) {
    const auto started = std::chrono::steady_clock::now();
    Counter counter;
    size_t actions = 0;
    for (const Action& action : Actions()) {
        if (action.plugin != plugin) continue;
        ActionSweep(action, counter).Run();
        ++actions;
        ++counter.action;
    }
    ASSERT_GT(actions, 0u) << plugin;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("[ names ] %s: %zu actions, %zu runs in %.1f s\n", plugin.c_str(), actions, counter.runs, seconds);
}

TEST(LoaderDerivedNames, Sonel) { SweepPlugin("sonel"); }
TEST(LoaderDerivedNames, Rastin) { SweepPlugin("rastin"); }
TEST(LoaderDerivedNames, Tabrin) { SweepPlugin("tabrin"); }
TEST(LoaderDerivedNames, Marvo) { SweepPlugin("marvo"); }
TEST(LoaderDerivedNames, Kedra) { SweepPlugin("kedra"); }
TEST(LoaderDerivedNames, Tavrin) { SweepPlugin("tavrin"); }

// Every flag of a loader's table that takes a name has an action here, and
// every operation of every loader plug-in.
TEST(LoaderDerivedNames, EveryNamingFlagAndOperationHasItsActions) {
    struct Table {
        const char* operation;
        std::span<const FlagSpec> flags;
    };
    const Table tables[] = {
        {"Sonel", sonel::kLoadFlags},        {"Sonelsave", sonel::kSaveFlags},
        {"ReadTiff", rastin::kRastinFlags},  {"ReadSunRaster", rastin::kRastinFlags},
        {"Tabrin", tabrin::kTabrinFlags},    {"Marvo", marvo::kMarvoFlags},
        {"Kedra", kKedraFlags},              {"Tavrin", kChartFlags},
    };
    std::set<std::string> operations;
    for (const Table& t : tables) {
        operations.insert(Upper(t.operation));
        for (const FlagSpec& flag : t.flags) {
            if (flag.takes != FlagTakes::Name) continue;
            bool found = false;
            for (const Action& a : Actions()) found = found || (Same(a.operation, t.operation) && a.letter == flag.letter);
            EXPECT_TRUE(found) << t.operation << " /" << flag.letter << " takes a name and has no action";
        }
    }
    // Every dialog of a loader with an Edit item the user types in, for
    // each plug-in.
    std::set<std::string> plugins;
    for (const auto& entry : fs::recursive_directory_iterator(std::string(ORVIK_SOURCE_DIR) + "/loaders"))
        if (entry.path().extension() == ".rc") plugins.insert(entry.path().stem().string());
    for (const std::string& plugin : plugins) {
        standin::TheHost().Reset();
        std::ostringstream out;
        standin::ScriptRunner runner({ORVIK_PLUGIN_DIR}, out);
        std::string failure;
        ASSERT_TRUE(runner.RunTextCapturingFailure("@load " + plugin + "\n", "load", &failure)) << failure;
        standin::Plugin* loaded = runner.host().Find(plugin);
        ASSERT_NE(loaded, nullptr) << plugin;
        for (const orvik::OperationEntry& op : loaded->operations) {
            EXPECT_EQ(operations.count(Upper(op.name)), 1u) << plugin << ": " << op.name << " has no flag table here";
            bool found = false;
            for (const Action& a : Actions()) found = found || Same(a.operation, op.name);
            EXPECT_TRUE(found) << plugin << ": " << op.name << " has no action";
        }
        constexpr DWORD kReadOnly = 0x0800;
        for (const standin::win32::TemplateRef& dialog : standin::win32::DialogTemplates(loaded->module)) {
            const auto items = standin::win32::DialogTemplateItems(loaded->module, dialog);
            if (!items) continue;
            const bool typed = std::any_of(items->begin(), items->end(), [](const standin::win32::TemplateItem& i) {
                return i.className == "Edit" && (i.style & kReadOnly) == 0;
            });
            if (!typed) continue;
            const std::string answer = "@answer-dialog " + std::to_string(dialog.id) + " ";
            bool found = false;
            for (const Action& a : Actions())
                found = found || (Same(a.plugin, plugin) && a.script.find(answer) != std::string::npos);
            EXPECT_TRUE(found) << plugin << ": dialog " << dialog.describe() << " takes typed text and has no action";
        }
    }
    standin::TheHost().Reset();
}

}  // namespace
}  // namespace derived_names
