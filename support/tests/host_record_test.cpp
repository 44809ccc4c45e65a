// The record layer against the host stand-in: version reading, record sizing,
// requests and item access.
#include <orvik/host_record.h>

#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

namespace {

using standin::AllocationRequest;
using standin::TheHost;
namespace win32 = standin::win32;

// Each test attaches a plug-in named "self" without resources and binds its record. From then on
// the free functions, such as HostCall1 and GetRecordMessage, work on that record, while the tests
// look into it directly through Rec.
class HostRecordTest : public ::testing::Test {
protected:
    void SetUp() override { TheHost().Reset(); }
    void TearDown() override { TheHost().Reset(); }

    // The test program plays the plug-in: it binds the record itself.
    standin::Plugin& Attach() {
        standin::Plugin& p = TheHost().Attach("self", {});
        BindHostRecord(p.record);
        return p;
    }
    // The record is held by a handle, so one dereference gives the block's present address. Call
    // this again after each request and do not keep the pointer, since resizing the record may
    // move the block.
    HostRecord* Rec(standin::Plugin& p) { return reinterpret_cast<HostRecord*>(*p.record); }
};

TEST_F(HostRecordTest, VersionIsMajorTimesHundredPlusMinorTimesTenPlusThird) {
    struct Case {
        uint16_t major, minor, third;
        int32_t want;
    } cases[] = {{3, 1, 3, 313}, {3, 0, 2, 302}, {2, 5, 0, 250}, {4, 10, 0, 500}, {3, 1, 3, 313}};
    for (const Case& c : cases) {
        TheHost().SetVersion(c.major, c.minor, c.third, 9);
        // Each case attaches and binds anew, which is what brings HostVersion up to date.
        Attach();
        EXPECT_EQ(HostVersion, c.want);
        EXPECT_EQ(ReadHostVersion(), c.want);
    }
}

// A version that cannot be read is 0, whichever step fails. Each failure is switched on alone and
// off again, so the 0 can come only from that step, and the 313 at the end shows that none of them
// has a lasting effect.
TEST_F(HostRecordTest, EveryFailingStepOfTheVersionReadGivesZero) {
    Attach();
    ASSERT_EQ(ReadHostVersion(), 313);

    TheHost().SetHostModuleAvailable(false);
    EXPECT_EQ(ReadHostVersion(), 0);
    TheHost().SetHostModuleAvailable(true);

    for (auto step : {win32::VersionStep::ModuleFileName, win32::VersionStep::InfoSize,
                      win32::VersionStep::Info, win32::VersionStep::QueryValue}) {
        win32::FailVersionStep(step, true);
        EXPECT_EQ(ReadHostVersion(), 0);
        win32::FailVersionStep(step, false);
    }

    // Refuses only the pointer blocks, which is where the version information is read into.
    TheHost().Memory().SetFailurePolicy([](const AllocationRequest& r) { return r.kind == AllocationRequest::NewPtr; });
    EXPECT_EQ(ReadHostVersion(), 0);
    TheHost().Memory().SetFailurePolicy(nullptr);

    // The version block is freed on every path.
    EXPECT_EQ(TheHost().Memory().LivePtrCount(), 0u);
    EXPECT_EQ(ReadHostVersion(), 313);
}

// The sizes fit 40 bytes before the items and 4 for each item: 40 + 16 * 4 = 104 for the usual
// room, 40 + 3 * 4 = 52 for three items alone. The larger size is used even for a request without
// items.
TEST_F(HostRecordTest, RequestsSizeTheRecordFor16ItemsOrExactlyForTheirOwn) {
    standin::Plugin& p = Attach();
    auto& memory = TheHost().Memory();

    EXPECT_EQ(HostCall0(38), 0);
    EXPECT_EQ(GetHandleSize(p.record), 104);
    EXPECT_EQ(Rec(p)->itemCount, 0);

    // Only the usual size is refused, so the request falls back to the exact one and the block
    // shrinks from 104 to 52 bytes. The call still succeeds, with all three items.
    memory.SetFailurePolicy([](const AllocationRequest& r) { return r.size == 104; });
    EXPECT_EQ(HostCall3(65, 1, 2, 3), 0);
    EXPECT_EQ(GetHandleSize(p.record), 52);
    EXPECT_EQ(Rec(p)->itemCount, 3);
    EXPECT_EQ(TheHost().RequestLog().back().items, (std::vector<uint32_t>{1, 2, 3}));

    // With no size granted, six items would land past the 52-byte block: the
    // request is not made and the memory manager's error comes back.
    memory.SetFailurePolicy([](const AllocationRequest& r) { return r.kind == AllocationRequest::ResizeHandle; });
    TheHost().ClearRequestLog();
    // Six items need 40 + 6 * 4 = 64 bytes. The record must come out unchanged, with its old size
    // and the count of the request before.
    EXPECT_EQ(HostCall6(128, 1, 2, 3, 4, 5, 6), memFullErr);
    EXPECT_TRUE(TheHost().RequestLog().empty());
    EXPECT_EQ(GetHandleSize(p.record), 52);
    EXPECT_EQ(Rec(p)->itemCount, 3);
}

// Every item travels as 32 bits whatever its C++ type: -2 keeps its bit pattern, a pointer becomes
// its address and nullptr becomes 0.
TEST_F(HostRecordTest, ItemsGoInArgumentOrder) {
    Attach();
    int a = 0;
    EXPECT_EQ(HostCall1(24, 7), 0);
    EXPECT_EQ(HostCall2(20, 1, -2), 0);
    EXPECT_EQ(HostCall4(47, 1, 2, 3, 4), 0);
    EXPECT_EQ(HostCall5(999, &a, 2, 3, 4, nullptr), 0);
    auto& log = TheHost().RequestLog();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].code, 24);
    EXPECT_EQ(log[0].items, (std::vector<uint32_t>{7}));
    EXPECT_EQ(log[1].items, (std::vector<uint32_t>{1, uint32_t(-2)}));
    EXPECT_EQ(log[2].items, (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(log[3].items, (std::vector<uint32_t>{uint32_t(reinterpret_cast<uintptr_t>(&a)), 2, 3, 4, 0}));
}

// The record serves both directions, so a plug-in that makes a request loses the message it was
// called with, along with any result it had set. Message and result of the call must therefore be
// read before a request and set after the last one.
TEST_F(HostRecordTest, ARequestOverwritesTheMessageAndClearsTheResult) {
    standin::Plugin& p = Attach();
    Rec(p)->message = MessageRunOperation;
    Rec(p)->result = 77;
    EXPECT_EQ(GetRecordMessage(), MessageRunOperation);
    // The host leaves the result alone for this code: the cleared 0 returns.
    EXPECT_EQ(HostCall1(41, 5), 0);
    EXPECT_EQ(GetRecordMessage(), 41);

    // Once the host does answer, its 12 replaces the cleared 0, both as the return value and in
    // the record.
    TheHost().SetRequestAnswer(41, 12);
    EXPECT_EQ(HostCall1(41, 5), 12);
    EXPECT_EQ(GetRecordResult(), 12);
}

// GetRecordItem checks the index against the item count of the current message: with two items, 0
// and 1 are valid, while 2 and -1 give 0.
TEST_F(HostRecordTest, ItemsPastTheCountReadAsZero) {
    standin::Plugin& p = Attach();
    // The entry outlives the test: the host's reset sends it the clean-up
    // message, so what it writes must outlive the test too.
    static int32_t seen[4];
    // Filled with -1, so that a 0 below must have been written by the entry. The array is static
    // also because the lambda captures nothing, as a plain function pointer requires.
    std::fill(std::begin(seen), std::end(seen), -1);
    Rec(p)->messageEntry = [] {
        seen[0] = GetRecordItem(0);
        seen[1] = GetRecordItem(1);
        seen[2] = GetRecordItem(2);
        seen[3] = GetRecordItem(-1);
    };
    TheHost().Send(p, MessageMenuItem, {8, 3});
    EXPECT_EQ(seen[0], 8);
    EXPECT_EQ(seen[1], 3);
    EXPECT_EQ(seen[2], 0);  // index equal to itemCount
    EXPECT_EQ(seen[3], 0);
    // The idle message brings no items, so the 8 of the menu message must not show through at
    // index 0.
    TheHost().Send(p, MessageIdle);
    EXPECT_EQ(seen[0], 0);  // no items at all
}

// The setters are checked through the record or the host's view of the plug-in where possible, and
// the getters against fields written directly into the record.
TEST_F(HostRecordTest, FieldAccessors) {
    standin::Plugin& p = Attach();
    SetRecordRefValue(1234);
    SetPluginModeFlags(7);
    EXPECT_EQ(GetRecordRefValue(), 1234);
    EXPECT_EQ(p.ModeFlags(), 7);
    Rec(p)->hostValue = 99;
    Rec(p)->menuID = 50;
    Rec(p)->menuItem = 4;
    EXPECT_EQ(GetRecordHostValue(), 99);
    EXPECT_EQ(GetRecordMenuID(), 50);
    EXPECT_EQ(GetRecordMenuItem(), 4);
    SetRecordMessage(9);
    EXPECT_EQ(GetRecordMessage(), 9);
    EXPECT_EQ(GetQelModule(p.record), p.module);
}

// Each of the twenty requests sizes the record again while the memory manager scrambles its
// blocks. A pointer into the record held across such a call would go stale, so the layer has to
// start from the handle each time.
TEST_F(HostRecordTest, ScrambledBlocksDoNotConfuseTheRecordLayer) {
    Attach();
    TheHost().Memory().SetScrambleMode(true);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(HostCall2(20, i, i), 0);
    EXPECT_EQ(GetRecordMessage(), 20);
}

}  // namespace
