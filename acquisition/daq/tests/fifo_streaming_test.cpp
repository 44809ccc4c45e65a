// Streaming into the host's FIFOs: channel texts and FIFOs that are
// refused, the values each channel type receives, one or more transfers per
// idle message, a reader that lags behind, values that start the data area
// again, driver failures and the stop.
#include "acqor_fixture.h"

#include "board_description.h"
#include "demo_samples.h"
#include "fifo_streaming.h"
#include "scan_state.h"

#include <standin/fifos.h>
#include <standin/waves.h>

#include <cmath>

namespace acqor_test {
namespace {

namespace L = standin::fifo_layout;
namespace num_type = standin::num_type;

class FifoStreaming : public AcqorTest {
protected:
    void SetUp() override {
        AcqorTest::SetUp();
        win32::SetClock(0);
        StartAndIdle();
        ResetBoardIn(1, 204);  // 8 inputs of 16 bits, a gain per channel, E-series
        ASSERT_EQ(Number(Fn::fAcqor_InputConfig, {1, 0, 0, 20}), 0);  // +-10 V
        ASSERT_EQ(acqor::Board.InputFactor, 20.0 / 65536);
        nidaq::ClearLog();
    }
    void TearDown() override {
        acqor::StopAcquisition(1);
        AcqorTest::TearDown();
    }
    FunctionResult Stream(const std::string& channelText, double scans = 10, double flags = 0, double gain = 1,
                          const std::string& errorCommand = "", double slot = 1) {
        return Call(Fn::fAcqor_ScanFIFO, {FunctionArg::Num(slot), FunctionArg::Num(gain), FunctionArg::Str(channelText),
                                          FunctionArg::Num(scans), FunctionArg::Num(flags),
                                          FunctionArg::Str(errorCommand), FunctionArg::Str("")});
    }
    size_t Notifications() {
        size_t n = 0;
        for (const standin::RequestLogEntry& e : TheHost().RequestLog())
            if (e.code == 68) ++n;
        return n;
    }
    int32_t Written(Handle fifo) { return standin::FifoField32(fifo, L::kScansWritten); }
    int16_t Fed(Handle fifo) { return standin::FifoField16(fifo, L::kFed); }
    // Milliseconds on the virtual clock, then one idle message.
    void AdvanceAndIdle(uint32_t ms) {
        win32::AdvanceClock(ms);
        Idle();
    }
};

TEST_F(FifoStreaming, RefusedFifosAndChannelTextsLeaveTheFifoAlone) {
    standin::MakeFifo("three", 400, {num_type::kInt16, num_type::kInt16, num_type::kInt16});
    standin::MakeFifo("two", 400, {num_type::kInt16, num_type::kFloat64});
    standin::MakeFifo("one", 400, {num_type::kFloat32});
    standin::MakeFifo("nine", 400, std::vector<int32_t>(9, num_type::kInt16));
    standin::MakeFifo("many", 4000, std::vector<int32_t>(65, num_type::kInt16));
    standin::MakeFifo("bytes", 400, {num_type::kInt16, num_type::kInt8});
    standin::MakeFifo("complex", 400, {num_type::kFloat64 | num_type::kComplex});
    standin::MakeFifo("unsigned32", 400, {num_type::kUInt32});
    standin::MakeFifo("old", 400, {num_type::kInt16});
    standin::SetFifoField8(standin::FindFifo("old"), L::kVersion, 2);
    standin::MakeFifo("stopped", 400, {num_type::kInt16});
    standin::SetFifoField16(standin::FindFifo("stopped"), L::kRunning, 0);
    standin::MakeFifo("nochannels", 400, {num_type::kInt16});
    standin::SetFifoField32(standin::FindFifo("nochannels"), L::kDescription, 0);
    standin::MakeFifo("badmagic", 400, {num_type::kInt16});
    standin::SetFifoField32(standin::FifoDescription(standin::FindFifo("badmagic")), 0, 0x12345678);
    standin::MakeFifo("small", 30, {num_type::kInt16, num_type::kInt16});
    standin::MakeFifo("wide", 100, {num_type::kFloat64, num_type::kFloat64});
    const struct {
        std::string channelText;
        double scans;
        int32_t error;
    } cases[] = {
        {"two 0, 1", 10, 10029},                 // no ';'
        {"nosuch; 0", 10, 10032},
        {"old; 0", 10, 10033},
        {"stopped; 0", 10, 10034},
        {"nochannels; 0", 10, 10035},
        {"badmagic; 0", 10, 10036},
        {"bytes; 0, 1", 10, 10037},
        {"unsigned32; 0", 10, 10037},            // a type no value can be stored as
        {"complex; 0", 10, 10016},
        {"many; 0", 10, 10038},
        {"three; 0, 1", 10, 10031},
        {"three; 0, 1, 2, 3", 10, 10031},
        {"three; 0, 1, 8", 10, 10003},           // 8 inputs: channels 0 to 7
        {"nine; 0, 1, 2, 3, 4, 5, 6, 7, 0", 10, 10030},
        {"two; 0, a", 10, 10044},
        {"two; 0, {1", 10, 10017},
        {"two; 0, {1, 2", 10, 10057},
        {"two; 0 x", 10, 10058},
        {"two; 0 1", 10, 10031},                 // blanks are ignored: channel 1
        {"two; {0}} , 1", 10, 10058},
        {"two; 0, 1234", 10, 10003},             // a fourth channel digit
        {"two; 0, {1, 1234567}", 10, 10019},     // a seventh gain character
        {"two; 0, {1, 032767}", 10, 0},          // six are read
        {"two; 0, {1, 123456}", 10, 10019},      // gains no amplifier has
        {"two; 0, {1, 0}", 10, 10019},
        {"two; {0, -2}, 1", 10, 10019},
        {"two; 0, {1, 32768}", 10, 10019},
        {"two; 0, {1, -}", 10, 10019},
        {"two;", 10, 10044},
        {"two; 0, 1", 0, 10003},                 // scans per transfer
        {"two; 0, 1", std::nan(""), 10003},
        {"small; 0, 1", 8, 10040},               // 32 bytes of 16-bit codes
        {"wide; 0, 1", 8, 10040},                // 128 bytes of 64-bit floats
        {std::string("two; 0, 1 :") + std::string(400, ' '), 10, 10028},
    };
    for (const auto& c : cases) {
        const size_t notifications = Notifications();
        const FunctionResult r = Stream(c.channelText, c.scans);
        EXPECT_EQ(r.error, 0) << c.channelText;
        EXPECT_EQ(r.number, c.error == 0 ? 0 : 1) << c.channelText;
        EXPECT_EQ(AcqorError(), c.error) << c.channelText;
        if (c.error == 0) {
            acqor::StopAcquisition(1);
            continue;
        }
        EXPECT_EQ(acqor::Scan.Scanning, 0) << c.channelText;
        EXPECT_EQ(acqor::Scan.FifoHandle, nullptr) << c.channelText;
        for (const std::string& name : standin::FifoNames()) {
            EXPECT_EQ(Fed(standin::FindFifo(name)), 0) << c.channelText << " " << name;
            EXPECT_EQ(Written(standin::FindFifo(name)), 0) << c.channelText << " " << name;
        }
        EXPECT_EQ(Notifications(), notifications) << c.channelText;
    }
    // Unsigned 16-bit channels cannot be stored; on a unipolar 16-bit
    // board they are refused as unable to take its codes.
    standin::MakeFifo("u16", 400, {num_type::kUInt16});
    EXPECT_EQ(Stream("u16; 0").number, 1);
    EXPECT_EQ(AcqorError(), 10037);
    ASSERT_EQ(Number(Fn::fAcqor_InputConfig, {1, 1, 0, 10}), 0);
    EXPECT_EQ(Stream("u16; 0").number, 1);
    EXPECT_EQ(AcqorError(), 10059);
    // Another slot; a second stream while one runs.
    EXPECT_EQ(Stream("two; 0, 1", 10, 0, 1, "", 2).number, 1);
    EXPECT_EQ(AcqorError(), 10055);
}

TEST_F(FifoStreaming, EachChannelTypeGetsItsValueAndEveryValueIsAnnounced) {
    nidaq::SetGenerator(1, 100, 1, 0);  // code of channel c in scan k: 100 c + k
    Handle fifo = standin::MakeFifo("mix", 4000,
                                    {num_type::kInt16, num_type::kFloat64, num_type::kFloat32, num_type::kInt32},
                                    1e-3);
    const FunctionResult r = Stream("mix; 0, {1, 2}, 2, {3, -1} : sampleinterval = 1e-5", 10);
    ASSERT_EQ(r.number, 0);
    ASSERT_EQ(AcqorError(), 0);
    EXPECT_EQ(Fed(fifo), 1);
    EXPECT_NEAR(acqor::Scan.SampleInterval, 1e-5, 1e-12);
    EXPECT_EQ(standin::FifoText(fifo), "Channel Offset is      1e-05");
    EXPECT_EQ(standin::FifoInterval(fifo), acqor::Scan.ScanInterval);

    const size_t notifications = Notifications();
    AdvanceAndIdle(25);  // 25 scans are there: two transfers of 10
    EXPECT_EQ(Written(fifo), 20);
    EXPECT_EQ(Notifications(), notifications + 20 * 4);
    const double f = acqor::Board.InputFactor;
    const auto scans = standin::ReadFifoScans(fifo, 100, true);
    ASSERT_EQ(scans.size(), 20u);
    for (size_t k = 0; k < scans.size(); ++k) {
        EXPECT_EQ(scans[k][0], double(k)) << k;                        // raw code
        EXPECT_DOUBLE_EQ(scans[k][1], (100 + double(k)) * f / 2) << k;  // volts at gain 2
        EXPECT_FLOAT_EQ(float(scans[k][2]), float((200 + double(k)) * f)) << k;
        EXPECT_EQ(scans[k][3], 300 + double(k)) << k;                   // 32-bit raw code
    }
    AdvanceAndIdle(5);
    EXPECT_EQ(Written(fifo), 30);
    AdvanceAndIdle(0);
    EXPECT_EQ(Written(fifo), 30);  // no whole transfer ready
}

TEST_F(FifoStreaming, OneTransferPerIdleWithFlag0x40) {
    Handle fifo = standin::MakeFifo("f", 4000, {num_type::kInt16, num_type::kInt16}, 1e-3);
    ASSERT_EQ(Stream("f; 0, 1", 5, 0x40).number, 0);
    AdvanceAndIdle(30);
    EXPECT_EQ(Written(fifo), 5);
    Idle();
    EXPECT_EQ(Written(fifo), 10);
}

TEST_F(FifoStreaming, ALaggingReaderIsNeverOverrunAndValuesStartTheDataAreaAgain) {
    nidaq::SetGenerator(1, 100, 1, 0);
    // 16 + 2 bytes a scan; 230 bytes hold (230 - 8 + 1) / 18 = 12 scans, and
    // values do not come out even at the end of the data area.
    Handle fifo = standin::MakeFifo("lag", 230, {num_type::kFloat64, num_type::kInt16, num_type::kFloat64}, 1e-3);
    ASSERT_EQ(Stream("lag; 0, 1, 2", 4).number, 0);
    const double f = acqor::Board.InputFactor;
    int64_t lastScan = -1;
    int32_t read = 0;
    for (int round = 0; round < 40; ++round) {
        AdvanceAndIdle(7);
        const int32_t unread = Written(fifo) - standin::FifoField32(fifo, L::kScansRead);
        EXPECT_LE(unread, 12) << round;
        // The reader takes 3 scans every other round only.
        if (round % 2 != 0) continue;
        for (const std::vector<double>& scan : standin::ReadFifoScans(fifo, 3, true)) {
            ++read;
            const int64_t k = int64_t(scan[1]) - 100;  // channel 1's raw code
            EXPECT_GT(k, lastScan) << round;  // in order, none overwritten
            lastScan = k;
            EXPECT_DOUBLE_EQ(scan[0], double(k) * f) << round;
            EXPECT_DOUBLE_EQ(scan[2], (200 + double(k)) * f) << round;
        }
    }
    EXPECT_GT(read, 50);
    EXPECT_EQ(AcqorError(), 0);
}

// A stream that has run for hours has written more than 2^31 scans: the
// count wraps, and the room left is still what the reader has not taken.
TEST_F(FifoStreaming, AStreamCountsOnPastTwoToThe31ScansAndNeverOverrunsItsReader) {
    // 4 bytes a scan; 200 bytes hold (200 - 2 + 1) / 4 = 49 scans.
    Handle fifo = standin::MakeFifo("long", 200, {num_type::kInt16, num_type::kInt16}, 1e-3);
    const int32_t start = INT32_MAX - 2;
    standin::SetFifoField32(fifo, L::kScansWritten, start);
    standin::SetFifoField32(fifo, L::kScansRead, start);
    ASSERT_EQ(Stream("long; 0, 1", 5).number, 0);
    for (int round = 0; round < 20; ++round) {
        AdvanceAndIdle(10);
        const uint32_t unread = uint32_t(Written(fifo)) - uint32_t(standin::FifoField32(fifo, L::kScansRead));
        EXPECT_LE(unread, 49u) << round;
    }
    // The reader never came: the stream stopped writing where the room ended.
    EXPECT_EQ(uint32_t(Written(fifo)) - uint32_t(start), 45u);
    EXPECT_EQ(AcqorError(), 0);
}

TEST_F(FifoStreaming, ADriverFailureStopsTheStreamAndRunsTheErrorCommand) {
    Handle fifo = standin::MakeFifo("f", 4000, {num_type::kInt16}, 1e-3);
    ASSERT_EQ(Stream("f; 3", 5, 0, 1, "print \"lost\"").number, 0);
    AdvanceAndIdle(0);  // no data yet: nothing happens
    EXPECT_EQ(acqor::Scan.Scanning, 1);
    EXPECT_EQ(AcqorError(), 0);
    nidaq::InjectStatus(66, -10003);
    AdvanceAndIdle(10);
    EXPECT_EQ(AcqorError(), -10003);
    EXPECT_EQ(acqor::Scan.Scanning, 0);
    EXPECT_EQ(acqor::Scan.FifoMode, 0);
    EXPECT_EQ(Fed(fifo), 0);
    EXPECT_EQ(CommandsRun(), std::vector<std::string>{"print \"lost\""});
    EXPECT_EQ(Written(fifo), 0);
    AdvanceAndIdle(10);
    EXPECT_EQ(CommandsRun().size(), 1u);
}

TEST_F(FifoStreaming, TheStopAndTheResetEndTheStream) {
    Handle fifo = standin::MakeFifo("f", 4000, {num_type::kInt16}, 1e-3);
    EXPECT_EQ(Number(Fn::fAcqor_ScanFIFOStop, {1}), 1);
    EXPECT_EQ(AcqorError(), 10051);
    ASSERT_EQ(Stream("f; 0", 5).number, 0);
    EXPECT_EQ(Fed(fifo), 1);
    EXPECT_EQ(Stream("f; 0", 5).number, 1);
    EXPECT_EQ(AcqorError(), 10020);
    EXPECT_EQ(Number(Fn::fAcqor_ScanFIFOStop, {1}), 0);
    EXPECT_EQ(AcqorError(), 0);
    EXPECT_EQ(Fed(fifo), 0);
    EXPECT_EQ(acqor::Scan.Scanning, 0);
    ASSERT_EQ(Stream("f; 0", 5).number, 0);
    EXPECT_EQ(Number(Fn::fAcqor_ResetScan, {1}), 0);
    EXPECT_EQ(Fed(fifo), 0);
    EXPECT_EQ(acqor::Scan.FifoHandle, nullptr);
}

// A FIFO made again under the stream, even with the same name and layout,
// is not the one the stream was connected to: the next transfer stops the
// stream with 10032 and runs the error command, and neither record is
// written. The stop, the reset and a new experiment never reach the old
// record either.
TEST_F(FifoStreaming, AFifoMadeAgainUnderTheStreamEndsItWithoutWritingEitherRecord) {
    enum class End { Transfer, Stop, Reset, NewExperiment };
    struct Case {
        const char* what;
        std::vector<int32_t> againTypes;
        End end;
    };
    const std::vector<int32_t> types{num_type::kInt16, num_type::kFloat64};
    const Case cases[] = {
        {"the same layout, then a transfer", types, End::Transfer},
        {"one channel fewer, then a transfer", {num_type::kInt16}, End::Transfer},
        {"the same layout, then the stop", types, End::Stop},
        {"the same layout, then the reset", types, End::Reset},
        {"the same layout, then a new experiment", types, End::NewExperiment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Call(Fn::fAcqor_BoardReset, {1}).error, 0);
        standin::MakeWave("errors", num_type::kFloat64, {1});
        Handle first = standin::MakeFifo("f", 4000, types, 1e-3);
        ASSERT_EQ(Stream("f; 0, 1", 5, 0, 1, "errors[0] = errors[0] + 1").number, 0);
        AdvanceAndIdle(20);
        ASSERT_GT(Written(first), 0);
        Handle again = standin::MakeFifo("f", 4000, c.againTypes, 1e-3);
        switch (c.end) {
        case End::Transfer:
            AdvanceAndIdle(20);
            EXPECT_EQ(AcqorError(), 10032);
            EXPECT_EQ(standin::LookUpWave("errors")->Real(0), 1);
            break;
        case End::Stop:
            EXPECT_EQ(Number(Fn::fAcqor_ScanFIFOStop, {1}), 0);
            break;
        case End::Reset:
            EXPECT_EQ(Number(Fn::fAcqor_ResetScan, {1}), 0);
            break;
        case End::NewExperiment:
            Send(MessageNewExperiment);
            break;
        }
        EXPECT_EQ(acqor::Scan.Scanning, 0);
        EXPECT_EQ(acqor::Scan.FifoMode, 0);
        EXPECT_EQ(acqor::Scan.FifoHandle, nullptr);
        EXPECT_EQ(Written(again), 0);
        EXPECT_EQ(Fed(again), 0);
        EXPECT_EQ(standin::FifoField32(again, L::kWriteOffset), 0);
        AdvanceAndIdle(20);
        EXPECT_EQ(Written(again), 0);
    }
}

// A board of device type 263 scans lists of 1, 2, 4, 8 or 16 positions:
// 3 channels are scanned as 4, 5 as 8 and 9 as 16, the added positions
// repeating the last channel (on boards with gains per channel) or taking
// the channels above the highest (with one gain). Each transfer takes whole
// scans of the list the board runs, and the FIFO gets its own channels only:
// channel c of scan k reads 100 c + k.
TEST_F(FifoStreaming, ABoardThatRoundsItsScanListStreamsWholeScansOfIt) {
    nidaq::SetBoard(1, 263);
    nidaq::SetDeviceInfo(1, 11060, 16);
    nidaq::SetGenerator(1, 100, 1, 0);
    ASSERT_EQ(Call(Fn::fAcqor_BoardReset, {1}).error, 0);
    struct Case {
        const char* channels;
        std::vector<int> listed;
        int positions;
    };
    const Case cases[] = {
        {"2, 0, 1", {2, 0, 1}, 4},
        {"4, 0, 1, 2, 3", {4, 0, 1, 2, 3}, 8},
        {"8, 0, 1, 2, 3, 4, 5, 6, 7", {8, 0, 1, 2, 3, 4, 5, 6, 7}, 16},
    };
    for (double gainPerChannel : {1.0, 0.0}) {
        ASSERT_EQ(Number(Fn::fAcqor_SetInputChans, {1, 16, 16, gainPerChannel, 1}), 0);
        ASSERT_EQ(Number(Fn::fAcqor_InputConfig, {1, 0, 0, 20}), 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.channels) + (gainPerChannel != 0 ? ", gains per channel" : ", one gain"));
            const size_t n = c.listed.size();
            Handle fifo = standin::MakeFifo("f", 60000, std::vector<int32_t>(n, num_type::kInt16), 1e-3);
            nidaq::ClearLog();
            ASSERT_EQ(Stream("f; " + std::string(c.channels), 5, 0x40).number, 0);
            EXPECT_EQ(AcqorError(), 0);
            AdvanceAndIdle(20);
            AdvanceAndIdle(0);
            const std::string monitor = "DAQ_Monitor(1, -1, 1, " + std::to_string(5 * c.positions) + ")";
            size_t monitors = 0;
            for (const std::string& line : nidaq::LogLines()) {
                if (line.rfind("DAQ_Monitor(", 0) != 0) continue;
                ++monitors;
                EXPECT_EQ(line.substr(0, monitor.size()), monitor);
            }
            EXPECT_EQ(monitors, 2u);
            const auto scans = standin::ReadFifoScans(fifo, 100, true);
            ASSERT_EQ(scans.size(), 10u);
            for (size_t k = 0; k < scans.size(); ++k) {
                ASSERT_EQ(scans[k].size(), n);
                for (size_t i = 0; i < n; ++i) EXPECT_EQ(scans[k][i], 100.0 * c.listed[i] + double(k)) << k << " " << i;
            }
            ASSERT_EQ(Number(Fn::fAcqor_ScanFIFOStop, {1}), 0);
        }
    }
}

// In demo mode the stream's scans are those the board would give, as the
// scan functions' demo scans are: one instant of the demo signal per scan,
// each channel at its place in the scan list (on a board without gains per
// channel, every channel from the highest listed one down to 0).
TEST_F(FifoStreaming, InDemoModeEachChannelGetsWhatADemoScanOfItGives) {
    ASSERT_EQ(Call(Fn::fAcqor_SetDemoMode, {1}).error, 0);
    ASSERT_EQ(Call(Fn::fAcqor_BoardReset, {1}).error, 0);
    ASSERT_EQ(Number(Fn::fAcqor_SetInputChans, {1, 8, 12, 0, 1}), 0);
    ASSERT_EQ(Number(Fn::fAcqor_InputConfig, {1, 0, 0, 20}), 0);
    Handle fifo = standin::MakeFifo("f", 4000, {num_type::kFloat64, num_type::kFloat64}, 1e-3);
    acqor::DemoTime = 0.5;
    ASSERT_EQ(Stream("f; 0, 3", 6).number, 0);
    Idle();
    const auto scans = standin::ReadFifoScans(fifo, 100, false);
    ASSERT_EQ(scans.size(), 6u);
    ASSERT_EQ(Number(Fn::fAcqor_ScanFIFOStop, {1}), 0);

    standin::Wave& w0 = standin::MakeWave("w0", num_type::kFloat64, {6});
    standin::Wave& w3 = standin::MakeWave("w3", num_type::kFloat64, {6});
    w0.SetScaling(0, 1e-3, 0);
    acqor::DemoTime = 0.5;
    ASSERT_EQ(Call(Fn::fAcqor_ScanWaves, {FunctionArg::Num(1), FunctionArg::Num(1), FunctionArg::Str("w0,0;w3,3"),
                                          FunctionArg::Num(0)})
                  .number,
              0);
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_DOUBLE_EQ(scans[k][0], w0.Real(int32_t(k))) << k;
        EXPECT_DOUBLE_EQ(scans[k][1], w3.Real(int32_t(k))) << k;
    }
    EXPECT_NE(scans[0][0], scans[1][0]);
}

TEST_F(FifoStreaming, DemoModeMakesOneTransferPerIdle) {
    ASSERT_EQ(Call(Fn::fAcqor_SetDemoMode, {1}).error, 0);
    Handle fifo = standin::MakeFifo("f", 4000, {num_type::kInt16, num_type::kFloat32}, 1e-3);
    nidaq::ClearLog();
    ASSERT_EQ(Stream("f; 0, 1", 6).number, 0);
    Idle();
    Idle();
    EXPECT_EQ(Written(fifo), 12);
    const auto scans = standin::ReadFifoScans(fifo, 100, false);
    ASSERT_EQ(scans.size(), 12u);
    bool varies = false;
    for (const auto& s : scans) varies = varies || s[0] != scans[0][0];
    EXPECT_TRUE(varies);
    for (const std::string& line : nidaq::LogLines()) EXPECT_EQ(line.find("DAQ_Monitor"), std::string::npos);
}

}  // namespace
}  // namespace acqor_test
