/*
 * Takes one web request from start to exit code. It fills the shared state from the registry and
 * the CGI input, creates the status window, posts that window the first request state and then
 * pumps messages, which drive the remaining work. Whatever ends the loop, outputWritten tells
 * whether a response went out; if not, a general error page does.
 */
#include "gateway_main.h"

#include "cgi_request.h"
#include "gateway_limits.h"
#include "gateway_state.h"
#include "host_path.h"
#include "status_pages.h"
#include "status_window.h"
#include "url_coding.h"

extern char** environ;

namespace orvikcgi {

namespace {

constexpr int kServerErrorStatus = 500;

int WriteGenericErrorPage() {
    return WriteErrorPage(kServerErrorStatus, "Server application OrvikCGI error. Contact this site's administrator.");
}

}  // namespace

int GatewayMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    // Must come first: it wipes every field the lines below fill.
    ResetGatewayState();
    GatewayState& g = Gateway();

    std::string path;
    g.hostPath = ReadHostPathFromRegistry(path, g.hostPathProblem) ? path : kHostProgramName;
    g.requestText = ReadRequestText();
    // A remote request never switches debug mode on: it would show the
    // server's environment on the error page.
    g.debug = GetQueryFlag("DEBUG", g.requestText) && IsLocalRequest();
    g.delay = GetQueryFlag("DELAY", g.requestText);

    bool busy = false;
    g.statusWindow = CreateStatusWindow(instance, busy);
    if (busy)
        return WriteErrorPage(kServerErrorStatus,
                              "Server application OrvikCGI is busy. Please try again after a little while.");
    if (g.statusWindow == nullptr) return WriteGenericErrorPage();
    g.environmentList = BuildEnvironmentList(environ);
    if (g.debug) ShowWindow(g.statusWindow, show);

    LogStatus("Starting...");
    LogStatus("Query String = [%s]", g.requestText.c_str());
    if (!g.hostPathProblem.empty()) LogStatus("%s; using %s", g.hostPathProblem.c_str(), kHostProgramName);

    // Posted rather than sent, so the work starts only when the loop below dispatches it.
    PostMessageA(g.statusWindow, QZ_CGI_STATE, kStateConnect, 0);
    MSG message{};
    BOOL running;
    // GetMessage answers 0 for a quit message and -1 for an error. Both end the loop, but only a
    // quit message carries an exit code.
    while ((running = GetMessageA(&message, nullptr, 0, 0)) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    int exitCode = running == 0 ? int(message.wParam) : 0;

    g.environmentList.clear();
    g.environmentList.shrink_to_fit();
    if (!g.outputWritten) return WriteGenericErrorPage();
    return exitCode;
}

}  // namespace orvikcgi
