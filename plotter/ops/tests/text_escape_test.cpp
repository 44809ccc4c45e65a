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

}  // namespace
}  // namespace dalvex_test
