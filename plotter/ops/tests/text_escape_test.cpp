// Escapes in annotation text: what each turns into and how many bytes go.
#include "text_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace dalvex_test {
namespace {

TEST(UnescapeText, TurnsEscapesIntoCharactersAndCountsWhatWent) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"a\\tb", "a\tb"},
        {"\\\"q\\'\\\\", "\"q'\\"},
        {"line1\\nline2\\r", "line1\nline2\r"},
        {"\\101", "A"},
        {"\\1012", "A2"},
        {"\\7x", "\7x"},
        {"\\41!", "!!"},
        {"\\400", std::string(1, '\0')},
        {"\\0end", std::string("\0end", 4)},
        {"\\8", "\\8"},
        {"\\q\\", "\\q\\"},
        {"\\\\101", "\\101"},
        {"", ""},
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        std::string text = c.in + "#";  // a byte past the text that must stay
        const int32_t removed = dalvex::UnescapeText(&text[0], int32_t(c.in.size()));
        EXPECT_EQ(removed, int32_t(c.in.size() - c.out.size()));
        EXPECT_EQ(text.substr(0, c.out.size()), c.out);
        EXPECT_EQ(text.back(), '#');
    }
}

TEST(UnescapeText, AnEscapeCutByTheLengthIsLeftAsItIs) {
    std::string text = "ab\\101";
    // Only "ab\" and "ab\1" are inside the lengths given.
    EXPECT_EQ(dalvex::UnescapeText(&text[0], 3), 0);
    EXPECT_EQ(text, "ab\\101");
    EXPECT_EQ(dalvex::UnescapeText(&text[0], 4), 1);
    EXPECT_EQ(text.substr(0, 3), std::string("ab\1"));
}

TEST(EscapeText, EscapesLineBreaksTabsQuotesAndBackslashesUpToTheLimit) {
    const struct {
        std::string in;
        int32_t limit;
        std::string out;
        int32_t result;
    } cases[] = {
        {"plain", 100, "plain", 0},
        {"a\tb\nc\rd\"e\\f", 100, "a\\tb\\nc\\rd\\\"e\\\\f", 5},
        {"\"\"\"", 2, "\\\"\\\"?", -2},
        {std::string(101, '"'), 100, [] {
             std::string s;
             for (int i = 0; i < 100; ++i) s += "\\\"";
             return s + "?";
         }(), -100},
        // No working copy to overflow: a long text comes out whole.
        {std::string(1000, 'x') + "\"", 100, std::string(1000, 'x') + "\\\"", 1},
        // A backslash that would start an escape of ours is written twice
        // over: the command language's pass and ours each take a pair.
        {R"(C:\new\7\\)", 100, R"(C:\\\\new\\\\7\\\\\\)", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.substr(0, 20));
        std::string out;
        EXPECT_EQ(dalvex::EscapeText(c.in.c_str(), c.limit, &out), c.result);
        EXPECT_EQ(out, c.out);
        // What is written reads back as it was, when nothing was replaced,
        // after the command language's pass (which takes out the same
        // escapes as ours for these texts) and ours.
        if (c.result >= 0) {
            std::string back = out;
            for (int pass = 0; pass < 2; ++pass) {
                const int32_t removed = dalvex::UnescapeText(&back[0], int32_t(back.size()));
                back.resize(back.size() - size_t(removed));
            }
            EXPECT_EQ(back, c.in);
        }
    }
}

// The language's string reader takes so many characters once it has taken
// its escapes out: what is written makes at most that many, the longest
// start of the text that fits, and reads back as that start.
TEST(EscapeText, WritesTheLongestStartOfTheTextTheLanguagesStringHolds) {
    const struct {
        std::string in;
        int32_t longest;
        std::string out;  // as written
        std::string back;  // as the keyword reads it
    } cases[] = {
        {"abc", 2, "ab", "ab"},
        {"abc", 3, "abc", "abc"},
        // Quotes and line breaks count one character each.
        {"\"x\"\r", 3, "\\\"x\\\"", "\"x\""},
        // A backslash before an escape letter counts two...
        {"a\\nb", 5, "a\\\\\\\\nb", "a\\nb"},
        {"a\\nb", 4, "a\\\\\\\\n", "a\\n"},
        {"a\\nb", 3, "a\\\\\\\\", "a\\"},
        // ...and with room for one it ends the text alone.
        {"a\\nb", 2, "a\\\\", "a\\"},
        // Before any other character it counts one.
        {"a\\qb", 3, "a\\\\q", "a\\q"},
        {std::string(300, 'x'), 255, std::string(255, 'x'), std::string(255, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.substr(0, 20) + " in " + std::to_string(c.longest));
        std::string out;
        dalvex::EscapeText(c.in.c_str(), 100, &out, c.longest);
        EXPECT_EQ(out, c.out);
        std::string back = out;
        int32_t removed = dalvex::UnescapeText(&back[0], int32_t(back.size()));
        back.resize(back.size() - size_t(removed));
        EXPECT_LE(back.size(), size_t(c.longest)) << "the language's string";
        removed = dalvex::UnescapeText(&back[0], int32_t(back.size()));
        back.resize(back.size() - size_t(removed));
        EXPECT_EQ(back, c.back);
    }
}

}  // namespace
}  // namespace dalvex_test
