// Arrays without elements, as scipy.io.savemat writes them (4 x 0 and 0 x 3
// int32, level 4 and level 5 compressed or not), loaded through the host
// stand-in by both readers in every orientation: each is one wave of no
// points, and the array after them loads whole.
#include "test_support.h"

#include <gtest/gtest.h>

#include <standin/host.h>
#include <standin/waves.h>
#include <standin/win32.h>

#include <algorithm>
#include <string>
#include <vector>

namespace marvo::testing {
namespace {

class EmptyArrays : public ::testing::Test {
protected:
    void SetUp() override {
        host().Reset();
        standin::win32::MapDrive('F', MARVO_FIXTURES);
        standin::Plugin& plugin = host().Load("marvo", ORVIK_PLUGIN_DIR);
        ASSERT_EQ(plugin.startupResult, 0);
    }
    void TearDown() override {
        standin::win32::UnmapDrives();
        host().Reset();
    }
    static standin::Host& host() { return standin::TheHost(); }
};

TEST_F(EmptyArrays, AnArrayWithoutElementsIsOneWaveOfNoPointsInEveryOrientation) {
    struct File {
        const char* name;
        const char* reader;
    } files[] = {
        {"m5-empty.mat", "/D=1"},
        {"m5-empty-z.mat", "/D=1"},
        {"m4-empty.mat", "/D=0"},
        {"m4-empty.mat", "/D=1"},  // the libraries read level 4 too
    };
    for (const File& file : files) {
        const auto references = ReadReference(file.name);
        ASSERT_EQ(references.size(), 3u) << file.name;
        for (const char* orientation : {"/C", "/R", "/M=1", "/M=2", "/M=3"}) {
            SCOPED_TRACE(std::string(file.name) + " " + file.reader + orientation);
            host().Reset();
            standin::win32::MapDrive('F', MARVO_FIXTURES);
            host().Load("marvo", ORVIK_PLUGIN_DIR);
            ASSERT_EQ(host().Execute(std::string("Marvo/Q") + file.reader + orientation +
                                     " \"F:" + file.name + "\"").code,
                      0);
            for (const ReferenceArray& ref : references) {
                if (!ref.real.empty()) continue;
                ASSERT_EQ(ref.sizes.size(), 2u);
                EXPECT_EQ(int64_t(ref.sizes[0]) * ref.sizes[1], 0) << ref.name;
                const standin::Wave* w = standin::LookUpWave(ref.name);
                ASSERT_NE(w, nullptr) << ref.name;
                EXPECT_EQ(w->PointCount(), 0) << ref.name;
                // Nothing else is named after it: no waves of its columns or rows.
                for (int k = 0; k < 4; ++k)
                    EXPECT_EQ(standin::LookUpWave(ref.name + std::to_string(k)), nullptr) << ref.name;
            }
            // The array after the empty ones: 2 x 2, 1 3 2 4 column by column.
            std::vector<double> all;
            for (const auto& w : host().CurrentFolder().Waves())
                if (w->Name().rfind("after", 0) == 0)
                    for (double v : w->Values()) all.push_back(v);
            std::vector<double> sorted = all;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, (std::vector<double>{1, 2, 3, 4}));
            const standin::Variable* matrices = host().CurrentFolder().FindVariable("V1_Flag");
            ASSERT_NE(matrices, nullptr);
            EXPECT_EQ(matrices->real, 3);
        }
    }
}

}  // namespace
}  // namespace marvo::testing
