// Global memory: moveable and fixed blocks, locks and moves.
#include <standin/win32.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace standin::win32;

// Exercises the Win32 global heap calls and checks contents, addresses, return values and
// last-error codes together. The tests share one heap that belongs to the process, so the fixture
// resets it before and after each test; the block counts expected below rely on that. A block goes
// through allocate, lock, write, unlock, resize and free, and its pointer must be fetched again
// with GlobalLock once a resize may have moved it.
class GlobalMemoryTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
};

TEST_F(GlobalMemoryTest, AnUnlockedMoveableBlockMovesAtEveryResizeAndKeepsItsBytes) {
    HGLOBAL block = GlobalAlloc(GHND, 8);
    ASSERT_NE(block, nullptr);
    auto* before = static_cast<uint8_t*>(GlobalLock(block));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(before[i], 0) << i;  // GMEM_ZEROINIT
    std::memcpy(before, "ABCDEFGH", 8);
    // FALSE here means the lock count has reached zero, not that the call failed; NO_ERROR as the
    // last error tells the two apart.
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), DWORD(NO_ERROR));

    EXPECT_EQ(GlobalReAlloc(block, 12, 0), block);  // the handle stays
    EXPECT_EQ(GlobalSize(block), 12u);
    auto* after = static_cast<uint8_t*>(GlobalLock(block));
    EXPECT_NE(after, before);
    EXPECT_EQ(std::memcmp(after, "ABCDEFGH", 8), 0);
    // The block grew from 8 to 12 bytes, so index 8 is the first fresh byte.
    EXPECT_EQ(after[8], 0xA5);  // fresh bytes are not zero unless asked
    GlobalUnlock(block);
    EXPECT_EQ(GlobalReAlloc(block, 4, 0), block);  // shrinking moves it too
    EXPECT_NE(GlobalLock(block), after);
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalBlockCount(), 0u);
}

TEST_F(GlobalMemoryTest, ALockedBlockStaysPutUnlessTheResizeMayMoveIt) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 16);
    void* locked = GlobalLock(block);
    ASSERT_NE(locked, nullptr);
    // With flags of 0 a locked block may not move, so growth is refused and the block keeps its 16
    // bytes and its lock.
    EXPECT_EQ(GlobalReAlloc(block, 32, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(GlobalSize(block), 16u);
    EXPECT_EQ(GlobalReAlloc(block, 8, 0), block);  // shrinking in place
    EXPECT_EQ(GlobalLock(block), locked);
    EXPECT_EQ(GlobalReAlloc(block, 32, GMEM_MOVEABLE | GMEM_ZEROINIT), block);
    auto* moved = static_cast<uint8_t*>(GlobalLock(block));
    EXPECT_NE(moved, locked);
    // The block had shrunk to 8 bytes, so bytes 8 to 31 are fresh and GMEM_ZEROINIT applies to
    // them; `locked` is stale after this move.
    EXPECT_EQ(moved[31], 0);
    // Three locks so far: two unlocks leave it locked, the third frees it.
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), DWORD(NO_ERROR));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_LOCKED));
    GlobalFree(block);
}

TEST_F(GlobalMemoryTest, AFixedBlockIsItsOwnAddressAndChangesHandleWhenItMoves) {
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, 10);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalLock(block), block);
    EXPECT_EQ(GlobalHandle(block), block);
    std::memcpy(block, "0123456789", 10);
    EXPECT_EQ(GlobalReAlloc(block, 20, 0), nullptr);  // a fixed block cannot grow in place
    // The handle is the address, so a move yields a new handle and the old one stops being valid.
    HGLOBAL moved = GlobalReAlloc(block, 20, GMEM_MOVEABLE);
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, block);
    EXPECT_EQ(std::memcmp(moved, "0123456789", 10), 0);
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalFree(moved), nullptr);
}

TEST_F(GlobalMemoryTest, GlobalHandleFindsTheBlockOfItsFirstByteOnly) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
    auto* data = static_cast<uint8_t*>(GlobalLock(block));
    EXPECT_EQ(GlobalHandle(data), block);
    EXPECT_EQ(GlobalHandle(data + 1), nullptr);
    GlobalUnlock(block);
    GlobalFree(block);
}

TEST_F(GlobalMemoryTest, AFreedHandleIsRefused) {
    HGLOBAL block = GlobalAlloc(GHND, 4);
    EXPECT_EQ(GlobalBlockCount(), 1u);
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalBlockCount(), 0u);
    // GlobalFree reports failure by returning the handle it was given, and success by returning
    // null.
    EXPECT_EQ(GlobalFree(block), block);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalReAlloc(block, 8, GMEM_MOVEABLE), nullptr);
}

TEST_F(GlobalMemoryTest, AllocationsFailWhenToldToOrWhenTooLarge) {
    // Counts allocations from here: the second fails, and the third works again because the order
    // is spent.
    FailGlobalAllocation(2);
    HGLOBAL first = GlobalAlloc(GHND, 4);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(GlobalAlloc(GHND, 4), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
    HGLOBAL third = GlobalAlloc(GHND, 4);
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(GlobalAlloc(GHND, 0x7FFFFFFF), nullptr);
    GlobalFree(first);
    GlobalFree(third);
}

}  // namespace
