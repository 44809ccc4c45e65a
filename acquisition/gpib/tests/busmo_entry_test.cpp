// Busmo's entry: the version gate after the mode flags, the input buffer,
// the dispatch of the ten operations, new experiments and clean-up.
#include "busmo_test_host.h"

namespace busmo_test {
namespace {

// Checks how Busmo starts, answers the host's messages and gives its memory back. Start runs the
// entry with a chosen host version; Send then delivers run, new-experiment and clean-up messages,
// and the results are read from the plugin record and from Busmo's shared state. The entry sets
// the mode flags before it tests the version, so they read 1 even when start-up is refused. The
// input buffer made at start-up outlives a new experiment and is freed by clean-up.
TEST_F(BusmoHost, AnOldHostGets10032WithTheModeFlagsAlreadySet) {
    EXPECT_EQ(Start(2, 9, 9), busmo::kHostTooOld);
    EXPECT_EQ(plugin().ModeFlags(), 1);
    EXPECT_EQ(host().ErrorText(&plugin(), busmo::kHostTooOld), "Busmo requires Orvik version 3.0 or later.");
}

TEST_F(BusmoHost, StartUpKeepsTheTenOperationsAndTheErrorList) {
    ASSERT_EQ(Start(3, 0, 0), 0);
    EXPECT_EQ(plugin().ModeFlags(), 1);
    const char* names[] = {"NI488",          "GPIB",          "GPIBRead",        "GPIBWrite",
                           "GPIBReadWave",   "GPIBWriteWave", "GPIBReadBinary",  "GPIBWriteBinary",
                           "GPIBReadBinaryWave", "GPIBWriteBinaryWave"};
    // This must be an assertion that stops the test, since the loop below indexes the list up to
    // the size of names.
    ASSERT_EQ(plugin().operations.size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(plugin().operations[i].name, names[i]);
        EXPECT_EQ(plugin().operations[i].category, 4128);
    }
    ASSERT_EQ(plugin().errorTexts.size(), 46u);
    // Item n + 1 names driver error n.
    EXPECT_EQ(host().ErrorText(&plugin(), 10001), "NI-488: Board or device name not recognized (EDVR).");
    // Codes start at 10001 for driver error 0, so 10023 stands for 10023 - 10001 = 22.
    EXPECT_EQ(host().ErrorText(&plugin(), 10023), "NI-488: Unknown error (number 22).");
    EXPECT_EQ(host().ErrorText(&plugin(), 10031), "NI-488: Unknown error (number 30).");
    EXPECT_EQ(host().ErrorText(&plugin(), 10046), "Unknown NI-488 driver error.");
    EXPECT_EQ(busmo::State().bufferCapacity, busmo::kInputBufferSize);
    EXPECT_EQ(busmo::State().board, busmo::kNone);
    EXPECT_EQ(busmo::State().device, busmo::kNone);
}

TEST_F(BusmoHost, AnOperationIndexBeyondTheListAnswers0AndDoesNothing) {
    ASSERT_EQ(Start(), 0);
    // The second value sent is the operation's index. The ten operations have indexes 0 to 9, so
    // 10 is the first one past the end and -1 the first one below the start.
    EXPECT_EQ(Send(MessageRunOperation, {0, 10}), 0);
    EXPECT_EQ(Send(MessageRunOperation, {0, -1}), 0);
    EXPECT_TRUE(sg::Log().empty());
}

TEST_F(BusmoHost, ANewExperimentLetsTheHostUnloadButKeepsBoardDeviceAndBuffer) {
    ASSERT_EQ(Start(), 0);
    sg::AddInstrument(5);
    ASSERT_EQ(Run("Variable ud; NI488 IBDEV 0, 5, 0, 13, 1, 0, ud"), 0);
    ASSERT_EQ(Run("GPIB BOARD 0 DEVICE ud TESTMODE=1"), 0);
    ASSERT_EQ(Run("GPIBWrite \"kept\""), 0);
    // The pointer is taken after TESTMODE=1, which changes the buffer's capacity, so that a later
    // difference could come only from the new-experiment message.
    const Ptr buffer = busmo::State().inputBuffer;
    EXPECT_EQ(Send(MessageNewExperiment), 0);
    EXPECT_EQ(plugin().ModeFlags(), 0);
    EXPECT_EQ(busmo::State().board, 0);
    EXPECT_EQ(busmo::State().device, Number("ud"));
    EXPECT_EQ(busmo::State().inputBuffer, buffer);
    // The 4 characters of "kept" and the terminator the write adds make 5.
    EXPECT_EQ(busmo::State().buffered, 5);
}

TEST_F(BusmoHost, CleanUpFreesTheInputBuffer) {
    ASSERT_EQ(Start(), 0);
    // Counted after start-up, so the buffer is included. Clean-up must bring the count down by
    // exactly one.
    const size_t before = host().Memory().LivePtrCount();
    EXPECT_EQ(Send(MessageCleanup), 0);
    EXPECT_EQ(busmo::State().inputBuffer, nullptr);
    EXPECT_EQ(host().Memory().LivePtrCount(), before - 1);
}

TEST_F(BusmoHost, NoRoomForTheInputBufferGives1) {
    // The policy refuses only a pointer request of exactly the input buffer's size, so the other
    // allocations made while attaching still succeed and the failure is the buffer's.
    host().Memory().SetFailurePolicy(
        [](const standin::AllocationRequest& r) { return r.kind == standin::AllocationRequest::NewPtr && r.size == busmo::kInputBufferSize; });
    // Version 3.1.3 is above the required 3.0, which keeps the version gate from answering first.
    host().SetVersion(3, 1, 3);
    std::span<const uint8_t> resources{orvik_resources_begin, size_t(orvik_resources_end - orvik_resources_begin)};
    standin::Plugin& p = host().Attach("busmo", resources, &busmo::StartBusmo);
    // The policy is lifted as soon as the attach returns, so that later allocations in the host do
    // not meet it.
    host().Memory().SetFailurePolicy(nullptr);
    EXPECT_EQ(p.startupResult, busmo::kOutOfMemory);
}

}  // namespace
}  // namespace busmo_test
