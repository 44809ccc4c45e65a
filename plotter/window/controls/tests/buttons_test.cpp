// Buttons and check boxes, clicked with scripted mouse samples. Every look
// at the mouse (GetMouse, StillDown) takes the next sample.
#include "control_test_window.h"

#include "buttons.h"

#include <algorithm>

namespace dalvex_test {
namespace {

using dalvex::BevelButton;
using dalvex::CheckBox;
using dalvex::IconButton;
using dalvex::IconToggleButton;
using dalvex::PushButton;
using dalvex::SmallCheckBox;
using standin::win32::PendingMouseSamples;

constexpr gfx::Rgb kFace{0xBB, 0xBB, 0xBB};
constexpr gfx::Rgb kPressedDark{0x66, 0x66, 0x66};
constexpr gfx::Rgb kPressedLight{0xDD, 0xDD, 0xDD};
// The same grey serves three checks: the shadow of the raised face, the grey of disabled text, and
// one point of the icon an icon toggle shows while it changes.
constexpr gfx::Rgb kShadow{128, 128, 128};
constexpr gfx::Rgb kIconFace{192, 192, 192};

// Fixture for the button tests. The record of handler calls is emptied before each test, so that
// the lists compared below hold only calls made by the test itself.
class Buttons : public ControlWindow {
protected:
    void SetUp() override {
        ControlWindow::SetUp();
        HandlerCalls().clear();
    }
    // Counts the recorded graphics calls whose text contains "Image". The match is by substring,
    // so a further recorded call with that word in its text would raise the count as well.
    static size_t ImageDraws() {
        auto calls = standin::graphics::RecordedCalls();
        return size_t(std::count_if(calls.begin(), calls.end(),
                                    [](const std::string& c) { return c.find("Image") != std::string::npos; }));
    }
};

TEST_F(Buttons, ABevelButtonCallsItsHandlerOnlyWhenReleasedInside) {
    // Rectangles are given as top, left, bottom, right, while At and Pixel take x before y:
    // At(450, 30) lies inside {20, 430, 40, 530}.
    auto* button = Add<BevelButton>(1, {20, 430, 40, 530}, "Source");
    button->SetHandler(&RecordHandler);

    // A quick click: released before the first look, at the press position.
    Mouse({At(450, 30, true), At(450, 30, false)});
    EXPECT_EQ(Press(), 1);
    // The record holds the two arguments of the handler. A bevel or icon button passes its own
    // number and 0; the check box and the icon toggle further down pass the new value first and
    // their number second, as in {1, 3}.
    EXPECT_EQ(HandlerCalls(), (std::vector<HandlerCall>{{1, 0}}));
    // Exactly two looks were taken, the press and the release. A sample left over would mean that
    // the tracking loop ended early.
    EXPECT_EQ(PendingMouseSamples(), 0u);

    // Pressed, dragged out and released outside: no call, the normal face.
    HandlerCalls().clear();
    // The samples are the press, one look while still inside, one outside, and the release
    // outside. Press still answers 1, because a click that began on the button belongs to it even
    // when nothing is called.
    Mouse({At(450, 30, true), At(450, 30, true), At(600, 100, true), At(600, 100, false)});
    EXPECT_EQ(Press(), 1);
    EXPECT_TRUE(HandlerCalls().empty());
    EXPECT_EQ(Pixel(431, 21), kFace) << "the pressed face's dark edge is gone";
    EXPECT_EQ(Pixel(480, 25), kFace);
    EXPECT_EQ(Pixel(430, 20), kBlack);

    // A click outside the button is not its: the event goes on.
    Mouse({At(600, 100, true), At(600, 100, false)});
    // An answer of 0 means that no control took the click; here the press itself lies outside the
    // button.
    EXPECT_EQ(Press(), 0);
    // Nor is a click on a disabled button.
    button->enabled = 0;
    Mouse({At(450, 30, true), At(450, 30, false)});
    EXPECT_EQ(Press(), 0);
    EXPECT_TRUE(HandlerCalls().empty());
}

TEST_F(Buttons, APushButtonKeepsItsValueWhenReleasedOutside) {
    auto* button = Add<PushButton>(2, {50, 430, 70, 530}, "Push");
    button->SetHandler(&RecordHandler);
    Mouse({At(450, 60, true), At(450, 60, true), At(600, 100, true), At(600, 100, false)});
    EXPECT_EQ(Press(), 1);
    EXPECT_EQ(button->value, 0);
    // Leaving the button does not cancel the click: the mouse goes out, comes back and is released
    // inside, so the value changes from 0 to 1.
    Mouse({At(450, 60, true), At(600, 100, true), At(450, 60, true), At(450, 60, false)});
    EXPECT_EQ(Press(), 1);
    EXPECT_EQ(button->value, 1);
    EXPECT_EQ(Pixel(431, 51), kPressedDark) << "a set push button shows the pressed face";
    EXPECT_TRUE(HandlerCalls().empty()) << "the panel reads the value";

    // Disabled it is erased, and still toggles.
    button->enabled = 0;
    // The bounds are painted before drawing, so that the white counted afterwards, 20 rows of 100
    // pixels, comes from the button's own erasing.
    Clear();
    const HostRect fill = button->bounds;
    PaintRect(&fill);
    button->Draw();
    EXPECT_EQ(Count(button->bounds, kWhite), 20 * 100);
    // Unlike the disabled bevel button above, which answers 0, this one takes the click and its
    // value goes from 1 back to 0.
    Mouse({At(450, 60, true), At(450, 60, false)});
    EXPECT_EQ(Press(), 1);
    EXPECT_EQ(button->value, 0);
}

TEST_F(Buttons, ACheckBoxTogglesWhenReleasedInsideAndADisabledOneIsGreyedAndIgnoresClicks) {
    auto* box = Add<CheckBox>(3, {80, 430, 96, 600}, "Show Labels");
    box->SetHandler(&RecordHandler);
    Mouse({At(450, 88, true), At(450, 88, false)});
    EXPECT_EQ(Press(), 1);
    EXPECT_EQ(box->value, 1);
    EXPECT_EQ(HandlerCalls(), (std::vector<HandlerCall>{{1, 3}}));
    // The X: both diagonals of the box inside its frame.
    const HostRect r = {int16_t(box->box.top + 1), int16_t(box->box.left + 1), int16_t(box->box.bottom - 1),
                        int16_t(box->box.right - 1)};
    // The control is 16 pixels high, which gives a box 12 high and 13 wide. Without the frame 10
    // rows of 11 pixels remain, and the mark must blacken more than 10 of these 110.
    EXPECT_GT(Count(r, kBlack), 10);

    // Released outside: answered, nothing changes.
    Mouse({At(450, 88, true), At(620, 200, true), At(620, 200, false)});
    EXPECT_EQ(Press(), 1);
    EXPECT_EQ(box->value, 1);
    // The record is not emptied after the first click, so a size of 1 means the second click added
    // nothing.
    EXPECT_EQ(HandlerCalls().size(), 1u);
    EXPECT_GT(Count(r, kBlack), 10) << "the box shows the kept value again";

    auto* off = Add<CheckBox>(8, {100, 430, 116, 600}, "Disabled");
    off->enabled = 0;
    off->SetHandler(&RecordHandler);
    Clear();
    root_->HandleEvent(dalvex::EventDraw, nullptr);
    // Its title and square in the grey of disabled text, nothing in black.
    EXPECT_EQ(Count(off->bounds, kBlack), 0) << "a disabled check box is drawn in normal text";
    EXPECT_GT(Count(off->bounds, kShadow), 20) << "a disabled check box is not drawn greyed";
    // Set, its mark is greyed too; enabled again, it is drawn in black over
    // the grey.
    off->value = 1;
    off->Draw();
    EXPECT_EQ(Count(off->bounds, kBlack), 0);
    // Nothing is cleared between the greyed drawing and this one, so the normal drawing has to
    // replace the grey pixels by itself.
    off->enabled = 1;
    off->Draw();
    EXPECT_EQ(Count(off->bounds, kShadow), 0) << "the greyed drawing shows through";
    EXPECT_GT(Count(off->bounds, kBlack), 20);
    off->enabled = 0;
    off->value = 0;
    off->Draw();
    Mouse({At(450, 108, true), At(450, 108, false)});
    EXPECT_EQ(Press(), 0);
    EXPECT_EQ(off->value, 0);
    // The disabled box has the recording handler too, so a call from it would have made this 2.
    EXPECT_EQ(HandlerCalls().size(), 1u);
}

TEST_F(Buttons, TheBoxIsThreeQuartersOfTheSystemFontLimitedToTheHeight) {
    // The box height is what the inset leaves, so rounding can add a pixel: 21 - 2 x 4 is 13,
    // while 16 - 2 x 2 is 12. The width is the limited size plus one: 6 gives 7, and 12 gives 13
    // in both taller cases.
    struct Case {
        int16_t height;
        int16_t boxHeight;
        int16_t boxWidth;
    } cases[] = {
        {6, 6, 7},     // the size is limited to the height
        {16, 12, 13},  // 3 x 16 / 4 of the 16-pixel system fixed font
        {21, 13, 13},  // centred: inset by (21 - 12) / 2 = 4 on each side
    };
    int16_t top = 120;
    for (const Case& c : cases) {
        auto* box = Add<CheckBox>(3, {top, 430, int16_t(top + c.height), 600}, "Box");
        EXPECT_EQ(box->box.bottom - box->box.top, c.boxHeight) << c.height;
        EXPECT_EQ(box->box.right - box->box.left, c.boxWidth) << c.height;
        EXPECT_EQ(box->box.left, 430);
        // A step of 30 exceeds the tallest case, 21, so the boxes do not overlap.
        top = int16_t(top + 30);
    }
}

TEST_F(Buttons, SmallCheckBoxesReleaseTheOtherMembersOfTheirGroup) {
    auto* first = Add<SmallCheckBox>(6, {160, 430, 170, 530}, "First");
    auto* second = Add<SmallCheckBox>(7, {175, 430, 195, 530}, "Second");
    // Both boxes must share a group number for one to release the other. The second starts set, so
    // that its release shows as a change from 1 to 0.
    first->group = second->group = 1;
    second->value = 1;
    EXPECT_EQ(first->smallBox.bottom - first->smallBox.top, 10);
    EXPECT_EQ(first->smallBox.right - first->smallBox.left, 11);
    EXPECT_EQ(second->smallBox.bottom - second->smallBox.top, 12) << "at most 12 pixels";
    EXPECT_EQ(second->smallBox.right - second->smallBox.left, 13);

    first->enabled = 0;  // not looked at
    Mouse({At(450, 165, true), At(450, 165, false)});
    EXPECT_EQ(Press(), 1);
    EXPECT_EQ(first->value, 1);
    EXPECT_EQ(second->value, 0);
    EXPECT_EQ(Pixel(first->smallBox.left, first->smallBox.top), kBlack) << "the small box is drawn";
}

TEST_F(Buttons, AnIconButtonCallsItsHandlerAtEveryLookWhileHeldInside) {
    auto* button = Add<IconButton>(4, {200, 430, 232, 462}, "Go");
    button->SetHandler(&RecordHandler);
    button->Draw();
    EXPECT_EQ(Pixel(430 + 24, 200 + 15), kBlack) << "icon 1100, the open panel's arrow";
    EXPECT_EQ(Pixel(430, 200), kBlack) << "framed";
    // Remembered before the press, because the icon is inverted while held and must end with its
    // original pixels.
    const gfx::Rgb before = Pixel(445, 210);

    constexpr int kLooks = 5;
    // The first sample is the press. Each further round of the loop takes two, one for StillDown
    // and one for GetMouse, so five rounds held inside use ten samples and give five handler
    // calls.
    std::vector<standin::win32::MouseSample> samples = {At(445, 210, true)};
    for (int i = 0; i < kLooks; ++i) {
        samples.push_back(At(445, 210, true));  // StillDown
        samples.push_back(At(445, 210, true));  // GetMouse
    }
    // StillDown takes this sample, and the GetMouse after it finds the mouse outside, so that
    // round calls nothing. The last sample then ends the hold.
    samples.push_back(At(445, 210, true));
    samples.push_back(At(600, 300, true));  // held outside: no call
    samples.push_back(At(600, 300, false));
    Mouse(samples);
    EXPECT_EQ(Press(), 1);
    EXPECT_EQ(HandlerCalls(), std::vector<HandlerCall>(kLooks, HandlerCall{4, 0}));
    EXPECT_EQ(Pixel(445, 210), before) << "inverted and back";

    // Configured directly and not through Add, so that the failing answer can be checked. The test
    // owns this object and deletes it itself.
    auto* bad = new IconButton;
    const HostRect r = {240, 430, 272, 462};
    EXPECT_EQ(bad->Configure(1, 1, 0, 0, 0, -1, 0, 0, 0, 0, &r, nullptr), -1) << "a negative icon number";
    delete bad;
}

TEST_F(Buttons, AnIconToggleShowsItsStateIconsAndTogglesWhenReleasedInside) {
    // The three numbers pick the icons for value 0, for value 1 and for the moment of changing.
    // Each is added to 1100, so 0, 2, 1 means icons 1100, 1102 and 1101.
    auto* toggle = Add<IconToggleButton>(59, {200, 470, 232, 502}, nullptr, {.numbers = {0, 2, 1}});
    EXPECT_EQ(toggle->number, 0);
    EXPECT_EQ(toggle->onIcon, 2);
    EXPECT_EQ(toggle->pressedIcon, 1);
    toggle->SetToggleHandler(&RecordHandler);
    // Drawn before recording starts, so this image is not among the six counted below.
    toggle->Draw();
    EXPECT_EQ(Pixel(470 + 24, 200 + 15), kBlack) << "value 0: icon 1100";
    EXPECT_EQ(Pixel(470 + 7, 200 + 15), kIconFace);

    // Out and back in: each change shows the pressed icon first.
    standin::graphics::RecordCalls(true);
    Mouse({At(480, 210, true), At(480, 210, true), At(600, 300, true), At(480, 210, true), At(480, 210, true),
           At(480, 210, false)});
    EXPECT_EQ(Press(), 1);
    standin::graphics::RecordCalls(false);
    EXPECT_EQ(toggle->value, 1);
    EXPECT_EQ(HandlerCalls(), (std::vector<HandlerCall>{{1, 59}}));
    // The press shows the icon of the coming value, 1 image. Leaving shows the pressed icon and
    // then that of 0, returning shows the pressed icon and then that of 1, and the release draws
    // once more: 1 + 2 + 2 + 1 = 6.
    EXPECT_EQ(ImageDraws(), 6u) << "shown 1; pressed, 0; pressed, 1; the new value";
    EXPECT_EQ(Pixel(470 + 7, 200 + 15), kBlack) << "value 1: icon 1102";
    EXPECT_EQ(Pixel(470 + 24, 200 + 15), kIconFace);

    toggle->DrawStateIcon(-1);
    EXPECT_EQ(Pixel(470 + 3, 200 + 3), kShadow) << "icon 1101 while changing";
}

TEST_F(Buttons, TheRaisedFaceIsFilledAboveFourBitsAndErasedBelow) {
    auto* button = Add<BevelButton>(9, {300, 430, 330, 530}, "Face");
    const RGBColor red = {0xFFFF, 0, 0};
    const gfx::Rgb redPixel{255, 0, 0};
    // Red is painted under the button first, so red inside means the face was left unfilled. That
    // is expected at depth 4 and for a disabled button even at depth 32; depth 1 erases to white.
    struct Case {
        int32_t depth;
        int32_t enabled;
        gfx::Rgb inside;
    } cases[] = {
        {32, 1, kFace}, {8, 1, kFace}, {4, 1, redPixel}, {4, 0, redPixel}, {32, 0, redPixel}, {1, 1, kWhite},
    };
    for (const Case& c : cases) {
        RGBForeColor(&red);
        PaintRect(&button->bounds);
        button->enabled = c.enabled;
        // The depth is passed in, so the low depths can be tried without changing the screen.
        dalvex::DrawBevelFace(button, c.depth);
        EXPECT_EQ(Pixel(440, 305), c.inside) << c.depth << " " << c.enabled;
        EXPECT_EQ(Pixel(430, 300), kBlack) << "framed at every depth";
        EXPECT_EQ(Pixel(528, 310), kShadow) << "the shadow at every depth";
        // The title: black when enabled, grey text when not.
        const HostRect middle = {303, 433, 326, 526};
        // The area counted stays at least 3 pixels inside the bounds, so the black frame cannot be
        // mistaken for the title.
        if (c.enabled) {
            EXPECT_GT(Count(middle, kBlack), 0) << c.depth;
        } else {
            EXPECT_EQ(Count(middle, kBlack), 0) << c.depth;
        }
    }
    // Pressing swaps the edges: the point at (528, 310) that held the shadow turns light, and the
    // dark edge moves to the top left.
    dalvex::DrawPressedFace(button);
    EXPECT_EQ(Pixel(431, 301), kPressedDark);
    EXPECT_EQ(Pixel(528, 310), kPressedLight);
}

}  // namespace
}  // namespace dalvex_test
