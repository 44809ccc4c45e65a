// A plug-in exports its entry and its resource image, and nothing else of its
// own: everything the support library links into it stays hidden.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string Output(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    pclose(pipe);
    return output;
}

TEST(PluginExportsTest, OnlyMainAndTheResourceImageAreExported) {
    std::string plugin = std::string(ORVIK_TEST_PLUGIN_DIR) + "/libtestplugin.so";
    EXPECT_NE(Output("file -L " + plugin).find("ELF 32-bit LSB shared object, Intel 80386"),
              std::string::npos);
    std::istringstream symbols(Output("nm -D --defined-only " + plugin));
    std::set<std::string> names;
    std::string address, kind, name;
    while (symbols >> address >> kind >> name) names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"main", "orvik_resources_begin", "orvik_resources_end"}));
}

}  // namespace
