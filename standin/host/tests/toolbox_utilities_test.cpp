// The host's smaller toolbox routines: the free memory it reports, the
// length of an open file, byte swapping by table, key events made from
// Windows messages, and help balloons.
#include <standin/host.h>
#include <standin/win32.h>

#include <orvik_host.h>

#include <gtest/gtest.h>

#include <standin/testing/scratch_drive.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using standin::TheHost;
using standin::testing::ScratchDrive;

// The host is one shared object, so it is reset before and after each test; the memory figures,
// ticks and balloons set in one test must not reach the next.
class ToolboxUtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override { TheHost().Reset(); }
    void TearDown() override { TheHost().Reset(); }
};

TEST_F(ToolboxUtilitiesTest, PurgeSpaceReportsTheFreeMemoryTheHostIsSetTo) {
    int32_t total = 0, contiguous = 0;
    PurgeSpace(&total, &contiguous);
    // These are the figures after a reset: 64 << 20 is 67108864 bytes in all, 16 << 20 is 16777216
    // bytes in one block.
    EXPECT_EQ(total, 64 << 20);
    EXPECT_EQ(contiguous, 16 << 20);
    TheHost().Toolbox().freeMemory = 160000;
    TheHost().Toolbox().largestFreeBlock = 40000;
    PurgeSpace(&total, &contiguous);
    EXPECT_EQ(total, 160000);
    EXPECT_EQ(contiguous, 40000);
}

TEST_F(ToolboxUtilitiesTest, SetEofCutsAndGrowsWithZerosAndKeepsTheMarkInside) {
    ScratchDrive drive('C');
    drive.Write("f.bin", "abcdef");
    int16_t file = 0;
    ASSERT_EQ(fsopen("C:\\f.bin", 0, &file), 0);
    // The mark goes to 5 so that the cut to 3 bytes leaves it past the new end and it has to be
    // pulled back.
    ASSERT_EQ(SetFPos(file, fsFromStart, 5), 0);

    EXPECT_EQ(SetEOF(file, 3), 0);
    int32_t length = 0, mark = 0;
    EXPECT_EQ(GetEOF(file, &length), 0);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(GetFPos(file, &mark), 0);
    EXPECT_EQ(mark, 3);

    // Growing from 3 to 8 bytes adds five zeros and leaves the mark at 3.
    EXPECT_EQ(SetEOF(file, 8), 0);
    EXPECT_EQ(GetFPos(file, &mark), 0);
    EXPECT_EQ(mark, 3);
    // The length of 8 must be given, or the string would end at the first zero after "abc". The
    // file is still open, so the new length must show on the drive before FSClose.
    EXPECT_EQ(drive.Read("f.bin"), std::string("abc\0\0\0\0\0", 8));

    EXPECT_EQ(SetEOF(file, -1), paramErr);
    // A file number that is not open gives rfNumErr: 0 here, and below the number that was just
    // closed.
    EXPECT_EQ(SetEOF(0, 1), rfNumErr);
    FSClose(file);
    EXPECT_EQ(SetEOF(file, 1), rfNumErr);

    int16_t reading = 0;
    ASSERT_EQ(WinFSOpen("C:\\f.bin", 0, GENERIC_READ, &reading), 0);
    // A file opened for reading only refuses the change, and the size of 8 checked below shows
    // that nothing was cut.
    EXPECT_EQ(SetEOF(reading, 1), wrPermErr);
    FSClose(reading);
    EXPECT_EQ(drive.Read("f.bin").size(), 8u);
}

// A record written on a machine of the other byte order: a 32-bit value,
// two 16-bit values, a double, then two sub-records of 6 bytes (a 16-bit
// and a 32-bit value) laid out by another table of the list.
TEST_F(ToolboxUtilitiesTest, SwapBytesFollowsTheTableAndItsListEntries) {
    // A run is a count and a width in bytes, and {0, 0} ends the table. This one swaps a 2-byte
    // value and then a 4-byte value, 6 bytes together.
    const SwapRun sub[] = {{1, 2}, {1, 4}, {0, 0}};
    // A width below zero names an entry of the list: {2, -1} applies entry 1, the table sub,
    // twice.
    const SwapRun whole[] = {{1, 4}, {2, 2}, {1, 8}, {2, -1}, {0, 0}};
    const SwapTableEntry list[] = {{whole, 32}, {sub, 6}, {nullptr, 0}};
    uint8_t record[34];
    // Each byte holds its own index, so the expected array shows where every byte came from.
    for (size_t i = 0; i < sizeof record; ++i) record[i] = uint8_t(i);
    // The result is the number of bytes the table covers: 4 + 2 * 2 + 8 + 2 * 6 = 28. Bytes 28 to
    // 33 lie behind them and must stay as they are.
    EXPECT_EQ(SwapBytesUsingTable(record, whole, list), 28);
    const uint8_t expected[34] = {3,  2,  1,  0,  5,  4,  7,  6,  15, 14, 13, 12, 11, 10, 9,  8,  17,
                                  16, 21, 20, 19, 18, 23, 22, 27, 26, 25, 24, 28, 29, 30, 31, 32, 33};
    EXPECT_EQ(std::memcmp(record, expected, sizeof record), 0);
}

TEST_F(ToolboxUtilitiesTest, ABadSwapTableSwapsNothing) {
    const SwapRun good[] = {{1, 4}, {0, 0}};
    // The valid first run matters: were the table not checked as a whole before swapping, the
    // first four bytes would be reversed by the time the width of 3 is found.
    const SwapRun oddWidth[] = {{1, 4}, {1, 3}, {0, 0}};
    const SwapRun negative[] = {{-1, 4}, {0, 0}};
    // The width -5 asks for entry 5 of a list that has only entry 0.
    const SwapRun farEntry[] = {{1, 4}, {1, -5}, {0, 0}};
    // The width 0 names entry 0 of the list, which is this same table, so following it would never
    // end. The closing {0, 0} differs by its count of 0.
    const SwapRun selfLoop[] = {{1, 0}, {0, 0}};
    const SwapTableEntry loopList[] = {{selfLoop, 4}, {nullptr, 0}};
    const SwapTableEntry goodList[] = {{good, 4}, {nullptr, 0}};
    struct Case {
        const char* what;
        const SwapRun* table;
        const SwapTableEntry* list;
    } cases[] = {
        {"a width of 3", oddWidth, goodList},
        {"a negative count", negative, goodList},
        {"an entry the list does not have", farEntry, goodList},
        {"a table that refers to itself", selfLoop, loopList},
        {"no table", nullptr, goodList},
    };
    for (const Case& c : cases) {
        uint8_t record[16] = {1, 2, 3, 4, 5, 6, 7, 8};
        EXPECT_EQ(SwapBytesUsingTable(record, c.table, c.list), paramErr) << c.what;
        // Swapping the first four bytes would put 4 here.
        EXPECT_EQ(record[0], 1) << c.what;
    }
}

TEST_F(ToolboxUtilitiesTest, KeyEventsAreMadeFromCharacterMessagesOnly) {
    standin::win32::SetCursorPosition(300, 200);
    TheHost().AdvanceTicks(90);
    EventRecord event{};
    // 'a', scan code 0x1E, first press.
    EXPECT_EQ(SetupMacKeyEvent(nullptr, &event, WM_CHAR, 'a', 0x001E0001), 1);
    EXPECT_EQ(event.what, keyDown);
    // The scan code 0x1E is in the high byte and the character 'a', 0x61, in the low byte.
    EXPECT_EQ(event.message, 0x1E61u);
    EXPECT_EQ(event.when, 90u);
    EXPECT_EQ(event.where.h, 300);
    EXPECT_EQ(event.where.v, 200);
    EXPECT_EQ(event.modifiers, 0);
    // Held down and repeating, with Shift and Ctrl.
    standin::win32::SetKeyDown(VK_SHIFT, true);
    standin::win32::SetKeyDown(VK_CONTROL, true);
    EXPECT_EQ(SetupMacKeyEvent(nullptr, &event, WM_CHAR, 'A', 0x401E0001), 1);
    // Bit 30 of 0x401E0001 says that the key was down already, which makes this a repeat and not a
    // first press.
    EXPECT_EQ(event.what, autoKey);
    // The Ctrl key is reported as the Macintosh command key.
    EXPECT_EQ(event.modifiers, shiftKey | cmdKey);
    // Any other message makes no event and leaves it as it was.
    event.message = 77;
    EXPECT_EQ(SetupMacKeyEvent(nullptr, &event, WM_KEYDOWN, VK_F1, 0), 0);
    EXPECT_EQ(event.message, 77u);
    // Without a record to fill the answer is 0, even for a character message.
    EXPECT_EQ(SetupMacKeyEvent(nullptr, nullptr, WM_CHAR, 'a', 0), 0);
}

TEST_F(ToolboxUtilitiesTest, BalloonsAreRecordedWithTheirRectangle) {
    // A HostRect lists top, left, bottom, right, so 90 is the top and 195 the left edge, as the
    // checks below read them.
    HostRect rect{90, 195, 110, 205};
    EXPECT_EQ(ShowSimpleBalloon("Rotate the plot", &rect, -1), 0);
    ASSERT_EQ(TheHost().Toolbox().balloons.size(), 1u);
    const standin::BalloonRecord& b = TheHost().Toolbox().balloons[0];
    EXPECT_EQ(b.text, "Rotate the plot");
    EXPECT_EQ(b.rect.left, 195);
    EXPECT_EQ(b.rect.top, 90);
    EXPECT_EQ(b.rect.right, 205);
    EXPECT_EQ(b.rect.bottom, 110);
    EXPECT_EQ(b.placement, -1);
}

}  // namespace
