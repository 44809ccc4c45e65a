// The Windows file dialogs over the host's window and the remembered
// directory.
#include <orvik/alerts.h>
#include <orvik/file_dialogs.h>
#include <orvik/file_paths.h>
#include <orvik/module_window.h>

#include <orvik_host.h>

#include <cstring>

namespace {

// Filters as the common dialogs take them: pairs of texts, an empty one
// last.
constexpr char kDefaultOpenFilter[] = "All Files (*.*)\0*.*\0";
constexpr char kDefaultSaveFilter[] = "Text Files (*.txt)\0*.txt\0";

constexpr DWORD kOpenFlags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                             OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
constexpr DWORD kSaveFlags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                             OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;

bool IsEmpty(const char* text) { return text == nullptr || text[0] == '\0'; }

// The directory the dialog starts in: the given one, which the host then
// remembers, or the remembered one.
void StartingDirectory(const char* given, char* directory) {
    directory[0] = '\0';
    if (!IsEmpty(given)) {
        SetStandardFileDirectory(given);
        if (CopyAsNativePath(given, directory) == 0) return;
    }
    GetStandardFileDirectory(directory);
}

// Runs the dialog; 0 with the path in ofn's buffer, -1 when cancelled, else
// the failure's host code after the host's alert.
int32_t RunFileDialog(OPENFILENAMEA& ofn, bool save, int32_t* filterIndex, const char* title) {
    BOOL chosen = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    if (chosen) {
        if (filterIndex != nullptr) *filterIndex = int32_t(ofn.nFilterIndex);
        // The file chosen by its full path: a drive and a name without a
        // folder ("T:a:b.wav", the file a:b.wav of the drive's current
        // folder) would otherwise read as folders of the host's syntax, and
        // split into a folder and a name that join to another file.
        char full[kNativePathBuffer];
        const DWORD length = GetFullPathNameA(ofn.lpstrFile, DWORD(sizeof full), full, nullptr);
        if (length > 0 && length < ofn.nMaxFile && length < sizeof full) std::memcpy(ofn.lpstrFile, full, length + 1);
        SetStandardFileDirectory(ofn.lpstrFile);
        return 0;
    }
    DWORD failure = CommDlgExtendedError();
    // A cancel is the user's choice: nothing to show.
    if (failure == 0) return -1;
    int32_t code = WindowsErrorToOrvikError(failure);
    ShowHostErrorAlert(title, code);
    return code;
}

}  // namespace

void GetStandardFileDirectory(char* buffer) {
    buffer[0] = '\0';
    if (GetStandardFileWinPath(buffer) != 0) buffer[0] = '\0';
}

int32_t SetStandardFileDirectory(const char* path) {
    char native[kNativePathBuffer];
    if (int32_t error = CopyAsNativePath(path, native)) return error;
    return SetStandardFileWinPath(native);
}

int32_t QelOpenFileDialog(const char* prompt, const char* filter, int32_t* filterIndex,
                          const char* initialDirectory, char* fullPath) {
    char directory[kNativePathBuffer];
    StartingDirectory(initialDirectory, directory);
    char file[kNativePathBuffer] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetHostClientWindow();
    ofn.lpstrFilter = IsEmpty(filter) ? kDefaultOpenFilter : filter;
    ofn.nFilterIndex = filterIndex != nullptr ? DWORD(*filterIndex) : 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrInitialDir = directory;
    ofn.lpstrTitle = prompt;
    ofn.Flags = kOpenFlags;
    ofn.lpfnHook = FileDialogHook;
    int32_t result = RunFileDialog(ofn, false, filterIndex, "QelOpenFileDialog");
    if (result == 0) std::memcpy(fullPath, file, std::strlen(file) + 1);
    return result;
}

int32_t QelSaveFileDialog(const char* prompt, const char* filter, int32_t* filterIndex,
                          const char* initialDirectory, const char* defaultExtension, char* fullPath) {
    char directory[kNativePathBuffer];
    StartingDirectory(initialDirectory, directory);
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetHostClientWindow();
    ofn.lpstrFilter = IsEmpty(filter) ? kDefaultSaveFilter : filter;
    ofn.nFilterIndex = filterIndex != nullptr ? DWORD(*filterIndex) : 1;
    ofn.lpstrFile = fullPath;
    ofn.nMaxFile = kNativePathBuffer;
    ofn.lpstrInitialDir = directory;
    ofn.lpstrTitle = prompt;
    ofn.Flags = kSaveFlags;
    ofn.lpstrDefExt = defaultExtension;
    ofn.lpfnHook = FileDialogHook;
    return RunFileDialog(ofn, true, filterIndex, "QelSaveFileDialog");
}

UINT_PTR CALLBACK FileDialogHook(HWND hook, UINT message, WPARAM, LPARAM) {
    // With the explorer style the hook is a child of the dialog.
    if (message == WM_INITDIALOG) PlaceDialogOverWindow(GetParent(hook), GetHostClientWindow());
    return 0;
}
