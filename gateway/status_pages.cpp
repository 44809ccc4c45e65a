#include "status_pages.h"

#include "cgi_request.h"
#include "gateway_limits.h"
#include "gateway_state.h"
#include "html_text.h"

#include <direct.h>

#include <algorithm>
#include <cstdio>
#include <strings.h>

extern char** environ;

namespace orvikcgi {

namespace {

constexpr const char* kProgramName = "OrvikCGI";

// Only a web address is offered as a link back: any other scheme in a
// browser-supplied referrer would run in the page's context.
bool IsWebAddress(const std::string& url) {
    return strncasecmp(url.c_str(), "http://", 7) == 0 || strncasecmp(url.c_str(), "https://", 8) == 0;
}

// The script's own address, from the server's environment, is linked under
// the same rule: a path of this server ("/cgi-bin/x", not "//other/x") or a
// web address; anything else is taken as no script name.
bool IsLinkableScript(const std::string& name) {
    if (name.size() >= 1 && name[0] == '/') return name.size() == 1 || name[1] != '/';
    return IsWebAddress(name);
}

void WriteLocalDiagnostics(const GatewayState& state) {
    if (!state.requestText.empty()) {
        std::fputs("<H2>Standard Input</H2>\n", stdout);
        std::printf("<PRE>%s\n</PRE>\n", HtmlEscape(state.requestText).c_str());
    }
    std::fputs("<H2>Environment Variables</H2>\n", stdout);
    std::fputs("<PRE>\n", stdout);
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        std::printf("%s\n", HtmlEscape(*entry).c_str());
    std::fputs("</PRE>\n", stdout);
    std::fputs("<H2>Miscellaneous Information</H2>\n", stdout);
    char directory[kWorkingDirectoryBufferSize];
    if (_getcwd(directory, int(sizeof directory)) != nullptr)
        std::printf("<P>Working directory: %s\n", HtmlEscape(directory).c_str());
    else
        std::perror("_getcwd error");
}

}  // namespace

int WriteErrorPage(int status, const char* message) {
    GatewayState& state = Gateway();
    std::fputs("Content-Type: text/html\n", stdout);
    std::printf("Status: %d\n\n", status);
    std::printf("<HTML><HEAD><TITLE>Error %d in %s</TITLE></HEAD>\n", status, kProgramName);
    std::fputs("<BODY>\n", stdout);
    std::printf("<H1>Error %d: %s</H1>\n", status, HtmlEscape(message).c_str());
    // Diagnostics go only to a browser on the server's own machine, debug
    // mode or not.
    if (IsLocalRequest()) WriteLocalDiagnostics(state);
    std::printf("<P>Current date and time: %s\n", FormatCurrentTime().c_str());
    std::fputs("</BODY></HTML>\n", stdout);
    state.outputWritten = true;
    return 0;
}

void WriteStartingPage() {
    GatewayState& state = Gateway();
    std::fputs("Content-Type: text/html\n", stdout);
    std::fputs("Status: 200\n\n", stdout);
    std::printf("<HTML><HEAD><TITLE>Starting Server Program %s</TITLE>", kProgramName);
    std::string scriptName = CopyEnvironmentValue("SCRIPT_NAME", kPageVariableBufferSize, false);
    bool linkToRequest = !state.requestText.empty() && !scriptName.empty() && IsLinkableScript(scriptName);
    int delay = 0;
    std::string script, query;
    if (linkToRequest) {
        delay = std::max(GetQueryNumber("DELAY", state.requestText), kMinimumRefreshSeconds);
        script = HtmlEscape(UrlSafe(scriptName, UrlPart::Path));
        query = HtmlEscape(UrlSafe(state.requestText, UrlPart::Query));
        std::printf("<META HTTP-EQUIV=\"Refresh\" CONTENT=\"%d; URL=%s?%s\">", delay, script.c_str(),
                    query.c_str());
    }
    std::fputs("</HEAD>\n<BODY>\n", stdout);
    std::printf("<H1>%s is starting up.</H1>\n", kProgramName);
    if (linkToRequest) {
        std::printf("<P>Please <A HREF=\"%s?%s\">click here to try again.</A></P>\n", script.c_str(),
                    query.c_str());
        std::printf("<P>(After %d seconds, most browsers will automatically take you there.)</P>\n",
                    delay);
    } else {
        std::string referer = CopyEnvironmentValue("HTTP_REFERER", kPageVariableBufferSize, false);
        if (!referer.empty() && IsWebAddress(referer)) {
            std::printf("<P>Please <A HREF=\"%s\">click here to go back</A>, and try again.</P>\n",
                        HtmlEscape(UrlSafe(referer, UrlPart::Whole)).c_str());
            std::fputs("<P>(Or click your Back button.)</P>\n", stdout);
        } else {
            std::fputs("<P>Please click your Back button and try again.</P>\n", stdout);
        }
    }
    std::fputs("</BODY></HTML>\n", stdout);
    state.outputWritten = true;
}

std::string FormatDateTime(const std::tm& time) {
    char text[64];
    // A two-digit year: the years since 1900 pass 99 from 2000 on, and go
    // below 0 before 1900, where the remainder is taken up into 00 ... 99
    // (1899 is 99, year 1 is 01).
    const int year = (time.tm_year % 100 + 100) % 100;
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %2d:%02d:%02d", year, time.tm_mon + 1, time.tm_mday,
                  time.tm_hour, time.tm_min, time.tm_sec);
    return text;
}

std::string FormatCurrentTime() {
    const std::time_t now = std::time_t(CalendarNow());
    std::tm local{};
    // A clock past every year the calendar's fields hold (some 2^31 years
    // either way) makes no date: the line says so in the date's own shape
    // rather than show fields that were never filled.
    if (localtime_r(&now, &local) == nullptr) return kNoDateText;
    return FormatDateTime(local);
}

}  // namespace orvikcgi
