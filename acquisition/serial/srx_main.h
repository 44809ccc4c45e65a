// The plug-in's start-up and its message entry.
#pragma once

#include <orvik/host_record.h>

namespace srx {

// What the exported main does: binds the record, registers the message
// entry, stays loaded with idle messages, and starts the terminal window and
// the ports when the host is new enough; the start-up result goes into the
// record.
void StartSrx(Handle recordHandle);
void SrxMessageEntry();

}  // namespace srx
