// The engine's own list of tick items: a text item list whose items are the
// tick marks (leader labels) carrying their numbers.
#pragma once

#include "text_items.h"

namespace dalvex {

class AxisLabelList : public TextItemList {
public:
    explicit AxisLabelList(const HostRect& pane) { StorePlotRect(pane); }
    ~AxisLabelList() override { DeleteAll(); }

    // 0, or -1 when no node can be made (the item then stays the caller's).
    int32_t Add(TextItem* item) { return Append(item); }
};

}  // namespace dalvex
