// The program run as a web server runs it: a process with the CGI
// variables as its whole environment, its page on standard output. The date
// line is fixed with libfaketime, which the project's package list installs.
#include "child_process.h"
#include "gateway_test_support.h"

#include <sys/stat.h>

namespace {

using gateway_test::ProgramRun;
using gateway_test::RunProgram;
using gateway_test::TextMode;

const std::string kProgram = std::string(ORVIK_BINARY_DIR) + "/bin/orvikcgi";
const std::string kFakeTime = "/usr/lib/i386-linux-gnu/faketime/libfaketime.so.1";

// The variables that fix the clock (and keep the sanitizers' start-up
// checks quiet about the preloaded library), added to the CGI variables.
std::vector<std::string> WithFixedClock(std::vector<std::string> variables) {
    variables.push_back("LD_PRELOAD=" + kFakeTime);
    variables.push_back("FAKETIME=2026-12-13 08:05:09");
    variables.push_back("TZ=UTC");
    variables.push_back("ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0");
    return variables;
}

struct ProcessCase {
    const char* name;
    std::vector<std::string> variables;
    std::string input;
    std::string page;
};

TEST(OrvikCgiProcess, WritesTheExpectedPageByteForByte) {
    struct stat info;
    ASSERT_EQ(stat(kFakeTime.c_str(), &info), 0) << "libfaketime:i386 is missing: run scripts/setup";
    const ProcessCase cases[] = {
        {"a GET with no host and no way to wait",
         {"REQUEST_METHOD=GET", "QUERY_STRING=a=1&DEBUG=1"},
         "",
         "Content-Type: text/html\n"
         "Status: 500\n\n"
         "<HTML><HEAD><TITLE>Error 500 in OrvikCGI</TITLE></HEAD>\n"
         "<BODY>\n"
         "<H1>Error 500: Server application OrvikCGI error. Contact this site's administrator.</H1>\n"
         "<P>Current date and time: 26/12/13  8:05:09\n"
         "</BODY></HTML>\n"},
        {"a GET that asked not to wait",
         {"REQUEST_METHOD=GET", "QUERY_STRING=DELAY=5&x=%3C", "SCRIPT_NAME=/cgi-bin/orvikcgi"},
         "",
         "Content-Type: text/html\n"
         "Status: 200\n\n"
         "<HTML><HEAD><TITLE>Starting Server Program OrvikCGI</TITLE>"
         "<META HTTP-EQUIV=\"Refresh\" CONTENT=\"5; URL=/cgi-bin/orvikcgi?DELAY=5&amp;x=%3C\"></HEAD>\n"
         "<BODY>\n"
         "<H1>OrvikCGI is starting up.</H1>\n"
         "<P>Please <A HREF=\"/cgi-bin/orvikcgi?DELAY=5&amp;x=%3C\">click here to try again.</A></P>\n"
         "<P>(After 5 seconds, most browsers will automatically take you there.)</P>\n"
         "</BODY></HTML>\n"},
        {"a POST body that asked not to wait",
         {"REQUEST_METHOD=POST", "CONTENT_LENGTH=16", "HTTP_REFERER=http://localhost/form.html"},
         "DELAY=ON&v=a b c",
         "Content-Type: text/html\n"
         "Status: 200\n\n"
         "<HTML><HEAD><TITLE>Starting Server Program OrvikCGI</TITLE></HEAD>\n"
         "<BODY>\n"
         "<H1>OrvikCGI is starting up.</H1>\n"
         "<P>Please <A HREF=\"http://localhost/form.html\">click here to go back</A>, and try again.</P>\n"
         "<P>(Or click your Back button.)</P>\n"
         "</BODY></HTML>\n"},
    };
    for (const ProcessCase& c : cases) {
        ProgramRun run = RunProgram(kProgram, {}, WithFixedClock(c.variables), c.input);
        ASSERT_TRUE(run.started) << c.name;
        EXPECT_EQ(run.exitCode, 0) << c.name;
        EXPECT_EQ(run.output, TextMode(c.page)) << c.name;
    }
}

}  // namespace
