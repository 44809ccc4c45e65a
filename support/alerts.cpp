// Alerts over the host's window.
#include <orvik/alerts.h>
#include <orvik/module_window.h>

#include <windows.h>

namespace {

// Every box here goes through this helper, owned by the host's client window, and the Ask
// functions turn the button into small codes: 1 for OK or Yes, 2 for No, -1 for cancel.
int ShowBox(const char* title, const char* text, UINT type) {
    return MessageBoxA(GetHostClientWindow(), text, title, type);
}

}  // namespace

void ShowMessageBoxOk(const char* title, const char* text) { ShowBox(title, text, MB_OK); }

int32_t AskOkOrCancel(const char* title, const char* text) {
    return ShowBox(title, text, MB_OKCANCEL) == IDOK ? 1 : -1;
}

int32_t AskYesOrNo(const char* title, const char* text) {
    // With no cancel button, any answer but IDYES, even MessageBoxA's 0 on failure, gives 2.
    return ShowBox(title, text, MB_YESNO) == IDYES ? 1 : 2;
}

int32_t AskYesNoOrCancel(const char* title, const char* text) {
    switch (ShowBox(title, text, MB_YESNOCANCEL)) {
    case IDYES: return 1;
    case IDNO: return 2;
    default: return -1;
    }
}

void WarningBeep() { MessageBeep(MB_ICONEXCLAMATION); }

int32_t ShowHostErrorAlert(const char* title, int32_t errorCode) { return HostCall2(46, title, errorCode); }
