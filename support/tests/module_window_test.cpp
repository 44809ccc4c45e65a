// Module and window support: handles, window messages shown to the host,
// rectangles, help, the close question, recreation macros, preferences and
// colour tables.
#include <orvik/color_tables.h>
#include <orvik/module_window.h>
#include <orvik/preferences.h>
#include <orvik/start_up.h>

#include <standin/host.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using standin::TheHost;

// Makes library calls and then checks what the simulated host recorded or handed back: window
// messages, help requests, close questions, stored macros and logged requests. SetUp attaches a
// plug-in, binds its record and clears the request log last, so the log holds only what the test
// itself asks for. The tests also pin down who owns a handle: blocks made here and preference
// copies received here are disposed here.
class ModuleWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        plugin_ = &TheHost().Attach("self", {});
        BindHostRecord(plugin_->record);
        TheHost().ClearRequestLog();
    }
    void TearDown() override { TheHost().Reset(); }

    // Makes a handle of exactly the string's length, with no terminator added. The caller disposes
    // it.
    Handle NewBlock(const std::string& bytes) {
        Handle h = NewHandle(Size(bytes.size()));
        std::memcpy(*h, bytes.data(), bytes.size());
        return h;
    }

    // Belongs to the host and is set anew by each SetUp; it must not be used after a Reset.
    standin::Plugin* plugin_ = nullptr;
};

TEST_F(ModuleWindowTest, ModuleHandlesAreThePluginsAndTheHosts) {
    EXPECT_EQ(GetOwnModuleHandle(), plugin_->module);
    EXPECT_NE(GetOwnModuleHandle(), nullptr);
    EXPECT_EQ(GetHostModuleHandle(), TheHost().HostModule());
    EXPECT_NE(GetHostModuleHandle(), GetOwnModuleHandle());
}

TEST_F(ModuleWindowTest, WindowMessagesReachTheHostWithTheOwnModuleUnlessOneIsGiven) {
    // Both handles are made-up values. The test only compares what was recorded with what was
    // passed.
    HWND window = reinterpret_cast<HWND>(0x1234);
    HMODULE other = reinterpret_cast<HMODULE>(0x5678);
    // The form without a module fills in the plug-in's own; the longer form below sends the module
    // it is given. The last argument arrives as the phase.
    EXPECT_EQ(PassWindowMessageToHost(window, 0x0F, 1, 2, 0), 0);
    EXPECT_EQ(PassWindowMessageToHost(other, window, 0x10, 3, 4, 1), 0);
    const auto& seen = TheHost().Windows().windowMessages;
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].module, plugin_->module);
    EXPECT_EQ(seen[0].window, window);
    EXPECT_EQ(seen[0].message, 0x0Fu);
    EXPECT_EQ(seen[0].wParam, 1u);
    EXPECT_EQ(seen[0].lParam, 2);
    EXPECT_EQ(seen[0].phase, 0);
    EXPECT_EQ(seen[1].module, other);
    EXPECT_EQ(seen[1].phase, 1);
}

TEST_F(ModuleWindowTest, RectanglesConvertBetweenWindowsAndHostOrder) {
    RECT win{10, 20, 30, 40};  // left, top, right, bottom
    HostRect host{};
    // The result is the destination pointer itself, so a call can be used directly as an argument.
    EXPECT_EQ(WinRectToHostRect(&win, &host), &host);
    EXPECT_EQ(host.top, 20);
    EXPECT_EQ(host.left, 10);
    EXPECT_EQ(host.bottom, 40);
    EXPECT_EQ(host.right, 30);

    // Values beyond 16 bits are held at the nearer end of the range, so a
    // far edge stays on its side; back to Windows they are sign-extended.
    RECT wide{70000, -1, 32768, -32769};
    // Keeping just the low 16 bits would give 4464 for 70000, -32768 for 32768 and 32767 for
    // -32769, moving edges to the wrong side.
    WinRectToHostRect(&wide, &host);
    EXPECT_EQ(host.left, 32767);
    EXPECT_EQ(host.top, -1);
    EXPECT_EQ(host.right, 32767);
    EXPECT_EQ(host.bottom, -32768);
    RECT back{};
    // What was held at the limit stays there: 70000 comes back as 32767.
    EXPECT_EQ(HostRectToWinRect(&host, &back), &back);
    EXPECT_EQ(back.left, 32767);
    EXPECT_EQ(back.top, -1);
    EXPECT_EQ(back.right, 32767);
    EXPECT_EQ(back.bottom, -32768);
    // A window near the end of the range: its right edge past 32767 stays
    // to the right of its left edge.
    RECT far{26667, 10, 40000, 262};
    // By its low 16 bits 40000 would be -25536, left of 26667. Held at 32767, the rectangle is
    // narrower but not turned around.
    WinRectToHostRect(&far, &host);
    EXPECT_GT(host.right, host.left);
    EXPECT_EQ(host.right, 32767);
}

TEST_F(ModuleWindowTest, PreferencesNothingStoredGivesNoHandle) {
    // Starts as a non-null marker to prove that the call itself stores null. The code is 0 either
    // way, so callers have to test the handle.
    Handle prefs = reinterpret_cast<Handle>(0x1);
    EXPECT_EQ(GetPreferences(&prefs), 0);
    EXPECT_EQ(prefs, nullptr);
}

TEST_F(ModuleWindowTest, StoredPreferencesComeBackAsACopyTheCallerDisposes) {
    // The length 7 is two leading bytes plus the five letters.
    Handle mine = NewBlock(std::string("\x01\x02prefs", 7));
    ASSERT_EQ(SavePreferences(mine), 0);
    // The host keeps its own copy: the caller's block is the caller's.
    (*mine)[0] = 9;
    DisposeHandle(mine);

    Handle copy = nullptr;
    ASSERT_EQ(GetPreferences(&copy), 0);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(GetHandleSize(copy), 7);
    EXPECT_EQ(std::string(*copy, 7), std::string("\x01\x02prefs", 7));
    (*copy)[0] = 5;
    DisposeHandle(copy);
    EXPECT_EQ(MemError(), noErr);

    Handle again = nullptr;
    // The 5 written into the first copy must not show up here; the stored first byte is still 1.
    ASSERT_EQ(GetPreferences(&again), 0);
    EXPECT_NE(again, copy);
    EXPECT_EQ((*again)[0], 1);
    DisposeHandle(again);
    // Only the record is left: every copy was the caller's to dispose.
    EXPECT_EQ(TheHost().Memory().LiveHandleCount(), 1u);
}

TEST_F(ModuleWindowTest, ColourTablesAreListedFoundDescribedAndRead) {
    std::vector<std::string> names;
    char name[32];
    // The index starts at 0, and the first nonzero code ends the list.
    for (int32_t i = 0; ColorTableNameAt(i, name) == 0; ++i) names.push_back(name);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], "Grays");
    EXPECT_STREQ(name, "");  // emptied before the failing request

    HostColorTable table = reinterpret_cast<HostColorTable>(0x1);
    // The search ignores case; the description below returns the table's own spelling, "Grays".
    EXPECT_EQ(FindColorTable("grays", &table), 0);
    ASSERT_NE(table, nullptr);
    char tableName[32] = "junk";
    int32_t count = -1;
    ASSERT_EQ(DescribeColorTable(table, tableName, &count), 0);
    EXPECT_STREQ(tableName, "Grays");
    ASSERT_GT(count, 1);
    // Either output may be left out by passing null.
    EXPECT_EQ(DescribeColorTable(table, nullptr, nullptr), 0);

    std::vector<HostColorEntry> entries(static_cast<size_t>(count));
    // The last index is included, so reading all entries ends at count - 1.
    ASSERT_EQ(ReadColorTableEntries(table, 0, count - 1, entries.data()), 0);
    EXPECT_EQ(TheHost().RequestLog().back().items.size(), 5u);
    EXPECT_EQ(TheHost().RequestLog().back().items[3], 0u);
    EXPECT_EQ(entries.front().red, 0);
    EXPECT_EQ(entries.back().red, 65535);
    EXPECT_EQ(entries.back().green, 65535);
    EXPECT_EQ(entries.back().blue, 65535);

    // An unknown name is no error: the code is 0 and the table is set to null.
    EXPECT_EQ(FindColorTable("NoSuchTable", &table), 0);
    EXPECT_EQ(table, nullptr);
}

TEST_F(ModuleWindowTest, HelpCloseQuestionAndRecreationMacroGoToTheHost) {
    EXPECT_EQ(ShowHelpTopic("Tabrin Help", "Tabrin Qel[The Tabrin Dialog]", 1), 0);
    ASSERT_EQ(TheHost().Windows().helpRequests.size(), 1u);
    EXPECT_EQ(TheHost().Windows().helpRequests[0].topic, "Tabrin Qel[The Tabrin Dialog]");
    EXPECT_EQ(TheHost().Windows().helpRequests[0].flag, 1);

    // Queues the host's answer: action 2 and a replacement name, which is written back into the
    // caller's buffer.
    TheHost().Windows().closeAnswers.push_back({2, std::string("Kept0")});
    char windowName[32] = "Velmar0";
    EXPECT_EQ(AskWindowCloseAction(windowName), 2);
    EXPECT_STREQ(windowName, "Kept0");
    // The question is recorded under the name passed in, not under its replacement.
    EXPECT_EQ(TheHost().Windows().closeQuestions, std::vector<std::string>{"Velmar0"});

    Handle macro = NewBlock("CreateVelmar w\rModifyVelmar THETA=30\r");
    // windowName holds "Kept0" by now, so the macro is stored under the new name.
    EXPECT_EQ(StoreRecreationMacro(windowName, macro, 5), 0);
    EXPECT_EQ(TheHost().RequestLog().back().items[2], 5u);
    // Disposed before the stored macro is checked, which shows that the host does not depend on
    // this block.
    DisposeHandle(macro);
    EXPECT_EQ(TheHost().Windows().recreationMacros.at("Kept0"), "CreateVelmar w\rModifyVelmar THETA=30\r");
}

TEST_F(ModuleWindowTest, StartUpNoOpAsksTheHostNothing) {
    InitNoOp();
    EXPECT_TRUE(TheHost().RequestLog().empty());
}

}  // namespace
