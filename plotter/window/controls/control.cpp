// The control root: children, lookup by id, the rectangle.
#include "control.h"

#include "shared_routines.h"

#include <orvik_host.h>

namespace dalvex {

Control::Control() = default;

Control::~Control() {
    while (children != nullptr) {
        ChildNode* node = children;
        children = node->next;
        delete node->control;
        delete node;
    }
}

void Control::RedrawIfVisible() {
    if (visible) Draw();
}

int32_t Control::AddChild(Control* child) {
    if (child == nullptr) return -2;
    ChildNode* node = new ChildNode{child, nullptr};
    if (node == nullptr) return -2;
    ChildNode** end = &children;
    while (*end != nullptr) end = &(*end)->next;
    *end = node;
    return 0;
}

Control* Control::FindById(Control* control, int32_t id) {
    if (control == nullptr) return nullptr;
    if (control->id == id) return control;
    for (ChildNode* n = control->children; n != nullptr; n = n->next)
        if (Control* found = FindById(n->control, id)) return found;
    return nullptr;
}

void Control::SetBounds(const HostRect& rect) {
    bounds = rect;
    innerRect = {int16_t(rect.top + 1), int16_t(rect.left + 1), int16_t(rect.bottom - 1),
                 int16_t(rect.right - 1)};
}

void BasicControl::Draw() {
    gSetForegroundColor(&backColour);
    PaintRect(&bounds);
}

}  // namespace dalvex
