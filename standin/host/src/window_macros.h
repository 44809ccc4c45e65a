// Recreation macros of plug-in windows: asked of the plug-ins when an
// experiment is saved, and run when it is loaded.
#pragma once

#include <standin/host.h>

#include <string>

namespace standin {

// Message 16 for each of the plug-ins' windows (MDI children of the host's
// client made with a plug-in's module as their instance), in z-order from
// the back; each macro handed back is kept under the name handed back with
// it, replacing one of that name, and the macros of the windows asked end
// the list in the order the windows are stacked, the front one last.
void CollectWindowMacros(Host& host);

// Runs a stored macro: its statements, which define its procedures, then a
// call of each procedure it defined. The first failing code, else 0.
int32_t RunStoredMacro(Host& host, const std::string& macro);

}  // namespace standin
