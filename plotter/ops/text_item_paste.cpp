// Pasting the plug-in's own clipboard data. Reading its item records is not
// in place yet: such data pastes nothing.
#include "text_items.h"

namespace dalvex {

int32_t TextItemList::Paste(Handle, Point, const HostRect&) { return -1; }

}  // namespace dalvex
