// The per-matrix dialog "Marvo Interactive Settings" of /Z: load or skip
// one matrix, and change how it and the following matrices load.
#include "bounded_text.h"
#include "marvo_dialog_popups.h"
#include "marvo_dialogs.h"
#include "marvo_flags.h"
#include "marvo_resource_ids.h"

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
MatrixDialogState* gMatrix = nullptr;

bool Checked(HWND dialog, int item) { return GetCheckBoxState(dialog, item) != 0; }

void ShowBaseNameItems(HWND dialog) {
    bool show = Checked(dialog, MATRIX_BASE_NAMES);
    ShowDialogItems(dialog, show, MATRIX_BASE_TITLE, MATRIX_BASE_NAME);
    if (show) SelectEditText(dialog, MATRIX_BASE_NAME);
}

void InitMatrixDialog(HWND dialog) {
    const MatrixDialogState& s = *gMatrix;
    MarvoFlags flags = *s.matrixFlags;
    int32_t load = 1;
    for (int32_t i = 0; i < int32_t(std::size(kOrientationItems)); ++i)
        if (flags & kOrientationItems[i]) load = i + 1;
    FillPopupFromMenu(dialog, MATRIX_LOAD_POPUP, MARVO_LOAD_MENU, load);
    FillPopupFromMenu(dialog, MATRIX_STRINGS, MARVO_STRINGS_MENU,
                      (flags & kFlagTextWaves) ? 2 : 1);
    SetCheckBoxState(dialog, MATRIX_BASE_NAMES, (flags & kFlagBaseName) != 0);
    SetCheckBoxState(dialog, MATRIX_OVERWRITE, (flags & kFlagOverwrite) != 0);
    SetCheckBoxState(dialog, MATRIX_TABLE, (flags & kFlagTable) != 0);
    SetCheckBoxState(dialog, MATRIX_NEXT_INTERACTIVE, 1);
    SetDialogItemText(dialog, MATRIX_BASE_NAME, s.baseName);
    ShowBaseNameItems(dialog);
    SetDialogItemText(dialog, MATRIX_NAME, s.matrixName);
    SetDialogItemText(dialog, MATRIX_KIND, s.kind);
    std::string dimensions;
    for (int32_t i = 0; i < int32_t(std::size(kSizeTexts)); ++i) {
        if (s.sizes[i] <= 0) continue;
        char text[64];
        std::snprintf(text, sizeof text, kSizeTexts[i], long(s.sizes[i]));
        // A size after a missing one still reads as a list.
        dimensions += dimensions.empty() && text[0] == ',' ? text + 2 : text;
    }
    SetDialogItemText(dialog, MATRIX_SIZE, dimensions.c_str());
    PlaceDialogOverWindow(dialog, nullptr);
}

void SetFlag(MarvoFlags* flags, MarvoFlags flag, bool on) {
    *flags = on ? (*flags | flag) : (*flags & ~flag);
}

// The dialog's settings into the matrix's flag word and, when they are to
// last, the operation's.
void ReadPerMatrixDialog(HWND dialog) {
    const MatrixDialogState& s = *gMatrix;
    MarvoFlags* flags = s.matrixFlags;
    int32_t load = 1, strings = 1;
    GetPopupMenuSelection(dialog, MATRIX_LOAD_POPUP, &load, nullptr);
    if (load >= 1 && load <= int32_t(std::size(kOrientationItems)))
        *flags = (*flags & ~kOrientationFlags) | kOrientationItems[load - 1];
    SetFlag(flags, kFlagTable, Checked(dialog, MATRIX_TABLE));
    SetFlag(flags, kFlagOverwrite, Checked(dialog, MATRIX_OVERWRITE));
    SetFlag(flags, kFlagBaseName, Checked(dialog, MATRIX_BASE_NAMES));
    if (!Checked(dialog, MATRIX_NEXT_INTERACTIVE)) *flags &= ~kFlagInteractive;
    GetPopupMenuSelection(dialog, MATRIX_STRINGS, &strings, nullptr);
    if (strings == 1) *flags = (*flags & ~kFlagTextWaves) | kFlagStringVariables;
    else if (strings == 2) *flags = (*flags & ~kFlagStringVariables) | kFlagTextWaves;
    if (Checked(dialog, MATRIX_UPDATE) || !Checked(dialog, MATRIX_NEXT_INTERACTIVE))
        *s.operationFlags = *flags;
}

void Close(HWND dialog, int item) {
    if (item == MATRIX_LOAD && Checked(dialog, MATRIX_BASE_NAMES)) {
        char text[kDialogTextBuffer] = "";
        GetDialogItemText(dialog, MATRIX_BASE_NAME, text);
        CopyText(gMatrix->baseName, kBaseNameSize, text);
    }
    ReadPerMatrixDialog(dialog);
    EndDialog(dialog, item);
}

INT_PTR CALLBACK MatrixProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: InitMatrixDialog(dialog); return TRUE;
    case WM_COMMAND: {
        int item = LOWORD(wParam);
        if (!IsControlHitEvent(dialog, item, HIWORD(wParam))) {
            // The close box and Escape skip the matrix.
            if (item == IDCANCEL) Close(dialog, MATRIX_SKIP);
            return TRUE;
        }
        switch (item) {
        case MATRIX_LOAD:
        case MATRIX_SKIP: Close(dialog, item); break;
        case MATRIX_BASE_NAMES:
            FlipCheckBoxItem(dialog, item);
            ShowBaseNameItems(dialog);
            break;
        case MATRIX_NEXT_INTERACTIVE:
        case MATRIX_OVERWRITE:
        case MATRIX_TABLE:
        case MATRIX_UPDATE: FlipCheckBoxItem(dialog, item); break;
        default: break;  // the popups keep what the user chose
        }
        return TRUE;
    }
    default: return FALSE;
    }
}

}  // namespace

int32_t RunPerMatrixDialog(const char* matrixName, char* baseName, int32_t* operationFlags,
                           int32_t* matrixFlags, const int32_t* sizes, const char* kind) {
    MatrixDialogState state{matrixName, baseName, operationFlags, matrixFlags, sizes, kind};
    gMatrix = &state;
    INT_PTR answer = RunModalDialog(MARVO_MATRIX_DIALOG, nullptr, MatrixProcedure);
    gMatrix = nullptr;
    return answer == MATRIX_LOAD ? 0 : 1;
}

}  // namespace marvo
