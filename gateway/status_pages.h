// The pages the gateway answers with itself when the host does not: the
// error page (busy, or a failure) and the starting-up page of a request that
// asked not to wait for a starting host. Both are written to standard output
// in text mode with their CGI headers and mark the response as written.
#pragma once

#include <ctime>
#include <string>

namespace orvikcgi {

// The error page with its status; always answers 0.
int WriteErrorPage(int status, const char* message);
// The starting-up page: status 200 and a link (with a refresh) back to the
// same request, or back to the referring page.
void WriteStartingPage();

// The local date and time as the pages show it: the year's last two digits
// (00 to 99), month, day, hour, minute and second, "%02d/%02d/%02d
// %2d:%02d:%02d"; kNoDateText when the clock makes no local date.
inline constexpr const char* kNoDateText = "--/--/-- --:--:--";
std::string FormatCurrentTime();
std::string FormatDateTime(const std::tm& time);

}  // namespace orvikcgi
