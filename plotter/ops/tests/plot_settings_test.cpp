// The settings record's layout: the field table covers the 928 bytes field
// by field, the byte-swap runs fall on field boundaries, and the factory
// defaults land at the stored offsets with the stored values.
#include "plot_settings.h"

#include <orvik/text_utilities.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace dalvex {
namespace {

// Walks the table with `next` holding the end of the previous field, so a gap makes an offset too
// large and an overlap makes it too small. This needs the table to be in ascending offset order;
// fields listed out of order fail here even if together they cover the record.
TEST(PlotSettingsLayout, FieldTableCoversTheRecordWithoutGapsOrOverlaps) {
    uint32_t next = 0;
    for (const SettingsField& f : SettingsFields()) {
        EXPECT_EQ(f.offset, next) << f.name;
        // A field of zero width would leave `next` unchanged and slip through the offset check, so
        // it is ruled out separately.
        EXPECT_GT(f.width, 0) << f.name;
        EXPECT_EQ(f.width % f.elementSize, 0) << f.name;
        next = f.offset + f.width;
    }
    // The last field must end where the struct does, which catches both a field missing at the end
    // and padding the compiler might add there.
    EXPECT_EQ(next, sizeof(PlotSettings));
    EXPECT_EQ(sizeof(PlotSettings), 928u);
    // These two records are held to their total size alone; the walk above looks only at the
    // fields of PlotSettings.
    EXPECT_EQ(sizeof(ExtraSettingsBlock), 548u);
    EXPECT_EQ(sizeof(PreferencesRecord), 1500u);
}

// The runs are checked by their count and width, so a unit's place follows from the sum of all
// units before it. `position` therefore carries on from run to run, and one wrong count shifts
// everything after it.
TEST(PlotSettingsLayout, SwapRunsSumTo928AndTurnWholeElementsOfOneField) {
    const auto fields = SettingsFields();
    uint32_t position = 0;
    for (const SwapRun& run : SettingsSwapRuns()) {
        // For example, a run of three 2-byte units that starts at byte 196 visits 196, 198 and 200
        // and leaves `position` at 202, where the next run begins.
        for (uint32_t i = 0; i < run.count; ++i, position += run.width) {
            // The unit lies inside one field and is one element of it, or a
            // byte of a text.
            const SettingsField* owner = nullptr;
            for (const SettingsField& f : fields)
                if (position >= f.offset && position < uint32_t(f.offset + f.width)) owner = &f;
            // Stops the test here, since the checks below read through `owner`.
            ASSERT_NE(owner, nullptr) << position;
            EXPECT_LE(position + run.width, uint32_t(owner->offset + owner->width)) << owner->name;
            EXPECT_EQ(run.width, owner->elementSize) << owner->name << " at " << position;
            // Alignment is measured from the start of the field, not of the record: the record is
            // packed, with 8-byte values at offsets such as 4 and 12 that are not multiples of 8.
            EXPECT_EQ((position - owner->offset) % run.width, 0u) << owner->name;
        }
        // Every run ends where a field ends, or inside the title, whose
        // 256 single bytes the table describes as runs of 100, 100 and 56.
        bool boundary = false;
        // `position` is now one past the run's last unit, so it is compared with the ends of
        // fields rather than their starts.
        for (const SettingsField& f : fields)
            boundary |= uint32_t(f.offset + f.width) == position ||
                        (f.type == FieldType::Text && position > f.offset && position < uint32_t(f.offset + f.width));
        EXPECT_TRUE(boundary) << "a run ends inside a field at " << position;
    }
    EXPECT_EQ(position, 928u);
}

// The factory defaults as the stored format has them, read back from raw
// bytes at their offsets.
enum class Kind { I8, I16, I32, F32, F64, NaN64, Text };
// One expected field. `value` is ignored for Text and NaN64, and `text` is read only for Text.
struct Expected {
    uint16_t offset;
    Kind kind;
    double value;
    const char* text = nullptr;
};

// Widens the stored number to double, which holds every 8-, 16- and 32-bit integer and every float
// exactly. The bytes are copied out with memcpy because a packed offset need not suit the type's
// alignment. Text and NaN64 would fall into the 8-byte default case, so the caller deals with them
// first.
double Read(const uint8_t* bytes, const Expected& e) {
    switch (e.kind) {
    // Read as unsigned, 0 to 255, unlike the signed 16- and 32-bit cases.
    case Kind::I8: return bytes[e.offset];
    case Kind::I16: {
        int16_t v;
        std::memcpy(&v, bytes + e.offset, 2);
        return v;
    }
    case Kind::I32: {
        int32_t v;
        std::memcpy(&v, bytes + e.offset, 4);
        return v;
    }
    case Kind::F32: {
        float v;
        std::memcpy(&v, bytes + e.offset, 4);
        return v;
    }
    default: {
        double v;
        std::memcpy(&v, bytes + e.offset, 8);
        return v;
    }
    }
}

// Three 16-bit channels, two bytes apart. Read returns them signed, so the expected values take
// the same conversion: 65535 becomes -1 and 45875 becomes -19661.
std::vector<Expected> RgbAt(uint16_t offset, uint16_t r, uint16_t g, uint16_t b) {
    return {{offset, Kind::I16, double(int16_t(r))},
            {uint16_t(offset + 2), Kind::I16, double(int16_t(g))},
            {uint16_t(offset + 4), Kind::I16, double(int16_t(b))}};
}

TEST(PlotSettingsLayout, FactoryDefaultsSitAtTheStoredOffsets) {
    // Handed to FillFactoryDefaults below and expected back at byte 148.
    constexpr int32_t kGeneva = 3;
    std::vector<Expected> expected = {
        {0, Kind::I32, 0xE016},   {4, Kind::F64, 33.0},     {12, Kind::F64, 33.0},   {20, Kind::F64, 1.0},
        {44, Kind::F64, 0.0},     {52, Kind::F64, 2.0},     {60, Kind::F64, 4.0},    {68, Kind::I32, 1},
        {72, Kind::I32, 0},       {76, Kind::I32, 0},       {80, Kind::I32, 0},      {84, Kind::I32, 0},
        {88, Kind::I32, 0},       {92, Kind::I32, 1},       {96, Kind::I32, 1},      {100, Kind::I32, 0},
        {104, Kind::I32, 2},      {108, Kind::I32, 2},      {112, Kind::I32, 1},     {116, Kind::I32, 1},
        {120, Kind::I32, 1},      {124, Kind::I32, 1},      {128, Kind::I32, 100},   {136, Kind::I32, 5},
        {140, Kind::I32, 5},      {144, Kind::I32, 5},      {148, Kind::I32, kGeneva}, {152, Kind::I32, -1},
        {156, Kind::I32, 0},      {160, Kind::I32, 0},      {164, Kind::I32, 0},     {168, Kind::I32, 0},
        {172, Kind::I32, 1800},   {176, Kind::I32, 0},      {180, Kind::I32, 0},     {184, Kind::I32, 1},
        {188, Kind::I32, 1},      {192, Kind::I32, 1},      {276, Kind::I8, 0},      {277, Kind::I8, 1},
        {280, Kind::I16, 0},      {282, Kind::I16, 0},
        {284, Kind::I16, 0},      {286, Kind::I16, 10},     {288, Kind::I16, 10},    {290, Kind::I16, 0},
        {292, Kind::F32, 0.0},    {296, Kind::F32, 0.0},    {300, Kind::I16, 0},     {302, Kind::I16, 0},
        {304, Kind::I16, 0},      {306, Kind::Text, 0, "Arial"}, {338, Kind::I16, 10}, {340, Kind::I16, 0},
        {348, Kind::I8, 1},       {349, Kind::I8, 0},       {350, Kind::I8, 1},      {351, Kind::I8, 0},
        {352, Kind::F32, -1.0},   {356, Kind::F32, 1.0},    {360, Kind::I16, 8},     {362, Kind::I16, 2},
        {364, Kind::I16, 0},      {366, Kind::I16, 0},      {368, Kind::I16, 0},     {370, Kind::I16, -1},
        {378, Kind::I16, 16},     {380, Kind::I16, 0},      {382, Kind::I16, 2},     {408, Kind::I16, 0},
        {410, Kind::I16, 0},      {412, Kind::I16, 5},      {414, Kind::I16, 0},     {416, Kind::I16, 1},
        {418, Kind::I16, 0},      {420, Kind::I16, 8192},   {422, Kind::I16, 0},     {430, Kind::I16, 0},
        {432, Kind::I16, 0},      {434, Kind::I16, 0},      {436, Kind::I16, 0},     {438, Kind::I16, 5},
        {440, Kind::I16, 5},      {442, Kind::I16, 5},      {444, Kind::I16, 0},     {446, Kind::I16, 0},
        {448, Kind::I16, 0},      {450, Kind::I16, 2},      {452, Kind::I16, 4},     {460, Kind::I32, 1},
        {464, Kind::I32, 0},      {468, Kind::NaN64, 0},    {476, Kind::NaN64, 0},   {484, Kind::NaN64, 0},
        {492, Kind::NaN64, 0},    {500, Kind::NaN64, 0},    {508, Kind::NaN64, 0},   {516, Kind::F64, 1.0},
        {524, Kind::I32, 895},    {528, Kind::I32, 255},    {532, Kind::I16, 5},     {534, Kind::I16, 1},
        {536, Kind::I16, 4},      {538, Kind::I32, 0},      {542, Kind::F64, -1.0},  {550, Kind::F64, 1.0},
        {558, Kind::I32, 5},      {562, Kind::F64, 10000.0}, {570, Kind::F64, 0.1},  {578, Kind::F64, 10000.0},
        {586, Kind::F64, 0.1},    {594, Kind::F64, 10000.0}, {602, Kind::F64, 0.1},  {622, Kind::I32, 0},
        {632, Kind::I16, -1},     {634, Kind::I16, 0},      {636, Kind::I16, 0},     {638, Kind::I16, 1},
        {640, Kind::Text, 0, ""},
    };
    const std::vector<std::vector<Expected>> colours = {
        RgbAt(196, 65535, 0, 0),     RgbAt(202, 0, 0, 65535),     RgbAt(208, 0, 65535, 0),
        RgbAt(214, 65535, 65535, 0), RgbAt(220, 45875, 45875, 45875), RgbAt(226, 0, 0, 0),
        RgbAt(342, 0, 0, 0),         RgbAt(372, 65535, 0, 0),     RgbAt(384, 0, 65535, 0),
        RgbAt(390, 0, 65535, 0),     RgbAt(396, 0, 65535, 0),     RgbAt(402, 0, 65535, 0),
        RgbAt(424, 0, 0, 0),         RgbAt(454, 0, 0, 65535),     RgbAt(610, 0, 0, 0),
        RgbAt(616, 0, 0, 0),         RgbAt(626, 24576, 24576, 65535),
    };
    for (const auto& c : colours) expected.insert(expected.end(), c.begin(), c.end());

    PlotSettings settings;
    // Fills the record with a byte pattern that is not zero, so that a default of 0 which was
    // never written shows up, and so that bytes meant to stay untouched can be recognised
    // afterwards.
    std::memset(&settings, 0xAB, sizeof settings);
    // A title left behind by an earlier window: the defaults empty it all.
    std::memset(settings.title, 'x', sizeof settings.title);
    FillFactoryDefaults(&settings, kGeneva, 1);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&settings);
    for (const Expected& e : expected) {
        // A NaN compares unequal even to itself, so these fields are checked by their bits instead
        // of through Read.
        if (e.kind == Kind::NaN64) {
            EXPECT_TRUE(IsNanFloat64(bytes + e.offset)) << e.offset;
            uint64_t bits;
            std::memcpy(&bits, bytes + e.offset, 8);
            EXPECT_EQ(bits, kNanFloat64Bits) << "the host's NaN pattern at " << e.offset;
        } else if (e.kind == Kind::Text) {
            // Compares only up to the terminating zero; what follows it in the text field is not
            // looked at here.
            EXPECT_STREQ(reinterpret_cast<const char*>(bytes + e.offset), e.text) << e.offset;
        } else {
            // Exact equality works because the F32 values listed, 0, 1 and -1, have no rounding. A
            // value such as 0.1 would have to be an F64 entry, as a float 0.1 widened to double
            // differs from the double 0.1.
            EXPECT_EQ(Read(bytes, e), e.value) << "byte " << e.offset;
        }
    }
    // The string comparison with "" is satisfied by a single zero byte, so every byte of the title
    // is checked here; the first one that is not zero ends the test.
    for (size_t i = 0; i < sizeof settings.title; ++i) ASSERT_EQ(settings.title[i], 0) << i;
    // Reserved fields and the name are left as the record held them, and so
    // are the window's own marks: title given (278) and close quietly (279).
    for (uint16_t offset : {28, 36, 132, 232, 272, 278, 279, 896, 927}) EXPECT_EQ(bytes[offset], 0xAB) << offset;
    // Read through the member names rather than raw offsets, so the names are tied to the default
    // of 2 as well.
    EXPECT_EQ(settings.plotType, 2);
    EXPECT_EQ(settings.plotTypeItem, 2);
}

}  // namespace
}  // namespace dalvex
