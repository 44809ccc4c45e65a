// The plug-in's front door: start-up, the message entry the host calls for
// every message, and the dispatcher that routes each message to the window
// manager and turns errors into the record's result.
#pragma once

#include "plot_settings.h"

#include <orvik/host_record.h>

#include <windows.h>

#include <cstdint>

namespace dalvex {

// The plug-in's own module: it marks the plug-in's windows and holds its
// resources.
HMODULE OwnModule();

// The port that was current when the host called the entry; the entry makes
// it current again on the way out. Closing a window replaces it, because the
// port of a closed window no longer exists.
void ReplaceSavedPort(GrafPtr port);

// The steps of `main`: the record's result is set, and returned.
int32_t DalvexStartup(Handle recordHandle);

// The routine registered with the host.
void HostMessageEntry();
// Routes the record's message; stores the result and returns it.
int32_t DispatchHostMessage();

}  // namespace dalvex
