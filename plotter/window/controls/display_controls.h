// The display controls of the panel: the framed group label with its title
// set into the top edge, the colour swatch that opens the host's colour menu,
// the picture control and the colour-ramp pane.
#pragma once

#include "buttons.h"
#include "color_table.h"
#include "control.h"
#include "offscreen_image.h"

#include <cstdint>

namespace dalvex {

// A frame around a region of the panel; the title interrupts its top edge 10
// pixels from the left end.
class TextLabel : public BasicControl {
public:
    void Draw() override;
    // Places the area erased behind the title and the title's start point.
    int32_t AfterConfigure() override;
    void Layout(int32_t dx, int32_t dy) override;

    HostRect labelArea{};
    int32_t textH = 0;
    int32_t textV = 0;
};

// A small coloured button. A click pops up the host's colour menu at the
// mouse; when a colour is chosen the swatch takes it and calls its handler
// with (id, 0).
class ColorSwatch : public BevelButton {
public:
    void Draw() override;
    int32_t Click() override;

    RGB16 GetColor() const { return colour; }

    RGB16 colour = {0, 0, 0};
};

// A framed area that takes clicks inside it.
class PictureControl : public BasicControl {
public:
    void Draw() override;
    int32_t Click() override;
};

// The colour-ramp pane: the current colour table of the plot as a horizontal
// ramp, drawn stretched from a 100 x 1 offscreen image.
class OffscreenPane : public BasicControl {
public:
    // Disposes the table and the image.
    ~OffscreenPane() override;

    // A new 256-entry table and the image; -2 when either cannot be made.
    int32_t AfterConfigure() override;
    void Draw() override;
    // 8213 and 8220 (the colour table changed): the window realises its
    // palette into the pane's table, then the ramp is rebuilt; 8223 rebuilds.
    void Command(int32_t code, void* data) override;

    // Makes the ramp image again from the table: 100 colour indices from the
    // first ramp entry (11 on an 8-bit display, else 0), reversed when the
    // window's colour map is. 0 or an error code (-2 without a table or
    // memory); draws unless `noRedraw`.
    int32_t Rebuild(ColorTable table, int32_t noRedraw);

    ColorTable colourTable = nullptr;
    GrafPtr port = nullptr;
    OffscreenImage* image = nullptr;
};

}  // namespace dalvex
