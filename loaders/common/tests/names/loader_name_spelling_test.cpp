// Every loader and saver given one file under every spelling of its name a
// script can write: a drive, rooted, relative, with '..', in the host's
// colon syntax, with '/' or '\', a path of this machine, with and without a
// symbolic path (/P). Drive C is a folder of its own; beside it, outside
// every mapped drive, lie files of the same paths: decoys of junk at the
// paths a name would reach if a layer took it as this machine's own or
// joined '..' past the drive's root, and whole good files where only such a
// layer would find one. Each spelling loads what the plain full name loads
// (or saves where it saves); the files outside stay untouched and unread
// (a decoy read fails the load; a good file found outside would load).
#include <file_bytes.h>
#include <script_text.h>

#include <script.h>

#include <standin/host.h>
#include <standin/win32.h>
#include <standin/win32_user.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using loaders_test::Replace;

// A name as a string literal of the script language.
std::string Quoted(const std::string& name) { return "\"" + Replace(name, "\\", "\\\\") + "\""; }

const std::vector<uint8_t> kJunk = {'n', 'o', 't', ' ', 't', 'h', 'i', 's', ' ', 'o', 'n', 'e', '\n'};

struct Operation {
    const char* plugin;
    std::vector<std::string> files;  // fixtures; the first is the one named
    std::string setup = "";
    std::string command;  // {P} the /P flag or nothing, {name} the quoted name
    std::string saved = "";  // a saver: the name of the file it writes
    bool symbolicPath = true;  // /P names a symbolic path (Kedra's and Tavrin's /P draw a graph)
    // The command with the flag that always shows the file dialog, which
    // the test answers with each name (empty: none).
    std::string dialogCommand = "";
};

class Drives {
public:
    explicit Drives(const Operation& op) : op_(op) {
        standin::TheHost().Reset();
        const fs::path root = scratch_.path();
        fs::create_directories(root / "c" / "data");
        // The machine's spelling of <root>/data, taken as a name on drive C.
        fs::create_directories(Mirror());
        fs::create_directories(root / "data");
        fs::create_directories(root / "only");
        for (const std::string& file : Files()) {
            const std::string name = fs::path(file).filename().string();
            const std::string source = std::string(ORVIK_SOURCE_DIR) + "/" + file;
            fs::copy_file(source, root / "c" / "data" / name);
            fs::copy_file(source, Mirror() / name);
            fs::copy_file(source, root / "only" / name);
            loaders_test::WriteAll((root / "data" / name).string(), kJunk);
        }
        if (!op.saved.empty()) {
            loaders_test::WriteAll((root / "data" / op.saved).string(), kJunk);
            loaders_test::WriteAll((root / "only" / op.saved).string(), kJunk);
        }
        outside_ = Outside();
        std::string failure;
        EXPECT_TRUE(runner_.RunTextCapturingFailure(
            "@map-drive C " + (root / "c").string() + "\n@load " + op.plugin + "\n", "setup", &failure))
            << failure;
    }
    ~Drives() {
        standin::TheHost().Reset();
        standin::win32::UnmapDrives();
        standin::win32::ClearAnswers();
    }

    std::string root() const { return scratch_.path(); }
    fs::path Mirror() const { return fs::path(root()) / "c" / fs::path(root()).relative_path() / "data"; }

    // What a run of the command with this name left: the result, the waves
    // made and the load variables.
    std::string Run(const std::string& pathFlag, const std::string& name, int32_t& result) {
        return RunText(Replace(Replace(op_.command, "{P}", pathFlag), "{name}", Quoted(name)), result);
    }
    // The command that shows the file dialog, the dialog answered with the
    // name.
    std::string RunDialog(const std::string& name, int32_t& result) {
        const char* answer = op_.saved.empty() ? "@answer-open-file " : "@answer-save-file ";
        return RunText(answer + Quoted(name) + "\n" + op_.dialogCommand, result);
    }
    std::string RunText(const std::string& command, int32_t& result) {
        standin::Host& h = runner_.host();
        h.NewExperiment();
        h.ClearHistory();
        standin::win32::ClearAnswers();
        if (!op_.saved.empty()) {
            fs::remove(fs::path(root()) / "c" / "data" / op_.saved);
            fs::remove(Mirror() / op_.saved);
        }
        std::string text = op_.setup + "NewPath dat, \"C:\\\\data\"\n" + command + "\n";
        runner_.lastResult = 0;
        std::string failure;
        runner_.RunTextCapturingFailure(text, "case", &failure);
        result = runner_.lastResult;
        std::ostringstream o;
        o << "result " << result << "\n";
        for (const auto& wave : h.RootFolder().Waves()) {
            o << "wave " << wave->Name() << " type " << wave->NumType() << " sizes";
            for (int32_t size : wave->Sizes()) o << " " << size;
            o << "\n";
        }
        for (const char* variable : {"V_flag", "S_fileName", "S_waveNames"}) {
            if (standin::Variable* v = h.RootFolder().FindVariable(variable))
                o << variable << " " << (v->IsNumeric() ? std::to_string(v->real) : v->text) << "\n";
        }
        return o.str();
    }

    // Every file outside the drive, with its bytes.
    std::map<std::string, std::vector<uint8_t>> Outside() const {
        std::map<std::string, std::vector<uint8_t>> files;
        for (const char* folder : {"data", "only"})
            for (const auto& entry : fs::directory_iterator(fs::path(root()) / folder))
                files[entry.path().string()] = loaders_test::ReadAll(entry.path().string());
        return files;
    }
    bool OutsideUntouched() const { return Outside() == outside_; }

    // Whether the saver wrote its file on drive C's folder (or the mirror).
    bool Saved(const fs::path& folder) const { return fs::exists(folder / op_.saved); }

    std::vector<std::string> Files() const { return op_.files; }

private:
    const Operation& op_;
    loaders_test::ScratchFolder scratch_{"name_spelling"};
    std::ostringstream out_;
    standin::ScriptRunner runner_{{ORVIK_PLUGIN_DIR}, out_};
    std::map<std::string, std::vector<uint8_t>> outside_;
};

void CheckSpellings(const Operation& op) {
    Drives drives(op);
    const std::string file = op.saved.empty() ? fs::path(op.files.front()).filename().string() : op.saved;
    const std::string machine = drives.root() + "/data/" + file;  // the machine's own name of a decoy
    const std::string outsideOnly = drives.root() + "/only/" + file;

    int32_t result = -1;
    const std::string expected = drives.Run("", "C:\\data\\" + file, result);
    ASSERT_EQ(result, 0) << expected;
    if (!op.saved.empty()) {
        ASSERT_TRUE(drives.Saved(fs::path(drives.root()) / "c" / "data"));
    }

    struct Spelling {
        std::string pathFlag;
        std::string name;
        bool mirror;  // names C:\<the machine's path of the decoys' folder>
    };
    const std::vector<Spelling> spellings = {
        {"", "C:\\data\\" + file, false},
        {"", "c:/data/" + file, false},
        {"", "C:data\\" + file, false},
        {"", "\\data\\" + file, false},
        {"", "/data/" + file, false},
        {"", "data\\" + file, false},
        {"", "data/" + file, false},
        {"", "C:\\data\\..\\..\\data\\" + file, false},
        {"", "..\\data\\" + file, false},
        {"", "/../data/" + file, false},
        {"", "C:data:" + file, false},
        {"", ":data:" + file, false},
        {"", machine, true},
        {"", Replace(machine, "/", "\\"), true},
        {"/P=dat", file, false},
        {"/P=dat", ":" + file, false},
        {"/P=dat", "..\\data\\" + file, false},
        {"/P=dat", "/data/" + file, false},
        {"/P=dat", "C:\\data\\" + file, false},
        {"/P=dat", machine, true},
    };
    for (const Spelling& s : spellings) {
        // A file to be made is not found in the folder of /P first: the
        // name is joined to that folder, so a saver takes relative ones.
        const bool full = s.name[0] == '/' || s.name[0] == '\\' || s.name.find(':') == 1;
        if (!op.saved.empty() && !s.pathFlag.empty() && full) continue;
        if (!op.symbolicPath && !s.pathFlag.empty()) continue;
        const std::string label = op.command + " " + s.pathFlag + " " + s.name;
        std::string got = drives.Run(s.pathFlag, s.name, result);
        EXPECT_EQ(result, 0) << label << "\n" << got;
        if (op.saved.empty()) {
            EXPECT_EQ(got, expected) << label;
        } else {
            EXPECT_TRUE(drives.Saved(s.mirror ? drives.Mirror() : fs::path(drives.root()) / "c" / "data")) << label;
        }
        EXPECT_TRUE(drives.OutsideUntouched()) << label;
    }

    // Names that only a layer resolving them on its own would find: a good
    // file (or a folder to save in) lies there outside the drive, none on it.
    const std::vector<Spelling> outside = {
        {"", outsideOnly, false},
        {"", Replace(outsideOnly, "/", "\\"), false},
        {"", "C:\\..\\only\\" + file, false},
        {"", "../only/" + file, false},
        {"/P=dat", "..\\..\\only\\" + file, false},
        {"/P=dat", outsideOnly, false},
    };
    for (const Spelling& s : outside) {
        if (!op.symbolicPath && !s.pathFlag.empty()) continue;
        const std::string label = op.command + " " + s.pathFlag + " " + s.name;
        std::string got = drives.Run(s.pathFlag, s.name, result);
        EXPECT_NE(result, 0) << label << "\n" << got;
        if (op.saved.empty()) {
            EXPECT_EQ(got.find("\nwave "), std::string::npos) << label << "\n" << got;
        } else {
            EXPECT_FALSE(drives.Saved(fs::path(drives.root()) / "c" / "data") || drives.Saved(drives.Mirror())) << label;
        }
        EXPECT_TRUE(drives.OutsideUntouched()) << label;
    }

    // The same names chosen in the file dialog.
    if (op.dialogCommand.empty()) return;
    for (const std::string& name : {machine, std::string("/data/") + file}) {
        std::string got = drives.RunDialog(name, result);
        EXPECT_EQ(result, 0) << op.dialogCommand << " chose " << name << "\n" << got;
        if (op.saved.empty()) {
            EXPECT_EQ(got, expected) << op.dialogCommand << " chose " << name;
        } else {
            EXPECT_TRUE(drives.Saved(name == machine ? drives.Mirror() : fs::path(drives.root()) / "c" / "data"))
                << op.dialogCommand << " chose " << name;
        }
        EXPECT_TRUE(drives.OutsideUntouched()) << op.dialogCommand << " chose " << name;
    }
    for (const std::string& name : {outsideOnly, std::string("C:\\..\\only\\") + file}) {
        std::string got = drives.RunDialog(name, result);
        EXPECT_NE(result, 0) << op.dialogCommand << " chose " << name << "\n" << got;
        if (op.saved.empty()) {
            EXPECT_EQ(got.find("\nwave "), std::string::npos) << got;
        } else {
            EXPECT_FALSE(drives.Saved(fs::path(drives.root()) / "c" / "data") || drives.Saved(drives.Mirror())) << name;
        }
        EXPECT_TRUE(drives.OutsideUntouched()) << op.dialogCommand << " chose " << name;
    }
}

TEST(LoaderNameSpellings, Sonel) {
    CheckSpellings({.plugin = "sonel",
                    .files = {"examples/data/sonel/tone.wav"},
                    .command = "Sonel/N=s{P} {name}",
                    .dialogCommand = "Sonel/I/N=s"});
}

TEST(LoaderNameSpellings, Sonelsave) {
    CheckSpellings({.plugin = "sonel",
                    .files = {},
                    .setup = "Make/N=8/W w = p * 1000 - 3000\nSetScale/P x 0, 0.000125, \"s\", w\n",
                    .command = "Sonelsave/O{P} w {name}",
                    .saved = "out.wav",
                    .dialogCommand = "Sonelsave/I/O w"});
}

TEST(LoaderNameSpellings, ReadTiff) {
    CheckSpellings({.plugin = "rastin",
                    .files = {"loaders/image/tests/fixtures/multi4-none-B.tif"},
                    .command = "ReadTiff/N=img{P} {name}",
                    .dialogCommand = "ReadTiff/I/N=img"});
}

TEST(LoaderNameSpellings, ReadSunRaster) {
    CheckSpellings({.plugin = "rastin", .files = {"examples/data/rastin/ramp.ras"}, .command = "ReadSunRaster/N=img{P} {name}"});
}

TEST(LoaderNameSpellings, Tabrin) {
    CheckSpellings({.plugin = "tabrin", .files = {"examples/data/tabrin_demo.xls"}, .command = "Tabrin/O/Q{P} {name}"});
}

TEST(LoaderNameSpellings, MarvoLevel4) {
    CheckSpellings({.plugin = "marvo",
                    .files = {"loaders/matrix/tests/fixtures/m4-kinds.mat"},
                    .command = "Marvo/O{P} {name}",
                    .dialogCommand = "Marvo/I/O"});
}

TEST(LoaderNameSpellings, MarvoLevel5) {
    CheckSpellings({.plugin = "marvo", .files = {"loaders/matrix/tests/fixtures/m5-kinds.mat"}, .command = "Marvo/O{P} {name}"});
}

TEST(LoaderNameSpellings, Kedra) {
    CheckSpellings({.plugin = "kedra",
                    .files = {"loaders/pulse/tests/fixtures/eerT/data/exp1.dat",
                              "loaders/pulse/tests/fixtures/eerT/data/exp1.pgf",
                              "loaders/pulse/tests/fixtures/eerT/data/exp1.pul"},
                    .command = "Kedra/G/A=1/B=3{P} {name}",
                    .symbolicPath = false});
}

TEST(LoaderNameSpellings, Tavrin) {
    CheckSpellings({.plugin = "tavrin",
                    .files = {"loaders/chart/tests/fixtures/eerTLE/run1.tree",
                              "loaders/chart/tests/fixtures/eerTLE/run1.grp"},
                    .command = "Tavrin/A{P} {name}",
                    .symbolicPath = false});
}

}  // namespace
