// OrvikCGI: the CGI program a web server starts for each request addressed
// to it.
#include "gateway_main.h"

#include <windows.h>

extern "C" int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
    return orvikcgi::GatewayMain(instance, previous, commandLine, show);
}
