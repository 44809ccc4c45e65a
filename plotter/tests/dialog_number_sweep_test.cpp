// The dialogs' fields swept: every edit field of every dialog template among
// the plug-in's resources, opened as a user opens it and given every number
// (typed into the field, then "Do It"), all through the script runner. Which
// panel button opens which dialog is learnt by clicking every button of the
// panel in every view, for a surface, a scatter and a triangle plot; a
// dialog that no button opens is reached by the command that opens it. A
// template added later is swept as it is, or the test names it.
#include "number_sweep.h"

#include "panel_link.h"

#include <res_image.h>

namespace dalvex_test {
namespace {

// The plots under which the panel's buttons are tried: the grid types'
// dialogs need a surface, the scatter and triangle dialogs their types.
const char* const kSetups[] = {
    "ModifyVelmar srcWave=bump",
    "ModifyVelmar srcWave=rows, srcType=2, plotType=5",
    "ModifyVelmar srcWave=rows, srcType=2, plotType=8",
};

// Dialogs that no panel button opens, and the command that opens each.
struct CommandOpener {
    int32_t templateId;
    const char* command;
};
const CommandOpener kCommandOpeners[] = {
    // A wave export asks for the name with /I (/O: the wave of the name
    // before is replaced).
    {1104, "ExportVelmar/O/I destination=0"},
};

struct Opener {
    size_t setup = 0;
    int32_t view = 0;
    int32_t control = 0;    // a panel button, or 0 for the command
    std::string command;
};

class DialogNumbers : public NumberSweep {
protected:
    // Every Update draws: no tick labels, whose room the first drawing's
    // view decides.
    void SetUp() override {
        NumberSweep::SetUp();
        labels_ = false;
    }

    Control* PanelControlOf(int32_t id) { return Control::FindById(Window(kWindow)->rootControl, id); }

    std::string ClickOn(int32_t id) {
        Control* c = PanelControlOf(id);
        return "@click " + std::string(kWindow) + " " + std::to_string((c->bounds.left + c->bounds.right) / 2) + " " +
               std::to_string((c->bounds.top + c->bounds.bottom) / 2) + "\n";
    }

    // The dialog templates of the plug-in's resources and the edit fields of
    // each.
    std::map<int32_t, std::vector<int32_t>> EditFields() {
        std::map<int32_t, std::vector<int32_t>> fields;
        auto entries = standin::win32::ParseResImage(DalvexResources());
        EXPECT_TRUE(entries.has_value());
        if (!entries) return fields;
        constexpr uint16_t kDialogType = 5;
        for (const standin::win32::ResEntry& e : *entries) {
            if (!e.type.isNumber || e.type.number != kDialogType || !e.name.isNumber) continue;
            auto items = standin::win32::DialogTemplateItems(plugin_->module, int(e.name.number));
            EXPECT_TRUE(items.has_value()) << "dialog " << e.name.number;
            if (!items) continue;
            for (const standin::win32::TemplateItem& item : *items)
                if (item.className == "Edit") fields[e.name.number].push_back(item.id);
        }
        return fields;
    }

    // For each wanted dialog the panel opens: the first setup, view and
    // button that open it. The search ends when all are found.
    std::map<int32_t, Opener> PanelOpeners(std::set<int32_t> wanted) {
        std::map<int32_t, Opener> openers;
        for (size_t setup = 0; setup < std::size(kSetups) && !wanted.empty(); ++setup)
            for (int32_t view = 1; view <= 6 && !wanted.empty(); ++view) {
                auto showView = [&] {
                    FreshWindow(kSetups[setup]);
                    Run("ModifyVelmar setControlView=" + std::to_string(view));
                    Script("@idle\n");
                };
                showView();
                std::vector<int32_t> buttons;
                for (int32_t id = 1; id < 256; ++id) {
                    Control* c = PanelControlOf(id);
                    if (c != nullptr && c->visible && c->clickable && c != Window(kWindow)->plotView)
                        buttons.push_back(id);
                }
                for (int32_t id : buttons) {
                    showView();
                    standin::win32::ClearRecords();
                    // A spin the button starts ends at the first look at the mouse.
                    Script("@press-at-button-poll 0\n" + ClickOn(id));
                    for (const standin::win32::DialogRecord& d : standin::win32::Dialogs())
                        if (d.templateName.size() > 1 && d.templateName[0] == '#') {
                            const int32_t opened = std::stoi(d.templateName.substr(1));
                            openers.emplace(opened, Opener{setup, view, id, ""});
                            wanted.erase(opened);
                        }
                    if (wanted.empty()) break;
                }
            }
        return openers;
    }

    // The lines that open the dialog with the answer queued.
    std::string Opening(const Opener& o, int32_t templateId, int32_t item, const std::string& text) {
        const std::string answer = "@answer-dialog " + std::to_string(templateId) + " type " + std::to_string(item) +
                                   " \"" + text + "\" click 1\n@press-at-button-poll 0\n";
        return answer + (o.control != 0 ? ClickOn(o.control) : o.command + "\n") + "@idle\n";
    }
};

TEST_F(DialogNumbers, NoDialogFieldKeepsTheLowBitsOfANumber) {
    const std::map<int32_t, std::vector<int32_t>> fields = EditFields();
    // The settings dialogs' fields at least: rotation, axes, scatter, contour.
    ASSERT_GE(fields.size(), 6u);
    std::map<int32_t, Opener> openers;
    for (const CommandOpener& c : kCommandOpeners) openers.emplace(c.templateId, Opener{0, 1, 0, c.command});
    std::set<int32_t> wanted;
    for (const auto& f : fields)
        if (openers.count(f.first) == 0) wanted.insert(f.first);
    openers.merge(PanelOpeners(wanted));
    size_t index = 0;
    for (const auto& [templateId, items] : fields) {
        const auto found = openers.find(templateId);
        EXPECT_NE(found, openers.end()) << "nothing opens dialog " << templateId << ": add the command that does";
        if (found == openers.end()) continue;
        const Opener o = found->second;
        for (int32_t item : items) {
            Entry entry;
            entry.name = "dialog " + std::to_string(templateId) + " item " + std::to_string(item);
            entry.run = [&, o, templateId, item](const std::string& number) {
                FreshWindow(kSetups[o.setup]);
                Run("ModifyVelmar setControlView=" + std::to_string(o.view));
                std::string failure;
                Script("@idle\n");
                const bool ran = Script(Opening(o, templateId, item, kUntouched) + Opening(o, templateId, item, number),
                                        &failure);
                EXPECT_TRUE(ran) << failure;
                return Settled(0);
            };
            SweepEntry(entry, index++, {}, 0);
        }
    }
    std::printf("[sweep] %zu dialogs with edit fields, %zu fields\n", fields.size(), index);
}

}  // namespace
}  // namespace dalvex_test
