// OrvikCGI: the CGI program a web server starts for each request addressed
// to it.
#include "gateway_main.h"

#include <windows.h>

#include <csignal>

extern "C" int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    // A web server that closes the output early (its client went away)
    // makes the page's writes fail, as a write to a closed pipe fails on
    // Windows; the request then ends as any other does, with 0, rather than
    // being ended by the broken pipe.
    std::signal(SIGPIPE, SIG_IGN);
    return orvikcgi::GatewayMain(instance, previous, commandLine, show);
}
