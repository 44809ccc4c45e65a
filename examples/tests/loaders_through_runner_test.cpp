// The loaders as a script meets them through orvik-standin: file names
// without regard to case, a file that is not there, a plug-in that refuses
// its host, a refused save with the host's text for it, and names that
// reach only the files of the mapped drives.
#include <standin/testing/scratch_drive.h>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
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

}  // namespace
