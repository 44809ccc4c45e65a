// The plug-in as the host sees it: its resources, its start-up gate and its
// answers to messages.
#include "marvo_errors.h"

#include <file_bytes.h>
#include <plugin_test.h>

#include <gtest/gtest.h>

#include <orvik/host_record.h>
#include <orvik/resource_formats.h>
#include <standin/host.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace marvo::testing {
namespace {

// The name given to the base class is the plug-in under test, so each test starts it through
// Load() or runs a whole command line through RunOnDrive().
class MarvoPlugin : public loaders_test::PluginTest {
protected:
    MarvoPlugin() : PluginTest("marvo") {}
};

TEST_F(MarvoPlugin, ResourcesNameTheOperationAndTheErrorTexts) {
    standin::Plugin& p = Load();
    ASSERT_EQ(p.operations.size(), 1u);
    EXPECT_EQ(p.operations[0].name, "Marvo");
    EXPECT_EQ(p.operations[0].category, 0x0030);
    ASSERT_EQ(p.errorTexts.size(), 14u);
    auto& host = standin::TheHost();
    struct Case { int32_t code; const char* text; };
    // Eight of the fourteen texts are compared, letter for letter, so a change of wording in the
    // plug-in's resources has to be made here as well.
    const Case cases[] = {
        {kNotMat4File, "This does not appear to be a Matlab 4 binary file. (See Marvo Help about "
                       "loading Matlab 5 files.)"},
        {kRequiresNewerHost, "This version of Marvo requires Orvik version 3.00 or later."},
        {kBadOrientation, "Expected a number from 1 to 3."},
        {kBadStringMode, "Expected a number from 1 to 3."},
        {kVaxDFormat, "This file contains VAX D format floating point. Marvo can not load this "
                      "format."},
        {kMatOpenReturnedNull, "The Mathworks libmat library routine matOpen returned NULL. This "
                               "may be due to a bad file name."},
        {kGetNextArrayFailed, "While calling the Mathworks libmat library routine "
                              "matGetNextArray, a file-related error occurred."},
        {kMatCloseFailed, "The Mathworks libmat library routine matClosed failed."},
    };
    for (const Case& c : cases) EXPECT_EQ(host.ErrorText(&p, c.code), c.text) << c.code;
}

TEST_F(MarvoPlugin, TheMenuItemInformationAndHelpFile) {
    standin::Plugin& p = Load();
    auto items = orvik::ReadMenuItemList(Resource(p, "QMI1", 1100));
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 1u);
    // The host's Load Waves menu, where every loader puts its load items.
    EXPECT_EQ((*items)[0].hostMenuID, 50);
    EXPECT_EQ((*items)[0].text, "Load Matlab Binary File...");
    standin::HostMenu* loadWaves = host().Menus().Find(50);
    ASSERT_NE(loadWaves, nullptr);
    bool listed = false;
    // The item's place among the others is left open: the loop only ORs the matches together, so
    // another loader's items may come before or after it.
    for (const auto& item : loadWaves->items) listed = listed || item.text == "Load Matlab Binary File...";
    EXPECT_TRUE(listed);
    auto info = orvik::ReadPluginInfo(Resource(p, "QelI", 1100));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(*info, (std::vector<uint16_t>{4, 0, 0, 0, 0}));
    EXPECT_EQ(orvik::ReadStringList(Resource(p, "STR#", 1101)),
              (std::vector<std::string>{"-1", "No Menu Item", "Marvo Help.ohf"}));
}

TEST_F(MarvoPlugin, AHostOlderThan300MakesMainAnswer10003) {
    struct Case { uint16_t major, minor, third; int32_t result; };
    // The three cases sit around the limit: 2.9.9 is refused, 3.0.0 is the lowest version
    // accepted, and 3.1.3 lies above it.
    for (Case c : {Case{2, 9, 9, kRequiresNewerHost}, Case{3, 0, 0, 0}, Case{3, 1, 3, 0}}) {
        standin::TheHost().Reset();
        // The version has to be in place before Load(), because startupResult is the answer the
        // plug-in gave while it was being started.
        standin::TheHost().SetVersion(c.major, c.minor, c.third);
        standin::Plugin& p = Load();
        EXPECT_EQ(p.startupResult, c.result) << c.major << "." << c.minor << "." << c.third;
        EXPECT_EQ(p.ModeFlags(), 0);
    }
}

// m4-wrap.mat and m5-wrap.mat (scipy) hold one column of doubles: 70000,
// -1, NaN, Inf, -Inf, 2.7, -2.7, 3e10 and 65536. An integer type of /Y takes
// each value's whole part modulo 2^bits: values past the type wrap, and NaN
// and the infinities become 0.
TEST_F(MarvoPlugin, IntegerTypesOfYCutTowardZeroAndWrapValuesPastTheirRange) {
    const double nan = std::nan(""), inf = INFINITY;
    // Worked from 70000: modulo 256 it is 112 and modulo 65536 it is 4464. 3e10 modulo 2^32 is
    // 4230196224, which a signed 32-bit wave shows as -64771072. The unsigned types are the signed
    // ones plus 64 (72, 80, 96), so -1 becomes 255, 65535 or 4294967295. Type 4 keeps the doubles
    // unchanged.
    struct Case {
        int type;
        std::vector<double> values;
    } cases[] = {
        {8, {112, -1, 0, 0, 0, 2, -2, 0, 0}},
        {16, {4464, -1, 0, 0, 0, 2, -2, -21504, 0}},
        {32, {70000, -1, 0, 0, 0, 2, -2, -64771072, 65536}},
        {72, {112, 255, 0, 0, 0, 2, 254, 0, 0}},
        {80, {4464, 65535, 0, 0, 0, 2, 65534, 44032, 0}},
        {96, {70000, 4294967295.0, 0, 0, 0, 2, 4294967294.0, 4230196224.0, 65536}},
        {4, {70000, -1, nan, inf, -inf, 2.7, -2.7, 3e10, 65536}},
    };
    const std::string folder = std::string(ORVIK_SOURCE_DIR) + "/loaders/matrix/tests/fixtures";
    // The strings are appended directly to the /Y number. With /D=0 the level-4 reader runs,
    // without it the level-5 reader, and both must give the same table of values.
    for (const char* reader : {"/D=0 \"x:m4-wrap.mat\"", " \"x:m5-wrap.mat\""}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(reader) + " /Y=" + std::to_string(c.type));
            ASSERT_EQ(RunOnDrive('X', folder, "Marvo/Q/M/O/N=v/Y=" + std::to_string(c.type) + reader).code, 0);
            standin::Wave* v = host().CurrentFolder().FindWave("v");
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->NumType(), c.type);
            const std::vector<double> values = v->Values();
            ASSERT_EQ(values.size(), c.values.size());
            // NaN never equals itself, so a pair of NaNs is accepted by its own test beside the
            // plain comparison.
            for (size_t i = 0; i < values.size(); ++i)
                EXPECT_TRUE(values[i] == c.values[i] || (std::isnan(values[i]) && std::isnan(c.values[i])))
                    << "point " << i << ": " << values[i] << ", not " << c.values[i];
        }
    }
}

// The last code is 2^32 + 66. Its low byte alone would give "B", so the expected end of the text
// shows that the range is checked before the low eight bits are taken.
TEST_F(MarvoPlugin, ALevel4TextMatrixsNumbersAreCharacterCodesOfTheirLowEightBits) {
    // One row of four codes, as doubles: 72.9 is "H", 300 is 44 (","), 105
    // is "i", and a number beyond 32 bits gives 0, which ends the text.
    const double codes[] = {72.9, 300, 105, 4294967362.0};
    std::vector<uint8_t> bytes;
    // Shifting writes the lowest byte first whatever the machine's own order, which matches the
    // little-endian type number in the header.
    auto i32 = [&](int32_t v) {
        for (int k = 0; k < 4; ++k) bytes.push_back(uint8_t(uint32_t(v) >> (8 * k)));
    };
    i32(1);  // IEEE little-endian doubles, text
    i32(1);
    i32(4);
    i32(0);
    // The name length counts the closing zero, so the one-letter name t needs 2.
    i32(2);
    bytes.push_back('t');
    bytes.push_back(0);
    for (double c : codes) {
        uint8_t b[8];
        // The doubles are copied in the machine's own byte order, so the file agrees with its
        // header only on a little-endian machine.
        std::memcpy(b, &c, 8);
        bytes.insert(bytes.end(), b, b + 8);
    }
    loaders_test::ScratchFolder scratch("marvo_text");
    loaders_test::WriteAll(scratch / "t.mat", bytes);
    ASSERT_EQ(RunOnDrive('X', scratch.path(), "Marvo/Q/D=0 \"x:t.mat\"").code, 0);
    standin::Variable* t = host().CurrentFolder().FindVariable("t");
    ASSERT_NE(t, nullptr);
    // Three characters come from four codes, because the zero from the last one ends the string.
    EXPECT_EQ(t->text, "H,i");
}

TEST_F(MarvoPlugin, AnOperationIndexOtherThanZeroGives2003) {
    standin::Plugin& p = Load();
    // Only operation 0 exists, as the resource test shows with its single operation, so index 1
    // must be answered with an error and not run Marvo.
    EXPECT_EQ(standin::TheHost().Send(p, MessageRunOperation, {0, 1}), kOperationNotServed);
    EXPECT_EQ(standin::TheHost().Send(p, MessageMenuItem, {}), 0);
    EXPECT_EQ(standin::TheHost().Send(p, MessageIdle, {}), 0);
    EXPECT_EQ(p.ModeFlags(), 0);
}

}  // namespace
}  // namespace marvo::testing
