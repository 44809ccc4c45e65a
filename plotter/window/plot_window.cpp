// The plot window: construction, the host's window messages, idle work,
// defaults and preferences, name and title.
#include "plot_window.h"
#include "settings_keywords.h"

#include "control.h"
#include "dalvex_errors.h"
#include "dalvex_resource_ids.h"
#include "data_source.h"
#include "drawing_helpers.h"
#include "font_convert.h"
#include "offscreen_image.h"
#include "plot_view.h"
#include "plot_window_manager.h"
#include "print_job.h"
#include "popup_alerts.h"
#include "shared_routines.h"
#include "text_edit_control.h"

#include <orvik/preferences.h>
#include <orvik/text_utilities.h>

#include <cmath>
#include <cstring>

namespace dalvex {

namespace {

PlotWindow* gCurrentWindow = nullptr;

// The host's free memory below which no window is opened.
constexpr int32_t kMinimumContiguousFree = 50000;
constexpr int32_t kMinimumTotalFree = 170000;

// The host's window messages.
enum : int32_t {
    kObjectInUse = 13,
    kActivate = 514,
    kUpdate = 515,
    kResize = 516,
    kSizeQuery = 517,
    kMouseDown = 518,
    kKey = 519,
    kCopy = 522,
    kCut = 523,
    kPaste = 524,
    kClear = 525,
    kPageSetup = 531,
    kPrint = 532,
    kSelectAll = 537,
};
// What the size query is told for both sides.
constexpr int16_t kSizeQueryAnswer = 200;

constexpr int32_t kDefaultControlFontSize = 8;
constexpr int32_t kLabelFontHeight = 10;
constexpr char kDefaultLabelFace[] = "Arial";

// Source slots a cleared plot empties: the source waves and the marker and
// path colour waves.
constexpr int kClearedSlots = 5;

// Control notifications with this bit go to NotifyFlagged.
constexpr int32_t kNotifyFlagged = 0x2000;

// The Ctab popup of the panel.

// The number fields of each panel view in the order Tab moves through them;
// the other views have none.
struct TabOrder {
    int32_t view;
    int32_t fields[7];
    int32_t count;
};
constexpr TabOrder kTabOrders[] = {
    {2, {12, 13, 22, 33, 34, 10, 11}, 7},
    {5, {49, 50, 51}, 3},
};

// The controls each panel view shows (id 0, the root, marks the whole panel
// for drawing), the panel's fixed part and what a collapsed window shows.
struct ControlRow {
    int32_t ids[14];
    int32_t count;
};
constexpr ControlRow kViewRows[] = {
    {{8, 3, 16, 29, 6}, 5},
    {{10, 11, 12, 13, 22, 33, 34, 17, 18, 19, 20, 28, 35, 60}, 14},
    {{14, 24, 55, 57, 4, 62, 63, 64, 68}, 9},
    {{27, 53, 67}, 3},
    {{46, 49, 50, 51, 36, 0}, 6},
    {{37, 38, 41, 54, 42, 43, 32, 45, 56, 58}, 10},
};
constexpr int32_t kViewCount = 6;
constexpr ControlRow kFixedControls = {{1, 2, 5, 7, 30, 31, 59, 61}, 8};
constexpr ControlRow kCollapsedControls = {{1, 2, 59, 61}, 4};
// The highest control id of the panel.
constexpr int32_t kLastControlId = 68;

void CopyText(char* to, const char* from, size_t size) { CopyTextCut(to, size, from); }

// The host's number of the font of that name; false when the host does not
// know the name.
bool HostFontNumber(const char* name, int16_t* number) {
    *number = getfnum(name);
    return *number != 0;
}

}  // namespace

PlotWindow* CurrentWindow() { return gCurrentWindow; }
void SetCurrentWindow(PlotWindow* window) { gCurrentWindow = window; }

// ---- the base ------------------------------------------------------------------------

PlotWindowBase::PlotWindowBase() {
    if (PlotWindowBase::LoadPreferences() != 0) {
        controlFontNumber = gGenevaFontNumber;
        controlFontSize = kDefaultControlFontSize;
        restorePosition = 0;
        restoreSize = 0;
    }
    platformWindow = new PlotPlatformWindow;
    if (platformWindow == nullptr) throw int32_t(kOutOfMemory);
}

PlotWindowBase::~PlotWindowBase() {
    delete platformWindow;
    delete rootControl;
    if (notifyData != nullptr) DisposePtr(static_cast<Ptr>(notifyData));
}

void PlotWindowBase::OnControlNotify(int32_t flags, void* data) {
    if (notifyData != nullptr && notifyData != data) DisposePtr(static_cast<Ptr>(notifyData));
    notifyData = data;
    if (flags & kNotifyFlagged) NotifyFlagged(flags, data);
}

int32_t PlotWindowBase::LoadPreferences() {
    Handle record = nullptr;
    int32_t result = GetPreferences(&record);
    if (result != 0) return result;
    if (record == nullptr) return 1;
    if (GetHandleSize(record) >= int32_t(offsetof(PreferencesRecord, settings))) {
        PreferencesRecord head;
        std::memcpy(&head, *record, offsetof(PreferencesRecord, settings));
        controlFontNumber = head.controlFontNumber;
        controlFontSize = head.controlFontSize;
        restorePosition = head.restorePosition;
        restoreSize = head.restoreSize;
        savedRect = head.savedRect;
    } else {
        result = 1;
    }
    DisposeHandle(record);
    return result;
}

int32_t PlotWindowBase::StorePreferences(Handle record) {
    PreferencesRecord head{};
    head.controlFontNumber = controlFontNumber;
    head.controlFontSize = controlFontSize;
    head.restorePosition = restorePosition;
    head.restoreSize = restoreSize;
    if (platformWindow != nullptr) {
        head.savedRect = platformWindow->PortRect();
        GrafPtr saved;
        GetPort(&saved);
        SetPort(platformWindow->port);
        Point topLeft = {head.savedRect.top, head.savedRect.left};
        LocalToGlobal(&topLeft);
        SetPort(saved);
        head.savedRect.top = topLeft.v;
        head.savedRect.left = topLeft.h;
    }
    std::memcpy(*record, &head, offsetof(PreferencesRecord, settings));
    return ::SavePreferences(record);
}

void PlotWindowBase::FlushUpdate() {
    GrafPtr port = Port();
    if (port == nullptr) return;
    SetPort(port);
    BeginUpdate(port);
    EndUpdate(port);
    needsFullRedraw = 1;
}

// ---- the plot window ----------------------------------------------------------------

PlotWindow::PlotWindow() {
    exportSettings = NewExportSettings();
    SetDefaults(nullptr);
    LoadPreferences();
    // The tick labels' font by its name in the side block, which the
    // preferences may have brought: its number on this host.
    char face[sizeof extra.tickLabelFontName];
    CopyText(face, extra.tickLabelFontName, sizeof face);
    int16_t number = 0;
    if (!HostFontNumber(face, &number)) HostFontNumber(kDefaultLabelFace, &number);
    settings.tickLabelFont = number;
    FillLabelLogFont();
    InitViewState();
    // A name or title in the stored preferences is not used.
    std::memset(settings.name, 0, sizeof settings.name);
    std::memset(settings.title, 0, sizeof settings.title);
    settings.titleSet = 0;
    settings.closeQuietly = 0;
}

PlotWindow::~PlotWindow() {
    // The settings of the window closed last are the next window's.
    SaveSettingsAsDefaults();
    if (pendingRecord != nullptr) DisposeHandle(pendingRecord);
    if (palette != nullptr) DeleteObject(palette);
    if (colorTable != nullptr) DisposeCTable(colorTable);
    if (labelFont != nullptr) DeleteObject(labelFont);
    if (printRecord != nullptr) DisposeHandle(printRecord);
    // A window without a panel holds its plot view itself.
    if (rootControl == nullptr) delete plotView;
}

void PlotWindow::SetDefaults(PlotSettings* record) {
    if (record != nullptr) {
        FillFactoryDefaults(record, gGenevaFontNumber, liveUpdate);
        return;
    }
    // Collapsed or not is the window's form, which only its toggle and
    // expandWindow change: the setting keeps telling it as it is.
    const int16_t expanded = settings.expandWindow;
    FillFactoryDefaults(&settings, gGenevaFontNumber, liveUpdate);
    settings.expandWindow = expanded;
    extra.size = sizeof(ExtraSettingsBlock);
    std::memset(extra.tickLabelFontName, 0, sizeof extra.tickLabelFontName);
    std::strcpy(extra.tickLabelFontName, kDefaultLabelFace);
    extra.reserved36 = 0;
    maskFactor = 4;
    printCopies = 0;
    FillLabelLogFont();
}

void PlotWindow::InitViewState() {
    settings.expandWindow = 1;
    settings.equalAxes = 0;
    settings.autoScale = 1;
    // The base plane's image is one of the window's waves, and a new window
    // has none of the waves of the window closed last: kept, it would have
    // the next source drawn as an image, which a source of three 1-D waves
    // refuses at every drawing.
    settings.imageType = 0;
    settings.limitMask = 0;
    for (double* limit : {&settings.zMax, &settings.zMin, &settings.xMax, &settings.xMin, &settings.yMax,
                          &settings.yMin})
        StoreNanFloat64(limit);
}

void PlotWindow::FillLabelLogFont() {
    std::memset(&labelLogFont, 0, sizeof labelLogFont);
    labelLogFont.lfWeight = FW_NORMAL;
    // A cell height of 10 pixels: the positive height a size of -10 gives.
    HostFontToLogFont(&labelLogFont, settings.tickLabelFont, -kLabelFontHeight, settings.tickLabelFontStyle);
}

int32_t PlotWindow::LoadPreferences() {
    Handle record = nullptr;
    if (int32_t result = GetPreferences(&record)) return result;
    if (record == nullptr) return 0;
    const int32_t size = GetHandleSize(record);
    if (size >= int32_t(offsetof(PreferencesRecord, extra))) {
        int32_t version;
        std::memcpy(&version, *record + offsetof(PreferencesRecord, settings), sizeof version);
        if (version == kSettingsVersionWord) {
            std::memcpy(&settings, *record + offsetof(PreferencesRecord, settings), sizeof settings);
            // A record stored by an older build may hold them.
            KeepSettingsFinite(settings);
            HoldSettingsToRanges(settings);
        }
    }
    // The side block is taken whatever the settings' version word says.
    if (size >= int32_t(sizeof(PreferencesRecord)))
        std::memcpy(&extra, *record + offsetof(PreferencesRecord, extra), sizeof extra);
    DisposeHandle(record);
    return 0;
}

int32_t PlotWindow::SavePreferences() {
    Handle record = nullptr;
    GetPreferences(&record);
    if (record == nullptr) {
        record = NewClearedHandle(sizeof(PreferencesRecord));
        if (record == nullptr) return -1;
    } else if (GetHandleSize(record) < int32_t(sizeof(PreferencesRecord))) {
        DisposeHandle(record);
        record = NewClearedHandle(sizeof(PreferencesRecord));
        if (record == nullptr) return 1;
    }
    PlotSettings stored = settings;
    KeepSettingsFinite(stored);
    // The next window finds its tick labels' font by the name in the side
    // block: the name of the font the settings hold, whichever way it came
    // (the Font button, tickLabelFont, a record).
    ExtraSettingsBlock side = extra;
    char face[256] = "";
    getfontname(int16_t(settings.tickLabelFont), face);
    if (face[0] != '\0') {
        std::memset(side.tickLabelFontName, 0, sizeof side.tickLabelFontName);
        CopyText(side.tickLabelFontName, face, sizeof side.tickLabelFontName);
    }
    std::memcpy(*record + offsetof(PreferencesRecord, settings), &stored, sizeof stored);
    std::memcpy(*record + offsetof(PreferencesRecord, extra), &side, sizeof side);
    const int32_t result = StorePreferences(record);
    DisposeHandle(record);
    return result;
}

int32_t PlotWindow::NotifyFlagged(int32_t flags, void*) { return flags; }

void PlotWindow::FocusNextField(Control* field) {
    if (field == nullptr || rootControl == nullptr) return;
    for (const TabOrder& order : kTabOrders) {
        if (order.view != currentView) continue;
        for (int32_t i = 0; i < order.count; ++i) {
            // The order ends at the first field the panel does not have.
            if (rootControl->FindById(order.fields[i]) == nullptr) return;
            if (order.fields[i] != field->id) continue;
            if (Control* next = rootControl->FindById(order.fields[(i + 1) % order.count])) next->TakeFocus();
            return;
        }
    }
}

// ---- the panel's views and the window's form -------------------------------------------

void PlotWindow::SetExpanded(int32_t expanded) {
    expanded = expanded != 0;
    if (expanded != settings.expandWindow && platformWindow != nullptr) {
        const int32_t change = expanded ? panelExtraWidth : -panelExtraWidth;
        // The plot keeps its place and size: only the window's width changes,
        // and the controls a collapsed window shows come within it.
        SetResizingByProgram(1);
        platformWindow->Resize(platformWindow->PortWidth() + change, platformWindow->PortHeight());
        SetResizingByProgram(0);
        FoldCollapsedControls(change);
        settings.expandWindow = int16_t(expanded);
        // A window that cannot grow by the panel's width (it is as wide as a
        // window can be drawn) gives the panel the room from the plot, so
        // that every control lies within it.
        if (expanded && rootControl != nullptr) {
            const int32_t short_ = platformWindow->PortWidth() - rootControl->bounds.right;
            if (short_ < 0) PortSizeChanged(short_, 0);
        }
    }
    ShowPanelCheckBox(kControlExpandToggle, !expanded, 1);
}

void PlotWindow::FoldCollapsedControls(int32_t dx) {
    if (rootControl == nullptr || dx == 0) return;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortToWindow();
    // The toggle moves beside Source, the info field under them ends where
    // the toggle ends; expanding moves both back by as much.
    if (Control* toggle = rootControl->FindById(kControlExpandToggle)) {
        toggle->InvalidateBounds();
        HostRect moved = toggle->bounds;
        QZOffsetRect(&moved, int16_t(dx), 0);
        toggle->SetBounds(moved);
        toggle->InvalidateBounds();
    }
    if (auto* info = dynamic_cast<TextEditControl*>(rootControl->FindById(kControlInfoText))) {
        HostRect narrowed = info->bounds;
        narrowed.right = int16_t(narrowed.right + dx);
        info->Reshape(narrowed);
    }
    SetPort(saved);
}

void PlotWindow::ShowView(int32_t view) {
    if (view == currentView) return;
    if (rootControl == nullptr) {
        if (view > 0) currentView = view;
        return;
    }
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortToWindow();
    auto each = [this](const ControlRow& row, void (Control::*action)()) {
        for (int32_t i = 0; i < row.count; ++i)
            if (Control* control = rootControl->FindById(row.ids[i])) (control->*action)();
    };
    if (view == -2) each(kFixedControls, &Control::Show);
    if (view < 0) view = currentView;
    if (settings.expandWindow) {
        if (currentView >= 1 && currentView <= kViewCount) each(kViewRows[currentView - 1], &Control::Hide);
        if (view >= 1 && view <= kViewCount) each(kViewRows[view - 1], &Control::Show);
    } else {
        for (int32_t id = 1; id <= kLastControlId; ++id)
            if (Control* control = rootControl->FindById(id)) control->Hide();
        each(kCollapsedControls, &Control::Show);
    }
    currentView = view;
    PlaceControls();
    InvalidatePortRect(&panelArea);
    SetPort(saved);
}

void PlotWindow::PlaceControls() {
    if (platformWindow == nullptr || plotView == nullptr) return;
    // The panel's controls lie right of the plot view, from its top down.
    panelArea = platformWindow->PortRect();
    panelArea.top = plotView->bounds.top;
    panelArea.left = plotView->bounds.right;
}

int32_t PlotWindow::RootEvent(int32_t code, void* parameter) {
    return rootControl != nullptr ? rootControl->HandleEvent(code, parameter) : 0;
}

int32_t PlotWindow::HandleWindowMessage(int32_t code, int32_t* items) {
    SetPort(Port());
    int32_t result = 0;
    try {
        switch (code) {
        case kObjectInUse:
            if (items == nullptr || items[1] != 1) break;
            for (const SourceSlot& slot : sources)
                if (slot.wave != nullptr && slot.wave == reinterpret_cast<WaveHandle>(uintptr_t(uint32_t(items[0]))))
                    result = 1;
            break;
        case kActivate:
            if (items != nullptr && (items[1] & 1)) {
                BringWindowToTop(Hwnd());
                result = RootEvent(EventActivate, nullptr);
            } else {
                result = RootEvent(EventDeactivate, nullptr);
            }
            break;
        case kUpdate: Refresh(items); break;
        case kResize: Resize(items); break;
        case kSizeQuery:
            if (items != nullptr && items[1] != 0) {
                int16_t* size = reinterpret_cast<int16_t*>(uintptr_t(uint32_t(items[1])));
                size[0] = kSizeQueryAnswer;
                size[1] = kSizeQueryAnswer;
            }
            break;
        case kMouseDown: result = MouseDown(); break;
        case kKey: {
            KeyParam key{items != nullptr ? items[0] : 0,
                         items != nullptr ? reinterpret_cast<EventRecord*>(uintptr_t(uint32_t(items[1]))) : nullptr};
            result = RootEvent(EventKey, &key);
            modified = 1;
            break;
        }
        case kCopy: result = RootEvent(EventCopy, nullptr); break;
        case kCut:
        case kPaste:
        case kClear:
            result = RootEvent(code == kCut ? EventCut : code == kPaste ? EventPaste : EventClear, nullptr);
            modified = 1;
            break;
        case kPageSetup: PageSetupCommand(); break;
        case kPrint: result = Print(0); break;
        case kSelectAll: result = RootEvent(EventSelectAll, nullptr); break;
        default: break;
        }
    } catch (int32_t thrown) {
        result = thrown;
    }
    if (result == 1 && (code == kKey || code == kCopy || code == kCut || code == kPaste)) result = 0;
    return result;
}

void PlotWindow::Resize(int32_t* items) {
    modified = 1;
    AdvanceBusyCursor();
    if (items != nullptr && reinterpret_cast<HWND>(uintptr_t(uint32_t(items[0]))) == Hwnd()) {
        if (items[1] != 0) {
            platformWindow->Resize(int16_t(LOWORD(uint32_t(items[1]))), int16_t(HIWORD(uint32_t(items[1]))));
            // The panel follows the size the window took, which a size past
            // the largest that can be drawn is held to.
            const int32_t width = platformWindow->PortWidth();
            const int32_t height = platformWindow->PortHeight();
            if (rootControl != nullptr) {
                const int32_t extra = settings.expandWindow ? 0 : panelExtraWidth;
                items[0] = width + extra - rootControl->bounds.right;
                items[1] = height - rootControl->bounds.bottom;
                ResizeParam change{items[0], items[1]};
                rootControl->HandleEvent(EventResize, &change);
            }
        } else {
            const HostRect before = platformWindow->PortRect();
            platformWindow->ToggleZoom();
            const HostRect after = platformWindow->PortRect();
            items[0] = (after.right - after.left) - (before.right - before.left);
            items[1] = (after.bottom - after.top) - (before.bottom - before.top);
            ResizeParam change{items[0], items[1]};
            RootEvent(EventResize, &change);
        }
        PlaceControls();
    }
    SetNormalCursor();
}

int32_t PlotWindow::MouseDown() {
    // A click while the window waits to be painted is ignored.
    if (HRGN pending = CreateRectRgn(0, 0, 0, 0)) {
        const int kind = GetUpdateRgn(Hwnd(), pending, FALSE);
        DeleteObject(pending);
        if (kind == SIMPLEREGION || kind == COMPLEXREGION) return 0;
    }
    modified = 1;
    platformWindow->ClipToPort();
    Point where{};
    GetMouse(&where);
    if (RootEvent(EventDeactivate, &where) != 0) modified = 1;
    // Every control is asked about this point, not about where the mouse
    // is by the time the press reaches it.
    const PressInProgress press(where);
    ClickParam click{rootControl};
    int32_t result = RootEvent(EventMouseDown, &click);
    // The press ends when the button is let go. A control that answers at
    // the press (a field, a popup menu) does not follow the mouse; what is
    // left of the gesture is read here, so that the next press is not read
    // from this one's release.
    while (StillDown()) {
    }
    if (result == 0 && rootControl != nullptr) rootControl->ClearFocusExcept(rootControl);
    if (result == 1 || result == 2) result = 0;
    return result;
}

void PlotWindow::Refresh(int32_t* items) {
    GrafPtr port = Port();
    if (pendingRecord != nullptr) {
        BeginUpdate(port);
        EndUpdate(port);
        return;
    }
    UpdateControls(items);
}

void PlotWindow::UpdateControls(int32_t* items) {
    GrafPtr port = Port();
    if (items == nullptr) {
        SetPort(port);
        RootEvent(EventDraw, nullptr);
        return;
    }
    if (reinterpret_cast<GrafPtr>(uintptr_t(uint32_t(items[0]))) != port) return;
    // An update can arrive while no port, or another window's, is current;
    // the controls draw into the current port, so this window's is set for
    // them and the caller's made current again afterwards.
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(port);
    BeginUpdate(port);
    try {
        RootEvent(EventRedraw, nullptr);
    } catch (...) {
        EndUpdate(port);
        SetPort(saved);
        throw;
    }
    EndUpdate(port);
    SetPort(saved);
}

bool PlotWindow::ApplyPendingRecord() {
    if (pendingRecord == nullptr) return false;
    GrafPtr saved;
    GetPort(&saved);
    SetPort(Port());
    ReadRecord(pendingRecord, 1);
    DisposeHandle(pendingRecord);
    pendingRecord = nullptr;
    recordSwapped = 0;
    if (!std::isnan(settings.zMin) && !std::isnan(settings.zMax)) {
        ShowPanelNumber(kControlZMin, settings.zMin);
        ShowPanelNumber(kControlZMax, settings.zMax);
    }
    SyncLimitsFromPanel();
    SetPort(saved);
    return true;
}

int32_t PlotWindow::Idle() {
    if (ApplyPendingRecord()) return 1;
    GrafPtr saved;
    GetPort(&saved);
    SetPort(Port());
    if (collapseOnIdle) {
        SetExpanded(0);
        ShowView(-1);
        collapseOnIdle = 0;
        modified = 0;
    }
    if (const int32_t lost = CheckSourceWaves()) lostSourceCode = lost;
    if (needsFullRedraw) {
        const HostRect whole = platformWindow->PortRect();
        InvalidatePortRect(&whole);
        needsFullRedraw = 0;
    }
    if (settings.idleEventRotation != 0 && plotView != nullptr) {
        SetPort(Port());
        if (plotView->engine != nullptr) {
            plotView->Rotate(settings.thetaIncrement, settings.phiIncrement);
            try {
                plotView->Draw();
            } catch (int32_t) {
                // The next idle tries again; the spin stops with its button.
            }
            plotView->engine->ShowAngles();
        }
    }
    SetPort(saved);
    return 0;
}

void PlotWindow::SetName(const char* name) {
    if (name == nullptr || std::strcmp(name, settings.name) == 0) return;
    // The whole field is stored with the settings: nothing but the name.
    char unique[kNameBufferSize] = {};
    CopyText(unique, name, sizeof unique);
    if (PlotWindowManager* manager = TheWindowManager()) manager->MakeUniqueWindowName(unique, this);
    std::memcpy(settings.name, unique, sizeof unique);
    if (!settings.titleSet) {
        std::memset(settings.title, 0, sizeof settings.title);
        std::strcpy(settings.title, unique);
        platformWindow->SetTitle(unique);
    }
}

void PlotWindow::SetTitle(const char* title) {
    // The title may be the settings' own.
    char copy[sizeof settings.title]{};
    CopyText(copy, title, sizeof copy);
    std::memset(settings.title, 0, sizeof settings.title);
    std::memcpy(settings.title, copy, sizeof copy);
    platformWindow->SetTitle(settings.title);
    settings.titleSet = 1;
}

void PlotWindow::Select() { SelectWindow(Port()); }

void PlotWindow::ShowAndSelect() {
    if (platformWindow != nullptr) platformWindow->ShowAndSelect();
}

int32_t PlotWindow::CanCopyPicture() {
    if (plotView != nullptr && plotView->HasImage()) return 1;
    return RootEvent(EventFocusQuery, nullptr);
}

int32_t PlotWindow::HasTextSelection() {
    if (plotView != nullptr && plotView->HasTextSelection()) return 1;
    return RootEvent(EventFocusQuery, nullptr);
}

void PlotWindow::SendToBack() { SendBehind(Port(), nullptr); }

void PlotWindowBase::ApplySavedSize() {
    if (!restoreSize || platformWindow == nullptr) return;
    platformWindow->Resize(panelWidth + savedExtraWidth, panelHeight + savedExtraHeight);
    // The size the window took: a stored one past the largest is held.
    ResizeParam change{platformWindow->PortWidth() - panelWidth, platformWindow->PortHeight() - panelHeight};
    if (rootControl != nullptr) rootControl->HandleEvent(EventResize, &change);
}

// ---- creation ---------------------------------------------------------------------------

int32_t CreatePlotWindow(int32_t hidden) {
    int32_t total = 0;
    int32_t contiguous = 0;
    PurgeSpace(&total, &contiguous);
    if (contiguous < kMinimumContiguousFree || total < kMinimumTotalFree) return kNoMemoryForWindow;

    AdvanceBusyCursor();
    PlotWindow* previous = CurrentWindow();
    if (previous != nullptr) previous->ready = 0;
    PlotWindow* window = nullptr;
    try {
        window = new PlotWindow;
        if (window == nullptr) throw int32_t(kOutOfMemory);
        SetCurrentWindow(window);
        if (int32_t code = window->BuildPanel(PANEL_TEMPLATE)) throw code;
        window->ready = 0;
        window->LayoutControls();
        if (int32_t code = window->BindPanelHandlers()) throw code;
        window->ShowView(-1);
        window->ready = 0;
        window->ApplySavedSize();
        if (!hidden) window->ShowAndSelect();
        SetFocus(window->Hwnd());
    } catch (int32_t) {
        delete window;
        SetCurrentWindow(nullptr);
        if (previous != nullptr) previous->ready = 1;
        return kErrorNotInitialized;
    }
    SetNormalCursor();
    if (previous != nullptr) previous->ready = 1;
    window->ready = 1;
    window->modified = 1;
    return 0;
}

void InvalidatePortRect(const HostRect* rect) {
    GrafPtr port = nullptr;
    GetPort(&port);
    if (port == nullptr || port->window == nullptr) return;
    RECT r;
    HostRectToRECT(&r, rect);
    POINT origin{};
    if (port->dc != nullptr) GetViewportOrgEx(port->dc, &origin);
    r.left += origin.x;
    r.right += origin.x;
    r.top += origin.y;
    r.bottom += origin.y;
    InvalidateRect(port->window, &r, TRUE);
}

}  // namespace dalvex
