// Which waves a scan writes: only those its own scan text names, however the
// call before it failed and whatever the user made of a held wave since the
// scan began. Run through every entry point, on a board of the simulated
// driver and in demo mode, on boards that scan every channel from the
// highest listed one down (so that positions between the listed channels
// reach the table too).
#include "scan_test_fixture.h"

#include "demo_samples.h"

#include <standin/fifos.h>

#include <functional>
#include <map>

namespace acqor_test {
namespace {

// What a wave is to a reader: its type, points, scaling, values and the
// host's modification stamp.
struct WaveLook {
    int32_t type = 0;
    std::vector<double> values;
    double delta = 0, offset = 0;
    int32_t stamp = 0;
    bool operator==(const WaveLook&) const = default;
};

std::map<std::string, WaveLook> LookAtWaves() {
    std::map<std::string, WaveLook> looks;
    for (const auto& w : TheHost().RootFolder().Waves())
        looks[w->Name()] = {w->NumType(), w->Values(), w->Delta(0), w->Offset(0), w->ModificationStamp()};
    return looks;
}

enum class Entry { Waiting, Background, ManualCheck, Repeated, Single, Fifo };

const char* EntryName(Entry e) {
    switch (e) {
    case Entry::Waiting: return "fAcqor_ScanWaves";
    case Entry::Background: return "fAcqor_ScanAsyncStart";
    case Entry::ManualCheck: return "fAcqor_ScanAsyncStart with fAcqor_ScanWavesCheck";
    case Entry::Repeated: return "fAcqor_ScanWavesRepeat";
    case Entry::Single: return "fAcqor_ScanOnce";
    case Entry::Fifo: return "fAcqor_ScanFIFO";
    }
    return "";
}

class ScanDestinations : public ScanTest {
protected:
    // The boards the table runs on: every channel is scanned from the
    // highest listed one down, one gain for all.
    void UseBoard(bool demo) {
        acqor::StopAcquisition(1);
        ASSERT_EQ(Number(Fn::fAcqor_SetDemoMode, {demo ? 1.0 : 0.0}), 0);
        ResetBoardIn(1);
        if (demo) {
            ASSERT_EQ(Number(Fn::fAcqor_SetInputChans, {1, 8, 12, 0, 1}), 0);
        }
        ASSERT_EQ(Number(Fn::fAcqor_InputConfig, {1, 0, 0, 20}), 0);
        UseBoardWithOneGain();
    }

    // The waves of the table: everything a failed set-up can leave behind,
    // and the two the good scan names. Each holds a mark of its own.
    void MakeWaves() {
        const struct {
            const char* name;
            int32_t type;
            int32_t points;
            double delta;
        } waves[] = {
            {"wI", num_type::kInt16, 100, 1e-3},
            {"wF", num_type::kFloat32, 100, 1e-3},
            {"wD", num_type::kFloat64, 100, 1e-3},
            {"wZ", num_type::kFloat64 | num_type::kComplex, 100, 1e-3},
            {"wShort", num_type::kFloat64, 50, 1e-3},
            {"wSlow", num_type::kFloat64, 100, 7000},  // 1750 s between samples
            {"wB", num_type::kFloat64, 100, 1e-3},
            {"wC", num_type::kFloat64, 100, 1e-3},
        };
        double mark = 7;
        for (const auto& w : waves) {
            standin::Wave& wave = standin::MakeWave(w.name, w.type, {w.points});
            wave.SetScaling(0, w.delta, 0.25);
            for (int32_t p = 0; p < w.points; ++p) wave.SetPoint(p, mark, mark);
            ++mark;
        }
    }

    // The good scan, through the entry point, to its end. Its list names
    // channels 0 and 2 (the FIFO streams the same two channels).
    void RunGoodScan(Entry entry) {
        const std::string list = "wB,0;wC,2";
        switch (entry) {
        case Entry::Waiting:
            ASSERT_EQ(Scan(Fn::fAcqor_ScanWaves, list).number, 0);
            break;
        case Entry::Background:
            ASSERT_EQ(Background(Fn::fAcqor_ScanAsyncStart, list).number, 0);
            for (int i = 0; i < 20 && acqor::Scan.Scanning != 0; ++i) {
                win32::AdvanceClock(100);
                Idle();
            }
            break;
        case Entry::ManualCheck: {
            ASSERT_EQ(Background(Fn::fAcqor_ScanAsyncStart, list, 4).number, 0);
            double done = 0;
            for (int i = 0; i < 20 && done == 0; ++i) {
                win32::AdvanceClock(100);
                done = Number(Fn::fAcqor_ScanWavesCheck, {1});
            }
            EXPECT_EQ(done, 1);
            break;
        }
        case Entry::Repeated:
            ASSERT_EQ(Background(Fn::fAcqor_ScanWavesRepeat, list).number, 0);
            for (int i = 0; i < 3; ++i) {
                win32::AdvanceClock(200);
                Idle();
            }
            EXPECT_GT(acqor::Scan.TotalSamplesTransferred, 0u);
            EXPECT_EQ(Number(Fn::fAcqor_StopFillRepeat, {1}), 0);
            break;
        case Entry::Single:
            ASSERT_EQ(Call(Fn::fAcqor_ScanOnce, {FunctionArg::Num(1), FunctionArg::Num(1), FunctionArg::Num(5),
                                                 FunctionArg::Str(list), FunctionArg::Num(0)})
                          .number,
                      0);
            break;
        case Entry::Fifo: {
            Handle fifo = standin::MakeFifo("f", 4000, {num_type::kInt16, num_type::kFloat64}, 1e-3);
            ASSERT_EQ(Call(Fn::fAcqor_ScanFIFO, {FunctionArg::Num(1), FunctionArg::Num(1), FunctionArg::Str("f; 0, 2"),
                                                 FunctionArg::Num(10), FunctionArg::Num(0), FunctionArg::Str(""),
                                                 FunctionArg::Str("")})
                          .number,
                      0);
            // The driver's buffer runs round: no clock steps at each look,
            // so that the transfers keep up with it.
            nidaq::SetClockStepPerCheck(0);
            win32::AdvanceClock(20);
            Idle();
            nidaq::SetClockStepPerCheck(100);
            EXPECT_GT(standin::FifoField32(fifo, standin::fifo_layout::kScansWritten), 0);
            EXPECT_EQ(Number(Fn::fAcqor_ScanFIFOStop, {1}), 0);
            break;
        }
        }
        EXPECT_EQ(AcqorError(), 0);
        EXPECT_EQ(acqor::Scan.Scanning, 0);
    }
};

// A failed call, then a good one through each entry point: every wave the
// good call does not name is as it was, values, scaling and stamp alike.
TEST_F(ScanDestinations, AScanAfterAFailedSetUpWritesOnlyTheWavesItsOwnListNames) {
    struct Failure {
        const char* what;
        std::function<void()> fail;
        int32_t code;
    };
    auto failedScan = [this](const char* text) { return [this, text] { Scan(Fn::fAcqor_ScanWaves, text); }; };
    const Failure failures[] = {
        {"an integer wave", failedScan("wI,1"), 10014},
        {"a single-precision wave, then a missing one", failedScan("wF,1;nowave,3"), 10013},
        {"a complex wave after a good one", failedScan("wD,1;wZ,3"), 10016},
        {"waves of different lengths", failedScan("wF,1;wShort,3"), 10015},
        {"a channel beyond the board", failedScan("wF,1;wD,60"), 10003},
        {"a start that cannot make the interval", failedScan("wSlow,1;wF,3"), 10005},
        {"a background scan whose set-up failed",
         [this] { Background(Fn::fAcqor_ScanAsyncStart, "wF,1;wI,3"); }, 10014},
        {"a single scan whose set-up failed",
         [this] {
             Call(Fn::fAcqor_ScanOnce, {FunctionArg::Num(1), FunctionArg::Num(1), FunctionArg::Num(0),
                                        FunctionArg::Str("wF,1;wZ,3"), FunctionArg::Num(0)});
         },
         10016},
    };
    const Entry entries[] = {Entry::Waiting, Entry::Background, Entry::ManualCheck,
                             Entry::Repeated, Entry::Single, Entry::Fifo};
    for (bool demo : {true, false}) {
        for (const Failure& failure : failures) {
            for (Entry entry : entries) {
                SCOPED_TRACE(std::string(demo ? "demo: " : "board: ") + failure.what + ", then " + EntryName(entry));
                UseBoard(demo);
                MakeWaves();
                failure.fail();
                ASSERT_EQ(AcqorError(), failure.code);
                const std::map<std::string, WaveLook> before = LookAtWaves();
                RunGoodScan(entry);
                const std::map<std::string, WaveLook> after = LookAtWaves();
                for (const auto& [name, look] : before) {
                    if (entry != Entry::Fifo && (name == "wB" || name == "wC")) continue;
                    EXPECT_TRUE(after.at(name) == look) << name << " changed";
                }
                if (entry != Entry::Fifo) {
                    EXPECT_FALSE(after.at("wB") == before.at("wB"));
                }
            }
        }
    }
}

// A background scan whose driver failed keeps its table until the next
// stop; a scan started after it writes only its own waves.
TEST_F(ScanDestinations, AScanAfterABackgroundDriverFailureWritesOnlyItsOwnWaves) {
    for (Entry entry : {Entry::Waiting, Entry::Background, Entry::Repeated, Entry::Single, Entry::Fifo}) {
        SCOPED_TRACE(EntryName(entry));
        UseBoard(false);
        MakeWaves();
        nidaq::SetClockStepPerCheck(0);
        ASSERT_EQ(Background(Fn::fAcqor_ScanAsyncStart, "wF,1;wD,3").number, 0);
        nidaq::InjectStatus(170, -10003);
        Idle();
        nidaq::InjectStatus(170, 0);
        ASSERT_EQ(AcqorError(), -10003);
        nidaq::SetClockStepPerCheck(100);
        const std::map<std::string, WaveLook> before = LookAtWaves();
        RunGoodScan(entry);
        const std::map<std::string, WaveLook> after = LookAtWaves();
        for (const char* name : {"wF", "wD"}) EXPECT_TRUE(after.at(name) == before.at(name)) << name << " changed";
    }
}

// A held wave that the user makes again under a running scan is checked at
// every transfer as the set-up checked it: a wave that no longer has the
// scan's points, or no longer holds single- or double-precision real
// numbers, stops the scan with the set-up's code before anything of that
// transfer is written, and the error command runs.
TEST_F(ScanDestinations, AHeldWaveMadeAgainUnderAScanStopsItBeforeAnythingIsWritten) {
    enum class Path { Background, ManualCheck, Repeated };
    struct Remake {
        const char* command;
        int32_t code;
    };
    const Remake remakes[] = {
        {"Make/O/N=10 s1 = 3", 10015},     // single precision, fewer points
        {"Make/O/D/N=101 s1 = 3", 10015},  // more points
        {"Make/O/I/N=100 s1 = 3", 10014},  // integers
        {"Make/O/C/N=100 s1 = 3", 10016},  // complex
    };
    for (Path path : {Path::Background, Path::ManualCheck, Path::Repeated}) {
        for (const Remake& remake : remakes) {
            SCOPED_TRACE(std::string(path == Path::Background    ? "background: "
                                     : path == Path::ManualCheck ? "manual check: "
                                                                 : "repeated, demo: ") +
                         remake.command);
            UseBoard(path == Path::Repeated);
            nidaq::SetClockStepPerCheck(0);
            Wave("s0", 100);
            Wave("s1", 100);
            standin::MakeWave("errors", num_type::kFloat64, {1});
            const Fn start = path == Path::Repeated ? Fn::fAcqor_ScanWavesRepeat : Fn::fAcqor_ScanAsyncStart;
            ASSERT_EQ(Background(start, "s0,0;s1,1", path == Path::ManualCheck ? 4 : 0, "", "errors[0] = errors[0] + 1")
                          .number,
                      0);
            win32::AdvanceClock(30);
            Idle();
            ASSERT_EQ(TheHost().Execute(remake.command).code, 0);
            const std::map<std::string, WaveLook> before = LookAtWaves();
            win32::AdvanceClock(200);
            if (path == Path::ManualCheck) EXPECT_EQ(Number(Fn::fAcqor_ScanWavesCheck, {1}), -1);
            else Idle();
            EXPECT_EQ(AcqorError(), remake.code);
            EXPECT_EQ(acqor::Scan.Scanning, 0);
            EXPECT_EQ(Held("s0"), 0);
            EXPECT_EQ(Held("s1"), 0);
            const std::map<std::string, WaveLook> after = LookAtWaves();
            EXPECT_TRUE(after.at("s0") == before.at("s0"));
            EXPECT_TRUE(after.at("s1") == before.at("s1"));
            // Idle time has no error command to run for a manual check.
            EXPECT_EQ(standin::LookUpWave("errors")->Real(0), path == Path::ManualCheck ? 0 : 1);
            Idle();
            EXPECT_EQ(standin::LookUpWave("errors")->Real(0), path == Path::ManualCheck ? 0 : 1);
        }
    }

    // Made again with the scan's points in the other precision, the wave
    // still takes the scan's values, in its new precision.
    UseBoard(false);
    nidaq::SetClockStepPerCheck(0);
    standin::Wave& s0 = Wave("s0", 100);
    standin::Wave& s1 = Wave("s1", 100, num_type::kFloat32);
    ASSERT_EQ(Background(Fn::fAcqor_ScanAsyncStart, "s0,0;s1,1").number, 0);
    win32::AdvanceClock(30);
    Idle();
    ASSERT_EQ(TheHost().Execute("Make/O/D/N=100 s1").code, 0);
    win32::AdvanceClock(200);
    Idle();
    EXPECT_EQ(AcqorError(), 0);
    EXPECT_EQ(acqor::Scan.Scanning, 0);
    ExpectGenerated(s0, 0, 100);
    // The points before the change went into the wave as it was then.
    const std::vector<double> v = s1.Values();
    for (int32_t k = 40; k < 100; ++k) EXPECT_DOUBLE_EQ(v[size_t(k)], (100.0 + k) * kFactor) << k;
}

}  // namespace
}  // namespace acqor_test
