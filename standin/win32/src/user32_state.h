// State of the headless user32 and comdlg32 layer: window classes, windows,
// the message queues, timers, focus, the scripted answers and the records
// that tests read back.
#pragma once

#include <gfx/region.h>
#include <standin/win32.h>
#include <windows.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace standin::win32 {

// The main thread: the one that runs the program or the test. Windows moved
// to other threads (SetWindowThread) have their posted messages handled
// whenever the main thread looks at its queue.
constexpr DWORD kMainThread = 1;

// The kinds of window whose behaviour the layer builds in.
enum class ControlKind { None, Button, Edit, Static, ListBox, ComboBox, Dialog, MdiClient };

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    LPCSTR menuName = nullptr;  // a number (MAKEINTRESOURCE) or menuNameText
    std::string menuNameText;
    bool system = false;
    ControlKind kind = ControlKind::None;
};

struct ListItem {
    std::string text;
    ULONG_PTR data = 0;
};

// What the standard controls keep besides the window text.
struct ControlData {
    // Buttons.
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    // Edits, and the edit field of a drop-down combo box.
    size_t selStart = 0;
    size_t selEnd = 0;
    size_t limit = 0;
    bool modified = false;
    // List and combo boxes.
    std::vector<ListItem> items;
    int selection = -1;
    bool dropped = false;
    int droppedHeight = 0;
};

struct DialogData {
    bool isDialog = false;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    int baseX = 0;  // dialog base units of this dialog
    int baseY = 0;
    int defaultId = 0;  // set by DM_SETDEFID; 0 = the BS_DEFPUSHBUTTON item
    HWND lastFocus = nullptr;
    std::string templateName;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    // The window rectangle: in the parent's client coordinates for a child
    // window, in screen coordinates for any other.
    RECT rect{};
    RECT normalRect{};  // the restored rectangle, in the same coordinates
    int sizeState = SIZE_RESTORED;
    HWND parent = nullptr;  // child windows only
    HWND owner = nullptr;   // top-level windows only
    std::vector<HWND> children;  // z-order, top first
    LONG_PTR id = 0;             // a child's id; a top-level window's menu
    LONG_PTR userData = 0;
    HINSTANCE instance = nullptr;
    std::vector<uint8_t> extra;  // the class's window extra bytes
    DWORD thread = kMainThread;
    bool destroying = false;
    bool destroyed = false;
    // What waits to be painted (client coordinates), and whether its
    // WM_PAINT is still to come (paint.cpp).
    gfx::Region update;
    bool paintPending = false;
    bool erasePending = false;
    // While BeginPaint sends WM_ERASEBKGND: the part of the client area to
    // erase (the update region it takes).
    gfx::Region erasing;
    ControlData control;
    DialogData dialog;
    // Properties (SetPropA), by name; an atom's name, or "#n" for an
    // integer atom.
    std::vector<std::pair<std::string, HANDLE>> props;
    // An MDI client's active child.
    HWND activeMdiChild = nullptr;

    ControlKind kind() const { return windowClass ? windowClass->kind : ControlKind::None; }
};

struct Timer {
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    uint32_t due = 0;
    TIMERPROC proc = nullptr;
    DWORD thread = kMainThread;
};

struct ThreadQueue {
    std::deque<MSG> posted;
    bool quitPending = false;
    int quitCode = 0;
};

// One scripted answer, waiting for the modal interaction it answers.
struct ScriptedAnswer {
    Interaction kind = Interaction::MessageBox;
    int messageBoxAnswer = 0;
    FileAnswer file;
    FontAnswer font;
    TemplateRef dialog;
    std::vector<DialogAction> actions;
};

struct User32 {
    // Windows stay in the table after they are destroyed (marked so) until
    // the next reset, so that a handle never names a newer window and a
    // window being destroyed inside its own procedure is never freed under
    // the caller.
    std::map<HWND, std::unique_ptr<Window>> windows;
    std::vector<HWND> topLevel;  // z-order, top first
    uintptr_t nextHandle = 0x00020000;
    std::vector<std::shared_ptr<WindowClass>> classes;  // the system's are added on first use
    bool systemClassesRegistered = false;
    ATOM nextAtom = 0xC100;
    std::map<DWORD, ThreadQueue> queues;
    DWORD currentThread = kMainThread;
    bool runningOtherThreads = false;
    std::vector<Timer> timers;
    UINT_PTR nextTimerId = 1;
    HWND focus = nullptr;
    uint32_t idleStep = 1;
    int userActionDepth = 0;  // > 0 while a scripted user action runs

    std::deque<ScriptedAnswer> answers;
    std::vector<MessageBoxRecord> messageBoxes;
    std::vector<FileDialogRecord> fileDialogs;
    std::vector<FontDialogRecord> fontDialogs;
    std::vector<DialogRecord> dialogs;
    std::vector<HelpRecord> helpCalls;
    std::vector<UINT> beeps;
    std::vector<Notification> notifications;
    std::vector<Report> reports;
    BOOL winHelpResult = TRUE;
    DWORD commDlgError = 0;

    SHORT keyState[256] = {};  // bit 0x8000 down, bit 0x0001 pressed since last asked
    POINT cursor{};
    std::deque<MouseSample> mouseSamples;
};

User32& U();
void ResetUser32();

// The live window of a handle, or null for a destroyed or unknown handle.
Window* Live(HWND window);
// Like Live, and sets ERROR_INVALID_WINDOW_HANDLE when there is none.
Window* LiveOrError(HWND window);

void AddReport(ReportKind kind, std::string text);

// ---- window classes (window_classes.cpp) ---------------------------------------
std::shared_ptr<WindowClass> FindClass(LPCSTR name, HINSTANCE instance);
void RegisterSystemClasses();

// ---- windows (windows.cpp) ---------------------------------------------------------
// Sibling list of a window: its parent's children or the top-level list.
std::vector<HWND>& Siblings(Window& w);
void SetExtraLong(Window& w, int offset, LONG value);
LONG ExtraLong(const Window& w, int offset);
// The top-level window a window belongs to.
HWND RootOf(HWND window);

// ---- MDI children (mdi.cpp) ---------------------------------------------------------
// A child of an MDI client made with WS_EX_MDICHILD.
bool IsMdiChild(const Window& w);
// Makes the child its client's active child and puts it on top of its
// siblings (WM_MDIACTIVATE to the old and the new active child).
void MdiActivate(HWND child);
// After a child is made, shown or hidden, and before it is destroyed.
void MdiChildCreated(HWND child);
void MdiChildShown(HWND child, bool activates);
void MdiChildHidden(HWND child);
void MdiChildDestroying(HWND child);

// ---- geometry (window_geometry.cpp) --------------------------------------------------
// The frame, caption and scroll-bar margins of a window with these styles.
RECT NonClientMargins(DWORD style, DWORD exStyle);
// The window's client-area origin in screen coordinates.
POINT ClientOriginOnScreen(const Window& w);
int ClientWidth(const Window& w);
int ClientHeight(const Window& w);
// Moves and sizes a window (rect in its own coordinates) with WM_MOVE and
// WM_SIZE for what changed.
void PlaceWindow(HWND window, const RECT& rect);
void SendSizeAndMove(HWND window);

// ---- messages (messages.cpp) -----------------------------------------------------------
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool PostTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Takes the first posted message that passes the filter from the current
// thread's queue (after other threads have run), or WM_QUIT when one is due.
bool TakeMessage(MSG& msg, HWND filter, UINT min, UINT max, bool remove);
void RemovePostedMessagesFor(HWND window);
// The character a key types with the Shift key as it is (TranslateMessage's
// WM_CHAR), or -1 for a key that types none.
int KeyCharacter(WPARAM key);
void KillTimersOf(HWND window);
// Posts WM_TIMER for each timer that has come due (the clock calls it).
void PostDueTimers();

// ---- controls (controls.cpp and one file per control) -----------------------------------
// Sends a control's notification (WM_COMMAND) to its parent and records it.
void Notify(HWND control, int code);
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK DialogWindowProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK MdiClientProc(HWND, UINT, WPARAM, LPARAM);
// A click on a button as the user (or BM_CLICK) makes: state change, then BN_CLICKED.
void ActivateButton(HWND button);
// Applies one typed character to a window's text and edit selection (an edit
// or a drop-down combo box's edit field): true when the text changed;
// overLimit when the character was refused for the text limit.
bool ApplyTypedChar(Window& w, char c, bool multiLine, bool& overLimit);
// A combo box's user choice: the selection and its notifications.
void ComboSelectAsUser(HWND combo, int index);
void ComboSetDropped(HWND combo, bool dropped);
void ListBoxSelectAsUser(HWND list, int index);
// Case-insensitive searches of list items (prefix or whole text) from after
// start, wrapping around; -1 when none matches.
int FindListItem(const std::vector<ListItem>& items, int start, const char* text, bool exact);
// The item lists of list and combo boxes; the selection follows its item.
// Sorted adds compare without case. Each answers the index (the count left
// for a delete), or -1 for a bad index.
int AddListItem(ControlData& c, const char* text, bool sorted);
int InsertListItem(ControlData& c, int index, const char* text);
int DeleteListItem(ControlData& c, int index);
// Copies an item's text with its terminator (callers size the buffer from
// the text length message, as on Windows); -1 for a bad index.
LRESULT CopyListItemText(const ControlData& c, int index, LPARAM buffer);

// ---- dialogs (dialogs.cpp) -----------------------------------------------------------------
struct DialogTemplate;
// Builds a dialog from a parsed template: the window, its controls, the
// initial list entries of the module's RT_DLGINIT resource named resourceName
// (when given), WM_INITDIALOG and the initial focus. Null when it fails.
HWND CreateDialogFrom(const DialogTemplate& t, HINSTANCE instance, LPCSTR resourceName,
                      HWND parent, DLGPROC proc, LPARAM param, bool modal);
std::string ResourceNameText(LPCSTR name);
int DialogDefaultId(HWND dialog);
// The first visible, enabled WS_TABSTOP control of a dialog.
HWND FirstTabStop(HWND dialog);
void GiveDialogFocus(HWND control);
// Runs a dialog's scripted actions (or cancels it) inside its modal loop.
INT_PTR RunModalLoop(HWND dialog, const ScriptedAnswer* script);
// Takes the next scripted answer when it is of this kind; otherwise reports
// the mismatch (if there is an answer waiting) and gives null.
std::unique_ptr<ScriptedAnswer> TakeAnswer(Interaction kind, const std::string& what,
                                           const TemplateRef* dialog = nullptr);
bool PerformDialogAction(HWND dialog, const DialogAction& action);

// Runs the body as the user: notifications sent meanwhile are marked so.
struct UserActionScope {
    UserActionScope() { ++U().userActionDepth; }
    ~UserActionScope() { --U().userActionDepth; }
    UserActionScope(const UserActionScope&) = delete;
    UserActionScope& operator=(const UserActionScope&) = delete;
};

}  // namespace standin::win32
