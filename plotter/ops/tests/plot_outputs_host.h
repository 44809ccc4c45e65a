// A plot window over a 40 x 30 bump with a scratch drive C: whose folder
// "out" the path out names, and every output of the plot made from it: the
// picture and TIFF files, the 2-D wave, the clipboard's picture and the
// printed page, each as its bytes, for tests that compare the outputs of two
// states of one window.
#pragma once

#include "dalvex_test_host.h"

#include "plot_view.h"

#include <standin/host_toolbox.h>
#include <standin/testing/scratch_drive.h>
#include <standin/waves.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dalvex_test {

class PlotOutputsHost : public DalvexWindowHost {
protected:
    using Bytes = std::vector<uint8_t>;

    void SetUp() override {
        DalvexWindowHost::SetUp();
        drive_ = std::make_unique<standin::testing::ScratchDrive>('C');
        drive_->MakeDirectory("out");
        ASSERT_EQ(Run("NewPath out, \"C:\\\\out\""), 0);
        ASSERT_EQ(Run("Make/N=(40,30) bump; bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)"), 0);
    }
    void TearDown() override {
        drive_.reset();
        DalvexWindowHost::TearDown();
    }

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

}  // namespace dalvex_test
