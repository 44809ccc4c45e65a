// The simulated driver through the loader, as a plug-in reaches it: the
// instrument's replies, END only with a reply's last byte, time-outs on the
// virtual clock, unknown descriptors, injected faults and missing routines.
#include <gpib_driver.h>
#include <standin/gpib.h>
#include <standin/testing/scratch_drive.h>
#include <standin/win32.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>


namespace {

namespace sg = standin::gpib;
using namespace gpib;

class GpibDriver : public ::testing::Test {
protected:
    void SetUp() override {
        standin::win32::ResetAll();
        sg::Install();
        library_ = LoadLibraryA("gpib-32.dll");
        ASSERT_NE(library_, nullptr);
    }
    void TearDown() override {
        standin::win32::ResetAll();
        sg::Reset();
    }
    template <class F>
    F Routine(const char* name) {
        // Through the generic routine type, as a routine found by name is cast.
        return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(library_, name)));
    }
    int Status() { return *reinterpret_cast<int*>(GetProcAddress(library_, "ibsta")); }
    int Error() { return *reinterpret_cast<int*>(GetProcAddress(library_, "iberr")); }
    long Count() { return *reinterpret_cast<long*>(GetProcAddress(library_, "ibcntl")); }

    HMODULE library_ = nullptr;
};

TEST_F(GpibDriver, AnIdentityQueryIsAnsweredInPiecesWithEndOnlyOnTheLastByte) {
    sg::AddInstrument(5);
    auto dev = Routine<DevRoutine>("ibdev");
    auto wrt = Routine<UdConstBufferRoutine>("ibwrt");
    auto rd = Routine<UdBufferRoutine>("ibrd");
    auto rsp = Routine<UdBytePointerRoutine>("ibrsp");
    const int ud = dev(0, 5, 0, 13, 1, 0);
    ASSERT_GT(ud, 0);
    EXPECT_EQ(wrt(ud, "*IDN?\n", 6) & kStatusErr, 0);
    EXPECT_EQ(Count(), 6);
    ASSERT_EQ(sg::FindInstrument(5)->received.size(), 1u);
    EXPECT_TRUE(sg::FindInstrument(5)->received[0].eoi);
    char spr = 0;
    rsp(ud, &spr);
    EXPECT_EQ(spr & sg::kMessageAvailable, sg::kMessageAvailable);
    char buffer[32] = {};
    int status = rd(ud, buffer, 10);
    EXPECT_EQ(status & (kStatusErr | kStatusEnd), 0);
    EXPECT_EQ(std::string(buffer, size_t(Count())), "SIM,MODEL1");
    status = rd(ud, buffer, 31);
    EXPECT_EQ(status & kStatusEnd, kStatusEnd);
    EXPECT_EQ(std::string(buffer, size_t(Count())), ",0,1.0\n");
    rsp(ud, &spr);
    EXPECT_EQ(spr & sg::kMessageAvailable, 0);
}

TEST_F(GpibDriver, AReadWithNothingToReadTimesOutOnTheVirtualClock) {
    sg::AddInstrument(3);
    const int ud = Routine<DevRoutine>("ibdev")(0, 3, 0, 11, 1, 0);  // 1 s
    const uint32_t before = standin::win32::ClockMilliseconds();
    char buffer[8];
    const int status = Routine<UdBufferRoutine>("ibrd")(ud, buffer, 8);
    EXPECT_EQ(status & (kStatusErr | kStatusTimo), kStatusErr | kStatusTimo);
    EXPECT_EQ(Error(), kEabo);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(standin::win32::ClockMilliseconds() - before, 1000u);
    // A write to an address with no instrument finds no listener.
    const int nobody = Routine<DevRoutine>("ibdev")(0, 9, 0, 11, 1, 0);
    EXPECT_EQ(Routine<UdConstBufferRoutine>("ibwrt")(nobody, "x", 1) & kStatusErr, kStatusErr);
    EXPECT_EQ(Error(), kEnol);
}

TEST_F(GpibDriver, UnknownDescriptorsFaultsAndBoardRoutinesAnswerAsTheBusIs) {
    EXPECT_EQ(Routine<UdValueRoutine>("ibwait")(42, 0) & kStatusErr, kStatusErr);
    EXPECT_EQ(Error(), kEdvr);
    EXPECT_EQ(Routine<UdValueRoutine>("ibwait")(0, 0) & kStatusErr, 0);
    EXPECT_EQ(Routine<FindRoutine>("ibfind")("gpib0"), 0);

    sg::AddInstrument(1);
    sg::AddInstrument(4);
    const Address list[] = {1, 2, 4, kNoAddress};
    short results[4] = {};
    Routine<BoardListResultsLimitRoutine>("FindLstn")(0, list, results, 4);
    EXPECT_EQ(Status() & kStatusErr, 0);
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(results[0], 1);
    EXPECT_EQ(results[1], 4);
    Routine<BoardListResultsLimitRoutine>("FindLstn")(0, list, results, 1);
    EXPECT_EQ(Error(), kEtab);

    sg::InjectFault("ibclr", kStatusErr | kStatusTimo, kEabo);
    const int ud = Routine<DevRoutine>("ibdev")(0, 1, 0, 13, 1, 0);
    EXPECT_EQ(Routine<UdRoutine>("ibclr")(ud), kStatusErr | kStatusTimo);
    EXPECT_EQ(sg::FindInstrument(1)->clears, 0);
    EXPECT_EQ(sg::Log().back(), "ibclr(1) -> 0xC000 error 6");

    sg::RemoveRoutine("ibtrg");
    EXPECT_EQ(GetProcAddress(library_, "ibtrg"), nullptr);
    EXPECT_NE(GetProcAddress(library_, "ibrd"), nullptr);
    sg::RemoveLibrary();
    EXPECT_EQ(LoadLibraryA("GPIB-32.DLL"), nullptr);
}

TEST_F(GpibDriver, FilesAreReadAndWrittenThroughMappedDrives) {
    standin::testing::ScratchDrive drive('C');
    sg::AddInstrument(2);
    sg::QueueOutput(2, std::string("\x01\x00\xff", 3));
    const int ud = Routine<DevRoutine>("ibdev")(0, 2, 0, 13, 1, 0);
    EXPECT_EQ(Routine<UdTextRoutine>("ibrdf")(ud, "C:\\reply.bin") & kStatusErr, 0);
    EXPECT_EQ(drive.Read("reply.bin"), std::string("\x01\x00\xff", 3));
    EXPECT_EQ(Routine<UdTextRoutine>("ibwrtf")(ud, "C:\\reply.bin") & kStatusErr, 0);
    EXPECT_EQ(sg::FindInstrument(2)->received.back().bytes, std::string("\x01\x00\xff", 3));
    EXPECT_EQ(Routine<UdTextRoutine>("ibwrtf")(ud, "Q:\\none.bin") & kStatusErr, kStatusErr);
    EXPECT_EQ(Error(), kEfso);
}

// A plug-in that polls an instrument until it asks for service polls for as
// long as the instrument keeps quiet: the log keeps the latest calls and
// counts the others, so that the wait runs in flat memory.
TEST_F(GpibDriver, AWaitWithoutEndKeepsTheLogAtItsBound) {
    sg::AddInstrument(5);
    const int ud = Routine<DevRoutine>("ibdev")(0, 5, 0, 13, 1, 0);
    auto rsp = Routine<UdBytePointerRoutine>("ibrsp");
    // Enough polls to reach the bound three times over: each time the log
    // sheds its older half and counts it.
    constexpr uint64_t kPolls = 3 * standin::kCallLogLimit + 7;
    size_t largest = 0;
    char spr = 1;
    for (uint64_t i = 0; i < kPolls; ++i) {
        rsp(ud, &spr);
        largest = std::max(largest, sg::Log().size());
    }
    EXPECT_EQ(spr, 0);
    EXPECT_LE(largest, standin::kCallLogLimit);
    EXPECT_EQ(sg::LogDropped() + sg::Log().size(), kPolls + 1);  // ibdev and the polls
    EXPECT_GE(sg::Log().size(), standin::kCallLogLimit / 2);
    EXPECT_EQ(sg::Log().back(), "ibrsp(" + std::to_string(ud) + ") -> 0x0100");
    sg::ClearLog();
    EXPECT_EQ(sg::LogDropped(), 0u);
}

}  // namespace
