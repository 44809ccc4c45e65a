// Commands of the test plug-in, a plug-in built and loaded like the real
// ones, run through the host's command language: its operations read their
// commands through the support library's parsing routines.
#include <standin/host.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using standin::TheHost;

class PluginCommandsTest : public ::testing::Test {
protected:
    // The history is cleared after loading so that HistoryLines() holds just what a test's own
    // commands print; the tests compare it as a whole.
    void SetUp() override {
        TheHost().Reset();
        TheHost().Load("testplugin", ORVIK_TEST_PLUGIN_DIR);
        TheHost().ClearHistory();
    }
    void TearDown() override { TheHost().Reset(); }
    int32_t Run(const std::string& text) { return TheHost().Execute(text).code; }
    // The variable found is used without a null check, so call this after an asserted command has
    // created it.
    double Number(const char* name) { return TheHost().CurrentFolder().FindVariable(name)->real; }
};

TEST_F(PluginCommandsTest, TestOpReadsEveryValueBack) {
    ASSERT_EQ(Run("Make/N=2 w"), 0);
    ASSERT_EQ(Run("TestOp/A=3/B \"s\", w, {1,2,3}, (4,5), [6,7]"), 0);
    // The same operands in looser form: flags in another order, no comma before the wave, spaces
    // inside brackets, and expressions. (1+1) arrives as 2, "a" + "b" as "ab" and 1e3 as 1000.
    ASSERT_EQ(Run("TestOp/B=0/A=(1+1) \"a\" + \"b\" w,{-1}, (2.5) , [ 1e3 , 7 ]"), 0);
    EXPECT_EQ(TheHost().HistoryLines(),
              (std::vector<std::string>{"TestOp A=3 B=1 text=\"s\" wave=w {1,2,3} (4,5) [6,7]",
                                        "TestOp A=2 B=0 text=\"ab\" wave=w {-1} (2.5) [1000,7]"}));
    EXPECT_EQ(Run("TestOp/C"), 9);
    // Each line spoils one thing: a word left over after the last operand, a brace closed by a
    // parenthesis, and parentheses around the list that has to stand in braces.
    EXPECT_EQ(Run("TestOp \"s\", w, {1,2,3}, (4,5), [6,7] extra"), 713);
    EXPECT_EQ(Run("TestOp \"s\", w, {1,2,3), (4,5), [6,7]"), 712);
    EXPECT_EQ(Run("TestOp \"s\", w, (1,2,3), (4,5), [6,7]"), 10003);
}

TEST_F(PluginCommandsTest, KeywordsAreFoundByThePlugIn) {
    // Keywords match without regard to case and may be parted by a comma or a space. The history
    // keeps the order of the command, while the number in parentheses belongs to the keyword.
    ASSERT_EQ(Run("TestKeywords theta=30, Alpha = 1 PHI=-2"), 0);
    EXPECT_EQ(TheHost().HistoryLines(),
              (std::vector<std::string>{"TestKeywords THETA (5)=30", "TestKeywords ALPHA (0)=1",
                                        "TestKeywords PHI (4)=-2"}));
    // One letter too many is enough to be refused, so a keyword is not matched by its beginning.
    EXPECT_EQ(Run("TestKeywords thetas=1"), 83);
}

TEST_F(PluginCommandsTest, TestfnGivesOneAnswerOnEitherCallPath) {
    ASSERT_EQ(Run("Make/N=4/D w"), 0);
    ASSERT_EQ(Run("Variable/G r = testfn(w, 2, 3)"), 0);
    double direct = Number("r");
    EXPECT_GT(direct, 2003);  // 2 * 1000 + 3 + the wave block's size

    // The host forced to message 14.
    TheHost().SetFunctionCallPath(standin::FunctionCallPath::MessageOnly);
    // r is set to 0 first, so a call that stored nothing could not pass on the value left by the
    // direct call.
    ASSERT_EQ(Run("r = 0; Variable/G r = testfn(w, 2, 3)"), 0);
    EXPECT_EQ(Number("r"), direct);

    // The plug-in that gives no address.
    TheHost().SetFunctionCallPath(standin::FunctionCallPath::Auto);
    ASSERT_EQ(Run("TestToggleDirect; r = 0; Variable/G r = testfn(w, 2, 3)"), 0);
    EXPECT_EQ(Number("r"), direct);
}

TEST_F(PluginCommandsTest, ATextResultIsAHostString) {
    ASSERT_EQ(Run("String/G s = TestText(\"abc\" + num2str(1))"), 0);
    EXPECT_EQ(TheHost().CurrentFolder().FindVariable("s")->text, "<abc1>");
}

TEST_F(PluginCommandsTest, KillWavesWaitsUntilThePlugInLetsGo) {
    ASSERT_EQ(Run("Make w; TestHold w"), 0);
    EXPECT_EQ(Run("KillWaves w"), 733);
    EXPECT_NE(standin::LookUpWave("w"), nullptr);
    // TestHold without a wave lets go of the one held, after which the same KillWaves succeeds.
    ASSERT_EQ(Run("TestHold; KillWaves w"), 0);
    EXPECT_EQ(standin::LookUpWave("w"), nullptr);
}

}  // namespace
