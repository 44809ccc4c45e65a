// Message boxes, beeps and help calls: answered from the script queue and
// recorded, never shown.
#include "user32_state.h"

#include <algorithm>

namespace standin::win32 {

namespace {

std::vector<int> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE:
        return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default:
        return {IDOK};
    }
}

// Without a scripted answer the box gets the answer that does the least:
// Cancel where there is one, else No, else Abort, else OK.
int UnscriptedAnswer(const std::vector<int>& buttons) {
    for (int preferred : {IDCANCEL, IDNO, IDABORT, IDOK})
        if (std::find(buttons.begin(), buttons.end(), preferred) != buttons.end()) return preferred;
    return buttons.front();
}

}  // namespace

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    MessageBoxRecord record;
    record.owner = owner;
    // Windows titles a box without a caption "Error".
    record.caption = caption ? caption : "Error";
    record.text = text ? text : "";
    record.type = type;
    std::vector<int> buttons = ButtonsOf(type);
    record.answer = UnscriptedAnswer(buttons);
    std::string what = "message box \"" + record.caption + "\"";
    if (auto script = TakeAnswer(Interaction::MessageBox, what)) {
        int answer = script->messageBoxAnswer;
        if (std::find(buttons.begin(), buttons.end(), answer) != buttons.end()) {
            record.answer = answer;
            record.scripted = true;
        } else {
            AddReport(ReportKind::ScriptFailed, "the scripted answer " + std::to_string(answer) +
                                                    " is not a button of " + what);
        }
    } else {
        AddReport(ReportKind::UnscriptedMessageBox,
                  what + " without a scripted answer: answered " + std::to_string(record.answer));
    }
    U().messageBoxes.push_back(record);
    return record.answer;
}

BOOL WINAPI MessageBeep(UINT type) {
    U().beeps.push_back(type);
    return TRUE;
}

BOOL WINAPI WinHelpA(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data) {
    U().helpCalls.push_back({window, helpFile ? helpFile : "", command, data});
    return U().winHelpResult;
}

}  // extern "C"
