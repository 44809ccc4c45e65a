// The clickable controls of the panel: the bevelled button that carries most
// panel commands, the push and check-box toggles and the icon buttons. Each
// draws itself with the host's port routines and follows the mouse itself
// while the button is held, polling GetMouse and StillDown.
#pragma once

#include "control.h"

#include <cstdint>

namespace dalvex {

// A raised button; released inside it calls its handler with (id, 0).
class BevelButton : public BasicControl {
public:
    void Draw() override;
    int32_t Click() override;

    int32_t enabled = 1;
    ClickHandler clickHandler = nullptr;
};

// A button that stays pressed: a click toggles `value`, which the panel reads;
// no handler is called.
class PushButton : public BevelButton {
public:
    void Draw() override;
    int32_t Click() override;

    int32_t value = 0;
};

// A check box: a square at the left end of the control and the title right
// of it. Released inside, a click toggles `value` and calls the handler with
// (new value, id). A disabled check box is drawn greyed and ignores clicks.
class CheckBox : public PushButton {
public:
    void Draw() override;
    int32_t Click() override;
    int32_t AfterConfigure() override;
    // Places `box`.
    void PlaceParts() override;
    virtual void DrawBox(int32_t checked);

    void PlaceBox();

    HostRect box{};

protected:
    // Follows the mouse from a press inside the bounds, showing the state the
    // release would give; released inside, toggles `value` and answers true.
    bool TrackToggle(Point press);
};

// A check box of at most 12 pixels that belongs to a group: its handler
// releases the other members of its group (event 16), and it is called with
// (group, id). It does not check `enabled`.
class SmallCheckBox : public CheckBox {
public:
    void Draw() override;
    int32_t Click() override;
    int32_t AfterConfigure() override;
    void PlaceParts() override;
    void DrawBox(int32_t checked) override;

    HostRect smallBox{};
};

// A button showing icon 1100 + `number` of the plug-in, its title centred
// below it. Held inside, it calls its handler with (id, 0) at every look at
// the mouse.
class IconButton : public BasicControl {
public:
    void Draw() override;
    int32_t Click() override;
    // -1 for a negative icon number.
    int32_t AfterConfigure() override;

    ClickHandler clickHandler = nullptr;

protected:
    void DrawTitleBelow();
};

// An icon button with an on/off value: icon `number` for 0, `onIcon` for 1
// and `pressedIcon` while the state changes (-1: none). Released inside, a
// click toggles the value and calls the handler with (new value, id).
class IconToggleButton : public IconButton {
public:
    void Draw() override;
    int32_t Click() override;
    // Takes the icons from the three caption numbers.
    int32_t AfterConfigure() override;

    // A negative state shows `pressedIcon`, 0 `number`, 1 `onIcon`, any other
    // icon 0.
    void DrawStateIcon(int32_t state);
    void SetToggleHandler(ClickHandler handler) { clickHandler = handler; }

    int32_t value = 0;
    int16_t onIcon = 0;
    int16_t pressedIcon = -1;
};

// The two faces of bevelled and push buttons. The raised face is filled only
// on displays of more than 4 bits per pixel and erased on those of fewer; the
// second form takes the depth instead of asking the current port's window.
void DrawBevelFace(BevelButton* button);
void DrawBevelFace(BevelButton* button, int32_t depth);
void DrawPressedFace(BevelButton* button);

// The handler of small check boxes: event 16 {id, group} to the current
// window's root, so that every other member of the group clears its value.
void ReleaseGroupHandler(int32_t group, int32_t id);

// Icon n of the panel is the plug-in's icon resource 1100 + n.
constexpr int32_t kIconResourceBase = 1100;

}  // namespace dalvex
