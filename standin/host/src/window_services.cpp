// The host's services around plug-in windows: help topics, the close
// question, recreation macros, and the window messages plug-ins show it.
#include "drawing/ports.h"
#include "request_families.h"

#include <standin/window_activations.h>

#include <algorithm>
#include <cstring>

namespace standin {

namespace {

// The window-name buffer of request 176 holds an object name.
constexpr size_t kWindowNameBuffer = 32;

void ShowHelp(Host& host, RequestCall& call) {
    HelpRequest r{call.Text(0) ? call.Text(0) : "", call.Text(1) ? call.Text(1) : "", call.Int(2)};
    call.note = r.file + ": " + r.topic;
    host.Windows().helpRequests.push_back(std::move(r));
}

void AskCloseAction(Host& host, RequestCall& call) {
    char* name = call.Pointer<char>(0);
    WindowServices& w = host.Windows();
    w.closeQuestions.push_back(name ? name : "");
    if (w.closeAnswers.empty()) {
        // Nobody is there to answer: the close is cancelled.
        call.note = "unscripted close question: cancelled";
        call.result = 0;
        return;
    }
    CloseAnswer answer = w.closeAnswers.front();
    w.closeAnswers.pop_front();
    if (answer.name && name != nullptr) CopyText(name, *answer.name, kWindowNameBuffer);
    call.result = answer.answer;
}

void StoreMacro(Host& host, RequestCall& call) {
    const char* name = call.Text(0);
    Handle text = call.HandleItem(1);
    if (name == nullptr || !host.Memory().IsHandle(text)) {
        call.result = nilHandleErr;
        return;
    }
    // The host keeps a copy; the text ends at the block's end or at a zero
    // byte, whichever comes first.
    size_t size = size_t(host.Memory().HandleSize(text));
    const char* bytes = *text;
    size_t length = size_t(std::find(bytes, bytes + size, '\0') - bytes);
    host.Windows().recreationMacros.Keep(name, std::string(bytes, length));
    call.note = name;
    call.result = 0;
}

}  // namespace

std::vector<WindowActivation>& PendingActivations() {
    static std::vector<WindowActivation> pending;
    return pending;
}

void SendWindowActivations(Host& host) {
    std::vector<WindowActivation> pending;
    pending.swap(PendingActivations());
    constexpr int16_t kActivateEvent = 514;
    for (const WindowActivation& a : pending) {
        if (!IsWindow(a.window)) continue;
        for (Plugin* p : host.Plugins())
            if (p->module == a.module && p->HasEntry() && p->startupResult == 0)
                host.Send(*p, kActivateEvent, {int32_t(reinterpret_cast<uintptr_t>(a.window)), a.active ? 1 : 0});
    }
}

void RegisterWindowServiceRequests(Host& host) {
    host.SetRequestHandler(175, [&host](RequestCall& call) { ShowHelp(host, call); });
    host.SetRequestHandler(176, [&host](RequestCall& call) { AskCloseAction(host, call); });
    host.SetRequestHandler(179, [&host](RequestCall& call) { StoreMacro(host, call); });
}

}  // namespace standin

extern "C" int32_t HandleQelWinMessage(HMODULE module, HWND window, UINT message, WPARAM wParam,
                                       LPARAM lParam, int32_t phase) {
    // The host's processing of plug-in windows: a window's port keeps the
    // size of its client area, and a window that comes to the front or
    // leaves it is told so (514) once the window has taken the change.
    standin::TheHost().Windows().windowMessages.push_back({module, window, message, wParam, lParam, phase});
    if (message == WM_SIZE) standin::drawing::UpdateWindowPortRect(window);
    if (message == WM_MDIACTIVATE && phase == 1) {
        if (reinterpret_cast<HWND>(wParam) == window) standin::PendingActivations().push_back({module, window, false});
        if (reinterpret_cast<HWND>(lParam) == window) standin::PendingActivations().push_back({module, window, true});
    }
    return 0;
}
