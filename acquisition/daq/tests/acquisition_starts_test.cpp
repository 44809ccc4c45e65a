// Starting a single-buffered acquisition: the driver calls for each kind of
// board, the failing routine named, and the waves' x scaling.
#include "acqor_fixture.h"

#include "acquisition_starts.h"
#include "board_description.h"
#include "error_state.h"
#include "scan_parameters.h"
#include "scan_state.h"

#include <standin/waves.h>

namespace acqor_test {
namespace {

namespace num_type = standin::num_type;

// Each test starts with a type 204 board reset in slot 1, two ten-point waves of different number
// types, an empty scan state and an empty driver log. A test sets the Board fields for the kind of
// board it wants, fills the scan state through List, starts the acquisition and compares the
// driver's log.
class SingleStart : public AcqorTest {
protected:
    void SetUp() override {
        AcqorTest::SetUp();
        StartAndIdle();
        ResetBoardIn(1, 204);
        standin::MakeWave("w0", num_type::kFloat64, {10});
        standin::MakeWave("w1", num_type::kFloat32, {10});
        // The scan state is a global that outlives a test, so it is replaced whole; otherwise
        // values of an earlier test could reach the first start of this one.
        acqor::Scan = acqor::ScanState{};
        nidaq::ClearLog();
    }
    void TearDown() override {
        // The stop comes before the base class resets the host and the driver, while the waves and
        // the driver state it works on still exist.
        acqor::StopAcquisition(1);
        AcqorTest::TearDown();
    }
    // The list parsed into the scan state as a scan function does.
    void List(const char* text, int16_t perChannel) {
        char buffer[acqor::kScanTextBufferSize];
        std::snprintf(buffer, sizeof buffer, "%s", text);
        acqor::ScanList list;
        // Set to 7 before the parse, and read after it as the highest channel named in the list.
        list.highestChannel = 7;
        ASSERT_EQ(acqor::ParseScanParameters(buffer, acqor::Scan.ScanWaveTable, list, 1,
                                             perChannel ? acqor::Scan.MIO_ChanList : nullptr,
                                             perChannel ? acqor::Scan.MIO_GainList : nullptr),
                  0);
        acqor::Scan.ScanPoints = list.points;
        acqor::Scan.ScanInterval = list.interval;
        acqor::Scan.Gain = 1;
        acqor::Scan.Device = 1;
        acqor::Scan.DoMIO = perChannel;
        // One entry is the single-channel case: "w0,3" gives WhichChan 3, and the start then calls
        // DAQ_Start on channel 3 instead of a scan routine.
        if (list.entries == 1) {
            acqor::Scan.NumChans = 1;
            acqor::Scan.DoingOneChan = 1;
            acqor::Scan.WhichChan = int16_t(list.highestChannel);
        } else {
            // With a gain per channel just the listed channels are scanned. Without it the board
            // runs from the highest channel down to 0, so the unlisted ones count too: a list
            // naming channels 3 and 1 gives 4, not 2.
            acqor::Scan.NumChans = int16_t(perChannel ? list.entries : list.highestChannel + 1);
        }
    }
};

// Ten points of two channels make 20 samples. At 1 ms per scan, a board without gain per channel
// gets 1 ms / 2 = 500 ticks of 1 µs per sample. The E Series board gets 20000 ticks of 50 ns per
// scan and 9850 per channel, and 2 * 9850 = 19700 fits within the scan. With conversion 3 the
// interval arguments are 0.
TEST_F(SingleStart, EachKindOfBoardGetsItsDriverCalls) {
    struct Case {
        const char* text;
        int16_t eSeries, perChannel, conversion;
        double xDelta;
        std::vector<std::string> calls;
    };
    standin::LookUpWave("w0")->SetScaling(0, 1e-3, 0);
    const Case cases[] = {
        {"w0,1;w1,0", 0, 0, 0, 1e-3,
         {"DAQ_Config(1, 0, 0) -> 0", "Lab_ISCAN_Start(1, 2, 1, buffer, 20, 1, 500, 0) -> 0"}},
        {"w0,0;w1,1", 1, 1, 0, 1e-3,
         {"DAQ_Config(1, 0, 0) -> 0", "Scan_Mode_Config(1, 0) -> 0", "SCAN_Setup(1, 2, [0/1 1/1]) -> 0",
          "SCAN_IntStart(1, buffer, 20, -3, 9850, -3, 20000) -> 0"}},
        {"w0,3", 1, 1, 0, 1e-3, {"DAQ_Config(1, 0, 0) -> 0", "DAQ_Start(1, 3, 1, buffer, 10, -3, 20000) -> 0"}},
        {"w0,1;w1,0", 0, 0, 3, 1e-3,
         {"DAQ_Config(1, 0, 3) -> 0", "Lab_ISCAN_Start(1, 2, 1, buffer, 20, 0, 0, 0) -> 0"}},
    };
    for (const Case& c : cases) {
        // The previous case is stopped before List overwrites its scan state, and the log is
        // cleared further down, so that driver calls of the stop cannot mix with the expected
        // ones.
        acqor::StopAcquisition(1);
        acqor::Board.ESeries = c.eSeries;
        acqor::Board.AI_GainPerChan = c.perChannel;
        List(c.text, c.perChannel);
        nidaq::ClearLog();
        // Starts at -1, so that a start which never writes the status fails the check for 0.
        int32_t status = -1;
        EXPECT_EQ(acqor::StartSingleBufferScan(1, status, 0, c.conversion, c.perChannel), 0) << c.text;
        EXPECT_EQ(status, 0);
        EXPECT_EQ(nidaq::LogLines(), c.calls) << c.text;
        ASSERT_NE(acqor::Scan.AcquisitionBuffer, nullptr);
    }
}

TEST_F(SingleStart, OtherBoardsScaleTheirWavesInScanOrderFromTheHighestChannel) {
    acqor::Board.ESeries = 0;
    acqor::Board.AI_GainPerChan = 0;
    // The offset of 5 must not survive: the start replaces it with the wave's delay within the
    // scan.
    standin::LookUpWave("w0")->SetScaling(0, 1e-3, 5);
    List("w0,0;w1,1", 0);
    int32_t status = 0;
    ASSERT_EQ(acqor::StartSingleBufferScan(1, status, 0, 0, 0), 0);
    // Position 0 is channel 1 (w1), position 1 channel 0 (w0), 0.5 ms later.
    EXPECT_DOUBLE_EQ(standin::LookUpWave("w1")->Delta(0), 1e-3);
    EXPECT_DOUBLE_EQ(standin::LookUpWave("w1")->Offset(0), 0);
    EXPECT_DOUBLE_EQ(standin::LookUpWave("w0")->Delta(0), 1e-3);
    EXPECT_DOUBLE_EQ(standin::LookUpWave("w0")->Offset(0), 0.5e-3);
    EXPECT_DOUBLE_EQ(PackageVariable("Acqor_Scan_Interval")->real, 1e-3);
    // One scan of 1 ms shared by two channels leaves 0.5 ms per sample, which is also the offset
    // w0 gets for being converted second.
    EXPECT_DOUBLE_EQ(PackageVariable("Acqor_Sample_Interval")->real, 0.5e-3);
}

TEST_F(SingleStart, AFailingRoutineIsNamedAndItsStatusReturned) {
    acqor::Board.ESeries = 1;
    acqor::Board.AI_GainPerChan = 1;
    struct Case {
        int ordinal;
        const char* context;
    };
    // Ordinals 21 and 63 are different driver routines but give the same context, so the text does
    // not tell which of the two failed.
    for (const Case& c : {Case{72, "From NI function DAQ_Config"}, Case{21, "From NI function SCAN_Setup"},
                          Case{63, "From NI function SCAN_Setup"}, Case{64, "From NI function SCAN_IntStart"}}) {
        acqor::StopAcquisition(1);
        // Set anew in each round, so that the interval does not depend on what the previous start
        // left in the wave.
        standin::LookUpWave("w0")->SetScaling(0, 1e-3, 0);
        List("w0,0;w1,1", 1);
        nidaq::InjectStatus(c.ordinal, -10403);
        int32_t status = 0;
        EXPECT_EQ(acqor::StartSingleBufferScan(1, status, 0, 0, 1), 10009) << c.ordinal;
        EXPECT_EQ(status, -10403);
        EXPECT_STREQ(acqor::ErrorState.context, c.context);
        // An injected status stays until it is set to 0. Left in place, the failure of DAQ_Config,
        // which is called first, would hide the later ones.
        nidaq::InjectStatus(c.ordinal, 0);
    }
    acqor::StopAcquisition(1);
    List("w0,0", 1);
    int32_t status = 0;
    nidaq::ClearLog();
    // Slot 2 is not the configured one, which gives 10055; the 700 s interval below gives 10005 in
    // the right slot.
    EXPECT_EQ(acqor::StartSingleBufferScan(2, status, 0, 0, 1), 10055);
    acqor::Scan.ScanInterval = 700;
    EXPECT_EQ(acqor::StartSingleBufferScan(1, status, 0, 0, 1), 10005);
    // Neither reached the driver nor made a buffer.
    EXPECT_TRUE(nidaq::LogLines().empty());
    EXPECT_EQ(acqor::Scan.AcquisitionBuffer, nullptr);
}

TEST_F(SingleStart, ADoubleBufferedStartChecksTheExternalOptionsAndUndoesAFailedStart) {
    acqor::Board.ESeries = 0;
    acqor::Board.AI_GainPerChan = 0;
    acqor::Board.hasExternalGate = 0;
    acqor::Board.multipleExternalOptionsOK = 0;
    standin::LookUpWave("w0")->SetScaling(0, 1e-3, 0);
    List("w0,1;w1,0", 0);
    int32_t status = 0;
    struct Refusal {
        int16_t trigger, conversion, gate;
        int32_t error;
    };
    // Without a gate input, asking for a gate gives 10054. A trigger together with conversion 1
    // gives 10053 when options cannot be combined, and conversion 2 gives the same error on its
    // own.
    for (const Refusal& r : {Refusal{0, 0, 1, 10054}, Refusal{1, 1, 0, 10053}, Refusal{0, 2, 0, 10053}}) {
        EXPECT_EQ(acqor::StartDoubleBufferScan(1, status, 80, r.trigger, r.conversion, r.gate, 0), r.error);
        EXPECT_TRUE(nidaq::LogLines().empty());
    }
    EXPECT_EQ(acqor::StartDoubleBufferScan(1, status, 80, 1, 0, 0, 0), 0);
    // Double buffering is turned off first and on again only after DAQ_Config. The start then gets
    // the 80 samples passed in as its buffer size, not the 20 that the waves hold.
    EXPECT_EQ(nidaq::LogLines(),
              (std::vector<std::string>{"DAQ_DB_Config(1, 0) -> 0", "DAQ_Config(1, 1, 0) -> 0", "DAQ_DB_Config(1, 1) -> 0",
                                        "Lab_ISCAN_Start(1, 2, 1, buffer, 80, 1, 500, 0) -> 0 [double-buffered]"}));
    EXPECT_NE(acqor::Scan.DriverBuffer, nullptr);
    acqor::StopAcquisition(1);

    // A failed start turns double buffering off and stops everything.
    List("w0,1;w1,0", 0);
    nidaq::ClearLog();
    nidaq::InjectStatus(169, -10403);
    EXPECT_EQ(acqor::StartDoubleBufferScan(1, status, 80, 0, 0, 0, 0), 10009);
    // The status stays that of the failed start, although Clear_Acquisition answers -10608 during
    // the clean-up. That answer does not end the clean-up either: the calls after it are still
    // made.
    EXPECT_EQ(status, -10403);
    EXPECT_STREQ(acqor::ErrorState.context, "From NI function Lab_ISCAN_Start");
    EXPECT_EQ(acqor::Scan.DriverBuffer, nullptr);
    // The wave table is emptied as well, so List has to run again before another start.
    EXPECT_EQ(acqor::Scan.ScanWaveTable[0].wave, nullptr);
    EXPECT_EQ(nidaq::LogLines(),
              (std::vector<std::string>{"DAQ_DB_Config(1, 0) -> 0", "DAQ_Config(1, 0, 0) -> 0", "DAQ_DB_Config(1, 1) -> 0",
                                        "Lab_ISCAN_Start(1, 2, 1, buffer, 80, 1, 500, 0) -> -10403",
                                        "DAQ_DB_Config(1, 0) -> 0", "Clear_Acquisition(1) -> -10608",
                                        "Clear_Conversions(1) -> 0", "DAQ_DB_Config(1, 0) -> 0",
                                        "DAQ_StopTrigger_Config(1, 0, 1000) -> 0"}));
    nidaq::InjectStatus(169, 0);
}

}  // namespace
}  // namespace acqor_test
