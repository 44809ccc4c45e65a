// A Windows program for the start-up and text-mode output tests: it writes
// its command line and a header in text mode, switches standard output to
// binary and writes bytes that must arrive unchanged.
#include <io.h>
#include <windows.h>

#include <cstdio>

extern "C" int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show) {
    std::printf("[%s] %d %d\n", commandLine, show, instance != nullptr);
    std::fputs("Content-Type: text/plain\n\n", stdout);
    std::fflush(stdout);
    if (_setmode(_fileno(stdout), _O_BINARY) != _O_TEXT) return 2;
    std::fwrite("a\nb\r\n", 1, 5, stdout);
    return 7;
}
