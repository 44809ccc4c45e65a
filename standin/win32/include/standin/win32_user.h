// Control surface of the user32 and comdlg32 parts of the headless Windows
// layer: acting as the user on windows and dialogs, scripting the answers of
// modal interactions (message boxes, file and font dialogs, modal dialogs),
// and reading back what happened. For the host stand-in and the tests; system
// code never includes this header. ResetAll (win32.h) returns all of it to the
// state of a fresh process. The rules this layer follows are written down in
// standin/win32/README.md.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace standin::win32 {

// ---- the screen and the host's windows ------------------------------------------

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// The host program's windows: a top-level frame "Orvik" covering the screen
// and an MDI client ("MDICLIENT") filling the frame's client area, the window
// that owns the plug-ins' alerts and dialogs.
struct HostWindows {
    HWND frame = nullptr;
    HWND client = nullptr;
};
HostWindows CreateHostWindows();

// ---- the message queue --------------------------------------------------------------

// The posted messages waiting in the main thread's queue, in order.
std::vector<MSG> QueuedMessages();
// Dispatches the main thread's posted messages (through IsDialogMessageA for
// messages of dialogs) until none is left, as a message loop would; WM_QUIT
// stays pending. Returns how many were dispatched.
int PumpMessages();
// A PeekMessageA that finds nothing lets this many milliseconds of virtual
// time pass (1 unless set), as a program's busy wait does on Windows; 0
// stops the clock there.
void SetIdleStep(uint32_t milliseconds);
// Puts a window and its children on a thread of their own (any number but
// 1): messages posted to them are handled whenever the main thread looks at
// its queue (GetMessageA, PeekMessageA, a modal loop), before it looks. So a
// test's in-process server window answers as another program's would.
void SetWindowThread(HWND window, DWORD thread);

// ---- acting as the user ---------------------------------------------------------------
// Each action works only on a visible, enabled window (its parents included);
// otherwise it does nothing, adds a RefusedAction report and answers false.
// The notifications it causes are sent at once (synchronously) and recorded
// as the user's.

// Gives the control the focus, selects its whole text and types the text one
// character at a time (WM_CHAR through the control's window procedure, so
// subclass procedures see each key). An edit sends EN_UPDATE and EN_CHANGE
// for every character it takes; a drop-down combo box CBN_EDITUPDATE and
// CBN_EDITCHANGE.
bool TypeText(HWND control, const std::string& text);
// Types the text into the window that has the focus, at its caret: nothing
// is selected first, so the keys go where the user left the caret. Each
// character goes as WM_CHAR through the window's procedure (a line feed is
// the Enter key). False, with a RefusedAction report, when no window has the
// focus or it cannot be reached.
bool TypeAtCaret(const std::string& text);
// A key pressed and released by the user over the window that has the
// focus: the key goes down (GetKeyState), WM_KEYDOWN, the character it types
// as WM_CHAR (letters, digits, space, Return, Backspace, Tab, Escape; a
// letter in capitals while Shift is down), for F1 WM_HELP (HELPINFO_WINDOW
// with the focused window and its id), then the key goes up and WM_KEYUP;
// each sent through the window's procedure. Keys held with SetKeyDown (Shift,
// Ctrl, Alt) stay held. False, with a RefusedAction report, when no window
// has the focus or it cannot be reached.
bool PressKey(int key);
// A mouse click: the control takes the focus; a check box or radio button
// changes its state; then the parent gets BN_CLICKED (STN_CLICKED for a
// static control with SS_NOTIFY).
bool Click(HWND control);
// The user's click or drag from the queued mouse samples: when the queue
// begins with a press (the button being up) and holds its release, and the
// press lies over a document window (an MDI child or a window in one), the
// window under it gets WM_LBUTTONDOWN while the press is still queued, so
// its own looks at the mouse take the press and whatever it tracks; the
// samples of the gesture it left are then taken and sent to it as
// WM_MOUSEMOVE and WM_LBUTTONUP. False, with nothing taken, otherwise (the
// samples wait for a loop that looks at the mouse).
bool DeliverQueuedClick();
// Chooses a combo box item with the keyboard: the list drops down
// (CBN_DROPDOWN), the selection moves one item per key press towards the
// item (CBN_SELCHANGE each time, while dropped), Enter confirms
// (CBN_SELENDOK) and the list closes (CBN_CLOSEUP, no longer dropped).
bool ChooseComboItemByKeyboard(HWND combo, int index);
// The same with the arrow keys on the closed list: CBN_SELCHANGE for each
// step, the list never drops down.
bool ChooseComboItemByKeyboardClosed(HWND combo, int index);
// Chooses with the mouse: the list drops down (CBN_DROPDOWN), the click on
// the item selects it (CBN_SELCHANGE when it changed, CBN_SELENDOK, while
// still dropped) and the list closes (CBN_CLOSEUP).
bool ChooseComboItemByMouse(HWND combo, int index);
// Clicks a list box item: it becomes the selection (LBN_SELCHANGE when it
// changed and the list box has LBS_NOTIFY).
bool ChooseListItem(HWND list, int index);
// Clicks the window's close box: WM_SYSCOMMAND SC_CLOSE, which becomes
// WM_CLOSE; a dialog turns that into IDCANCEL.
bool CloseWithCloseBox(HWND window);
// A dialog's control by its id (GetDlgItem's answer).
HWND FindDialogControl(HWND dialog, int id);

// What a control holds, read without sending it messages.
struct ControlState {
    std::string className;  // as registered: "Button", "Edit", "ComboBox"...
    int id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    bool enabled = false;
    bool visible = false;  // its own WS_VISIBLE
    bool focused = false;
    RECT rect{};  // in the parent's client coordinates
    UINT check = 0;
    std::vector<std::string> items;
    int selection = -1;
    bool dropped = false;
    int droppedHeight = 0;  // a combo box's list height, from its template
    size_t selStart = 0;
    size_t selEnd = 0;
    size_t limit = 0;
};
ControlState ReadControl(HWND control);

// A notification (WM_COMMAND from a control to its parent), in the order
// sent. byUser: sent during one of the actions above.
struct Notification {
    HWND control = nullptr;
    int id = 0;
    int code = 0;
    bool byUser = false;
};
std::vector<Notification> Notifications();
void ClearNotifications();

// ---- scripted answers of modal interactions ------------------------------------------
// One queue, answered in order: each message box, file dialog, font dialog
// and modal dialog takes the answer at the front when it is of its kind.
// When the front answer is of another kind (or for another dialog template),
// it stays, the interaction gets its unscripted answer and a ScriptMismatch
// report is added. Without an answer: a message box gets its cancel-like
// answer, a file or font dialog is cancelled, a modal dialog is sent IDCANCEL;
// each of those adds a report.

enum class Interaction { MessageBox, OpenFile, SaveFile, ChooseFont, Dialog };

struct FileAnswer {
    enum class Kind { Choose, Cancel, Fail };
    Kind kind = Kind::Cancel;
    std::string path;       // a full Windows path, as the user chose it
    DWORD filterIndex = 0;  // the filter the user chose (1-based); 0 keeps the caller's
    DWORD error = 0;        // for Fail: CommDlgExtendedError's answer

    static FileAnswer Choose(std::string path, DWORD filterIndex = 0);
    static FileAnswer Cancel();
    static FileAnswer Fail(DWORD error);
};

struct FontAnswer {
    bool ok = false;
    DWORD error = 0;  // with ok false: 0 a cancel, else the failure
    std::string faceName;
    int pointSizeTenths = 0;  // 80 for 8 points
    LONG weight = 400;
    bool italic = false;
    std::string style;  // "Regular", "Bold"...

    static FontAnswer Choose(std::string faceName, int pointSizeTenths, LONG weight = 400,
                             bool italic = false, std::string style = "Regular");
    static FontAnswer Cancel();
};

// A dialog template: a number or a name (compared without case).
struct TemplateRef {
    int id = 0;
    std::string name;
    TemplateRef() = default;
    TemplateRef(int number) : id(number) {}
    TemplateRef(const char* text) : name(text) {}
    TemplateRef(std::string text) : name(std::move(text)) {}
    std::string describe() const;  // "#1260" or the name
};

// One step of a scripted modal dialog, done on the dialog's controls by id.
// A step that cannot be done (no such control, a refused action, no such
// item) ends the script with a ScriptFailed report, and the dialog is then
// cancelled as an unscripted one is.
struct DialogAction {
    enum class Kind { Type, Click, ChooseByKeyboard, ChooseByMouse, ChooseListItem, CloseBox, Call };
    Kind kind = Kind::Click;
    int control = 0;
    std::string text;  // typed text, or the item's text (exact, without case)
    int index = -1;    // the item's index when no text is given
    std::function<void(HWND dialog)> call;

    static DialogAction Type(int control, std::string text);
    static DialogAction Click(int control);
    static DialogAction ChooseByKeyboard(int control, int index);
    static DialogAction ChooseByKeyboard(int control, std::string itemText);
    static DialogAction ChooseByMouse(int control, int index);
    static DialogAction ChooseByMouse(int control, std::string itemText);
    static DialogAction ChooseListItem(int control, int index);
    static DialogAction ChooseListItem(int control, std::string itemText);
    static DialogAction CloseBox();
    // Runs a function of the test inside the dialog (to look at it mid-way).
    static DialogAction Call(std::function<void(HWND dialog)> call);
};

void AnswerMessageBox(int answer);
void AnswerOpenFile(FileAnswer answer);
void AnswerSaveFile(FileAnswer answer);
void AnswerChooseFont(FontAnswer answer);
// When a modal dialog of this template opens (DialogBoxParamA), the actions
// run in order inside its loop; the last normally clicks the button that
// ends it. A dialog still open after its actions is cancelled and reported.
void AnswerDialog(TemplateRef dialogTemplate, std::vector<DialogAction> actions);
// For dialogs a program runs through its own event loop (the host's
// emulation of a classic dialog manager): takes the front answer when it is
// for this template (its actions into *actions), as DialogBoxParamA does;
// false, with the same reports, when there is none for it.
bool TakeDialogScript(TemplateRef dialogTemplate, std::vector<DialogAction>* actions);
// Does one scripted step on the dialog; false when it cannot be done.
bool PerformDialogAction(HWND dialog, const DialogAction& action);
// The items of a dialog template among a module's resources, in template
// order: the control id, its class ("Button", "Edit", "ComboBox",
// "ListBox", "Static", "ScrollBar", or the class name the template gives)
// and its style. nullopt when the module has no such template or it cannot
// be read. Lets a script's answer be checked before the dialog exists.
struct TemplateItem {
    int id = 0;
    std::string className;
    DWORD style = 0;
    std::string text;  // the item's title ("Do It"), empty when it has none
};
std::optional<std::vector<TemplateItem>> DialogTemplateItems(HMODULE module, const TemplateRef& dialogTemplate);
// Every dialog template among a module's resources, in resource order.
std::vector<TemplateRef> DialogTemplates(HMODULE module);
// Answers not taken yet, and dropping them.
size_t PendingAnswers();
void ClearAnswers();

// ---- records ------------------------------------------------------------------------

struct MessageBoxRecord {
    HWND owner = nullptr;
    std::string caption;
    std::string text;
    UINT type = 0;
    int answer = 0;
    bool scripted = false;
};

struct FileDialogRecord {
    bool save = false;
    HWND owner = nullptr;
    std::string title;
    std::vector<std::pair<std::string, std::string>> filters;  // description, pattern
    DWORD filterIndex = 0;     // as the caller gave it
    DWORD flags = 0;
    std::string initialDir;
    std::string initialFile;   // the file buffer's text on entry
    std::string defaultExtension;
    bool hook = false;         // OFN_ENABLEHOOK with a hook procedure
    std::string templateName;  // with OFN_ENABLETEMPLATE: "#n" or the name
    RECT windowRect{};         // the dialog's screen rectangle once the hook ran
    BOOL result = FALSE;
    DWORD error = 0;           // CommDlgExtendedError after the call
    std::string path;          // what was written into the file buffer
    bool scripted = false;
};

struct FontDialogRecord {
    HWND owner = nullptr;
    DWORD flags = 0;
    int pointSizeTenths = 0;  // on entry
    std::string faceName;     // the LOGFONT's on entry (with CF_INITTOLOGFONTSTRUCT)
    int sizeMin = 0;          // with CF_LIMITSIZE
    int sizeMax = 0;
    BOOL result = FALSE;
    bool scripted = false;
};

struct DialogRecord {
    HMODULE module = nullptr;
    std::string templateName;  // "#1260" or the name
    std::string caption;
    bool modal = false;
    INT_PTR result = 0;  // modal dialogs: DialogBoxParamA's answer
    bool scripted = false;
};

struct HelpRecord {
    HWND window = nullptr;
    std::string file;
    UINT command = 0;
    ULONG_PTR data = 0;
};

enum class ReportKind {
    UnscriptedMessageBox,
    UnscriptedFileDialog,
    UnscriptedFontDialog,
    UnscriptedDialog,
    ScriptMismatch,
    ScriptFailed,
    DialogLeftOpen,
    EmptyQueue,
    RefusedAction,
    MouseReleased,
};
struct Report {
    ReportKind kind;
    std::string text;
};

std::vector<MessageBoxRecord> MessageBoxes();
std::vector<FileDialogRecord> FileDialogs();
std::vector<FontDialogRecord> FontDialogs();
std::vector<DialogRecord> Dialogs();
std::vector<HelpRecord> HelpCalls();
std::vector<UINT> Beeps();  // MessageBeep's arguments, in order
std::vector<Report> Reports();
void ClearRecords();
// WinHelpA's answer (TRUE unless set).
void SetWinHelpResult(BOOL result);

// ---- keyboard and mouse -----------------------------------------------------------------

// A key (a VK_ code; the mouse buttons are VK_LBUTTON, VK_RBUTTON,
// VK_MBUTTON) held down or released. Going down also sets the "pressed
// since last asked" bit that GetAsyncKeyState reports once.
void SetKeyDown(int key, bool down);
// A key pressed and released between two looks: only the "pressed since"
// bit, reported once.
void PressKeyBriefly(int key);
void SetCursorPosition(int x, int y);
// Where the mouse is, as the last GetCursorPos left it (no sample is taken).
POINT CursorPosition();
// Mouse states in screen coordinates, each taken by one GetCursorPos call
// (which also sets the buttons); when they run out the last one stays.
struct MouseSample {
    int x = 0;
    int y = 0;
    bool left = false;
    bool right = false;
};
void QueueMouseSamples(std::vector<MouseSample> samples);
size_t PendingMouseSamples();
std::vector<MouseSample> QueuedMouseSamples();
// One look at the mouse, as the host's mouse routines take it: the next
// queued sample becomes the cursor and the buttons; when none is left and the
// left button is still down, the user lets go of it: it is released and a
// MouseReleased report says so (once, as it is then up). Answers whether the
// left button is down, and the cursor in screen coordinates.
bool PollMouse(POINT* where);

}  // namespace standin::win32
