// Appending to a wave's note.
#include <loaders/wave_note.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Appends a text to three old notes and expects no zero byte at the end; the third note has a zero
// inside its three bytes, so its length must come from the vector, not from that zero.
TEST(WaveNotes, TheTextFollowsTheOldNoteWithoutATerminator) {
    struct Case {
        std::string old;
        const char* text;
        std::string expected;
    } cases[] = {
        {"", "FILENAME:x.dat;", "FILENAME:x.dat;"},
        {"AUTOZERO:0.5;", "SEC_TIME:1.000;", "AUTOZERO:0.5;SEC_TIME:1.000;"},
        {std::string("a\0b", 3), "c", std::string("a\0bc", 4)},
    };
    for (const Case& c : cases) {
        std::vector<char> note = AppendNoteText(std::vector<char>(c.old.begin(), c.old.end()), c.text);
        EXPECT_EQ(std::string(note.begin(), note.end()), c.expected);
    }
}

}  // namespace
