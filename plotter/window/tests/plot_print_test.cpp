// Printing the plot and page setup, as the host's print manager records
// them: the window's print record, the print dialog, the copies, the page
// and its frame, and the failures that end printing without a word.
#include "dalvex_test_host.h"

#include "dalvex_errors.h"
#include "plot_engine.h"
#include "plot_view.h"
#include "print_job.h"

#include <standin/gfx.h>
#include <standin/host_toolbox.h>

#include <png.h>

#include <algorithm>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::PlotView;
using dalvex::PrintJob;

class PlotPrint : public DalvexWindowHost {
protected:
    void SetUp() override {
        DalvexWindowHost::SetUp();
        ASSERT_EQ(Run("Make/N=(40,30) bump; bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)"), 0);
        ASSERT_EQ(Run("ModifyVelmar srcWave=bump"), 0);
        view_ = window_->plotView;
        view_->Draw();
        ASSERT_NE(view_->image, nullptr);
        host().ClearHistory();
    }
    standin::PrintManager& printer() { return host().Toolbox().printing; }
    size_t Pages() {
        size_t n = 0;
        for (const auto& job : printer().jobs) n += job.pages.size();
        return n;
    }
    int32_t Message(int32_t code) {
        int32_t items[2] = {0, 0};
        return window_->HandleWindowMessage(code, items);
    }
    // The engine's pane for the plot at factor 1.
    HostRect PaneAtFactor1() {
        const HostRect now = view_->engine->paneRect;
        view_->engine->SetPaneRectScaledUniform(view_->plotRect, 1);
        const HostRect pane = view_->engine->paneRect;
        view_->engine->paneRect = now;
        return pane;
    }
    // Printing left nothing behind: no message, no alert, the pane at
    // factor 1, the print manager closed.
    void ExpectQuietEnd() {
        EXPECT_EQ(host().HistoryText(), "");
        EXPECT_TRUE(host().Alerts().empty());
        const HostRect pane = PaneAtFactor1();
        EXPECT_TRUE(QZEqualRect(&pane, &view_->engine->paneRect));
        EXPECT_EQ(printer().openCount, 0);
        EXPECT_TRUE(printer().documents.empty());
    }

    // A printed page's pixels, red, green and blue, read back from its PNG
    // image.
    static std::vector<uint8_t> PageRgb(const standin::PrintedPage& page) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        std::vector<uint8_t> rgb;
        if (!png_image_begin_read_from_memory(&image, page.png.data(), page.png.size())) return rgb;
        image.format = PNG_FORMAT_RGB;
        rgb.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) rgb.clear();
        return rgb;
    }

    PlotView* view_ = nullptr;
};

TEST_F(PlotPrint, TheFirstPrintMakesTheRecordTheNextReusesItAndPrintVelmarAsksNothing) {
    EXPECT_EQ(window_->printRecord, nullptr);
    EXPECT_EQ(Run("PrintVelmar/C=3"), 0);
    ASSERT_NE(window_->printRecord, nullptr);
    const Handle record = window_->printRecord;
    EXPECT_EQ(GetHandleSize(record), 166);
    EXPECT_EQ(printer().jobDialogs, 0);
    ASSERT_EQ(printer().jobs.size(), 1u);
    EXPECT_EQ(printer().jobs[0].pages.size(), 1u);
    EXPECT_TRUE(printer().jobs[0].closed);
    EXPECT_EQ(std::count(printer().calls.begin(), printer().calls.end(), "PrintDefault"), 1);

    EXPECT_EQ(Run("PrintVelmar/C=0"), 0);
    EXPECT_EQ(window_->printRecord, record);
    EXPECT_EQ(std::count(printer().calls.begin(), printer().calls.end(), "PrintDefault"), 1);
    EXPECT_EQ(std::count(printer().calls.begin(), printer().calls.end(), "PrValidate"), 1);
    EXPECT_EQ(printer().jobDialogs, 0);
    EXPECT_EQ(Pages(), 2u);
    ExpectQuietEnd();
}

TEST_F(PlotPrint, TheJobsCopiesComeFromTheCountOrTheDialog) {
    const struct {
        int32_t direct, count;
        int confirm;  // the dialog's answer; -1: none (cancelled)
        int32_t result, copies, dialogs;
    } cases[] = {
        {1, 3, -1, 0, 3, 0},
        {1, 0, -1, 0, 1, 0},
        {1, -2, -1, 0, 1, 0},
        {0, 3, 1, 0, 1, 1},
        {0, 3, 0, 1, 0, 1},
        {0, 3, -1, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.direct << " " << c.count << " " << c.confirm);
        printer().jobDialogs = 0;
        if (c.confirm >= 0) printer().jobDialogAnswers.push_back(c.confirm != 0);
        PrintJob job;
        EXPECT_EQ(job.Open(c.direct, c.count), c.result);
        EXPECT_EQ(job.copies, c.copies);
        EXPECT_EQ(printer().jobDialogs, c.dialogs);
        if (c.result == 0) job.Close();
        EXPECT_EQ(printer().openCount, 0);
    }
    // A printing error at the start is the answer.
    PrintJob job;
    printer().failures["PrOpen"].push_back(dalvex::kOutOfMemory);
    EXPECT_EQ(job.Open(1, 1), dalvex::kOutOfMemory);
    EXPECT_EQ(printer().openCount, 0);
}

TEST_F(PlotPrint, TheHostsPrintCommandShowsTheDialogAndItsCancelPrintsNothing) {
    EXPECT_EQ(Message(532), 0);
    EXPECT_EQ(printer().jobDialogs, 1);
    EXPECT_EQ(Pages(), 0u);
    ExpectQuietEnd();

    printer().jobDialogAnswers.push_back(true);
    EXPECT_EQ(Message(532), 0);
    EXPECT_EQ(printer().jobDialogs, 2);
    EXPECT_EQ(Pages(), 1u);
    ExpectQuietEnd();
}

// A printing error ends printing with no message of the plug-in's own, and
// PrintVelmar answers it: no page was printed.
TEST_F(PlotPrint, PrintingErrorsEndPrintingAndAreTheAnswer) {
    for (const char* routine : {"PrOpen", "PrOpenDoc", "PrOpenPage"}) {
        SCOPED_TRACE(routine);
        printer().jobs.clear();
        // The job's own check of the record opens the print manager first.
        if (routine == std::string("PrOpen")) printer().failures[routine].push_back(0);
        printer().failures[routine].push_back(iPrAbort);
        EXPECT_EQ(Run("PrintVelmar"), iPrAbort);
        EXPECT_EQ(Pages(), 0u);
        EXPECT_TRUE(std::all_of(printer().jobs.begin(), printer().jobs.end(), [](const auto& j) { return j.closed; }));
        ExpectQuietEnd();
    }
}

TEST_F(PlotPrint, TheFrameIsDrawnWithAPenOfTheResolutionOver72) {
    printer().resolutionH = 300;
    printer().resolutionV = 300;
    for (int frame : {1, 0}) {
        SCOPED_TRACE(frame);
        window_->settings.printFrame = uint8_t(frame);
        view_->engine->SetPaneRectScaled(view_->plotRect, 300, 300);
        const HostRect pane = view_->engine->paneRect;
        view_->engine->SetPaneRectScaledUniform(view_->plotRect, 1);
        standin::graphics::RecordCalls(true);
        standin::graphics::ClearRecordedCalls();
        EXPECT_EQ(Run("PrintVelmar"), 0);
        standin::graphics::RecordCalls(false);
        EXPECT_EQ(view_->printResolutionH, 300);
        EXPECT_EQ(view_->printResolutionV, 300);
        const std::string framed = "FrameRect [" + std::to_string(pane.left) + "," + std::to_string(pane.top) + "," +
                                   std::to_string(pane.right) + "," + std::to_string(pane.bottom) + ") pen 4x4";
        const auto calls = standin::graphics::RecordedCalls();
        const auto found = std::find_if(calls.begin(), calls.end(),
                                        [&](const std::string& c) { return c.find(framed) != std::string::npos; });
        EXPECT_EQ(found != calls.end(), frame == 1) << framed;
        ExpectQuietEnd();
    }
    ASSERT_EQ(printer().jobs.size(), 2u);
    // The page is the printer's: 8.5 by 11 inches at 300 dots per inch.
    EXPECT_EQ(printer().jobs[0].pages[0].width, 2550);
    EXPECT_EQ(printer().jobs[0].pages[0].height, 3300);
}

// The frame's pen is the printer's resolution over 72 dots per inch, cut
// to whole dots, and at least one dot: a printer of fewer dots per inch
// still frames the plot.
TEST_F(PlotPrint, TheFrameIsAtLeastOneDotWideAtEveryResolution) {
    window_->settings.printFrame = 1;
    const struct {
        int16_t h, v;
        const char* pen;
    } cases[] = {
        {300, 300, "pen 4x4"}, {144, 144, "pen 2x2"}, {100, 100, "pen 1x1"}, {72, 72, "pen 1x1"},
        {50, 50, "pen 1x1"},   {36, 36, "pen 1x1"},   {50, 300, "pen 1x4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.h << " x " << c.v << " dots per inch");
        printer().resolutionH = c.h;
        printer().resolutionV = c.v;
        view_->engine->SetPaneRectScaled(view_->plotRect, c.h, c.v);
        const HostRect pane = view_->engine->paneRect;
        view_->engine->SetPaneRectScaledUniform(view_->plotRect, 1);
        standin::graphics::RecordCalls(true);
        standin::graphics::ClearRecordedCalls();
        EXPECT_EQ(Run("PrintVelmar"), 0);
        standin::graphics::RecordCalls(false);
        const std::string framed = "FrameRect [" + std::to_string(pane.left) + "," + std::to_string(pane.top) + "," +
                                   std::to_string(pane.right) + "," + std::to_string(pane.bottom) + ")";
        const auto calls = standin::graphics::RecordedCalls();
        const auto found = std::find_if(calls.begin(), calls.end(),
                                        [&](const std::string& call) { return call.find(framed) != std::string::npos; });
        ASSERT_NE(found, calls.end()) << framed;
        EXPECT_NE(found->find(c.pen), std::string::npos) << *found;
        ExpectQuietEnd();
    }
}

// The page shows the plot as the window would show it, also when the window
// has not drawn it since its last change (its image dropped by an update
// that waits for the next idle); a window without a plot prints nothing.
TEST_F(PlotPrint, AViewWithoutAnImagePrintsThePlotAWindowWithoutAPlotNothing) {
    delete view_->image;
    view_->image = nullptr;
    window_->liveUpdate = 0;
    view_->engine->redrawPending = 1;
    EXPECT_EQ(Run("PrintVelmar"), 0);
    ASSERT_EQ(Pages(), 1u);
    EXPECT_EQ(printer().jobDialogs, 0);
    EXPECT_NE(window_->printRecord, nullptr);
    // The surface's top side, red, is on the page.
    const std::vector<uint8_t> page = PageRgb(printer().jobs[0].pages[0]);
    size_t red = 0;
    for (size_t i = 0; i + 2 < page.size(); i += 3) red += page[i] == 255 && page[i + 1] == 0 && page[i + 2] == 0;
    EXPECT_GT(red, 500u);

    EXPECT_EQ(Run("ModifyVelmar clear"), 0);
    EXPECT_EQ(Run("PrintVelmar"), 0);
    EXPECT_EQ(Pages(), 1u);
}

TEST_F(PlotPrint, PageSetupEditsTheWindowsOneRecordAndFailsQuietly) {
    printer().styleDialogAnswers = {true, true};
    EXPECT_EQ(Message(531), 0);
    const Handle record = window_->printRecord;
    ASSERT_NE(record, nullptr);
    const std::string first(*record, size_t(GetHandleSize(record)));
    EXPECT_EQ(Message(531), 0);
    EXPECT_EQ(window_->printRecord, record);
    EXPECT_NE(std::string(*record, size_t(GetHandleSize(record))), first);
    EXPECT_EQ(printer().styleDialogs, 2);
    EXPECT_EQ(printer().openCount, 0);

    PrintJob job;
    printer().failures["PrOpen"].push_back(iPrAbort);
    job.PageSetup();
    EXPECT_EQ(job.failed, 1);
    EXPECT_EQ(printer().styleDialogs, 2);
    EXPECT_EQ(printer().openCount, 0);
    EXPECT_TRUE(host().Alerts().empty());
}

TEST_F(PlotPrint, NoMemoryForTheRecordEndsPrintingAndPageSetupWithoutAWord) {
    host().Memory().SetFailurePolicy([](const standin::AllocationRequest& r) {
        return r.kind == standin::AllocationRequest::NewHandle && r.size == 166;
    });
    try {
        PrintJob job;
        ADD_FAILURE() << "a job without a record";
    } catch (int32_t code) {
        EXPECT_EQ(code, dalvex::kErrorPrintingResources);
    }
    EXPECT_EQ(Message(531), 0);
    EXPECT_EQ(Run("PrintVelmar"), dalvex::kErrorPrintingResources);
    ServeAllocations();
    EXPECT_EQ(window_->printRecord, nullptr);
    EXPECT_EQ(printer().styleDialogs, 0);
    EXPECT_EQ(Pages(), 0u);
    EXPECT_TRUE(host().Alerts().empty());
}

}  // namespace
}  // namespace dalvex_test
