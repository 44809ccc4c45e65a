// The window manager: the one owner of every plot window. It keeps the window
// list, makes and names windows, finds them by name, handle or as the
// front-most plot window, routes the host's messages to them, runs their idle
// work, answers the host's menu and modified-state questions and closes them.
#pragma once

#include "host_allocated.h"

#include <orvik/host_record.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dalvex {

// The host keeps plot windows' macros under this kind.
constexpr int32_t kPlotWindowMacroKind = 5;

// A new window's name without one given: this followed by a number.
constexpr char kDefaultWindowNameStem[] = "Surface";
// The object kind of a window name in the host's conflict check, and the
// check's answer for a name only a recreation macro the host keeps holds.
constexpr int32_t kNameKindWindow = 5;
constexpr int32_t kNameKeptMacro = 2;

class PlotWindow;

struct WindowListNode {
    DALVEX_HOST_ALLOCATED
    PlotWindow* window = nullptr;  // owned; null only in the sentinel
    WindowListNode* next = nullptr;
    WindowListNode* previous = nullptr;
};

// The message items a handler reads: the host's items 0 to 3.
struct MessageItems {
    int32_t item[4];
};

class PlotWindowManager {
public:
    DALVEX_HOST_ALLOCATED

    PlotWindowManager(WindowListNode* sentinel);
    ~PlotWindowManager();  // closes every window, then frees the sentinel

    // ---- creating and naming
    int32_t CreateWindow(const char* name, const char* title, int32_t fromRecord);
    // Changes the name (a 32-byte buffer) until no window but `self` has it
    // and, with `clearOfKept`, no macro the host keeps for another window.
    void MakeUniqueWindowName(char* name, const PlotWindow* self = nullptr, bool clearOfKept = false);
    // The name of the procedure of the window's recreation macro: the
    // window's own name when a procedure can bear it, else a standard name
    // made from it that no other window, procedure or object of the host's
    // has (see ProcedureNames).
    std::string ProcedureNameOf(const PlotWindow* window) const;
    // The host keeps the macro `procedure` of `window` under `name`, in
    // place of one kept under that name before.
    void NoteKeptMacro(const char* name, const std::string& procedure, const PlotWindow* window);
    // The macros the host keeps for `window` under another name than
    // `except` (every one when it is null) are emptied, so that they rebuild
    // nothing: a window renamed since, or closed without a macro, does not
    // come back from them.
    void EmptyKeptMacrosOf(const PlotWindow* window, const char* except);
    // An experiment is being opened: until the next idle, each window made
    // by an operation is one its recreation macro rebuilds, which the host
    // keeps under the name the macro gives the window.
    void ExperimentOpening() { experimentOpening_ = true; }

    // ---- finding
    PlotWindow* FrontPlotWindow();
    PlotWindow* FindByHwnd(HWND hwnd);
    PlotWindow* FindByName(const char* name);
    HWND HwndByName(const char* name);
    // True when a window has the name (compared without case).
    bool NameInUse(const char* name) const;
    // True when a window has the name, or the host keeps a window's
    // recreation macro under it: a new window must not take it, or the
    // next save would put its macro in place of the kept one.
    bool WindowNameTaken(const char* name) const;
    int32_t SelectCurrent();
    void SetPendingFront(PlotWindow* window) { pendingFront_ = window; }
    int32_t Count() const { return count_; }
    // The window of list position `index` (from 0), or null.
    PlotWindow* WindowAt(int32_t index);

    // ---- host messages
    void Idle();
    int32_t ExecuteOperation(int32_t index);
    void EnableMenus();
    int32_t AnyModified();
    void ClearModified();
    int32_t RenameWindow(HWND hwnd, const char* name);
    int32_t SetWindowTitle(HWND hwnd, const char* title);
    int32_t CopyWindowName(HWND hwnd, char* buffer);
    int32_t BuildRecreationMacro(const MessageItems& items);
    // An experiment's settings block (item 0; none: nothing): one window
    // per entry, made at once, each loading its data at its next idle. A
    // block too old is refused with a note in the history; a damaged entry
    // ends the reading quietly. 0.
    int32_t ReadSettings(const MessageItems& items);
    int32_t DispatchWindowMessage(int32_t code, MessageItems& items);
    int32_t OfferToWindows(MessageItems& items);
    int32_t ReportWindowNames();

    // ---- closing
    int32_t RequestClose(HWND hwnd);
    // frontWindow 1: the front plot window; 0: the window of `hwnd`. `item1`
    // is item 1 of the message that asks (1: close without asking).
    int32_t CloseWindow(int32_t frontWindow, HWND hwnd, int32_t item1);
    int32_t CloseWindowByHwnd(HWND hwnd);
    void CloseAll();

private:
    // A recreation macro the host keeps for a window: under what name, the
    // procedure it defines, and the window while it is open (null once it
    // closed). The host drops them all with a new experiment.
    struct KeptMacro {
        std::string name;
        std::string procedure;
        const PlotWindow* window;
    };
    bool KeptElsewhere(const char* name, const PlotWindow* self) const;
    // Every open window's procedure name, in list order.
    std::vector<std::string> ProcedureNames() const;

    // Asks the host what to do with the closing window (unless item 1 is 1,
    // Alt is held or the window closes quietly): 1 when it is to close, 0
    // when it stays, or the code of a failed step.
    int32_t AskBeforeClosing(PlotWindow* window, int32_t item1, int32_t* close);
    void Remove(WindowListNode* node);
    // After a close: the front plot window becomes current and comes to the
    // front; the host's front window becomes the port.
    void AfterClose();
    WindowListNode* NodeOf(PlotWindow* window);

    WindowListNode* head_;  // the sentinel
    int32_t count_ = 0;
    PlotWindow* pendingFront_ = nullptr;
    // The windows the opened experiment's macros made are noted with the
    // names the host keeps their macros under, once the macros have named
    // them (only to empty those macros, see EmptyKeptMacrosOf: the names
    // are not held clear for other windows).
    void NoteOpenedWindows();
    // A window of a settings block takes its stored settings now, as the
    // current window, if its first idle has not come yet.
    void ApplyStoredSettings(PlotWindow* window);

    std::vector<KeptMacro> kept_;
    bool experimentOpening_ = false;
    std::vector<const PlotWindow*> opened_;
    std::vector<std::pair<const PlotWindow*, std::string>> openedFrom_;
};

// The one manager; null before start-up and after clean-up.
PlotWindowManager* TheWindowManager();
// 0, or -2 when the manager or its sentinel cannot be had (then nothing stays
// allocated).
int32_t CreatePlotWindowManager();
void DestroyPlotWindowManager();

// Window names: the host's unique default name from "Surface", and a name
// made from a wished one (a 32-byte buffer each). Both also keep clear of the
// names of the plug-in's own windows and of their kept macros. 0 or the
// host's code.
int32_t MakeDefaultWindowName(char* name);
int32_t MakeWindowNameFrom(char* name);
// A window name handed to the plug-in (by the close question, by the host)
// passes the checks the name reader makes of a name typed after /N= or
// name=: 1 to 31 characters, none of them a quote, ':', ';' or a control
// character. 0, or kIllegalName (dalvex_errors.h).
int32_t CheckHandedWindowName(const char* name);

}  // namespace dalvex
