// The panel side of the engine's exchange: values read from and shown in the
// current window's panel controls by id; a window without a panel shows
// nothing, and everything sent is kept.
#include "panel_link.h"

#include "buttons.h"
#include "control.h"
#include "display_controls.h"
#include "plot_window.h"
#include "popup_menu_control.h"
#include "progress_control.h"
#include "text_edit_control.h"

#include <orvik/numeric_conversion.h>

#include <algorithm>
#include <cstdio>

namespace dalvex {

namespace {

// Appends to the current window's record. With no current window there is no record to hold the
// entry, so it is dropped.
void Keep(PanelRecordEntry::Kind kind, int32_t code, const FieldTexts* texts) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    // The empty braces zero all three text slots, so an entry kept without texts reads as three
    // empty strings.
    PanelRecordEntry entry{kind, code, {}};
    if (texts != nullptr) entry.texts = *texts;
    window->panelRecord.Add(entry);
}

}  // namespace

void PanelRecord::Add(const PanelRecordEntry& entry) {
    // The oldest entry makes room before the new one goes in, so the record stays at 64: the 65th
    // addition drops the first.
    if (entries_.size() >= kPanelRecordSize) entries_.erase(entries_.begin());
    entries_.push_back(entry);
}

// Searches from the newest entry back. The kind is compared as well as the code, because a
// progress entry keeps its amount in the same field: a step of 8205 must not pass for
// kCommandShowSteps. The pointer refers into the vector, so it is good only until the next Add or
// Clear.
const PanelRecordEntry* PanelRecord::LastCommand(int32_t code) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->kind == PanelRecordEntry::Command && it->code == code) return &*it;
    return nullptr;
}

// The command is recorded before the panel is looked for, so a window without one still has the
// entry. The record takes only the code; what data points to is not kept.
void SendPanelCommand(int32_t code, void* data) {
    Keep(PanelRecordEntry::Command, code, nullptr);
    PlotWindow* window = CurrentWindow();
    if (window == nullptr || window->rootControl == nullptr) return;
    CommandParam parameter{code, data};
    window->rootControl->HandleEvent(EventCommand, &parameter);
}

void SendFieldTexts(int32_t code, const FieldTexts& texts) {
    Keep(PanelRecordEntry::Command, code, &texts);
    PlotWindow* window = CurrentWindow();
    if (window == nullptr || window->rootControl == nullptr) return;
    // The event carries a mutable pointer, so the controls get a local copy and the caller's texts
    // stay as they were. The copy ends with this call, so a control must not hold on to the
    // pointer.
    FieldTexts copy = texts;
    CommandParam parameter{code, &copy};
    window->rootControl->HandleEvent(EventCommand, &parameter);
}

bool WindowHasPanel() {
    PlotWindow* window = CurrentWindow();
    return window != nullptr && window->rootControl != nullptr;
}

Control* PanelControl(int32_t id) {
    PlotWindow* window = CurrentWindow();
    return window != nullptr ? Control::FindById(window->rootControl, id) : nullptr;
}

bool PanelShows(int32_t id) { return PanelControl(id) != nullptr; }

bool ReadPanelNumber(int32_t id, double* value) {
    // The cast gives null both for a missing control and for one of another type, so either case
    // leaves the value untouched.
    auto* field = dynamic_cast<NumberEditControl*>(PanelControl(id));
    if (field == nullptr) return false;
    *value = field->GetNumber();
    return true;
}

// The cut comes before the lower bound: 2.9 gives 2, while 0.4 is cut to 0 and then raised to 1,
// as is any negative number.
int32_t StepFromField(double value) { return std::max(TruncateHeldToInt32(value), 1); }

// Here 0 is allowed: 0.7 gives 0, and -5 is raised to 0.
int32_t CountFromField(double value) { return std::max(TruncateHeldToInt32(value), 0); }

bool ReadPanelCheckBox(int32_t id, int32_t* value) {
    Control* control = PanelControl(id);
    if (auto* box = dynamic_cast<PushButton*>(control)) {
        *value = box->value;
        return true;
    }
    if (auto* toggle = dynamic_cast<IconToggleButton*>(control)) {
        *value = toggle->value;
        return true;
    }
    return false;
}

bool ReadPanelColor(int32_t id, RGB16* value) {
    auto* swatch = dynamic_cast<ColorSwatch*>(PanelControl(id));
    if (swatch == nullptr) return false;
    *value = swatch->GetColor();
    return true;
}

bool ReadPanelPopup(int32_t id, int32_t* item, char* text) {
    auto* popup = dynamic_cast<PopupMenuControl*>(PanelControl(id));
    if (popup == nullptr) return false;
    *item = popup->GetCurrentItem();
    // Emptied first, so that with no item chosen (0 or less) the caller gets an empty text and not
    // what the buffer held before.
    text[0] = '\0';
    if (*item > 0) popup->GetItemText(*item, text);
    return true;
}

bool ShowPanelNumber(int32_t id, double value) {
    auto* field = dynamic_cast<NumberEditControl*>(PanelControl(id));
    if (field == nullptr) return false;
    // The text follows the value at once, also in a hidden field: shown
    // later it shows the value, and committed it gives the value back.
    char text[64];
    // %g writes six significant digits, so 123.4567 is shown as 123.457, while SetNumber is given
    // the full value.
    std::snprintf(text, sizeof text, "%g", value);
    field->SetText(text);
    field->SetNumber(value);
    field->RedrawIfVisible();
    return true;
}

bool ShowPanelColor(int32_t id, const RGB16& value) {
    auto* swatch = dynamic_cast<ColorSwatch*>(PanelControl(id));
    if (swatch == nullptr) return false;
    swatch->SetColorValue(&value);
    swatch->RedrawIfVisible();
    return true;
}

bool ShowPanelCheckBox(int32_t id, int32_t value, int32_t redraw) {
    Control* control = PanelControl(id);
    // SetValue is called through the base class and would reach a control of any kind, so the type
    // is checked first. A null control fails both casts and leaves here too.
    if (dynamic_cast<PushButton*>(control) == nullptr && dynamic_cast<IconToggleButton*>(control) == nullptr)
        return false;
    control->SetValue(value, redraw);
    return true;
}

bool ShowPanelPopupItem(int32_t id, int32_t item, int32_t notify) {
    auto* popup = dynamic_cast<PopupMenuControl*>(PanelControl(id));
    if (popup == nullptr) return false;
    // SyncPanel passes notify as 1 for the view popup, whose handler must run, and 0 for the frame
    // popup, which is only set.
    popup->SetCurrentItem(item, notify);
    // The box shows the new item at once, as the other controls do.
    popup->RedrawIfVisible();
    return true;
}

namespace {

// The current window's progress display, or null when its panel has none.
ProgressControl* CurrentProgress() {
    PlotWindow* window = CurrentWindow();
    // Taken from the window's own pointer, not looked up by id as the other controls are.
    return window != nullptr ? dynamic_cast<ProgressControl*>(window->progressControl) : nullptr;
}

}  // namespace

void ProgressStart(int32_t total) {
    // Recorded whether or not a display exists, with the total in the entry's code field.
    Keep(PanelRecordEntry::ProgressStart, total, nullptr);
    if (ProgressControl* progress = CurrentProgress()) progress->Start(total);
}

void ProgressStep(int32_t done) {
    Keep(PanelRecordEntry::ProgressStep, done, nullptr);
    if (ProgressControl* progress = CurrentProgress()) progress->Step(done);
}

void ProgressFinish() {
    // Finishing has no amount, so the code is 0.
    Keep(PanelRecordEntry::ProgressFinish, 0, nullptr);
    if (ProgressControl* progress = CurrentProgress()) progress->Finish();
}

}  // namespace dalvex
