// The shared shell as the host meets it: start-up gate, the two function
// messages, calls through a table, parameter blocks by signature, the
// wave-type check and the notices.
#include <orvik/analysis_shell.h>
#include <orvik/analysis_testing.h>
#include <orvik/waves.h>

#include <standin/data_folder.h>
#include <standin/host.h>
#include <standin/waves.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

// Drives a small function table through the simulated host. Attach runs TestMain, which hands
// kTable to the shell, and the tests then send messages or call functions by their index in that
// table. The functions leave what they received in the file-level records seen and twoWaves, and
// the tests compare these with what was passed in. The fixture clears the host and both records
// once per test, so a test that loops over cases has to clear them itself. The layout, wave-type
// and notice tests call the shell's helpers directly, without a message.
extern "C" const uint8_t orvik_resources_begin[];
extern "C" const uint8_t orvik_resources_end[];

namespace {

using orvik::analysis::FunctionParams;
using orvik::analysis::FunctionTableEntry;
using standin::FunctionArg;
using standin::TheHost;

// What the probe saw of its parameters.
struct Seen {
    Handle first = nullptr, third = nullptr;
    double second = 0, fourth = 0;
    int calls = 0;
} seen;

// Returns an odd error code and sets a result as well, so a test can tell that both travel back
// separately: with 2 and 3 as numbers the caller gets error 12345 and result 6. The indexes must
// agree with the signature WNWN in kTable, because asking a slot for the wrong kind gives null or
// NaN.
int32_t Probe(FunctionParams& p) {
    seen.first = p.Wave(0);
    seen.second = p.Number(1);
    seen.third = p.Wave(2);
    seen.fourth = p.Number(3);
    ++seen.calls;
    p.SetResult(seen.second * seen.fourth);
    return 12345;
}

// Memory exhaustion and the logic error below both reach the caller as code 1; only the logic
// error also leaves a BUG line in the history.
int32_t RunsOutOfMemory(FunctionParams&) { throw std::bad_alloc(); }
int32_t Breaks(FunctionParams&) { throw std::logic_error("broken"); }

// What a function of two waves met: the handles, and the first wave as it
// was when the function began and after it had written the second.
struct TwoWaves {
    Handle first = nullptr, second = nullptr;
    // The values are kept as vectors, not read later through the handle, because the first wave
    // may be a temporary copy that is deleted before the test looks.
    std::vector<double> firstValues, firstAfterWrite;
    std::string firstUnits;
    double firstDelta = 0;
    int calls = 0;
} twoWaves;

// The call is counted before anything else, so calls shows that the function was entered even if
// the first handle names no wave; the recorded values then stay empty.
void SeeTwoWaves(FunctionParams& p) {
    ++twoWaves.calls;
    twoWaves.first = p.Wave(0);
    twoWaves.second = p.Wave(1);
    if (standin::Wave* w = standin::WaveOfHandle(twoWaves.first)) {
        twoWaves.firstValues = w->Values();
        twoWaves.firstUnits = w->Units(1);
        twoWaves.firstDelta = w->Delta(1);
    }
}

// Reads its first wave, then makes the second one point holding 42.
int32_t ReadsAndWrites(FunctionParams& p) {
    // This has to come before the resize, so that firstValues holds the first wave as it was when
    // the function began.
    SeeTwoWaves(p);
    const int32_t one[4] = {1, 0, 0, 0};
    if (int32_t err = ResizeWaveDimensions(p.Wave(1), kKeepNumType, one)) return err;
    // The wave has a single point by now, so the address of one double is enough data.
    const double answer = 42;
    if (int32_t err = PutDoubleDataIntoWave(p.Wave(1), &answer)) return err;
    // Looks the first wave up again after the write. If both parameters still shared one wave,
    // this would record only 42.
    if (standin::Wave* w = standin::WaveOfHandle(p.Wave(0))) twoWaves.firstAfterWrite = w->Values();
    return 0;
}

int32_t WritesTwo(FunctionParams& p) {
    SeeTwoWaves(p);
    return 0;
}

int32_t ReadsTwoThenBreaks(FunctionParams& p) {
    SeeTwoWaves(p);
    // Throwing after the handles are recorded lets a test check both what the function was given
    // and the clean-up on the exception path.
    throw std::bad_alloc();
}

// The position of an entry is the index sent in the call message, so the order matters: tests use
// 0 to 3 as literals and the constants below for the rest. In a signature N is a number, W a wave
// the function may change and R a wave it only reads. A null function pointer makes a call answer
// 10006 with a notice.
constexpr FunctionTableEntry kTable[] = {
    {"probe", "WNWN", &Probe},
    {"not_built", "N", nullptr},
    {"runs_out_of_memory", "", &RunsOutOfMemory},
    {"breaks", "", &Breaks},
    {"reads_and_writes", "RW", &ReadsAndWrites},
    {"writes_two", "WW", &WritesTwo},
    {"reads_two_then_breaks", "RR", &ReadsTwoThenBreaks},
};
// These must follow the positions in kTable; an entry inserted before them shifts all three.
constexpr int kReadsAndWrites = 4, kWritesTwo = 5, kReadsTwoThenBreaks = 6;

void TestMain(Handle record) { orvik::analysis::StartFunctionPlugin(record, kTable); }

// The host is one shared object, so it is reset both before and after a test to keep state from
// leaking into the next one. Attaching is left to each test, because some must set the host
// version first or start again within a loop.
class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        seen = {};
        twoWaves = {};
    }
    void TearDown() override { TheHost().Reset(); }

    standin::Plugin& Attach() {
        return TheHost().Attach("shelltest", {orvik_resources_begin, orvik_resources_end}, &TestMain);
    }
};

TEST_F(Shell, StartsFromHost300AndRefusesOlderHostsWith10001) {
    struct Case {
        uint16_t major, minor, third;
        int32_t result;
    } cases[] = {{2, 9, 9, 10001}, {3, 0, 0, 0}, {3, 1, 3, 0}};
    for (const Case& c : cases) {
        TheHost().Reset();
        // The version is set after the reset and before attaching, because the start-up check runs
        // while the plugin is attached. 2.9.9 is refused and 3.0.0 is the lowest version accepted.
        TheHost().SetVersion(c.major, c.minor, c.third);
        standin::Plugin& p = Attach();
        EXPECT_EQ(p.startupResult, c.result) << c.major << c.minor << c.third;
        EXPECT_EQ(p.ModeFlags(), 0);
        if (c.result != 0) {
            EXPECT_EQ(TheHost().ErrorText(&p, c.result), "Samplex requires Orvik 3.0 or later.");
        }
    }
}

TEST_F(Shell, AnswersNoAddressForAnyIndexSoTheHostUsesMessage14) {
    standin::Plugin& p = Attach();
    // The indexes cover entries in the table, one past its end, a negative one, and 65536, whose
    // low 16 bits are 0 and would look like probe if the index were cut to 16 bits.
    for (int32_t index : {0, 1, 3, 4, 17, -1, 65536})
        EXPECT_EQ(TheHost().Send(p, MessageFunctionAddress, {index}), 0) << index;
    // Both wave parameters are null and therefore equal, yet probe runs: the refusal of one wave
    // for two written parameters does not apply to null handles.
    standin::FunctionResult r =
        TheHost().CallFunction(p, 0, {FunctionArg::WaveArg(nullptr), FunctionArg::Num(2),
                                      FunctionArg::WaveArg(nullptr), FunctionArg::Num(3)});
    EXPECT_FALSE(r.calledDirectly);
    EXPECT_EQ(r.error, 12345);
    EXPECT_EQ(r.number, 6);
}

TEST_F(Shell, AnswersEveryOtherMessageWith0) {
    standin::Plugin& p = Attach();
    const int16_t messages[] = {MessageIdle,    MessageRunOperation, MessageNewExperiment, MessageCleanup,
                                MessageObjectInUse, 16,             MessageCloseWindow};
    for (int16_t message : messages)
        EXPECT_EQ(TheHost().Send(p, message, {0, 1}), 0) << message;
    // The first item sent, 0, is also the table index of probe, so a message mistaken for a
    // function call would show up in this count.
    EXPECT_EQ(seen.calls, 0);
}

TEST_F(Shell, GivesEachParameterFromItsPackedSlot) {
    standin::Plugin& p = Attach();
    Handle a = TheHost().Memory().NewHandle(4);
    Handle b = TheHost().Memory().NewHandle(4);
    // Four different values make any exchange of slots visible, and the result confirms the two
    // numbers: 1.5 times -4 is -6. The handles are plain 4-byte blocks, which is enough because
    // probe only records them.
    standin::FunctionResult r = TheHost().CallFunction(
        p, 0, {FunctionArg::WaveArg(a), FunctionArg::Num(1.5), FunctionArg::WaveArg(b), FunctionArg::Num(-4)});
    EXPECT_EQ(seen.first, a);
    EXPECT_EQ(seen.second, 1.5);
    EXPECT_EQ(seen.third, b);
    EXPECT_EQ(seen.fourth, -4);
    EXPECT_EQ(r.number, -6);
}

TEST_F(Shell, AnIndexOutsideTheTableCallsNothingAndAnswers0) {
    standin::Plugin& p = Attach();
    std::vector<uint8_t> block(64, 0);
    // Message items are 32 bits wide, so the address of the block travels as an int32_t; this
    // relies on pointers that fit in 32 bits.
    int32_t address = int32_t(uintptr_t(block.data()));
    for (int32_t index : {int32_t(std::size(kTable)), 17, -1, 65536})
        EXPECT_EQ(TheHost().Send(p, MessageCallFunction, {index, address}), 0) << index;
    EXPECT_EQ(seen.calls, 0);
}

TEST_F(Shell, AFunctionNotBuiltYetAnswersWithANoticeAnd10006) {
    standin::Plugin& p = Attach();
    standin::FunctionResult r = TheHost().CallFunction(p, 1, {FunctionArg::Num(1)});
    EXPECT_EQ(r.error, 10006);
    EXPECT_EQ(TheHost().ErrorText(&p, 10006), "Nothing was computed: the notice in the history says why.");
    EXPECT_EQ(TheHost().HistoryText(), "\tnot_built is not available in this version!!!\r");
}

TEST_F(Shell, ExceptionsStopAtTheShellAsErrorCodes) {
    standin::Plugin& p = Attach();
    EXPECT_EQ(TheHost().CallFunction(p, 2, {}).error, 1);
    // Checked before the second call because the history accumulates: running out of memory must
    // leave no text.
    EXPECT_EQ(TheHost().HistoryText(), "");
    EXPECT_EQ(TheHost().CallFunction(p, 3, {}).error, 1);
    EXPECT_EQ(TheHost().HistoryText(), "BUG: breaks ended by an exception\r");
}

// ---- one wave for two parameters ----------------------------------------------

// A 3 x 2 wave with scaling and units on both dimensions and on its data.
standin::Wave& Matrix(const char* name) {
    standin::Wave& w = standin::MakeWave(name, {1, 2, 3, 4, 5, 6}, standin::num_type::kFloat64, {3, 2, 0, 0});
    // Step 0.5 from offset -2 puts the two columns at -2 and -1.5. The step and the unit Hz are
    // what SeeTwoWaves records from dimension 1.
    w.SetScaling(1, 0.5, -2);
    w.SetUnits(1, "Hz");
    // Index -1 addresses the units of the data values instead of a dimension.
    w.SetUnits(-1, "V");
    w.SetFullScale(6, 1);
    return w;
}

// Calls function `index` through message 14 with the two handles; the two
// handles the parameter block holds after the call go to *after.
int32_t CallWithTwoWaves(standin::Plugin& p, int index, Handle first, Handle second,
                         std::array<Handle, 2>* after = nullptr) {
    // The block is built from the registered entry, so its layout follows the signature in kTable.
    // The message is sent by hand, not through CallFunction, so that the block can still be read
    // after the call.
    analysis_testing::ParamBlock block(p.functions.at(size_t(index)));
    block.SetWave(0, first);
    block.SetWave(1, second);
    const int32_t error = TheHost().Send(p, MessageCallFunction, {index, int32_t(uintptr_t(block.Data()))});
    if (after != nullptr) *after = {block.Wave(0), block.Wave(1)};
    return error;
}

TEST_F(Shell, AWaveReadAndWrittenIsReadFromACopyMadeBeforeTheCall) {
    standin::Plugin& p = Attach();
    standin::Wave& w = Matrix("w");
    std::array<Handle, 2> after{};
    EXPECT_EQ(CallWithTwoWaves(p, kReadsAndWrites, w.Block(), w.Block(), &after), 0);
    EXPECT_EQ(twoWaves.second, w.Block()) << "the written parameter keeps the wave";
    EXPECT_NE(twoWaves.first, w.Block());
    const std::vector<double> before = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(twoWaves.firstValues, before);
    EXPECT_EQ(twoWaves.firstAfterWrite, before) << "the copy does not follow the written wave";
    EXPECT_EQ(twoWaves.firstUnits, "Hz");
    EXPECT_EQ(twoWaves.firstDelta, 0.5);
    EXPECT_EQ(w.Values(), std::vector<double>{42});
    // The function saw a different handle in slot 0, so the shell must put the original back
    // before it returns; otherwise the caller would be left with the handle of a deleted copy.
    EXPECT_EQ(after[0], w.Block()) << "the block names the caller's waves again";
    EXPECT_EQ(after[1], w.Block());
    ASSERT_EQ(TheHost().RootFolder().Waves().size(), 1u) << "the copy is gone";
    EXPECT_TRUE(analysis_testing::AllReleased());
}

// Every property of every dimension, whatever the wave's size: a wave of no
// points has its scaling and units as any other.
TEST_F(Shell, ACopyHoldsEveryPropertyOfTheWaveWhateverItsSize) {
    standin::Plugin& p = Attach();
    standin::Wave& complexFloats = standin::MakeWave("complex", {1.5, -2, 0.25, 8},
                                                     standin::num_type::kFloat32 | standin::num_type::kComplex);
    complexFloats.SetUnits(0, "s");
    standin::Wave& shorts = standin::MakeWave("shorts", {-3, 7, 30000}, standin::num_type::kInt16);
    standin::Wave& empty = standin::MakeWave("empty", {}, standin::num_type::kFloat64, {0, 0, 0, 0});
    empty.SetScaling(0, 0.001, 2);
    empty.SetUnits(0, "s");
    empty.SetUnits(-1, "V");
    empty.SetFullScale(5, -5);
    standin::Wave& everyDimension = Matrix("every");
    // A 3 x 2 wave has no points along dimensions 2 and 3, but they still carry scaling and units:
    // step 0.5 and offset -2 for d = 2, step 0.75 and offset -3 for d = 3.
    for (int d = 2; d < 4; ++d) {
        everyDimension.SetScaling(d, 0.25 * d, -d);
        everyDimension.SetUnits(d, d == 2 ? "m" : "K");
    }
    // The handler below captures this pointer by reference, so one handler serves all five waves
    // as long as the pointer is set before each call.
    standin::Wave* source = nullptr;
    // The copy, when it is deleted after the call, compared with the wave it
    // copies.
    TheHost().SetRequestHandler(44, [&](standin::RequestCall& call) {
        standin::Wave* made = standin::WaveOfHandle(call.HandleItem(0));
        ASSERT_NE(made, nullptr);
        // Searching backwards from position 0 can match only at the start of the name, so this
        // checks the prefix and leaves the rest of the name free.
        EXPECT_EQ(made->Name().rfind("qel_wave_copy", 0), 0u) << made->Name();
        EXPECT_EQ(made->NumType(), source->NumType());
        EXPECT_EQ(made->Sizes(), source->Sizes());
        EXPECT_EQ(made->Values(), source->Values());
        EXPECT_EQ(made->ImaginaryValues(), source->ImaginaryValues());
        for (int d = 0; d < 4; ++d) {
            EXPECT_EQ(made->Delta(d), source->Delta(d)) << source->Name() << " " << d;
            EXPECT_EQ(made->Offset(d), source->Offset(d)) << source->Name() << " " << d;
        }
        for (int d = -1; d < 4; ++d) EXPECT_EQ(made->Units(d), source->Units(d)) << source->Name() << " " << d;
        EXPECT_EQ(made->FullScaleTop(), source->FullScaleTop());
        EXPECT_EQ(made->FullScaleBottom(), source->FullScaleBottom());
        // The handler stands in for the host's own deletion, so it has to remove the wave itself;
        // without this the count of five after the call would fail.
        TheHost().RootFolder().KillWave(*made);
    });
    // The list is built in full before the first round, so the wave named matrix already exists
    // then and the count is five from the start.
    for (standin::Wave* w : {&Matrix("matrix"), &complexFloats, &shorts, &empty, &everyDimension}) {
        source = w;
        twoWaves = {};
        EXPECT_EQ(CallWithTwoWaves(p, kReadsTwoThenBreaks, w->Block(), w->Block()), 1) << w->Name();
        EXPECT_EQ(twoWaves.calls, 1);
        EXPECT_NE(twoWaves.first, twoWaves.second) << "each read parameter has a wave of its own";
        EXPECT_EQ(TheHost().RootFolder().Waves().size(), 5u) << "the copy is gone after the exception too";
    }
}

TEST_F(Shell, AWaveForTwoWrittenParametersIsRefusedUntouched) {
    standin::Plugin& p = Attach();
    standin::Wave& w = Matrix("w");
    // Creating the wave and attaching may have left entries, so the log is emptied here; an empty
    // log afterwards proves that the refusal is decided before any request to the host.
    TheHost().ClearRequestLog();
    EXPECT_EQ(CallWithTwoWaves(p, kWritesTwo, w.Block(), w.Block()), 10005);
    EXPECT_EQ(twoWaves.calls, 0);
    EXPECT_TRUE(TheHost().RequestLog().empty()) << "nothing asked of the host";
    EXPECT_EQ(TheHost().ErrorText(&p, 10005),
              "One wave cannot be passed for two parameters that the function changes.");
}

TEST_F(Shell, ACopyThatCannotBeMadeStopsTheCallWithTheHostsCode) {
    for (int refused : {76, 77, 82, 83}) {  // a free name, the wave, reading and writing units
        TheHost().Reset();
        standin::Plugin& p = Attach();
        standin::Wave& w = Matrix("w");
        // Installed after the wave is set up, so that the refusal can only hit the making of the
        // copy.
        TheHost().SetRequestHandler(refused, [](standin::RequestCall& call) { call.result = 1; });
        twoWaves = {};
        EXPECT_EQ(CallWithTwoWaves(p, kReadsAndWrites, w.Block(), w.Block()), 1) << refused;
        EXPECT_EQ(twoWaves.calls, 0) << refused;
        EXPECT_EQ(w.Values(), (std::vector<double>{1, 2, 3, 4, 5, 6})) << refused;
        // When units are refused the copy may already exist, so a count of one shows that a
        // half-made copy is deleted as well.
        EXPECT_EQ(TheHost().RootFolder().Waves().size(), 1u) << refused;
        EXPECT_TRUE(analysis_testing::AllReleased()) << refused;
    }
}

// The worked layout of qel_t2_svd (tau, ampin, std_dev, t2in, amp_out,
// use_ridge, chi_goal, ratio, results): the parameters in reverse order at
// 4-byte alignment, then the result.
TEST_F(Shell, DerivesTheWorkedLayoutFromTheSignature) {
    std::vector<uint8_t> block(64);
    FunctionParams p(block.data(), "WWWWWNNNW");
    // Counting from the end: results takes bytes 0 to 3, ratio 4 to 11, chi_goal 12 to 19,
    // use_ridge 20 to 27, and the five waves follow in 4-byte steps up to tau at 44. The result
    // starts at 48 and its 8 bytes give the size 56.
    const uint32_t expected[] = {44, 40, 36, 32, 28, 20, 12, 4, 0};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(p.Offset(i), expected[i]) << i;
    EXPECT_EQ(p.ResultOffset(), 48u);
    EXPECT_EQ(p.Size(), 56u);
}

TEST_F(Shell, ReadsAndWritesTheSameSlotsAsTheHostsLayout) {
    for (const char* signature : {"WN", "NW", "WWNNNN", "WWWWNWNNNWWWW", "NN", "W"}) {
        orvik::FunctionEntry entry = FunctionParams::EntryOf("f", signature, 0x2080);
        analysis_testing::ParamBlock host(entry);
        for (size_t i = 0; i < entry.paramTypes.size(); ++i) {
            if (signature[i] == 'W')
                host.SetWave(i, reinterpret_cast<Handle>(uintptr_t(0x1000 + i)));
            else
                host.SetNumber(i, 0.5 + double(i));
        }
        host.SetResult(7.25);
        FunctionParams p(host.Data(), signature);
        for (int i = 0; i < p.Count(); ++i) {
            if (signature[i] == 'W') {
                EXPECT_EQ(p.Wave(i), reinterpret_cast<Handle>(uintptr_t(0x1000 + i))) << signature << i;
                // Reading a slot as the wrong kind yields NaN or null instead of reinterpreting
                // its bytes.
                EXPECT_TRUE(std::isnan(p.Number(i)));
            } else {
                EXPECT_EQ(p.Number(i), 0.5 + i) << signature << i;
                EXPECT_EQ(p.Wave(i), nullptr);
            }
        }
        EXPECT_EQ(p.Result(), 7.25);
        // The result slot is checked in both directions: 7.25 was written on the host's side and
        // read here, and -1 goes back the other way.
        p.SetResult(-1);
        EXPECT_EQ(host.Result(), -1) << signature;
    }
}

TEST_F(Shell, TheWaveTypeCheckStopsEverythingButDoubles) {
    const std::string notice = "\tqel_t2_l2 works only with double precisions waves!!!\r";
    struct Case {
        int32_t numType;
        bool stop;
        int32_t error;
        bool notice;
    } cases[] = {
        {4, false, -7, false},   // 64-bit float: goes on, error untouched
        {5, true, 101, false},   // complex 64-bit float
        {3, true, 101, false},   // complex 32-bit float
        {33, true, 101, false},  // complex 32-bit integer
        {2, true, 10006, true},  // 32-bit float: nothing computed
        {0, true, 10006, true},  // text
        {8, true, 10006, true},  {16, true, 10006, true}, {32, true, 10006, true},
        {72, true, 10006, true}, {80, true, 10006, true}, {96, true, 10006, true},
    };
    Attach();
    for (const Case& c : cases) {
        TheHost().ClearHistory();
        // A value that no case expects as a stop code, so the 64-bit case can show that error is
        // left alone. The complex types are odd (5 = 4 + 1, 3 = 2 + 1, 33 = 32 + 1) and get 101
        // whatever their precision, without a notice.
        int32_t error = -7;
        EXPECT_EQ(check_double_wave(c.numType, &error), c.stop) << c.numType;
        EXPECT_EQ(error, c.error) << c.numType;
        EXPECT_EQ(TheHost().HistoryText(), c.notice ? notice : "") << c.numType;
    }
}

TEST_F(Shell, NoticesAreCutToTheHostsBuffer) {
    Attach();
    // The long text is an argument and the format is only two characters, so the limit is shown to
    // apply to the formatted text: 300 characters go in and 255 come out.
    orvik::analysis::PrintNotice("%s", std::string(300, 'x').c_str());
    EXPECT_EQ(TheHost().HistoryText(), std::string(255, 'x'));
    TheHost().ClearHistory();
    orvik::analysis::PrintNotice("\t%d of %s!!!\r", 3, "four");
    EXPECT_EQ(TheHost().HistoryText(), "\t3 of four!!!\r");
}

TEST_F(Shell, TheAbortSwitchIsOn) { EXPECT_NE(abort_polling, 0); }

}  // namespace
