// Group labels, colour swatches, the picture control and the colour-ramp
// pane.
#include "control_test_window.h"

#include "color_table.h"
#include "display_controls.h"
#include "popup_menu_control.h"

#include <standin/host_toolbox.h>

namespace dalvex_test {
namespace {

using dalvex::ColorSwatch;
using dalvex::OffscreenPane;
using dalvex::PictureControl;
using dalvex::TextLabel;

constexpr gfx::Rgb kRed{255, 0, 0};

class DisplayControls : public ControlWindow {
protected:
    // The graphics state is reset before the base class deletes the controls; one test here
    // changes the screen depth.
    void TearDown() override {
        standin::graphics::Reset();
        ControlWindow::TearDown();
    }
    // Entry i of the table: red i, blue 255 - i.
    static void FillRamp(dalvex::ColorTable table) {
        // The table is a handle: one dereference gives the block, whose entries follow directly
        // after the header.
        auto* entries = reinterpret_cast<dalvex::ColorTableEntry*>(*table + sizeof(dalvex::ColorTableHeader));
        // Channels have 16 bits and the value goes into the high byte. Entry 99 gets red 0x6300
        // and blue 0x9C00, which appear on screen as 99 and 156.
        for (int i = 0; i < dalvex::kColorTableEntries; ++i)
            entries[i] = {uint16_t(i), uint16_t(i << 8), 0, uint16_t((255 - i) << 8)};
    }
    // Copies the first 100 bytes of the pane's image, one colour index per pixel. The pane must
    // have its image, so callers check that first.
    static std::vector<uint8_t> RampIndices(OffscreenPane* pane) {
        Ptr base = pane->image->GetPixelBase();
        return {reinterpret_cast<uint8_t*>(base), reinterpret_cast<uint8_t*>(base) + 100};
    }
    // Goes through the root as a command event; the panes in these tests are added with commands
    // set to 1 to receive it.
    void SendCommand(int32_t code) {
        dalvex::CommandParam block = {code, nullptr};
        root_->HandleEvent(dalvex::EventCommand, &block);
    }
};

TEST_F(DisplayControls, ASwatchWithoutPlacementDrawsColourFrameAndShadowButNoTitle) {
    auto* swatch = Add<ColorSwatch>(32, {20, 500, 36, 530}, "Axes:");
    const dalvex::RGB16 red = {0xFFFF, 0, 0};
    swatch->SetColorValue(&red);
    EXPECT_EQ(swatch->GetColor().red, 0xFFFF);
    Record(true);
    swatch->Draw();
    Record(false);
    EXPECT_TRUE(RecordedTexts().empty());
    EXPECT_EQ(Pixel(510, 28), kRed);
    EXPECT_EQ(Pixel(500, 20), kBlack);
    // Bottom and right are exclusive: row 36 and column 530 are the first ones outside the swatch,
    // which is where the shadow falls.
    EXPECT_EQ(Pixel(515, 36), kBlack) << "the shadow under the swatch";
    EXPECT_EQ(Pixel(530, 28), kBlack) << "and right of it";
    EXPECT_EQ(Pixel(500, 36), kWhite) << "the shadow starts one pixel in";
    EXPECT_EQ(Pixel(530, 20), kWhite);

    // Placement 14 puts the title left of the swatch and centres it vertically; with the 0 from
    // Add no title was drawn.
    swatch->titlePlacement = 14;
    Record(true);
    swatch->Draw();
    Record(false);
    EXPECT_EQ(RecordedTexts(), std::vector<std::string>{"Axes:"});
    EXPECT_LT(swatch->titleRect.right, 500) << "left of the swatch";
    EXPECT_GT(swatch->titleRect.right, swatch->titleRect.left);
}

TEST_F(DisplayControls, ASwatchTakesTheChosenColourAndCallsItsHandler) {
    HandlerCalls().clear();
    auto* swatch = Add<ColorSwatch>(37, {20, 500, 36, 530}, "Top Lines:");
    swatch->SetHandler(&RecordHandler);
    swatch->enabled = 0;  // not looked at
    auto& answers = host().Toolbox().popups.answers;

    // Dismissed: the colour stays, no call, the swatch is drawn again.
    swatch->visible = 1;
    // White again before the click, so the black pixel checked below shows that the swatch was
    // redrawn even though nothing was chosen.
    Clear();
    // No popup answer is queued, which counts as dismissing the menu. The click is still the
    // swatch's, so Press() answers 1.
    Mouse({At(510, 28, true)});
    EXPECT_EQ(Press(), 1);
    EXPECT_TRUE(HandlerCalls().empty());
    EXPECT_EQ(Pixel(510, 28), kBlack) << "redrawn in its colour, black";

    answers.push_back(standin::PopupAnswer::Item(49));  // red
    Mouse({At(510, 28, true)});
    EXPECT_EQ(Press(), 1);
    EXPECT_EQ(swatch->GetColor().red, 0xFFFF);
    // The handler receives the control's id, 37, and 0, and is called once: the dismissed menu
    // before left the list empty.
    EXPECT_EQ(HandlerCalls(), (std::vector<HandlerCall>{{37, 0}}));
    EXPECT_EQ(Pixel(510, 28), kRed);
    EXPECT_EQ(host().Toolbox().popups.shown.back().routine, "MyPopUpSelect");

    Mouse({At(600, 300, true)});
    EXPECT_EQ(Press(), 0) << "a click outside is not the swatch's";
}

TEST_F(DisplayControls, AGroupLabelSetsItsTitleIntoTheTopEdgeAndErasesBehindIt) {
    // The area behind the title starts 10 pixels from the frame's left end
    // and is 3 pixels wider than the title: an empty title still erases 3
    // columns of the 13 rows (9 above the edge, 4 below) up to 13 pixels from
    // the left end.
    struct Case {
        const char* title;
        int16_t width;
    } cases[] = {
        {"", 3},
        {"Info:", 3 + 5 * 5},  // the bitmap font's advance is 5 at size 9
    };
    for (const Case& c : cases) {
        Clear();
        auto* label = Add<TextLabel>(15, {100, 440, 200, 620}, c.title, {.clickable = 0});
        // With the top edge at 100 and the left at 440, the area runs from 100 - 9 = 91 to 100 + 4
        // = 104 and starts at 440 + 10 = 450. "Info:" makes it 3 + 25 = 28 wide.
        const HostRect area = {91, 450, 104, int16_t(450 + c.width)};
        EXPECT_EQ(label->labelArea.top, area.top) << c.title;
        EXPECT_EQ(label->labelArea.left, area.left);
        EXPECT_EQ(label->labelArea.bottom, area.bottom);
        EXPECT_EQ(label->labelArea.right, area.right);
        // Whatever was behind the top edge: only the area is erased.
        const HostRect behind = {80, 430, 110, 630};
        // Black paint behind the label makes every erased pixel countable.
        PaintRect(&behind);
        Record(true);
        label->Draw();
        Record(false);
        // Equal counts mean that no white lies outside the area. Comparing counts also works with
        // a title, whose dark pixels lower both sides alike.
        EXPECT_EQ(Count(behind, kWhite), Count(area, kWhite)) << c.title;
        if (c.title[0] == '\0') {
            EXPECT_EQ(Count(area, kWhite), 13 * 3);
        } else {
            EXPECT_EQ(RecordedTexts(), std::vector<std::string>{c.title});
        }
        EXPECT_EQ(label->Click(), 0);
        // Moved, it places its title again.
        label->moveMode = 1;
        // Moving by 5 shifts the area from 450 to 455. The text starts 3 pixels further in, at
        // 458, so both positions must be worked out again.
        label->Layout(5, 0);
        EXPECT_EQ(label->labelArea.left, 455);
        EXPECT_EQ(label->textH, 458);
    }
}

TEST_F(DisplayControls, APictureControlIsAFrameThatTakesClicksInside) {
    auto* picture = Add<PictureControl>(70, {250, 440, 290, 520}, nullptr);
    picture->Draw();
    EXPECT_EQ(Pixel(440, 250), kBlack);
    EXPECT_EQ(Pixel(480, 270), kWhite);
    Mouse({At(480, 270, true)});
    // The picture control answers 1 for a click within its bounds without any handler set.
    EXPECT_EQ(Press(), 1);
    Mouse({At(600, 400, true)});
    EXPECT_EQ(Press(), 0);
}

TEST_F(DisplayControls, TheRampUsesItsFirstHundredEntriesFromElevenOnAnEightBitDisplay) {
    struct Case {
        int depth;
        int16_t reversed;
        uint8_t first;
        uint8_t last;
    } cases[] = {
        {32, 0, 0, 99}, {32, 1, 99, 0}, {8, 0, 11, 110}, {8, 1, 110, 11},
    };
    for (const Case& c : cases) {
        // Depth and direction have to be set before the pane is made, because its image is filled
        // while Add configures it.
        ASSERT_TRUE(standin::graphics::SetScreenDepth(c.depth));
        window_->settings.reverseColorMap = c.reversed;
        auto* pane = Add<OffscreenPane>(41, {60, 430, 80, 630}, nullptr, {.clickable = 0, .commands = 1});
        // An ASSERT, since reading the indices below goes through this pointer.
        ASSERT_NE(pane->image, nullptr);
        EXPECT_EQ(window_->colourIndexBase, c.depth > 8 ? 0 : 11) << c.depth;
        const std::vector<uint8_t> indices = RampIndices(pane);
        EXPECT_EQ(indices.front(), c.first) << c.depth << " " << c.reversed;
        EXPECT_EQ(indices.back(), c.last) << c.depth << " " << c.reversed;
        // First and last are 99 apart and there are 99 steps of size one, so the ramp cannot turn
        // back anywhere. On 8 bits reversed it falls from 110 to 11.
        for (int i = 1; i < 100; ++i) ASSERT_EQ(std::abs(indices[i] - indices[i - 1]), 1) << i;
    }
}

TEST_F(DisplayControls, TheRampShowsTheTableLeftToRightOrReversed) {
    auto* pane = Add<OffscreenPane>(41, {60, 430, 80, 630}, nullptr, {.clickable = 0, .commands = 1});
    // Changes only the table. The pane's image keeps its old pixels until a command makes it
    // rebuild.
    FillRamp(pane->colourTable);
    SendCommand(8223);  // rebuilt from the table as it is now
    // Column 431 is the first inside the frame, as the pane starts at 430.
    EXPECT_EQ(Pixel(431, 70), (gfx::Rgb{0, 0, 255})) << "entry 0";
    EXPECT_EQ(Pixel(628, 70), (gfx::Rgb{99, 0, 156})) << "entry 99";
    EXPECT_EQ(Pixel(430, 60), kBlack) << "framed";

    window_->settings.reverseColorMap = 1;
    SendCommand(8213);  // the colours changed: the window's palette first, then the ramp
    EXPECT_EQ(Pixel(431, 70), (gfx::Rgb{99, 0, 156}));
    EXPECT_EQ(Pixel(628, 70), (gfx::Rgb{0, 0, 255}));

    // With the Ctab popup in the panel the window makes its palette from the
    // pane's table.
    Add<dalvex::PopupMenuControl>(42, {100, 470, 116, 600}, "Ctab:", {.number = 4});
    window_->paletteChanged = 1;
    // The old palette is deleted before the pointer is cleared, or the GDI object would leak. A
    // null palette then makes it certain that the one found afterwards is new.
    DeleteObject(window_->palette);
    window_->palette = nullptr;
    SendCommand(8220);
    ASSERT_NE(window_->palette, nullptr);
    EXPECT_EQ(window_->paletteChanged, 0);
    PALETTEENTRY entry{};
    ASSERT_EQ(GetPaletteEntries(window_->palette, 99, 1, &entry), 1u);
    // Entry 99 has red 99 and blue 255 - 99 = 156. The ramp is still reversed at this point, yet
    // the palette keeps the order of the table.
    EXPECT_EQ(entry.peRed, 99);
    EXPECT_EQ(entry.peBlue, 156);

    pane->visible = 0;
    Clear();
    pane->Draw();
    // The pane is 20 rows by 200 columns, so the count requires every pixel, frame included, to
    // stay white.
    EXPECT_EQ(Count(pane->bounds, kWhite), 20 * 200) << "an invisible pane draws nothing";
}

TEST_F(DisplayControls, APaneWithoutItsTableOrImageFailsItsSetUp) {
    // The number is how many allocations succeed before one fails: 0 hits the first one in
    // Configure, 1 hits the second.
    for (int skip : {0, 1}) {
        // Made before the failure is armed, so that the pane's own allocation is not the one
        // refused. It is never attached to the root, so the test deletes it.
        auto* pane = new OffscreenPane;
        const HostRect r = {60, 430, 80, 630};
        host().Memory().FailAllocations(skip, 1);
        const int32_t result = pane->Configure(0, 1, 0, 0, 0, 0, 0, 0, 0, 0, &r, nullptr);
        // Disarmed straight after Configure, so that no failure is left waiting for the next round
        // or a later test.
        host().Memory().FailAllocations(0, 0);
        EXPECT_EQ(result, -2) << skip;
        // The destructor has to cope with a pane set up only in part, whichever of the two
        // allocations failed.
        delete pane;
    }
}

}  // namespace
}  // namespace dalvex_test
