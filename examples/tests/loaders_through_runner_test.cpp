// The loaders as a script meets them through orvik-standin: file names
// without regard to case, a file that is not there, a plug-in that refuses
// its host, and a refused save with the host's text for it.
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

struct Case {
    const char* name;           // the script's file name
    const char* script;         // its lines after the drives are mapped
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

}  // namespace
