// A selected annotation is the window's state, not the picture's: its
// selection frame shows in the window and in none of the plot's outputs (the
// 2-D wave, the picture and TIFF files, the clipboard's picture, the printed
// page), which are the same whether an annotation is selected or not.
#include "dalvex_test_host.h"

#include "label_items.h"
#include "plot_view.h"
#include "text_items.h"

#include <standin/host_toolbox.h>
#include <standin/testing/scratch_drive.h>
#include <standin/waves.h>

#include <memory>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

using Bytes = std::vector<uint8_t>;

class SelectionInOutput : public DalvexWindowHost {
protected:
    void SetUp() override {
        DalvexWindowHost::SetUp();
        drive_ = std::make_unique<standin::testing::ScratchDrive>('C');
        drive_->MakeDirectory("out");
        ASSERT_EQ(Run("NewPath out, \"C:\\\\out\""), 0);
        ASSERT_EQ(Run("Make/N=(40,30) bump; bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)"), 0);
        ASSERT_EQ(Run("ModifyVelmar srcWave=bump, update=1"), 0);
        // Two annotations, the second one selected by a keyword that names it.
        ASSERT_EQ(Run("ModifyVelmar addAnnotation(A1)=\"first\", moveAnnotation(A1)={20,20}"), 0);
        ASSERT_EQ(Run("ModifyVelmar addAnnotation(A2)=\"second\", moveAnnotation(A2)={80,60}"), 0);
        ASSERT_EQ(Run("ModifyVelmar annotationFrame(A2)=0"), 0);
    }
    void TearDown() override {
        drive_.reset();
        DalvexWindowHost::TearDown();
    }
    dalvex::TextItemList& Items() { return *window_->plotView->textItems; }

    // Every output of the plot, each as its bytes, made under `tag`.
    std::vector<std::pair<std::string, Bytes>> Outputs(const std::string& tag) {
        std::vector<std::pair<std::string, Bytes>> out;
        const struct {
            const char* what;
            int kind;
            const char* extension;
        } files[] = {{"metafile", 1, "emf"}, {"bitmap", 2, "bmp"}, {"TIFF file", 3, "tif"}, {"PNG file", 4, "png"}};
        for (const auto& f : files) {
            const std::string name = tag + "." + f.extension;
            EXPECT_EQ(Run("ExportVelmar/P=out/Q destination=" + std::to_string(f.kind) + ", fileName=\"" + name + "\""),
                      0)
                << f.what;
            const std::string bytes = drive_->Read("out/" + name);
            EXPECT_FALSE(bytes.empty()) << f.what;
            out.push_back({f.what, Bytes(bytes.begin(), bytes.end())});
        }
        EXPECT_EQ(Run("ExportVelmar/Q destination=0, skipCMap, wave=" + tag), 0);
        standin::Wave* wave = host().CurrentFolder().FindWave(tag);
        EXPECT_NE(wave, nullptr);
        if (wave != nullptr) {
            Bytes values;
            for (int32_t i = 0; i < wave->PointCount(); ++i) values.push_back(uint8_t(wave->Real(i)));
            out.push_back({"2-D wave", values});
        }
        host().Scrap().data.clear();
        EXPECT_EQ(window_->plotView->CopyPicture(), 0);
        out.push_back({"clipboard picture", host().Scrap().data});
        EXPECT_EQ(Run("PrintVelmar"), 0);
        const auto& jobs = host().Toolbox().printing.jobs;
        EXPECT_FALSE(jobs.empty());
        if (!jobs.empty() && !jobs.back().pages.empty()) out.push_back({"printed page", jobs.back().pages[0].png});
        return out;
    }

    std::unique_ptr<standin::testing::ScratchDrive> drive_;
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
