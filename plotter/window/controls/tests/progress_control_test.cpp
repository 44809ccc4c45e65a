// The progress control on the virtual clock (60 ticks a second).
#include "control_test_window.h"

#include "progress_control.h"

#include <cmath>

namespace dalvex_test {
namespace {

using dalvex::ProgressControl;

constexpr gfx::Rgb kBlue{0, 0, 255};

class Progress : public ControlWindow {
protected:
    void SetUp() override {
        ControlWindow::SetUp();
        // "[cM1T22]": commands only, invisible until the work is worth showing.
        progress_ = Add<ProgressControl>(52, {340, 430, 362, 630}, nullptr,
                                         {.clickable = 0, .visible = 0, .commands = 1});
    }
    void Ticks(uint32_t n) { host().AdvanceTicks(n); }
    bool ShowsText(const std::string& text) {
        for (const std::string& t : RecordedTexts())
            if (t == text) return true;
        return false;
    }
    ProgressControl* progress_ = nullptr;
};

TEST_F(Progress, WorkUnderThreeSecondsNeverShowsAndFinishLeavesItAlone) {
    EXPECT_EQ(progress_->fontSize, 12);
    EXPECT_EQ(progress_->frameRect.bottom, 345);
    EXPECT_EQ(progress_->barWidth, 198);
    progress_->Start(100);
    Ticks(10);
    progress_->Step(50);  // 0.17 s left
    EXPECT_EQ(progress_->visible, 0);
    EXPECT_EQ(progress_->fillRect.right, 431 + 99);
    Clear();
    progress_->Finish();
    EXPECT_EQ(progress_->fillRect.right, 431 + 99) << "left alone";
    EXPECT_TRUE(Pending().Empty());
}

TEST_F(Progress, LongWorkShowsFromTheSecondEstimateAndFinishHidesIt) {
    progress_->Start(1000);
    Record(true);
    Ticks(60);
    progress_->Step(10);  // 99 s left: shown from now on, but the first estimate is not drawn
    EXPECT_EQ(progress_->visible, 1);
    EXPECT_TRUE(RecordedTexts().empty());
    Ticks(60);
    progress_->Step(20);  // 98 s
    EXPECT_TRUE(ShowsText("Time Remaining:"));
    EXPECT_TRUE(ShowsText("1:38 min")) << "whole minutes and whole seconds, no leading zeros";
    EXPECT_EQ(progress_->lastShownSeconds, 98);
    Record(false);
    EXPECT_EQ(Pixel(431, 341), kBlue);
    EXPECT_EQ(Pixel(431 + 2, 341), kBlue);  // 2 % of 198 pixels: 3 of them
    EXPECT_EQ(Pixel(431 + 3, 341), kWhite);
    EXPECT_EQ(Pixel(430, 340), kBlack) << "the bar's frame";

    Clear();
    progress_->Finish();
    EXPECT_EQ(progress_->visible, 0);
    EXPECT_EQ(progress_->remainingSeconds, 0);
    EXPECT_EQ(progress_->fillRect.right, 431 + 198);
    EXPECT_EQ(Pending(), gfx::Region({430, 340, 630, 362}));
}

TEST_F(Progress, EstimatesAreShownInSecondsBelowAMinuteAndInMinutesFromOne) {
    struct Case {
        double seconds;
        const char* shown;
    } cases[] = {
        {59.96, "60.0 sec"}, {60.0, "1:0 min"}, {125.4, "2:5 min"}, {3.25, "3.2 sec"}, {0.04, "0.0 sec"},
    };
    progress_->visible = 1;
    for (const Case& c : cases) {
        progress_->remainingSeconds = c.seconds;
        Record(true);
        progress_->Draw();
        Record(false);
        EXPECT_EQ(RecordedTexts(), (std::vector<std::string>{"Time Remaining:", c.shown})) << c.seconds;
    }
}

TEST_F(Progress, AllWorkDoneDrawsAFullBarAndNoText) {
    progress_->Start(100);
    Ticks(60);
    progress_->Step(10);  // 9 s left
    Ticks(60);
    progress_->Step(20);  // 8 s left, drawn
    EXPECT_EQ(progress_->lastShownSeconds, 8);
    Ticks(60);
    Record(true);
    progress_->Step(100);
    Record(false);
    EXPECT_EQ(progress_->remainingSeconds, 0);
    EXPECT_TRUE(RecordedTexts().empty());
    EXPECT_EQ(Pixel(431 + 197, 341), kBlue);
    EXPECT_EQ(Count({346, 430, 362, 630}, kBlack), 0) << "the text area is empty";
}

TEST_F(Progress, NoEstimateBeforeATickHasPassedAndSomeWorkIsDone) {
    progress_->Start(100);
    progress_->Step(50);  // no tick yet
    EXPECT_EQ(progress_->remainingSeconds, 0);
    EXPECT_EQ(progress_->visible, 0);
    Ticks(600);
    progress_->Step(0);  // nothing done yet
    EXPECT_EQ(progress_->remainingSeconds, 0);
    EXPECT_EQ(progress_->visible, 0);
    progress_->Step(-5);
    EXPECT_EQ(progress_->fillRect.right, 431) << "the bar stays inside its frame";
    progress_->Step(1);  // 599 ticks a piece: 99 pieces take 16.5 minutes
    EXPECT_TRUE(std::isfinite(progress_->remainingSeconds));
    EXPECT_NEAR(progress_->remainingSeconds, 99 * 600 / 60.0, 1e-9);
    EXPECT_EQ(progress_->visible, 1);
    progress_->Step(1000000);
    EXPECT_EQ(progress_->fillRect.right, 431 + 198);

    // No work at all: no bar and no estimate.
    progress_->Start(0);
    Ticks(60);
    progress_->Step(5);
    EXPECT_EQ(progress_->fillRect.right, 431);
}

// At the panel's own height (16 pixels: the bar's 5 and 11 for the text) the
// estimate leaves the bar as the work filled it, and the full bar after it
// leaves no trace of the text, on any row below the bar.
TEST_F(Progress, TheEstimateStaysOffTheBarAndLeavesNothingBehind) {
    ProgressControl* panel = Add<ProgressControl>(53, {380, 430, 396, 630}, nullptr,
                                                  {.clickable = 0, .visible = 0, .commands = 1});
    panel->Start(100);
    Ticks(60);
    panel->Step(10);
    Ticks(60);
    panel->Step(20);  // 8 s left, drawn
    ASSERT_EQ(panel->visible, 1);
    ASSERT_GT(Count({385, 430, 396, 630}, kBlack), 0) << "the estimate is drawn";
    // The bar: 20 % filled blue, the rest white, inside its black frame.
    EXPECT_EQ(Count({381, 431, 384, 431 + 39}, kBlue), 3 * 39);
    EXPECT_EQ(Count({381, 431 + 40, 384, 629}, kWhite), 3 * (629 - 471));
    Ticks(60);
    panel->Step(100);
    EXPECT_EQ(Count({385, 430, 396, 630}, kBlack), 0) << "the text area is empty";
}

}  // namespace
}  // namespace dalvex_test
