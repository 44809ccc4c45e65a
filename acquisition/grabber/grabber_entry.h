// Fotrel's start-up and message entry.
#pragma once

#include <orvik_host.h>

namespace fotrel {

// The body of the plug-in's exported main: binds the record, keeps the
// module, registers the message entry and passes the host-version gate.
void FotrelMain(Handle recordHandle);
// Every message of the host.
void GrabberMessageEntry();

}  // namespace fotrel
