// Every operation (QelC) and function (QelF) that a built plug-in brings is
// named on the reference page in its folder (README.md), so a user finds how
// to call it. Every plug-in of build/plugins takes part, new ones included.
#include <standin/host.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
using standin::TheHost;

// "libname.so=folder" per line, one line for each plug-in the build makes.
std::map<std::string, std::string> PluginFolders() {
    std::map<std::string, std::string> folders;
    std::ifstream in(ORVIK_PLUGIN_FOLDERS_FILE);
    std::string line;
    while (std::getline(in, line)) {
        size_t equals = line.find('=');
        if (equals != std::string::npos) folders[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return folders;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool IsNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The name stands on the page as a word of its own (not as part of a longer
// name: qel_t2_l1 is not named by qel_t2_l1_flt).
bool PageNames(const std::string& page, const std::string& name) {
    for (size_t at = page.find(name); at != std::string::npos; at = page.find(name, at + 1)) {
        bool before = at > 0 && IsNameCharacter(page[at - 1]);
        bool after = at + name.size() < page.size() && IsNameCharacter(page[at + name.size()]);
        if (!before && !after) return true;
    }
    return false;
}

TEST(PageNamesTest, ANameCountsOnlyAsAWordOfItsOwn) {
    const std::string page = "`qel_t2_l1_flt(tau, ...)` and Sonelsave";
    EXPECT_TRUE(PageNames(page, "qel_t2_l1_flt"));
    EXPECT_FALSE(PageNames(page, "qel_t2_l1"));
    EXPECT_TRUE(PageNames(page, "Sonelsave"));
    EXPECT_FALSE(PageNames(page, "Sonel"));
}

TEST(ReferencePagesTest, EveryOperationAndFunctionOfEveryPluginIsOnItsPage) {
    const std::map<std::string, std::string> folders = PluginFolders();
    int plugins = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(ORVIK_PLUGIN_DIR)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind("lib", 0) != 0 || entry.path().extension() != ".so") continue;
        auto folder = folders.find(file);
        ASSERT_NE(folder, folders.end()) << file << " is not made by add_orvik_plugin";
        const fs::path readme = fs::path(folder->second) / "README.md";
        ASSERT_TRUE(fs::exists(readme)) << file << " has no reference page " << readme;
        const std::string page = ReadFile(readme);

        TheHost().Reset();
        standin::Plugin& plugin = TheHost().Load(entry.path().string(), "");
        for (const auto& operation : plugin.operations)
            EXPECT_TRUE(PageNames(page, operation.name))
                << readme.string() << " does not name the operation " << operation.name;
        for (const auto& function : plugin.functions)
            EXPECT_TRUE(PageNames(page, function.name))
                << readme.string() << " does not name the function " << function.name;
        EXPECT_FALSE(plugin.operations.empty() && plugin.functions.empty()) << file << " brings nothing";
        ++plugins;
    }
    TheHost().Reset();
    EXPECT_GT(plugins, 0) << "no plug-in in " << ORVIK_PLUGIN_DIR;
}

}  // namespace
