// The control root: the event router, lookup, focus, layout, titles, clip
// saving and the title placement helper.
#include "control_test_window.h"

#include "buttons.h"
#include "drawing_helpers.h"
#include "shared_routines.h"

#include <cstring>
#include <functional>

namespace dalvex_test {
namespace {

using dalvex::Control;
using dalvex::HitTestParam;

// A plain control that records what the router asks of it.
class Probe : public dalvex::BasicControl {
public:
    // The router takes zero as "not mine" and asks the next control, so clickAnswer decides
    // whether a click stops here or goes on.
    int32_t Click() override {
        ++clicks;
        return clickAnswer;
    }
    // Clears the flag itself and draws nothing, so the tests can read focused directly after an
    // event.
    void Deactivate() override {
        ++deactivations;
        focused = 0;
    }
    void FocusLost() override { ++focusLost; }
    // Writes its id while being destroyed, which turns the order of deletion into something a test
    // can compare.
    ~Probe() override {
        if (log != nullptr) log->push_back(id);
    }

    int32_t clickAnswer = 0;
    int clicks = 0;
    int deactivations = 0;
    int focusLost = 0;
    // Borrowed, not owned: the vector has to outlive the probe, because the destructor still
    // writes to it. Null means no logging.
    std::vector<int32_t>* log = nullptr;
};

class ControlRoot : public ControlWindow {
protected:
    int32_t HitTest(int16_t h, int16_t v) {
        // Point holds v before h, so the arguments swap places here: HitTest(300, 30) becomes the
        // point {30, 300}.
        Point p = {v, h};
        HitTestParam block = {0, &p};
        return root_->HandleEvent(dalvex::EventHitTest, &block);
    }
};

// The cases share one tree and run in order, each starting from the bounds the earlier ones left.
// Beside goes from right edge 400 to 390 and back to 400, and inner moves right by 30 before the
// focus case uses it. Reordering them changes the expected numbers.
TEST_F(ControlRoot, TheRootsEdgeCases) {
    // A container with a child inside it, and a second control beside it;
    // the root itself is never configured, so it is invisible.
    Probe* box = Add<Probe>(10, {20, 20, 120, 220}, "box");
    Probe* inner = Add<Probe>(11, {40, 40, 80, 120}, "inner", {}, box);
    Probe* beside = Add<Probe>(12, {20, 240, 60, 400}, "beside");
    // Hidden and its child cover the same rectangle, so a hit there shows by its id which of the
    // two answered.
    Probe* hidden = Add<Probe>(13, {300, 20, 340, 120}, "hidden", {.visible = 0});
    Probe* underHidden = Add<Probe>(14, {300, 20, 340, 120}, "under", {}, hidden);

    struct Case {
        const char* what;
        std::function<void()> check;
    };
    // The checks capture the controls by reference and run inside this test. An ASSERT that fails
    // in one of them leaves only that lambda, so the later cases still run.
    const Case cases[] = {
        {"a hit test through the invisible root answers the first child holding the point, a container "
         "before its children",
         [&] {
             ASSERT_EQ(root_->visible, 0);
             // The point lies in both box and inner. The container is asked first and answers 10,
             // so inner's 11 is not reached.
             EXPECT_EQ(HitTest(50, 50), 10);
             EXPECT_EQ(HitTest(30, 100), 10);
             EXPECT_EQ(HitTest(300, 30), 12);
             EXPECT_EQ(HitTest(30, 310), 14) << "an invisible container passes the event on";
             EXPECT_EQ(HitTest(600, 400), 0);
         }},
        {"FindById(0) is the root; ids are found depth first",
         [&] {
             EXPECT_EQ(root_->FindById(0), root_);
             EXPECT_EQ(root_->FindById(11), inner);
             EXPECT_EQ(root_->FindById(14), underHidden);
             EXPECT_EQ(root_->FindById(99), nullptr);
             // The static form takes the start of the search as an argument and accepts null, even
             // for id 0, which otherwise names the root.
             EXPECT_EQ(Control::FindById(nullptr, 0), nullptr);
             EXPECT_EQ(Control::FindById(root_, 12), beside);
         }},
        {"a resize of (-10, 0) with move mode 0 shrinks and invalidates no extra strip",
         [&] {
             // Clear also validates the window, so Pending() afterwards holds only what the next
             // event invalidates.
             Clear();
             beside->followsResize = 1;
             dalvex::ResizeParam block = {-10, 0};
             beside->HandleEvent(dalvex::EventResize, &block);
             EXPECT_EQ(beside->bounds.right, 390);
             // The inner rectangle lies one pixel inside the bounds and has to follow them: 390 -
             // 1 = 389.
             EXPECT_EQ(beside->innerRect.right, 389);
             // Region takes left, top, right, bottom, unlike HostRect, which starts with top. This
             // is the old rectangle; the shrunken one lies within it and adds nothing.
             EXPECT_EQ(Pending(), gfx::Region({240, 20, 400, 60}));
         }},
        {"growing invalidates the old bounds and the new strips",
         [&] {
             Clear();
             // The right edge goes from 390 to 400 and the bottom from 60 to 65, so one new strip
             // appears on the right and one below.
             dalvex::ResizeParam block = {10, 5};
             beside->HandleEvent(dalvex::EventResize, &block);
             EXPECT_EQ(beside->bounds.right, 400);
             EXPECT_EQ(beside->bounds.bottom, 65);
             gfx::Region expected({240, 20, 390, 60});
             expected.Add({390, 20, 400, 60});
             expected.Add({240, 60, 390, 65});
             EXPECT_EQ(Pending(), expected);
         }},
        {"a moving control invalidates where it was and where it goes",
         [&] {
             Clear();
             // Beside must sit this one out: the event now goes to the root, and a resize of
             // beside would add to the region compared below.
             beside->followsResize = 0;
             inner->moveMode = 1;
             dalvex::ResizeParam block = {30, 30};
             root_->HandleEvent(dalvex::EventResize, &block);
             // Left goes from 40 to 40 + 30 = 70 and right from 120 to 150, so the width stays 80.
             // The event came down through box, which passes it on without changing itself.
             EXPECT_EQ(inner->bounds.left, 70) << "moves right only";
             EXPECT_EQ(inner->bounds.top, 40);
             gfx::Region expected({40, 40, 120, 80});
             expected.Add({70, 40, 150, 80});
             EXPECT_EQ(Pending(), expected);
             EXPECT_EQ(box->bounds.right, 220) << "a control without G or M ignores resizes";
         }},
        {"a 62-character title is kept, 63 become \"Name Too Long\"",
         [&] {
             const std::string title62(62, 'x');
             box->SetTitle(title62.c_str());
             EXPECT_EQ(std::string(box->title), title62);
             // One character over the limit replaces the whole title; it is not cut to 62.
             box->SetTitle((title62 + "y").c_str());
             EXPECT_STREQ(box->title, "Name Too Long");
             // GetTitle copies into the caller's buffer. 64 bytes hold the longest title, 62
             // characters, and its terminator.
             char buffer[64];
             box->GetTitle(buffer);
             EXPECT_STREQ(buffer, "Name Too Long");
         }},
        {"a deactivate with a point inside keeps that focus; without a point every focused visible control "
         "loses it",
         [&] {
             box->focused = inner->focused = beside->focused = 1;
             hidden->focused = 1;
             // v is 50 and h is 100. Inner now spans 70 to 150 across, after the move above, and
             // still holds the point; beside starts at 240 and does not.
             Point p = {50, 100};  // inside box and inner
             root_->HandleEvent(dalvex::EventDeactivate, &p);
             EXPECT_EQ(box->focused, 1);
             EXPECT_EQ(inner->focused, 1);
             EXPECT_EQ(beside->focused, 0);
             root_->HandleEvent(dalvex::EventDeactivate, nullptr);
             EXPECT_EQ(box->focused, 0);
             EXPECT_EQ(inner->focused, 0);
             EXPECT_EQ(hidden->focused, 1) << "an invisible control is not deactivated";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check();
    }
}

TEST_F(ControlRoot, EventsReachTheWholeTreeOrStopAtTheFirstAnswer) {
    Probe* a = Add<Probe>(1, {10, 420, 30, 500}, "a");
    Probe* b = Add<Probe>(2, {10, 420, 30, 500}, "b");  // under the same point
    Probe* c = Add<Probe>(3, {40, 420, 60, 500}, "c");
    // Zero from a lets the click go on to b, although a was asked first and covers the same
    // rectangle.
    a->clickAnswer = 0;
    b->clickAnswer = 2;
    c->focused = 1;
    // No mouse sample is queued: Probe::Click answers without looking at the mouse, so the order
    // of the children and their answers alone decide the result.
    EXPECT_EQ(Press(), 2);
    EXPECT_EQ(a->clicks, 1);
    EXPECT_EQ(b->clicks, 1);
    EXPECT_EQ(c->clicks, 0) << "the first non-zero answer ends the event";
    EXPECT_EQ(c->focused, 0) << "a click answering 2 drops every other focus";
    EXPECT_EQ(c->focusLost, 1);

    // The focus query stops at the focused control; draw reaches everyone.
    b->focused = 1;
    EXPECT_EQ(root_->HandleEvent(dalvex::EventFocusQuery, nullptr), 1);
    // The window is white again, so the grey pixels below can only come from the draw event that
    // follows. One lies in c, which comes after the focused b: unlike the query, drawing does not
    // stop there.
    Clear();
    root_->HandleEvent(dalvex::EventDraw, nullptr);
    const gfx::Rgb light{192, 192, 192};
    EXPECT_EQ(Pixel(450, 50), light) << "the 3-D light background";
    EXPECT_EQ(Pixel(450, 20), light);

    // Codes outside 1 to 20 go to the children unchanged and answer 0.
    EXPECT_EQ(root_->HandleEvent(21, nullptr), 0);
    EXPECT_EQ(root_->HandleEvent(0, nullptr), 0);
}

TEST_F(ControlRoot, TheRootKeepsItsFocusAndTheClickedControlKeepsIts) {
    Probe* a = Add<Probe>(1, {10, 420, 30, 500}, "a");
    Probe* b = Add<Probe>(2, {40, 420, 60, 500}, "b");
    // With all three flags set the root itself counts as a holder of the focus. Taking clickable
    // away further down is enough to let the walk reach its children.
    root_->clickable = root_->visible = root_->focused = 1;
    a->focused = b->focused = 1;
    root_->ClearFocusExcept(a);
    EXPECT_EQ(a->focused, 1);
    EXPECT_EQ(b->focused, 1) << "the window's root stops the walk: its children are not visited";
    root_->clickable = 0;
    root_->ClearFocusExcept(a);
    EXPECT_EQ(a->focused, 1);
    EXPECT_EQ(b->focused, 0);
    // The focus frame is erased in the background colour and the bounds
    // framed in black.
    EXPECT_EQ(Pixel(421, 41), (gfx::Rgb{192, 192, 192}));
    // (420, 40) is the corner of b's bounds and (421, 41) the pixel diagonally inside it. Probe's
    // own Deactivate and FocusLost draw nothing, so neither colour comes from them.
    EXPECT_EQ(Pixel(420, 40), kBlack);
}

TEST_F(ControlRoot, ATooLongCaptionTitleIsDrawnAsNameTooLong) {
    const std::string caption(70, 'c');
    // 70 characters exceed the limit of 62, so the title is already replaced while Add configures
    // the button.
    auto* button = Add<dalvex::BevelButton>(1, {10, 420, 40, 630}, caption.c_str());
    EXPECT_STREQ(button->title, "Name Too Long");
    Record(true);
    button->Draw();
    Record(false);
    EXPECT_EQ(RecordedTexts(), std::vector<std::string>{"Name Too Long"});
    // Source and destination are the same buffer here, and the text must survive that.
    button->SetTitle(button->title);  // its own title again
    EXPECT_STREQ(button->title, "Name Too Long");
}

TEST_F(ControlRoot, TheWindowKeepsTheDataOfTheLastNotification) {
    Probe* p = Add<Probe>(1, {10, 420, 30, 500}, "p");
    // Counted after the control is made, so the difference below is due to the notification blocks
    // alone.
    const size_t live = host().Memory().LivePtrCount();
    // The block passes to the window, and the test does not free it. The second notification
    // releases the first block, so two allocations leave one alive.
    p->NotifyWindow(0x2000, NewPtr(16));
    p->NotifyWindow(1, NewPtr(16));
    EXPECT_EQ(host().Memory().LivePtrCount(), live + 1) << "the first block was freed";
    EXPECT_EQ(window_->NotifyFlagged(0x2001, nullptr), 0x2001);
}

TEST_F(ControlRoot, ChildrenAreDeletedFromTheLastAndAddingNothingFails) {
    std::vector<int32_t> deleted;
    // The parent is not attached to the root, so the test owns it and can delete it while counting
    // memory.
    auto* parent = new Probe;
    for (int32_t id : {1, 2, 3}) {
        auto* child = new Probe;
        child->id = id;
        child->log = &deleted;
        ASSERT_EQ(parent->AddChild(child), 0);
    }
    EXPECT_EQ(parent->AddChild(nullptr), -2);
    auto* orphan = new Probe;
    // Skips no allocation and fails the next one. The orphan has to exist already, or its own new
    // would be the one to fail.
    host().Memory().FailAllocations(0, 1);
    EXPECT_EQ(parent->AddChild(orphan), -2);
    // After a failed AddChild the child still belongs to the caller.
    delete orphan;
    ASSERT_EQ(parent->SetExtraText("abc", 4), 0);
    // Taken once the orphan is gone and the extra text is set, so the difference after the delete
    // covers exactly the parent and what it owns.
    const size_t before = host().Memory().LivePtrCount();
    delete parent;
    EXPECT_EQ(deleted, (std::vector<int32_t>{3, 2, 1}));
    // Three children, their three nodes, the parent and its extra text.
    EXPECT_EQ(before - host().Memory().LivePtrCount(), 8u);
}

TEST_F(ControlRoot, PushedClipsComeBackInOrder) {
    Probe* p = Add<Probe>(1, {10, 420, 30, 500}, "p");
    const HostRect whole = {0, 0, kHeight, kWidth};
    const HostRect small = {0, 0, 10, 10};
    const HostRect smaller = {0, 0, 5, 5};
    const HostRect box = {100, 420, 120, 440};

    p->PopClip();  // nothing pushed: nothing changes
    p->PushClip();
    ClipRect(&small);
    // Saves the 10 by 10 clip set just before. The stack now holds the whole window below it, and
    // pops return them in reverse.
    p->PushClip();
    ClipRect(&smaller);
    p->PopClip();
    PaintRect(&whole);
    // (8, 8) lies outside the 5 by 5 clip but inside the 10 by 10 one, so black here proves which
    // of the two was restored.
    EXPECT_EQ(Pixel(8, 8), kBlack) << "the small clip is back";
    EXPECT_EQ(Pixel(20, 20), kWhite);
    p->PopClip();
    PaintRect(&box);
    EXPECT_EQ(Pixel(430, 110), kBlack) << "the clip of before the first push is back";
    p->PopClip();
    EXPECT_EQ(Pixel(600, 400), kWhite);
}

TEST_F(ControlRoot, ReleasingAGroupClearsTheOtherMembersValues) {
    auto* one = Add<dalvex::CheckBox>(1, {10, 420, 26, 600}, "one");
    auto* two = Add<dalvex::CheckBox>(2, {30, 420, 46, 600}, "two");
    auto* other = Add<dalvex::CheckBox>(3, {50, 420, 66, 600}, "other group");
    // Belongs to group 1 but has no value to clear, so the event must pass over it without harm.
    auto* plain = Add<Probe>(4, {70, 420, 86, 600}, "no value");
    one->group = two->group = plain->group = 1;
    other->group = 2;
    one->value = two->value = other->value = 1;
    dalvex::ReleaseGroupParam block = {1, 1};
    root_->HandleEvent(dalvex::EventReleaseGroup, &block);
    EXPECT_EQ(one->value, 1) << "the member that keeps its value";
    EXPECT_EQ(two->value, 0);
    EXPECT_EQ(other->value, 1);
    const int32_t w = two->box.right - two->box.left, h = two->box.bottom - two->box.top;
    // The frame's perimeter with each corner counted once: a box of 12 by 12 would give 2 * 24 - 4
    // = 44. A check mark left inside would raise the count.
    EXPECT_EQ(Count(two->box, kBlack), 2 * (w + h) - 4) << "redrawn unchecked: the frame only";
    EXPECT_EQ(Count(one->box, kBlack), 0) << "not redrawn";
}

TEST_F(ControlRoot, CentringAndDraggingAnOutlineMoveTheBounds) {
    Probe* p = Add<Probe>(1, {100, 420, 120, 460}, "p");
    // A zero coordinate leaves that axis alone. The control is 40 wide, so the centre 500 puts its
    // left edge at 500 - 20 = 480, while top stays 100.
    p->CenterOn(500, 0);
    EXPECT_EQ(p->bounds.left, 480);
    EXPECT_EQ(p->bounds.top, 100);
    p->CenterOn(0, 31);
    EXPECT_EQ(p->bounds.top, 21);
    EXPECT_EQ(p->innerRect.top, 22);

    EXPECT_EQ(p->TrackDragOutline(), -1) << "only with Shift";
    standin::win32::SetKeyDown(VK_SHIFT, true);
    // The mouse goes from (490, 30) to (510, 60), and the sample with the button up ends the drag.
    // The bounds move by the same 20 and 30: left 480 to 500, top 21 to 51.
    Mouse({At(490, 30, true), At(490, 30, true), At(500, 50, true), At(510, 60, true), At(510, 60, false)});
    Clear();
    EXPECT_EQ(p->TrackDragOutline(), 0);
    standin::win32::SetKeyDown(VK_SHIFT, false);
    EXPECT_EQ(p->bounds.left, 500);
    EXPECT_EQ(p->bounds.top, 51);
    // Drawing an XOR outline a second time in the same place restores the pixels, so each outline
    // drawn must also be erased.
    EXPECT_EQ(Count({0, 0, kHeight, kWidth}, kBlack), 0) << "the XOR outline leaves nothing behind";
    // One point from the old bounds and one from the new: both places have to be repainted.
    EXPECT_TRUE(Pending().Contains(481, 22));
    EXPECT_TRUE(Pending().Contains(501, 52));
}

TEST_F(ControlRoot, TheTitleCodeFixesThePlaceAndTheCoveredRectangle) {
    TextSize(12);
    // Measured after TextSize, because the expected positions depend on the width at the size used
    // for drawing.
    const int32_t w = stringwidth("Abcd");
    const HostRect r = {100, 200, 140, 300};
    const int32_t ascent = 10, descent = 2;
    struct Case {
        int32_t code;
        int32_t h;
        int32_t v;
    } cases[] = {
        {0, 200, 0},  // the rectangle's left edge on baseline 0
        {11, 200 - w - 2, 100 - descent - 2},
        {32, (200 + 300 - w) / 2, 100 - descent},
        {43, 300 - w - 2, 100 + ascent},
        {14, 200 - w - 2, (100 + 140 + ascent) / 2 - 1},  // the panel's: left, centred
        {55, 300, 140},
        {26, 200, 140 + ascent},
        {37, (200 + 300 - w) / 2, 140 + ascent + 5},
        {98, 200, 0},
    };
    for (const Case& c : cases) {
        HostRect out{};
        dalvex::DrawTitleAligned("Abcd", c.code, &r, ascent, descent, &out);
        // The covered rectangle is the text's box widened by one pixel on each side. For code 26
        // the baseline is 150, so it runs from 150 - 10 - 1 = 139 to 150 + 2 + 1 = 153.
        EXPECT_EQ(out.left, c.h - 1) << c.code;
        EXPECT_EQ(out.right, c.h + w + 1) << c.code;
        EXPECT_EQ(out.top, c.v - ascent - 1) << c.code;
        EXPECT_EQ(out.bottom, c.v + descent + 1) << c.code;
    }
    Record(true);
    dalvex::DrawTitleAligned("Abcd", 0, &r, ascent, descent, nullptr);  // no rectangle wanted
    Record(false);
    const auto calls = standin::graphics::RecordedCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("Text (200,0) \"Abcd\""), std::string::npos) << "code 0: the left edge, baseline 0";
}

}  // namespace
}  // namespace dalvex_test
