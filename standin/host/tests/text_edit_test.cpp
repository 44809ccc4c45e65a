// Text editing over the Edit class: what the routines do shows in the edit
// window's own state (text, selection, length), cut and paste go through
// the host's clipboard, and a plug-in that subclasses the window to route
// typing through itself sees each key once.
#include <standin/host.h>
#include <standin/win32_user.h>

#include <orvik_host.h>

#include <gtest/gtest.h>

#include <string>

namespace {

namespace win32 = standin::win32;
using standin::TheHost;

class TextEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefMDIChildProcA;
        wc.lpszClassName = "TestPlot";
        RegisterClassA(&wc);
        window = CreateWindowExA(WS_EX_MDICHILD, "TestPlot", "plot", WS_CHILD | WS_VISIBLE | WS_CAPTION, 10, 10,
                                 400, 300, TheHost().ClientWindow(), nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        SetPort(GetWindowPtrFromHWND(window));
    }
    void TearDown() override { TheHost().Reset(); }

    TEHandle NewField() {
        HostRect dest{20, 30, 36, 130}, view{20, 30, 37, 130};
        return TENew(&dest, &view);
    }
    static std::string Text(TEHandle te) { return win32::ReadControl(te).text; }
    static std::pair<size_t, size_t> Selection(TEHandle te) {
        win32::ControlState s = win32::ReadControl(te);
        return {s.selStart, s.selEnd};
    }
    static std::string Scrap() {
        Handle h = NewHandle(0);
        int32_t size = GetScrapData(h, kScrapTypeText, nullptr);
        std::string text = size >= 0 ? std::string(*h, size_t(size)) : "<none>";
        DisposeHandle(h);
        return text;
    }

    HWND window = nullptr;
};

TEST_F(TextEditTest, TheRecordIsAnEditWindowInsideThePortsWindow) {
    TEHandle te = NewField();
    ASSERT_NE(te, nullptr);
    win32::ControlState s = win32::ReadControl(te);
    EXPECT_EQ(s.className, "Edit");
    EXPECT_EQ(GetParent(te), window);
    EXPECT_TRUE(s.visible);
    EXPECT_EQ(s.rect.left, 30);
    EXPECT_EQ(s.rect.top, 20);
    EXPECT_EQ(s.rect.right, 130);
    EXPECT_EQ(s.rect.bottom, 37);
    EXPECT_EQ(TEGetLength(te), 0);
    TEDispose(te);
    EXPECT_FALSE(IsWindow(te));
    // A disposed record answers nothing.
    EXPECT_EQ(TEGetLength(te), 0);
    EXPECT_EQ(TEGetTextHandleCopy(te), nullptr);
}

TEST_F(TextEditTest, TypingSelectingCuttingAndPastingAgreeWithTheEditWindow) {
    TEHandle te = NewField();
    TESetText("12.5", 4, te);
    EXPECT_EQ(Text(te), "12.5");
    TESetSelect(0, 32767, te);
    EXPECT_EQ(Selection(te), (std::pair<size_t, size_t>{0, 4}));

    // A typed character replaces the selection.
    TEDelete(te);
    for (char c : std::string("725")) TEKey(c, te);
    EXPECT_EQ(Text(te), "725");
    EXPECT_EQ(TEGetLength(te), GetWindowTextLengthA(te));
    EXPECT_EQ(Selection(te), (std::pair<size_t, size_t>{3, 3}));

    // Cut takes the selection to the clipboard; paste puts it back elsewhere.
    TESetSelect(1, 2, te);
    TECut(te);
    EXPECT_EQ(Text(te), "75");
    EXPECT_EQ(Scrap(), "2");
    EXPECT_EQ(TEGetLength(te), 2);
    EXPECT_EQ(TEToScrap(), noErr);
    TESetSelect(2, 2, te);
    TEPaste(te);
    EXPECT_EQ(Text(te), "752");
    // Copy leaves the text; delete removes the selection only.
    TESetSelect(0, 1, te);
    TECopy(te);
    EXPECT_EQ(Scrap(), "7");
    EXPECT_EQ(Text(te), "752");
    TEDelete(te);
    EXPECT_EQ(Text(te), "52");

    // Backspace and the arrow keys.
    TESetSelect(2, 2, te);
    TEKey(8, te);
    EXPECT_EQ(Text(te), "5");
    TEKey('0', te);
    TEKey(28, te);
    TEKey(28, te);
    TEKey('-', te);
    EXPECT_EQ(Text(te), "-50");
    TEKey(29, te);
    TEKey('.', te);
    EXPECT_EQ(Text(te), "-5.0");

    Handle copy = TEGetTextHandleCopy(te);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(*copy, size_t(GetHandleSize(copy))), "-5.0");
    DisposeHandle(copy);
    // A zero byte ends a text early; a selection is cut to the text.
    TESetText("ab\0cd", 5, te);
    EXPECT_EQ(Text(te), "ab");
    TESetSelect(-5, 99, te);
    EXPECT_EQ(Selection(te), (std::pair<size_t, size_t>{0, 2}));
}

// A field's typing procedure, as the panel's text fields subclass their
// edit windows: every typed character goes to the field, which replaces the
// selection with it through TEKey.
WNDPROC gPreviousProc = nullptr;
int gKeysSeen = 0;
LRESULT CALLBACK TypingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR) {
        ++gKeysSeen;
        TEDelete(window);
        TEKey(int16_t(wParam), window);
        return 0;
    }
    return CallWindowProcA(gPreviousProc, window, message, wParam, lParam);
}

TEST_F(TextEditTest, ASubclassingTypingProcedureSeesEachKeyOnce) {
    TEHandle te = NewField();
    TESetText("old", 3, te);
    gKeysSeen = 0;
    gPreviousProc = reinterpret_cast<WNDPROC>(
        SetWindowLongA(te, GWL_WNDPROC, LONG(reinterpret_cast<LONG_PTR>(TypingProc))));
    EXPECT_TRUE(win32::TypeText(te, "3.25"));
    EXPECT_EQ(gKeysSeen, 4);
    EXPECT_EQ(Text(te), "3.25");
    EXPECT_EQ(TEGetLength(te), 4);
}

TEST_F(TextEditTest, AClickPutsTheCaretAtTheNearestCharacterAndShiftExtends) {
    TEHandle te = NewField();
    TESetText("hello", 5, te);
    // The view starts at 30; characters are 6 pixels wide.
    TEClick(Point{25, 30 + 2 * 6 + 2}, 0, te);
    EXPECT_EQ(Selection(te), (std::pair<size_t, size_t>{2, 2}));
    TEClick(Point{25, 30 + 4 * 6}, 1, te);
    EXPECT_EQ(Selection(te), (std::pair<size_t, size_t>{2, 4}));
    // Back before the anchor, and beyond the text.
    TEClick(Point{25, 0}, 1, te);
    EXPECT_EQ(Selection(te), (std::pair<size_t, size_t>{0, 2}));
    TEClick(Point{25, 400}, 0, te);
    EXPECT_EQ(Selection(te), (std::pair<size_t, size_t>{5, 5}));
}

TEST_F(TextEditTest, ActivationIdleAndUpdatesAreKeptWithTheRecord) {
    TEHandle te = NewField();
    const standin::TextEditRecord& record = TheHost().Toolbox().textEdits.at(te);
    TEIdle(te);
    EXPECT_EQ(record.idleCalls, 0);  // no caret while inactive
    TEActivate(te);
    EXPECT_TRUE(record.active);
    TEIdle(te);
    TEIdle(te);
    EXPECT_EQ(record.idleCalls, 2);
    TEDeactivate(te);
    EXPECT_FALSE(record.active);
    TEAutoView(1, te);
    EXPECT_TRUE(record.autoView);
    TEUpdate(nullptr, te);
    EXPECT_EQ(record.updates, 1);
}

TEST_F(TextEditTest, NoRecordWithoutMemoryOrWithoutAPortWindow) {
    TheHost().Memory().FailAllocations(0, 1);
    EXPECT_EQ(NewField(), nullptr);
    // Nothing was made.
    EXPECT_EQ(GetWindow(window, GW_CHILD), nullptr);
    EXPECT_TRUE(TheHost().Toolbox().textEdits.empty());
    SetPort(nullptr);
    EXPECT_EQ(NewField(), nullptr);
}

}  // namespace
