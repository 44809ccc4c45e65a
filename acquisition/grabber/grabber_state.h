// The plug-in's state between messages: its module and the one grabber
// object, none until the first command.
#pragma once

#include "frame_grabber.h"

#include <windows.h>

namespace fotrel {

// The plug-in's own module, kept at start-up.
HMODULE PluginModule();
void KeepPluginModule(HMODULE module);

FrameGrabber* CurrentGrabber();
// Makes the board's grabber object (there is none yet).
FrameGrabber& CreateGrabber();
// Deletes the grabber object, if there is one. It is no longer the current
// grabber while it is taken down, so its window's destruction does not
// reach it.
void DeleteGrabber();

}  // namespace fotrel
