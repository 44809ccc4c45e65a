// Intervals as timebase codes and counts, the scan list of the boards that
// scan powers of two, and the intervals a scan start chooses.
#include "acqor_fixture.h"

#include "board_description.h"
#include "error_state.h"
#include "scan_state.h"
#include "single_point.h"
#include "timebases.h"
#include "waveform_state.h"

#include <cmath>
#include <limits>

namespace acqor_test {
namespace {

// Checks how intervals in seconds become a timebase code and a count, from the single conversion
// up to the choice a scan start makes. The first three tests call the conversions directly with
// tables of intervals. The ScanStart tests set the global Board, Scan and Waveform fields first,
// then call the functions that read them and look at what those leave in Scan. Intervals are
// passed by reference and come back as the ones the counts really give. Tests therefore work on
// copies, or set the interval anew before a call.
constexpr double kTimebaseNaN = std::numeric_limits<double>::quiet_NaN();

// The finest unit whose count fits 65535 is taken. The units follow from the rows: code 1 is 1 us,
// 2 is 10 us, 3 is 100 us, 4 is 1 ms, 5 is 10 ms, and -3 is 50 ns. So 0.5 s would be 500000 counts
// of 1 us and becomes 50000 of 10 us. Counts are rounded: 1234.56 becomes 1235, and the interval
// comes back as 1.235 ms. A count that rounds to 0 is error 10004, one too large for the coarsest
// unit 10005.
TEST(Timebases, IntervalsBecomeACodeAndACountOfItsUnit) {
    struct Case {
        double interval;
        bool fast, limitCheck;
        // The code the interval has to end up with, 0 for no demand. 0.5 s needs code 2, so a
        // demand of 3 gives 10025.
        int16_t required;
        int32_t error;
        int16_t code;
        int32_t count;
        double produced;
    };
    const Case cases[] = {
        {1e-3, false, false, 0, 0, 1, 1000, 1e-3},
        {0.5, false, false, 0, 0, 2, 50000, 0.5},
        {600, false, false, 0, 0, 5, 60000, 600},
        {655.35, false, false, 0, 0, 5, 65535, 655.35},
        {700, false, false, 0, 10005, 0, 0, 700},
        {20, false, false, 0, 0, 4, 20000, 20},
        {5, false, false, 0, 0, 3, 50000, 5},
        {0.05, false, false, 0, 0, 1, 50000, 0.05},
        {1.23456e-3, false, false, 0, 0, 1, 1235, 1.235e-3},
        {0.4e-6, false, false, 0, 10004, 1, 0, 0.4e-6},
        {0, false, false, 0, 10004, 1, 0, 0},
        {-1, false, false, 0, 10004, 1, 0, -1},
        {kTimebaseNaN, false, false, 0, 10004, 0, 0, kTimebaseNaN},
        {0.5, false, false, 3, 10025, 2, 50000, 0.5},
        {0.5, false, false, 2, 0, 2, 50000, 0.5},
        {20e-6, true, false, 0, 0, -3, 400, 20e-6},
        {1e-3, true, false, 0, 0, -3, 20000, 1e-3},
        {0.5, true, false, 0, 0, 2, 50000, 0.5},
        {0.5, true, false, 3, 0, 2, 50000, 0.5},  // the fast clock takes no required code
        {0.7, true, false, 0, 10005, 0, 0, 0.7},
        {10e-9, true, false, 0, 10004, -3, 0, 10e-9},
        {5e-5, false, true, 0, 10004, 0, 0, 5e-5},  // below the update limit of 1e-4
        {1e-4, false, true, 0, 0, 1, 100, 1e-4},
    };
    // Counts for the rows with limitCheck: 5e-5 lies below it and is refused, while 1e-4 itself
    // passes.
    acqor::UpdateLimit = 1e-4;
    for (const Case& c : cases) {
        // A copy, because the conversion writes the produced interval back and the table is const.
        double interval = c.interval;
        int16_t code = 0;
        int32_t count = 0;
        EXPECT_EQ(acqor::IntervalToTimebase(interval, code, count, c.required, c.fast, c.limitCheck), c.error)
            << c.interval << (c.fast ? " fast" : "");
        // With 10025 the code and count are still worked out and compared. For the other errors
        // the table's code and count are not looked at.
        if (c.error == 0 || c.error == 10025) {
            EXPECT_EQ(code, c.code) << c.interval;
            EXPECT_EQ(count, c.count) << c.interval;
        }
        // NaN equals nothing, itself included, so it needs a check of its own.
        if (std::isnan(c.produced)) {
            EXPECT_TRUE(std::isnan(interval));
        } else {
            EXPECT_NEAR(interval, c.produced, std::abs(c.produced) * 1e-12 + 1e-18) << c.interval;
        }
    }
    // The limit is a global and would otherwise stay set for tests that run later.
    acqor::UpdateLimit = 0;
}

TEST(Timebases, ScanAndSampleClocksShareAUnitOrCountApart) {
    struct Case {
        double scan, sample;
        // With same set, the scan is counted in the sample's unit. A 20 us sample on the fast
        // clock takes 50 ns, in which a 0.5 s scan would be 10000000 counts, hence 10005, although
        // alone it would fit code 2.
        bool fast, same;
        int32_t error;
        int16_t scanCode;
        int32_t scanCount;
        int16_t sampleCode;
        int32_t sampleCount;
    };
    const Case cases[] = {
        {1e-3, 10e-6, false, false, 0, 1, 1000, 1, 10},
        {1e-3, 10e-6, false, true, 0, 1, 1000, 1, 10},
        {1e-3, 20e-6, true, true, 0, -3, 20000, -3, 400},
        {0.5, 20e-6, true, true, 10005, 0, 0, -3, 400},
        {0.5, 2e-6, false, true, 10005, 0, 0, 1, 2},    // 250000 counts would wrap in 16 bits
        {0.4e-6, 2e-6, false, true, 10004, 0, 0, 1, 2},  // a scan shorter than one count
        {1e-3, 0.7, true, true, 10005, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        double scan = c.scan, sample = c.sample;
        int16_t scanCode = 0, sampleCode = 0;
        int32_t scanCount = 0, sampleCount = 0;
        EXPECT_EQ(acqor::ScanAndSampleTimebases(scan, scanCode, scanCount, sample, sampleCode, sampleCount, 0, c.fast,
                                                c.same),
                  c.error)
            << c.scan << " " << c.sample;
        // After an error the codes and counts are not compared.
        if (c.error != 0) continue;
        EXPECT_EQ(scanCode, c.scanCode) << c.scan;
        EXPECT_EQ(scanCount, c.scanCount) << c.scan;
        EXPECT_EQ(sampleCode, c.sampleCode) << c.scan;
        EXPECT_EQ(sampleCount, c.sampleCount) << c.scan;
        if (c.same) {
            // These scan intervals are whole counts of the shared unit, so they must come back
            // exactly as given.
            EXPECT_EQ(scan, c.scan);
        }
    }
}

// The settling time is 15 us: at 1 ms, 20000 counts of 50 ns less 300 leave 19700, or 4925 for
// each of 4 channels. At 0.5 s it is 1.5 counts of 10 us, and 49998.5 is cut to 49998. A 20 us
// scan leaves 5 us, which in floating point falls just short of 100 counts and gives 99. A scan of
// exactly 15 us leaves nothing to sample in and is refused.
TEST(Timebases, ESeriesSamplesSpreadOverTheScanLessTheSettlingTime) {
    struct Case {
        double scan;
        int32_t channels;
        int32_t error;
        int16_t code;
        int32_t scanCount, sampleCount;
        double sampleInterval;
    };
    const Case cases[] = {
        {1e-3, 4, 0, -3, 20000, 4925, 246.25e-6},
        {0.5, 1, 0, 2, 50000, 49998, 0.49998},
        {0.5, 2, 0, 2, 50000, 24999, 0.24999},
        {20e-6, 1, 0, -3, 400, 99, 4.95e-6},  // counts are truncated
        {10e-6, 1, 10004, 0, 0, 0, 0},  // shorter than the settling time
        {15e-6, 1, 10004, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        double scan = c.scan, sampleInterval = 0;
        int16_t scanCode = 0, sampleCode = 0;
        int32_t scanCount = 0, sampleCount = 0;
        EXPECT_EQ(acqor::ESeriesScanTimebases(scan, scanCode, scanCount, sampleCode, sampleCount, c.channels,
                                              sampleInterval),
                  c.error)
            << c.scan;
        if (c.error != 0) continue;
        EXPECT_EQ(scanCode, c.code) << c.scan;
        EXPECT_EQ(sampleCode, c.code) << c.scan;
        EXPECT_EQ(scanCount, c.scanCount) << c.scan;
        EXPECT_EQ(sampleCount, c.sampleCount) << c.scan;
        EXPECT_NEAR(sampleInterval, c.sampleInterval, 1e-15) << c.scan;
    }
}

class ScanStart : public AcqorTest {
protected:
    void SetUp() override {
        AcqorTest::SetUp();
        StartAndIdle();
        ResetBoardIn(1, 204);
        // Scan is global, so the list, intervals and codes of an earlier test are wiped here.
        acqor::Scan = acqor::ScanState{};
    }
    // A missing variable and one still holding the NaN mark look the same to the caller: both mean
    // that nothing was published.
    double Package(const char* name) {
        standin::Variable* v = PackageVariable(name);
        return v == nullptr ? kTimebaseNaN : v->real;
    }
};

TEST_F(ScanStart, Device263ScansPowersOfTwoRepeatingTheLastPosition) {
    acqor::Board.deviceType = 263;
    struct Case {
        int16_t listed, scanned;
    };
    // A list of 5 grows to 8, with positions 5 to 7 repeating the fifth entry. Lengths that are
    // powers of two stay, and so does 20, which lies beyond 16.
    for (const Case& c : std::initializer_list<Case>{{1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {7, 8}, {8, 8},
                                                     {9, 16}, {16, 16}, {20, 20}}) {
        acqor::Scan = acqor::ScanState{};
        for (int16_t i = 0; i < c.listed; ++i) {
            // Channel and gain differ at every position, so a fill from the wrong entry shows. For
            // 5 listed, the repeats must be channel 14 with gain 5.
            acqor::Scan.MIO_ChanList[i] = int16_t(i + 10);
            acqor::Scan.MIO_GainList[i] = int16_t(i + 1);
        }
        acqor::Scan.NumChans = c.listed;
        acqor::RoundScanList();
        EXPECT_EQ(acqor::Scan.NumChans, c.scanned) << c.listed;
        for (int16_t i = c.listed; i < c.scanned; ++i) {
            EXPECT_EQ(acqor::Scan.MIO_ChanList[i], c.listed - 1 + 10) << c.listed;
            EXPECT_EQ(acqor::Scan.MIO_GainList[i], c.listed) << c.listed;
        }
    }
    // The rounding belongs to device type 263; on another type a list of 5 stays 5.
    acqor::Board.deviceType = 204;
    acqor::Scan = acqor::ScanState{};
    acqor::Scan.NumChans = 5;
    acqor::RoundScanList();
    EXPECT_EQ(acqor::Scan.NumChans, 5);
}

TEST_F(ScanStart, IntervalsFollowTheBoardAndArePublished) {
    struct Case {
        int16_t eSeries, gainPerChannel, conversion, channels;
        double scanInterval, sampleInterval;
        int32_t error;
        double scanOut, sampleOut;
        int16_t scanCode;
        // Where the scan interval is split over the channels, this is the count of one share: 1 ms
        // over 4 channels is 250 counts of 1 us. Over 3 channels it is 333 after rounding, which
        // makes the scan 999 us and not 1 ms.
        int32_t scanCount;
    };
    const Case cases[] = {
        // E-series without a sample interval
        {1, 1, 0, 4, 1e-3, 0, 0, 1e-3, 246.25e-6, -3, 20000},
        // other boards: the scan interval split over the channels
        {0, 0, 0, 4, 1e-3, 0, 0, 1e-3, 250e-6, 1, 250},
        {0, 0, 2, 3, 1e-3, 0, 0, 3 * 333e-6, 333e-6, 1, 333},
        // conversion code 1 on them computes nothing
        {0, 0, 1, 2, 1e-3, 0, 0, 1e-3, 0.5e-3, 0, 0},
        // code 3 reports no scan interval
        {1, 1, 3, 2, 1e-3, 0, 0, 0, 0, 0, 0},
        // a sample interval given: one unit for both on boards without gains per channel
        {0, 0, 0, 2, 1e-3, 10e-6, 0, 1e-3, 10e-6, 1, 1000},
        {0, 1, 0, 2, 1e-3, 10e-6, 0, 1e-3, 10e-6, 1, 1000},
        // too slow
        {0, 0, 0, 1, 700, 0, 10005, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        acqor::Scan = acqor::ScanState{};
        acqor::Board.ESeries = c.eSeries;
        acqor::Board.AI_GainPerChan = c.gainPerChannel;
        acqor::Scan.NumChans = c.channels;
        acqor::Scan.ScanInterval = c.scanInterval;
        acqor::Scan.SampleInterval = c.sampleInterval;
        // NaN marks both variables as untouched, so a value from the previous row cannot pass for
        // a new one.
        acqor::SetAcqorNumber("Acqor_Scan_Interval", kTimebaseNaN);
        acqor::SetAcqorNumber("Acqor_Sample_Interval", kTimebaseNaN);
        // Choosing the intervals changes Scan but leaves the package variables alone. A start that
        // fails afterwards thus does not show a script intervals that never ran.
        EXPECT_EQ(acqor::SelectScanIntervals(c.conversion), c.error) << c.scanInterval << " " << c.conversion;
        if (c.error != 0) {
            EXPECT_TRUE(std::isnan(Package("Acqor_Scan_Interval")));
            continue;
        }
        // Published by the start once the board has taken it.
        EXPECT_TRUE(std::isnan(Package("Acqor_Scan_Interval")));
        acqor::PublishScanIntervals();
        EXPECT_NEAR(Package("Acqor_Scan_Interval"), c.scanOut, 1e-15) << c.channels << " " << c.conversion;
        EXPECT_NEAR(Package("Acqor_Sample_Interval"), c.sampleOut, 1e-15) << c.channels << " " << c.conversion;
        EXPECT_EQ(acqor::Scan.ScanTimebase, c.scanCode) << c.channels << " " << c.conversion;
        EXPECT_EQ(acqor::Scan.ScanCount, c.scanCount) << c.channels << " " << c.conversion;
    }
}

TEST_F(ScanStart, AClockTheWaveformGeneratorHoldsMustBeKept) {
    acqor::Board.ESeries = 0;
    acqor::Board.AI_GainPerChan = 0;
    acqor::Waveform.running = 1;
    // The generator holds code 3, the 100 us unit.
    acqor::Waveform.timebase = 3;
    acqor::Scan.NumChans = 1;
    // A generator on another board binds nothing here.
    acqor::Waveform.slot = int16_t(acqor::Scan.Device + 1);
    acqor::Scan.ScanInterval = 0.5;  // needs code 2
    EXPECT_EQ(acqor::SelectScanIntervals(0), 0);
    EXPECT_EQ(acqor::Scan.ScanTimebase, 2);
    // Now the generator is on the scan's own board. 0.5 s would also be 5000 counts of 100 us, but
    // the choice takes the finest unit, code 2, and the mismatch is refused with 10026 instead of
    // being counted in the held unit.
    acqor::Waveform.slot = int16_t(acqor::Scan.Device);
    acqor::Scan.ScanInterval = 0.5;
    EXPECT_EQ(acqor::SelectScanIntervals(0), 10026);
    // 1 s is 100000 counts of 10 us, too many for 16 bits, so it takes code 3 by itself and agrees
    // with the generator.
    acqor::Scan.ScanInterval = 1.0;  // code 3
    EXPECT_EQ(acqor::SelectScanIntervals(0), 0);
    EXPECT_EQ(acqor::Scan.ScanTimebase, 3);
    EXPECT_EQ(acqor::Scan.ScanCount, 10000);
    // With gains per channel the board has clocks of its own.
    acqor::Board.AI_GainPerChan = 1;
    // The same interval that was refused above, with the generator still running on this board.
    acqor::Scan.ScanInterval = 0.5;
    EXPECT_EQ(acqor::SelectScanIntervals(0), 0);
    // Waveform is global too, and a running flag left behind could make later tests refuse their
    // calls.
    acqor::Waveform.running = 0;
}

}  // namespace
}  // namespace acqor_test
