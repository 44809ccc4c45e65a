// Outputs that cannot be made say why, through every route a user takes:
// a window that keeps a source that makes no plot (a matrix remade flat)
// answers the source's code to the host's Copy, to an export and to a
// print; an export onto a file that cannot be replaced answers why it
// cannot, and leaves the file as it was.
#include "script_host.h"

#include "dalvex_errors.h"

#include <standin/testing/scratch_drive.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace dalvex_test {
namespace {

class OutputAnswers : public DalvexScriptHost {
protected:
    void SetUp() override {
        DalvexScriptHost::SetUp();
        drive_ = std::make_unique<standin::testing::ScratchDrive>('E');
        Script("NewPath out \"E:\"\nMake/N=(20,20)/D bump = exp(-((p-10)*(p-10) + (q-10)*(q-10)) / 20)\n");
    }
    void TearDown() override {
        DalvexScriptHost::TearDown();
        drive_.reset();
    }
    std::string FileText(const std::string& name) {
        std::ifstream in(drive_->Native(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::unique_ptr<standin::testing::ScratchDrive> drive_;
};

TEST_F(OutputAnswers, APlotEmptiedByAFlatSourceAnswersItsCodeToEveryOutput) {
    Script("CreateVelmar/N=p\nModifyVelmar srcWave=bump, update\n@idle\n"
           "Make/O/N=(20,20)/D bump = 0.5\n@idle\n");
    const std::string code = std::to_string(dalvex::kErrorFlatData);
    // The host's Copy goes to the plot, which has the focus after a click.
    const HostRect plot = Window("p")->plotView->plotRect;
    Script("@click p " + std::to_string(plot.left + 20) + " " + std::to_string(plot.top + 20) + "\n");
    Script("@clipboard TEXT text \"kept\"\n@send dalvex 522 window:p 0\n@expect-result " + code +
           "\n@expect-clipboard TEXT 4\n"
           "ExportVelmar/P=out destination=4, fileName=\"flat.png\"\n@expect-result " + code +
           "\nExportVelmar/P=out destination=0, wave=flatImage\n@expect-result " + code +
           "\nPrintVelmar\n@expect-result " + code + "\n");
    EXPECT_EQ(FileText("flat.png"), "");
    // The source made a plot again: every output is made.
    Script("Make/O/N=(20,20)/D bump = p * q\n@idle\nModifyVelmar update\n"
           "ExportVelmar/P=out destination=4, fileName=\"again.png\"\n@expect-result 0\n");
    EXPECT_NE(FileText("again.png"), "");
}

TEST_F(OutputAnswers, AnExportOntoAFileThatCannotBeReplacedAnswersWhyAndLeavesIt) {
    Script("CreateVelmar/N=p\nModifyVelmar srcWave=bump, update\n@idle\n");
    for (const char* name : {"locked.tif", "locked.png"}) {
        SCOPED_TRACE(name);
        {
            std::ofstream out(drive_->Native(name), std::ios::binary);
            out << "mine";
        }
        ASSERT_EQ(chmod(drive_->Native(name).c_str(), 0444), 0);
        const std::string kind = std::string(name).find(".tif") != std::string::npos ? "3" : "4";
        const int32_t code = Run("ExportVelmar/O/P=out destination=" + kind + ", fileName=\"" + name + "\"");
        EXPECT_NE(code, 0);
        // Not "A file of that name exists": the file exists because it could
        // not be deleted.
        EXPECT_NE(code, -48);
        EXPECT_EQ(FileText(name), "mine");
    }
}

}  // namespace
}  // namespace dalvex_test
