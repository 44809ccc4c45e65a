// What a plot window holds that a user can meet again: every field of its
// settings record (named as the recreation macro writes them), the waves
// of its slots with their data folders, its mask factor, automatic update,
// title, export settings, annotations and drawing objects. The invariant
// sweeps take a copy before a step and name every part that differs after.
#pragma once

#include "draw_objects.h"
#include "plot_view.h"
#include "plot_window.h"
#include "text_items.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace dalvex_test {

struct WindowState {
    dalvex::PlotSettings settings{};
    dalvex::SourceSlot sources[dalvex::kSourceSlotCount]{};
    int32_t maskFactor = 0;
    int32_t liveUpdate = 0;
    std::string title;
    std::string exportName;
    int32_t exportKind = 0, exportResolution = 0;
    std::vector<std::string> items;    // annotations and pictures: name and text
    std::vector<std::string> objects;  // drawing objects: their keywords
};

inline WindowState StateOf(dalvex::PlotWindow* w) {
    WindowState s;
    if (w == nullptr) return s;
    s.settings = w->settings;
    for (int32_t i = 0; i < dalvex::kSourceSlotCount; ++i) {
        s.sources[i].wave = w->sources[i].wave;
        s.sources[i].folder = w->sources[i].wave != nullptr ? w->sources[i].folder : nullptr;
    }
    s.maskFactor = w->maskFactor;
    s.liveUpdate = w->liveUpdate;
    char title[300] = "";
    GetWindowTextA(w->Hwnd(), title, sizeof title);
    s.title = title;
    s.exportName = w->exportSettings.fileName;
    s.exportKind = w->exportSettings.kind;
    s.exportResolution = w->exportSettings.resolution;
    // Annotations write their places from the current window's plot, as
    // the recreation macro does.
    dalvex::PlotWindow* const current = dalvex::CurrentWindow();
    dalvex::SetCurrentWindow(w);
    if (w->plotView != nullptr && w->plotView->textItems != nullptr)
        for (dalvex::TextItemNode* n = w->plotView->textItems->First(); n != nullptr; n = n->next) {
            std::string text;
            n->item->RecreationText(&text);
            s.items.push_back(std::string(n->item->name) + "|" + text);
        }
    if (w->plotView != nullptr && w->plotView->drawObjects != nullptr)
        for (const dalvex::DrawObject* o = w->plotView->drawObjects->First(); o != nullptr; o = o->next)
            s.objects.push_back(o->SpecText(';'));
    dalvex::SetCurrentWindow(current);
    return s;
}

// The parts of the window that differ between the two copies, by name.
inline std::vector<std::string> Differences(const WindowState& a, const WindowState& b) {
    std::vector<std::string> out;
    const auto* x = reinterpret_cast<const uint8_t*>(&a.settings);
    const auto* y = reinterpret_cast<const uint8_t*>(&b.settings);
    for (const dalvex::SettingsField& f : dalvex::SettingsFields())
        if (std::memcmp(x + f.offset, y + f.offset, f.width) != 0) out.push_back(f.name);
    for (int32_t i = 0; i < dalvex::kSourceSlotCount; ++i)
        if (a.sources[i].wave != b.sources[i].wave || a.sources[i].folder != b.sources[i].folder)
            out.push_back("wave slot " + std::to_string(i));
    if (a.maskFactor != b.maskFactor) out.push_back("maskFactor");
    if (a.liveUpdate != b.liveUpdate) out.push_back("automatic update");
    if (a.title != b.title) out.push_back("title");
    if (a.exportName != b.exportName || a.exportKind != b.exportKind || a.exportResolution != b.exportResolution)
        out.push_back("export settings");
    if (a.items != b.items) out.push_back("annotations");
    if (a.objects != b.objects) out.push_back("drawing objects");
    return out;
}

inline std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& p : parts) text += (text.empty() ? "" : ", ") + p;
    return text.empty() ? "nothing" : text;
}

}  // namespace dalvex_test
