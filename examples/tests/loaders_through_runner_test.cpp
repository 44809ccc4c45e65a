// The loaders as a script meets them through orvik-standin: file names
// without regard to case, every spelling of a name leading each loader to
// the same file, names that reach only the files of the mapped drives, a
// file that is not there, a plug-in that refuses its host, a refused save
// with the host's text for it, and Sonel's answer for a name whose link leads
// out of its drive.
#include <standin/testing/scratch_drive.h>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using standin::testing::ScratchDrive;

struct RunOutput {
    int status = -1;
    std::string text;  // standard output and standard error as they came
};

RunOutput RunStandin(const std::string& arguments) {
    std::string command = std::string(ORVIK_STANDIN) + " --plugins " + ORVIK_PLUGIN_DIR + " " + arguments + " 2>&1";
    RunOutput out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.text.append(buffer, n);
    int status = pclose(pipe);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

std::string Example(const std::string& relative) {
    return std::string(ORVIK_SOURCE_DIR) + "/examples/data/" + relative;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::string Source(const std::string& relative) { return std::string(ORVIK_SOURCE_DIR) + "/" + relative; }

struct Case {
    const char* name;           // the script's file name
    std::string script;         // its lines (after the drives are mapped, in the first test)
    bool passes;                // whether the script ends with "ok"
    std::vector<std::string> shown;  // lines the run prints
};

TEST(LoadersThroughRunnerTest, ScriptsMeetNamesMissingFilesRefusalsAndTexts) {
    ScratchDrive data('Q');
    // Lower-case files, named in upper case by the scripts.
    fs::copy_file(Example("sonel/tone.wav"), data.Native("tone.wav"));
    fs::copy_file(Example("tabrin_demo.xls"), data.Native("readings.xls"));
    fs::copy_file(Example("marvo/m4-double.mat"), data.Native("vars.mat"));
    fs::copy_file(Example("marvo/m5-cube-z.mat"), data.Native("cube.mat"));
    fs::copy_file(Example("rastin/ramp.tif"), data.Native("gray.tif"));
    const std::string drives = "@map-drive D " + data.Native("") + "\n@map-scratch-drive E\n";

    const Case cases[] = {
        {"sonel.orvik", "@load sonel\nSonel/N=w \"D:TONE.WAV\"\n@expect-wave w0 0 1000 -1000 2000 -2000 32767 -32768 5\n",
         true, {"w0 loaded, 8 points"}},
        {"tabrin.orvik", "@load tabrin\nTabrin/R=(B2,B5) \"D:READINGS.XLS\"\n@expect-wave ColumnB 20.5 21.25 19.75 22\n",
         true, {"  wave made: ColumnB (float32 4)"}},
        {"marvo4.orvik", "@load marvo\nMarvo/D=0/N=col \"D:VARS.MAT\"\n@expect-wave col0 0.5 10.5 20.5\n", true,
         {"Data length: 3, waves: col0, col1, col2, col3"}},
        {"marvo5.orvik", "@load marvo\nMarvo/M=2/N=cube \"D:\\\\CUBE.MAT\"\n@expect-variable V2_Flag 1\n", true,
         {"Created wave cube, data length: (2,3,4)"}},
        {"rastin.orvik", "@load rastin\nReadTiff \"D:GRAY.TIF\"\n@expect-wave GRAY 0 10 20 30 40 50 60 70 200 210 220 255\n",
         true, {"  wave made: GRAY (uint8 4x3)"}},
        // A file that is not there: the loader's open-file dialog, with no
        // answer queued, is cancelled, and the run says so.
        {"missing.orvik", "@load sonel\nSonel \"D:missing.wav\"\n@expect-result -1\n", true,
         {"  open-file dialog \"Open an audio file\" for \"D:missing.wav\": no answer queued, cancelled",
          "  expected error -1: cancelled"}},
        {"missing-tabrin.orvik", "@load tabrin\nTabrin \"D:missing.xls\"\n@expect-result -1\n", true,
         {"  open-file dialog \"Looking for an Excel worksheet or workbook file\" for \"D:missing.xls\": no answer "
          "queued, cancelled"}},
        // A plug-in that refuses the host's version fails the @load line
        // unless the script expects the refusal.
        {"old-host.orvik", "@host-version 3.0.0\n@load sonel\n@say \"never\"\n", false,
         {"[sonel] start-up result 10005: Sonel requires Orvik Pro 3.13 or later.",
          "old-host.orvik:4: the start-up of sonel failed with result 10005: Sonel requires Orvik Pro 3.13 or later.",
          "old-host.orvik: FAILED at line 4"}},
        {"old-host-expected.orvik", "@host-version 3.0.0\n@load sonel\n@expect-result 10005\n", true, {}},
        // A wave without a sound rate: the host's text says what is missing.
        {"no-rate.orvik", "@load sonel\nMake/N=20/W slow\nSonelsave/Q slow \"E:slow.wav\"\n@expect-result 224\n", true,
         {"  expected error 224: The wave has no sound rate: its x scaling must be the time between samples in "
          "seconds"}},
    };
    std::string arguments;
    for (const Case& c : cases) {
        data.Write(c.name, drives + c.script);
        arguments += " " + data.Native(c.name);
    }
    RunOutput run = RunStandin(arguments);
    EXPECT_EQ(run.status, 1) << run.text;
    for (const Case& c : cases) {
        const std::string verdict = data.Native(c.name) + (c.passes ? ": ok\n" : ": FAILED");
        EXPECT_NE(run.text.find(verdict), std::string::npos) << c.name << "\n" << run.text;
        for (const std::string& line : c.shown)
            EXPECT_NE(run.text.find(line), std::string::npos) << c.name << ": no line " << line << "\n" << run.text;
    }
    EXPECT_NE(run.text.find("9 scripts passed, 1 failed\n"), std::string::npos) << run.text;
    // No code of the host's or the Windows layer's goes without a text.
    EXPECT_EQ(run.text.find("Orvik error"), std::string::npos) << run.text;
}

// ---- which file a name means --------------------------------------------------

// The places a name may lead to: the Windows current folder C:\ and its
// folder sub, the root of drive D and its folder sub (the symbolic path p),
// and no file at all.
enum Place { kCurrent, kCurrentSub, kDrive, kDriveSub, kNowhere };
const char* const kPlaceNames[] = {"C:\\", "C:\\sub\\", "D:\\", "D:\\sub\\", "no file"};

std::vector<char> Bytes(const std::string& path) {
    std::vector<char> bytes(fs::file_size(path));
    std::ifstream(path, std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

// A key changes every byte but those that are 0, and none into 0, so that a
// samples file keeps its flag bytes' meaning (set or not) while its values
// change.
void Put(const fs::path& to, std::vector<char> bytes, int key = 0) {
    fs::create_directories(to.parent_path());
    for (char& b : bytes)
        if (b != 0 && char(b ^ key) != 0) b = char(b ^ key);
    std::ofstream(to, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// One loader: its command ({P} stands for its /P flag or nothing, {F} for
// the name), the file's name in every place, and what it puts in a place.
struct LoaderKind {
    std::string plugin;
    std::string command;
    std::string name;
    bool takesPath;  // whether /P names a symbolic path
    // Writes the place's file (and the files beside it the loader reads)
    // into the folder under the stem and extension of `name`.
    std::function<void(const fs::path& folder, const std::string& name, Place place)> put;
};

// A loader of single files: a different file of the same kind in each place.
LoaderKind SingleFiles(const std::string& plugin, const std::string& command, const std::string& name,
                       std::array<std::string, 4> sources) {
    return {plugin, command, name, true, [sources](const fs::path& folder, const std::string& file, Place place) {
                Put(folder / file, Bytes(Source(sources[size_t(place)])));
            }};
}

// A loader of a recording made of several files with one stem, from files
// no outside program writes: each place holds the same recording with the
// bytes of its samples file changed by a key of its own (see Put), so that
// each loads other values.
LoaderKind Recording(const std::string& plugin, const std::string& command, const std::string& folder,
                     const std::string& stem, std::vector<std::string> extensions, const std::string& samples) {
    return {plugin, command, stem + "." + extensions.front(), false,
            [=](const fs::path& to, const std::string& file, Place place) {
                const std::string newStem = fs::path(file).stem().string();
                for (const std::string& extension : extensions)
                    Put(to / (newStem + "." + extension), Bytes(Source(folder + "/" + stem + "." + extension)),
                        extension == samples ? 0x11 * int(place) : 0);
            }};
}

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Each script's standard output lines, by the script's path.
std::map<std::string, std::vector<std::string>> RunEach(const std::vector<std::string>& scripts) {
    std::string command = std::string(ORVIK_STANDIN) + " --plugins " + ORVIK_PLUGIN_DIR;
    for (const std::string& script : scripts) command += " '" + script + "'";
    std::map<std::string, std::vector<std::string>> out;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return out;
    std::string text;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    pclose(pipe);
    // A script's lines end with its verdict, "SCRIPT: ok" or "SCRIPT: FAILED
    // ...", and the scripts run in the order given.
    std::vector<std::string> lines;
    std::istringstream stream(text);
    size_t next = 0;
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
        if (next == scripts.size() || line.rfind(scripts[next] + ": ", 0) != 0) continue;
        out[scripts[next++]] = lines;
        lines.clear();
    }
    return out;
}

// What a run loaded: the waves it made, as @dump-waves lists them (empty
// when the load failed and the script stopped there).
std::string Loaded(const std::vector<std::string>& lines) {
    std::string waves;
    bool dumping = false;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        dumping = dumping || lines[i].rfind("root:", 0) == 0;
        if (dumping) waves += lines[i] + "\n";
    }
    return waves;
}

// The rule every loader follows: the name as given comes first, so that a
// name that names a file as it stands (relative ones in the current folder
// C:\) is that file, with /P too; only a name that names none is looked
// for in the /P path's folder. Colon paths are the host's ("D:sub:x" is
// D:\sub\x, ":sub:x" is sub\x of the current folder); a name holding a
// backslash or a slash is a Windows path whose colons name no folder
// ("D:\sub:x" is the file "sub:x" of D:\, which is not there).
TEST(LoadersThroughRunnerTest, EverySpellingOfANameOpensTheSameFileInEveryLoader) {
    const LoaderKind kinds[] = {
        SingleFiles("sonel", "Sonel{P}/N=w \"{F}\"", "tone.wav",
                    {"examples/data/sonel/tone.wav", "examples/data/sonel/pcm32.wav",
                     "examples/data/sonel/float.wav", "examples/data/sonel/tone-mulaw.wav"}),
        SingleFiles("rastin", "ReadTiff{P}/N=w \"{F}\"", "pic.tif",
                    {"examples/data/rastin/ramp.tif", "examples/data/rastin/palette.tif",
                     "loaders/image/tests/fixtures/grey8-none-L.tif", "loaders/image/tests/fixtures/grey16-none-B.tif"}),
        SingleFiles("rastin", "ReadSunRaster{P}/N=w \"{F}\"", "pic.ras",
                    {"examples/data/rastin/ramp.ras", "loaders/image/tests/fixtures/sun-grey-std.ras",
                     "loaders/image/tests/fixtures/sun-bilevel-std.ras",
                     "loaders/image/tests/fixtures/sun-palette-rle.ras"}),
        SingleFiles("tabrin", "Tabrin{P}/Q \"{F}\"", "book.xls",
                    {"examples/data/tabrin_demo.xls", "examples/data/tabrin_dates.xls",
                     "loaders/spreadsheet/tests/fixtures/gnumeric_biff5.xls",
                     "loaders/spreadsheet/tests/fixtures/xlwt_continued.xls"}),
        SingleFiles("marvo", "Marvo{P}/N=w \"{F}\"", "vars.mat",
                    {"loaders/matrix/tests/fixtures/m4-double.mat", "loaders/matrix/tests/fixtures/m5-cube-z.mat",
                     "loaders/matrix/tests/fixtures/m5-kinds.mat", "loaders/matrix/tests/fixtures/m5-complex.mat"}),
        Recording("kedra", "Kedra/A=1/B=1/C=1 \"{F}\"", "loaders/pulse/tests/fixtures/Tree/data", "exp1",
                  {"dat", "pgf", "pul"}, "dat"),
        Recording("tavrin", "Tavrin/G=2 \"{F}\"", "loaders/chart/tests/fixtures/TreeBE", "run1", {"tree", "grp"},
                  "grp"),
    };
    struct Spelling {
        std::string name;  // {N} stands for the file's name
        bool withPath;
        Place place;
    };
    const Spelling spellings[] = {
        {"{N}", false, kCurrent},
        {"{N}", true, kCurrent},  // in the current folder and in the path: the name as given
        {"only", true, kDriveSub},  // only the path's folder holds it
        {"D:\\{N}", true, kDrive},
        {"D:{N}", false, kDrive},
        {"D:\\{N}", false, kDrive},
        {"D:sub:{N}", false, kDriveSub},
        {"D:\\sub\\{N}", false, kDriveSub},
        {"D:/sub/{N}", false, kDriveSub},
        {"D:sub\\{N}", false, kDriveSub},
        {"sub\\{N}", false, kCurrentSub},
        {":sub:{N}", false, kCurrentSub},
        {":sub:{N}", true, kCurrentSub},
        {"C:sub:{N}", false, kCurrentSub},
        {"D:\\sub:{N}", false, kNowhere},
        {"D:\\sub:{N}", true, kNowhere},
    };
    ScratchDrive scripts('S');
    const fs::path current = scripts.Native("c"), drive = scripts.Native("d");
    const std::string header = "@map-drive C " + current.string() + "\n@map-drive D " + drive.string() +
                               "\n@path p D:\\sub\n";

    std::vector<std::string> all;
    std::map<std::string, std::pair<size_t, Place>> references;  // script: kind, place
    struct Case {
        size_t kind;
        const Spelling* spelling;
        std::string command;
    };
    std::map<std::string, Case> cases;
    for (size_t k = 0; k < std::size(kinds); ++k) {
        const LoaderKind& kind = kinds[k];
        const std::string extension = fs::path(kind.name).extension().string();
        const fs::path folders[] = {current, current / "sub", drive, drive / "sub"};
        // Each place holds the kind's file of that place, so the waves tell
        // which one a command loaded; "only" is in the path's folder alone.
        for (Place place : {kCurrent, kCurrentSub, kDrive, kDriveSub}) kind.put(folders[place], kind.name, place);
        if (kind.takesPath) kind.put(drive / "sub", "only" + extension, kDriveSub);

        auto script = [&](const std::string& label, const std::string& name, bool withPath) {
            std::string command = Replaced(kind.command, "{P}", withPath ? "/P=p" : "");
            // The command's string: a backslash is written twice.
            command = Replaced(command, "{F}", Replaced(name, "\\", "\\\\"));
            const std::string file = std::to_string(k) + "-" + label + ".orvik";
            scripts.Write(file, header + "@load " + kind.plugin + "\n" + command + "\n@dump-waves\n");
            all.push_back(scripts.Native(file));
            return command;
        };
        // The reference: the place's full Windows path.
        for (Place place : {kCurrent, kCurrentSub, kDrive, kDriveSub}) {
            script("place" + std::to_string(place), kPlaceNames[place] + kind.name, false);
            references[all.back()] = {k, place};
        }
        for (size_t i = 0; i < std::size(spellings); ++i) {
            const Spelling& spelling = spellings[i];
            if (spelling.withPath && !kind.takesPath) continue;
            const std::string name =
                spelling.name == "only" ? "only" + extension : Replaced(spelling.name, "{N}", kind.name);
            const std::string command = script("case" + std::to_string(i), name, spelling.withPath);
            cases[all.back()] = {k, &spelling, command};
        }
    }

    const std::map<std::string, std::vector<std::string>> runs = RunEach(all);
    // The places' own loads: each loads waves, and waves of its own.
    std::map<std::pair<size_t, Place>, std::string> placeWaves;
    for (const auto& [script, which] : references) {
        ASSERT_EQ(runs.count(script), 1u) << script;
        const std::string waves = Loaded(runs.at(script));
        ASSERT_FALSE(waves.empty()) << kinds[which.first].command << " of " << kPlaceNames[which.second]
                                    << " loads nothing\n" << Joined(runs.at(script));
        for (const auto& [other, otherWaves] : placeWaves) {
            if (other.first != which.first) continue;
            ASSERT_NE(waves, otherWaves) << kinds[which.first].command << ": the files of "
                                         << kPlaceNames[which.second] << " and " << kPlaceNames[other.second]
                                         << " load the same waves";
        }
        placeWaves[which] = waves;
    }
    for (const auto& [script, c] : cases) {
        ASSERT_EQ(runs.count(script), 1u) << script;
        const std::vector<std::string>& lines = runs.at(script);
        const std::string waves = Loaded(lines);
        auto placeOf = [&]() -> std::string {
            if (waves.empty()) return "nothing";
            for (Place place : {kCurrent, kCurrentSub, kDrive, kDriveSub})
                if (placeWaves.at({c.kind, place}) == waves) return std::string("the file of ") + kPlaceNames[place];
            return "other waves";
        };
        if (c.spelling->place == kNowhere)
            EXPECT_TRUE(waves.empty()) << c.command << " loaded " << placeOf() << ", where no file has that name";
        else
            EXPECT_EQ(waves, placeWaves.at({c.kind, c.spelling->place}))
                << c.command << " loaded " << placeOf() << ", not the file of " << kPlaceNames[c.spelling->place]
                << "\n" << Joined(lines);
    }
}

// A name that starts with '/' or '\\' is rooted on the current drive, as on
// Windows: the machine's own paths of the recordings name nothing while the
// current drive (C) is not mapped, and once it is they name its files, the
// same files as the drive's own spelling. Tavrin and Kedra open their files
// with fopen; a folder is not opened as a file.
TEST(LoadersThroughRunnerTest, NamesReachOnlyTheFilesOfTheMappedDrives) {
    ScratchDrive data('Q');
    for (const char* name : {"run1.tree", "run1.grp"}) {
        fs::create_directories(data.Native("data"));
        fs::copy_file(Source("loaders/chart/tests/fixtures/TreeLE/") + name, data.Native("data/") + name);
    }
    for (const char* name : {"exp1.dat", "exp1.pgf", "exp1.pul"})
        fs::copy_file(Source("loaders/pulse/tests/fixtures/eerT/data/") + name, data.Native("data/") + name);
    data.MakeDirectory("folder.tree");
    data.Write("folder.grp", "");
    const std::string chart = Source("loaders/chart/tests/fixtures/TreeLE/run1.tree");
    const std::string pulse = Source("loaders/pulse/tests/fixtures/eerT/data/exp1.dat");

    const Case cases[] = {
        // Only D is mapped: the machine's paths are on drive C, which is not.
        {"machine-chart.orvik",
         "@map-drive D " + data.Native("") + "\n@load tavrin\nTavrin/P/H/L \"" + chart +
             "\"\n@expect-result -43\n",
         true, {"Cannot read X-Chart Tree"}},
        {"machine-pulse.orvik",
         "@map-drive D " + data.Native("") + "\n@load kedra\nKedra/A=1 \"" + pulse + "\"\n@expect-result -43\n",
         true, {}},
        // C mapped: '/' and '\\' lead to its root, as "C:\\" does.
        {"rooted-chart.orvik",
         "@map-drive C " + data.Native("") +
             "\n@load tavrin\nTavrin/B=a \"/data/run1.tree\"\nTavrin/B=b \"\\\\data\\\\run1.tree\"\n"
             "Tavrin/B=c \"C:\\\\data\\\\run1.tree\"\n",
         true,
         {"  waves made: a_t (float32 8), a_Imem1 (float32 8), a_Vcmd (float32 8), a_Gs (float32 8), a_Iu (float32 8), "
          "a_ABCDEFGHIJKL (float32 8)",
          "  waves made: b_t (float32 8), b_Imem1 (float32 8), b_Vcmd (float32 8), b_Gs (float32 8), b_Iu (float32 8), "
          "b_ABCDEFGHIJKL (float32 8)",
          "  waves made: c_t (float32 8), c_Imem1 (float32 8), c_Vcmd (float32 8), c_Gs (float32 8), c_Iu (float32 8), "
          "c_ABCDEFGHIJKL (float32 8)"}},
        {"rooted-pulse.orvik",
         "@map-drive C " + data.Native("") + "\n@load kedra\nKedra/A=1 \"/data/exp1.dat\"\n@expect-result 0\n",
         true, {"  waves made: Pulse_1_1_1 (float32 20)"}},
        // A folder named as the tree: the file may not be read (-54), rather
        // than a file that ends at once.
        {"folder.orvik",
         "@map-drive C " + data.Native("") + "\n@load tavrin\nTavrin \"C:folder.tree\"\n@expect-result -54\n",
         true, {}},
    };
    std::string arguments;
    for (const Case& c : cases) {
        data.Write(c.name, c.script);
        arguments += " " + data.Native(c.name);
    }
    RunOutput run = RunStandin(arguments);
    for (const Case& c : cases) {
        const std::string verdict = data.Native(c.name) + (c.passes ? ": ok\n" : ": FAILED");
        EXPECT_NE(run.text.find(verdict), std::string::npos) << c.name << "\n" << run.text;
        for (const std::string& line : c.shown)
            EXPECT_NE(run.text.find(line), std::string::npos) << c.name << ": no line " << line << "\n" << run.text;
    }
}

// A name whose link leads out of its drive's folder names no file on any
// drive, whichever way Sonel is given it (the command, the open-file or the
// save-file dialog, to load, to save, to append): each says so with the
// host's "Directory not found." rather than a code of another cause, and
// nothing beside the drive is read or written.
TEST(LoadersThroughRunnerTest, SonelSaysANameLeadingOutOfItsDriveIsOnNoDrive) {
    ScratchDrive root('Q');
    root.MakeDirectory("d");
    fs::copy_file(Example("sonel/tone.wav"), root.Native("outside.wav"));
    fs::create_symlink("../outside.wav", root.Native("d/out.wav"));
    fs::create_symlink("../new.wav", root.Native("d/dangling.wav"));
    const std::string outside = root.Read("outside.wav");
    const std::string head = "@map-drive D " + root.Native("d") +
                             "\n@load sonel\nMake/N=8/W w = p * 1000 - 3000\nSetScale/P x 0, 0.000125, \"s\", w\n";
    const std::string expected = "@expect-result -120\n@expect-text \"Directory not found.\"\n";
    const Case cases[] = {
        {"save-onto.orvik", head + "Sonelsave/O w \"D:out.wav\"\n" + expected, true,
         {"  expected error -120: Directory not found."}},
        {"save-dangling.orvik", head + "Sonelsave/O w \"D:dangling.wav\"\n" + expected, true, {}},
        {"save-dialog.orvik", head + "@answer-save-file D:\\out.wav\nSonelsave/I/O w\n" + expected, true, {}},
        {"append-dialog.orvik", head + "@answer-open-file D:\\out.wav\nSonelsave/A w\n" + expected, true, {}},
        {"load-dialog.orvik", head + "@answer-open-file D:\\out.wav\nSonel/I/N=s\n" + expected, true,
         {"Audio file load from \"D:\\out.wav\""}},
        // Unexpected, the failure says where the name leads.
        {"save-told.orvik", head + "Sonelsave/O w \"D:out.wav\"\n", false,
         {"\"D:out.wav\" leads out of the folder of drive D: (" + root.Native("d") +
          ") through a symbolic link, and names no file"}},
    };
    std::string arguments;
    for (const Case& c : cases) {
        root.Write(c.name, c.script);
        arguments += " " + root.Native(c.name);
    }
    RunOutput run = RunStandin(arguments);
    for (const Case& c : cases) {
        const std::string verdict = root.Native(c.name) + (c.passes ? ": ok\n" : ": FAILED");
        EXPECT_NE(run.text.find(verdict), std::string::npos) << c.name << "\n" << run.text;
        for (const std::string& line : c.shown)
            EXPECT_NE(run.text.find(line), std::string::npos) << c.name << ": no line " << line << "\n" << run.text;
    }
    EXPECT_EQ(root.Read("outside.wav"), outside);
    EXPECT_FALSE(root.Exists("new.wav"));
}

}  // namespace
