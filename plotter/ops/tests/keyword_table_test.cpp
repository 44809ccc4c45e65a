// The keyword table: its order is what recreation macros and the help report
// rely on, and every word must be found by the host's keyword reader.
#include "keyword_table.h"

#include <orvik/command_line.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace dalvex_test {
namespace {

using namespace dalvex;

TEST(KeywordTable, HoldsTheWordsInTheirOrderEndedByAnEmptyWord) {
    struct Case {
        int32_t index;
        const char* word;
    } cases[] = {
        {kKwSrcwave, "SRCWAVE"},       {kKwTheta, "THETA"},
        {kKwQuit, "QUIT"},             {kKwDrawLineOpen, "drawline-open"},
        {kKwHelp, "HELP"},             {kKwVersion, "VERSION"},
        {kKwDrawline, "DRAWLINE"},     {kKwTrianglenamelist, "TRIANGLENAMELIST"},
        {kKwMci, "MCI"},               {kKwVelmarname, "VELMARNAME"},
        {kKwVelmarnamelist, "VELMARNAMELIST"},
        {kKwTicklabelfontstyle, "TICKLABELFONTSTYLE"},
        {kKwAddpicture, "ADDPICTURE"},
        {kKwDroplineson, "DROPLINESON"},
        {kKwUsecontourlevelwave, "USECONTOURLEVELWAVE"},
        {kKwAnnotationstyle, "ANNOTATIONSTYLE"},
        {kKwPointcloud, "POINTCLOUD"},
    };
    // Looking words up through the constants ties each constant to its spelling, but a constant
    // and its word moved together would still pass here.
    for (const Case& c : cases) EXPECT_STREQ(kKeywordNames[c.index], c.word) << c.index;
    // Literal positions catch what the loop cannot: a word inserted before "drawline-open"
    // together with renumbered constants would make this 62 and fail.
    EXPECT_EQ(kKwDrawLineOpen, 61);
    EXPECT_EQ(kKwDrawline, 161);
    EXPECT_EQ(kKwTrianglenamelist, 210);
    EXPECT_EQ(kKwTicklabelfontstyle, 223);
    EXPECT_EQ(kKwPointcloud, kKeywordCount - 1);
    // The entry one past the last word must exist and be empty; FindKeywordIndex is passed no
    // count.
    EXPECT_STREQ(kKeywordNames[kKeywordCount], "");
}

TEST(KeywordTable, EveryWordIsFoundAtItsOwnIndex) {
    // A word listed twice would shadow its later copy.
    std::set<std::string> seen;
    for (int32_t i = 0; i < kKeywordCount; ++i) {
        // The set compares case-sensitively, so "Theta" beside "THETA" would pass here; the index
        // check below catches it, since a caseless lookup can give only one of the two positions.
        EXPECT_TRUE(seen.insert(kKeywordNames[i]).second) << kKeywordNames[i];
        // Holds 63 characters and the terminator, which bounds the length of a table word.
        char word[64];
        std::strcpy(word, kKeywordNames[i]);
        const int32_t found = FindKeywordIndex(kKeywordNames, word);
        EXPECT_EQ(found, i) << kKeywordNames[i];
    }
}

TEST(KeywordTable, AWordIsFoundWithoutRegardToCase) {
    // Only whole words match: "THETAS" gives -1 although it begins with THETA, and "" gives -1,
    // not the index of the empty end entry.
    struct Case {
        const char* typed;
        int32_t index;
    } cases[] = {{"ThEtA", kKwTheta},     {"theta", kKwTheta},     {"srcWave", kKwSrcwave},
                 {"zmax", kKwZmax},       {"foo", -1},
                 {"THETAS", -1},          {"", -1}};
    for (const Case& c : cases) {
        char word[64];
        std::strcpy(word, c.typed);
        EXPECT_EQ(FindKeywordIndex(kKeywordNames, word), c.index) << c.typed;
    }
}

}  // namespace
}  // namespace dalvex_test
