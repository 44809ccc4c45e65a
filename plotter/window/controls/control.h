// The root of the plug-in's control toolkit: every control of a plot
// window's panel is a Control, owning its children. The window drives the
// tree from its root control.
#pragma once

#include "host_allocated.h"
#include "plot_settings.h"

#include <orvik/module_window.h>

#include <cstdint>

namespace dalvex {

class Control {
public:
    DALVEX_HOST_ALLOCATED

    Control();
    virtual ~Control();  // deletes the children

    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    virtual void Draw() = 0;
    // Draws the control when it is visible.
    virtual void RedrawIfVisible();

    // Appends the child, which the control owns from then on. 0, or -2 when
    // the child is null or no list node can be had.
    int32_t AddChild(Control* child);

    // The control itself or the first control of its subtree (depth first,
    // children in list order) with the id; null when there is none, and for
    // a null control.
    static Control* FindById(Control* control, int32_t id);

    // Sets the rectangle; the inner rectangle is it inset by one pixel.
    void SetBounds(const HostRect& rect);

    struct ChildNode {
        DALVEX_HOST_ALLOCATED
        Control* control;
        ChildNode* next;
    };

    ChildNode* children = nullptr;
    int32_t visible = 0;
    int32_t focused = 0;
    int32_t id = 0;
    RGB16 backColour = {0xFFFF, 0xFFFF, 0xFFFF};
    HostRect bounds{};
    HostRect innerRect{};
};

// The plain control: it paints its rectangle in its background colour.
class BasicControl : public Control {
public:
    void Draw() override;
};

}  // namespace dalvex
