// The run of the request in the host: its user function builds the reply,
// which becomes the HTTP response.
#pragma once

#include <windows.h>

namespace orvikcgi {

// Runs `function`(query variable, environment variable) in the host and
// writes its reply as the response; always ends the request.
void RunCgiRequest(HWND window, const char* function, const char* queryVariable,
                   const char* environmentVariable);

}  // namespace orvikcgi
