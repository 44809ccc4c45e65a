// The panel's number fields swept: every field of the panel template that
// takes typing, in the view that shows it, given every number as a user
// gives it (a click into the field, a Shift-click at its end, the number
// typed and Return), then the Update button clicked, all through the script
// runner. A field added to the template is swept as it is.
#include "number_sweep.h"

#include "panel_link.h"

namespace dalvex_test {
namespace {

// The page's sentence that lets a field's number be taken modulo a turn.
const char kAngles[] = "the plot takes it reduced to 0 up to 360";

struct PanelField {
    int32_t id;
    int32_t view;  // the Controls popup's item that shows it
    std::string title;
};

class PanelNumbers : public NumberSweep {
protected:
    // Every Update draws: no tick labels, whose room the first drawing's
    // view decides.
    void SetUp() override {
        NumberSweep::SetUp();
        labels_ = false;
    }

    dalvex::Control* PanelControlOf(int32_t id) { return Control::FindById(Window(kWindow)->rootControl, id); }

    // Every number field of the panel that takes keys, with a view that
    // shows it.
    std::vector<PanelField> Fields() {
        std::vector<PanelField> fields;
        FreshWindow();
        for (int32_t id = 1; id < 256; ++id) {
            auto* field = dynamic_cast<dalvex::NumberEditControl*>(PanelControlOf(id));
            if (field == nullptr || field->acceptsKeys == 0) continue;
            for (int32_t view = 1; view <= 6; ++view) {
                Run("ModifyVelmar setControlView=" + std::to_string(view));
                if (PanelControlOf(id)->visible) {
                    fields.push_back({id, view, field->title});
                    break;
                }
            }
        }
        return fields;
    }

    // Types the text into the field, in place of all it holds, then clicks
    // Update.
    std::string TypeAndUpdate(int32_t id, const std::string& text) {
        Control* c = PanelControlOf(id);
        Control* update = PanelControlOf(dalvex::kControlUpdateButton);
        const int32_t y = (c->bounds.top + c->bounds.bottom) / 2;
        const std::string w = std::string(kWindow) + " ";
        return "@click " + w + std::to_string(c->bounds.left + 4) + " " + std::to_string(y) +
               "\n@key-down VK_SHIFT\n@click " + w + std::to_string(c->bounds.right - 3) + " " + std::to_string(y) +
               "\n@key-up VK_SHIFT\n@type \"" + text + "\\n\"\n@click " + w +
               std::to_string((update->bounds.left + update->bounds.right) / 2) + " " +
               std::to_string((update->bounds.top + update->bounds.bottom) / 2) + "\n@idle\n";
    }
};

TEST_F(PanelNumbers, NoFieldKeepsTheLowBitsOfANumberUnlessThePageSaysItIsCut) {
    const std::vector<PanelField> fields = Fields();
    // The Parameters and Labels views' fields at least.
    ASSERT_GE(fields.size(), 10u);
    std::vector<WrapException> exceptions;
    for (const PanelField& f : fields)
        if (f.id == dalvex::kControlTheta || f.id == dalvex::kControlPhi)
            exceptions.push_back({"panel " + f.title, 16, kAngles});
    ExpectSentencesOnPage(exceptions);
    for (size_t index = 0; index < fields.size(); ++index) {
        const PanelField& f = fields[index];
        Entry entry;
        entry.name = "panel " + f.title;
        entry.run = [&](const std::string& number) {
            FreshWindow();
            Run("ModifyVelmar setControlView=" + std::to_string(f.view));
            std::string failure;
            // The window is drawn before the user can click in it.
            const bool typed =
                Script("@idle\n" + TypeAndUpdate(f.id, kUntouched) + TypeAndUpdate(f.id, number), &failure);
            EXPECT_TRUE(typed) << failure;
            return Settled(0);
        };
        SweepEntry(entry, index, exceptions, 0);
    }
    std::printf("[sweep] %zu panel fields\n", fields.size());
}

}  // namespace
}  // namespace dalvex_test
