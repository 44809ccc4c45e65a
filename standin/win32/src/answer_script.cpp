// The queue of scripted answers for modal interactions, taken in order by
// the message boxes, the file and font dialogs and the modal dialogs.
#include "user32_state.h"

#include <strings.h>

namespace standin::win32 {

namespace {

// The wording carries its own article because TakeAnswer appends it to "the next scripted answer
// is for ". The final "?" is reached only by a value outside the listed kinds.
const char* KindName(Interaction kind) {
    switch (kind) {
    case Interaction::MessageBox:
        return "a message box";
    case Interaction::OpenFile:
        return "an open-file dialog";
    case Interaction::SaveFile:
        return "a save-file dialog";
    case Interaction::ChooseFont:
        return "a font dialog";
    case Interaction::Dialog:
        return "a dialog";
    }
    return "?";
}

// Comparing the described forms lets names match without regard to case and ids match as text. It
// also makes a template named "#101" equal to one with id 101.
bool SameTemplate(const TemplateRef& a, const TemplateRef& b) {
    return strcasecmp(a.describe().c_str(), b.describe().c_str()) == 0;
}

// Answers join at the back and TakeAnswer removes them from the front, so a test must queue them
// in the order the interactions will open.
void Push(ScriptedAnswer answer) { U().answers.push_back(std::move(answer)); }

}  // namespace

// A non-empty name wins over the id; without one, id 101 becomes "#101".
std::string TemplateRef::describe() const { return name.empty() ? "#" + std::to_string(id) : name; }

FileAnswer FileAnswer::Choose(std::string path, DWORD filterIndex) {
    FileAnswer a;
    a.kind = Kind::Choose;
    a.path = std::move(path);
    a.filterIndex = filterIndex;
    return a;
}

// Nothing is set here, so what a cancelled answer looks like rests on the member defaults of
// FileAnswer.
FileAnswer FileAnswer::Cancel() { return FileAnswer{}; }

FileAnswer FileAnswer::Fail(DWORD error) {
    FileAnswer a;
    a.kind = Kind::Fail;
    a.error = error;
    return a;
}

FontAnswer FontAnswer::Choose(std::string faceName, int pointSizeTenths, LONG weight, bool italic,
                              std::string style) {
    FontAnswer a;
    a.ok = true;
    a.faceName = std::move(faceName);
    a.pointSizeTenths = pointSizeTenths;
    a.weight = weight;
    a.italic = italic;
    a.style = std::move(style);
    return a;
}

FontAnswer FontAnswer::Cancel() { return FontAnswer{}; }

namespace {

// Fills every field but the callback. An empty text and an index of -1 stand for "not given";
// ItemIndex looks at the text first and falls back to the index.
DialogAction Make(DialogAction::Kind kind, int control, std::string text, int index) {
    DialogAction a;
    a.kind = kind;
    a.control = control;
    a.text = std::move(text);
    a.index = index;
    return a;
}

}  // namespace

DialogAction DialogAction::Type(int control, std::string text) {
    return Make(Kind::Type, control, std::move(text), -1);
}
DialogAction DialogAction::Click(int control) { return Make(Kind::Click, control, "", -1); }
DialogAction DialogAction::ChooseByKeyboard(int control, int index) {
    return Make(Kind::ChooseByKeyboard, control, "", index);
}
// The text is resolved to an index only when the action is performed, so the item need not exist
// while the script is being written.
DialogAction DialogAction::ChooseByKeyboard(int control, std::string itemText) {
    return Make(Kind::ChooseByKeyboard, control, std::move(itemText), -1);
}
DialogAction DialogAction::ChooseByMouse(int control, int index) {
    return Make(Kind::ChooseByMouse, control, "", index);
}
DialogAction DialogAction::ChooseByMouse(int control, std::string itemText) {
    return Make(Kind::ChooseByMouse, control, std::move(itemText), -1);
}
DialogAction DialogAction::ChooseListItem(int control, int index) {
    return Make(Kind::ChooseListItem, control, "", index);
}
DialogAction DialogAction::ChooseListItem(int control, std::string itemText) {
    return Make(Kind::ChooseListItem, control, std::move(itemText), -1);
}
// Control 0 is a mere filler here, since PerformDialogAction handles CloseBox and Call before it
// looks up any control.
DialogAction DialogAction::CloseBox() { return Make(Kind::CloseBox, 0, "", -1); }
DialogAction DialogAction::Call(std::function<void(HWND dialog)> call) {
    DialogAction a = Make(Kind::Call, 0, "", -1);
    a.call = std::move(call);
    return a;
}

void AnswerMessageBox(int answer) {
    ScriptedAnswer a;
    a.kind = Interaction::MessageBox;
    a.messageBoxAnswer = answer;
    Push(std::move(a));
}

void AnswerOpenFile(FileAnswer answer) {
    ScriptedAnswer a;
    a.kind = Interaction::OpenFile;
    a.file = std::move(answer);
    Push(std::move(a));
}

void AnswerSaveFile(FileAnswer answer) {
    ScriptedAnswer a;
    a.kind = Interaction::SaveFile;
    a.file = std::move(answer);
    Push(std::move(a));
}

void AnswerChooseFont(FontAnswer answer) {
    ScriptedAnswer a;
    a.kind = Interaction::ChooseFont;
    a.font = std::move(answer);
    Push(std::move(a));
}

// The whole action list travels as one queue entry, so one dialog consumes one answer however many
// actions it performs.
void AnswerDialog(TemplateRef dialogTemplate, std::vector<DialogAction> actions) {
    ScriptedAnswer a;
    a.kind = Interaction::Dialog;
    a.dialog = std::move(dialogTemplate);
    a.actions = std::move(actions);
    Push(std::move(a));
}

// Returns false and leaves *actions untouched when no script fits. If another answer was at the
// front, TakeAnswer has already reported the mismatch, so that case yields two reports; an empty
// queue yields only the one made here.
bool TakeDialogScript(TemplateRef dialogTemplate, std::vector<DialogAction>* actions) {
    auto taken = TakeAnswer(Interaction::Dialog, "dialog " + dialogTemplate.describe(), &dialogTemplate);
    if (!taken) {
        AddReport(ReportKind::UnscriptedDialog,
                  "dialog " + dialogTemplate.describe() + " opened without a script");
        return false;
    }
    *actions = std::move(taken->actions);
    return true;
}

size_t PendingAnswers() { return U().answers.size(); }
void ClearAnswers() { U().answers.clear(); }

// Hands the front answer to the caller, or returns null. An empty queue is not reported here,
// which leaves the caller to decide what that means. A front answer of the wrong kind is reported
// and stays queued, so it blocks later answers until a matching interaction opens or ClearAnswers
// runs.
std::unique_ptr<ScriptedAnswer> TakeAnswer(Interaction kind, const std::string& what,
                                           const TemplateRef* dialog) {
    auto& answers = U().answers;
    if (answers.empty()) return nullptr;
    ScriptedAnswer& front = answers.front();
    // Dialogs must also agree on the template, and a null dialog pointer never matches a dialog
    // answer. For the other kinds the pointer is ignored.
    bool matches = front.kind == kind &&
                   (kind != Interaction::Dialog || (dialog && SameTemplate(front.dialog, *dialog)));
    if (!matches) {
        std::string expected = KindName(front.kind);
        if (front.kind == Interaction::Dialog) expected += " " + front.dialog.describe();
        AddReport(ReportKind::ScriptMismatch,
                  what + " opened while the next scripted answer is for " + expected);
        return nullptr;
    }
    // The answer has to be moved out before pop_front, because front refers to the very element
    // that the pop destroys.
    auto taken = std::make_unique<ScriptedAnswer>(std::move(front));
    answers.pop_front();
    return taken;
}

namespace {

// Turns an action into an item position. Text, if given, is looked up in the control's current
// items without regard to case, and the first of several equal items wins. With items "Red",
// "Blue", "blue", the text "BLUE" gives 1, and an unknown text gives -1.
int ItemIndex(HWND control, const DialogAction& action) {
    if (action.text.empty()) return action.index;
    ControlState state = ReadControl(control);
    for (size_t i = 0; i < state.items.size(); ++i)
        if (strcasecmp(state.items[i].c_str(), action.text.c_str()) == 0) return int(i);
    return -1;
}

}  // namespace

// Carries out one scripted step and returns false if it could not be done. The two kinds that
// address the dialog as a whole come first, as they have no control to find.
bool PerformDialogAction(HWND dialog, const DialogAction& action) {
    using Kind = DialogAction::Kind;
    if (action.kind == Kind::CloseBox) return CloseWithCloseBox(dialog);
    if (action.kind == Kind::Call) {
        // An empty callback is skipped and still counts as performed.
        if (action.call) action.call(dialog);
        return true;
    }
    // The control is looked up afresh for each action, so a step can address a control that an
    // earlier step created.
    HWND control = GetDlgItem(dialog, action.control);
    if (control == nullptr) return false;
    switch (action.kind) {
    case Kind::Type:
        return TypeText(control, action.text);
    case Kind::Click:
        return Click(control);
    case Kind::ChooseByKeyboard:
        return ChooseComboItemByKeyboard(control, ItemIndex(control, action));
    case Kind::ChooseByMouse:
        return ChooseComboItemByMouse(control, ItemIndex(control, action));
    case Kind::ChooseListItem:
        return ChooseListItem(control, ItemIndex(control, action));
    default:
        return false;
    }
}

}  // namespace standin::win32
