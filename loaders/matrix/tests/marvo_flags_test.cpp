// The operation's flags: the flag word, base name, path, output type and
// reader each flag sets, and the errors of bad values.
#include "marvo_errors.h"
#include "marvo_flags.h"
#include "test_support.h"

namespace marvo::testing {
namespace {

// Feeds flag text to ParseMarvoFlags and compares every output it fills in: the flag word, base
// name, path reference, output type and reader. Parse sets the command on the fixture's host,
// hands the parser one local per output and returns them with the error code as one Parsed value.
// Host and state belong to the fixture, so the cases of a loop share them, and each command must
// give its result whatever was parsed before.
class MarvoFlagsTest : public MarvoTest {
protected:
    struct Parsed {
        int32_t error = 0;
        MarvoFlags flags = 0;
        std::string base;
        int16_t pathRef = 0;
        int32_t outputType = 0, reader = 0;
    };
    Parsed Parse(const std::string& command) {
        host->SetCommand(command);
        Parsed p;
        // Starts as junk so that an empty base name in a result proves the parser wrote it.
        char base[kBaseNameSize] = "junk";
        p.error = ParseMarvoFlags(*state, &p.flags, base, &p.pathRef, &p.outputType, &p.reader);
        p.base = base;
        return p;
    }
};

TEST_F(MarvoFlagsTest, WithoutFlagsColumnsGoIntoWavesAndStringsIntoStringVariables) {
    Parsed p = Parse("\"F:x.mat\"");
    EXPECT_EQ(p.error, 0);
    EXPECT_EQ(p.flags, 0x20040);
    EXPECT_EQ(p.base, "");
    EXPECT_EQ(p.pathRef, 0);
    EXPECT_EQ(p.outputType, 4);
    EXPECT_EQ(p.reader, kLevel5Reader);
}

TEST_F(MarvoFlagsTest, EachFlagSetsItsPartOfTheFlagWord) {
    struct Case { const char* command; MarvoFlags flags; const char* base; };
    // Every word is built on the default 0x20040. Independent flags add a bit: /Q/O/T gives
    // 0x20040 + 0x10 + 0x1 + 0x800 = 0x20851. Choices replace one: /R swaps 0x40 for 0x80, and
    // /S=3 swaps 0x20000 for 0x40000. A bare /S adds 0x8000 and keeps the string mode, while a
    // later /S=2 clears it again.
    const Case cases[] = {
        {"/O", 0x20041, ""},
        {"/I", 0x20042, ""},
        {"/A", 0x20044, ""},
        {"/A=x", 0x20044, "x"},
        {"/N", 0x20045, ""},
        {"/N=y", 0x20045, "y"},
        {"/Q", 0x20050, ""},
        {"/R", 0x20080, ""},
        {"/M", 0x20100, ""},
        {"/M=1", 0x20100, ""},
        {"/M=2", 0x20200, ""},
        {"/M=3", 0x20400, ""},
        {"/R/M=2/C", 0x20040, ""},  // the last orientation wins
        {"/T", 0x20840, ""},
        {"/E", 0x22040, ""},
        {"/V", 0x24040, ""},
        {"/S", 0x28040, ""},
        {"/S=1", 0x28040, ""},
        {"/S=2", 0x20040, ""},
        {"/S=3", 0x40040, ""},
        {"/S/S=2", 0x20040, ""},
        {"/S=3/S", 0x48040, ""},
        {"/Z", 0x30040, ""},
        {"/G", 0xA0040, ""},
        {"/Q/O/T", 0x20851, ""},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.command);
        EXPECT_EQ(p.error, 0) << c.command;
        EXPECT_EQ(p.flags, c.flags) << c.command << std::hex << " gives 0x" << p.flags;
        EXPECT_EQ(p.base, c.base) << c.command;
    }
}

TEST_F(MarvoFlagsTest, BadValuesGiveTheirErrors) {
    struct Case { const char* command; int32_t error; };
    // The numeric cases cover both sides of a range, NaN and a value too large for int32_t. In
    // /N=/O the slash cannot begin a name, so the value counts as missing.
    const Case cases[] = {
        {"/M=4", kBadOrientation},   {"/M=0", kBadOrientation},
        {"/M=NaN", kBadOrientation}, {"/M=1e12", kBadOrientation},
        {"/S=0", kBadStringMode},    {"/S=4", kBadStringMode},
        {"/Y=3", kBadDataType},      {"/Y", kExpectedEquals},
        {"/D=2", kUnknownDebugCode}, {"/D", kExpectedEquals},
        {"/A=", kExpectedBaseName},  {"/N=/O", kExpectedBaseName},
        {"/X", kFlagSyntax},         {"/", kFlagSyntax},
        {"/P=nowhere", 734},
    };
    for (const Case& c : cases) EXPECT_EQ(Parse(c.command).error, c.error) << c.command;
}

TEST_F(MarvoFlagsTest, OutputTypesAndReadersComeFromYAndD) {
    for (int32_t type : {2, 4, 8, 16, 32, 72, 80, 96}) {
        Parsed p = Parse("/Y=" + std::to_string(type));
        EXPECT_EQ(p.error, 0) << type;
        EXPECT_EQ(p.outputType, type);
    }
    EXPECT_EQ(Parse("/D=0").reader, kLevel4Reader);
    EXPECT_EQ(Parse("/D=1").reader, kLevel5Reader);
}

TEST_F(MarvoFlagsTest, PNamesASymbolicPathByItsReference) {
    host->AddSymbolicPath("data", -7, "F:");
    Parsed p = Parse("/P=data");
    EXPECT_EQ(p.error, 0);
    EXPECT_EQ(p.flags, 0x20048);
    EXPECT_EQ(p.pathRef, -7);
}

TEST_F(MarvoFlagsTest, BStartsTheLevel4ReaderInTheMachineByteOrder) {
    Parse("");
    EXPECT_FALSE(state->machineByteOrder);
    Parse("/B");
    EXPECT_TRUE(state->machineByteOrder);
}

TEST_F(MarvoFlagsTest, OutputTypeInfoGivesElementSizeAndKind) {
    struct Case { int32_t type, size, kind; };
    // Adding 64 to an integer type changes its kind from 1 to 2 and keeps its size: 16 and 80 both
    // take 2 bytes. 64 alone names no size and is refused below.
    const Case cases[] = {{2, 4, 3},  {4, 8, 3},  {8, 1, 1},  {16, 2, 1},
                          {32, 4, 1}, {72, 1, 2}, {80, 2, 2}, {96, 4, 2}};
    for (const Case& c : cases) {
        int32_t size = 0, kind = 0;
        EXPECT_EQ(OutputTypeInfo(c.type, &size, &kind), 0);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(kind, c.kind);
    }
    int32_t size = 0, kind = 0;
    for (int32_t bad : {0, 1, 3, 5, 64, 97}) EXPECT_EQ(OutputTypeInfo(bad, &size, &kind), kBadDataType);
}

}  // namespace
}  // namespace marvo::testing
