// Global atoms and registered clipboard formats.
#include <standin/win32.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace standin::win32;

// Checks global atoms and registered clipboard formats by calling the Windows functions and
// comparing the values, names and last errors that come back. The fixture resets the layer before
// and after each test, because the exact atom values and the table counts expected below hold only
// when a test begins with nothing registered. NameOf reads a name back through a buffer longer
// than the 255-byte limit on names, and gives an empty string when the lookup returns 0.
class AtomsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }

    static std::string NameOf(ATOM atom) {
        char buffer[300] = {};
        UINT n = GlobalGetAtomNameA(atom, buffer, sizeof buffer);
        return std::string(buffer, n);
    }
};

// Two adds give a count of 2, so the first delete leaves the name findable and the second removes
// it. GlobalDeleteAtom returns 0 on success and the atom itself on failure.
TEST_F(AtomsTest, AnAtomLivesUntilEveryAddIsMatchedByADelete) {
    ATOM first = GlobalAddAtomA("Orvik");
    ATOM second = GlobalAddAtomA("orvik");  // names compare without case
    ASSERT_NE(first, 0);
    EXPECT_EQ(second, first);
    EXPECT_GE(first, 0xC000);
    EXPECT_EQ(GlobalAtomReferences(first), 2u);
    EXPECT_EQ(GlobalFindAtomA("ORVIK"), first);  // finding adds no reference
    EXPECT_EQ(GlobalAtomReferences(first), 2u);
    EXPECT_EQ(NameOf(first), "Orvik");  // the first spelling is kept

    EXPECT_EQ(GlobalDeleteAtom(first), 0);
    EXPECT_EQ(GlobalFindAtomA("Orvik"), first);
    EXPECT_EQ(GlobalDeleteAtom(first), 0);
    EXPECT_EQ(GlobalFindAtomA("Orvik"), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GlobalAtomCount(), 0u);
    // A deleted atom is no atom any more.
    EXPECT_EQ(GlobalDeleteAtom(first), first);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(NameOf(first), "");
}

TEST_F(AtomsTest, DistinctNamesGetTheLowestFreeValues) {
    ATOM app = GlobalAddAtomA("Orvik");
    ATOM topic = GlobalAddAtomA("VERIriroz");
    ATOM item = GlobalAddAtomA("PPCResults");
    EXPECT_EQ(app, 0xC000);
    EXPECT_EQ(topic, 0xC001);
    EXPECT_EQ(item, 0xC002);
    // Freeing 0xC001 leaves a gap between two live atoms; the next new name fills it instead of
    // taking 0xC003.
    GlobalDeleteAtom(topic);
    EXPECT_EQ(GlobalAddAtomA("Commands"), 0xC001);
    EXPECT_EQ(NameOf(item), "PPCResults");
}

TEST_F(AtomsTest, IntegerAtomsAreTheirOwnValue) {
    struct Case {
        LPCSTR name;
        ATOM atom;  // 0: refused
    };
    // 49151 is 0xBFFF, the last integer atom; 49152 is 0xC000, where named atoms begin, so it is
    // refused both as text and as MAKEINTATOM.
    const Case cases[] = {
        {"#123", 123},
        {MAKEINTATOM(5), 5},
        {"#49151", 0xBFFF},
        {"#0", 0},
        {"#49152", 0},
        {MAKEINTATOM(0xC000), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GlobalAddAtomA(c.name), c.atom);
        if (c.atom == 0) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        }
    }
    EXPECT_EQ(NameOf(123), "#123");
    // Deleting an integer atom succeeds but changes nothing, so it is still found afterwards.
    EXPECT_EQ(GlobalDeleteAtom(123), 0);
    EXPECT_EQ(GlobalFindAtomA("#123"), 123);
    EXPECT_EQ(GlobalAtomCount(), 0u);  // integer atoms take no room in the table
    // "#" followed by something other than digits is an ordinary name.
    EXPECT_GE(GlobalAddAtomA("#12a"), 0xC000);
}

TEST_F(AtomsTest, NamesAreCutToTheBufferAndLimitedTo255Bytes) {
    ATOM atom = GlobalAddAtomA("PPCResults");
    // Room for three characters and the terminator; the returned 3 leaves the terminator out.
    char buffer[4];
    EXPECT_EQ(GlobalGetAtomNameA(atom, buffer, sizeof buffer), 3u);
    EXPECT_STREQ(buffer, "PPC");
    EXPECT_NE(GlobalAddAtomA(std::string(255, 'n').c_str()), 0);
    EXPECT_EQ(GlobalAddAtomA(std::string(256, 'n').c_str()), 0);
    EXPECT_EQ(GlobalAddAtomA(""), 0);
    EXPECT_EQ(GlobalAddAtomA(nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(AtomsTest, ClipboardFormatsAreRegisteredOncePerName) {
    EXPECT_EQ(CF_TEXT, 1);
    UINT first = RegisterClipboardFormatA("Orvik Data");
    EXPECT_GE(first, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormatA("ORVIK DATA"), first);
    UINT second = RegisterClipboardFormatA("Other");
    EXPECT_NE(second, first);
    EXPECT_GE(second, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormatA(""), 0u);
}

}  // namespace
