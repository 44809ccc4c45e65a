// Text utilities, missing values, waiting and stopping, object names.
#include <orvik/text_utilities.h>

int32_t PollHostAbort() { return HostCall0(48); }
