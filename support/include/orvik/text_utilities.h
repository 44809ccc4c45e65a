// Text utilities, missing values, waiting and stopping, object names.
#pragma once

#include <orvik/host_record.h>

// Request 48: non-zero when the user has asked the host to stop the running
// command. Long loops ask every so many iterations.
int32_t PollHostAbort();
