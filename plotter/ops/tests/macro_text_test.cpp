// The text a recreation macro is written into: how keyword lines are put
// together, and that no piece is cut however long it is.
#include "dalvex_test_host.h"
#include "macro_text.h"

#include <orvik/text_utilities.h>

#include <cmath>
#include <cstring>

namespace dalvex_test {
namespace {

using dalvex::MacroText;

class MacroTextTest : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        Start();
        ASSERT_EQ(text_.Begin(), 0);
    }
    MacroText text_;
};

TEST_F(MacroTextTest, KeywordLinesTakeTheirPrefixCommasAndLineEnds) {
    double nan;
    StoreNanFloat64(&nan);
    // A line of numbers: the first keyword after two blanks, each further
    // one after a comma and two blanks, the last comma removed.
    EXPECT_EQ(text_.AppendNumberKeyword("theta", 33, true, true), 0);
    EXPECT_TRUE(text_.LinePending());
    EXPECT_EQ(text_.AppendNumberKeyword("count", 1000000, true, true), 0);
    EXPECT_EQ(text_.AppendNumberKeyword("small", -0.000125, true, true), 0);
    // A number that is not finite is left out, keyword and all: the
    // language could not read it back.
    EXPECT_EQ(text_.AppendNumberKeyword("missing", nan, true, true), 0);
    EXPECT_EQ(text_.AppendNumberKeyword("huge", HUGE_VAL, true, true), 0);
    EXPECT_EQ(text_.EndLine(), 0);
    EXPECT_FALSE(text_.LinePending());
    // A line of nothing but such numbers is no line.
    EXPECT_EQ(text_.AppendNumberKeyword("low", -HUGE_VAL, true, true), 0);
    EXPECT_FALSE(text_.LinePending());
    EXPECT_EQ(text_.EndLine(), 0);
    // A colour opens the line with one blank.
    EXPECT_EQ(text_.AppendRGBKeyword("topRGB", {65535, 0, 1}, true), 0);
    EXPECT_EQ(text_.AppendRGBKeyword("backRGB", {1, 2, 3}, true), 0);
    EXPECT_EQ(text_.EndLine(), 0);
    // A group that wrote nothing gives no line.
    EXPECT_EQ(text_.EndLine(), 0);
    // An item straight after a comma, then a bare keyword ending in a blank.
    EXPECT_EQ(text_.AppendNumberKeyword("srcType", 1, true, true), 0);
    EXPECT_EQ(text_.AppendIntItem("plotType", 3, true, true), 0);
    EXPECT_EQ(text_.EndLine(), 0);
    EXPECT_EQ(text_.AppendNumberKeyword("Update", 0, false, false), 0);
    EXPECT_EQ(text_.EndLine(), 0);
    EXPECT_EQ(text_.AppendIntItem("flag", 0, false, false), 0);
    EXPECT_EQ(text_.AppendLine("End"), 0);
    EXPECT_EQ(text_.Text(),
              "\tModifyVelmar  theta=33,  count=1e+06,  small=-0.000125\r"
              "\tModifyVelmar topRGB={65535,0,1},  backRGB={1,2,3}\r"
              "\tModifyVelmar  srcType=1,plotType=3\r"
              "\tModifyVelmar  Update \r"
              " flag End\r");
}

TEST_F(MacroTextTest, LongPiecesGrowTheBlockAndTheFinishedHandleHoldsExactlyTheText) {
    // Pieces longer than a growth step and than any line buffer, which a
    // cut would turn into a broken macro.
    const std::string longLine(1500, 'a');
    const std::string longName(700, 'k');
    EXPECT_EQ(text_.AppendLine(longLine.c_str()), 0);
    EXPECT_EQ(text_.AppendNumberKeyword(longName.c_str(), 2, true, true), 0);
    EXPECT_EQ(text_.EndLine(), 0);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(text_.AppendFormat("%d,", i % 10), 0);
    const std::string expected =
        longLine + "\r\tModifyVelmar  " + longName + "=2\r" + [] {
            std::string digits;
            for (int i = 0; i < 200; ++i) digits += std::to_string(i % 10) + ",";
            return digits;
        }();
    EXPECT_EQ(text_.Text(), expected);
    Handle h = text_.Finish();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(GetHandleSize(h), Size(expected.size()));
    EXPECT_EQ(std::string(*h, expected.size()), expected);
    DisposeHandle(h);
    EXPECT_EQ(text_.Finish(), nullptr);
}

TEST_F(MacroTextTest, AHostWithoutMemoryGivesOneAndLeavesNoBlock) {
    const size_t before = host().Memory().LiveHandleCount();
    {
        MacroText text;
        host().Memory().SetFailurePolicy(
            [](const standin::AllocationRequest& r) { return r.kind == standin::AllocationRequest::NewHandle; });
        EXPECT_EQ(text.Begin(), 1);
        EXPECT_EQ(text.Append("x"), 1);
        ServeAllocations();
        ASSERT_EQ(text.Begin(), 0);
        host().Memory().SetFailurePolicy(
            [](const standin::AllocationRequest& r) { return r.kind == standin::AllocationRequest::ResizeHandle; });
        EXPECT_EQ(text.Append(std::string(600, 'x').c_str()), 1);
        EXPECT_EQ(text.Length(), 0);
        ServeAllocations();
    }
    EXPECT_EQ(host().Memory().LiveHandleCount(), before);
}

TEST_F(MacroTextTest, AWavesPathIsItsFoldersFullPathAndItsNameQuotedWhereNeeded) {
    ASSERT_EQ(Run("NewDataFolder/O root:'my data'"), 0);
    ASSERT_EQ(Run("Make/N=(3,3) root:'my data':'wave one', root:plain"), 0);
    struct Case {
        const char* folder;
        const char* name;
        const char* path;
    } cases[] = {
        {"root:'my data'", "wave one", "root:'my data':'wave one'"},
        {"root", "plain", "root:plain"},
    };
    for (const Case& c : cases) {
        DataFolderHandle folder = nullptr;
        ASSERT_EQ(FindFolderByPath(nullptr, c.folder, &folder), 0) << c.folder;
        WaveHandle wave = FindWaveInFolder(folder, c.name);
        ASSERT_NE(wave, nullptr) << c.name;
        std::string path;
        EXPECT_EQ(MacroText::FormatWavePath(wave, folder, &path), 0);
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(text_.AppendWaveKeyword("srcWave", wave, folder), 0);
        EXPECT_EQ(text_.EndLine(), 0);
    }
    EXPECT_EQ(text_.Text(),
              "\tModifyVelmar srcWave=root:'my data':'wave one'\r"
              "\tModifyVelmar srcWave=root:plain\r");
}

}  // namespace
}  // namespace dalvex_test
