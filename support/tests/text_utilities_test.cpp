// Text utilities: case, character search by host version, missing values,
// block locking, key polling and the busy cursor.
#include <orvik/text_utilities.h>

#include <standin/win32_user.h>

#include "object_test_host.h"

#include <windows.h>

#include <cstring>

namespace {

using standin::TheHost;

class TextUtilitiesTest : public ObjectTestHost {};

// The byte 0xE9 must stay as it is while the 'z' right after it changes, so a byte outside ASCII
// neither is converted nor stops the work.
TEST_F(TextUtilitiesTest, UpperCaseChangesOnlyAsciiLetters) {
    char text[] = "root:Data_1 \xe9z";
    MakeUpperCase(text);
    EXPECT_STREQ(text, "ROOT:DATA_1 \xe9Z");
}

// The results are exactly -1, 0 and 1. Folding to lower case would reverse the '_' case, because
// 0x5F is less than 'a' (0x61), and signed characters would put 0xE9 before 'z'.
TEST_F(TextUtilitiesTest, CompareNoCaseOrdersUnsignedBytesAfterUpperCasing) {
    struct Case {
        const char* a;
        const char* b;
        int32_t expected;
    } cases[] = {
        {"root", "ROOT", 0}, {"a", "B", -1}, {"B", "a", 1}, {"ab", "a", 1},
        {"", "", 0},         {"_", "a", 1},  // '_' (0x5F) comes after 'A' (0x41)
        {"\xe9", "z", 1},    // a byte of 128 or more is larger than any letter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(CompareNoCase(c.a, c.b), c.expected);
    }
}

TEST_F(TextUtilitiesTest, Host313SearchesCharactersThroughTheHostAndOlderHostsLocally) {
    const char text[] = "a:b:c";
    // Both versions must find the same places; only the log differs. On 3.1.3 each search sends
    // one request, 173 for the first match and 174 for the last, even when nothing is found.
    for (auto [major, minor, third, requests] : {std::tuple{3, 1, 3, true}, {3, 0, 0, false}}) {
        TheHost().Reset();
        Attach(uint16_t(major), uint16_t(minor), uint16_t(third));
        EXPECT_EQ(FindCharInText(text, ':'), text + 1);
        EXPECT_EQ(FindLastCharInText(text, ':'), text + 3);
        EXPECT_EQ(FindCharInText(text, 'x'), nullptr);
        EXPECT_EQ(FindLastCharInText(text, 'x'), nullptr);
        EXPECT_EQ(Codes(), requests ? std::vector<int>({173, 174, 173, 174}) : std::vector<int>{});
    }
}

// The three bytes behind the count keep 0xAB, which shows that clearing stops at 5.
TEST_F(TextUtilitiesTest, ClearMemoryZeroesExactlyTheCount) {
    unsigned char block[8];
    std::memset(block, 0xAB, sizeof block);
    EXPECT_EQ(ClearMemory(block, 5), block);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(block[i], i < 5 ? 0 : 0xAB) << i;
}

TEST_F(TextUtilitiesTest, LockHandleHighLocksAndGivesBackTheStateBefore) {
    Attach();
    Handle h = NewHandle(16);
    SignedByte before = HGetState(h);
    SignedByte saved = LockHandleHigh(h);
    EXPECT_EQ(saved, before);
    EXPECT_TRUE(TheHost().Memory().IsLocked(h));
    // The saved state is that of an unlocked handle, so putting it back also undoes the lock.
    HSetState(h, saved);
    EXPECT_FALSE(TheHost().Memory().IsLocked(h));
    DisposeHandle(h);
}

TEST_F(TextUtilitiesTest, NanStoresWriteTheLibraryPatterns) {
    unsigned char f32[4] = {}, f64[8] = {};
    EXPECT_EQ(StoreNanFloat32(f32), f32);
    EXPECT_EQ(StoreNanFloat64(f64), f64);
    // The two patterns differ in the sign bit: all bits are set in the 32-bit one, while the
    // 64-bit one ends in 0x7F, its highest byte. Bytes are compared because a NaN is not equal
    // even to itself.
    const unsigned char expected32[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    const unsigned char expected64[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    EXPECT_EQ(std::memcmp(f32, expected32, 4), 0);
    EXPECT_EQ(std::memcmp(f64, expected64, 8), 0);
}

// A NaN has all exponent bits set and a mantissa that is not zero; with a zero mantissa the value
// is an infinity. The sign plays no part, so both signs appear in the table.
TEST_F(TextUtilitiesTest, NanTestsTellNansFromInfinitiesAndNumbers) {
    struct Case64 {
        uint64_t bits;
        bool nan;
    } cases64[] = {
        {0x7FFFFFFFFFFFFFFFull, true},   // the library's pattern
        {0xFFF8000000000000ull, true},   // negative quiet NaN
        {0x7FF8000000000000ull, true},
        {0x7FF0000000000001ull, true},   // mantissa bits only in the low word
        {0x7FF0000000000000ull, false},  // +Inf
        {0xFFF0000000000000ull, false},  // -Inf
        {0x3FF0000000000000ull, false},  // 1.0
        {0x0000000000000000ull, false},
    };
    for (const Case64& c : cases64) {
        unsigned char bytes[9];
        std::memcpy(bytes + 1, &c.bits, 8);  // at an odd address: read bytewise
        EXPECT_EQ(IsNanFloat64(bytes + 1), c.nan) << std::hex << c.bits;
    }
    struct Case32 {
        uint32_t bits;
        bool nan;
    } cases32[] = {
        {0xFFFFFFFFu, true}, {0x7FC00000u, true}, {0x7F800001u, true},
        {0x7F800000u, false}, {0xFF800000u, false}, {0x3F800000u, false},
    };
    for (const Case32& c : cases32) EXPECT_EQ(IsNanFloat32(&c.bits), c.nan) << std::hex << c.bits;
}

// The first look after a reset may fall within 6 ticks of a look an earlier
// test made; one call and 6 ticks later the next call surely looks.
void PrimeKeyPolling() {
    PollAbortKeys(0);
    TheHost().AdvanceTicks(6);
}

TEST_F(TextUtilitiesTest, PollAbortKeysLooksAtMostOnceEverySixTicks) {
    Attach();
    TheHost().AdvanceTicks(1000);
    PrimeKeyPolling();
    standin::win32::SetKeyDown(VK_CANCEL, true);
    // The deadline 0 stands for no deadline: the clock has moved on by more than 1000 ticks and
    // the answer is still about the keys, not 1.
    EXPECT_EQ(PollAbortKeys(0), -1);
    // Ctrl+Break is still down, but 5 ticks are too soon.
    TheHost().AdvanceTicks(5);
    // A call that comes too soon answers 0 and does not repeat the last answer, so 0 does not
    // prove that the keys are up.
    EXPECT_EQ(PollAbortKeys(0), 0);
    TheHost().AdvanceTicks(1);
    EXPECT_EQ(PollAbortKeys(0), -1);
}

TEST_F(TextUtilitiesTest, PollAbortKeysCountsCtrlBreakOnlyWhileAltIsUp) {
    Attach();
    TheHost().AdvanceTicks(2000);
    PrimeKeyPolling();
    // This look finds nothing but still starts a new wait of 6 ticks, hence the advance before the
    // next one.
    EXPECT_EQ(PollAbortKeys(0), 0);

    // Pressed and released between two looks still counts.
    TheHost().AdvanceTicks(6);
    standin::win32::PressKeyBriefly(VK_CANCEL);
    EXPECT_EQ(PollAbortKeys(0), -1);

    TheHost().AdvanceTicks(6);
    // VK_MENU is the Alt key. With it held, the same VK_CANCEL that counted before is ignored.
    standin::win32::SetKeyDown(VK_MENU, true);
    standin::win32::SetKeyDown(VK_CANCEL, true);
    EXPECT_EQ(PollAbortKeys(0), 0);
}

TEST_F(TextUtilitiesTest, PollAbortKeysReportsAPassedDeadlineFirst) {
    Attach();
    TheHost().AdvanceTicks(3000);
    PrimeKeyPolling();
    uint32_t now = TickCount();
    standin::win32::SetKeyDown(VK_CANCEL, true);
    EXPECT_EQ(PollAbortKeys(now + 6), -1);  // not passed yet: the keys decide
    // Seven ticks bring the clock to now + 7, one past the deadline. The keys are due for a look
    // again and Ctrl+Break is still down, so the answer 1 shows that the deadline goes first.
    TheHost().AdvanceTicks(7);
    EXPECT_EQ(PollAbortKeys(now + 6), 1);
}

TEST_F(TextUtilitiesTest, AdvanceBusyCursorSendsAtMostOneRequestPerSixTicks) {
    Attach();
    TheHost().AdvanceTicks(500);
    AdvanceBusyCursor();
    TheHost().AdvanceTicks(7);
    // This step is the zero point for the loop below, whatever the state left by earlier tests.
    AdvanceBusyCursor();  // more than 6 ticks after any earlier step: sent
    TheHost().ClearRequestLog();
    std::vector<uint32_t> sentAt;
    for (int i = 1; i <= 20; ++i) {
        TheHost().AdvanceTicks(1);
        // Comparing the log's size around the call tells whether this very tick sent a request.
        size_t before = TheHost().RequestLog().size();
        AdvanceBusyCursor();
        if (TheHost().RequestLog().size() != before) sentAt.push_back(uint32_t(i));
    }
    // A step needs more than 6 ticks since the last one sent, so the gap is 7: requests fall on 7
    // and 14, and 21 lies beyond the loop. PollAbortKeys, by contrast, looks again after exactly
    // 6.
    EXPECT_EQ(sentAt, (std::vector<uint32_t>{7, 14}));
    for (const auto& e : TheHost().RequestLog()) {
        EXPECT_EQ(e.code, 33);
        EXPECT_EQ(e.items, (std::vector<uint32_t>{5}));
    }
}

// All four routines share request 33 and differ only in its single item, the kind. Kind 5 belongs
// to AdvanceBusyCursor.
TEST_F(TextUtilitiesTest, CursorRoutinesSendTheirKinds) {
    Attach();
    SetNormalCursor();
    SetBusyCursor();
    SetCursorKind3();
    SetCursorKind4();
    std::vector<uint32_t> kinds;
    for (const auto& e : TheHost().RequestLog()) {
        EXPECT_EQ(e.code, 33);
        kinds.push_back(e.items.at(0));
    }
    EXPECT_EQ(kinds, (std::vector<uint32_t>{1, 2, 3, 4}));
}

TEST_F(TextUtilitiesTest, PollHostAbortGivesTheHostsAnswers) {
    Attach();
    // Each poll takes one answer from this queue; only when it is empty does the answer set for
    // request 48 count.
    TheHost().AbortAnswers() = {0, 0, 1};
    EXPECT_EQ(PollHostAbort(), 0);
    EXPECT_EQ(PollHostAbort(), 0);
    EXPECT_NE(PollHostAbort(), 0);
    EXPECT_EQ(PollHostAbort(), 0);  // the queue is empty: the scripted answer
    TheHost().SetRequestAnswer(48, 1);
    EXPECT_EQ(PollHostAbort(), 1);
    // Five polls make five requests: unlike the key polling, this routine asks the host every
    // time.
    EXPECT_EQ(Count(48), 5);
}

}  // namespace
