#include "status_window.h"

#include "dde_client.h"
#include "gateway_limits.h"
#include "gateway_state.h"
#include "host_variables.h"
#include "request_run.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace orvikcgi {

namespace {

constexpr const char* kWindowClassName = "OrvikCGI";
constexpr const char* kWindowCaption = "Orvik CGI Status";
constexpr const char* kDialogTemplateName = "ORVIKCGI";

// The names the host's user function finds the request under.
constexpr const char* kEnvironmentVariableName = "QZ_EnvironmentList";
constexpr const char* kQueryVariableName = "QZ_QueryString";
constexpr const char* kRequestFunctionName = "QZ_CGI";

// Runs one state and answers the next.
WPARAM RunRequestState(HWND window, WPARAM state) {
    GatewayState& g = Gateway();
    switch (state) {
    case kStateConnect:
        return StartConnect(window) == 0 ? kStateSetVariables : kStateDone;
    case kStateSetVariables: {
        int result = SetHostStringVariable(window, kEnvironmentVariableName, g.environmentList);
        if (result == 0) result = SetHostStringVariable(window, kQueryVariableName, g.requestText);
        return result == 0 ? kStateRun : kStateDone;
    }
    case kStateRun:
        RunCgiRequest(window, kRequestFunctionName, kQueryVariableName, kEnvironmentVariableName);
        return kStateDone;
    default:
        LogStatus("Unknown QZ_CGI_STATE value: %d", int(state));
        return kStateDone;
    }
}

// A host's answer to the initiate broadcast: the application and topic
// atoms it added for the answer are the receiver's to delete.
void AcceptInitiateAnswer(HWND window, HWND host, LPARAM lParam) {
    GatewayState& g = Gateway();
    if (g.serverWindow == nullptr) {
        g.serverWindow = host;
    } else {
        // A second host answered too: the first one serves, and the second
        // is told at once that its conversation is over.
        PostMessageA(host, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(window), 0);
    }
    GlobalDeleteAtom(LOWORD(lParam));
    GlobalDeleteAtom(HIWORD(lParam));
}

}  // namespace

HWND CreateStatusWindow(HINSTANCE instance, bool& busy) {
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = StatusWindowProc;
    windowClass.cbWndExtra = DLGWINDOWEXTRA;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClassName;
    // Registered already (by an earlier window of this program) is fine.
    RegisterClassA(&windowClass);
    busy = StatusWindowExists();
    if (busy) return nullptr;
    // No dialog procedure: the class's window procedure runs the dialog.
    HWND window = CreateDialogParamA(instance, kDialogTemplateName, nullptr, nullptr, 0);
    // Two gateways started together may both have looked before either
    // window existed. The one whose window came first (it stands below the
    // other in the z-order) goes on; the later one steps back as busy.
    if (window != nullptr && FindWindowExA(nullptr, window, kWindowClassName, kWindowCaption) != nullptr) {
        DestroyWindow(window);
        busy = true;
        return nullptr;
    }
    return window;
}

bool StatusWindowExists() { return FindWindowA(kWindowClassName, kWindowCaption) != nullptr; }

void AppendStatusLog(const char* line) {
    GatewayState& g = Gateway();
    if (line == nullptr || g.statusWindow == nullptr || !IsWindow(g.statusWindow)) return;
    constexpr size_t kLineEndLength = 2;
    size_t length = std::strlen(line);
    if (g.statusLog.size() + length + kLineEndLength > kStatusLogCapacity) {
        g.statusLog.clear();
        if (g.debug) Sleep(kDebugLinePauseMilliseconds);
    }
    size_t room = kStatusLogCapacity - kLineEndLength - g.statusLog.size();
    g.statusLog.append(line, std::min(length, room));
    g.statusLog += "\r\n";

    HWND window = g.statusWindow;
    SetDlgItemTextA(window, kStatusLogEditId, g.statusLog.c_str());
    UpdateWindow(GetDlgItem(window, kStatusLogEditId));
    WPARAM end = g.statusLog.size();
    SendDlgItemMessageA(window, kStatusLogEditId, EM_SETSEL, end, LPARAM(end));
    SendDlgItemMessageA(window, kStatusLogEditId, EM_SCROLLCARET, 0, 0);
    if (g.debug) Sleep(kDebugLinePauseMilliseconds);
}

void LogStatus(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    va_copy(copy, arguments);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line(length > 0 ? size_t(length) : 0, '\0');
    if (length > 0) std::vsnprintf(line.data(), line.size() + 1, format, arguments);
    va_end(arguments);
    AppendStatusLog(line.c_str());
}

LRESULT CALLBACK StatusWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    GatewayState& g = Gateway();
    switch (message) {
    case QZ_CGI_STATE: {
        WPARAM next = RunRequestState(window, wParam);
        if (next != kStateDone) {
            PostMessageA(window, QZ_CGI_STATE, next, 0);
        } else {
            if (g.debug) Sleep(kDebugClosePauseMilliseconds);
            DestroyWindow(window);
        }
        return 0;
    }
    case WM_DDE_ACK:
        // Only the answers to the initiate broadcast come here; the waits of
        // the conversation take theirs from the queue themselves.
        if (g.initiating) AcceptInitiateAnswer(window, reinterpret_cast<HWND>(wParam), lParam);
        return 0;
    case WM_DDE_TERMINATE:
        if (g.serverWindow != nullptr && reinterpret_cast<HWND>(wParam) == g.serverWindow)
            EndConversation(window);
        return 0;
    case WM_DESTROY:
        EndConversation(window);
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace orvikcgi
