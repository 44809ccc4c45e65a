// What the gateway's tests share: a fresh Windows layer and gateway for each
// test, the program's resources, a CGI environment of the test's own,
// standard output captured, and a fixed calendar clock.
#pragma once

#include "gateway_state.h"
#include "status_window.h"

#include <standin/win32.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <vector>

extern "C" const uint8_t orvik_resources_begin[];
extern "C" const uint8_t orvik_resources_end[];
extern char** environ;

namespace gateway_test {

// 13 December 2026, 08:05:09 UTC.
constexpr int64_t kFixedTime = 1797149109;
inline int64_t FixedClock() { return kFixedTime; }

// The process environment, replaced for as long as the object lives: the
// gateway reads the CGI variables and lists the environment from it.
class ScopedEnvironment {
public:
    ScopedEnvironment() : saved_(environ) { Set({}); }
    ~ScopedEnvironment() { environ = saved_; }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void Set(std::vector<std::string> entries) {
        entries_ = std::move(entries);
        pointers_.clear();
        for (std::string& e : entries_) pointers_.push_back(e.data());
        pointers_.push_back(nullptr);
        environ = pointers_.data();
    }
    void Add(const std::string& entry) {
        std::vector<std::string> entries = entries_;
        entries.push_back(entry);
        Set(std::move(entries));
    }

private:
    char** saved_;
    std::vector<std::string> entries_;
    std::vector<char*> pointers_;
};

inline std::span<const uint8_t> ProgramResources() {
    return {orvik_resources_begin, size_t(orvik_resources_end - orvik_resources_begin)};
}

class GatewayTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshLayer();
        orvikcgi::SetCalendarClock(FixedClock);
    }

    // The Windows layer and the gateway as a new process finds them, with
    // the program's module and standard output captured.
    void FreshLayer() {
        standin::win32::ResetAll();
        module = standin::win32::RegisterModule("C:\\Program Files\\Orvik\\orvikcgi.exe", ProgramResources());
        standin::win32::CaptureStandardOutput();
        orvikcgi::ResetGatewayState();
    }
    void TearDown() override {
        standin::win32::RestoreStandardStreams();
        ReportFailuresOnStandardError();
        orvikcgi::SetCalendarClock(nullptr);
        orvikcgi::ResetGatewayState();
        standin::win32::ResetAll();
    }

    // Google Test reports failures on standard output, which the test
    // captured: they are repeated where a person sees them.
    static void ReportFailuresOnStandardError() {
        const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
        for (int i = 0; i < result->total_part_count(); ++i) {
            const ::testing::TestPartResult& part = result->GetTestPartResult(i);
            if (part.failed())
                std::fprintf(stderr, "%s:%d: Failure\n%s\n", part.file_name() ? part.file_name() : "?",
                             part.line_number(), part.message());
        }
    }

    // Standard output since the last look, as the web server receives it.
    std::string Output() { return standin::win32::TakeCapturedOutput(); }

    HINSTANCE instance() const { return reinterpret_cast<HINSTANCE>(module); }

    ScopedEnvironment environment;
    HMODULE module = nullptr;
};

// LF as the C runtime's text mode writes it.
inline std::string TextMode(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The two error pages of a remote request, dated by the fixed clock.
inline const std::string kGenericPage = TextMode(
    "Content-Type: text/html\n"
    "Status: 500\n\n"
    "<HTML><HEAD><TITLE>Error 500 in OrvikCGI</TITLE></HEAD>\n"
    "<BODY>\n"
    "<H1>Error 500: Server application OrvikCGI error. Contact this site's administrator.</H1>\n"
    "<P>Current date and time: 26/12/13  8:05:09\n"
    "</BODY></HTML>\n");

inline const std::string kBusyPage = TextMode(
    "Content-Type: text/html\n"
    "Status: 500\n\n"
    "<HTML><HEAD><TITLE>Error 500 in OrvikCGI</TITLE></HEAD>\n"
    "<BODY>\n"
    "<H1>Error 500: Server application OrvikCGI is busy. Please try again after a little while.</H1>\n"
    "<P>Current date and time: 26/12/13  8:05:09\n"
    "</BODY></HTML>\n");

}  // namespace gateway_test

namespace gateway_test {

// Another gateway's window coming about or going while this gateway's
// status window is made or destroyed, as a gateway started at the same
// moment in another process would do it. The class is registered first
// with the test's own procedure, so that it runs the status dialog (the
// gateway's own registration is refused) and acts at those moments, once.
class Interleaving {
public:
    explicit Interleaving(HINSTANCE instance) : instance_(instance) {
        Current() = this;
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = Proc;
        windowClass.cbWndExtra = DLGWINDOWEXTRA;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = "OrvikCGI";
        EXPECT_NE(RegisterClassA(&windowClass), 0);
    }
    ~Interleaving() { Current() = nullptr; }
    Interleaving(const Interleaving&) = delete;
    Interleaving& operator=(const Interleaving&) = delete;

    // The other gateway's window, of the status window's class.
    HWND MakeOtherWindow(const char* caption) const {
        return CreateWindowExA(0, "OrvikCGI", caption, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, instance_, nullptr);
    }

    std::function<void()> whenMade;
    std::function<void()> whenDestroyed;

private:
    static Interleaving*& Current() {
        static Interleaving* current = nullptr;
        return current;
    }
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (Interleaving* i = Current()) {
            std::function<void()>* action =
                message == WM_CREATE ? &i->whenMade : message == WM_DESTROY ? &i->whenDestroyed : nullptr;
            if (action != nullptr && *action) std::exchange(*action, nullptr)();
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    HINSTANCE instance_;
};

// A gateway with its status window open, as the request states find it.
inline HWND OpenGateway(HINSTANCE instance) {
    bool busy = false;
    HWND window = orvikcgi::CreateStatusWindow(instance, busy);
    orvikcgi::Gateway().statusWindow = window;
    return window;
}

// Lets the other threads (the scripted hosts) handle what was posted to
// them, as they would meanwhile.
inline void LetHostsRun() {
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
}

// The status log's lines.
inline std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    const std::string& log = orvikcgi::Gateway().statusLog;
    for (size_t start = 0; start < log.size();) {
        size_t end = log.find("\r\n", start);
        if (end == std::string::npos) end = log.size();
        lines.push_back(log.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace gateway_test
