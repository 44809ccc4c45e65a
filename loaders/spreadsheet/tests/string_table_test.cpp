// A workbook whose shared string table is missing or cannot be read, loaded
// through the script runner (a process of its own, as reload_test.cpp
// explains): the load goes on without the texts, makes the numeric waves,
// says which texts it left out and answers an error. The names row's cells
// are shared strings too: the columns get the names Tabrin gives an empty
// name (NoName0, ...).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// tabrin_demo.xls (Gnumeric): its SST record's header at 2161 in the file,
// the first string's character count at 2173.
constexpr size_t kSstType = 2161;
constexpr size_t kFirstStringCharacters = 2173;

class StringTable : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tabrin_strings_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // The demo workbook with two bytes at `at` replaced, loaded by a script
    // that checks what the load answers and leaves.
    std::string Run(size_t at, uint8_t first, uint8_t second, const std::string& checks) {
        std::ifstream in(std::string(ORVIK_SOURCE_DIR) + "/examples/data/tabrin_demo.xls", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bytes[at] = char(first);
        bytes[at + 1] = char(second);
        std::ofstream(folder_ + "/book.xls", std::ios::binary) << bytes;
        std::ofstream(folder_ + "/load.orvik") << "@map-drive D " << folder_ << "\n@load tabrin\n"
                                               << "Tabrin/W=1/C=\"2N1T\" \"D:book.xls\"\n" << checks;
        const std::string command = std::string(ORVIK_STANDIN) + " --plugins " + ORVIK_PLUGIN_DIR + " " +
                                    folder_ + "/load.orvik 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        status_ = pclose(pipe);
        return output;
    }

    std::string folder_;
    int status_ = -1;
};

TEST_F(StringTable, AWorkbookWithoutItsTableLoadsTheNumbersAndAnswers10026) {
    // The SST record's type made unknown: the text cells name strings of no
    // table.
    const std::string output =
        Run(kSstType, 0xFF, 0x00,
            "@expect-result 10026\n"
            "@expect-history \"The workbook has no shared string table: the texts of its shared-string cells were "
            "left out.\"\n"
            "@expect-wave NoName0 0 1.5 3 4.5\n"
            "@expect-variable V_flag 2\n");
    EXPECT_EQ(status_, 0) << output;
}

TEST_F(StringTable, ATableThatCannotBeReadLoadsTheNumbersAndAnswers10006) {
    const std::string output =
        Run(kFirstStringCharacters, 0x00, 0x00,
            "@expect-result 10006\n"
            "@expect-history \"Tabrin will continue but will skip loading strings and column names.\"\n"
            "@expect-wave NoName0 0 1.5 3 4.5\n"
            "@expect-variable V_flag 2\n");
    EXPECT_EQ(status_, 0) << output;
}

}  // namespace
