// A selected annotation is the window's state, not the picture's: its
// selection frame shows in the window and in none of the plot's outputs (the
// 2-D wave, the picture and TIFF files, the clipboard's picture, the printed
// page), which are the same whether an annotation is selected or not.
#include "plot_outputs_host.h"

#include "label_items.h"
#include "text_items.h"

#include <string>

namespace dalvex_test {
namespace {

class SelectionInOutput : public PlotOutputsHost {
protected:
    void SetUp() override {
        PlotOutputsHost::SetUp();
        ASSERT_EQ(Run("ModifyVelmar srcWave=bump, update=1"), 0);
        // Two annotations, the second one selected by a keyword that names it.
        ASSERT_EQ(Run("ModifyVelmar addAnnotation(A1)=\"first\", moveAnnotation(A1)={20,20}"), 0);
        ASSERT_EQ(Run("ModifyVelmar addAnnotation(A2)=\"second\", moveAnnotation(A2)={80,60}"), 0);
        ASSERT_EQ(Run("ModifyVelmar annotationFrame(A2)=0"), 0);
    }
    dalvex::TextItemList& Items() { return *window_->plotView->textItems; }
};

TEST_F(SelectionInOutput, EveryOutputIsTheSameWithAnAnnotationSelectedOrNot) {
    dalvex::TextItem* second = Items().FindByName("A2");
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->IsSelected());
    const auto selected = Outputs("selected");
    // The outputs leave the selection as it was.
    EXPECT_TRUE(second->IsSelected());
    Items().DeselectAll();
    ASSERT_FALSE(Items().HasSelection());
    const auto plain = Outputs("plain");
    ASSERT_EQ(selected.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE(plain[i].first);
        EXPECT_FALSE(plain[i].second.empty());
        EXPECT_TRUE(selected[i].second == plain[i].second) << "the selection frame went into it";
    }
}

}  // namespace
}  // namespace dalvex_test
