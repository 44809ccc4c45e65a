// Every dialog of the suite that builds a command (each dialog template of
// each plug-in the build makes that has a "Do It" and a "To Cmd Line"
// button), driven through the script runner in this process with names and
// texts that hold a double quote, a semicolon, a backslash, an apostrophe, a
// line end, and a name of 31 characters:
// - the file, wave or folder chosen through the dialog is the one the command
//   acts on, whether Do It runs it or To Cmd Line hands it to the command
//   line, from which it runs as typed; so the host's parser read back exactly
//   the chosen name;
// - each such text typed into each box of the dialog (the Edit items of its
//   template) hands over no command that runs another one;
// and in every case no other command ran: the variable each text tries to
// make does not exist afterwards. A dialog added later with those buttons is
// found in its plug-in's resources and fails here until it has its row in
// the table below.
#include <script.h>

#include <standin/host.h>
#include <standin/testing/scratch_drive.h>
#include <standin/win32.h>
#include <standin/win32_user.h>

#include <acqor_dialog_ids.h>
#include <load_dialog.h>
#include <marvo_resource_ids.h>
#include <sonel_resource_ids.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The variable every awkward text tries to make with a command of its own.
constexpr char kSentinel[] = "pwned";

// A text as a quoted word of a script's directive: the escapes of the host's
// strings.
std::string Word(const std::string& text) {
    std::string word = "\"";
    for (char c : text) {
        switch (c) {
        case '\\': word += "\\\\"; break;
        case '"': word += "\\\""; break;
        case '\t': word += "\\t"; break;
        case '\r': word += "\\r"; break;
        case '\n': word += "\\n"; break;
        default: word += c; break;
        }
    }
    return word + "\"";
}

// An awkward name, each with the command it tries to slip in.
struct Awkward {
    const char* label;
    std::string path;  // below the drive's root, with '\\' between folders; no extension
    std::string text;  // typed into a box
};

const std::vector<Awkward>& AwkwardNames() {
    static const std::vector<Awkward> names = {
        {"a double quote and semicolons", "w1.xls\";Variable pwned=1;\"", "q\";Variable pwned=1;\"q"},
        // A folder "new" and a file "tab...": a backslash before n and t, as
        // a Windows path has them.
        {"backslashes", "new\\tab\";Variable pwned=1;\"", "b\\\";Variable pwned=1;\\\""},
        {"an apostrophe", "it's';Variable pwned=1;'", "it's';Variable pwned=1;'"},
        {"line ends", "line\nVariable pwned=1\nend", "l\nVariable pwned=1\r\nVariable pwned=1"},
        // 31 characters with the extension, and typed.
        {"31 characters", std::string(7, 'n') + "\";Variable pwned=1;\"",
         std::string(11, 'v') + "\";Variable pwned=1;\""},
    };
    return names;
}

// The file's name as the file system holds it, and its place.
std::string NativeRelative(const std::string& path) {
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}
// The text a one-line box holds of it: no line ends.
std::string OneLine(std::string text) {
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    return text;
}
// The name after its folders.
std::string FilePart(const std::string& path) { return path.substr(path.rfind('\\') + 1); }

std::string WithoutAmpersands(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    return text;
}

// The item of a dialog template whose title is `title` (ignoring the
// ampersands of keyboard shortcuts and case); 0 when none.
int ItemTitled(const std::vector<standin::win32::TemplateItem>& items, const std::string& title) {
    for (const standin::win32::TemplateItem& item : items) {
        const std::string text = WithoutAmpersands(item.text);
        if (text.size() == title.size() &&
            std::equal(text.begin(), text.end(), title.begin(),
                       [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); }))
            return item.id;
    }
    return 0;
}

constexpr char kDoIt[] = "Do It";
constexpr char kToCmdLine[] = "To Cmd Line";

// ---- one plug-in in the runner -----------------------------------------------------------

class Session {
public:
    Session(const std::string& plugin, const std::string& setup) {
        standin::TheHost().Reset();
        std::string failure;
        EXPECT_TRUE(runner_.RunTextCapturingFailure(
            "@map-drive X " + drive_.Native("") + "\n@load " + plugin + "\n" + setup, "setup", &failure))
            << failure;
        plugin_ = standin::TheHost().Find(plugin);
    }
    ~Session() {
        standin::TheHost().Reset();
        standin::win32::UnmapDrives();
        standin::win32::ClearAnswers();
    }

    standin::Plugin* plugin() const { return plugin_; }
    const standin::testing::ScratchDrive& drive() const { return drive_; }

    // Runs the script in a new experiment; then, when the dialog put a
    // command on the command line, runs that as typed. The text of what
    // happened, for a failure's message.
    std::string Run(const std::string& script) {
        standin::Host& h = standin::TheHost();
        h.NewExperiment();
        h.ClearHistory();
        h.Alerts().clear();
        h.Commands().handed.clear();
        h.Commands().commandLine.clear();
        standin::win32::ClearAnswers();
        out_.str("");
        std::string failure;
        runner_.RunTextCapturingFailure(script + "\n", "case", &failure);
        const std::string commandLine = h.Commands().commandLine;
        if (!commandLine.empty()) runner_.RunTextCapturingFailure(commandLine + "\n", "command line", &failure);
        std::string told = "script:\n" + script + "\nhanded over:";
        for (const standin::CommandText& c : h.Commands().handed) told += "\n  " + c.text;
        if (!commandLine.empty()) told += "\ncommand line: " + commandLine;
        return told + "\nrunner:\n" + out_.str() + failure;
    }

    static bool Exists(const std::string& name) {
        return standin::TheHost().RootFolder().KindOf(name) != standin::ObjectKind::None;
    }
    static std::string Text(const std::string& name) {
        standin::Variable* v = standin::TheHost().RootFolder().FindVariable(name);
        return v != nullptr ? v->text : "(no variable " + name + ")";
    }
    static double Number(const std::string& name) {
        standin::Variable* v = standin::TheHost().RootFolder().FindVariable(name);
        return v != nullptr ? v->real : -1;
    }

private:
    standin::testing::ScratchDrive drive_{'X'};
    std::ostringstream out_;
    standin::ScriptRunner runner_{{ORVIK_PLUGIN_DIR, ORVIK_BINARY_DIR "/test-plugins"}, out_};
    standin::Plugin* plugin_ = nullptr;
};

// ---- the command-building dialogs ----------------------------------------------------------

// One way a name reaches a dialog's command: a file chosen, a wave chosen, a
// file name typed.
struct Choice {
    const char* what;
    // The script that chooses the awkward name and ends the dialog with the
    // button (Do It or To Cmd Line); `session` makes what it needs.
    std::function<std::string(Session& session, const Awkward& name, int button)> script;
    // What must hold afterwards: "" or the problem.
    std::function<std::string(Session& session, const Awkward& name)> check;
};

struct CommandDialog {
    const char* plugin;
    int templateId;
    std::string setup;  // script lines after the plug-in is loaded
    std::string menu;   // the line that opens the dialog
    // For the typed texts: the steps before the text is typed (what makes
    // the dialog build a command), and the answers those steps need.
    std::string ready;
    std::function<std::string(Session&)> readyAnswers;
    std::vector<Choice> choices;
};

// A copy of the fixture under the name, in its folder.
void Place(Session& session, const std::string& fixture, const std::string& relative) {
    const fs::path target = session.drive().Native(relative);
    fs::create_directories(target.parent_path());
    fs::copy_file(std::string(ORVIK_SOURCE_DIR) + "/" + fixture, target, fs::copy_options::overwrite_existing);
}

// A loader's dialog: the file chosen with its File... button is the file the
// command loads, as the loader's S_fileName names it.
Choice FileChosen(const char* fixture, const char* extension, int fileButton) {
    return {"the file chosen",
            [=](Session& session, const Awkward& name, int button) {
                Place(session, fixture, NativeRelative(name.path) + extension);
                // A file where a command cut at the name's first double quote
                // would look, so that such a command loads it and goes on to
                // the command after it.
                if (const size_t quote = name.path.find('"'); quote != std::string::npos)
                    Place(session, fixture, NativeRelative(name.path.substr(0, quote)));
                return "@answer-dialog TEMPLATE click " + std::to_string(fileButton) + " click " +
                       std::to_string(button) + "\n@answer-open-file " + Word("X:\\" + name.path + extension);
            },
            [=](Session&, const Awkward& name) -> std::string {
                const std::string loaded = Session::Text("S_fileName");
                if (loaded != FilePart(name.path) + extension) return "loaded \"" + loaded + "\"";
                if (!standin::TheHost().Alerts().empty()) return "the host showed an alert";
                return "";
            }};
}

const std::vector<CommandDialog>& CommandDialogs() {
    static const std::vector<CommandDialog> dialogs = {
        {.plugin = "tabrin",
         .templateId = tabrin::kMenuDialogID,
         .setup = "",
         .menu = "@menu \"Load Waves\" \"Load Excel File...\"",
         // A base name and a column type string, so that the boxes that
         // hold them count.
         .ready = "click " + std::to_string(tabrin::kItemFile) + " click " + std::to_string(tabrin::kItemBaseNames) +
                  " choose " + std::to_string(tabrin::kItemColumnTypes) + " \"Use column type string\"",
         .readyAnswers =
             [](Session& session) {
                 Place(session, "examples/data/tabrin_demo.xls", "plain.xls");
                 return std::string("@answer-open-file \"X:plain.xls\"");
             },
         .choices = {FileChosen("examples/data/tabrin_demo.xls", ".xls", tabrin::kItemFile)}},
        {.plugin = "marvo",
         .templateId = MARVO_MAIN_DIALOG,
         .setup = "",
         .menu = "@menu \"Load Waves\" \"Load Matlab Binary File...\"",
         .ready = "click " + std::to_string(MAIN_FILE) + " click " + std::to_string(MAIN_BASE_NAMES),
         .readyAnswers =
             [](Session& session) {
                 Place(session, "loaders/matrix/tests/fixtures/m4-kinds.mat", "plain.mat");
                 return std::string("@answer-open-file \"X:plain.mat\"");
             },
         .choices = {FileChosen("loaders/matrix/tests/fixtures/m4-kinds.mat", ".mat", MAIN_FILE)}},
        {.plugin = "sonel",
         .templateId = SAVE_DIALOG,
         .setup = "",
         .menu = "@menu \"Save Waves\" \"Save WAV Sound File...\"",
         .ready = "",
         .readyAnswers = {},
         .choices =
             {// The file name typed is the file written.
              {"the file name typed",
               [](Session& session, const Awkward& name, int button) {
                   // A new file each time: Do It's file would make To Cmd
                   // Line's ask before it overwrites.
                   const std::string relative = NativeRelative(OneLine(name.path));
                   fs::remove(session.drive().Native(relative + ".wav"));
                   if (relative.find('/') != std::string::npos)
                       session.drive().MakeDirectory(relative.substr(0, relative.rfind('/')));
                   return "Make/O/N=16/W tone = p * 1000\nSetScale/P x 0, 0.000125, \"s\", tone\n"
                          "@answer-dialog TEMPLATE list " + std::to_string(SAVE_WAVE_LIST) + " \"tone\" type " +
                          std::to_string(SAVE_FILE_NAME) + " " + Word("X:\\" + name.path + ".wav") + " click " +
                          std::to_string(button);
               },
               [](Session& session, const Awkward& name) -> std::string {
                   if (!session.drive().Exists(NativeRelative(OneLine(name.path)) + ".wav"))
                       return "no file of that name";
                   if (Session::Number("V_flag") != 1) return "V_flag is not 1";
                   return "";
               }},
              // The wave chosen is the wave saved: liberal names, one of 31
              // characters.
              {"the wave chosen",
               [](Session& session, const Awkward& name, int button) {
                   fs::remove(session.drive().Native("saved.wav"));
                   const std::string wave = std::string(name.label) == "31 characters" ? std::string(30, 'w') + "!"
                                                                                       : "back\\slash wave";
                   return "Make/O/N=16/W '" + wave + "' = p * 1000\nSetScale/P x 0, 0.000125, \"s\", '" + wave +
                          "'\n@answer-dialog TEMPLATE list " + std::to_string(SAVE_WAVE_LIST) + " " + Word(wave) +
                          " type " + std::to_string(SAVE_FILE_NAME) + " \"X:\\\\saved.wav\" click " +
                          std::to_string(button);
               },
               [](Session& session, const Awkward&) -> std::string {
                   if (!session.drive().Exists("saved.wav")) return "the wave was not saved";
                   if (Session::Number("V_flag") != 1) return "V_flag is not 1";
                   return "";
               }}}},
        // Its command holds numbers only: the typed texts alone.
        {.plugin = "acqor",
         .templateId = ACQOR_CONFIGURATION_DIALOG,
         .setup = "@daq-board 1 204\n@idle",
         .menu = "@menu Misc \"Configure Acqor...\"",
         .ready = "",
         .readyAnswers = {},
         .choices = {}},
    };
    return dialogs;
}

std::string Filled(std::string script, int templateId) {
    const std::string mark = "TEMPLATE";
    for (size_t at = script.find(mark); at != std::string::npos; at = script.find(mark, at))
        script.replace(at, mark.size(), std::to_string(templateId));
    return script;
}

const CommandDialog* FindDialog(const std::string& plugin, int templateId) {
    for (const CommandDialog& d : CommandDialogs())
        if (plugin == d.plugin && templateId == d.templateId) return &d;
    return nullptr;
}

void SweepDialog(const std::string& plugin, int templateId) {
    const CommandDialog* d = FindDialog(plugin, templateId);
    ASSERT_NE(d, nullptr) << plugin << " dialog " << templateId << " has no row";
    Session session(d->plugin, d->setup);
    ASSERT_NE(session.plugin(), nullptr) << d->plugin;
    const auto items = standin::win32::DialogTemplateItems(session.plugin()->module, templateId);
    ASSERT_TRUE(items.has_value());
    const int doIt = ItemTitled(*items, kDoIt);
    const int toCmdLine = ItemTitled(*items, kToCmdLine);
    ASSERT_NE(doIt, 0);
    ASSERT_NE(toCmdLine, 0);
    size_t cases = 0;

    // The names chosen through the dialog.
    for (const Choice& choice : d->choices)
        for (const Awkward& name : AwkwardNames())
            for (int button : {doIt, toCmdLine}) {
                const std::string label = std::string(d->plugin) + " " + choice.what + " holding " + name.label +
                                          (button == doIt ? ", Do It" : ", To Cmd Line");
                const std::string told = session.Run(Filled(choice.script(session, name, button), templateId) +
                                                     "\n" + d->menu);
                ++cases;
                EXPECT_FALSE(Session::Exists(kSentinel)) << label << ": another command ran\n" << told;
                const std::string problem = choice.check(session, name);
                EXPECT_EQ(problem, "") << label << "\n" << told;
            }

    // The texts typed into each box.
    constexpr DWORD kReadOnly = 0x0800;
    for (const standin::win32::TemplateItem& item : *items) {
        if (item.className != "Edit" || (item.style & kReadOnly) != 0) continue;
        for (const Awkward& name : AwkwardNames()) {
            const std::string answers = d->readyAnswers ? d->readyAnswers(session) : "";
            const std::string told =
                session.Run("@answer-dialog " + std::to_string(templateId) + " " + d->ready + " type " +
                            std::to_string(item.id) + " " + Word(name.text) + " click " + std::to_string(toCmdLine) +
                            "\n" + answers + "\n" + d->menu);
            ++cases;
            EXPECT_FALSE(Session::Exists(kSentinel))
                << d->plugin << " dialog " << templateId << " box " << item.id << " holding " << name.label
                << ": another command ran\n" << told;
        }
    }
    std::printf("[ commands ] %s dialog %d: %zu cases\n", d->plugin, templateId, cases);
}

TEST(CommandTextSweep, LoadExcelFileDialog) { SweepDialog("tabrin", tabrin::kMenuDialogID); }
TEST(CommandTextSweep, LoadMatlabBinaryDataDialog) { SweepDialog("marvo", MARVO_MAIN_DIALOG); }
TEST(CommandTextSweep, SaveWavFileDialog) { SweepDialog("sonel", SAVE_DIALOG); }
TEST(CommandTextSweep, AcqorConfigurationDialog) { SweepDialog("acqor", ACQOR_CONFIGURATION_DIALOG); }

// ---- the display commands of the loaders ----------------------------------------------

// The commands an operation builds after a load to show what it made name
// the waves as command text does: a liberal name in single quotes, with a
// backslash and at 31 characters, so that the host's window reads back each
// wave made; one in a string (a legend) has the string's escapes too.
struct DisplayCase {
    const char* plugin;
    std::vector<std::string> files;  // copied onto the drive
    std::string command;
    std::vector<std::string> shown;  // commands for the host's windows that must be recorded
};

TEST(CommandTextSweep, DisplayCommandsNameTheWavesTheLoadMade) {
    const std::string image = "an image named with 31 letters!";
    ASSERT_EQ(image.size(), 31u);
    const DisplayCase cases[] = {
        {"kedra",
         {"loaders/pulse/tests/fixtures/eerT/data/exp1.dat", "loaders/pulse/tests/fixtures/eerT/data/exp1.pgf",
          "loaders/pulse/tests/fixtures/eerT/data/exp1.pul"},
         "Kedra/P/A=1/B=1/C=1/N='b\\s k' \"X:exp1.dat\"",
         {"AppendToGraph/L=l1 'b\\s k_1_1_1'"}},
        {"tavrin",
         {"loaders/chart/tests/fixtures/eerTLE/run1.tree", "loaders/chart/tests/fixtures/eerTLE/run1.grp"},
         "Tavrin/P/L/B='b\\s c' \"X:run1.tree\"",
         {"AppendToGraph/L=l2 'b\\s c_Imem1' vs 'b\\s c_t'", "ModifyGraph rgb('b\\s c_Imem1')=(0,0,0)",
          "AppendText/N=text1 \"\\\\s('b\\\\s c_Imem1') I-mem 1\""}},
        {"rastin", {"examples/data/rastin/ramp.tif"}, "ReadTiff/G/N='" + image + "' \"X:ramp.tif\"",
         {"NewImage '" + image + "'"}},
    };
    for (const DisplayCase& c : cases) {
        Session session(c.plugin, "");
        for (const std::string& file : c.files) Place(session, file, fs::path(file).filename().string());
        const std::string told = session.Run(c.command);
        const std::vector<std::string>& recorded = standin::TheHost().WindowCommands();
        std::string all;
        for (const std::string& line : recorded) all += "\n  " + line;
        for (const std::string& line : c.shown)
            EXPECT_NE(std::find(recorded.begin(), recorded.end(), line), recorded.end())
                << c.command << ": no command " << line << "; recorded:" << all << "\n" << told;
    }
}

// The plug-ins the build makes ("libname.so=folder" per line).
std::vector<std::string> BuiltPlugins() {
    std::vector<std::string> plugins;
    std::ifstream in(ORVIK_PLUGIN_FOLDERS_FILE);
    for (std::string line; std::getline(in, line);) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos || line.rfind("lib", 0) != 0) continue;
        plugins.push_back(line.substr(3, equals - 3 - 3));  // without "lib" and ".so"
    }
    return plugins;
}

TEST(CommandTextSweep, EveryDialogThatBuildsACommandIsSwept) {
    const std::vector<std::string> plugins = BuiltPlugins();
    ASSERT_GE(plugins.size(), 10u);
    std::set<std::pair<std::string, int>> found;
    for (const std::string& plugin : plugins) {
        Session session(plugin, "");
        ASSERT_NE(session.plugin(), nullptr) << plugin;
        for (const standin::win32::TemplateRef& ref : standin::win32::DialogTemplates(session.plugin()->module)) {
            const auto items = standin::win32::DialogTemplateItems(session.plugin()->module, ref);
            ASSERT_TRUE(items.has_value()) << plugin << " dialog " << ref.describe();
            if (ItemTitled(*items, kDoIt) == 0 || ItemTitled(*items, kToCmdLine) == 0) continue;
            found.insert({plugin, ref.id});
            EXPECT_NE(FindDialog(plugin, ref.id), nullptr)
                << plugin << " dialog " << ref.describe() << " builds a command and is not swept";
        }
    }
    for (const CommandDialog& d : CommandDialogs())
        EXPECT_EQ(found.count({d.plugin, d.templateId}), 1u)
            << d.plugin << " dialog " << d.templateId << " has no \"Do It\" and \"To Cmd Line\" buttons";
}

}  // namespace
