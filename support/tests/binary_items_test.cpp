// The tests the binary item loops of the instrument plug-ins share: which
// bytes end an item, when an item's bytes are reversed, and where the list of
// items on the command ends.
#include <orvik/binary_items.h>

#include <orvik/command_line.h>

#include <standin/host.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using standin::TheHost;

BinaryFlags Flags(const char* terminators) {
    BinaryFlags flags;
    std::memset(&flags, 0, sizeof flags);
    flags.itemBytes = 1;
    flags.format = kBinarySigned;
    flags.multiplier = 1;
    std::strncpy(flags.terminators, terminators, kBinaryTerminatorsSize - 1);
    return flags;
}

TEST(BinaryItems, TerminatorSetsPlainAndInverted) {
    struct Case {
        const char* set;
        uint8_t byte;
        bool ends;
    } cases[] = {
        {"", '\r', false},          // no set: nothing ends an item early
        {"", 0, false},
        {"\r\n", '\r', true},
        {"\r\n", '\n', true},
        {"\r\n", 'a', false},
        {"\r\n", 0, false},         // the set's own end is not in it
        {"\xff", 0xff, true},       // bytes above 127 count as themselves
        {"\xff", 0x7f, false},
        {"^0123456789", '5', false},  // inverted: the listed bytes go on
        {"^0123456789", ',', true},
        {"^0123456789", 0, true},
        {"^", 'x', true},           // an empty inverted set: every byte ends
        {"a^", '^', true},          // '^' only inverts in the first place
        {"a^", 'b', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("set \"") + c.set + "\" byte " + std::to_string(c.byte));
        EXPECT_EQ(IsTerminatorChar(Flags(c.set), c.byte), c.ends);
    }
}

TEST(BinaryItems, OnlyMultiByteNumbersWithoutLowByteFirstAreSwapped) {
    struct Case {
        int32_t itemBytes, stringMode, lowByteFirst;
        bool swap;
    } cases[] = {
        {1, 0, 0, false}, {2, 0, 0, true},  {4, 0, 0, true}, {8, 0, 0, true},
        {2, 0, 1, false}, {8, 0, 1, false}, {10, 1, 0, false}, {1, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.itemBytes) + " bytes, string " + std::to_string(c.stringMode) +
                     ", low first " + std::to_string(c.lowByteFirst));
        BinaryFlags flags = Flags("");
        flags.itemBytes = c.itemBytes;
        flags.stringMode = c.stringMode;
        flags.lowByteFirst = c.lowByteFirst;
        EXPECT_EQ(NeedsByteSwap(flags), c.swap);
    }
}

std::function<int32_t()> gOperation;

void SelfEntry() {
    int32_t result = 0;
    if (GetRecordMessage() == MessageRunOperation && gOperation) result = gOperation();
    SetRecordResult(result);
}

TEST(BinaryItems, TheItemListEndsAtTheCommandsEndOrItsSeparators) {
    TheHost().Reset();
    TheHost().SetVersion(3, 1, 3);
    standin::Plugin& self = TheHost().Attach("self", {});
    BindHostRecord(self.record);
    SetMessageEntry(&SelfEntry);
    self.operations.push_back({"TestOp", 0x30});
    // Reads numbers until the list ends; how many it read.
    int32_t items = 0;
    gOperation = [&] {
        items = 0;
        do {
            double value = 0;
            if (int32_t error = GetNumberArgument(&value)) return error;
            ++items;
        } while (!AtItemListEnd());
        return 0;
    };
    struct Case {
        const char* command;
        int32_t items;
    } cases[] = {
        {"TestOp 1", 1},
        {"TestOp 1, 2, 3", 3},
        {"TestOp 1, 2; Variable after = 1", 2},
        {"TestOp 4 // a comment", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(TheHost().Execute(c.command).code, 0);
        EXPECT_EQ(items, c.items);
    }
    gOperation = nullptr;
    TheHost().Reset();
}

// The flag parser both instrument plug-ins use: the plug-in chooses the
// letters, whether /S reads a length, and its own codes for a count that
// makes no byte and a format that is none.
TEST(BinaryItems, FlagsParseIntoTheFlagsWithThePluginsOwnCodes) {
    TheHost().Reset();
    TheHost().SetVersion(3, 1, 3);
    standin::Plugin& self = TheHost().Attach("self", {});
    BindHostRecord(self.record);
    SetMessageEntry(&SelfEntry);
    self.operations.push_back({"TestOp", 0x30});
    constexpr int32_t kOwnByteCount = 20001;
    constexpr int32_t kOwnDataFormat = 20002;
    BinaryFlags flags;
    const char* letters = "";
    bool stringsHaveLength = false;
    gOperation = [&] {
        return ParseBinaryFlags(letters, stringsHaveLength, kOwnByteCount, kOwnDataFormat, &flags);
    };
    struct Case {
        const char* letters;
        bool stringsHaveLength;
        const char* command;
        int32_t code;
        int32_t itemBytes = 0, stringMode = 0, lowByteFirst = 0, format = 0;
        double timeout = 0;
        int32_t quiet = 0;
        double offset = 0, multiplier = 0;
        const char* terminators = "";
    } cases[] = {
        {"WLSFBOQ", false, "TestOp", 0, 1, 0, 0, kBinarySigned, 0, 0, 0, 1, ""},
        {"WLSFBOQ", false, "TestOp/W/B/Q", 0, 2, 0, 1, kBinarySigned, 0, 1, 0, 1, ""},
        {"WLSFBOQ", false, "TestOp/L", 0, 4, 0, 0, kBinarySigned, 0, 0, 0, 1, ""},
        {"WLSFBOQ", false, "TestOp/L=64/F=3/O=2.5", 0, 8, 0, 0, kBinaryFloat, 2.5, 0, 0, 1, ""},
        {"WLSFBOQ", false, "TestOp/S", 0, 1, 1, 0, kBinarySigned, 0, 0, 0, 1, ""},
        {"WLSFBOQTY", true, "TestOp/S=12/T=\"\\r\"/Y={-1,0.5}", 0, 12, 1, 0, kBinarySigned, 0, 0, -1, 0.5,
         "\r"},
        {"WLSFBOQ", false, "TestOp/L=4", kOwnByteCount},
        {"WLSFBOQTY", true, "TestOp/S=0", kOwnByteCount},
        {"WLSFBOQ", false, "TestOp/F=4", kOwnDataFormat},
        // Counts and formats that are no number, or too big for a block,
        // are refused before they become a size.
        {"WLSFBOQ", false, "TestOp/L=NaN", kOwnByteCount},
        {"WLSFBOQ", false, "TestOp/L=Inf", kOwnByteCount},
        {"WLSFBOQ", false, "TestOp/L=1e12", kOwnByteCount},
        {"WLSFBOQ", false, "TestOp/L=-1e30", kOwnByteCount},
        {"WLSFBOQTY", true, "TestOp/S=NaN", kOwnByteCount},
        {"WLSFBOQTY", true, "TestOp/S=1e10", kOwnByteCount},
        {"WLSFBOQTY", true, "TestOp/S=0.5", kOwnByteCount},
        {"WLSFBOQ", false, "TestOp/F=NaN", kOwnDataFormat},
        {"WLSFBOQ", false, "TestOp/F=1.5", kOwnDataFormat},
        {"WLSFBOQ", false, "TestOp/F=4294967297", kOwnDataFormat},
        {"WLSFBOQ", false, "TestOp/T=\"\\r\"", 9},    // a letter the operation does not take
        {"WLSFBOQTY", true, "TestOp/S", 11},           // a read's /S needs its length
        {"WLSFBOQTY", true, "TestOp/Y=(1,2)", 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.letters) + ": " + c.command);
        letters = c.letters;
        stringsHaveLength = c.stringsHaveLength;
        EXPECT_EQ(TheHost().Execute(c.command).code, c.code);
        if (c.code != 0) continue;
        EXPECT_EQ(flags.itemBytes, c.itemBytes);
        EXPECT_EQ(flags.stringMode, c.stringMode);
        EXPECT_EQ(flags.lowByteFirst, c.lowByteFirst);
        EXPECT_EQ(flags.format, c.format);
        EXPECT_EQ(flags.timeout, c.timeout);
        EXPECT_EQ(flags.quiet, c.quiet);
        EXPECT_EQ(flags.offset, c.offset);
        EXPECT_EQ(flags.multiplier, c.multiplier);
        EXPECT_STREQ(flags.terminators, c.terminators);
    }
    gOperation = nullptr;
    TheHost().Reset();
}

}  // namespace
