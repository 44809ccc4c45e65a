// A Windows program that holds one top-level window, for the tests of the
// desktop shared between processes. Its command line is the window's class
// and caption ("CLASS CAPTION..."). It says "ready" once the window exists,
// renames the window for each input line "caption TEXT" (answering
// "renamed"), and ends at the end of its input without destroying it.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

extern "C" int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    std::string line = commandLine;
    size_t blank = line.find(' ');
    if (blank == std::string::npos) return 2;
    std::string className = line.substr(0, blank);
    std::string caption = line.substr(blank + 1);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = className.c_str();
    if (RegisterClassA(&windowClass) == 0) return 3;
    HWND window = CreateWindowExA(0, className.c_str(), caption.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) return 4;
    std::puts("ready");
    std::fflush(stdout);
    constexpr char kRename[] = "caption ";
    char request[256];
    while (std::fgets(request, sizeof request, stdin) != nullptr) {
        request[std::strcspn(request, "\r\n")] = '\0';
        if (std::strncmp(request, kRename, sizeof kRename - 1) != 0) continue;
        SetWindowTextA(window, request + sizeof kRename - 1);
        std::puts("renamed");
        std::fflush(stdout);
    }
    return 0;
}
