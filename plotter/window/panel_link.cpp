// The panel side of the engine's exchange, for a window without a panel:
// nothing is shown, everything sent is kept.
#include "panel_link.h"

#include "control.h"
#include "plot_window.h"

namespace dalvex {

namespace {

void Keep(PanelRecordEntry::Kind kind, int32_t code, const FieldTexts* texts) {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return;
    PanelRecordEntry entry{kind, code, {}};
    if (texts != nullptr) entry.texts = *texts;
    window->panelRecord.Add(entry);
}

}  // namespace

void PanelRecord::Add(const PanelRecordEntry& entry) {
    if (entries_.size() >= kPanelRecordSize) entries_.erase(entries_.begin());
    entries_.push_back(entry);
}

const PanelRecordEntry* PanelRecord::LastCommand(int32_t code) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->kind == PanelRecordEntry::Command && it->code == code) return &*it;
    return nullptr;
}

void SendPanelCommand(int32_t code, void* data) {
    Keep(PanelRecordEntry::Command, code, nullptr);
    PlotWindow* window = CurrentWindow();
    if (window == nullptr || window->rootControl == nullptr) return;
    CommandParam parameter{code, data};
    window->rootControl->HandleEvent(EventCommand, &parameter);
}

void SendFieldTexts(int32_t code, const FieldTexts& texts) { Keep(PanelRecordEntry::Command, code, &texts); }

bool PanelShows(int32_t) { return false; }
bool ReadPanelNumber(int32_t id, double*) { return PanelShows(id); }
bool ReadPanelCheckBox(int32_t id, int32_t*) { return PanelShows(id); }
bool ReadPanelColor(int32_t id, RGB16*) { return PanelShows(id); }
bool ReadPanelPopup(int32_t id, int32_t*, char*) { return PanelShows(id); }
bool ShowPanelNumber(int32_t id, double) { return PanelShows(id); }
bool ShowPanelColor(int32_t id, const RGB16&) { return PanelShows(id); }

void ProgressStart(int32_t total) { Keep(PanelRecordEntry::ProgressStart, total, nullptr); }
void ProgressStep(int32_t done) { Keep(PanelRecordEntry::ProgressStep, done, nullptr); }
void ProgressFinish() { Keep(PanelRecordEntry::ProgressFinish, 0, nullptr); }

}  // namespace dalvex
