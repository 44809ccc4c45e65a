// The caption codes of the panel template: what each letter gives the new
// control, the factory's classes, and the captions that make no control.
#include "control_test_window.h"

#include "buttons.h"
#include "display_controls.h"
#include "plot_view.h"
#include "popup_menu_control.h"
#include "progress_control.h"
#include "text_edit_control.h"

#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>

namespace dalvex_test {
namespace {

using dalvex::Control;

class CaptionCodes : public ControlWindow {
protected:
    // The control the caption makes in the window (null for none); the
    // caption buffer as the parse left it stays in `buffer_`.
    Control* Make(const std::string& caption, int32_t* parentId = nullptr) {
        std::memset(buffer_, 0, sizeof buffer_);
        std::memcpy(buffer_, caption.data(), caption.size());
        int32_t parent = -7;
        SetPort(window_->Port());
        Control* control = window_->CreateControlFromCaption(buffer_, &kRect, &parent, 1);
        if (parentId != nullptr) *parentId = parent;
        made_.push_back(control);
        return control;
    }
    void TearDown() override {
        for (Control* control : made_) delete control;
        ControlWindow::TearDown();
    }

    static constexpr HostRect kRect = {20, 30, 40, 130};
    char buffer_[256] = {};
    std::vector<Control*> made_;
};

TEST_F(CaptionCodes, EachCaptionGivesItsControlClassFlagsAndTitle) {
    window_->controlFontSize = 8;
    struct Case {
        const char* caption;
        std::function<bool(Control*)> isClass;
        int32_t visible, clickable, keys, commands, idle, follows, framed;
        int32_t size, sizeLocked, reference, placement, moveMode, group, parent;
        const char* title;
    };
    auto is = []<class T>(T*) { return [](Control* c) { return typeid(*c) == typeid(T); }; };
    const Case cases[] = {
        {"[VCT02s09b001]Source", is((dalvex::BevelButton*)nullptr), 1, 1, 0, 0, 0, 0, 1, 9, 1, 1, 0, 0, 0, 0,
         "Source"},
        {"[VM1C(0 2 1)T23b059]", is((dalvex::IconToggleButton*)nullptr), 1, 1, 0, 0, 0, 0, 1, 8, 0, 59, 0, 1, 0, 0,
         ""},
        // The progress control draws its text in a size of its own.
        {"[cM1T22]", is((dalvex::ProgressControl*)nullptr), 0, 0, 0, 1, 0, 0, 1, 12, 0, 0, 0, 1, 0, 0, ""},
        {"[L14cfM1T17s09b017]X-Min:", is((dalvex::NumberEditControl*)nullptr), 0, 0, 0, 1, 0, 0, 0, 9, 1, 17, 14, 1,
         0, 0, "X-Min:"},
        {"[CKIL14cM1T17s09b010]Z-Max:", is((dalvex::NumberEditControl*)nullptr), 0, 1, 1, 1, 1, 0, 1, 9, 1, 10, 14,
         1, 0, 0, "Z-Max:"},
        // Letters after the bracket belong to the title.
        {"[CM1T02s09b008]Home", is((dalvex::BevelButton*)nullptr), 0, 1, 0, 0, 0, 0, 1, 9, 1, 8, 0, 1, 0, 0, "Home"},
        {"[T02]CVKT99 (\"x", is((dalvex::BevelButton*)nullptr), 0, 0, 0, 0, 0, 0, 1, 8, 0, 0, 0, 0, 0, 0,
         "CVKT99 (\"x"},
        // Group letters add up; a container by its id; resize following.
        {"[g01Vg02T11]Grid", is((dalvex::CheckBox*)nullptr), 1, 0, 0, 0, 0, 0, 1, 8, 0, 0, 0, 0, 3, 0, "Grid"},
        {"[GVT12R005M3]Label", is((dalvex::TextLabel*)nullptr), 1, 0, 0, 0, 0, 1, 1, 8, 0, 0, 0, 3, 0, 5, "Label"},
        {"[VCDdT15G]", is((dalvex::PlotView*)nullptr), 1, 1, 0, 0, 0, 1, 1, 8, 0, 0, 0, 0, 0, 0, ""},
        // No bracket: the whole caption is code and the title is empty.
        {"VT20 X", is((dalvex::ColorSwatch*)nullptr), 1, 0, 0, 0, 0, 0, 1, 8, 0, 0, 0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        int32_t parent = -1;
        Control* control = Make(c.caption, &parent);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(c.isClass(control)) << typeid(*control).name();
        EXPECT_EQ(control->visible, c.visible);
        EXPECT_EQ(control->clickable, c.clickable);
        EXPECT_EQ(control->acceptsKeys, c.keys);
        EXPECT_EQ(control->acceptsCommands, c.commands);
        EXPECT_EQ(control->wantsIdle, c.idle);
        EXPECT_EQ(control->followsResize, c.follows);
        EXPECT_EQ(control->framed, c.framed);
        EXPECT_EQ(control->fontSize, c.size);
        EXPECT_EQ(control->sizeLocked, c.sizeLocked);
        EXPECT_EQ(control->referenceNumber, c.reference);
        EXPECT_EQ(control->titlePlacement, c.placement);
        EXPECT_EQ(control->moveMode, c.moveMode);
        EXPECT_EQ(control->group, c.group);
        EXPECT_EQ(parent, c.parent);
        EXPECT_STREQ(control->title, c.title);
        EXPECT_EQ(control->bounds.left, kRect.left);
        EXPECT_EQ(control->bounds.bottom, kRect.bottom);
    }
}

TEST_F(CaptionCodes, NumbersQuotedTextAndTheFontLock) {
    Control* toggle = Make("[VM1C(0 2 1)T23b059]");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->captionNumbers[0], 0);
    EXPECT_EQ(toggle->captionNumbers[1], 2);
    EXPECT_EQ(toggle->captionNumbers[2], 1);
    EXPECT_EQ(toggle->controlType, 23);
    // The closing parenthesis is overwritten; the numbers are 64-bit floats.
    EXPECT_EQ(std::string(buffer_), "[VM1C(0 2 1");
    Control* button = Make("[T02(2.5e-3  -7)]");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->captionNumbers[0], 2.5e-3);
    EXPECT_EQ(button->captionNumbers[1], -7);
    EXPECT_EQ(button->captionNumbers[2], 0);

    // Quoted text is the control's extra text, kept with its zero byte.
    Control* field = Make("[VCKT06\"first text\"s10]Note");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->extraText, nullptr);
    EXPECT_EQ(field->extraTextLength, 11);
    EXPECT_STREQ(field->extraText, "first text");
    EXPECT_EQ(std::string(buffer_), "[VCKT06\"first text");
    EXPECT_STREQ(field->title, "Note");

    // A font number locks the font, though the control draws in the panel's.
    Control* plain = Make("[VT02]A");
    Control* locked = Make("[VT02F021]B");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(plain->fontLocked, 0);
    EXPECT_EQ(locked->fontLocked, 1);
    EXPECT_EQ(locked->fontNumber, plain->fontNumber);
    const int32_t panelFont = plain->fontNumber;
    ASSERT_NE(panelFont, 3);
    locked->SetFontAndSize(3, 14);
    plain->SetFontAndSize(3, 14);
    EXPECT_EQ(locked->fontNumber, panelFont);
    EXPECT_EQ(plain->fontNumber, 3);
    EXPECT_EQ(plain->fontSize, 14);
    EXPECT_EQ(locked->fontSize, 14);
}

TEST_F(CaptionCodes, CaptionsThatMakeNoControl) {
    struct Case {
        const char* caption;
        int32_t parent;  // what parentId holds afterwards
    };
    const Case cases[] = {
        // Codes without a class, and codes outside 1 to 23.
        {"[VT05]x", 0}, {"[VT07]x", 0}, {"[VT09]x", 0}, {"[VT10]x", 0}, {"[VT13]x", 0}, {"[VT16]x", 0},
        {"[VT19]x", 0}, {"[VT00]x", 0}, {"[VT24]x", 0}, {"[VT99]x", 0}, {"no type at all", 0},
        // Unterminated quote or parenthesis.
        {"[VT06\"text]Title", 0}, {"[VT23(0 2 1]", 0}, {"[R004VT06\"text]", 0},
        // A letter without its digits.
        {"[VT0", 0}, {"[VT02b01", 0},
        // Class set-ups that fail: a popup whose menu is missing, an icon
        // button whose icon number is negative (digits are not checked).
        {"[VT04S77]Missing", 0}, {"[VT08S-1]Icon", 0},
        // A container named, the control made all the same failing later.
        {"[R009VT04S77]", 9},
    };
    const size_t ptrs = host().Memory().LivePtrCount();
    const size_t handles = host().Memory().LiveHandleCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        int32_t parent = -1;
        EXPECT_EQ(Make(c.caption, &parent), nullptr);
        EXPECT_EQ(parent, c.parent);
    }
    EXPECT_EQ(host().Memory().LivePtrCount(), ptrs);
    EXPECT_EQ(host().Memory().LiveHandleCount(), handles);
}

TEST_F(CaptionCodes, TheFactoryMakesOneClassPerCode) {
    for (int32_t type = -1; type <= 25; ++type) {
        SCOPED_TRACE(type);
        Control* control = window_->CreateControl(type, 1);
        const bool made = type == 1 || type == 2 || type == 3 || type == 4 || type == 6 || type == 8 ||
                          type == 11 || type == 12 || type == 14 || type == 15 || type == 17 || type == 18 ||
                          type == 20 || type == 21 || type == 22 || type == 23;
        EXPECT_EQ(control != nullptr, made);
        delete control;
    }
    // Without memory for the object there is no control.
    FailPtrOfSize(int32_t(sizeof(dalvex::CheckBox)));
    EXPECT_EQ(window_->CreateControl(11, 1), nullptr);
    ServeAllocations();
}

}  // namespace
}  // namespace dalvex_test
