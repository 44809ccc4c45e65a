// Codes of the acquisition buffer as volts in the held waves, and the demo
// samples that stand in for a board.
#include "acqor_fixture.h"

#include "board_description.h"
#include "demo_samples.h"
#include "scan_state.h"
#include "transfers.h"

#include <standin/waves.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace acqor_test {
namespace {

namespace num_type = standin::num_type;

// Fixture for the transfer tests. Wave a_ is held for channel 1 and b_ for channel 0, and the scan
// order is 1 then 0, so buffer position 0 belongs to a_ and position 1 to b_. Channel and position
// differ on purpose in every expected value: a transfer that indexed the wave table by position
// would swap the two waves.
class Transfers : public AcqorTest {
protected:
    void SetUp() override {
        AcqorTest::SetUp();
        StartAndIdle();
        acqor::Scan = acqor::ScanState{};
        // A power of two keeps code times factor exact in both float and double, so the tests can
        // compare with EXPECT_EQ instead of a tolerance.
        acqor::Board.InputFactor = 1.0 / 1024;
        acqor::Board.AI_NBitsResolution = 16;
        acqor::Board.AI_Unipolar = 0;
        // Comes after the Board fields are assigned; a test that changes polarity or resolution
        // has to call it again before it transfers.
        acqor::TakeScanBoardSettings();
        a_ = &standin::MakeWave("a", num_type::kFloat64, {20});
        b_ = &standin::MakeWave("b", num_type::kFloat32, {20});
        Hold(1, *a_, num_type::kFloat64);
        Hold(0, *b_, num_type::kFloat32);
        acqor::Scan.NumChans = 2;
        acqor::Scan.FinalScanOrder[0] = 1;
        acqor::Scan.FinalScanOrder[1] = 0;
        acqor::Scan.ScanPoints = 20;
        acqor::Scan.Gain = 1;
    }
    void TearDown() override {
        // A test may leave its last buffer in buffer_; one that disposes it earlier must set
        // buffer_ to null or replace it, or it would be disposed twice here.
        if (buffer_ != nullptr) DisposeHandle(buffer_);
        AcqorTest::TearDown();
    }
    // Fills one table entry as a set-up would: the wave's block and the number type it had when it
    // was listed. The type is kept apart from the wave, so the two can disagree once the wave is
    // made again.
    void Hold(int channel, standin::Wave& wave, int32_t type) {
        acqor::Scan.ScanWaveTable[channel].wave = wave.Block();
        acqor::Scan.ScanWaveTable[channel].numberType = type;
    }
    // Interleaved codes: sample k of position q is 100 x q + k.
    Handle Buffer(int scans, int positions = 2) {
        // Two bytes for each code, so 20 scans of 2 positions take 80 bytes. The former buffer_ is
        // overwritten without being disposed, so a caller that has one disposes it first.
        buffer_ = NewHandle(Size(scans * positions * 2));
        auto* codes = reinterpret_cast<int16_t*>(*buffer_);
        for (int k = 0; k < scans; ++k)
            for (int q = 0; q < positions; ++q) codes[k * positions + q] = int16_t(100 * q + k);
        return buffer_;
    }

    standin::Wave* a_ = nullptr;
    standin::Wave* b_ = nullptr;
    Handle buffer_ = nullptr;
};

TEST_F(Transfers, WholeScansGoToTheWavesInScanOrderTimesTheGainsFactor) {
    ASSERT_EQ(acqor::TransferScans(Buffer(20)), 0);
    for (int k = 0; k < 20; ++k) {
        EXPECT_EQ(a_->Real(k), k / 1024.0) << k;                   // position 0 is channel 1
        EXPECT_EQ(b_->Real(k), float((100 + k) / 1024.0)) << k;     // position 1 is channel 0
    }
    acqor::Scan.Gain = -1;  // 0.5: twice the volts
    ASSERT_EQ(acqor::TransferScans(buffer_), 0);
    EXPECT_EQ(a_->Real(7), 2 * 7 / 1024.0);
    // With DoMIO set, channels and gains come from the MIO lists. These reverse the order, so
    // position 0 now goes to channel 0 at gain 4 and position 1 to channel 1 at gain 0.5: scan 3
    // gives b_ 3 / 1024 / 4 and a_ 103 / 1024 * 2, although FinalScanOrder and Gain still hold
    // their old values.
    acqor::Scan.DoMIO = 1;
    acqor::Scan.MIO_ChanList[0] = 0;
    acqor::Scan.MIO_ChanList[1] = 1;
    acqor::Scan.MIO_GainList[0] = 4;
    acqor::Scan.MIO_GainList[1] = -1;
    ASSERT_EQ(acqor::TransferScans(buffer_), 0);
    EXPECT_EQ(b_->Real(3), float(3 / 1024.0 / 4));
    EXPECT_EQ(a_->Real(3), 103 / 1024.0 * 2);
}

TEST_F(Transfers, CodesAreUnsignedOnlyOnAUnipolar16BitBoard) {
    struct Case {
        int32_t unipolar;
        int16_t bits;
        double value;
    };
    // The same 16 bits, 0xFFFF, are 65535 without sign and -1 with it. The third case shows that
    // unipolar alone is not enough: at 12 bits the code is still read with its sign.
    for (const Case& c : {Case{1, 16, 65535}, Case{0, 16, -1}, Case{1, 12, -1}}) {
        acqor::Board.AI_Unipolar = c.unipolar;
        acqor::Board.AI_NBitsResolution = c.bits;
        acqor::TakeScanBoardSettings();
        Handle buffer = Buffer(20);
        reinterpret_cast<int16_t*>(*buffer)[0] = int16_t(0xFFFF);
        ASSERT_EQ(acqor::TransferScans(buffer), 0);
        EXPECT_EQ(a_->Real(0), c.value / 1024) << c.unipolar << " " << c.bits;
        DisposeHandle(buffer_);
        buffer_ = nullptr;
    }
}

TEST_F(Transfers, NewScansContinueWhereTheLastTransferEnded) {
    Handle buffer = Buffer(20);
    ASSERT_EQ(acqor::TransferNewScans(10, buffer), 0);
    EXPECT_EQ(acqor::Scan.ScansTransferred, 10);
    // Samples count every channel: 10 scans of 2 channels are 20.
    EXPECT_EQ(acqor::Scan.SamplesConsumed, 20u);
    EXPECT_EQ(a_->Real(10), 0);
    // The same buffer is passed again from its start, so the transfer itself must skip the 10
    // scans already taken, both when reading codes and when writing points. Scan 10 lands in point
    // 10, and points 15 to 19 stay zero.
    ASSERT_EQ(acqor::TransferNewScans(5, buffer), 0);
    EXPECT_EQ(acqor::Scan.ScansTransferred, 15);
    for (int k = 0; k < 20; ++k) {
        EXPECT_EQ(a_->Real(k), k < 15 ? k / 1024.0 : 0) << k;
        EXPECT_EQ(b_->Real(k), k < 15 ? float((100 + k) / 1024.0) : 0) << k;
    }
}

TEST_F(Transfers, OneChannelTakesTheBufferInOrder) {
    acqor::Scan.WhichChan = 1;
    acqor::Scan.Gain = 2;
    ASSERT_EQ(acqor::TransferScanData(Buffer(10)), 0);  // 20 samples of one channel
    // The buffer's interleaving is ignored, so the codes arrive as 0, 100, 1, 101 and so on. Point
    // 7 is odd and gets 100 + 3 = 103, divided by 1024 and by the gain of 2.
    for (int k = 0; k < 20; ++k) EXPECT_EQ(a_->Real(k), (k % 2 == 0 ? k / 2 : 100 + k / 2) / 1024.0 / 2) << k;
    EXPECT_EQ(b_->Real(0), 0);
}

TEST_F(Transfers, NoBufferIsAnErrorAndAShortBufferBoundsTheCopy) {
    EXPECT_EQ(acqor::TransferScans(nullptr), 10018);
    EXPECT_EQ(acqor::TransferNewScans(5, nullptr), 10018);
    EXPECT_EQ(acqor::TransferScanData(nullptr), 10018);
    EXPECT_EQ(acqor::Scan.ScansTransferred, 0);
    // A buffer of 5 scans for a scan of 20 points: what exists is copied,
    // nothing beyond.
    ASSERT_EQ(acqor::TransferScans(Buffer(5)), 0);
    EXPECT_EQ(a_->Real(4), 4 / 1024.0);
    EXPECT_EQ(a_->Real(5), 0);
    EXPECT_EQ(b_->Real(4), float(104 / 1024.0));
    EXPECT_EQ(b_->Real(5), 0);
    // 30 scans are more than both the buffer's 5 and the scan's 20 points, and the call still
    // answers 0.
    ASSERT_EQ(acqor::TransferNewScans(30, buffer_), 0);
}

// Each transfer checks the waves it would write as the set-up checked them,
// since the user may have made a held wave again: other points, integers or
// complex numbers give the set-up's code and no wave at all is written; the
// other precision takes the values in its new precision. An entry the
// set-up did not list (type 0: left by an earlier call) is neither checked
// nor written.
TEST_F(Transfers, EachTransferChecksItsWavesFirstAndWritesNoneWhenOneFails) {
    struct Remade {
        int32_t type;
        int32_t points;
        int32_t code;
    };
    // The point count must equal the scan's 20 exactly, so 21 is refused like 3. A complex integer
    // wave gives the integer code 10014, not the complex code 10016.
    const Remade remades[] = {
        {num_type::kFloat64, 3, 10015},
        {num_type::kFloat64, 21, 10015},
        {num_type::kInt32, 20, 10014},
        {num_type::kInt16 | num_type::kComplex, 20, 10014},
        {num_type::kFloat64 | num_type::kComplex, 20, 10016},
        {num_type::kFloat32, 20, 0},
    };
    enum class Kind { Scans, NewScans, OneChannel };
    for (Kind kind : {Kind::Scans, Kind::NewScans, Kind::OneChannel}) {
        for (const Remade& r : remades) {
            SCOPED_TRACE(std::to_string(int(kind)) + ": type " + std::to_string(r.type) + ", " +
                         std::to_string(r.points) + " points");
            // The listed type is put back because a transfer into a float32 wave changes it in the
            // table.
            Hold(1, *a_, num_type::kFloat64);
            acqor::Scan.ScansTransferred = 0;
            acqor::Scan.SamplesConsumed = 0;
            // The mark -1 is a value no transfer here produces, so finding it afterwards proves
            // that b_, which is itself valid, was not written.
            for (int32_t p = 0; p < 20; ++p) b_->SetPoint(p, -1);
            const Handle held = a_->Block();
            ASSERT_EQ(&standin::MakeWave("a", r.type, {r.points}), a_);  // made again in place
            // The table holds this block, so the entry still points at the wave after it is made
            // again; only the wave's type and points have changed under it.
            ASSERT_EQ(a_->Block(), held);
            if (buffer_ != nullptr) DisposeHandle(buffer_);
            int32_t code = 0;
            switch (kind) {
            case Kind::Scans: code = acqor::TransferScans(Buffer(20)); break;
            case Kind::NewScans: code = acqor::TransferNewScans(20, Buffer(20)); break;
            case Kind::OneChannel:
                acqor::Scan.WhichChan = 1;
                code = acqor::TransferScanData(Buffer(10));
                acqor::Scan.WhichChan = 0;
                break;
            }
            EXPECT_EQ(code, r.code);
            const std::vector<double> a = a_->Values();
            if (r.code != 0) {
                // A remade wave starts at zero, so as many zeros as points means nothing was
                // written.
                EXPECT_EQ(std::count(a.begin(), a.end(), 0.0), r.points);
                EXPECT_EQ(b_->Real(19), -1);
                EXPECT_EQ(acqor::Scan.ScansTransferred, 0);
                continue;
            }
            // Channel 1 holds sample k of position 0 (or the one-channel
            // buffer's k) as a 32-bit float.
            const double k19 = kind == Kind::OneChannel ? 109 : 19;
            // Point 19 is the last sample: code 19 in the two-channel routes, and 100 + 9 = 109
            // where one channel takes all 20 codes of a 10-scan buffer.
            EXPECT_EQ(a[19], double(float(k19 / 1024.0)));
            EXPECT_EQ(acqor::Scan.ScanWaveTable[1].numberType, num_type::kFloat32);
            a_ = &standin::MakeWave("a", num_type::kFloat64, {20});
        }
    }

    // An entry with a wave and no type is left alone, whatever the wave is.
    standin::Wave& stale = standin::MakeWave("stale", num_type::kInt16, {2});
    stale.SetPoint(0, 7);
    stale.SetPoint(1, 7);
    acqor::Scan.ScanWaveTable[2].wave = stale.Block();
    acqor::Scan.ScanWaveTable[2].numberType = 0;
    acqor::Scan.NumChans = 3;
    // The untyped entry comes first in the order, and its codes still occupy position 0 of each
    // scan. Channel 1 therefore reads position 1, and its point 19 is 100 + 19 = 119.
    acqor::Scan.FinalScanOrder[0] = 2;
    acqor::Scan.FinalScanOrder[1] = 1;
    acqor::Scan.FinalScanOrder[2] = 0;
    Hold(1, *a_, num_type::kFloat64);
    if (buffer_ != nullptr) DisposeHandle(buffer_);
    EXPECT_EQ(acqor::TransferScans(Buffer(20, 3)), 0);
    EXPECT_EQ(stale.Values(), (std::vector<double>{7, 7}));
    EXPECT_EQ(a_->Real(19), 119 / 1024.0);
}

TEST_F(Transfers, DemoCodesAtTimeZeroSitAtTheMiddleOfTheRange) {
    struct Case {
        int32_t unipolar;
        int16_t bits;
        int32_t code;
    };
    // The middle is 0 on a bipolar board and half of 2^bits on a unipolar one, such as 4096 / 2 =
    // 2048 at 12 bits.
    for (const Case& c : {Case{0, 16, 0}, Case{0, 12, 0}, Case{1, 16, 32768}, Case{1, 12, 2048}, Case{1, 8, 128}}) {
        acqor::DemoTime = 0;
        for (int channel : {0, 3, 7}) {
            const int16_t code = acqor::DemoSampleCode(channel, c.unipolar != 0, c.bits);
            // 32768 does not fit a signed 16-bit code and comes back negative, so that case is
            // read without sign before comparing.
            EXPECT_EQ(c.unipolar && c.bits == 16 ? int32_t(uint16_t(code)) : int32_t(code), c.code)
                << c.unipolar << " " << c.bits << " " << channel;
        }
    }
}

TEST_F(Transfers, DemoSamplesMoveOnOncePerScanAndTheTimeWrapsAfterAMillionSeconds) {
    acqor::DemoTime = 0;
    acqor::Scan.Codes.Unipolar = false;
    acqor::Scan.Codes.Resolution = 16;
    int16_t codes[9];
    acqor::GenerateDemoSamples(codes, 3, 9);
    // Nine samples of three channels are three scans, at 0, 0.001 and 0.002 s. The time ends at
    // that of the last scan, not one step past it.
    EXPECT_NEAR(acqor::DemoTime, 0.002, 1e-15);
    // Sample 4 is the second channel of the second scan, so the time is set back to that scan's
    // before its code is computed again.
    acqor::DemoTime = 0.001;
    EXPECT_EQ(codes[4], acqor::DemoSampleCode(1, false, 16));
    EXPECT_EQ(codes[0], 0);
    acqor::DemoTime = 1000000;
    acqor::AdvanceDemoTime();
    EXPECT_EQ(acqor::DemoTime, 0);
    // One step of 0.001 reaches 999999.9995, still below the limit, so the time must not wrap.
    acqor::DemoTime = 999999.9985;
    acqor::AdvanceDemoTime();
    EXPECT_GT(acqor::DemoTime, 999999.999);
}

TEST(DemoWaveform, MatchesTheFormulaAsAwkEvaluatesIt) {
    std::ifstream in(ORVIK_SOURCE_DIR "/acquisition/daq/tests/fixtures/demo_waveform.txt");
    ASSERT_TRUE(in.good());
    int channel;
    double time, value;
    int lines = 0;
    while (in >> channel >> time >> value) {
        EXPECT_NEAR(acqor::DemoWaveform(channel, time), value, 1e-9) << channel << " " << time;
        ++lines;
    }
    // The loop ends at the first line it cannot parse, so the count catches a fixture that is cut
    // short or malformed.
    EXPECT_EQ(lines, 42);
}

}  // namespace
}  // namespace acqor_test
