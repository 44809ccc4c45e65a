// What a loader's dialog hands its command names the file chosen, and the
// command's output variables name that same file: the file read (or
// written) is the one chosen, never one its name would mean if read
// otherwise, and the folder and file name variables, joined, are a path of
// that file.
//
// The sweep takes every dialog through which a loader is given a file (the
// loaders' menu items, from their resources, and the operations' /I), with
// names of every form a dialog may answer: a plain path, a drive and a name
// without a folder, a name and a folder holding ':' (which these drives'
// files may hold), names holding ';', blanks and quotes, and a path of the
// longest length. Beside each file lies a decoy where its name read
// otherwise would lead (T:\a\b.wav for the file a:b.wav of T:\), which no
// route may read or write. ORVIK_WHOLE_SWEEP=1 runs every name with every
// route; the default a turning sample in which every route and every form
// still meet.
#include "route_runs.h"

#include <sweep.h>

#include <load_dialog.h>
#include <marvo_resource_ids.h>
#include <sonel_resource_ids.h>

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dialog_files {
namespace {

using namespace loader_routes;
namespace sweep = standin::sweep;

// How a route's outputs tell the file.
enum class Told {
    FolderAndName,  // S_path and S_fileName, joined a path of the file
    SaveFolderAndName,  // S_path and S_filename (Sonelsave's)
    NameOnly,       // S_fileName alone
    MarvoName,      // S_Filename alone
};

struct Route {
    const char* plugin;
    const char* label;
    std::string fixture;  // what the file chosen holds (empty: a file the route writes)
    std::string extension;
    // The script: {answer} the dialog's answer as a directive's quoted word,
    // {typed} the same as a quoted word typed into an Edit item.
    std::string script;
    Told told;
    bool writes = false;
    std::string setup = "";
    // The dialog hands the file to the command it builds, as a string of
    // that command: a path longer than a command's string is refused there.
    bool commandText = false;
};

const std::string kTone = "examples/data/sonel/tone.wav";
// The longest string a command takes.
constexpr size_t kLongestString = 255;
const std::string kSaveSetup = "Make/N=16/W src = p * 100\nSetScale/P x 0, 0.000125, \"s\", src\n";

std::string Answer(int templateId, const std::string& steps) {
    return "@answer-dialog " + std::to_string(templateId) + " " + steps + "\n";
}

std::vector<Route> Routes() {
    const std::string tabrinMenu = Answer(tabrin::kMenuDialogID, "click 10 click 1");
    const std::string marvoMenu = Answer(MARVO_MAIN_DIALOG, "click 10 click 1");
    return {
        {"sonel", "Load WAV Sound File...", kTone, ".wav",
         "@answer-open-file {answer}\n@menu \"Load Waves\" \"Load WAV Sound File...\"", Told::FolderAndName},
        {"sonel", "Sonel/I", kTone, ".wav", "@answer-open-file {answer}\nSonel/I", Told::FolderAndName},
        {"sonel", "Sonelsave/I", "", ".wav", "@answer-save-file {answer}\nSonelsave/I/O src", Told::SaveFolderAndName,
         true, kSaveSetup},
        {"sonel", "Save WAV Sound File...", "", ".wav",
         Answer(SAVE_DIALOG, "list " + std::to_string(SAVE_WAVE_LIST) + " \"src\" choose " +
                                 std::to_string(SAVE_MODE) + " 1 type " + std::to_string(SAVE_FILE_NAME) +
                                 " {typed} click " + std::to_string(SAVE_DO_IT)) +
             "@menu \"Save Waves\" \"Save WAV Sound File...\"",
         Told::SaveFolderAndName, true, kSaveSetup, true},
        {"rastin", "Read TIFF Image File...", "examples/data/rastin/ramp.tif", ".tif",
         "@answer-open-file {answer}\n@menu \"Load Waves\" \"Read TIFF Image File...\"", Told::NameOnly},
        {"rastin", "ReadTiff/I", "examples/data/rastin/ramp.tif", ".tif", "@answer-open-file {answer}\nReadTiff/I",
         Told::NameOnly},
        {"rastin", "Read SUN Raster Image File...", "examples/data/rastin/ramp.ras", ".ras",
         "@answer-open-file {answer}\n@menu \"Load Waves\" \"Read SUN Raster Image File...\"", Told::NameOnly},
        {"rastin", "ReadSunRaster/I", "examples/data/rastin/ramp.ras", ".ras",
         "@answer-open-file {answer}\nReadSunRaster/I", Told::NameOnly},
        {"tabrin", "Load Excel File...", "examples/data/tabrin_demo.xls", ".xls",
         tabrinMenu + "@answer-open-file {answer}\n@menu \"Load Waves\" \"Load Excel File...\"", Told::FolderAndName,
         false, "", true},
        {"tabrin", "Tabrin/I", "examples/data/tabrin_demo.xls", ".xls",
         "@answer-open-file {answer}\n" + Answer(tabrin::kCommandDialogID, "click 1") + "Tabrin/I",
         Told::FolderAndName},
        {"marvo", "Load Matlab Binary File...", "examples/data/marvo/m5-kinds.mat", ".mat",
         marvoMenu + "@answer-open-file {answer}\n@menu \"Load Waves\" \"Load Matlab Binary File...\"",
         Told::MarvoName, false, "", true},
        {"marvo", "Marvo/I", "examples/data/marvo/m5-kinds.mat", ".mat", "@answer-open-file {answer}\nMarvo/I",
         Told::MarvoName},
    };
}

// A name a dialog answers: the answer (with {ext} for the route's
// extension), the machine path below the drive's folder of the file it
// names, and the decoys, where the answer read otherwise would lead.
struct Chosen {
    const char* label;
    std::string answer;
    std::string at;
    std::vector<std::string> decoys;
};

std::vector<Chosen> ChosenNames() {
    // A folder name that brings a path to 259 characters with "f{ext}".
    const std::string longFolder(259 - std::string("T:\\").size() - std::string("\\f.wav").size(), 'd');
    return {
        {"a plain path", "T:\\f\\file{ext}", "f/file{ext}", {}},
        {"a drive and a name", "T:file{ext}", "file{ext}", {}},
        {"a name holding a colon, with the drive only", "T:a:b{ext}", "a:b{ext}", {"a/b{ext}"}},
        {"a name holding a colon", "T:\\x\\a:b{ext}", "x/a:b{ext}", {"x/a/b{ext}"}},
        {"a folder holding a colon", "T:\\x:y\\z{ext}", "x:y/z{ext}", {"x/y/z{ext}"}},
        {"a name with a semicolon, blanks and a quote", "T:\\f\\a;b c'd{ext}", "f/a;b c'd{ext}", {}},
        {"the longest path", "T:\\" + longFolder + "\\f{ext}", longFolder + "/f{ext}", {}},
    };
}

// A path of the host's colon syntax in Windows form ("T:a:b.x" is T:\a\b.x);
// a path holding '\' is one already.
std::string WindowsForm(const std::string& path) {
    if (path.find('\\') != std::string::npos || path.find(':') == std::string::npos) return path;
    const size_t drive = path.find(':');
    std::string out = path.substr(0, drive + 1) + "\\";
    std::string rest = path.substr(drive + 1);
    if (!rest.empty() && rest[0] == ':') rest.erase(0, 1);
    for (char c : rest) out += c == ':' ? '\\' : c;
    return out;
}

// The full Windows path of the answer ("T:a:b.wav" is the file a:b.wav of
// T:\, its current folder).
std::string FullPath(const std::string& answer) {
    if (answer.size() > 2 && answer[2] == '\\') return answer;
    return answer.substr(0, 2) + "\\" + answer.substr(2);
}

std::string Text(const std::map<std::string, Look>& objects, const std::string& name) {
    auto it = objects.find(UpperName(name));
    if (it == objects.end() || it->second.kind != "string variable") return "<none>";
    return it->second.content.substr(1, it->second.content.size() - 2);
}

class RouteSweep {
public:
    explicit RouteSweep(const Route& r) : r_(r), drive_(r.plugin, "dialog_files") {}

    void Run(const Chosen& chosen, size_t& runs) {
        const std::string label = std::string(r_.label) + " answered with " + chosen.label;
        sweep::Watchdog watchdog(label);
        const std::string at = loaders_test::Replace(chosen.at, "{ext}", r_.extension);
        const std::string answer = loaders_test::Replace(chosen.answer, "{ext}", r_.extension);
        // A fresh drive folder for each name: the chosen file and its decoys.
        fs::remove_all(drive_.T());
        fs::create_directories(drive_.T());
        const std::string junk = "not the file chosen\n";
        const fs::path file = drive_.T() / at;
        fs::create_directories(file.parent_path());
        if (!r_.fixture.empty())
            fs::copy_file(fs::path(ORVIK_SOURCE_DIR) / r_.fixture, file);
        std::vector<fs::path> decoys;
        for (const std::string& d : chosen.decoys) {
            const fs::path decoy = drive_.T() / loaders_test::Replace(d, "{ext}", r_.extension);
            fs::create_directories(decoy.parent_path());
            loaders_test::WriteAll(decoy.string(), std::vector<uint8_t>(junk.begin(), junk.end()));
            decoys.push_back(decoy);
        }
        const bool typed = r_.script.find("{typed}") != std::string::npos;
        // A name typed is command text, read by the command's own rules: a
        // drive and a name without a backslash is a path of the host's colon
        // syntax there, which the command reads as such.
        if (typed && answer.find('\\') == std::string::npos) return;
        std::string script = loaders_test::Replace(r_.script, "{answer}", ScriptLiteral(answer));
        script = loaders_test::Replace(script, "{typed}", ScriptLiteral(answer));
        std::string failure;
        EXPECT_TRUE(drive_.Run(r_.setup, &failure)) << label << "\n" << failure;
        drive_.Continue(script, &failure);
        ++runs;
        const int32_t result = drive_.LastResult();
        const std::vector<standin::HostAlert> alerts = drive_.host().Alerts();
        const std::map<std::string, Look> objects = LookAtObjects(drive_.host());

        for (const fs::path& decoy : decoys)
            EXPECT_EQ(loaders_test::ReadAll(decoy.string()), std::vector<uint8_t>(junk.begin(), junk.end()))
                << label << ": the decoy " << decoy.string() << " was written";
        if (r_.commandText && answer.size() > kLongestString) {
            // Longer than a command's string: refused as the command refuses
            // it, nothing loaded and nothing written in the folder.
            EXPECT_FALSE(alerts.empty()) << label << ": the name was not refused";
            EXPECT_EQ(objects.count("S_WAVENAMES"), 0u) << label << ": loaded though refused";
            size_t files = 0;
            for (const auto& entry : fs::directory_iterator(file.parent_path()))
                files += entry.is_regular_file() && entry.path() != file;
            EXPECT_EQ(files, 0u) << label << ": a file was written";
            if (r_.writes) {
                EXPECT_FALSE(fs::exists(file)) << label << ": the file was written though refused";
            }
            return;
        }
        EXPECT_TRUE(alerts.empty()) << label << ": alert " << alerts.front().code << " " << alerts.front().text;
        EXPECT_EQ(result, 0) << label << "\n" << failure;
        if (result != 0 || !alerts.empty()) return;
        if (r_.writes) {
            EXPECT_TRUE(fs::exists(file)) << label << ": the file chosen was not written\n" << failure;
        } else {
            // A decoy read instead would have failed the load.
            EXPECT_GT(objects.count("S_WAVENAMES"), 0u) << label;
        }
        const std::string full = FullPath(answer);
        switch (r_.told) {
        case Told::FolderAndName:
        case Told::SaveFolderAndName: {
            const std::string name = Text(objects, r_.told == Told::FolderAndName ? "S_fileName" : "S_filename");
            const std::string folder = Text(objects, "S_path");
            EXPECT_EQ(UpperName(WindowsForm(folder + name)), UpperName(full))
                << label << ": S_path " << folder << " and the file name " << name << " name another file";
            break;
        }
        case Told::NameOnly:
            EXPECT_EQ(Text(objects, "S_fileName"), fs::path(at).filename().string()) << label;
            break;
        case Told::MarvoName:
            EXPECT_EQ(Text(objects, "S_Filename"), fs::path(at).filename().string()) << label;
            break;
        }
    }

private:
    const Route& r_;
    RouteDrive drive_;
};

void SweepPlugin(const std::string& plugin) {
    const auto started = std::chrono::steady_clock::now();
    size_t runs = 0, index = 0;
    for (const Route& r : Routes()) {
        if (r.plugin != plugin) continue;
        RouteSweep s(r);
        for (const Chosen& c : ChosenNames())
            if (sweep::InSample(index++, 2, 0)) s.Run(c, runs);
    }
    ASSERT_GT(runs, 0u) << plugin;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("[ dialogs ] %s: %zu dialog answers in %.1f s\n", plugin.c_str(), runs, seconds);
}

TEST(DialogFiles, Sonel) { SweepPlugin("sonel"); }
TEST(DialogFiles, Rastin) { SweepPlugin("rastin"); }
TEST(DialogFiles, Tabrin) { SweepPlugin("tabrin"); }
TEST(DialogFiles, Marvo) { SweepPlugin("marvo"); }

// Every menu item a loader brings and every loader operation with the
// dialog flag /I has a route here.
TEST(DialogFiles, EveryMenuItemAndDialogFlagHasARoute) {
    std::set<std::string> routes;
    for (const Route& r : Routes()) routes.insert(UpperName(r.label));
    for (const std::string plugin : {"sonel", "rastin", "tabrin", "marvo", "kedra", "tavrin"}) {
        standin::TheHost().Reset();
        std::ostringstream out;
        standin::ScriptRunner runner({ORVIK_PLUGIN_DIR}, out);
        std::string failure;
        ASSERT_TRUE(runner.RunTextCapturingFailure("@load " + plugin + "\n", "load", &failure)) << failure;
        standin::Plugin* loaded = runner.host().Find(plugin);
        ASSERT_NE(loaded, nullptr) << plugin;
        HRSRC found = FindResourceA(loaded->module, MAKEINTRESOURCEA(1100), "QMI1");
        if (found != nullptr) {
            const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(loaded->module, found)));
            auto items = orvik::ReadMenuItemList({bytes, size_t(SizeofResource(loaded->module, found))});
            ASSERT_TRUE(items.has_value()) << plugin;
            for (const orvik::MenuItemEntry& item : *items)
                EXPECT_EQ(routes.count(UpperName(item.text)), 1u) << plugin << ": the menu item " << item.text
                                                                   << " has no route";
        }
        for (const orvik::OperationEntry& op : loaded->operations) {
            // The operations whose /I shows the open-file (or save-file)
            // dialog; Kedra's and Tavrin's letters mean other things.
            if (plugin == "kedra" || plugin == "tavrin") continue;
            EXPECT_EQ(routes.count(UpperName(std::string(op.name) + "/I")), 1u) << plugin << ": " << op.name
                                                                               << "/I has no route";
        }
    }
    standin::TheHost().Reset();
}

// A file chosen in a dialog by a drive and a name holding ':' is loaded,
// and the folder and file name variables, joined, name it, not the file of
// the name read as a folder and a file.
TEST(DialogFiles, ANameHoldingAColonChosenWithTheDriveOnlyIsTheFileTheVariablesName) {
    EXPECT_TRUE(ScriptHolds("sonel", {{kTone, "a:b.wav"}, {"examples/data/sonel/tone-mulaw.wav", "a/b.wav"}},
                            "@answer-open-file \"T:a:b.wav\"\n"
                            "Sonel/I\n"
                            "@expect-variable S_path \"T:\\\\\"\n"
                            "@expect-variable S_fileName \"a:b.wav\"\n"
                            "@expect-wave a_b 0 1000 -1000 2000 -2000 32767 -32768 5"));
}

// Marvo's /I loads the file its dialog chose from a folder whose name holds
// ':', as its menu item and the other loaders' /I do.
TEST(DialogFiles, MarvoLoadsAFileChosenInAFolderHoldingAColon) {
    EXPECT_TRUE(ScriptHolds("marvo", {{"examples/data/marvo/m5-kinds.mat", "x:y/z.mat"}},
                            "@answer-open-file \"T:\\\\x:y\\\\z.mat\"\n"
                            "Marvo/I\n"
                            "@expect-result 0\n"
                            "@expect-variable S_Filename \"z.mat\""));
}

// A file chosen in (or typed for) the folder of the symbolic path chosen in
// a dialog goes into the command by its name alone after /P only when that
// name takes it: the commands take a bare name that names a file of the
// current folder (T:\ here) as that file, so a file of the same name there
// makes the dialog name the chosen one by its whole path. The file of the
// current folder is neither read nor written.
TEST(DialogFiles, AFileOfAPathsFolderIsTakenThoughTheCurrentFolderHoldsItsName) {
    struct Case {
        const char* plugin;
        const char* fixture;  // what the file chosen holds before (empty: none)
        const char* name;
        std::string script;
        bool saves = false;  // the dialog writes the file, else it loads it
    };
    const std::string chooseAndLoad = "@answer-open-file \"T:\\\\data\\\\{name}\"\n";
    const std::string saveDialog =
        Answer(SAVE_DIALOG, "list " + std::to_string(SAVE_WAVE_LIST) + " \"src\" list " +
                                std::to_string(SAVE_PATH_LIST) + " \"mydata\" choose " + std::to_string(SAVE_MODE) +
                                " {mode} type " + std::to_string(SAVE_FILE_NAME) + " \"{name}\" click " +
                                std::to_string(SAVE_DO_IT)) +
        "@menu \"Save Waves\" \"Save WAV Sound File...\"\n@expect-result 0";
    const Case cases[] = {
        {"marvo", "examples/data/marvo/m5-kinds.mat", "u.mat",
         Answer(MARVO_MAIN_DIALOG, "choose " + std::to_string(MAIN_PATH) + " \"mydata\" click 10 click 1") +
             chooseAndLoad + "@menu \"Load Waves\" \"Load Matlab Binary File...\"\n@expect-result 0"},
        {"tabrin", "examples/data/tabrin_demo.xls", "u.xls",
         Answer(tabrin::kMenuDialogID,
                "choose " + std::to_string(tabrin::kItemPath) + " \"mydata\" click 10 click 1") +
             chooseAndLoad + "@menu \"Load Waves\" \"Load Excel File...\"\n@expect-result 0"},
        {"sonel", "", "u.wav", kSaveSetup + loaders_test::Replace(saveDialog, "{mode}", "\"Overwrite if existing file\""),
         true},
        {"sonel", kTone.c_str(), "u.wav",
         kSaveSetup + loaders_test::Replace(saveDialog, "{mode}", "\"Append to existing file\""), true},
    };
    const std::string junk = "not the file chosen\n";
    for (const Case& c : cases) {
        RouteDrive drive(c.plugin, "dialog_files");
        fs::create_directories(drive.T() / "data");
        if (c.fixture[0] != '\0') drive.Place({c.fixture, std::string("data/") + c.name});
        const fs::path decoy = drive.T() / c.name;
        loaders_test::WriteAll(decoy.string(), std::vector<uint8_t>(junk.begin(), junk.end()));
        std::string failure;
        // The drive's folder is the current folder (C:\) too.
        const std::string script = "@map-drive C " + drive.T().string() + "\n@path mydata \"T:\\\\data\"\n" +
                                   loaders_test::Replace(c.script, "{name}", c.name);
        EXPECT_TRUE(drive.Run(script, &failure)) << c.plugin << " " << c.name << "\n" << failure;
        EXPECT_TRUE(drive.host().Alerts().empty()) << c.plugin << ": " << drive.host().Alerts().front().text;
        EXPECT_EQ(loaders_test::ReadAll(decoy.string()), std::vector<uint8_t>(junk.begin(), junk.end()))
            << c.plugin << ": the current folder's " << c.name << " was written";
        const size_t before = c.fixture[0] == '\0' ? 0 : fs::file_size(fs::path(ORVIK_SOURCE_DIR) / c.fixture);
        if (c.saves) {
            EXPECT_GT(loaders_test::ReadAll((drive.T() / "data" / c.name).string()).size(), std::max<size_t>(before, 44))
                << c.plugin << ": nothing saved in the path's folder";
        } else {
            EXPECT_FALSE(drive.host().RootFolder().Waves().empty()) << c.plugin << ": nothing loaded";
        }
    }
}

// A path typed into the Save WAV File dialog that is longer than a command's
// string takes is handed over whole, and refused as the command refuses it:
// no file is written under a name cut short.
TEST(DialogFiles, ATypedPathTooLongForTheCommandIsRefusedNotCut) {
    RouteDrive drive("sonel", "dialog_files");
    const std::string folder(200, 'd');
    fs::create_directories(drive.T() / folder);
    for (size_t length : {256u, 257u, 258u}) {
        const std::string name = std::string(length - 3 - folder.size() - 1 - 12, 't') + "one_long.wav";
        const std::string typed = "T:\\" + folder + "\\" + name;
        ASSERT_EQ(typed.size(), length);
        std::string failure;
        drive.Run(kSaveSetup +
                      Answer(SAVE_DIALOG, "list " + std::to_string(SAVE_WAVE_LIST) + " \"src\" type " +
                                              std::to_string(SAVE_FILE_NAME) + " " + ScriptLiteral(typed) +
                                              " click " + std::to_string(SAVE_DO_IT)) +
                      "@menu \"Save Waves\" \"Save WAV Sound File...\"",
                  &failure);
        std::vector<std::string> written;
        for (const auto& entry : fs::directory_iterator(drive.T() / folder)) written.push_back(entry.path().filename());
        EXPECT_TRUE(written.empty()) << length << " characters typed: wrote " << written.front();
        EXPECT_FALSE(drive.host().Alerts().empty()) << length << " characters typed: no refusal shown";
        for (const auto& entry : fs::directory_iterator(drive.T() / folder)) fs::remove(entry.path());
    }
}

// A column type code typed into the Load Excel File dialog that is longer
// than a command's string is handed over whole and refused there, as the
// same command typed is: never loaded with the code cut to 255 characters,
// which may read as another code (85 groups "10N" and one "3T" cut to the
// first 85 is a code of its own).
TEST(DialogFiles, ATypedColumnTypeCodeTooLongForTheCommandIsRefusedNotCut) {
    std::string code;
    for (int i = 0; i < 85; ++i) code += "10N";
    code += "3T";
    ASSERT_EQ(code.size(), 257u);
    RouteDrive drive("tabrin", "dialog_files");
    drive.Place({"examples/data/tabrin_demo.xls", "demo.xls"});
    std::string failure;
    drive.Run(Answer(tabrin::kMenuDialogID, "click 10 choose 20 4 type 22 " + ScriptLiteral(code) + " click 1") +
                  "@answer-open-file \"T:demo.xls\"\n@menu \"Load Waves\" \"Load Excel File...\"",
              &failure);
    EXPECT_FALSE(drive.host().Alerts().empty()) << "a code of 257 characters was not refused\n" << failure;
    EXPECT_TRUE(drive.host().RootFolder().Waves().empty()) << "loaded with a code cut short";
    // The command's own dialog (/I) keeps itself open on it, so that the
    // command does not go on with the code it had: the dialog's script
    // ends, and so does the command, cancelled.
    drive.Run("@answer-open-file \"T:demo.xls\"\n" +
                  Answer(tabrin::kCommandDialogID, "choose 20 4 type 22 " + ScriptLiteral(code) + " click 1") +
                  "Tabrin/I",
              &failure);
    EXPECT_EQ(drive.LastResult(), -1) << failure;
    EXPECT_TRUE(drive.host().RootFolder().Waves().empty()) << "Tabrin/I loaded with a code it was not given";
}

}  // namespace
}  // namespace dialog_files
