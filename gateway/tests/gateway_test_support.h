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
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

extern "C" const uint8_t orvik_resources_begin[];
extern "C" const uint8_t orvik_resources_end[];
extern char** environ;

namespace gateway_test {

// 13 December 2026, 08:05:09 UTC.
constexpr std::time_t kFixedTime = 1797149109;
inline std::time_t FixedClock() { return kFixedTime; }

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

}  // namespace gateway_test

namespace gateway_test {

// A gateway with its status window open, as the request states find it.
inline HWND OpenGateway(HINSTANCE instance) {
    HWND window = orvikcgi::CreateStatusWindow(instance);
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
