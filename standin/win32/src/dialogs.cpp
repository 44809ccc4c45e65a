// Dialogs built from the dialog templates in a module's resources: the
// dialog window and its controls, the dialog manager's default procedure,
// modal and modeless dialogs, keyboard navigation, and the item functions.
#include "dialog_template.h"
#include "user32_state.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace standin::win32 {

namespace {

// Dialog base units: the average character width and the height of the
// dialog's font, fixed so that every layout is the same everywhere. Templates
// with a font (in practice "MS Sans Serif" 8) get the first pair; the system
// font's are the second.
constexpr int kFontBaseX = 6;
constexpr int kFontBaseY = 13;
// The pair in use decides every size: a control 50 units wide has 50 × 6 / 4 = 75 pixels with a
// template font and 50 × 8 / 4 = 100 with the system font.
constexpr int kSystemBaseX = 8;
constexpr int kSystemBaseY = 16;
// A drop-down combo box is this much taller than the base height when
// closed; the template's height is that of its dropped list.
constexpr int kClosedComboExtra = 8;

// Dialog units to pixels: value × base / divisor, rounded half away from
// zero.
int Scale(int value, int base, int divisor) {
    // The product is widened first so that large coordinates from MapDialogRect do not overflow.
    // Integer division cuts towards zero, so a negative product is negated, rounded and negated
    // back: 7 units at base 6 over 4 are 10.5 and give 11, and -7 gives -11.
    long long product = (long long)value * base;
    long long half = divisor / 2;
    return int(product >= 0 ? (product + half) / divisor : -((-product + half) / divisor));
}

// Looks at the control's own style bits only. A null or dead handle is no target, so callers may
// pass a remembered handle without checking it.
bool IsDialogFocusTarget(HWND control) {
    Window* w = Live(control);
    return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// The messages whose answer is the dialog procedure's own return value; for
// every other message it is DWL_MSGRESULT.
bool AnswersDirectly(UINT message) {
    // WM_INITDIALOG has to be here: CreateDialogFrom reads the procedure's own answer to decide
    // about the focus.
    return message == WM_INITDIALOG || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ||
           message == WM_COMPAREITEM || message == WM_VKEYTOITEM || message == WM_CHARTOITEM ||
           message == WM_QUERYDRAGICON;
}

// Walks the direct children in a circle, starting beside `from`. The walk ends on `from` itself,
// so a lone tab stop finds itself again; null means that no child can take the focus.
HWND NextTabStop(HWND dialog, HWND from, bool backwards) {
    Window* d = Live(dialog);
    if (d == nullptr || d->children.empty()) return nullptr;
    const std::vector<HWND>& children = d->children;
    int count = int(children.size());
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (children[size_t(i)] == from) at = i;
    for (int k = 1; k <= count; ++k) {
        // The added multiples of count keep the dividend from going negative, which % would carry
        // into the index. With three children, going back from index 0 gives (0 - 1 + 6) % 3 = 2,
        // the last one.
        int i = backwards ? (at - k + 2 * count) % count : (at + k + count) % count;
        HWND candidate = children[size_t(i)];
        Window* c = Live(candidate);
        if (c && (c->style & WS_TABSTOP) && IsDialogFocusTarget(candidate)) return candidate;
    }
    return nullptr;
}

// The command goes out even when the dialog has no control with this id; the handle in lParam is
// then null. This is how IDCANCEL reaches a dialog without a Cancel button.
void SendCommand(HWND dialog, int id) {
    Send(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
         reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// `size` is written only when the resource is found, so callers start it at a known value.
const uint8_t* FindTemplate(HINSTANCE instance, LPCSTR name, DWORD& size) {
    HRSRC found = FindResourceA(instance, name, RT_DIALOG);
    if (found == nullptr) return nullptr;
    size = SizeofResource(instance, found);
    return static_cast<const uint8_t*>(LockResource(LoadResource(instance, found)));
}

// A missing and a malformed template look the same to the callers, which report both as
// ERROR_RESOURCE_NAME_NOT_FOUND.
std::optional<DialogTemplate> LoadTemplate(HINSTANCE instance, LPCSTR name) {
    DWORD size = 0;
    const uint8_t* bytes = FindTemplate(instance, name, size);
    if (bytes == nullptr) return std::nullopt;
    return ParseDialogTemplate({bytes, size});
}

// The RT_DLGINIT entries go into their list and combo boxes; the message
// numbers are those of 16-bit Windows (0x401, 0x403), which resource
// compilers keep writing, or the 32-bit ones.
bool ApplyDlgInit(HWND dialog, HINSTANCE instance, LPCSTR name) {
    HRSRC found = FindResourceA(instance, name, RT_DLGINIT);
    // Having no such block is normal and counts as success; a malformed one returns false and
    // makes CreateDialogFrom give up the dialog.
    if (found == nullptr) return true;
    DWORD size = SizeofResource(instance, found);
    auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(instance, found)));
    auto entries = ParseDlgInit({bytes, size});
    if (!entries) return false;
    for (const DlgInitEntry& e : *entries) {
        HWND control = GetDlgItem(dialog, e.control);
        UINT message = e.message == 0x0401 ? LB_ADDSTRING : e.message == 0x0403 ? CB_ADDSTRING : e.message;
        // Entries for a control the dialog lacks, or with another message, are passed over without
        // failing the dialog.
        if (control && (message == LB_ADDSTRING || message == CB_ADDSTRING))
            Send(control, message, 0, reinterpret_cast<LPARAM>(e.text.c_str()));
    }
    return true;
}

}  // namespace

std::string ResourceNameText(LPCSTR name) {
    if (name == nullptr) return "";
    // Such a name is no address but the number itself, so it must not be read as a string: 101
    // becomes "#101".
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(uintptr_t(name));
    return name;
}

// Null matches no child, so the search starts before the first one and tries index 0 first.
HWND FirstTabStop(HWND dialog) { return NextTabStop(dialog, nullptr, false); }

void GiveDialogFocus(HWND control) {
    SetFocus(control);
    // Looked up after SetFocus, since the focus messages run window procedures that may destroy
    // the control. An edit gets all its text selected (0 to -1), so that typing replaces it.
    Window* w = Live(control);
    if (w && w->kind() == ControlKind::Edit) Send(control, EM_SETSEL, 0, -1);
}

int DialogDefaultId(HWND dialog) {
    Window* d = Live(dialog);
    if (d == nullptr) return 0;
    // An id set with DM_SETDEFID goes before the button styles. 0 means none was set, and the
    // first child styled as default push button is then taken.
    if (d->dialog.defaultId) return d->dialog.defaultId;
    for (HWND child : d->children) {
        Window* c = Live(child);
        if (c && c->kind() == ControlKind::Button && (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return int(c->id);
    }
    return 0;
}

// Builds the dialog in a fixed order: the window, its controls, the RT_DLGINIT entries,
// WM_INITDIALOG, the focus and last the showing. Messages sent on the way can run program code
// that destroys the dialog, so the handle is checked again after such steps. Null means that
// creation failed or that the dialog did not survive it.
HWND CreateDialogFrom(const DialogTemplate& t, HINSTANCE instance, LPCSTR resourceName,
                      HWND parent, DLGPROC proc, LPARAM param, bool modal) {
    int baseX = t.hasFont ? kFontBaseX : kSystemBaseX;
    int baseY = t.hasFont ? kFontBaseY : kSystemBaseY;
    DWORD style = t.style;
    DWORD exStyle = t.exStyle;
    if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    if (style & DS_CONTEXTHELP) exStyle |= WS_EX_CONTEXTHELP;
    // A dialog used as a part of another has no caption or system menu of its own, and
    // WS_EX_CONTROLPARENT marks its children as reachable from the outer dialog's keyboard
    // navigation.
    if (style & DS_CONTROL) {
        style &= ~(WS_CAPTION | WS_SYSMENU);
        exStyle |= WS_EX_CONTROLPARENT;
    }
    bool visible = (style & WS_VISIBLE) != 0;
    // Created hidden whatever the template says, so that controls and initial contents are in
    // place before it shows; `visible` remembers the wish until the end.
    style &= ~WS_VISIBLE;

    std::string className;
    LPCSTR classArgument = WC_DIALOG;
    if (t.className.present) {
        if (t.className.isNumber) {
            classArgument = MAKEINTATOM(t.className.number);
        } else {
            className = t.className.text;
            classArgument = className.c_str();
        }
    }

    // The template gives the client area; the window adds its frame. A
    // top-level dialog stands relative to its owner's client area.
    RECT r{Scale(t.x, baseX, 4), Scale(t.y, baseY, 8), 0, 0};
    // The width is scaled by itself, not as a difference of scaled edges, so the size does not
    // depend on the position. At base 6, x = 1 and cx = 1 give 2 + 2 = 4, while scaling the edge 2
    // would give 3.
    r.right = r.left + Scale(t.cx, baseX, 4);
    r.bottom = r.top + Scale(t.cy, baseY, 8);
    // Grows the rectangle outwards by the frame, so left and top may become negative here. A menu
    // takes height of its own and has to be announced.
    AdjustWindowRectEx(&r, style, t.menu.present, exStyle);
    Window* parentWindow = Live(parent);
    // A child dialog already counts from its parent's client area, and DS_ABSALIGN asks for screen
    // coordinates; neither is moved.
    if (!(style & WS_CHILD) && parentWindow && !(style & DS_ABSALIGN)) {
        POINT origin = ClientOriginOnScreen(*parentWindow);
        r = {r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
    }
    // Centring replaces the position worked out so far and keeps the outer size. A child is
    // centred in its parent's client area, another dialog over the owner's top-level window, or on
    // the screen when it has no owner.
    if (style & DS_CENTER) {
        RECT area{0, 0, kScreenWidth, kScreenHeight};
        if (style & WS_CHILD) {
            if (parentWindow) area = {0, 0, ClientWidth(*parentWindow), ClientHeight(*parentWindow)};
        } else if (HWND root = RootOf(parent)) {
            GetWindowRect(root, &area);
        }
        LONG width = r.right - r.left, height = r.bottom - r.top;
        // The sum of the edges is twice the centre: an area from 100 to 500 and a width of 200
        // give (600 - 200) / 2 = 200, so the dialog spans 200 to 400.
        r.left = (area.left + area.right - width) / 2;
        r.top = (area.top + area.bottom - height) / 2;
        r.right = r.left + width;
        r.bottom = r.top + height;
    }

    HWND dialog = CreateWindowExA(exStyle, classArgument, t.caption.c_str(), style, r.left, r.top,
                                  r.right - r.left, r.bottom - r.top, parent, nullptr, instance,
                                  reinterpret_cast<LPVOID>(param));
    Window* d = Live(dialog);
    if (d == nullptr) return nullptr;
    // The dialog's record and procedure are filled in only now, so messages sent during
    // CreateWindowExA came too early to reach `proc`.
    d->dialog.isDialog = true;
    d->dialog.modal = modal;
    d->dialog.baseX = baseX;
    d->dialog.baseY = baseY;
    d->dialog.templateName = ResourceNameText(resourceName);
    // A template may name a window class with fewer extra bytes than a dialog needs; the DWL_
    // slots must exist before the next line writes one.
    if (d->extra.size() < DLGWINDOWEXTRA) d->extra.resize(DLGWINDOWEXTRA, 0);
    SetExtraLong(*d, DWL_DLGPROC, LONG(reinterpret_cast<LONG_PTR>(proc)));

    for (const DialogItemTemplate& item : t.items) {
        std::string itemClass;
        if (item.className.isNumber) {
            const char* name = PredefinedClassName(item.className.number);
            // An unknown class number becomes an empty name, which below counts as a control that
            // could not be made.
            itemClass = name ? name : "";
        } else {
            itemClass = item.className.text;
        }
        std::string itemText = item.title.isNumber ? "" : item.title.text;
        int x = Scale(item.x, baseX, 4), y = Scale(item.y, baseY, 8);
        int width = Scale(item.cx, baseX, 4), height = Scale(item.cy, baseY, 8);
        auto itemWindowClass = FindClass(itemClass.c_str(), instance);
        // The low two style bits hold the combo box type; all but CBS_SIMPLE have a list that
        // drops down.
        bool droppingCombo = itemWindowClass && itemWindowClass->kind == ControlKind::ComboBox &&
                             (item.style & 0x3) != CBS_SIMPLE;
        int droppedHeight = height;
        // With a template font the closed box is 13 + 8 = 21 pixels high. A template height of 60
        // units, 98 pixels, is kept as the dropped height instead.
        if (droppingCombo) height = baseY + kClosedComboExtra;
        // Points into the parsed template, so `t` has to outlive the creation of the controls.
        LPVOID creationData = item.creationData.empty() ? nullptr
                                                        : const_cast<uint8_t*>(item.creationData.data());
        // WS_CHILD is added whatever the item's style says, and the id travels in the menu
        // argument, as CreateWindowExA expects for child windows.
        HWND control = itemClass.empty() ? nullptr
                                         : CreateWindowExA(item.exStyle | WS_EX_NOPARENTNOTIFY,
                                                           itemClass.c_str(), itemText.c_str(),
                                                           item.style | WS_CHILD, x, y, width, height,
                                                           dialog,
                                                           reinterpret_cast<HMENU>(uintptr_t(item.id)),
                                                           instance, creationData);
        if (control == nullptr) {
            // With DS_NOFAILCREATE the dialog goes on without this control; otherwise one missing
            // control takes down the whole dialog, including the controls already made.
            if (t.style & DS_NOFAILCREATE) continue;
            if (Live(dialog)) DestroyWindow(dialog);
            return nullptr;
        }
        if (Window* c = Live(control); c && droppingCombo) c->control.droppedHeight = droppedHeight;
    }
    // This comes after the controls, which receive the entries, and before WM_INITDIALOG, so that
    // the procedure finds its lists filled. A null resource name skips it.
    if (resourceName && !ApplyDlgInit(dialog, instance, resourceName)) {
        if (Live(dialog)) DestroyWindow(dialog);
        return nullptr;
    }
    if (!Live(dialog)) return nullptr;

    // A non-zero answer to WM_INITDIALOG asks for the focus on the first
    // control that takes it.
    HWND first = FirstTabStop(dialog);
    // `first` is null when no control can take the focus. The procedure learns the candidate here
    // and may set the focus itself and answer zero.
    LRESULT wantsFocus = Send(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!Live(dialog)) return nullptr;
    if (wantsFocus && first && Live(first)) GiveDialogFocus(first);
    // A procedure that called EndDialog during WM_INITDIALOG leaves a dialog that must not flash
    // up. The record is fetched again because the messages before may have destroyed the window.
    if (visible && (d = Live(dialog)) && !d->dialog.ended) ShowWindow(dialog, SW_SHOWNORMAL);
    return Live(dialog) ? dialog : nullptr;
}

// The dialog procedure sees each message first, and the defaults below run only when it answers
// zero or is absent. It may destroy the window while it runs, so `d` is looked up again before
// every later use.
LRESULT CALLBACK DialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* d = Live(window);
    if (d == nullptr) return 0;
    auto proc = reinterpret_cast<DLGPROC>(LONG_PTR(ExtraLong(*d, DWL_DLGPROC)));
    if (proc) {
        INT_PTR handled = proc(window, message, wParam, lParam);
        if (handled) {
            if (AnswersDirectly(message)) return handled;
            d = Live(window);
            // A nonzero answer here only means "handled"; the real result is what the procedure
            // stored in DWL_MSGRESULT.
            return d ? ExtraLong(*d, DWL_MSGRESULT) : 0;
        }
        if ((d = Live(window)) == nullptr) return 0;
    }
    switch (message) {
    case WM_INITDIALOG:
        // This answer decides the initial focus: a procedure that returned zero keeps its own
        // choice, and without a procedure the first tab stop gets it.
        return proc ? FALSE : TRUE;
    case WM_CLOSE:
        // The close box means Cancel, when there is a Cancel that can be used.
        if (HWND cancel = GetDlgItem(window, IDCANCEL); cancel && !IsWindowEnabled(cancel)) {
            MessageBeep(0);
            return 0;
        }
        // Reached with an enabled Cancel button or with none at all; the command is sent in both
        // cases and the procedure decides what closing means.
        SendCommand(window, IDCANCEL);
        return 0;
    case DM_GETDEFID: {
        int id = DialogDefaultId(window);
        // The id sits in the low word and the flag in the high one, so 0 can stand for "no default
        // button".
        return id ? MAKELONG(id, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
        // Setting 0 drops the stored id, and DialogDefaultId goes back to the button styles.
        d->dialog.defaultId = int(wParam);
        return TRUE;
    case WM_SETFOCUS: {
        // The control that last had the focus gets it back only while it is still inside this
        // dialog, visible and enabled; otherwise the first tab stop takes over.
        HWND target = d->dialog.lastFocus;
        if (!(target && IsChild(window, target) && IsDialogFocusTarget(target))) target = FirstTabStop(window);
        if (target) SetFocus(target);
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Each turn does the first thing that applies: handle a waiting message, perform one step of the
// script, send IDCANCEL once, or end the dialog by force. It never waits for input, so a dialog
// that nobody answers still ends. `script` may be null.
INT_PTR RunModalLoop(HWND dialog, const ScriptedAnswer* script) {
    size_t next = 0;
    bool cancelSent = false;
    for (;;) {
        Window* d = Live(dialog);
        // Checked at the top of each turn, because messages and script steps alike may end or
        // destroy the dialog.
        if (d == nullptr || d->dialog.ended) break;
        MSG m;
        if (TakeMessage(m, nullptr, 0, 0, true)) {
            if (m.message == WM_QUIT) {
                // The program is ending: the dialog ends and the quit
                // message is left for the program's own loop.
                PostQuitMessage(int(m.wParam));
                d->dialog.ended = true;
                d->dialog.result = IDCANCEL;
                break;
            }
            if (!IsDialogMessageA(dialog, &m)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
            // Going round again drains the queue first, so a script step acts on a dialog that has
            // dealt with everything the step before caused.
            continue;
        }
        if (script && next < script->actions.size()) {
            // `next` is advanced before the step runs, so the report below counts from 1: a
            // failure of actions[0] reads "step 1".
            const DialogAction& action = script->actions[next++];
            if (!PerformDialogAction(dialog, action)) {
                AddReport(ReportKind::ScriptFailed, "dialog " + d->dialog.templateName + ": step " +
                                                        std::to_string(next) + " could not be done");
                // The remaining steps were written for a state that was not reached, so they are
                // dropped and the dialog goes on to be cancelled.
                next = script->actions.size();
            }
            continue;
        }
        if (!cancelSent) {
            // Set before the command is sent, so a dialog that ignores IDCANCEL reaches the forced
            // end below instead of being asked forever.
            cancelSent = true;
            if (script)
                AddReport(ReportKind::DialogLeftOpen, "dialog " + d->dialog.templateName +
                                                          " was still open after its script: cancelled");
            else
                AddReport(ReportKind::UnscriptedDialog,
                          "dialog " + d->dialog.templateName + " opened without a script: cancelled");
            SendCommand(dialog, IDCANCEL);
            continue;
        }
        AddReport(ReportKind::DialogLeftOpen,
                  "dialog " + d->dialog.templateName + " refused IDCANCEL: ended with IDCANCEL");
        d->dialog.ended = true;
        d->dialog.result = IDCANCEL;
        break;
    }
    // A dialog that destroyed itself still has its record in the table.
    auto it = U().windows.find(dialog);
    // The result stays readable after the window is gone, so a dialog that called EndDialog and
    // then destroyed itself still returns its value. Without a record the answer is 0.
    return it != U().windows.end() ? it->second->dialog.result : 0;
}

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent,
                               DLGPROC dialogProc, LPARAM initParam) {
    auto t = LoadTemplate(instance, templateName);
    if (!t) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    HWND dialog = CreateDialogFrom(*t, instance, templateName, parent, dialogProc, initParam, false);
    // The dialog is recorded even when creation returned null. Its result is 0 because a modeless
    // dialog has none to give at this point.
    U().dialogs.push_back({instance, ResourceNameText(templateName), t->caption, false, 0, false});
    return dialog;
}

// Runs the dialog to its end before returning: create it, disable the owner, show, loop, destroy,
// enable the owner, restore the focus and record the outcome. Failures to load or create it give
// -1.
INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner,
                               DLGPROC dialogProc, LPARAM initParam) {
    // No owner is allowed, but a handle that names no live window fails with 0, unlike the -1 of
    // the later failures.
    if (owner && LiveOrError(owner) == nullptr) return 0;
    std::string name = ResourceNameText(templateName);
    auto t = LoadTemplate(instance, templateName);
    if (!t) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    TemplateRef ref = IS_INTRESOURCE(templateName) ? TemplateRef(int(uintptr_t(templateName)))
                                                   : TemplateRef(std::string(templateName));
    // The script is asked for before the dialog is created, so dialogs opened from its
    // WM_INITDIALOG ask after it and not before.
    auto script = TakeAnswer(Interaction::Dialog, "dialog " + name, &ref);
    // The window that had the keyboard gets it back when the dialog ends, as
    // the owner, enabled and activated again, gives it back on Windows.
    HWND focus = GetFocus();
    HWND dialog = CreateDialogFrom(*t, instance, templateName, owner, dialogProc, initParam, true);
    if (dialog == nullptr) {
        U().dialogs.push_back({instance, name, t->caption, true, -1, script != nullptr});
        return -1;
    }
    // The owner takes no input while its modal dialog is open.
    HWND ownerTop = Live(dialog)->owner;
    // An owner that was already disabled, for instance by another modal dialog, must stay so
    // afterwards; only what is disabled here is enabled again.
    bool reenable = ownerTop && IsWindowEnabled(ownerTop);
    if (reenable) EnableWindow(ownerTop, FALSE);
    // A modal dialog is shown even when its template lacks WS_VISIBLE, unless WM_INITDIALOG
    // already ended it.
    if (Window* d = Live(dialog); d && !d->dialog.ended) ShowWindow(dialog, SW_SHOWNORMAL);
    INT_PTR result = RunModalLoop(dialog, script.get());
    // EndDialog only marks a dialog as ended; the window itself goes here, after the loop has read
    // its result.
    if (Live(dialog)) DestroyWindow(dialog);
    if (reenable && Live(ownerTop)) EnableWindow(ownerTop, TRUE);
    // A window that took the focus in the meantime keeps it. The remembered one may have been
    // destroyed or disabled while the dialog ran.
    if (GetFocus() == nullptr && focus && Live(focus) && IsWindowEnabled(focus)) SetFocus(focus);
    U().dialogs.push_back({instance, name, t->caption, true, result, script != nullptr});
    return result;
}

// Does not return to DialogBoxParamA's caller by itself: it stores the result, and RunModalLoop
// stops at its next turn. The rest of the calling procedure therefore still runs with a live
// window.
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    Window* d = LiveOrError(dialog);
    if (d == nullptr || !d->dialog.isDialog) return FALSE;
    d->dialog.ended = true;
    d->dialog.result = result;
    // A modeless dialog has no loop that would destroy it, so it is only hidden and the program
    // still has to call DestroyWindow.
    if (!d->dialog.modal) ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

// Searches the direct children only and returns the first match, so of two controls with the same
// id the later one is not found. The parent need not be a dialog.
HWND WINAPI GetDlgItem(HWND dialog, int id) {
    Window* d = LiveOrError(dialog);
    if (d == nullptr) return nullptr;
    for (HWND child : d->children) {
        Window* c = Live(child);
        if (c && int(c->id) == id) return child;
    }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND control) {
    Window* c = LiveOrError(control);
    // A window without a parent has no control id and answers 0.
    return (c && c->parent) ? int(c->id) : 0;
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowTextA(control, text) : FALSE;
}

UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount) {
    // Emptied first, so that a missing control leaves an empty string instead of the buffer's old
    // contents.
    if (text && maxCount > 0) text[0] = '\0';
    HWND control = GetDlgItem(dialog, id);
    return control ? UINT(GetWindowTextA(control, text, maxCount)) : 0;
}

BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The longest text, "-2147483648", needs 12 characters with its terminator.
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", int(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemTextA(dialog, id, text);
}

UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    // Leading blanks are passed over; the number ends at the first character
    // that is not a digit. No digit, or a value out of range, fails.
    if (translated) *translated = FALSE;
    char text[64];
    // Without this check a missing control could not be told from an empty one; the last error set
    // by GetDlgItem stays for the caller.
    if (GetDlgItem(dialog, id) == nullptr) return 0;
    GetDlgItemTextA(dialog, id, text, sizeof text);
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    // A minus sign counts only for signed values. In an unsigned read of "-5" it is left standing,
    // and the digit test below fails.
    if (*p == '-' && isSigned) {
        negative = true;
        ++p;
    } else if (*p == '+') {
        ++p;
    }
    if (!std::isdigit(uint8_t(*p))) return 0;
    unsigned long long value = 0;
    while (std::isdigit(uint8_t(*p))) {
        value = value * 10 + unsigned(*p++ - '0');
        // Tested after each digit, so `value` stays far below the 64-bit limit however many digits
        // follow.
        if (value > 0xFFFFFFFFull) return 0;
    }
    if (isSigned) {
        // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is not.
        long long limit = negative ? 0x80000000ll : 0x7FFFFFFFll;
        if ((long long)value > limit) return 0;
    }
    // Set only at the very end, so that the caller can tell a real 0 from a failure, which also
    // returns 0.
    if (translated) *translated = TRUE;
    return negative ? UINT(-(long long)value) : UINT(value);
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) return FALSE;
    Send(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control ? UINT(Send(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL WINAPI CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    if (LiveOrError(dialog) == nullptr) return FALSE;
    // Both ends belong to the group, and ids without a control are passed over. If checkId lies
    // outside the range, every button in it ends up unchecked.
    for (int id = firstId; id <= lastId; ++id)
        if (HWND control = GetDlgItem(dialog, id))
            Send(control, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam,
                                   LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    // A missing control also answers 0, so the result alone does not tell it from a control that
    // answered 0.
    return control ? Send(control, message, wParam, lParam) : 0;
}

BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
    Window* d = LiveOrError(dialog);
    if (d == nullptr || !d->dialog.isDialog || rect == nullptr) return FALSE;
    // Each edge is scaled in place with the base units stored at creation: with a template font,
    // (0, 0, 4, 8) becomes (0, 0, 6, 13).
    rect->left = Scale(rect->left, d->dialog.baseX, 4);
    rect->right = Scale(rect->right, d->dialog.baseX, 4);
    rect->top = Scale(rect->top, d->dialog.baseY, 8);
    rect->bottom = Scale(rect->bottom, d->dialog.baseY, 8);
    return TRUE;
}

// TRUE means that the message is finished, whether it was used for navigation or dispatched at the
// end, so the caller must not dispatch it again.
BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG msg) {
    if (msg == nullptr || Live(dialog) == nullptr) return FALSE;
    // Messages for windows outside the dialog are left to the caller's own loop.
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    if (msg->message == WM_KEYDOWN) {
        HWND focus = GetFocus();
        Window* f = Live(focus);
        switch (msg->wParam) {
        case VK_TAB: {
            bool backwards = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
            // The key is used up even when no control can take the focus, so a Tab never reaches
            // the focused control.
            if (HWND next = NextTabStop(dialog, focus, backwards)) GiveDialogFocus(next);
            return TRUE;
        }
        case VK_RETURN: {
            if (f && f->kind() == ControlKind::Edit && (f->style & ES_MULTILINE) &&
                (f->style & ES_WANTRETURN))
                break;  // the edit takes the line break
            // Enter presses the focused push button, else the default button, else sends IDOK.
            // Push buttons are types 0 and 1, hence the comparison; a focused check box does not
            // count.
            int id = 0;
            if (f && f->kind() == ControlKind::Button && (f->style & BS_TYPEMASK) <= BS_DEFPUSHBUTTON)
                id = int(f->id);
            if (id == 0) id = DialogDefaultId(dialog);
            SendCommand(dialog, id ? id : IDOK);
            return TRUE;
        }
        case VK_ESCAPE:
            SendCommand(dialog, IDCANCEL);
            return TRUE;
        default:
            break;
        }
    }
    // Keys that are not navigation, and all other messages of the dialog, take the ordinary path
    // from here.
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
}

}  // extern "C"
