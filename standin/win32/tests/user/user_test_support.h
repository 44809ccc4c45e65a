// What the windowing layer's tests share: the module with the test dialogs,
// a fresh layer with the host's windows for each test, and a window class
// that records the messages it gets.
#pragma once

#include <standin/win32.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <span>
#include <vector>

extern "C" const uint8_t orvik_resources_begin[];
extern "C" const uint8_t orvik_resources_end[];

namespace user_test {

inline std::span<const uint8_t> DialogImage() {
    return {orvik_resources_begin, size_t(orvik_resources_end - orvik_resources_begin)};
}

struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Messages that the "Recorder" class's windows received, in order.
inline std::vector<Seen>& Log() {
    static std::vector<Seen> log;
    return log;
}

inline LRESULT CALLBACK RecorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Log().push_back({window, message, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

inline std::vector<UINT> MessagesOf(HWND window) {
    std::vector<UINT> out;
    for (const Seen& s : Log())
        if (s.window == window) out.push_back(s.message);
    return out;
}

class UserTest : public ::testing::Test {
protected:
    void SetUp() override {
        standin::win32::ResetAll();
        module = standin::win32::RegisterModule("C:\\Orvik\\Plug-ins\\libtest.so", DialogImage());
        host = standin::win32::CreateHostWindows();
        WNDCLASSA wc{};
        wc.lpfnWndProc = RecorderProc;
        wc.hInstance = module;
        wc.lpszClassName = "Recorder";
        wc.cbWndExtra = 8;
        ASSERT_NE(RegisterClassA(&wc), 0);
        Log().clear();
    }
    void TearDown() override {
        standin::win32::ResetAll();
        Log().clear();
    }

    HWND Recorder(DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr, int id = 0) {
        return CreateWindowExA(0, "Recorder", "recorder", style, 10, 20, 200, 100, parent,
                               reinterpret_cast<HMENU>(uintptr_t(id)), module, nullptr);
    }

    HMODULE module = nullptr;
    standin::win32::HostWindows host;
};

}  // namespace user_test
