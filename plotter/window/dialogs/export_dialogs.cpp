// The panel's "Export..." and "Help" buttons: the export dialog that sets
// how the window's plot is exported and exports it, the small dialog that
// asks for a wave export's base name, and the plug-in's help topic.
#include "dalvex_errors.h"
#include "dalvex_resource_ids.h"
#include "dialog_openers.h"
#include "dialog_run.h"
#include "modal_dialog.h"
#include "plot_settings.h"
#include "plot_window.h"
#include "shared_routines.h"

#include <orvik/alerts.h>
#include <orvik/history.h>
#include <orvik_host_drawing.h>

#include <cstring>
#include <iterator>

namespace dalvex {

namespace {

constexpr char kHelpCommand[] = "DisplayHelpTopic \"Orvik Dalvex\"";
constexpr char kAlertTitle[] = "Dalvex";
constexpr int32_t kNameBytes = 256;
// The longest base name the export settings hold.
constexpr size_t kLongestBaseName = sizeof(ExportSettings::fileName) - 1;

constexpr const char* kKindNames[] = {"2-D Wave", "Enhanced Metafile", "Bitmap", "TIFF", "PNG"};
static_assert(std::size(kKindNames) == kExportKindCount, "\"Export As:\" offers every export kind, in order");
// Entry n stands for n + 1 times 72 dots per inch.
constexpr const char* kResolutionNames[] = {"72", "144", "216", "288", "360", "432", "504"};

// The kind, resolution, base name and options of the window's exports; they
// are taken only by "Export", which then exports.
class ExportDialog : public ModalDialog {
public:
    explicit ExportDialog(PlotWindow& plotWindow)
        : ModalDialog(EXPORT_DIALOG), window(plotWindow), settings(plotWindow.exportSettings) {
        RunModalDialog(this);
    }

    int32_t Init(HWND dialog) override {
        ModalDialog::Init(dialog);
        blocked = settings.blocked;
        promptForName = settings.promptForName;
        saveColorMap = settings.saveColorMap;
        for (const char* name : kKindNames) AddComboString(EXPORT_KIND, name);
        SetComboSelection(EXPORT_KIND, settings.kind);
        SetCheck(EXPORT_PROMPT, promptForName);
        for (const char* name : kResolutionNames) AddComboString(EXPORT_RESOLUTION, name);
        SetComboSelection(EXPORT_RESOLUTION, settings.resolution - 1);
        if (settings.fileName[0] == '\0') window.SetDefaultExportName();
        SetItemText(EXPORT_BASE_NAME, settings.fileName);
        SetCheck(EXPORT_COLOR_MAP, saveColorMap);
        UpdateItems();
        return 1;
    }

    int32_t Command(HWND dialog, WPARAM wParam, LPARAM) override {
        switch (LOWORD(wParam)) {
            case EXPORT_PROMPT: GetCheck(EXPORT_PROMPT, &promptForName); break;
            case EXPORT_COLOR_MAP: GetCheck(EXPORT_COLOR_MAP, &saveColorMap); break;
            default: break;
        }
        UpdateItems();
        return HandleButton(dialog, wParam);
    }

    // The two options belong to a wave export only.
    void UpdateItems() override {
        int32_t kind = -1;
        GetComboSelection(EXPORT_KIND, &kind);
        for (int32_t item : {EXPORT_COLOR_MAP, EXPORT_PROMPT}) kind != kExportWave ? DisableItem(item) : EnableItem(item);
    }

    // A base name longer than the settings hold is refused; nothing is
    // taken then.
    int32_t Validate() override {
        char name[kNameBytes] = "";
        GetItemText(EXPORT_BASE_NAME, name);
        if (std::strlen(name) > kLongestBaseName) return EXPORT_BASE_NAME;
        int32_t kind = -1;
        GetComboSelection(EXPORT_KIND, &kind);
        if (kind >= 0) settings.kind = kind;
        GetCheck(EXPORT_PROMPT, &settings.promptForName);
        settings.blocked = blocked;
        std::memset(settings.fileName, 0, sizeof settings.fileName);
        std::memcpy(settings.fileName, name, std::strlen(name));
        GetCheck(EXPORT_COLOR_MAP, &settings.saveColorMap);
        // The dialog names no folder: its waves go into the current data
        // folder and its files where the save dialog says, whatever folder
        // an earlier ExportVelmar named.
        settings.flags = kExportNumbered;
        settings.waveFolder = nullptr;
        settings.pathRef = 0;
        int32_t resolution = -1;
        GetComboSelection(EXPORT_RESOLUTION, &resolution);
        if (resolution >= 0) settings.resolution = resolution + 1;
        result = 1;
        return 0;
    }

private:
    PlotWindow& window;
    ExportSettings& settings;
    int32_t blocked = 0;
    int32_t promptForName = 0;
    int32_t saveColorMap = 0;
};

// The base name of a wave export, edited in a copy.
class ExportSettingsDialog : public ModalDialog {
public:
    explicit ExportSettingsDialog(const char* baseName) : ModalDialog(EXPORT_NAME_DIALOG) {
        CopyTextCut(name, sizeof name, baseName);
        RunModalDialog(this);
    }

    int32_t Init(HWND dialog) override {
        ModalDialog::Init(dialog);
        SetItemText(EXPORT_NAME_FIELD, name);
        FocusItem(EXPORT_NAME_FIELD);
        return 1;
    }

    int32_t Command(HWND dialog, WPARAM wParam, LPARAM) override { return HandleButton(dialog, wParam); }

    // The name goes into the export settings: a longer one is refused.
    int32_t Validate() override {
        char edited[kNameBytes] = "";
        GetItemText(EXPORT_NAME_FIELD, edited);
        if (std::strlen(edited) > kLongestBaseName) return EXPORT_NAME_FIELD;
        std::memcpy(name, edited, sizeof name);
        result = 1;
        return 0;
    }

    void UpdateItems() override {}

    char name[kNameBytes] = "";
};

}  // namespace

namespace {

// The export of the panel's button: an export that fails is told as the
// command's failure is, in the host's alert for its code under "Dalvex"
// (the TIFF export shows that alert itself on every route); a cancelled
// save dialog shows nothing.
int32_t ExportFromPanel(PlotWindow& window) {
    const int32_t kind = window.exportSettings.kind;
    const int32_t code = window.Export();
    if (code != 0 && code != kCancelled && kind != kExportTiff) ShowHostErrorAlert(kAlertTitle, code);
    return code;
}

}  // namespace

int32_t OnExportButton() {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return 0;
    if (IsAltKeyDown()) return ExportFromPanel(*window);
    ExportDialog* dialog = new ExportDialog(*window);
    if (dialog == nullptr) return 0;
    const int32_t confirmed = dialog->result;
    delete dialog;
    return confirmed == 1 ? ExportFromPanel(*window) : 0;
}

int32_t OpenExportSettingsDialog(char* name) {
    ExportSettingsDialog* dialog = new ExportSettingsDialog(name);
    if (dialog == nullptr) return -1;
    const bool confirmed = dialog->result == 1;
    if (confirmed) CopyTextCut(name, sizeof(ExportSettings::fileName), dialog->name);
    delete dialog;
    return confirmed ? 0 : -1;
}

int32_t OnHelpButton() {
    GrafPtr saved = nullptr;
    GetPort(&saved);
    const int32_t code = ExecuteCommandText(kHelpCommand);
    SetPort(saved);
    return code;
}

}  // namespace dalvex
