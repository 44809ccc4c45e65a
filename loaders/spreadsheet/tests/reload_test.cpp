// Tabrin loaded, unloaded and loaded again in one host process, as a user's
// scripts do: the structured-storage layer it reads workbooks through must
// survive the plug-in's unloading. Runs the script runner as a process of
// its own, which links nothing of the storage layer itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A folder of the test's own, removed with its scripts.
class ScriptFolder {
public:
    ScriptFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tabrin_reload_XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScriptFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    std::string Write(const std::string& name, const std::string& text) const {
        std::string path = path_ + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct Outcome {
    int status;
    std::string output;
};

Outcome RunScripts(const std::string& scripts) {
    std::string command = std::string(ORVIK_STANDIN) + " --plugins " + ORVIK_PLUGIN_DIR + " " + scripts + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, "popen failed"};
    std::string output;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    return {pclose(pipe), output};
}

// Reads the demo workbook and checks its three columns.
std::string ReadWorkbook(const std::string& flags) {
    return "Tabrin" + flags + "/W=1/C=\"2N1T\"/Q \"D:\\\\tabrin_demo.xls\"\n"
           "@expect-wave Time 0 1.5 3 4.5\n"
           "@expect-wave Site north south east west\n"
           "@expect-variable V_flag 3\n";
}

TEST(TabrinReload, LoadUnloadLoadAndReadAgainInOneProcess) {
    ScriptFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string drive = "@map-drive D " + std::string(ORVIK_SOURCE_DIR) + "/examples/data\n";
    const std::string script = folder.Write(
        "reload.orvik", drive + "@load tabrin\n" + ReadWorkbook("") + "@unload tabrin\n@load tabrin\n" +
                            ReadWorkbook("/O") + "@unload tabrin\n@load tabrin\n" + ReadWorkbook("/O"));
    Outcome outcome = RunScripts(script);
    EXPECT_EQ(outcome.status, 0) << outcome.output;
}

TEST(TabrinReload, TwoScriptsThatEachLoadTabrinRunOneAfterTheOther) {
    ScriptFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string drive = "@map-drive D " + std::string(ORVIK_SOURCE_DIR) + "/examples/data\n";
    const std::string first = folder.Write("first.orvik", drive + "@load tabrin\n" + ReadWorkbook(""));
    const std::string second = folder.Write("second.orvik", drive + "@load tabrin\n" + ReadWorkbook(""));
    Outcome outcome = RunScripts(first + " " + second);
    EXPECT_EQ(outcome.status, 0) << outcome.output;
}

}  // namespace
