// The gateway program: one web request from the CGI environment to the host
// and back.
#pragma once

#include <windows.h>

namespace orvikcgi {

// The program's entry; its exit code is 0 in every normal case.
int GatewayMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

}  // namespace orvikcgi
