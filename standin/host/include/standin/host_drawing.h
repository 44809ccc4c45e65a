// The C++ side of the host's drawing, for tests, the script runner and the
// routines that write pictures out. System code never includes this header.
#pragma once

#include <orvik_host.h>

#include <gfx/picture.h>
#include <gfx/surface.h>

#include <memory>

namespace standin {

// A picture recorded between QZOpenPicture and QZClosePicture.
struct HostPicture {
    gfx::Picture picture;  // frame: the rectangle QZOpenPicture was given
    int32_t kind = 0;
    int32_t resolution = 0;  // dots per inch
    HPALETTE palette = nullptr;
};
// The picture behind a handle QZOpenPicture gave; null for any other.
const HostPicture* FindPicture(PicHandle picture);

// The pixels behind a port: its window's client area or its offscreen image;
// null for a picture's port or a port the host does not know.
std::shared_ptr<gfx::Surface> PortSurface(GrafPtr port);

// Drops every port, picture and the current port (Host::Reset calls it).
void ResetDrawing();

}  // namespace standin
