// The tick numbers a user reads: a zero tick shows no sign, on increasing
// and decreasing axes, with and without decimals. Driven through the script
// runner; the numbers are read from the window's labels as drawn.
#include "script_host.h"

#include "axis_labels.h"
#include "label_items.h"
#include "plot_engine.h"
#include "text_items.h"

#include <string>
#include <vector>

namespace dalvex_test {
namespace {

class TickNumbers : public DalvexScriptHost {
protected:
    // The texts of the window's tick numbers of its last drawing.
    std::vector<std::string> Numbers(const std::string& name) {
        std::vector<std::string> out;
        dalvex::PlotWindow* w = Window(name);
        const dalvex::PlotEngine* e = w == nullptr || w->plotView == nullptr ? nullptr : w->plotView->engine;
        if (e == nullptr || e->AxisLabels() == nullptr) return out;
        for (dalvex::TextItemNode* n = e->AxisLabels()->First(); n != nullptr; n = n->next) {
            const auto* leader = dynamic_cast<const dalvex::LeaderLabel*>(n->item);
            const auto* number = leader == nullptr ? nullptr : dynamic_cast<const dalvex::NumberLabel*>(leader->Attached());
            if (number != nullptr) out.push_back(number->Format(number->digits));
        }
        return out;
    }
    static bool SignedZero(const std::string& text) {
        if (text.empty() || text[0] != '-') return false;
        return text.find_first_not_of("0.", 1) == std::string::npos;
    }
};

TEST_F(TickNumbers, ZeroShowsNoSignOnAnyAxis) {
    struct Case {
        const char* name;
        const char* scale;
    };
    const Case cases[] = {
        {"x falling through 0", "SetScale/P x 2, -0.25, \"\", m"},
        {"x falling through 0 in tenths", "SetScale/P x 0.3, -0.1, \"\", m"},
        {"y falling through 0", "SetScale/P y 1.5, -0.125, \"\", m"},
        {"x rising through 0", "SetScale/P x -2, 0.25, \"\", m"},
        {"y falling through 0 in hundredths", "SetScale/P y 0.05, -0.01, \"\", m"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "t" + std::to_string(i++);
        Script("Make/O/N=(16,12)/D m = sin(p / 3) * cos(q / 4)\n" + std::string(c.scale) + "\nCreateVelmar/N=" + name +
               "\nModifyVelmar srcWave=m, drawTicks=1, update\n@idle\n");
        const std::vector<std::string> numbers = Numbers(name);
        EXPECT_GT(numbers.size(), 6u);
        bool zero = false;
        for (const std::string& n : numbers) {
            EXPECT_FALSE(SignedZero(n)) << n;
            zero = zero || n.find_first_not_of("0.") == std::string::npos;
        }
        EXPECT_TRUE(zero) << "no zero tick";
    }
}

}  // namespace
}  // namespace dalvex_test
