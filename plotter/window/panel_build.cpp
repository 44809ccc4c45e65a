// The control panel of a plot window, made from the panel template: one
// control of the plug-in's own for each item with a caption, at the item's
// place, under the item's number as its id.
#include "control.h"
#include "dalvex_errors.h"
#include "dalvex_resource_ids.h"
#include "modal_dialog.h"
#include "panel_link.h"
#include "plot_view.h"
#include "plot_window.h"

#include <orvik_host_drawing.h>

#include <algorithm>

namespace dalvex {

namespace {

int32_t gMinimumClientWidth = 0;
int32_t gMinimumClientHeight = 0;

constexpr int32_t kCaptionBytes = 256;
constexpr int32_t kPlotViewId = 2;
// The view's right edge lies this far inside the panel's left side.
constexpr int32_t kPanelGap = 18;

}  // namespace

void SetMinimumClientSize(int32_t width, int32_t height) {
    gMinimumClientWidth = width;
    gMinimumClientHeight = height;
}

int32_t MinimumClientWidth() { return gMinimumClientWidth; }
int32_t MinimumClientHeight() { return gMinimumClientHeight; }

int32_t PlotWindowBase::AttachControl(Control* control, Control* parent) {
    if (parent == nullptr) return kErrorUnknown42;
    return parent->AddChild(control) == 0 ? 0 : int32_t(kOutOfMemory);
}

int32_t PlotWindowBase::AttachControlById(Control* control, int32_t parentId) {
    Control* parent = Control::FindById(rootControl, parentId);
    if (parent == nullptr) return kErrorBadPane;
    return AttachControl(control, parent);
}

int32_t PlotWindowBase::BuildPanel(int32_t /*templateNumber*/) {
    GrafPtr remembered = nullptr;
    GetPort(&remembered);
    PanelTemplateDialog* dialog = nullptr;
    try {
        dialog = new PanelTemplateDialog(PANEL_TEMPLATE);
        if (dialog == nullptr || dialog->hwnd == nullptr) throw int32_t(kOutOfMemory);
        if (platformWindow == nullptr) throw int32_t(kOutOfMemory);

        const int32_t count = dialog->CountItems();
        if (count > 0) {
            RECT client{};
            GetClientRect(dialog->hwnd, &client);
            const HostRect panel = {int16_t(client.top), int16_t(client.left), int16_t(client.bottom),
                                    int16_t(client.right)};
            SetMinimumClientSize(int32_t(0.75 * (panel.right - panel.left)),
                                 int32_t(0.75 * (panel.bottom - panel.top)));
            POINT origin = {0, 0};
            MapWindowPoints(dialog->hwnd, nullptr, &origin, 1);
            Point place{};
            if (restorePosition) {
                place = {savedRect.top, savedRect.left};
            } else {
                RECT frame{};
                GetWindowRect(dialog->hwnd, &frame);
                place = {int16_t(frame.top), int16_t(frame.left)};
            }
            if (restoreSize) {
                savedExtraHeight = savedRect.bottom - panel.bottom;
                savedExtraWidth = savedRect.right - panel.right;
            }
            panelWidth = panel.right - panel.left;
            panelHeight = panel.bottom - panel.top;
            platformWindow->Resize(panelWidth, panelHeight);

            BasicControl* root = new BasicControl;
            if (root == nullptr) throw int32_t(kOutOfMemory);
            rootControl = root;
            root->followsResize = 1;
            root->Configure(0, 1, 1, 1, 0, 0, 0, 0, 0, 0, &panel, "root");
            root->visible = 0;
            platformWindow->MoveTo(place.h, place.v);
            platformWindow->SetPortToWindow();

            for (int32_t item = 1; item <= count; ++item) {
                HostRect rect{};
                if (dialog->GetItemRect(item, nullptr, &rect) != 0) continue;
                QZOffsetRect(&rect, int16_t(-origin.x), int16_t(-origin.y));
                char caption[kCaptionBytes] = "";
                GetDlgItemTextA(dialog->hwnd, item, caption, kCaptionBytes);
                if (caption[0] == '\0') continue;
                int32_t parentId = 0;
                Control* control = CreateControlFromCaption(caption, &rect, &parentId, item);
                if (control == nullptr) throw int32_t(kOutOfMemory);
                control->SetId(item);
                if (int32_t code = AttachControlById(control, parentId)) {
                    delete control;
                    throw code;
                }
            }
        }
        if (int32_t code = FindPlotView()) throw code;
        MeasurePanel();
        if (platformWindow->port != nullptr) {
            platformWindow->SetPortToWindow();
            const HostRect all = platformWindow->PortRect();
            EraseRect(&all);
            platformWindow->ClipToPort();
        } else {
            SetPort(remembered);
        }
        delete dialog;
        platformWindow->MoveTo(50, 50);
    } catch (int32_t code) {
        delete dialog;
        SetPort(remembered);
        return code;
    }
    return 0;
}

int32_t PlotWindowBase::FindPlotView() {
    // Every window of the plug-in is a PlotWindow; the base only builds it.
    PlotWindow* window = static_cast<PlotWindow*>(this);
    PlotView* view = dynamic_cast<PlotView*>(Control::FindById(rootControl, kPlotViewId));
    if (view == nullptr) return -1;
    window->plotView = view;
    return 0;
}

void PlotWindow::MeasurePanel() {
    if (platformWindow == nullptr || plotView == nullptr) return;
    // Collapsed, the window keeps right of its plot what shows the source
    // and brings the panel back: Source, the toggle moved beside it as far
    // from it as Source is from the plot, and the info field under both.
    // Collapsing takes away the width between that place of the toggle and
    // its own; a panel without either control keeps only a narrow strip.
    Control* source = Control::FindById(rootControl, kControlSourceButton);
    Control* toggle = Control::FindById(rootControl, kControlExpandToggle);
    if (source != nullptr && toggle != nullptr) {
        const int32_t besideSource = source->bounds.right + (source->bounds.left - plotView->bounds.right);
        panelExtraWidth = std::max(0, toggle->bounds.left - besideSource);
    } else {
        panelExtraWidth = platformWindow->PortRect().right - plotView->bounds.right - kPanelGap;
    }
    // The size keywords raise a size to these before sizing the window.
    minimumWidth = MinimumClientWidth();
    minimumHeight = MinimumClientHeight();
}

void PlotWindow::SaveSettingsAsDefaults() {
    // The panel is read through the current window.
    PlotWindow* previous = CurrentWindow();
    SetCurrentWindow(this);
    const int32_t read = ReadPanel();
    SetCurrentWindow(previous);
    if (read == 0) SavePreferences();
}

}  // namespace dalvex
