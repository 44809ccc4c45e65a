/*
 * Checks the host's handle and pointer calls: when a block moves, which requests are refused, what
 * MemError then says and that large fresh blocks come zeroed; one test covers the tick counter.
 * They act on the one host behind TheHost(), so the fixture resets it before and after each test.
 * MemError is read straight after the call it judges, before another memory call can change it.
 */
#include <standin/host.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using standin::AllocationRequest;
using standin::TheHost;

class MemoryTest : public ::testing::Test {
protected:
    void SetUp() override { TheHost().Reset(); }
    void TearDown() override { TheHost().Reset(); }
};

TEST_F(MemoryTest, UnlockedBlocksMoveOnEveryResizeAndKeepTheirBytes) {
    Handle h = NewHandle(4);
    ASSERT_NE(h, nullptr);
    std::memcpy(*h, "abcd", 4);
    Ptr before = *h;
    SetHandleSize(h, 6);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_NE(*h, before);
    EXPECT_EQ(std::memcmp(*h, "abcd", 4), 0);
    EXPECT_EQ(GetHandleSize(h), 6);
    DisposeHandle(h);
}

TEST_F(MemoryTest, LockedBlocksStayAndCannotGrow) {
    Handle h = NewHandle(8);
    // Taken before HLock, so that HSetState brings back the unlocked state and the second Scramble
    // may move the block again.
    SignedByte state = HGetState(h);
    HLock(h);
    Ptr at = *h;
    SetHandleSize(h, 4);
    EXPECT_EQ(MemError(), noErr);
    EXPECT_EQ(*h, at);
    // Growth is refused while the block is locked, and the size stays at the 4 set just before.
    SetHandleSize(h, 100);
    EXPECT_EQ(MemError(), memFullErr);
    EXPECT_EQ(GetHandleSize(h), 4);
    TheHost().Memory().Scramble();
    EXPECT_EQ(*h, at);
    HSetState(h, state);
    TheHost().Memory().Scramble();
    EXPECT_NE(*h, at);
    DisposeHandle(h);
}

TEST_F(MemoryTest, InjectedFailuresAnswerNoneAndSetMemError) {
    auto& memory = TheHost().Memory();
    // Lets one allocation through, then fails one: the handle is had, the first NewPtr is refused
    // and the next one succeeds.
    memory.FailAllocations(1, 1);
    Handle first = NewHandle(10);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(NewPtr(10), nullptr);
    EXPECT_EQ(MemError(), memFullErr);
    Ptr third = NewPtr(10);
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(GetPtrSize(third), 10);

    // The policy is asked with the new size wanted, so 104 is refused and 60 passes.
    memory.SetFailurePolicy([](const AllocationRequest& r) {
        return r.kind == AllocationRequest::ResizeHandle && r.size == 104;
    });
    SetHandleSize(first, 104);
    EXPECT_EQ(MemError(), memFullErr);
    EXPECT_EQ(GetHandleSize(first), 10);
    SetHandleSize(first, 60);
    EXPECT_EQ(MemError(), noErr);
    DisposeHandle(first);
    DisposePtr(third);
    EXPECT_EQ(memory.LivePtrCount(), 0u);
}

// The non-relocatable blocks hold 1 GiB together, as a 32-bit host could
// give: a request beyond it is refused with memFullErr instead of ending the
// process, and a block given back makes room again.
TEST_F(MemoryTest, PtrsBeyondTheHostsMemoryAreRefused) {
    auto& memory = TheHost().Memory();
    // The second size is one byte over 1 GiB.
    for (Size size : {Size(0x7fffffff), Size((1 << 30) + 1)}) {
        EXPECT_EQ(NewPtr(size), nullptr) << size;
        EXPECT_EQ(MemError(), memFullErr);
    }
    Ptr half = NewPtr(1 << 29);
    ASSERT_NE(half, nullptr);
    // 2^29 bytes are held, so 2^29 + 1 more would pass 2^30 by one byte; the same request fits
    // once the half is given back.
    EXPECT_EQ(NewPtr((1 << 29) + 1), nullptr);
    EXPECT_EQ(MemError(), memFullErr);
    DisposePtr(half);
    Ptr again = NewPtr((1 << 29) + 1);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(MemError(), noErr);
    DisposePtr(again);
    EXPECT_EQ(memory.LivePtrCount(), 0u);
}

TEST_F(MemoryTest, PtrAndHandAppendsAndBadHandlesAreReported) {
    Handle h = NewHandle(2);
    std::memcpy(*h, "ab", 2);
    EXPECT_EQ(PtrAndHand("cde", h, 3), noErr);
    EXPECT_EQ(std::string(*h, size_t(GetHandleSize(h))), "abcde");
    DisposeHandle(h);
    EXPECT_EQ(GetHandleSize(h), 0);
    EXPECT_EQ(MemError(), nilHandleErr);
    DisposeHandle(nullptr);
    EXPECT_EQ(MemError(), nilHandleErr);
}

TEST_F(MemoryTest, TicksFollowTheVirtualClock) {
    EXPECT_EQ(TickCount(), 0u);
    TheHost().AdvanceTicks(6);
    EXPECT_EQ(TickCount(), 6u);
    TheHost().AdvanceTicks(54);
    EXPECT_EQ(TickCount(), 60u);
}

}  // namespace

// A plug-in that asks for the same large work storage with every window, a
// gigabyte over in all: each block is had, and comes zeroed.
namespace {

TEST_F(MemoryTest, LargeFixedBlocksAskedForAGigabyteOverAreEachHadAndZeroed) {
    constexpr int32_t kSize = 4 << 20;
    for (int k = 0; k < 256; ++k) {
        Ptr p = NewPtr(kSize);
        ASSERT_NE(p, nullptr) << "block " << k;
        ASSERT_TRUE(p[0] == 0 && p[kSize / 2] == 0 && p[kSize - 1] == 0) << "block " << k;
        // Dirties the three bytes checked above, so a reused block that was not cleared would show
        // in the next round. Only one 4 MiB block is live at a time; 256 of them add up to 1 GiB.
        p[0] = p[kSize / 2] = p[kSize - 1] = 1;
        DisposePtr(p);
        ASSERT_EQ(MemError(), noErr);
    }
}

}  // namespace
