// Marvo's host services inside the plug-in: the support library's routines
// and the host's exported routines.
#pragma once

#include "marvo_host.h"

namespace marvo {

MarvoHost& PluginHost();

}  // namespace marvo
