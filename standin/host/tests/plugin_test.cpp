// The start-up sequence, messages and external-function calls, through a
// plug-in built and loaded like the real ones.
#include <standin/host.h>

#include <orvik/host_record.h>

#include <gtest/gtest.h>

namespace {

using standin::FunctionArg;
using standin::FunctionCallPath;
using standin::Plugin;
using standin::TheHost;

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override { TheHost().Reset(); }
    void TearDown() override { TheHost().Reset(); }
    // Loading is left to each test rather than done in SetUp, because the host's version has to be
    // set before the plug-in starts up.
    Plugin& LoadTestPlugin() { return TheHost().Load("testplugin", ORVIK_TEST_PLUGIN_DIR); }
};

TEST_F(PluginTest, TooOldHostGetsThePluginsOwnErrorAndItsText) {
    TheHost().SetVersion(3, 0, 0);
    Plugin& p = LoadTestPlugin();
    EXPECT_EQ(p.startupResult, 10001);
    EXPECT_EQ(TheHost().ErrorText(&p, p.startupResult), "The test plug-in needs Orvik 3.13 or later.");
    // The start-up that is refused leaves no mode flags behind; with a current host the same
    // plug-in sets 3.
    EXPECT_EQ(p.ModeFlags(), 0);
}

TEST_F(PluginTest, CurrentHostRegistersTheEntryAndModeFlags) {
    Plugin& p = LoadTestPlugin();
    EXPECT_EQ(p.startupResult, 0);
    EXPECT_TRUE(p.HasEntry());
    EXPECT_EQ(p.ModeFlags(), 3);
    // The plug-in counts its idle messages and answers the query with the count, hence 2 after two
    // of them.
    TheHost().Send(p, MessageIdle);
    TheHost().Send(p, MessageIdle);
    EXPECT_EQ(TheHost().Send(p, MessageQueryModified), 2);
    EXPECT_EQ(TheHost().Send(p, MessageRunOperation, {0, 0}), 0);
    EXPECT_EQ(TheHost().HistoryLines(), std::vector<std::string>{"TestHistory ran"});
    // The second number picks the operation by its place in the plug-in's list, counted from 0.
    // The list has six, so 7 names none and the plug-in answers with its own error.
    EXPECT_EQ(TheHost().Send(p, MessageRunOperation, {0, 7}), 10002);
    EXPECT_EQ(TheHost().ErrorText(&p, 10002), "Second error.");
}

TEST_F(PluginTest, ErrorTexts) {
    Plugin& p = LoadTestPlugin();
    EXPECT_EQ(TheHost().ErrorText(&p, -1), "");
    EXPECT_EQ(TheHost().ErrorText(&p, 0), "");
    // Errors below the plug-in's range take the host's text. The plug-in's own texts start at
    // 10001, so 10002 finds the second one in its list.
    EXPECT_EQ(TheHost().ErrorText(&p, 163), "This feature needs a newer version of Orvik.");
    // 10000 names no item; 10003 is past the end of the list.
    EXPECT_EQ(TheHost().ErrorText(&p, 10000), "Orvik error 10000.");
    EXPECT_EQ(TheHost().ErrorText(&p, 10003), "Plug-in error 10003 (no text).");
}

TEST_F(PluginTest, ResourceListsAreReadFromTheModule) {
    Plugin& p = LoadTestPlugin();
    ASSERT_EQ(p.operations.size(), 6u);
    EXPECT_EQ(p.operations[1].name, "TestToggleDirect");
    EXPECT_EQ(p.operations[1].category, 0x30);
    ASSERT_EQ(p.functions.size(), 3u);
    // One entry for each parameter, in order: function 0 is called below with a wave and two
    // numbers, and function 1 gives back a text.
    EXPECT_EQ(p.functions[0].paramTypes, (std::vector<uint16_t>{0x4000, 4, 4}));
    EXPECT_EQ(p.functions[1].returnType, 0x2000);
}

TEST_F(PluginTest, ExternalFunctionsGiveTheSameAnswerThroughBothPaths) {
    Plugin& p = LoadTestPlugin();
    Handle wave = NewHandle(7);
    std::vector<FunctionArg> args{FunctionArg::WaveArg(wave), FunctionArg::Num(2), FunctionArg::Num(0.5)};
    for (FunctionCallPath path : {FunctionCallPath::Auto, FunctionCallPath::MessageOnly}) {
        TheHost().SetFunctionCallPath(path);
        auto r = TheHost().CallFunction(p, 0, args);
        EXPECT_EQ(r.error, 0);
        // The handle's size stands in for the wave: 2 * 1000 + 0.5 + 7 bytes = 2007.5.
        EXPECT_EQ(r.number, 2007.5);
        EXPECT_EQ(r.calledDirectly, path == FunctionCallPath::Auto);

        auto t = TheHost().CallFunction(p, 1, {FunctionArg::Str("abc")});
        EXPECT_EQ(t.error, 0);
        EXPECT_TRUE(t.isText);
        EXPECT_EQ(t.text, "<abc>");
    }
    // A plug-in that answers 0 to message 15 is called through message 14.
    TheHost().SetFunctionCallPath(FunctionCallPath::Auto);
    // Operation 1 is TestToggleDirect, which makes the plug-in stop giving a direct address. The
    // host's path is back on Auto, so the plug-in's answer alone decides how the call is made.
    TheHost().Send(p, MessageRunOperation, {0, 1});
    EXPECT_FALSE(TheHost().CallFunction(p, 0, args).calledDirectly);
    DisposeHandle(wave);
    // Text parameters and results are all disposed: only the record and the
    // (disposed) wave were made.
    EXPECT_EQ(TheHost().Memory().LiveHandleCount(), 1u);
}

TEST_F(PluginTest, CleanupIsSentOnUnload) {
    Plugin& p = LoadTestPlugin();
    // Find no longer gives the plug-in after this, so the test leaves p alone from here on. The
    // line written by the cleanup message outlives it in the host's history.
    TheHost().Unload(p);
    EXPECT_EQ(TheHost().Find("testplugin"), nullptr);
    EXPECT_EQ(TheHost().HistoryLines(), std::vector<std::string>{"TestPlugin cleanup"});
}

}  // namespace
