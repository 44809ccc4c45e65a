// Characters typed while the plot has the focus: the plot's keys are the
// Home and arrow keys, which arrive as keys going down; a typed character
// whose code equals one of theirs ('$' is 36, as Home; '%', '&', ''' and
// '(' are 37 to 40, as the arrows) is no such key.
#include "script_host.h"

#include "plot_view.h"
#include "text_items.h"

#include <string>

namespace dalvex_test {
namespace {

using dalvex::PlotWindow;

class TypedCharacters : public DalvexScriptHost {};

TEST_F(TypedCharacters, NeitherTurnThePlotNorMoveASelectedAnnotation) {
    Script("Make/N=(20,20)/D m = sin(p/3)*cos(q/4)\nCreateVelmar/N=v\n"
           "ModifyVelmar srcWave=m, update=1, theta=100, phi=50\n"
           "ModifyVelmar addAnnotation(NOTE)=\"note\", moveAnnotation(NOTE)={40,40}\n@idle\n");
    PlotWindow* w = Window("v");
    ASSERT_NE(w, nullptr);
    dalvex::TextItemNode* node = w->plotView->textItems->First();
    ASSERT_NE(node, nullptr);
    dalvex::TextItem* note = node->item;
    const HostRect b = w->plotView->bounds;
    // A click on the plot away from the annotation gives the plot the focus.
    const std::string clickPlot =
        "@click v " + std::to_string(b.right - 30) + " " + std::to_string(b.bottom - 30) + "\n";
    const std::string angles = "GetVelmar angleInfo\n@expect-variable V_Theta 100\n@expect-variable V_Phi 50\n";
    for (const char* typed : {"$", "%", "&", "'", "("}) {
        SCOPED_TRACE(typed);
        Script(clickPlot + "@type \"" + typed + "\"\n" + angles);
        note->Select();
        const double h = note->posX, v = note->posY;
        Script(std::string("@type \"") + typed + "\"\n" + angles);
        EXPECT_EQ(note->posX, h);
        EXPECT_EQ(note->posY, v);
        note->Deselect();
    }
}

}  // namespace
}  // namespace dalvex_test
