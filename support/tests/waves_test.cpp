// Wave access through the two header layouts read in the block, through the
// requests for the host's other header version, the element rules, the
// whole-wave copies and the create and resize gates of older hosts. Every
// test runs with the memory manager's scramble mode on, so that a block
// address kept across a request is caught.
#include <orvik/waves.h>

#include <standin/data_folder.h>

#include "object_test_host.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

using standin::TheHost;
using standin::Wave;
namespace nt = standin::num_type;

// Tests choose a host version with Attach and a header version with UseHeaderVersion, make waves
// on the host's side, and then call the library on their handles. Results are checked against the
// host's own view of the wave and against the request log, which shows whether a value was read in
// the block or asked for.
class WavesTest : public ObjectTestHost {
protected:
    // Hides the base class's Attach to turn scrambling on afterwards. A test that resets the host
    // calls this again before using the library.
    void Attach(uint16_t major = 3, uint16_t minor = 1, uint16_t third = 3) {
        ObjectTestHost::Attach(major, minor, third);
        TheHost().Memory().SetScrambleMode(true);
    }
    // Sets the header version for waves made from here on, so it has to come before MakeWave.
    static void UseHeaderVersion(int16_t version) { TheHost().Waves().newHeaderVersion = version; }
    // A wave whose point i holds i.
    static Wave& Counting(const char* name, int32_t numType, standin::WaveSizes sizes) {
        Wave& w = standin::MakeWave(name, numType, sizes);
        // Since a point's value is its linear index, a wrong index calculation shows up as a wrong
        // value. The third argument, -i, is the imaginary part.
        for (int32_t i = 0; i < w.PointCount(); ++i) w.SetPoint(i, i, -i);
        return w;
    }
};

TEST_F(WavesTest, AVersion1MatrixGivesItsDimensionsPointsAndRangeErrors) {
    Attach();
    Handle w = Counting("m", nt::kFloat64, {10, 20}).Block();
    ASSERT_EQ(standin::WaveOfHandle(w)->HeaderVersion(), 1);

    WaveDimensionSizes sizes;
    // Filling with 0x55 proves that the zeros after the last dimension are written by the call and
    // were not there before.
    std::memset(&sizes, 0x55, sizeof sizes);
    int32_t count = 0;
    ASSERT_EQ(ReadWaveDimensions(w, &count, &sizes), 0);
    EXPECT_EQ(count, 2);
    for (int i = 0; i < kDimensionSizeEntries; ++i)
        EXPECT_EQ(sizes.size[i], i == 0 ? 10 : i == 1 ? 20 : 0) << i;

    // The first index runs fastest: row 3 of column 4 in a wave of 10 rows is 3 + 4 * 10 = 43.
    const int32_t at34[4] = {3, 4, 0, 0};
    int32_t point = -1;
    ASSERT_EQ(LinearPointIndex(w, at34, &point), 0);
    EXPECT_EQ(point, 43);
    double value[2] = {0, 0};
    ASSERT_EQ(ReadWavePoint(w, at34, value), 0);
    EXPECT_EQ(value[0], 43.0);

    struct Case {
        int32_t indices[4];
        // 414 means an index outside its dimension. {9, 19} is the last valid point, 9 + 19 * 10 =
        // 199.
        int32_t error;
    } cases[] = {
        {{0, 20, 0, 0}, 414}, {{10, 0, 0, 0}, 414}, {{-1, 0, 0, 0}, 414}, {{9, 19, 0, 0}, 0},
        {{9, 19, 7, 7}, 0},  // indices of dimensions the wave does not have are ignored
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadWavePoint(w, c.indices, value), c.error) << c.indices[0] << "," << c.indices[1];
        // For the valid cases this writes back what was just read, so the wave stays as it was for
        // the next case.
        EXPECT_EQ(WriteWavePoint(w, c.indices, value), c.error);
    }
    EXPECT_TRUE(Codes().empty());  // all of it read in the block
}

TEST_F(WavesTest, AVersion0WaveHasOneDimensionOfItsPoints) {
    Attach();
    UseHeaderVersion(0);
    Handle w = Counting("v", nt::kInt16, {12}).Block();
    ASSERT_EQ(standin::WaveOfHandle(w)->HeaderVersion(), 0);
    int32_t count = 0;
    WaveDimensionSizes sizes;
    ASSERT_EQ(ReadWaveDimensions(w, &count, &sizes), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(sizes.size[0], 12);
    EXPECT_EQ(sizes.size[1], 0);
    EXPECT_EQ(GetWaveNumType(w), nt::kInt16);
    EXPECT_EQ(GetWavePointCount(w), 12);
    int32_t offset = 0;
    ASSERT_EQ(GetWaveDataOffset(w, 0, &offset), 0);
    EXPECT_EQ(offset, 110);
    // With 1 as the second argument a version 0 wave has no offset to give, and the result is 163.
    EXPECT_EQ(GetWaveDataOffset(w, 1, &offset), 163);
    const int32_t at[4] = {11, 5, 0, 0};  // only index 0 counts
    double value[2];
    ASSERT_EQ(ReadWavePoint(w, at, value), 0);
    EXPECT_EQ(value[0], 11.0);
    // Twelve points end at index 11, so 12 is the first one out of range.
    const int32_t past[4] = {12, 0, 0, 0};
    EXPECT_EQ(ReadWavePoint(w, past, value), 414);
    double a = 0, b = 0;
    // A dimension that does not exist gives 380, while an index out of range within a dimension
    // gives 414.
    EXPECT_EQ(ReadDimensionScaling(w, 1, &a, &b), 380);
    EXPECT_EQ(WriteDimensionScaling(w, 1, 2, 3), 380);
    EXPECT_TRUE(Codes().empty());
}

TEST_F(WavesTest, WritingAPointConvertsByTheElementRules) {
    Attach();
    struct Case {
        int32_t numType;
        double written;
        // Integer types drop the fraction, then keep the low bits. For kInt16, -40000.9 becomes
        // -40000, and adding 65536 gives 25536. For kUInt32, 4294967301 less 2^32 leaves 5. NaN
        // becomes 0.
        double read;
    } cases[] = {
        {nt::kInt8, 300.7, 44},          // 300 keeps its low 8 bits
        {nt::kUInt16, -1.5, 65535},      // -1 wraps
        {nt::kUInt8, 256, 0},
        {nt::kInt16, -40000.9, 25536},
        {nt::kInt32, std::numeric_limits<double>::quiet_NaN(), 0},
        {nt::kUInt32, 4294967296.0 + 5, 5},
        {nt::kFloat32, 0.1, double(0.1f)},
        {nt::kFloat64, 0.1, 0.1},
    };
    const int32_t at[4] = {1, 0, 0, 0};
    // Versions 0 and 1 are converted by the library in the block, while version 2 goes through the
    // host's requests. All three must give the same numbers.
    for (int16_t version : {int16_t(0), int16_t(1), int16_t(2)}) {
        UseHeaderVersion(version);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(version) + ": type " + std::to_string(c.numType));
            Handle w = standin::MakeWave("p", c.numType, {3}).Block();
            const double value[2] = {c.written, 0};
            ASSERT_EQ(WriteWavePoint(w, at, value), 0);
            // The host's view is checked before the library reads the point back, so matching
            // mistakes in the write and the read cannot cancel out.
            EXPECT_EQ(standin::WaveOfHandle(w)->Real(1), c.read);
            double back[2] = {0, 0};
            ASSERT_EQ(ReadWavePoint(w, at, back), 0);
            EXPECT_EQ(back[0], c.read);
        }
    }
}

TEST_F(WavesTest, ComplexPointsHoldTwoValuesAndRealPointsLeaveTheSecondDouble) {
    Attach();
    // Six values make three complex points, stored as real and imaginary pairs; point 2 is the
    // pair 3, -3.
    Handle c = standin::MakeWave("c", {1, -1, 2, -2, 3, -3}, nt::kFloat32 | nt::kComplex).Block();
    const int32_t at[4] = {2, 0, 0, 0};
    double value[2] = {0, 0};
    ASSERT_EQ(ReadWavePoint(c, at, value), 0);
    EXPECT_EQ(value[0], 3);
    EXPECT_EQ(value[1], -3);
    const double written[2] = {7.5, -8.5};
    ASSERT_EQ(WriteWavePoint(c, at, written), 0);
    EXPECT_EQ(standin::WaveOfHandle(c)->Imaginary(2), -8.5);

    Handle r = standin::MakeWave("r", {1, 2, 3}).Block();
    // 99 is a marker: reading a real point must set the first double and leave the second alone.
    double kept[2] = {0, 99};
    ASSERT_EQ(ReadWavePoint(r, at, kept), 0);
    EXPECT_EQ(kept[0], 3);
    EXPECT_EQ(kept[1], 99);
}

TEST_F(WavesTest, ReadingAndWritingPointsOfATextWaveGives412) {
    Attach();
    Handle t = standin::MakeTextWave("t", {"a", "b"}).Block();
    const int32_t at[4] = {0, 0, 0, 0};
    double value[2] = {5, 6};
    EXPECT_EQ(ReadWavePoint(t, at, value), 412);
    EXPECT_EQ(WriteWavePoint(t, at, value), 412);
    // The refused read must leave the caller's buffer untouched.
    EXPECT_EQ(value[0], 5);
    // The null data address works because the type is judged before an element is touched. Text
    // gives 412, while 6 and the combination 0x68 are not number types and give 190.
    EXPECT_EQ(ReadPointAsDouble(nt::kText, nullptr, 0, value), 412);
    EXPECT_EQ(ReadPointAsDouble(6, nullptr, 0, value), 190);
    EXPECT_EQ(WritePointFromDouble(0x20 | 0x40 | 0x08, nullptr, 0, value), 190);
    int32_t offset = -1;
    EXPECT_EQ(GetWaveDataOffset(t, 0, &offset), 412);
}

TEST_F(WavesTest, WholeWaveCopiesConvertEveryPointOfEveryType) {
    Attach();
    for (int32_t type : {nt::kFloat32, nt::kFloat64, nt::kInt8, nt::kInt16, nt::kInt32, nt::kUInt8,
                         nt::kUInt16, nt::kUInt32, nt::kInt16 | nt::kComplex}) {
        SCOPED_TRACE(type);
        bool complex = type & nt::kComplex;
        Handle w = standin::MakeWave("w", type, {5}).Block();
        std::vector<double> in;
        // The values 1, 4, 7 and so on reach at most 28, which fits even the 8-bit types, so the
        // copy back must be exact for every type.
        for (int i = 0; i < 5 * (complex ? 2 : 1); ++i) in.push_back(i * 3 + 1);
        ASSERT_EQ(PutDoubleDataIntoWave(w, in.data()), 0);
        Wave& wave = *standin::WaveOfHandle(w);
        // Point 4 is in[4] = 4 * 3 + 1 = 13 for a real wave. In a complex wave its real part is
        // in[8] = 8 * 3 + 1 = 25.
        EXPECT_EQ(wave.Real(4), complex ? 25 : 13);
        // No input value is -1, so an element the copy skipped would show.
        std::vector<double> out(in.size(), -1);
        ASSERT_EQ(GetWaveDataAsDouble(w, out.data()), 0);
        EXPECT_EQ(out, in);
        EXPECT_FALSE(TheHost().Memory().IsLocked(w));  // the state is given back
    }
    EXPECT_TRUE(Codes().empty());
}

TEST_F(WavesTest, AWholeCopyOfATextWaveGives412AndWritesNothing) {
    Attach();
    for (int16_t version : {int16_t(0), int16_t(1)}) {
        UseHeaderVersion(version);
        Handle t = standin::MakeTextWave("t", {"x", "y", "z"}).Block();
        // The same array is the target of the refused read and the source of the refused write, so
        // it must still hold -7 after both.
        double out[3] = {-7, -7, -7};
        EXPECT_EQ(GetWaveDataAsDouble(t, out), 412);
        EXPECT_EQ(PutDoubleDataIntoWave(t, out), 412);
        for (double v : out) EXPECT_EQ(v, -7);
        EXPECT_EQ(standin::WaveOfHandle(t)->Text(2), "z");
    }
}

TEST_F(WavesTest, ScalingOfDimensionsAndTheDataFullScale) {
    Attach();
    for (int16_t version : {int16_t(0), int16_t(1), int16_t(2)}) {
        SCOPED_TRACE(version);
        UseHeaderVersion(version);
        Handle w = standin::MakeWave("s", nt::kFloat32, {8}).Block();
        // The arguments are delta, then offset. A delta of 0 would put all points at the same
        // position.
        ASSERT_EQ(WriteDimensionScaling(w, 0, 0.0, 5.0), 0);  // a zero delta is stored as 1
        double a = 0, b = 0;
        ASSERT_EQ(ReadDimensionScaling(w, 0, &a, &b), 0);
        EXPECT_EQ(a, 1.0);
        EXPECT_EQ(b, 5.0);
        // NaN is replaced by 1 in the same way as zero.
        ASSERT_EQ(WriteDimensionScaling(w, 0, std::nan(""), 1.0), 0);
        ASSERT_EQ(ReadDimensionScaling(w, 0, &a, &b), 0);
        EXPECT_EQ(a, 1.0);
        ASSERT_EQ(WriteDimensionScaling(w, 0, 0.25, -2.0), 0);
        // For the data dimension the two numbers are the full scale's top and bottom, not a delta
        // and an offset, so the zero replacement must not apply.
        ASSERT_EQ(WriteDimensionScaling(w, kDataDimension, 0.0, -10.0), 0);  // stored unchanged
        ASSERT_EQ(ReadDimensionScaling(w, kDataDimension, &a, &b), 0);
        EXPECT_EQ(a, 0.0);
        EXPECT_EQ(b, -10.0);
        Wave& wave = *standin::WaveOfHandle(w);
        // Writing the data full scale must have left the scaling of dimension 0 as it was set
        // before.
        EXPECT_EQ(wave.Delta(0), 0.25);
        EXPECT_EQ(wave.Offset(0), -2.0);
        EXPECT_EQ(wave.FullScaleBottom(), -10.0);
        // Dimensions 4 and -2 are refused with 380, with all three header versions.
        EXPECT_EQ(ReadDimensionScaling(w, 4, &a, &b), 380);
        EXPECT_EQ(ReadDimensionScaling(w, -2, &a, &b), 380);
    }
    UseHeaderVersion(1);
    Handle m = standin::MakeWave("m", nt::kFloat32, {2, 3, 4, 5}).Block();
    // Dimension 3 is the last that a wave can have, so this reaches the end of the header's
    // scaling entries.
    ASSERT_EQ(WriteDimensionScaling(m, 3, 0.5, 9.0), 0);
    EXPECT_EQ(standin::WaveOfHandle(m)->Delta(3), 0.5);
    EXPECT_EQ(standin::WaveOfHandle(m)->Offset(3), 9.0);
}

TEST_F(WavesTest, AWaveOfTheHostsOwnHeaderVersionIsReadOnlyThroughRequests) {
    Attach();
    UseHeaderVersion(2);
    Wave& wave = Counting("own", nt::kInt32, {4, 3});
    wave.MarkModified();
    Handle w = wave.Block();
    // Pairs a request code with a call that must send that request and no other. The steps share
    // one wave and run in order: those that expect the counting values have to come before step
    // 90, which overwrites every point with 2.
    struct Step {
        int code;
        std::function<void()> run;
    } steps[] = {
        {34, [&] { EXPECT_EQ(GetWaveNumType(w), nt::kInt32); }},
        {35, [&] { EXPECT_EQ(GetWavePointCount(w), 12); }},
        {37, [&] {
             void* data = GetWaveDataPointer(w);  // the block may move during the request
             // The handle is dereferenced after the call, so the comparison uses the block's
             // present address. The data of this header version starts at byte 128.
             EXPECT_EQ(data, static_cast<void*>(*w + 128));
         }},
        {93, [&] { EXPECT_EQ(WaveModificationStamp(w), standin::WaveOfHandle(w)->ModificationStamp()); }},
        {78, [&] {
             int32_t count = 0;
             WaveDimensionSizes sizes;
             EXPECT_EQ(ReadWaveDimensions(w, &count, &sizes), 0);
             EXPECT_EQ(count, 2);
             EXPECT_EQ(sizes.size[0], 4);
             EXPECT_EQ(sizes.size[1], 3);
             EXPECT_EQ(sizes.size[2], 0);
         }},
        {87, [&] {
             // In a wave of 4 rows this is point 3 + 2 * 4 = 11, the last of the twelve.
             const int32_t at[4] = {3, 2, 0, 0};
             double value[2];
             EXPECT_EQ(ReadWavePoint(w, at, value), 0);
             EXPECT_EQ(value[0], 11.0);
         }},
        {88, [&] {
             // Point 0 + 1 * 4 = 4. The value -5.9 loses its fraction and is stored as -5, as it
             // would be by a write in the block.
             const int32_t at[4] = {0, 1, 0, 0};
             const double value[2] = {-5.9, 0};
             EXPECT_EQ(WriteWavePoint(w, at, value), 0);
             EXPECT_EQ(standin::WaveOfHandle(w)->Real(4), -5.0);
         }},
        {89, [&] {
             std::vector<double> out(12);
             EXPECT_EQ(GetWaveDataAsDouble(w, out.data()), 0);
             // Point 11 still holds its counting value because step 88 changed point 4.
             EXPECT_EQ(out[11], 11.0);
         }},
        {90, [&] {
             std::vector<double> in(12, 2.0);
             EXPECT_EQ(PutDoubleDataIntoWave(w, in.data()), 0);
             EXPECT_EQ(standin::WaveOfHandle(w)->Real(0), 2.0);
         }},
        {80, [&] {
             double a = 0, b = 0;
             EXPECT_EQ(ReadDimensionScaling(w, 1, &a, &b), 0);
             EXPECT_EQ(a, 1.0);
         }},
        {81, [&] {
             // The rule that a zero delta is stored as 1 holds on the request path as well.
             EXPECT_EQ(WriteDimensionScaling(w, 1, 0.0, 4.0), 0);
             EXPECT_EQ(standin::WaveOfHandle(w)->Delta(1), 1.0);
             EXPECT_EQ(standin::WaveOfHandle(w)->Offset(1), 4.0);
         }},
        {86, [&] {
             int32_t offset = 0;
             EXPECT_EQ(GetWaveDataOffset(w, 0, &offset), 0);
             EXPECT_EQ(offset, 128);
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.code);
        // Clearing for every step limits the comparison to that step's requests. The checks
        // through WaveOfHandle look straight into the host and add nothing to the log.
        TheHost().ClearRequestLog();
        s.run();
        EXPECT_EQ(Codes(), (std::vector<int>{s.code}));
    }
}

TEST_F(WavesTest, UnitsGoThroughTheWaveUnitRequestsForVersion0AndTheDimensionOnesOtherwise) {
    Attach();
    UseHeaderVersion(0);
    Handle v0 = standin::MakeWave("v0", nt::kFloat32, {4}).Block();
    ASSERT_EQ(WriteDimensionUnits(v0, 0, "s"), 0);
    ASSERT_EQ(WriteDimensionUnits(v0, kDataDimension, "V"), 0);
    // Version 0 has no dimension 2: the call reports success but sends nothing, which is why the
    // log below shows two writes and not three.
    ASSERT_EQ(WriteDimensionUnits(v0, 2, "ignored"), 0);
    EXPECT_EQ(Codes(), (std::vector<int>{53, 53}));
    char units[32] = "junk";
    ASSERT_EQ(ReadDimensionUnits(v0, 0, units), 0);
    EXPECT_STREQ(units, "s");
    ASSERT_EQ(ReadDimensionUnits(v0, kDataDimension, units), 0);
    EXPECT_STREQ(units, "V");
    // Reading a dimension that version 0 lacks empties the buffer and sends no request, so 52
    // appears twice for three reads.
    ASSERT_EQ(ReadDimensionUnits(v0, 1, units), 0);
    EXPECT_STREQ(units, "");
    EXPECT_EQ(Codes(), (std::vector<int>{53, 53, 52, 52}));

    UseHeaderVersion(1);
    TheHost().ClearRequestLog();
    Handle v1 = standin::MakeWave("v1", nt::kFloat32, {4, 4}).Block();
    ASSERT_EQ(WriteDimensionUnits(v1, 1, "Hz"), 0);
    ASSERT_EQ(ReadDimensionUnits(v1, 1, units), 0);
    EXPECT_STREQ(units, "Hz");
    // The buffer still holds "Hz" from the read before, and it must be emptied even when the call
    // fails. The second 82 in the log shows that the host was asked.
    EXPECT_EQ(ReadDimensionUnits(v1, 4, units), 380);
    EXPECT_STREQ(units, "");
    EXPECT_EQ(Codes(), (std::vector<int>{83, 82, 82}));
    char x[32], data[32];
    // A null argument leaves that unit as it is: the "s" set here must survive the next call,
    // which sets the data unit alone.
    ASSERT_EQ(WriteWaveUnits(v1, "s", nullptr), 0);
    ASSERT_EQ(WriteWaveUnits(v1, nullptr, "A"), 0);
    ASSERT_EQ(ReadWaveUnits(v1, x, data), 0);
    EXPECT_STREQ(x, "s");
    EXPECT_STREQ(data, "A");
}

TEST_F(WavesTest, LabelsExistFromVersion1On) {
    Attach();
    UseHeaderVersion(0);
    Handle v0 = standin::MakeWave("v0", nt::kFloat32, {4}).Block();
    char label[32] = "junk";
    // Version 0 has no place for labels, so the write succeeds without storing anything and the
    // read gives an empty text.
    EXPECT_EQ(WriteDimensionLabel(v0, 0, 1, "second"), 0);
    EXPECT_EQ(ReadDimensionLabel(v0, 0, 1, label), 0);
    EXPECT_STREQ(label, "");
    EXPECT_TRUE(Codes().empty());

    UseHeaderVersion(1);
    Handle v1 = standin::MakeWave("v1", nt::kFloat32, {4, 2}).Block();
    EXPECT_EQ(WriteDimensionLabel(v1, 1, 1, "right"), 0);
    // Index -1 addresses the label of the dimension as a whole, kept apart from those of its
    // elements.
    EXPECT_EQ(WriteDimensionLabel(v1, 1, -1, "channel"), 0);
    EXPECT_EQ(ReadDimensionLabel(v1, 1, 1, label), 0);
    EXPECT_STREQ(label, "right");
    EXPECT_EQ(ReadDimensionLabel(v1, 1, -1, label), 0);
    EXPECT_STREQ(label, "channel");
    // Dimension 1 has two elements, 0 and 1, so 2 is out of range. The final 85 in the log shows
    // that the request was sent before the error came back.
    EXPECT_EQ(WriteDimensionLabel(v1, 1, 2, "none"), 414);
    EXPECT_EQ(Codes(), (std::vector<int>{85, 85, 84, 84, 85}));
}

TEST_F(WavesTest, CreatingOnOlderHostsFollowsTheVersionGates) {
    // The version counts as major * 100 + minor * 10 + third, so 1.9.9 is 199, just below the gate
    // for integers. Hosts from 300 on are asked through 77, older ones through 42, which serves
    // one dimension.
    struct Case {
        uint16_t major, minor, third;
        int32_t sizes[4];
        int32_t numType;
        int32_t result;
        int request;  // 0: none
    } cases[] = {
        {2, 5, 0, {10, 5, 0, 0}, nt::kFloat32, 163, 0},   // a second dimension
        {2, 5, 0, {10, 0, 0, 0}, nt::kInt16, 0, 42},      // through CreateWave
        {2, 5, 0, {10, 0, 0, 0}, nt::kUInt16, 163, 0},    // unsigned
        {2, 5, 0, {10, 0, 0, 0}, nt::kText, 163, 0},      // text
        {1, 9, 9, {10, 0, 0, 0}, nt::kInt16, 163, 0},     // integers before 200
        {1, 9, 9, {10, 0, 0, 0}, nt::kFloat64 | nt::kComplex, 0, 42},
        {3, 0, 0, {10, 5, 0, 0}, nt::kUInt16, 0, 77},
        {3, 0, 0, {10, 0, 0, 0}, nt::kText, 0, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.major * 100 + c.minor * 10 + c.third) + " type " +
                     std::to_string(c.numType));
        TheHost().Reset();
        Attach(c.major, c.minor, c.third);
        // A made-up address that is not null and is never dereferenced. It proves that the routine
        // clears the caller's handle even when it refuses.
        WaveHandle wave = reinterpret_cast<WaveHandle>(uintptr_t(0x1234));
        EXPECT_EQ(CreateWaveWithDimensions(&wave, "made", nullptr, c.sizes, c.numType, 0), c.result);
        // A refusal by the version gate must come before any request, so the expected log is
        // empty.
        EXPECT_EQ(Codes(), c.request ? std::vector<int>{c.request} : std::vector<int>{});
        if (c.result == 0) {
            ASSERT_NE(wave, nullptr);
            EXPECT_EQ(standin::WaveOfHandle(wave), standin::LookUpWave("made"));
            EXPECT_EQ(GetWaveNumType(wave), c.numType);
        } else {
            EXPECT_EQ(wave, nullptr);  // cleared first
        }
    }
}

TEST_F(WavesTest, CreateWaveGatesTypesByHostVersion) {
    // Floating-point types pass on every host here, integers from 200 and text from 300. Unsigned
    // types pass on a 200 host, although CreateWaveWithDimensions refuses them even on 250.
    struct Case {
        uint16_t major, minor;
        int32_t numType;
        int32_t result;
    } cases[] = {
        {1, 9, nt::kFloat32, 0}, {1, 9, nt::kFloat64 | nt::kComplex, 0}, {1, 9, nt::kInt8, 163},
        {2, 0, nt::kInt8, 0},    {2, 0, nt::kUInt32, 0},                  {2, 0, nt::kText, 163},
        {3, 0, nt::kText, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numType);
        TheHost().Reset();
        Attach(c.major, c.minor, 0);
        WaveHandle wave = nullptr;
        EXPECT_EQ(CreateWave(&wave, "w", 4, c.numType, 1), c.result);
        // After a refusal there is no wave to resize, so the resize is tried for successful cases
        // alone.
        if (c.result == 0) {
            EXPECT_EQ(ResizeWave(wave, 6, c.numType), 0);
        }
        // CreateWave uses request 42 on the 300 host too, where the routine with dimensions uses
        // 77.
        EXPECT_EQ(Count(42), c.result == 0 ? 1 : 0);
    }
}

TEST_F(WavesTest, ResizingDimensionsKeepsTheTypeForMinusOne) {
    Attach();
    Handle w = Counting("r", nt::kInt16, {4}).Block();
    const int32_t sizes[4] = {3, 2, 0, 0};
    ASSERT_EQ(ResizeWaveDimensions(w, kKeepNumType, sizes), 0);
    EXPECT_EQ(Codes(), (std::vector<int>{79}));
    Wave& wave = *standin::WaveOfHandle(w);
    EXPECT_EQ(wave.NumType(), nt::kInt16);
    // Growing from 4 points to 3 * 2 = 6 keeps the values by linear position, not by row and
    // column, and the two new points are 0.
    EXPECT_EQ(wave.Values(), (std::vector<double>{0, 1, 2, 3, 0, 0}));

    // An older host resizes through request 43 with the wave's own type.
    TheHost().Reset();
    Attach(2, 5, 0);
    UseHeaderVersion(0);
    Handle old = Counting("old", nt::kInt16, {4}).Block();
    const int32_t longer[4] = {6, 0, 0, 0};
    ASSERT_EQ(ResizeWaveDimensions(old, kKeepNumType, longer), 0);
    ASSERT_EQ(Codes(), (std::vector<int>{43}));
    // Request 43 gets the wave's real type: the library replaces kKeepNumType before it sends the
    // request.
    EXPECT_EQ(Last().items[2], uint32_t(nt::kInt16));
    EXPECT_EQ(GetWavePointCount(old), 6);
    const int32_t one[4] = {1, 0, 0, 0};
    // These three are refused in turn for a size of one point (10), for a second dimension (163)
    // and for an unsigned type (163).
    EXPECT_EQ(ResizeWaveDimensions(old, kKeepNumType, one), 10);
    EXPECT_EQ(ResizeWaveDimensions(old, kKeepNumType, sizes), 163);
    EXPECT_EQ(ResizeWaveDimensions(old, nt::kUInt8, longer), 163);
    // The count is still that of the one successful resize, so none of the refusals reached the
    // host.
    EXPECT_EQ(Count(43), 1);
}

TEST_F(WavesTest, HeaderFieldsAreReadInTheBlock) {
    Attach();
    for (int16_t version : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(version);
        UseHeaderVersion(version);
        Wave& wave = standin::MakeWave("h", nt::kUInt8, {7});
        wave.MarkModified();
        Handle w = wave.Block();
        // What making and marking the wave may have logged is dropped, so the empty log at the end
        // speaks for the four reads alone.
        TheHost().ClearRequestLog();
        EXPECT_EQ(GetWaveNumType(w), nt::kUInt8);
        EXPECT_EQ(GetWavePointCount(w), 7);
        EXPECT_EQ(WaveModificationStamp(w), standin::WaveOfHandle(w)->ModificationStamp());
        // The data follows the header directly: at byte 110 for version 0 and at byte 320 for
        // version 1.
        EXPECT_EQ(GetWaveDataPointer(w), static_cast<void*>(*w + (version == 0 ? 110 : 320)));
        EXPECT_TRUE(Codes().empty());
    }
}

TEST_F(WavesTest, FindingNamingMarkingAndDeleting) {
    Attach();
    Wave& made = standin::MakeWave("data", nt::kFloat32, {3});
    Handle w = made.Block();
    // Wave names are matched without regard to case.
    EXPECT_EQ(FindWave("DATA"), w);
    EXPECT_EQ(FindWave("none"), nullptr);
    EXPECT_EQ(FindWaveInFolder(nullptr, "data"), w);
    char name[32];
    ASSERT_EQ(GetWaveName(w, name), 0);
    EXPECT_STREQ(name, "data");
    int32_t before = WaveModificationStamp(w);
    ASSERT_EQ(MarkWaveModifiedByName("data"), 0);
    EXPECT_GT(WaveModificationStamp(w), before);
    // The two FindWave calls send 7, FindWaveInFolder 157 and GetWaveName 36. Marking by name is a
    // lookup, 7, followed by 1. Reading the stamps adds nothing, since they are read in the block.
    EXPECT_EQ(Codes(), (std::vector<int>{7, 7, 157, 36, 7, 1}));
    ASSERT_EQ(DeleteWave(w), 0);
    EXPECT_EQ(FindWave("data"), nullptr);
    EXPECT_NE(MarkWaveModified(w), 0);  // a dead handle

    // Hosts before 300 look the name up in the current folder.
    TheHost().Reset();
    Attach(2, 5, 0);
    Handle again = standin::MakeWave("data", nt::kFloat32, {3}).Block();
    // The same call that sent 157 on the newer host now sends 7, and a null folder still finds the
    // wave.
    EXPECT_EQ(FindWaveInFolder(nullptr, "data"), again);
    EXPECT_EQ(Codes(), (std::vector<int>{7}));
}

TEST_F(WavesTest, XScalingAcceptsNullFullScaleAddresses) {
    Attach();
    Handle w = standin::MakeWave("x", nt::kFloat32, {3}).Block();
    const double delta = 0.5, offset = 10, top = 1, bottom = -1;
    ASSERT_EQ(WriteWaveXScaling(w, &delta, &offset, &top, &bottom), 0);
    const double newDelta = 2;
    // Null addresses mean that the value stays as stored: delta goes from 0.5 to 2 while offset
    // 10, top 1 and bottom -1 must remain.
    ASSERT_EQ(WriteWaveXScaling(w, &newDelta, nullptr, nullptr, nullptr), 0);
    double d = 0, o = 0, t = 0, b = 0;
    ASSERT_EQ(ReadWaveXScaling(w, &d, &o, &t, &b), 0);
    EXPECT_EQ(d, 2);
    EXPECT_EQ(o, 10);
    EXPECT_EQ(t, 1);
    EXPECT_EQ(b, -1);
}

TEST_F(WavesTest, NotesAreBlocksTheHostTakesOver) {
    Attach();
    Handle w = standin::MakeWave("n", nt::kFloat32, {1}).Block();
    // A wave without a note gives null rather than an empty block, so callers have to check before
    // asking for the size.
    EXPECT_EQ(ReadWaveNote(w), nullptr);
    Handle note = NewHandle(5);
    std::memcpy(*note, "first", 5);
    // From here on the block belongs to the host, so the test does not dispose of it.
    ASSERT_EQ(ReplaceWaveNote(w, note), 0);
    Handle read = ReadWaveNote(w);
    ASSERT_NE(read, nullptr);
    // The length comes from the handle's size, because a note carries no terminating zero.
    EXPECT_EQ(std::string(*read, size_t(GetHandleSize(read))), "first");
    // Appending: a new block with the old note and the text; the old one is
    // the host's to free.
    Handle longer = NewHandle(GetHandleSize(read) + 4);
    // Both handles are dereferenced after NewHandle has returned, so no block address is held
    // across the allocation.
    std::memcpy(*longer, *read, size_t(GetHandleSize(read)));
    std::memcpy(*longer + GetHandleSize(read), ";two", 4);
    ASSERT_EQ(ReplaceWaveNote(w, longer), 0);
    EXPECT_EQ(standin::WaveOfHandle(w)->Note(), "first;two");
    // Replacing the note made the host free the first block, so its handle is no longer valid.
    EXPECT_FALSE(TheHost().Memory().IsHandle(note));
}

TEST_F(WavesTest, TextElementsMoveThroughBlocks) {
    Attach();
    Handle t = standin::MakeTextWave("t", {"", "", "", ""}, {2, 2}).Block();
    Handle text = NewHandle(3);
    std::memcpy(*text, "abc", 3);
    // In a 2 by 2 wave this is element 1 + 1 * 2 = 3, the one checked through the host below.
    const int32_t at[4] = {1, 1, 0, 0};
    ASSERT_EQ(WriteTextWaveElement(t, at, text), 0);
    EXPECT_EQ(standin::WaveOfHandle(t)->Text(3), "abc");
    // The output block starts empty, and the read must resize it to the 3 bytes of the element.
    Handle out = NewHandle(0);
    ASSERT_EQ(ReadTextWaveElement(t, at, out), 0);
    EXPECT_EQ(std::string(*out, size_t(GetHandleSize(out))), "abc");
    const int32_t past[4] = {2, 0, 0, 0};
    EXPECT_EQ(WriteTextWaveElement(t, past, text), 414);
    Handle numeric = standin::MakeWave("n", nt::kFloat32, {4}).Block();
    EXPECT_NE(WriteTextWaveElement(numeric, at, text), 0);
    // Unlike a note, an element's text stays the caller's block after the write: it is used again
    // above and has to be disposed of here.
    DisposeHandle(text);
    DisposeHandle(out);
}

TEST_F(WavesTest, LockingSeveralWavesGivesTheirInfoAndTheLargestCount) {
    Attach();
    // The null entry in the middle must be passed over without shifting the results of the waves
    // after it.
    WaveHandle waves[3] = {standin::MakeWave("a", nt::kFloat32, {5}).Block(), nullptr,
                           standin::MakeWave("b", nt::kInt16, {9}).Block()};
    int32_t types[3], points[3];
    SignedByte states[3];
    void* data[3];
    // The pattern proves that the 0 expected for the null entry's type is written by the call.
    std::memset(types, 0x55, sizeof types);
    // The result is the largest point count, 9 out of 5, 0 and 9, not the sum.
    EXPECT_EQ(LockWavesAndGetInfo(waves, 3, types, points, states, data), 9);
    EXPECT_EQ(types[0], nt::kFloat32);
    EXPECT_EQ(types[1], 0);
    EXPECT_EQ(types[2], nt::kInt16);
    EXPECT_EQ(points[1], 0);
    EXPECT_EQ(data[1], nullptr);
    EXPECT_TRUE(TheHost().Memory().IsLocked(waves[0]));
    EXPECT_TRUE(TheHost().Memory().IsLocked(waves[2]));
    // Locked blocks stay where they are across requests, even when scrambled.
    FindWave("a");
    // The address was taken before the request, so it still matches only because the block was
    // locked. Version 1 data starts at byte 320.
    EXPECT_EQ(data[2], static_cast<void*>(*waves[2] + 320));
    // Puts back the states saved by the lock call, so it needs the same array and count; the null
    // entry is accepted here too.
    RestoreWaveStates(waves, 3, states);
    EXPECT_FALSE(TheHost().Memory().IsLocked(waves[0]));
    EXPECT_FALSE(TheHost().Memory().IsLocked(waves[2]));
}

}  // namespace
