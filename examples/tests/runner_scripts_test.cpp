// The scripts of examples/tests/scripts, each run through orvik-standin as a
// user runs it, from the scripts' own folder. A script says in its comments
// what the run shows: "# shows: LINE" for a whole line of the output
// (standard output and standard error as they come), these lines in this
// order, ${TESTS} standing for the absolute path of examples/tests; and
// "# verdict: ok" or "# verdict: FAILED at line N" for the runner's last word
// on the script. No run shows a code of the host's without its text. The
// pictures a script takes go to a folder of the test's own.
#include <standin/testing/scratch_drive.h>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(ORVIK_SOURCE_DIR) / "examples/tests/scripts";

struct Expectations {
    std::vector<std::string> shown;
    std::string verdict;
};

Expectations ReadExpectations(const fs::path& script) {
    Expectations e;
    std::ifstream in(script);
    std::string line;
    const std::string shows = "# shows: ", verdict = "# verdict: ";
    const std::string tests = "${TESTS}";
    while (std::getline(in, line)) {
        if (line.rfind(shows, 0) == 0) {
            std::string shown = line.substr(shows.size());
            if (size_t at = shown.find(tests); at != std::string::npos)
                shown.replace(at, tests.size(), kScripts.parent_path().lexically_normal().string());
            e.shown.push_back(shown);
        }
        if (line.rfind(verdict, 0) == 0) e.verdict = line.substr(verdict.size());
    }
    return e;
}

// Each script's lines of the output, its verdict last, in the order given:
// the scripts run one after another in one process, which starts every
// script afresh. `status` is the run's exit status; `rest` the lines after
// the last verdict. Pictures the scripts take go to `snapshots`.
std::vector<std::vector<std::string>> RunScripts(const std::vector<fs::path>& scripts, const std::string& snapshots,
                                                 int& status, std::vector<std::string>& rest) {
    std::string command = "cd '" + kScripts.string() + "' && " + ORVIK_STANDIN + " --plugins " + ORVIK_PLUGIN_DIR +
                          " --plugins " + ORVIK_TEST_PLUGIN_DIR + " --snapshots '" + snapshots + "'";
    for (const fs::path& script : scripts) command += " " + script.filename().string();
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        rest = {"cannot start " + command};
        return {};
    }
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    int raw = pclose(pipe);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::vector<std::vector<std::string>> runs;
    rest.clear();
    std::istringstream text(output);
    for (std::string line; std::getline(text, line);) {
        rest.push_back(line);
        if (runs.size() == scripts.size()) continue;
        const std::string name = scripts[runs.size()].filename().string();
        if (line == name + ": ok" || line.rfind(name + ": FAILED", 0) == 0) {
            runs.push_back(rest);
            rest.clear();
        }
    }
    return runs;
}

std::string JoinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(RunnerScriptsTest, EachScriptShowsWhatItSaysInThatOrder) {
    std::vector<fs::path> scripts;
    for (const fs::directory_entry& entry : fs::directory_iterator(kScripts))
        if (entry.path().extension() == ".orvik") scripts.push_back(entry.path());
    std::sort(scripts.begin(), scripts.end());
    ASSERT_FALSE(scripts.empty());
    standin::testing::ScratchDrive snapshots('S');
    int status = 0;
    std::vector<std::string> rest;
    const std::vector<std::vector<std::string>> runs = RunScripts(scripts, snapshots.Native(""), status, rest);
    bool allPass = true;
    for (size_t i = 0; i < scripts.size(); ++i) {
        const fs::path& script = scripts[i];
        SCOPED_TRACE(script.filename().string());
        const Expectations want = ReadExpectations(script);
        ASSERT_FALSE(want.verdict.empty()) << "the script names no verdict";
        allPass = allPass && want.verdict == "ok";
        ASSERT_LT(i, runs.size()) << "the run ended before the script did\n" << JoinedLines(rest);
        const std::vector<std::string>& lines = runs[i];
        auto at = lines.begin();
        for (const std::string& line : want.shown) {
            auto found = std::find(at, lines.end(), line);
            EXPECT_TRUE(found != lines.end()) << "no line \"" << line << "\" after the lines before it in\n"
                                              << JoinedLines(lines);
            if (found != lines.end()) at = found + 1;
        }
        for (const std::string& line : lines)
            EXPECT_EQ(line.find("Orvik error"), std::string::npos) << "a code without its text: " << line;
        const std::string last = script.filename().string() + ": " + want.verdict;
        EXPECT_EQ(lines.back(), last) << "no line " << last << "\n" << JoinedLines(lines);
    }
    for (const std::string& line : rest)
        EXPECT_EQ(line.find("Orvik error"), std::string::npos) << "a code without its text: " << line;
    EXPECT_EQ(status, allPass ? 0 : 1) << JoinedLines(rest);
}

// A directive's number that the directive cannot hold as it is (past 32
// bits, past a 16-bit field, no number at all, not finite) fails the line
// with the directive's usage instead of standing for another number; and an
// external function's error fails its @call line as a command's error does.
TEST(RunnerScriptsTest, DirectiveNumbersOutOfRangeAndCallErrorsFailTheirLine) {
    struct Case {
        const char* name;
        const char* script;
        int line;             // the line that fails
        std::string failure;  // what the report on that line says
    } cases[] = {
        {"result.orvik", "@expect-result 4294967296\n", 1, "usage: @expect-result CODE"},
        {"advance.orvik", "@advance 99999999999\n", 1, "usage: @advance TICKS"},
        {"send.orvik", "@load testplugin\n@send testplugin 70000\n", 2, "bad message code 70000"},
        // 65836 is 65536 + 300, the first menu a plug-in brings.
        {"menu.orvik", "@load testplugin\n@menu 65836 1\n", 2, "no menu 65836"},
        {"version.orvik", "@host-version 65539.1.3\n@load testplugin\n", 1,
         "usage: @host-version MAJOR.MINOR.THIRD (each from 0 to 65535)"},
        {"argument.orvik", "@load relaxation\n@call relaxation qel_prob2chi2 ten 0.5\n", 2,
         "argument 1 is not a number: ten"},
        {"fifo.orvik", "@fifo-make f 64 inf float32\n", 1, "usage: @fifo-make NAME BYTES SECONDS-PER-SCAN TYPE..."},
        {"call.orvik", "@load acqor\n@call acqor fAcqor_ReadChan 1 0 1\n@say \"never\"\n", 2,
         "the call failed with error 10047: Please execute fAcqor_BoardReset() before doing anything else"},
    };
    standin::testing::ScratchDrive scratch('S');
    std::string arguments;
    for (const Case& c : cases) {
        scratch.Write(c.name, c.script);
        arguments += std::string(" ") + c.name;
    }
    // The expected failure passes.
    scratch.Write("expected.orvik", "@load acqor\n@call acqor fAcqor_ReadChan 1 0 1\n@expect-result 10047\n");
    arguments += " expected.orvik";
    std::string command = "cd '" + scratch.Native("") + "' && " + ORVIK_STANDIN + " --plugins " + ORVIK_PLUGIN_DIR +
                          " --plugins " + ORVIK_TEST_PLUGIN_DIR + arguments + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    pclose(pipe);
    for (const Case& c : cases) {
        const int line = c.line;
        const std::string report = std::string(c.name) + ":" + std::to_string(line) + ": " + c.failure;
        EXPECT_NE(output.find(report), std::string::npos) << "no report " << report << "\n" << output;
        EXPECT_NE(output.find(std::string(c.name) + ": FAILED at line " + std::to_string(line)), std::string::npos)
            << c.name << "\n" << output;
    }
    EXPECT_NE(output.find("expected.orvik: ok"), std::string::npos) << output;
    EXPECT_EQ(output.find("never"), output.rfind("never")) << output;
}

}  // namespace
