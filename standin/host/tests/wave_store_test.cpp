// The host's waves: real headers in relocatable blocks, the test API, and
// the wave requests' answers where the host's behaviour is its own.
#include <standin/host.h>

#include <orvik/host_record.h>
#include <orvik/wave_headers.h>

#include "wave_header_v2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using standin::TheHost;
using standin::Wave;
namespace nt = standin::num_type;

// Copies a value out of a block at a byte offset. The copy is needed because an offset may not be
// aligned for its type, such as a double at 118 in a version-0 wave. The handle is followed anew
// at each call, since the block may have moved.
template <class T>
T At(Handle block, size_t offset) {
    T value;
    std::memcpy(&value, *block + offset, sizeof value);
    return value;
}

// The fixture attaches a plug-in named "self" and binds its host record, so that the HostCall
// functions in the tests have a host to reach. The request log is cleared last, which leaves out
// whatever attaching put in it.
class WaveStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        BindHostRecord(TheHost().Attach("self", {}).record);
        TheHost().ClearRequestLog();
    }
    void TearDown() override { TheHost().Reset(); }
    static standin::DataFolder& Root() { return TheHost().RootFolder(); }
    // Host record items are 32 bits wide, so a handle is cut to 32 bits before it is compared with
    // one.
    static int32_t Address(const void* p) { return int32_t(reinterpret_cast<uintptr_t>(p)); }
};

TEST_F(WaveStoreTest, AVersion1WaveHoldsItsFieldsAtTheLayoutsOffsets) {
    Wave& w = standin::MakeWave("m", nt::kInt16 | nt::kComplex, {3, 2});
    w.SetScaling(1, 0.5, -4);
    w.SetFullScale(10, -10);
    w.SetPoint(4, 7, -7);
    w.MarkModified();
    Handle b = w.Block();
    // The data follows a header of 320 bytes: 6 points of two 2-byte parts are 24 bytes, 344 in
    // all.
    EXPECT_EQ(TheHost().Memory().HandleSize(b), 320 + 6 * 2 * 2);
    EXPECT_EQ(At<int16_t>(b, offsetof(WaveHeaderV1, version)), 1);
    EXPECT_EQ(At<int16_t>(b, offsetof(WaveHeaderV1, numType)), nt::kInt16 | nt::kComplex);
    EXPECT_EQ(At<int32_t>(b, offsetof(WaveHeaderV1, pointCount)), 6);
    EXPECT_EQ(At<int32_t>(b, offsetof(WaveHeaderV1, dimensionSizes)), 3);
    EXPECT_EQ(At<int32_t>(b, offsetof(WaveHeaderV1, dimensionSizes) + 4), 2);
    // A size of 0 marks a dimension the wave does not have.
    EXPECT_EQ(At<int32_t>(b, offsetof(WaveHeaderV1, dimensionSizes) + 8), 0);
    // Only dimension 1 was scaled, so dimension 0 still has the default delta of 1.
    EXPECT_EQ(At<double>(b, offsetof(WaveHeaderV1, dimensionDeltas)), 1.0);
    EXPECT_EQ(At<double>(b, offsetof(WaveHeaderV1, dimensionDeltas) + 8), 0.5);
    EXPECT_EQ(At<double>(b, offsetof(WaveHeaderV1, dimensionOffsets) + 8), -4.0);
    EXPECT_EQ(At<double>(b, offsetof(WaveHeaderV1, fullScaleTop)), 10.0);
    EXPECT_EQ(At<double>(b, offsetof(WaveHeaderV1, fullScaleBottom)), -10.0);
    EXPECT_EQ(At<int32_t>(b, offsetof(WaveHeaderV1, modificationStamp)), w.ModificationStamp());
    // A complex point takes 4 bytes here, so point 4 starts at 320 + 16 = 336 and its imaginary
    // part is at 338.
    EXPECT_EQ(At<int16_t>(b, 320 + 4 * 4), 7);   // point 4, real part
    EXPECT_EQ(At<int16_t>(b, 320 + 4 * 4 + 2), -7);
}

TEST_F(WaveStoreTest, AVersion0WaveAndTheHostsOwnVersionLayTheirFieldsElsewhere) {
    // The setting applies to waves made after it, so it comes before MakeWave.
    TheHost().Waves().newHeaderVersion = 0;
    Wave& v0 = standin::MakeWave("v0", {1.5, 2.5}, nt::kFloat64);
    v0.SetScaling(0, 0.25, 3);
    Handle b0 = v0.Block();
    // A version-0 header takes 110 bytes, followed by two doubles of 8 bytes.
    EXPECT_EQ(TheHost().Memory().HandleSize(b0), 110 + 16);
    EXPECT_EQ(At<int16_t>(b0, offsetof(WaveHeaderV0, version)), 0);
    EXPECT_EQ(At<int16_t>(b0, offsetof(WaveHeaderV0, numType)), nt::kFloat64);
    EXPECT_EQ(At<int32_t>(b0, offsetof(WaveHeaderV0, pointCount)), 2);
    EXPECT_EQ(At<double>(b0, offsetof(WaveHeaderV0, xDelta)), 0.25);
    EXPECT_EQ(At<double>(b0, offsetof(WaveHeaderV0, xOffset)), 3.0);
    EXPECT_EQ(At<double>(b0, 110 + 8), 2.5);
    // A wave of two dimensions cannot be of version 0.
    EXPECT_EQ(standin::MakeWave("m", nt::kFloat32, {2, 2}).HeaderVersion(), 1);

    TheHost().Waves().newHeaderVersion = 2;
    Wave& v2 = standin::MakeWave("v2", nt::kInt32, {5, 4});
    Handle b2 = v2.Block();
    // 5 * 4 points of 4 bytes are 80 bytes behind the header.
    EXPECT_EQ(TheHost().Memory().HandleSize(b2), int32_t(sizeof(standin::WaveHeaderV2)) + 20 * 4);
    EXPECT_EQ(At<int16_t>(b2, kWaveHeaderVersionOffset), 2);
    // The type is read as 32 bits here, where versions 0 and 1 hold it in 16.
    EXPECT_EQ(At<int32_t>(b2, offsetof(standin::WaveHeaderV2, numType)), nt::kInt32);
    EXPECT_EQ(At<int32_t>(b2, offsetof(standin::WaveHeaderV2, dimensionSizes) + 4), 4);
    // Where a version-1 reader would look there is nothing of it.
    EXPECT_NE(At<int16_t>(b2, offsetof(WaveHeaderV1, numType)), nt::kInt32);
    // The data starts at 128 and not at 320, so code that assumes the version-1 offset would read
    // the wrong bytes.
    EXPECT_EQ(v2.DataOffset(), 128);
}

TEST_F(WaveStoreTest, WhatAPlugInWritesInTheBlockIsWhatTheHostReads) {
    Wave& w = standin::MakeWave("w", nt::kFloat32, {4});
    Handle b = w.Block();
    const float value = 6.5f;
    // Writes point 2 straight into the block, past the header and two 4-byte floats, without
    // telling the host.
    std::memcpy(*b + 320 + 2 * 4, &value, 4);
    const double delta = 0.125;
    std::memcpy(*b + offsetof(WaveHeaderV1, dimensionDeltas), &delta, 8);
    // The host must read the block itself and not a copy of its own. Both values are exact in
    // binary, so they can be compared for equality.
    EXPECT_EQ(w.Real(2), 6.5);
    EXPECT_EQ(w.Delta(0), 0.125);
}

TEST_F(WaveStoreTest, InScrambleModeTheBlockMovesAtEveryRequestAndTheWaveStaysWhole) {
    Wave& w = standin::MakeWave("w", {1, 2, 3});
    Handle b = w.Block();
    TheHost().Memory().SetScrambleMode(true);
    // The old address is kept only to be compared; after the request it may no longer be read.
    char* before = *b;
    double value[2] = {0, 0};
    // One index for each of the four possible dimensions: this is point 2 of a wave with one
    // dimension.
    const int32_t at[4] = {2, 0, 0, 0};
    ASSERT_EQ(HostCall3(87, b, at, value), 0);
    EXPECT_NE(*b, before);
    EXPECT_EQ(value[0], 3.0);
    // The handle stays the same while the address behind it changes, so a plug-in may keep the
    // handle but not the pointer.
    EXPECT_EQ(w.Block(), b);
    EXPECT_EQ(w.Values(), (std::vector<double>{1, 2, 3}));
}

TEST_F(WaveStoreTest, TheTestApiMakesAndFindsWavesByPath) {
    standin::DataFolder& sub = Root().AddChild("sub");
    // For a complex type the values come in pairs of real and imaginary part, so four numbers make
    // two points. The quotes are for the space in the name.
    Wave& w = standin::MakeWave("root:sub:'my wave'", {1, -1, 2, -2}, nt::kFloat64 | nt::kComplex);
    EXPECT_EQ(&w.Folder(), &sub);
    EXPECT_EQ(w.Name(), "my wave");
    EXPECT_EQ(w.PointCount(), 2);
    EXPECT_EQ(w.ImaginaryValues(), (std::vector<double>{-1, -2}));
    // Lookup ignores case and also takes the name without its quotes.
    EXPECT_EQ(standin::LookUpWave("root:SUB:my wave"), &w);
    TheHost().SetCurrentFolder(sub);
    EXPECT_EQ(standin::LookUpWave("'my wave'"), &w);
    // With sub as the current folder, one leading colon starts from there and two start from its
    // parent.
    EXPECT_EQ(standin::LookUpWave(":my wave"), &w);
    EXPECT_EQ(standin::LookUpWave("::sub:my wave"), &w);
    EXPECT_EQ(standin::LookUpWave("other"), nullptr);
    EXPECT_EQ(sub.KindOf("MY WAVE"), standin::ObjectKind::Wave);

    Wave& t = standin::MakeTextWave("t", {"a", "b", "c", "d", "e", "f"}, {3, 2});
    // The sizes are filled up to four dimensions with zeros.
    EXPECT_EQ(t.Sizes(), (standin::WaveSizes{3, 2, 0, 0}));
    EXPECT_EQ(t.Text(4), "e");
    EXPECT_THROW(standin::MakeWave("root:none:w", nt::kFloat32, {1}), std::runtime_error);
    // Three values do not fit a size of 2. That is a wrong argument, whereas the missing folder
    // above is a runtime error.
    EXPECT_THROW(standin::MakeWave("v", {1, 2, 3}, nt::kFloat32, {2}), std::invalid_argument);
}

TEST_F(WaveStoreTest, MakingAWaveByRequestChecksItsNameTypeAndSize) {
    standin::DataFolder& folder = TheHost().CurrentFolder();
    folder.AddVariable("taken", standin::Variable::Type::Numeric, false);
    // The cases run in order in one folder and build on each other: the third fails because the
    // first made "w", and the last can make "x" only if the failing cases before it left no wave
    // behind.
    struct Case {
        const char* name;
        int32_t points;
        int32_t numType;
        int32_t result;
    } cases[] = {
        {"w", 4, nt::kFloat32, 0},
        {"my wave", 4, nt::kUInt16, 0},
        {"w", 4, nt::kFloat32, 730},          // exists, no overwrite
        {"taken", 4, nt::kFloat32, 730},      // a variable has the name
        {"a:b", 4, nt::kFloat32, 2011},
        {"", 4, nt::kFloat32, 2011},
        {"x", 4, 6, 17},
        {"x", 4, nt::kText | nt::kComplex, 17},
        {"x", -1, nt::kFloat32, 380},
        {"x", 0x7FFFFFFF, nt::kFloat64, 1},
        {"x", 0, nt::kFloat64, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handle starts as a value that is not null, so the check below proves that a failing
        // request sets it to null. It is never followed.
        Handle wave = reinterpret_cast<Handle>(uintptr_t(1));
        // The last argument, 0, forbids overwriting; the next test passes 1.
        EXPECT_EQ(HostCall5(42, &wave, c.name, c.points, c.numType, 0), c.result);
        if (c.result != 0) {
            EXPECT_EQ(wave, nullptr);
        }
    }
}

TEST_F(WaveStoreTest, OverwritingMakesTheWaveAnewUnderTheSameHandle) {
    Wave& w = standin::MakeWave("w", {1, 2, 3});
    // The units and the note are set only to show that overwriting removes them.
    w.SetUnits(0, "s");
    w.SetNote("old");
    Handle b = w.Block();
    Handle again = nullptr;
    ASSERT_EQ(HostCall5(42, &again, "w", 5, nt::kInt8, 1), 0);
    // Whoever held the handle before the overwrite still reaches the wave by it.
    EXPECT_EQ(again, b);
    EXPECT_EQ(w.NumType(), nt::kInt8);
    EXPECT_EQ(w.Values(), (std::vector<double>(5, 0)));
    EXPECT_EQ(w.Units(0), "");
    EXPECT_EQ(w.Note(), "");
}

TEST_F(WaveStoreTest, ResizingWithTypeMinusOneKeepsTypeValuesAndScaling) {
    Wave& w = standin::MakeWave("w", {1.5, 2.5, 3.5, 4.5, 5.5, 6.5}, nt::kFloat32, {3, 2});
    w.SetScaling(0, 2, 1);
    w.SetLabel(1, 1, "second");
    w.SetLabel(0, 2, "third row");
    // The new shape has 8 points for the old 6, but dimension 0 shrinks from 3 to 2 elements.
    const int32_t sizes[4] = {2, 4, 0, 0};
    ASSERT_EQ(HostCall3(79, w.Block(), -1, sizes), 0);
    EXPECT_EQ(w.NumType(), nt::kFloat32);
    EXPECT_EQ(w.Sizes(), (standin::WaveSizes{2, 4, 0, 0}));
    // Values keep their order in memory, not their row and column: the six old ones come first and
    // two zeros fill the rest.
    EXPECT_EQ(w.Values(), (std::vector<double>{1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 0, 0}));
    EXPECT_EQ(w.Delta(0), 2);
    EXPECT_EQ(w.Label(1, 1), "second");
    EXPECT_EQ(w.Label(0, 2), "");  // element 2 of dimension 0 is gone

    // Into an integer type the values are converted.
    ASSERT_EQ(HostCall3(43, w.Block(), 3, nt::kUInt8), 0);
    // Fractions are cut off and not rounded: 1.5, 2.5 and 3.5 become 1, 2 and 3.
    EXPECT_EQ(w.Values(), (std::vector<double>{1, 2, 3}));
}

TEST_F(WaveStoreTest, ALockedBlockThatWouldHaveToGrowIsLeftAsItWas) {
    Wave& w = standin::MakeWave("w", {1, 2});
    // A locked block may not move, so it cannot be given the room for ten points.
    TheHost().Memory().Lock(w.Block());
    EXPECT_EQ(HostCall3(43, w.Block(), 10, nt::kFloat64), memFullErr);
    EXPECT_EQ(w.Values(), (std::vector<double>{1, 2}));
    // Shrinking needs no move.
    EXPECT_EQ(HostCall3(43, w.Block(), 1, nt::kFloat64), 0);
    // A cut to one point succeeds although the block is still locked.
    EXPECT_EQ(w.Values(), (std::vector<double>{1}));
}

// A plug-in that holds every wave it is asked about, or none.
int32_t gHolderAnswer = 0;
// The handles the holder was asked about, in order. They are kept outside the entry function
// because it takes no arguments.
std::vector<int32_t> gHolderAsked;

// The host calls this for each message to the holder. It notes the wave handle in item 0 and
// answers through the record's result, where 1 means that the wave is in use. Other messages are
// left without an answer.
void HolderEntry() {
    auto* record = reinterpret_cast<HostRecord*>(*TheHost().Find("holder")->record);
    if (record->message == MessageObjectInUse) {
        gHolderAsked.push_back(record->items[0]);
        record->result = gHolderAnswer;
    }
}

// Runs when the plug-in is attached and leaves its entry point in the record, which is how the
// host's later messages reach HolderEntry.
void HolderMain(Handle record) { reinterpret_cast<HostRecord*>(*record)->messageEntry = &HolderEntry; }

TEST_F(WaveStoreTest, DeletingAWaveAsksTheOtherPlugInsFirst) {
    TheHost().Attach("holder", {}, &HolderMain);
    Handle b = standin::MakeWave("w", {1}).Block();
    // Resetting the host does not touch these globals, so the test sets them itself.
    gHolderAsked.clear();
    gHolderAnswer = 1;
    EXPECT_EQ(HostCall1(44, b), 733);
    // The holder was asked exactly once, about this handle.
    EXPECT_EQ(gHolderAsked, (std::vector<int32_t>{Address(b)}));
    EXPECT_NE(standin::LookUpWave("w"), nullptr);
    gHolderAnswer = 0;
    EXPECT_EQ(HostCall1(44, b), 0);
    EXPECT_EQ(standin::LookUpWave("w"), nullptr);
    // Deleting frees the block too, so the same handle then gives 2013, the error for something
    // that is not a wave.
    EXPECT_FALSE(TheHost().Memory().IsHandle(b));
    EXPECT_EQ(HostCall1(44, b), 2013);
}

TEST_F(WaveStoreTest, AScriptedAnswerIsTheRequestsFailureAndNothingIsDone) {
    // From here on request 42 is answered with 1, and the host must not make the wave.
    TheHost().SetRequestAnswer(42, 1);
    Handle wave = nullptr;
    EXPECT_EQ(HostCall5(42, &wave, "w", 4, nt::kFloat32, 0), 1);
    EXPECT_EQ(standin::LookUpWave("w"), nullptr);
}

TEST_F(WaveStoreTest, XScalingWithNullAddressesLeavesThoseValues) {
    Wave& w = standin::MakeWave("w", {1, 2});
    w.SetFullScale(5, -5);
    // The top is given without a bottom, so the pair is incomplete and the old full scale of 5 and
    // -5 has to stay.
    const double delta = 0, offset = 2, top = 9;
    ASSERT_EQ(HostCall5(51, w.Block(), &delta, &offset, &top, nullptr), 0);
    EXPECT_EQ(w.Delta(0), 1.0);  // a zero delta is stored as 1
    EXPECT_EQ(w.Offset(0), 2.0);
    EXPECT_EQ(w.FullScaleTop(), 5.0);  // only one of the two was given
    // With every address null the request still succeeds and changes nothing.
    ASSERT_EQ(HostCall5(51, w.Block(), nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(w.Offset(0), 2.0);
}

TEST_F(WaveStoreTest, ModificationStampsNeverComeBack) {
    Wave& w = standin::MakeWave("w", {1});
    int32_t first = w.ModificationStamp();
    ASSERT_EQ(HostCall1(1, w.Block()), 0);
    int32_t second = w.ModificationStamp();
    EXPECT_GT(second, first);
    Root().KillWave(w);
    // The new wave has the name of the killed one but a higher stamp, so the stamps cannot be
    // counted per wave from a fixed start. A stamp remembered from the old wave will not match the
    // new one.
    EXPECT_GT(standin::MakeWave("w", {1}).ModificationStamp(), second);
}

TEST_F(WaveStoreTest, UnitsLabelsAndTheirLimits) {
    Wave& w = standin::MakeWave("w", nt::kFloat32, {2, 3});
    // 40 characters are more than the limit of 31, which with the closing zero fills a buffer of
    // 32.
    std::string longUnits(40, 'u');
    ASSERT_EQ(HostCall3(83, w.Block(), -1, longUnits.c_str()), 0);
    EXPECT_EQ(w.Units(-1), std::string(31, 'u'));
    char buffer[32];
    // Dimensions run from 0 to 3, so 4 is refused.
    EXPECT_EQ(HostCall3(82, w.Block(), 4, buffer), 380);
    // Dimension 1 has 3 elements, numbered 0 to 2. Element 3 gives 414, while a wrong dimension
    // gives 380.
    EXPECT_EQ(HostCall4(85, w.Block(), 1, 3, "x"), 414);
    // Dimension -1 is accepted for units, as above, but not for a label of element 0.
    EXPECT_EQ(HostCall4(85, w.Block(), -1, 0, "x"), 380);
    ASSERT_EQ(HostCall4(85, w.Block(), 1, 2, "last"), 0);
    ASSERT_EQ(HostCall4(84, w.Block(), 1, 2, buffer), 0);
    EXPECT_STREQ(buffer, "last");
}

TEST_F(WaveStoreTest, RequestsAboutAHandleThatIsNoWave) {
    // At 400 bytes the block is larger than a version-1 header, so its size alone does not show
    // that it is no wave.
    Handle notAWave = NewHandle(400);
    // Requests 34, 37 and 54 answer 0 for such a handle, while 1 and 50 return the error 2013.
    EXPECT_EQ(HostCall1(34, notAWave), 0);
    EXPECT_EQ(HostCall1(37, notAWave), 0);
    EXPECT_EQ(HostCall1(1, notAWave), 2013);
    double d;
    EXPECT_EQ(HostCall5(50, notAWave, &d, &d, &d, &d), 2013);
    EXPECT_EQ(HostCall1(54, notAWave), 0);
    DisposeHandle(notAWave);
}

}  // namespace
