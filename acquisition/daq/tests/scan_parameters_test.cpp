// The scan parameter string: entries, their channels and gains, the waves
// they name and the options after the list.
#include "acqor_fixture.h"

#include "acqor_common.h"
#include "error_state.h"
#include "scan_parameters.h"

#include <standin/waves.h>

#include <cmath>
#include <limits>

namespace acqor_test {
namespace {

namespace num_type = standin::num_type;

// Feeds scan texts to acqor::ParseScanParameters and checks what comes back: the list totals, the
// channels and gains, the wave table, the options and the error with its context. Before each test
// the fixture makes waves of several types, lengths and scalings, so that a text can name both
// good waves and ones the parse refuses. Parse hands the parser local buffers for the text,
// channels and gains, but the table it fills is the global acqor::Scan.ScanWaveTable, so a test
// reads the table after the Parse it belongs to. Later tests go on to the text handle and to
// StopAcquisition, which empties that table and the rest of the scan state.
class ScanParameters : public AcqorTest {
protected:
    void SetUp() override {
        AcqorTest::SetUp();
        StartAndIdle();
        // The x delta of 2e-3 is what the tests expect back as the list's interval; w1 and w2 keep
        // their default scaling, which reads as 1.
        standin::MakeWave("w0", num_type::kFloat64, {100}).SetScaling(0, 2e-3, 0);
        standin::MakeWave("w1", num_type::kFloat64, {100});
        standin::MakeWave("w2", num_type::kFloat32, {100});
        // The next three waves exist to be refused: c for being complex (10016), i for its integer
        // type (10014), and p101 when it follows a wave of 100 points (10015).
        standin::MakeWave("c", num_type::kFloat64 | num_type::kComplex, {100});
        standin::MakeWave("i", num_type::kInt16, {100});
        standin::MakeWave("p101", num_type::kFloat32, {101});
        standin::MakeWave("'a wave'", num_type::kFloat32, {100});
        // The folder has to exist before the wave below can be made in it. The tests name that
        // wave both by its full path from root and as data:'my wave'.
        TheHost().RootFolder().AddChild("data");
        standin::MakeWave("root:data:'my wave'", num_type::kFloat32, {100}).SetScaling(0, 5e-4, 0);
        // The scan state is global, so entries or options left by an earlier test would otherwise
        // still be there.
        acqor::Scan = acqor::ScanState{};
    }

    // What one parse gave back. The channels and gains are in the order of the text, while the
    // wave table is indexed by channel. The table is not copied here: the next Parse is given the
    // same one.
    struct Parsed {
        int32_t error = 0;
        acqor::ScanList list;
        std::vector<int16_t> channels, gains;
    };
    // A scan text, which may give both options.
    Parsed Parse(std::string text, int32_t highestAllowed = 15, int32_t defaultGain = 1,
                 uint32_t options = acqor::kOptionSampleInterval | acqor::kOptionPretrigger) {
        Parsed p;
        p.list.options = options;
        char buffer[acqor::kScanTextBufferSize] = {};
        // Cutting the text to kScanTextMax keeps the copy within the buffer, and the zeros the
        // buffer starts with end the string.
        text.resize(std::min(text.size(), acqor::kScanTextMax));
        std::memcpy(buffer, text.data(), text.size());
        int16_t channels[acqor::kScanTableSize] = {}, gains[acqor::kScanTableSize] = {};
        // This field works both ways: it goes in as the highest channel allowed and comes out as
        // the highest one used. "w0,0;w1,1" goes in with 15 and comes back with 1.
        p.list.highestChannel = highestAllowed;
        p.error = acqor::ParseScanParameters(buffer, acqor::Scan.ScanWaveTable, p.list, defaultGain, channels, gains);
        p.channels.assign(channels, channels + p.list.entries);
        p.gains.assign(gains, gains + p.list.entries);
        return p;
    }
    // The path must name an existing wave, since the result of the lookup is dereferenced
    // unchecked.
    Handle WaveAt(const char* path) { return standin::LookUpWave(path)->Block(); }
};

TEST_F(ScanParameters, ListsAreReadIntoTheTableByChannel) {
    struct Case {
        const char* text;
        int32_t entries, highest, points;
        double interval;
        std::vector<int16_t> channels, gains;
    };
    // The interval is that of the first wave in the text, not of the lowest channel: "  w1
    // ,3;w0,2;" gives w1's 1, although w0 has 2e-3 and the lower channel. An entry without a gain
    // gets the default, 1 here. A case with 0 entries marks a text that must fail.
    const Case cases[] = {
        {"w0,0;w1,1", 2, 1, 100, 2e-3, {0, 1}, {1, 1}},
        {"w0, 0 ; w1, 1", 2, 1, 100, 2e-3, {0, 1}, {1, 1}},
        {"  w1 ,3;w0,2;", 2, 3, 100, 1, {3, 2}, {1, 1}},
        {"w0,0,-1", 1, 0, 100, 2e-3, {0}, {-1}},
        {"wave_is_w0_not:w0,0", 0, 0, 0, 0, {}, {}},  // a folder that does not exist
        {"w0, 0; w1, 1, 2 \t", 2, 1, 100, 2e-3, {0, 1}, {1, 2}},
        {"w2,5,100 ;w1,4", 2, 5, 100, 1, {5, 4}, {100, 1}},
        {"'a wave',2", 1, 2, 100, 1, {2}, {1}},
        {"root:data:'my wave', 3", 1, 3, 100, 5e-4, {3}, {1}},
        {"data:'my wave',7:", 1, 7, 100, 5e-4, {7}, {1}},
        {"w0,15", 1, 15, 100, 2e-3, {15}, {1}},
        {"w0,0,32767;w1,1,000002", 2, 1, 100, 2e-3, {0, 1}, {32767, 2}},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.text);
        if (c.entries == 0) {
            EXPECT_NE(p.error, 0) << c.text;
            continue;
        }
        EXPECT_EQ(p.error, 0) << c.text;
        EXPECT_EQ(p.list.entries, c.entries) << c.text;
        EXPECT_EQ(p.list.highestChannel, c.highest) << c.text;
        EXPECT_EQ(p.list.points, c.points) << c.text;
        EXPECT_EQ(p.list.interval, c.interval) << c.text;
        EXPECT_EQ(p.channels, c.channels) << c.text;
        EXPECT_EQ(p.gains, c.gains) << c.text;
    }
    // The channels run against the order of the text, so the checks below show that an entry's
    // place in the table is its channel: w2 comes first but lands in entry 1.
    ASSERT_EQ(Parse("w2,1;'a wave',0").error, 0);
    const acqor::ScanWaveEntry& e1 = acqor::Scan.ScanWaveTable[1];
    const acqor::ScanWaveEntry& e0 = acqor::Scan.ScanWaveTable[0];
    EXPECT_EQ(e1.wave, WaveAt("w2"));
    EXPECT_STREQ(e1.name, "w2");
    EXPECT_EQ(e1.numberType, 2);
    EXPECT_EQ(e0.wave, WaveAt("'a wave'"));
    // The table keeps the name without the quotes that the text needs around a name with a blank.
    EXPECT_STREQ(e0.name, "a wave");
}

TEST_F(ScanParameters, MalformedListsGiveTheirErrors) {
    std::string sixtyFive;
    // The channels wrap at 64, so the 65th entry uses channel 0 again and no channel is out of
    // range. What fails is the number of entries (10002), not a channel (10003).
    for (int i = 0; i < 65; ++i) sixtyFive += "w0," + std::to_string(i % 64) + ";";
    struct Case {
        std::string text;
        int32_t error;
        const char* context;
    };
    // Where a context is expected, it is mostly the wave name of the entry at fault:
    // "w0,1;w1,1,100000" gives w1. The long name has 33 characters, and its context holds the
    // first 31.
    const Case cases[] = {
        {"", 10021, ""},
        {"w0,0,1234567", 10019, "w0"},
        {"w0,0,12a", 10019, "w0"},
        // Gains no amplifier has: 0, below -1, beyond the driver's 16 bits.
        {"w0,0,0", 10019, "w0"},
        {"w0,0,-0", 10019, "w0"},
        {"w0,0,-", 10019, "w0"},
        {"w0,0,-2", 10019, "w0"},
        {"w0,0,-99999", 10019, "w0"},
        {"w0,0,32768", 10019, "w0"},
        {"w0,0,65537", 10019, "w0"},
        {"w0,0,999999", 10019, "w0"},
        {"w0,1;w1,1,100000", 10019, "w1"},
        {"w0,0,", 10019, "w0"},
        {"w0,1000", 10003, "w0"},
        {"c,0", 10016, ""},
        {"i,0", 10014, ""},
        {"w0,0;p101,1", 10015, ""},
        {"'a wave,2", 10071, "a wave,2"},
        {"w0,0; :PRETRIGGER=5", 10010, "w0"},
        {"w0,0;;w1,1", 10045, "w0"},
        {",0", 10045, ""},
        {"1w,0", 10010, ""},
        {"w-1,0", 10010, "w"},
        {"w0", 10044, "w0"},
        {"w0,", 10044, "w0"},
        {"w0,x", 10044, "w0"},
        {"w0;", 10043, "w0"},
        {"w0 w1,0", 10043, "w0"},
        {"'a wave'x,0", 10043, "a wave"},
        {"w0,0 1", 10042, "w0"},
        {"w0,0,1 w1,1", 10046, "w0"},
        {"nowave,0", 10013, "nowave"},
        {"w0,0;nowave,1", 10013, "nowave"},
        {"a23456789012345678901234567890123,0", 62, "a234567890123456789012345678901"},
        {sixtyFive, 10002, ""},
    };
    for (const Case& c : cases) {
        // The context is global and would carry over from the case before, so it is cleared to
        // make the cases that expect an empty one mean something.
        acqor::ErrorState.context[0] = '\0';
        const Parsed p = Parse(c.text, 63);
        EXPECT_EQ(p.error, c.error) << c.text;
        EXPECT_STREQ(acqor::ErrorState.context, c.context) << c.text;
    }
    // The limit is inclusive: with 15 allowed, channel 15 passes and 16 is refused.
    EXPECT_EQ(Parse("w0,16", 15).error, 10003);
    EXPECT_EQ(Parse("w0,15", 15).error, 0);
    // The highest allowed channel never goes past the table.
    EXPECT_EQ(Parse("w0,64", 200).error, 10003);
    EXPECT_EQ(Parse("w0,63", 200).error, 0);
}

TEST_F(ScanParameters, OptionsAfterTheListSetTheSampleIntervalAndPretrigger) {
    struct Case {
        const char* text;
        double sampleInterval;  // 0: not given
        double pretrigger;      // 0: not given
    };
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // Keywords match in any letter case, with blanks or tabs around the '=' and a blank or comma
    // between options. 1e400 is a well-formed decimal beyond the range of a double, so it reads as
    // infinity, whereas the word inf counts as no number.
    const Case cases[] = {
        {"w0,0:sampleinterval=2e-5, pretrigger = 10", 2e-5, 10},
        {"w0,0,2: PreTrigger=7", 0, 7},
        {"w0,0 :SAMPLEINTERVAL\t=\t1E-3", 1e-3, 0},
        {"w0,0;:SAMPLEINTERVAL=5e-6", 5e-6, 0},
        {"w0,0:SAMPLEINTERVAL=.5e-3 PRETRIGGER=+3", 5e-4, 3},
        {"w0,0", 0, 0},
        // A pretrigger is read as a number, truncated toward zero, whatever
        // its size: the start refuses what no board can count.
        {"w0,0:PRETRIGGER=1e10", 0, 1e10},
        {"w0,0:PRETRIGGER=3000000000", 0, 3e9},
        {"w0,0:PRETRIGGER=2.9", 0, 2},
        {"w0,0:PRETRIGGER=-1", 0, -1},
        // Only decimal numbers read: no number, an infinity or hexadecimal
        // digits are given as no number.
        {"w0,0:PRETRIGGER=nan", 0, nan},
        {"w0,0:PRETRIGGER=inf", 0, nan},
        {"w0,0:PRETRIGGER=0x10", 0, nan},
        {"w0,0:PRETRIGGER=1e400", 0, inf},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.text);
        EXPECT_EQ(p.error, 0) << c.text;
        EXPECT_EQ(p.list.hasSampleInterval, c.sampleInterval != 0) << c.text;
        if (c.sampleInterval != 0) {
            EXPECT_EQ(p.list.sampleInterval, c.sampleInterval) << c.text;
        }
        // NaN compares unequal to 0, so the rows that expect NaN also expect the option to be
        // marked as given.
        EXPECT_EQ(p.list.hasPretrigger, c.pretrigger != 0) << c.text;
        // NaN is not equal even to itself, so these rows need isnan; EXPECT_EQ would fail on a
        // correct result.
        if (std::isnan(c.pretrigger)) {
            EXPECT_TRUE(std::isnan(p.list.pretriggerScans)) << c.text;
        } else if (c.pretrigger != 0) {
            EXPECT_EQ(p.list.pretriggerScans, c.pretrigger) << c.text;
        }
    }
    // The parse leaves the scan state's options to the scan that takes
    // them: a waveform list's options change no scan.
    acqor::Scan.PretriggerScans = 4;
    acqor::Scan.SampleInterval = 0;
    // The 9 and 1e-4 differ from the 4 and 0 set above, so a parse that wrote its options into the
    // scan state would show below.
    EXPECT_EQ(Parse("w0,0:SAMPLEINTERVAL=1e-4, PRETRIGGER=9").error, 0);
    EXPECT_EQ(acqor::Scan.PretriggerScans, 4);
    EXPECT_EQ(acqor::Scan.SampleInterval, 0);
}

// An option whose number does not read whole is given as no number, which
// every start refuses: it is never passed over, nor taken in part.
TEST_F(ScanParameters, AnOptionWhoseNumberDoesNotReadWholeIsGivenAsNoNumber) {
    struct Case {
        const char* text;
        bool sampleInterval;  // else the pretrigger
    };
    const Case cases[] = {
        {"w0,0:PRETRIGGER=", false},      {"w0,0:PRETRIGGER=x", false},
        {"w0,0:PRETRIGGER=3abc", false},  {"w0,0:PRETRIGGER", false},
        {"w0,0:PRETRIGGER = ;", false},   {"w0,0:SAMPLEINTERVAL=", true},
        {"w0,0:SAMPLEINTERVAL=1e-5s", true},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.text);
        // The parse itself still answers 0. A caller learns of the bad number only from the option
        // being marked as given with NaN as its value.
        EXPECT_EQ(p.error, 0) << c.text;
        EXPECT_EQ(p.list.hasSampleInterval, c.sampleInterval) << c.text;
        EXPECT_EQ(p.list.hasPretrigger, !c.sampleInterval) << c.text;
        EXPECT_TRUE(std::isnan(c.sampleInterval ? p.list.sampleInterval : p.list.pretriggerScans)) << c.text;
    }
    // A number ends at a blank, ',' or ';' as well as at the end.
    const Parsed p = Parse("w0,0:PRETRIGGER=4;SAMPLEINTERVAL=1e-5,");
    EXPECT_EQ(p.list.pretriggerScans, 4);
    EXPECT_EQ(p.list.sampleInterval, 1e-5);
}

// Keywords are matched whole: a keyword that is none of the options, one
// the text does not use, one given twice, or other text after the ':'
// refuses the text with 10003, so that a misspelt option never lets a scan
// start without it.
TEST_F(ScanParameters, AnUnknownUnusedOrRepeatedOptionRefusesTheText) {
    const uint32_t both = acqor::kOptionSampleInterval | acqor::kOptionPretrigger;
    struct Case {
        const char* text;
        uint32_t options;
    };
    // The last three rows are well formed and fail only because their options mask leaves the
    // keyword out. The others allow both options and fail on the text itself.
    const Case cases[] = {
        {"w0,0:XPRETRIGGER=5", both},
        {"w0,0:PRETRIGGERS=5", both},
        {"w0,0:PRETRIGER=5", both},
        {"w0,0:FOO=1", both},
        {"w0,0:SAMPLEINTERVAL=1e-3 anything else", both},
        {"w0,0:SAMPLEINTERVAL x=3", both},
        {"w0,0:PRETRIGGER 5", both},
        {"w0,0:=5", both},
        {"w0,0:PRETRIGGER=1, PRETRIGGER=2", both},
        {"w0,0:PRETRIGGER=5", acqor::kOptionSampleInterval},
        {"w0,0:SAMPLEINTERVAL=1e-5", acqor::kOptionPretrigger},
        {"w0,0:SAMPLEINTERVAL=1e-5", 0},
    };
    // 10003 is also the error for a channel out of range, but channel 0 is within the 15 allowed,
    // so here it comes from the options.
    for (const Case& c : cases) EXPECT_EQ(Parse(c.text, 15, 1, c.options).error, 10003) << c.text;
    // No options at all, or none after the ':', is no option.
    for (const char* text : {"w0,0:", "w0,0: , ;", "w0,0"}) {
        // Even with no option permitted, a bare ':' or one followed only by blanks and separators
        // passes.
        const Parsed p = Parse(text, 15, 1, 0);
        EXPECT_EQ(p.error, 0) << text;
        EXPECT_FALSE(p.list.hasPretrigger || p.list.hasSampleInterval) << text;
    }
}

TEST_F(ScanParameters, ALongTextIsRefusedAndItsHandleDisposedAllTheSame) {
    standin::MemoryManager& memory = TheHost().Memory();
    const size_t handles = memory.LiveHandleCount();
    // The buffer is left uninitialized, so the comparison below also depends on TakeScanText
    // ending the string.
    char buffer[acqor::kScanTextBufferSize];
    const std::string fits(400, 'a'), tooLong(401, 'a');
    EXPECT_EQ(acqor::TakeScanText(acqor::NewTextHandle(fits.data(), fits.size()), buffer), 0);
    EXPECT_EQ(std::string(buffer), fits);
    EXPECT_EQ(acqor::TakeScanText(acqor::NewTextHandle(tooLong.data(), tooLong.size()), buffer), 10012);
    // Neither handle is disposed here, so an unchanged count shows that TakeScanText disposes of
    // the one it is given, on success and on refusal alike.
    EXPECT_EQ(memory.LiveHandleCount(), handles);
}

TEST_F(ScanParameters, AFailedParseKeepsItsEntriesUntilTheStopReleasesEverything) {
    nidaq::SetBoard(2, 204);
    // The parse fails at its third entry, yet c is found in the table below: an entry is stored
    // before its wave's type is refused.
    ASSERT_EQ(Parse("w0,0;w1,1;c,2").error, 10016);
    EXPECT_EQ(acqor::Scan.ScanWaveTable[1].wave, WaveAt("w1"));
    EXPECT_EQ(acqor::Scan.ScanWaveTable[2].wave, WaveAt("c"));
    // The fields of a running scan are set by hand, with no start on the simulated board, so the
    // stop has something to release and reset.
    acqor::Scan.Scanning = 1;
    acqor::Scan.Device = 2;
    acqor::Scan.AcquisitionBuffer = NewHandle(64);
    // The length of 8 takes in the terminating null after the 7 characters.
    acqor::Scan.CompletionCommand = acqor::NewTextHandle("Print 1", 8);
    acqor::Scan.PretriggerScans = 5;
    acqor::Scan.SampleInterval = 1e-5;
    standin::MemoryManager& memory = TheHost().Memory();
    // Counted after the buffer and the command were made, so the stop must bring it down by
    // exactly those two.
    const size_t handles = memory.LiveHandleCount();
    nidaq::ClearLog();
    // The call names no board itself; the driver calls logged below go to slot 2, the scan's
    // Device. The -10608 logged for Clear_Acquisition does not become the answer, which is 0.
    EXPECT_EQ(acqor::StopAcquisition(-1), 0);
    EXPECT_EQ(nidaq::LogLines(), (std::vector<std::string>{"Clear_Acquisition(2) -> -10608", "Clear_Conversions(2) -> 0",
                                                           "DAQ_DB_Config(2, 0) -> 0",
                                                           "DAQ_StopTrigger_Config(2, 0, 1000) -> 0"}));
    EXPECT_EQ(memory.LiveHandleCount(), handles - 2);
    EXPECT_EQ(acqor::Scan.Scanning, 0);
    EXPECT_EQ(acqor::Scan.PretriggerScans, 0);
    EXPECT_EQ(acqor::Scan.SampleInterval, 0);
    EXPECT_EQ(acqor::Scan.AcquisitionBuffer, nullptr);
    EXPECT_EQ(acqor::Scan.CompletionCommand, nullptr);
    for (const acqor::ScanWaveEntry& e : acqor::Scan.ScanWaveTable) EXPECT_EQ(e.wave, nullptr);

    // Slot 0 tells the driver nothing.
    nidaq::ClearLog();
    EXPECT_EQ(acqor::StopAcquisition(0), 0);
    EXPECT_TRUE(nidaq::LogLines().empty());
}

TEST_F(ScanParameters, TheStopAnswersTheBufferingStatusFirstAndNothingRunningIsNoError) {
    nidaq::SetBoard(2, 204);
    struct Case {
        int16_t stop, buffering;
        int32_t answer;
    };
    // -10608 stands for nothing running and counts as 0 in either status. Otherwise a buffering
    // error wins over a stop error: -10403 with -10410 answers -10410, while -10403 with a
    // buffering status of 0 answers -10403.
    const Case cases[] = {
        {-10608, 0, 0}, {-10608, -10608, 0}, {-10403, 0, -10403}, {-10403, -10410, -10410}, {0, -10410, -10410},
    };
    for (const Case& c : cases) {
        // Both statuses are set again before each stop, so a case does not depend on what the one
        // before it injected.
        nidaq::InjectStatus(69, c.stop);
        nidaq::InjectStatus(74, c.buffering);
        EXPECT_EQ(acqor::StopAcquisition(2), c.answer) << c.stop << " " << c.buffering;
    }
}

}  // namespace
}  // namespace acqor_test
