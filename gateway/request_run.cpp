#include "request_run.h"

namespace orvikcgi {

void RunCgiRequest(HWND, const char*, const char*, const char*) {
    // The host's reply is not turned into a response yet: the request ends
    // without one, and the gateway answers with its generic error page.
}

}  // namespace orvikcgi
