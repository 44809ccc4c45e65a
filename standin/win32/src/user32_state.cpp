// The user32 layer's process-wide state, its reset and the records tests read.
#include "user32_state.h"

namespace standin::win32 {

// The state is built on the first call and lives until the process ends. References to it outlast
// ResetUser32, which assigns into the same object, but a Window pointer taken from it does not.
User32& U() {
    static User32 state;
    return state;
}

void ResetUser32() {
    // Windows are dropped without messages: their procedures may belong to
    // plug-ins that are being unloaded.
    User32& u = U();
    // This frees every Window, including those kept only because they were marked destroyed, and
    // restarts handle numbering at 0x00020000, so a handle kept across a reset may later name a
    // different window.
    u = User32{};
}

Window* Live(HWND window) {
    auto& windows = U().windows;
    auto it = windows.find(window);
    // A destroyed window is still in the table, so finding the handle is not enough.
    if (it == windows.end() || it->second->destroyed) return nullptr;
    return it->second.get();
}

Window* LiveOrError(HWND window) {
    Window* w = Live(window);
    if (w == nullptr) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

void AddReport(ReportKind kind, std::string text) { U().reports.push_back({kind, std::move(text)}); }

std::vector<MessageBoxRecord> MessageBoxes() { return U().messageBoxes; }
std::vector<FileDialogRecord> FileDialogs() { return U().fileDialogs; }
std::vector<FontDialogRecord> FontDialogs() { return U().fontDialogs; }
std::vector<DialogRecord> Dialogs() { return U().dialogs; }
std::vector<HelpRecord> HelpCalls() { return U().helpCalls; }
std::vector<UINT> Beeps() { return U().beeps; }
std::vector<Report> Reports() { return U().reports; }
std::vector<Notification> Notifications() { return U().notifications; }
void ClearNotifications() { U().notifications.clear(); }

// Only the records go: scripted answers still waiting and the WinHelp result stay as set.
void ClearRecords() {
    User32& u = U();
    u.messageBoxes.clear();
    u.fileDialogs.clear();
    u.fontDialogs.clear();
    u.dialogs.clear();
    u.helpCalls.clear();
    u.beeps.clear();
    u.notifications.clear();
    u.reports.clear();
}

void SetWinHelpResult(BOOL result) { U().winHelpResult = result; }

}  // namespace standin::win32
