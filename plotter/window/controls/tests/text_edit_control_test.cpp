// The edit fields over the host's text editing: typing through the
// subclassed edit window, commits, the field-text commands, the scrap and
// the read-only fields.
#include "control_test_window.h"

#include "text_edit_control.h"

#include <standin/win32_user.h>

#include <cmath>
#include <cstring>

namespace dalvex_test {
namespace {

using dalvex::NumberEditControl;
using dalvex::TextEditControl;
namespace win32 = standin::win32;

// CommandLog decides how to read a payload by these codes alone, so each must be set only on its
// own kind of field. They must also differ from the field-text codes the tests send through the
// panel (8199, 8205, 8208), whose blocks hold neither layout.
constexpr int32_t kTextCommand = 9001;
constexpr int32_t kNumberCommand = 8201;

// What a command carried when it arrived.
struct Sent {
    int32_t code;
    // Tells a commit of an empty text, which carries a null pointer, from other commands; text is
    // an empty string in both cases where no text was read.
    bool null;
    std::string text;  // a text field's commit
    double value;      // a number field's
    int32_t id;
};

// A control that takes every command and keeps what text and number commits
// carry.
class CommandLog : public dalvex::BasicControl {
public:
    // Everything is copied out during the call, because nothing behind data outlives it: a text
    // commit frees its block right after the event, and a number commit's block is a local of
    // Commit whose value pointer leads to the field's live numberValue.
    void Command(int32_t code, void* data) override {
        Sent sent{code, data == nullptr, {}, 0, 0};
        if (data != nullptr && code == kTextCommand) sent.text = static_cast<const char*>(data);
        if (data != nullptr && code == kNumberCommand) {
            auto* block = static_cast<dalvex::NumberCommitData*>(data);
            sent.value = *block->value;
            sent.id = block->id;
        }
        log.push_back(sent);
    }
    std::vector<Sent> log;
};

class EditFields : public ControlWindow {
protected:
    void SetUp() override {
        ControlWindow::SetUp();
        commands_ = Add<CommandLog>(100, {0, 0, 0, 0}, nullptr, {.clickable = 0, .visible = 0, .commands = 1});
    }
    // A number field as the panel's: keys, commands, its commit command.
    NumberEditControl* NumberField(int32_t id, int16_t top) {
        // The rectangle runs top, left, bottom, right, so each field is 80 wide and 18 high.
        // Having keys matters: it makes AfterConfigure install TypingProc, without which typed
        // characters would never reach the field's Key.
        auto* field = Add<NumberEditControl>(id, {top, 480, int16_t(top + 18), 560}, "Field:",
                                             {.keys = 1, .commands = 1, .placement = 14});
        // With a command code of 0, Commit would still store the value but send nothing for the
        // log to see.
        field->SetHandler(kNumberCommand);
        return field;
    }
    static std::string Text(TextEditControl* field) { return win32::ReadControl(field->editRecord).text; }
    // A character typed into the field's edit window.
    static void Type(TextEditControl* field, char c) {
        // SendMessageA returns only after the window procedure has run, so a commit or a focus
        // move caused by the key is complete before the next line. The cast through uint8_t keeps
        // a character above 127 from being sign-extended.
        SendMessageA(field->editRecord, WM_CHAR, WPARAM(uint8_t(c)), 1);
    }
    void SendFieldTexts(int32_t code, std::vector<std::string> texts) {
        // Text i starts at byte i * 32 and may have at most 31 characters, to leave room for its
        // zero. The receiving field looks only at slots that have a field id, so two texts are
        // enough for the commands that fill two fields.
        std::vector<char> block(texts.size() * dalvex::kFieldTextSlotBytes, 0);
        for (size_t i = 0; i < texts.size(); ++i)
            std::strcpy(block.data() + i * dalvex::kFieldTextSlotBytes, texts[i].c_str());
        dalvex::CommandParam param = {code, block.data()};
        root_->HandleEvent(dalvex::EventCommand, &param);
    }
    CommandLog* commands_ = nullptr;
};

TEST_F(EditFields, TheFieldSitsOnAnEditWindowThatKnowsIt) {
    NumberEditControl* field = NumberField(12, 20);
    ASSERT_NE(field->editRecord, nullptr);
    EXPECT_EQ(GetPropA(field->editRecord, dalvex::kFieldProperty), field);
    EXPECT_EQ(field->acceptsEditCommands, 1);
    const win32::ControlState state = win32::ReadControl(field->editRecord);
    EXPECT_EQ(state.className, "Edit");
    EXPECT_NE(state.style & 0x00800000, 0u) << "bordered";
    EXPECT_EQ(state.style & 0x0800, 0u) << "typing allowed";
    // The bounds 20, 480, 38, 560 inset by 3 give top 23, left 483 and bottom 35; AfterConfigure
    // then adds 1 to the view's bottom, hence 36.
    EXPECT_EQ(state.rect.left, 483);
    EXPECT_EQ(state.rect.top, 23);
    EXPECT_EQ(state.rect.bottom, 36) << "the view is one pixel lower than the destination";

    // The handle is kept apart because the field that holds it is gone after the delete. The
    // window's and the fixture's pointers to the root are cleared around the delete so that
    // neither is left pointing at freed controls.
    HWND edit = field->editRecord;
    window_->rootControl = nullptr;
    delete root_;
    root_ = nullptr;
    EXPECT_FALSE(IsWindow(edit)) << "the record and its window go with the field";
}

TEST_F(EditFields, AFieldMadeWithQuotedTextStartsWithItAndTheCaretAfterIt) {
    auto* field = new TextEditControl;
    // The text has to be there before the field is configured, since AfterConfigure reads it once,
    // when it makes the edit record. The length 6 counts the terminating zero; the text and the
    // caret are still expected to stop at 5.
    ASSERT_EQ(field->SetExtraText("hello", 6), 0);
    const HostRect r = {60, 480, 78, 600};
    ASSERT_EQ(field->Configure(1, 1, 0, 0, 1, 0, 0, 0, 0, 0, &r, nullptr), 0);
    root_->AddChild(field);
    const win32::ControlState state = win32::ReadControl(field->editRecord);
    EXPECT_EQ(state.text, "hello");
    EXPECT_EQ(state.selStart, 5u);
    EXPECT_EQ(state.selEnd, 5u);
}

TEST_F(EditFields, TypingReplacesTheSelectionAndTheDeleteCharacterIsIgnored) {
    NumberEditControl* field = NumberField(12, 20);
    field->SetText("12345");
    // Selects characters 1 and 2, the "23" of "12345". Key deletes the selection and then inserts,
    // which gives "1945".
    TESetSelect(1, 3, field->editRecord);
    Type(field, '9');
    EXPECT_EQ(Text(field), "1945");
    // Key tests for 127 before it calls TEDelete, so neither the text nor a selection is touched.
    Type(field, 127);
    EXPECT_EQ(Text(field), "1945");
    TESetSelect(0, 0, field->editRecord);
    Type(field, '-');
    EXPECT_EQ(Text(field), "-1945");
    EXPECT_TRUE(commands_->log.empty());
}

TEST_F(EditFields, AnEmptyNumberFieldCommitsNothingAndKeepsTheFocus) {
    NumberEditControl* field = NumberField(12, 20);
    // Set directly, this changes only the number; the edit window stays empty, so CopyText returns
    // null and Commit returns before it reaches EndEditing.
    field->numberValue = 33;
    field->TakeFocus();
    Type(field, '\r');
    EXPECT_TRUE(commands_->log.empty());
    EXPECT_EQ(field->focused, 1);
    EXPECT_EQ(field->numberValue, 33);

    // Typed and committed with Enter: the value and the field's id go out.
    Type(field, '4');
    Type(field, '5');
    // Character 3 is Enter, which a number field's Key treats like Return (13).
    Type(field, 3);
    ASSERT_EQ(commands_->log.size(), 1u);
    EXPECT_EQ(commands_->log[0].code, kNumberCommand);
    EXPECT_EQ(commands_->log[0].value, 45);
    EXPECT_EQ(commands_->log[0].id, 12);
    EXPECT_EQ(field->focused, 0);

    // What does not read as a number shows the kept value again and still
    // goes out with it.
    field->TakeFocus();
    Type(field, 'x');
    EXPECT_EQ(Text(field), "x");
    Type(field, '\r');
    EXPECT_EQ(Text(field), "45");
    ASSERT_EQ(commands_->log.size(), 2u);
    EXPECT_EQ(commands_->log[1].value, 45);
}

// A number field holds finite numbers only: NaN and the infinities, typed,
// put into it as text or as a number, leave its last good value, which a
// commit shows again, and sends when the user gave it; a value the program
// put there is no value of the user's and goes out with no command.
TEST_F(EditFields, ANumberFieldKeepsItsLastFiniteValue) {
    NumberEditControl* field = NumberField(22, 20);
    // The last two are well-formed numbers beyond the range of a double, about 1.8e308; the others
    // spell out a NaN or an infinity.
    const char* refused[] = {"nan", "NaN", "-nan", "inf", "-inf", "Infinity", "1e999", "-1e400"};
    for (const char* typed : refused) {
        SCOPED_TRACE(typed);
        // Each text meets the value 2.5 in both ways a field can get it, from SetText and from
        // typing. The field is first moved to 8 or 7, so that a 2.5 left from the round before
        // cannot satisfy the check below.
        for (const bool given : {false, true}) {
            // The program's value: another number put in by the program.
            field->SetText(given ? "7" : "8");
            if (!given) field->SetText("2.5");
            if (given) {
                field->TakeFocus();
                TESetSelect(0, 32767, field->editRecord);
                Type(field, '2');
                Type(field, '.');
                Type(field, '5');
                Type(field, '\r');
                // The commit ended the focus, so this redraw writes the number back through
                // SetText, as any repaint of the panel may do between two edits.
                field->RedrawIfVisible();
            }
            ASSERT_EQ(field->numberValue, 2.5);
            // Typing 2.5 sent a command of its own, which must not be counted with what follows.
            commands_->log.clear();
            field->TakeFocus();
            TESetSelect(0, 32767, field->editRecord);
            // Key only edits the text; the number is not read until Return commits it.
            for (const char* c = typed; *c != '\0'; ++c) Type(field, *c);
            Type(field, '\r');
            EXPECT_EQ(field->numberValue, 2.5);
            EXPECT_EQ(Text(field), "2.5");
            ASSERT_EQ(commands_->log.size(), given ? 1u : 0u) << (given ? "typed before" : "filled in");
            if (given) {
                EXPECT_EQ(commands_->log[0].value, 2.5);
            }
        }

        // The field is out of focus here, so SetText goes as far as ReadNumber and returns before
        // PutText: the shown text stays along with the value.
        field->SetText(typed);
        EXPECT_EQ(field->numberValue, 2.5);
        EXPECT_EQ(Text(field), "2.5");
    }
    for (double value : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        field->SetNumber(value);
        EXPECT_EQ(field->numberValue, 2.5) << value;
    }
    // Large finite numbers are numbers.
    field->SetText("1e300");
    EXPECT_EQ(field->numberValue, 1e300);
}

TEST_F(EditFields, AnEmptyTextFieldSendsNullAndAFullOneAPrivateCopy) {
    auto* info = Add<TextEditControl>(61, {60, 430, 78, 630}, nullptr, {.keys = 1, .commands = 1});
    info->SetHandler(kTextCommand);
    info->TakeFocus();
    // Taken before both commits, so a copy left over from either would raise the count checked at
    // the end.
    const size_t live = host().Memory().LivePtrCount();
    info->Commit();
    ASSERT_EQ(commands_->log.size(), 1u);
    EXPECT_TRUE(commands_->log[0].null);
    EXPECT_EQ(info->focused, 0);

    info->SetText("Z Matrix: zz");
    // The first commit already ended the focus; Commit does not ask for it and sends the text all
    // the same.
    info->Commit();
    ASSERT_EQ(commands_->log.size(), 2u);
    EXPECT_EQ(commands_->log[1].text, "Z Matrix: zz");
    EXPECT_EQ(host().Memory().LivePtrCount(), live) << "the copy is freed after the event";

    // Return is an ordinary key in a text field.
    info->TakeFocus();
    Type(info, '\r');
    EXPECT_EQ(commands_->log.size(), 2u);
}

TEST_F(EditFields, TheFieldTextCommandsFillTheirFields) {
    NumberEditControl* zMax = NumberField(10, 20);
    NumberEditControl* zMin = NumberField(11, 40);
    NumberEditControl* theta = NumberField(12, 60);
    // Slot 0 goes to field 11 and slot 1 to field 10: the minimum comes first although its id is
    // the higher one.
    SendFieldTexts(8208, {"1", "5"});
    EXPECT_EQ(zMin->numberValue, 1);
    EXPECT_EQ(Text(zMin), "1");
    EXPECT_EQ(zMax->numberValue, 5);
    EXPECT_EQ(Text(zMax), "5");
    EXPECT_EQ(Text(theta), "");

    // The second slot belongs to field 13, which this test does not make, so its text is read by
    // nobody.
    SendFieldTexts(8199, {"33.0", "not a number"});
    // PutText shows the text as it was sent; formatted from the number with "%g" it would read
    // "33".
    EXPECT_EQ(Text(theta), "33.0");
    EXPECT_EQ(theta->numberValue, 33);
    SendFieldTexts(8205, {"7", "8"});
    EXPECT_EQ(Text(zMax), "5") << "not one of its fields";

    theta->SetText(nullptr);
    EXPECT_EQ(theta->numberValue, 0);
    EXPECT_EQ(Text(theta), "");
    // Writing the number leaves the text alone until RedrawIfVisible, which formats it again
    // because the field is not focused.
    theta->numberValue = 2.5;
    theta->RedrawIfVisible();
    EXPECT_EQ(Text(theta), "2.5");
    // The log also takes the field-text commands sent above, so the codes are checked rather than
    // an empty log.
    for (const Sent& sent : commands_->log) EXPECT_NE(sent.code, kNumberCommand) << "nothing was committed";
}

TEST_F(EditFields, TabCommitsAndMovesAlongTheViewsTabOrder) {
    // View 2's order: 12, 13, 22, 33, 34, 10, 11.
    std::vector<NumberEditControl*> fields;
    int16_t top = 20;
    // The fields are made in tab order, so an index into the vector is a position in that order. A
    // step of 24 for fields 18 high keeps them from overlapping.
    for (int32_t id : {12, 13, 22, 33, 34, 10, 11}) {
        fields.push_back(NumberField(id, top));
        top = int16_t(top + 24);
    }
    NumberEditControl* last = fields.back();
    NumberEditControl* first = fields.front();

    window_->currentView = 1;  // no tab order: Tab only commits
    last->TakeFocus();
    Type(last, '7');
    Type(last, '\t');
    ASSERT_EQ(commands_->log.size(), 1u);
    EXPECT_EQ(commands_->log[0].id, 11);
    EXPECT_EQ(commands_->log[0].value, 7);
    for (NumberEditControl* f : fields) EXPECT_EQ(f->focused, 0) << f->id;

    window_->currentView = 2;  // from the last field to the first
    last->TakeFocus();
    // The "7" was committed before and has not been edited since, so Commit only ends the editing,
    // without a second command, and FocusNext then wraps round to field 12.
    Type(last, '\t');
    EXPECT_EQ(last->focused, 0);
    EXPECT_EQ(first->focused, 1);
    EXPECT_EQ(win32::ReadControl(first->editRecord).selEnd, 0u) << "the first field's empty text, all selected";
    fields[1]->TakeFocus();
    // Field 13 is empty, so its Commit returns early, but Key calls FocusNext whatever Commit did,
    // and the focus still reaches field 22.
    Type(fields[1], '\t');
    EXPECT_EQ(fields[2]->focused, 1);
}

TEST_F(EditFields, CutAndPasteGoThroughTheTextScrap) {
    auto* info = Add<TextEditControl>(61, {60, 430, 78, 630}, nullptr, {.keys = 1, .commands = 1});
    info->SetText("abcdef");
    info->TakeFocus();
    EXPECT_EQ(root_->HandleEvent(dalvex::EventSelectAll, nullptr), 1);
    EXPECT_EQ(root_->HandleEvent(dalvex::EventCut, nullptr), 1);
    EXPECT_EQ(Text(info), "");
    ASSERT_TRUE(host().Scrap().holdsData);
    EXPECT_EQ(host().Scrap().type, kScrapTypeText);
    // Built from the data's full length, so a terminating zero in the scrap would make the
    // comparison fail.
    EXPECT_EQ(std::string(host().Scrap().data.begin(), host().Scrap().data.end()), "abcdef");
    EXPECT_EQ(root_->HandleEvent(dalvex::EventPaste, nullptr), 1);
    EXPECT_EQ(Text(info), "abcdef");
    // A clear selects the whole text itself before deleting, so it needs no select-all first.
    EXPECT_EQ(root_->HandleEvent(dalvex::EventClear, nullptr), 1);
    EXPECT_EQ(Text(info), "");

    // Without the focus the field takes no edit commands.
    info->focused = 0;
    EXPECT_EQ(root_->HandleEvent(dalvex::EventPaste, nullptr), 0);
    EXPECT_EQ(Text(info), "");
}

TEST_F(EditFields, AClickTakesTheFocusAndTheFieldThatLosesItCommits) {
    NumberEditControl* a = NumberField(12, 20);
    NumberEditControl* b = NumberField(13, 50);
    a->TakeFocus();
    Type(a, '8');
    // The point lies in b, which covers 50 to 68 downwards and 480 to 560 across, and below a,
    // which ends at 38.
    Mouse({At(500, 58, true)});
    EXPECT_EQ(Press(), 2) << "b takes the focus";
    EXPECT_EQ(b->focused, 1);
    EXPECT_EQ(a->focused, 0);
    ASSERT_EQ(commands_->log.size(), 1u) << "a's value is applied when it loses the focus";
    EXPECT_EQ(commands_->log[0].id, 12);
    EXPECT_EQ(commands_->log[0].value, 8);
    Mouse({At(500, 58, true)});
    EXPECT_EQ(Press(), 1) << "b had the focus already";

    // A deactivate without a point ends every focus.
    root_->HandleEvent(dalvex::EventDeactivate, nullptr);
    EXPECT_EQ(b->focused, 1) << "an empty number field stays focused";
    Type(b, '2');
    // For a number field losing the focus is a commit, so the 2 just typed is sent; the deactivate
    // before it found no text and left the focus alone.
    root_->HandleEvent(dalvex::EventDeactivate, nullptr);
    EXPECT_EQ(b->focused, 0);
    EXPECT_EQ(commands_->log.back().value, 2);
}

TEST_F(EditFields, AFieldWithoutKeysNeverTakesTheCaret) {
    auto* info = Add<TextEditControl>(61, {60, 430, 78, 630}, nullptr, {.keys = 0, .commands = 1});
    EXPECT_NE(win32::ReadControl(info->editRecord).style & 0x0800, 0u) << "read-only";
    SetFocus(window_->Hwnd());
    // ReadOnlyProc answers these two messages itself; passed on, they would let the edit class
    // show its caret.
    EXPECT_EQ(SendMessageA(info->editRecord, WM_SETFOCUS, 0, 0), 0);
    EXPECT_EQ(SendMessageA(info->editRecord, WM_LBUTTONDOWN, 0, 0), 0);
    // The keyboard focus does move to the edit window here, since only the message is swallowed;
    // the key-down that follows is what hands it back.
    SetFocus(info->editRecord);
    EXPECT_EQ(SendMessageA(info->editRecord, WM_KEYDOWN, 'A', 0), 0);
    EXPECT_EQ(GetFocus(), window_->Hwnd()) << "a key sends the focus back to the plot window";
    // The read-only style stops typing, not the program: SetText still fills the field, while
    // WM_CHAR goes past Key to the edit class, which refuses it.
    info->SetText("fixed");
    Type(info, 'x');
    EXPECT_EQ(Text(info), "fixed");
}

TEST_F(EditFields, HidingShowingAndMovingCarryTheEditWindowAlong) {
    NumberEditControl* field = NumberField(12, 20);
    field->Hide();
    EXPECT_FALSE(win32::ReadControl(field->editRecord).visible);
    field->Show();
    EXPECT_TRUE(win32::ReadControl(field->editRecord).visible);

    field->moveMode = 3;
    // FollowBounds moves the edit window by the change of the bounds: 483 + 10 is 493 and 23 + 20
    // is 43. The width stays 74, the field's 80 less 3 on each side.
    field->Layout(10, 20);
    RECT r = win32::ReadControl(field->editRecord).rect;
    EXPECT_EQ(r.left, 493);
    EXPECT_EQ(r.top, 43);
    EXPECT_EQ(r.right - r.left, 74);

    field->moveMode = 0;  // a growing field only widens
    // Only the right edge moves, from 570 to 576, and the edit window widens from 74 to 80. The 50
    // is dropped, so the bottom stays at 58, where the move before put it.
    field->Layout(6, 50);
    r = win32::ReadControl(field->editRecord).rect;
    EXPECT_EQ(r.left, 493);
    EXPECT_EQ(r.right - r.left, 80);
    EXPECT_EQ(field->bounds.bottom, 58);
    EXPECT_EQ(field->bounds.right, 576);

    // Invisible from the start: the edit window is hidden too.
    auto* hidden = Add<NumberEditControl>(13, {100, 480, 118, 560}, nullptr, {.visible = 0, .keys = 1});
    EXPECT_FALSE(win32::ReadControl(hidden->editRecord).visible);
}

}  // namespace
}  // namespace dalvex_test
