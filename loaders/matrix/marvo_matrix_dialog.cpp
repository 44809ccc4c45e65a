// The per-matrix dialog "Marvo Interactive Settings" of /Z: load or skip
// one matrix, and change how it and the following matrices load.
#include "bounded_text.h"
#include "marvo_host_dialog.h"
#include "marvo_dialogs.h"
#include "marvo_flags.h"
#include "marvo_resource_ids.h"

#include <orvik/alerts.h>
#include <orvik/command_text.h>
#include <orvik/dialog_controls.h>
#include <orvik/module_window.h>

#include <cstdio>
#include <iterator>
#include <string>

namespace marvo {
namespace {

// The Load popup's items, in order.
constexpr MarvoFlags kOrientationItems[] = {kFlagColumns, kFlagRows, kFlagWholeMatrix,
                                             kFlagMatrixWave, kFlagTransposedWave};
// The sizes the dialog names.
constexpr const char* kSizeTexts[] = {"%ld rows", ", %ld columns", ", %ld layers",
                                      ", %ld chunks"};

struct MatrixDialogState {
    const char* matrixName;
    char* baseName;
    MarvoFlags* operationFlags;
    MarvoFlags* matrixFlags;
    const int32_t* sizes;
    const char* kind;
};

bool Checked(DialogPtr dialog, int item) { return GetHostCheckBox(dialog, item); }

void ShowBaseNameItems(DialogPtr dialog) {
    bool show = Checked(dialog, MATRIX_BASE_NAMES);
    ShowDialogItems(dialog, show, MATRIX_BASE_TITLE, MATRIX_BASE_NAME);
    if (show) SelectHostEditItem(dialog, MATRIX_BASE_NAME);
}

// The base name the dialog hands back holds what /A or /N take in the main
// dialog's command: a standard name of 31 characters at most, or nothing
// (the matrix names then). Any other text keeps the dialog open, with a
// beep, rather than become a name the user never typed.
bool BaseNameRefused(DialogPtr dialog) {
    if (!Checked(dialog, MATRIX_BASE_NAMES)) return false;
    char text[kDialogTextBuffer] = "";
    GetDText(dialog, MATRIX_BASE_NAME, text);
    if (text[0] == '\0' || IsStandardName(text)) return false;
    WarningBeep();
    SelectHostEditItem(dialog, MATRIX_BASE_NAME);
    return true;
}

void InitMatrixDialog(DialogPtr dialog, const MatrixDialogState& s) {
    MarvoFlags flags = *s.matrixFlags;
    int32_t load = 1;
    for (int32_t i = 0; i < int32_t(std::size(kOrientationItems)); ++i)
        if (flags & kOrientationItems[i]) load = i + 1;
    InitHostPopupMenus(dialog);
    SetHostPopupMenu(dialog, MATRIX_LOAD_POPUP, nullptr, MARVO_LOAD_MENU, load);
    SetHostPopupMenu(dialog, MATRIX_STRINGS, nullptr, MARVO_STRINGS_MENU,
                     (flags & kFlagTextWaves) ? 2 : 1);
    SetCheckBox(dialog, MATRIX_BASE_NAMES, (flags & kFlagBaseName) != 0);
    SetCheckBox(dialog, MATRIX_OVERWRITE, (flags & kFlagOverwrite) != 0);
    SetCheckBox(dialog, MATRIX_TABLE, (flags & kFlagTable) != 0);
    SetCheckBox(dialog, MATRIX_NEXT_INTERACTIVE, 1);
    SetHostDialogText(dialog, MATRIX_BASE_NAME, s.baseName);
    ShowBaseNameItems(dialog);
    SetHostDialogText(dialog, MATRIX_NAME, s.matrixName);
    SetHostDialogText(dialog, MATRIX_KIND, s.kind);
    std::string dimensions;
    for (int32_t i = 0; i < int32_t(std::size(kSizeTexts)); ++i) {
        if (s.sizes[i] <= 0) continue;
        char text[64];
        std::snprintf(text, sizeof text, kSizeTexts[i], long(s.sizes[i]));
        // A size after a missing one still reads as a list.
        dimensions += dimensions.empty() && text[0] == ',' ? text + 2 : text;
    }
    SetHostDialogText(dialog, MATRIX_SIZE, dimensions.c_str());
}

void SetFlag(MarvoFlags* flags, MarvoFlags flag, bool on) {
    *flags = on ? (*flags | flag) : (*flags & ~flag);
}

// The dialog's settings into the matrix's flag word and, when they are to
// last, the operation's.
void ReadPerMatrixDialog(DialogPtr dialog, const MatrixDialogState& s) {
    MarvoFlags* flags = s.matrixFlags;
    int32_t load = GetHostPopupChoice(dialog, MATRIX_LOAD_POPUP);
    if (load >= 1 && load <= int32_t(std::size(kOrientationItems)))
        *flags = (*flags & ~kOrientationFlags) | kOrientationItems[load - 1];
    SetFlag(flags, kFlagTable, Checked(dialog, MATRIX_TABLE));
    SetFlag(flags, kFlagOverwrite, Checked(dialog, MATRIX_OVERWRITE));
    SetFlag(flags, kFlagBaseName, Checked(dialog, MATRIX_BASE_NAMES));
    if (!Checked(dialog, MATRIX_NEXT_INTERACTIVE)) *flags &= ~kFlagInteractive;
    int32_t strings = GetHostPopupChoice(dialog, MATRIX_STRINGS);
    if (strings == 1) *flags = (*flags & ~kFlagTextWaves) | kFlagStringVariables;
    else if (strings == 2) *flags = (*flags & ~kFlagStringVariables) | kFlagTextWaves;
    if (Checked(dialog, MATRIX_UPDATE) || !Checked(dialog, MATRIX_NEXT_INTERACTIVE))
        *s.operationFlags = *flags;
}

}  // namespace

int32_t RunPerMatrixDialog(const char* matrixName, char* baseName, int32_t* operationFlags,
                           int32_t* matrixFlags, const int32_t* sizes, const char* kind) {
    MatrixDialogState state{matrixName, baseName, operationFlags, matrixFlags, sizes, kind};
    DialogPtr dialog = OpenHostDialog(MARVO_MATRIX_DIALOG);
    // A dialog that could not be made skips the matrix.
    if (dialog == nullptr) return 1;
    GrafPtr port = GetCurrentHostPort();
    InitMatrixDialog(dialog, state);
    ShowDialogWindow(dialog);
    int item = 0;
    while (item != MATRIX_LOAD && item != MATRIX_SKIP) {
        item = RunHostDialogEvent();
        if (item == MATRIX_LOAD && BaseNameRefused(dialog)) item = 0;
        switch (item) {
        case kNoMoreEvents: item = MATRIX_SKIP; break;  // a user who does nothing more skips
        case MATRIX_BASE_NAMES:
            ToggleCheckBox(dialog, int16_t(item));
            ShowBaseNameItems(dialog);
            break;
        case MATRIX_NEXT_INTERACTIVE:
        case MATRIX_OVERWRITE:
        case MATRIX_TABLE:
        case MATRIX_UPDATE: ToggleCheckBox(dialog, int16_t(item)); break;
        case MATRIX_LOAD_POPUP:
        case MATRIX_STRINGS: TrackHostPopupMenu(dialog, item); break;
        default: break;
        }
    }
    if (item == MATRIX_LOAD && Checked(dialog, MATRIX_BASE_NAMES)) {
        char text[kDialogTextBuffer] = "";
        GetDText(dialog, MATRIX_BASE_NAME, text);
        CopyText(baseName, kBaseNameSize, text);
    }
    ReadPerMatrixDialog(dialog, state);
    DisposeHostPopupMenus(dialog);
    CloseHostDialog(dialog);
    SetPort(port);
    return item == MATRIX_LOAD ? 0 : 1;
}

}  // namespace marvo
