/*
 * These tests pin the error page, the starting page and the text helpers under them byte for byte.
 * A test sets the request's environment and text, calls the page writer and compares what Output()
 * returns with a complete page, so an extra line fails as surely as a missing one. The pages print
 * the time through FormatCurrentTime, which is why the date line is tested first, on given fields
 * and then on a replaced clock. UrlSafe and HtmlEscape come last; the page cases show the two
 * applied together.
 */
#include "gateway_test_support.h"
#include "html_text.h"
#include "status_pages.h"

#include <cstdint>

namespace {

using namespace orvikcgi;
using gateway_test::GatewayTest;
using gateway_test::TextMode;

class StatusPages : public GatewayTest {};

// The calendar values are as people write them; the loop turns them into the offsets std::tm
// wants.
struct DateCase {
    int year, month, day, hour, minute, second;
    const char* line;
};

TEST(PageDateLine, ShowsTheYearInTwoDigitsAndAnUnpaddedHour) {
    // The hour is filled with a blank, not a zero, so 8 o'clock leaves two blanks after the date
    // and 23 o'clock one, and the line keeps its 17 characters. The lowest year, -2147481748, is
    // the one whose tm_year is exactly the smallest 32-bit int: adding 1900 back is harmless, but
    // a plain remainder by 100 gives -48, which has to become 52.
    const DateCase cases[] = {
        {2026, 12, 13, 8, 5, 9, "26/12/13  8:05:09"},
        {1999, 1, 2, 23, 59, 59, "99/01/02 23:59:59"},
        {1905, 7, 4, 12, 0, 1, "05/07/04 12:00:01"},
        {2000, 2, 29, 0, 0, 0, "00/02/29  0:00:00"},
        {2105, 3, 1, 9, 10, 11, "05/03/01  9:10:11"},
        // Years before 1900 and before year 1 still give their last two
        // digits, 00 to 99.
        {1899, 12, 31, 23, 59, 59, "99/12/31 23:59:59"},
        {1801, 6, 7, 1, 2, 3, "01/06/07  1:02:03"},
        {1, 1, 1, 0, 0, 0, "01/01/01  0:00:00"},
        {0, 12, 31, 23, 59, 59, "00/12/31 23:59:59"},
        {-1, 6, 15, 1, 0, 0, "99/06/15  1:00:00"},
        {-2147481748, 1, 1, 0, 0, 0, "52/01/01  0:00:00"},
    };
    for (const DateCase& c : cases) {
        // The weekday and day of the year stay zero even where the date contradicts them, so the
        // formatter has to work from the six fields set here alone.
        std::tm time{};
        time.tm_year = c.year - 1900;
        time.tm_mon = c.month - 1;
        time.tm_mday = c.day;
        time.tm_hour = c.hour;
        time.tm_min = c.minute;
        time.tm_sec = c.second;
        EXPECT_EQ(FormatDateTime(time), c.line);
    }
}

TEST_F(StatusPages, TheDateLineReadsTheLocalTimeOfTheClock) {
    // The tests run with TZ=UTC; the fixed clock is 13 December 2026, 08:05:09 UTC.
    EXPECT_EQ(FormatCurrentTime(), "26/12/13  8:05:09");
}

// The clock reads this variable, so one function installed once can answer with a different second
// for each case.
int64_t theFarClock = 0;
int64_t FarClock() { return theFarClock; }

// The clock at the ends of what it can hold: a date the local time can be
// made of shows it, with a year of two digits 00 to 99 however far before
// 1900; a time no year of the calendar holds shows the fixed text, never
// the fields of a date that was not made.
TEST_F(StatusPages, TheDateLineAtTheEndsOfTheClock) {
    struct ClockCase {
        int64_t seconds;
        const char* line;
    };
    // The seconds count from 1 January 1970 UTC, so -1 is the last second of 1969. The two limits
    // are where tm_year reaches the ends of a 32-bit int: the last year is 2147483647 + 1900 =
    // 2147485547, shown as 47. One second beyond either limit there is no date to show, and the
    // fixed text keeps the same 17 characters.
    const ClockCase cases[] = {
        {-1, "69/12/31 23:59:59"},
        {-2208988801, "99/12/31 23:59:59"},           // the last second of 1899
        {-62135596800, "01/01/01  0:00:00"},          // 1 January of year 1
        {-62135596801, "00/12/31 23:59:59"},          // the last second of year 0
        {-62184495600, "99/06/15  1:00:00"},          // year -1
        {-67768040609740800, "52/01/01  0:00:00"},    // the first second a local date holds
        {67768036191676799, "47/12/31 23:59:59"},     // the last one
        {-67768040609740801, "--/--/-- --:--:--"},
        {67768036191676800, "--/--/-- --:--:--"},
        {INT64_MAX, "--/--/-- --:--:--"},
        {INT64_MIN, "--/--/-- --:--:--"},
    };
    SetCalendarClock(FarClock);
    for (const ClockCase& c : cases) {
        theFarClock = c.seconds;
        // The clock changes between calls, so the time must be read afresh at each one. The
        // seconds are added to the message because four cases share the same fixed text.
        EXPECT_EQ(FormatCurrentTime(), c.line) << c.seconds;
    }
}

TEST_F(StatusPages, ARemoteRequestGetsOnlyTheHeadingTheMessageAndTheDate) {
    // The two addresses differ, which makes the request a remote one. SECRET stands for what such
    // a caller must not be shown, and the request text below is set for the same reason: both
    // exist here and must be absent from the page.
    environment.Set({"REMOTE_ADDR=10.0.0.7", "LOCAL_ADDR=10.0.0.1", "SECRET=s"});
    Gateway().requestText = "a=1";
    EXPECT_EQ(WriteErrorPage(500, "Server application OrvikCGI error. Contact this site's administrator."), 0);
    // The expected text is written with bare line feeds and TextMode brings it to the line ends
    // that Output() holds, which are CR LF as the searches further down show.
    EXPECT_EQ(Output(), TextMode("Content-Type: text/html\n"
                                 "Status: 500\n\n"
                                 "<HTML><HEAD><TITLE>Error 500 in OrvikCGI</TITLE></HEAD>\n"
                                 "<BODY>\n"
                                 "<H1>Error 500: Server application OrvikCGI error. Contact this site's "
                                 "administrator.</H1>\n"
                                 "<P>Current date and time: 26/12/13  8:05:09\n"
                                 "</BODY></HTML>\n"));
    EXPECT_TRUE(Gateway().outputWritten);
}

TEST_F(StatusPages, ALocalRequestSeesItsTextTheEnvironmentAndTheDirectoryEscaped) {
    // Equal addresses make the request local, which adds the three diagnostic sections. The value
    // holds the four characters HTML escaping replaces, so a variable copied as it stands would
    // show up in the comparison.
    environment.Set({"REMOTE_ADDR=127.0.0.1", "LOCAL_ADDR=127.0.0.1", "HTTP_X=<b>&\"q\""});
    Gateway().requestText = "a=<script>&b=1";
    WriteErrorPage(500, "Server application OrvikCGI is busy. Please try again after a little while.");
    // The order of the sections is part of the check: request text, environment in the order it
    // was set, working directory, then the date line that the remote page has too.
    EXPECT_EQ(Output(), TextMode("Content-Type: text/html\n"
                                 "Status: 500\n\n"
                                 "<HTML><HEAD><TITLE>Error 500 in OrvikCGI</TITLE></HEAD>\n"
                                 "<BODY>\n"
                                 "<H1>Error 500: Server application OrvikCGI is busy. Please try again after a "
                                 "little while.</H1>\n"
                                 "<H2>Standard Input</H2>\n"
                                 "<PRE>a=&lt;script&gt;&amp;b=1\n</PRE>\n"
                                 "<H2>Environment Variables</H2>\n"
                                 "<PRE>\n"
                                 "REMOTE_ADDR=127.0.0.1\n"
                                 "LOCAL_ADDR=127.0.0.1\n"
                                 "HTTP_X=&lt;b&gt;&amp;&quot;q&quot;\n"
                                 "</PRE>\n"
                                 "<H2>Miscellaneous Information</H2>\n"
                                 "<P>Working directory: C:\\\n"
                                 "<P>Current date and time: 26/12/13  8:05:09\n"
                                 "</BODY></HTML>\n"));
}

TEST_F(StatusPages, ALocalRequestWithoutTextHasNoStandardInputSection) {
    // No request text is set here; the test relies on the fixture starting with an empty one. The
    // IPv6 loopback address on both sides counts as local just as the IPv4 one does.
    environment.Set({"REMOTE_ADDR=::1", "LOCAL_ADDR=::1"});
    WriteErrorPage(500, "m");
    std::string page = Output();
    EXPECT_EQ(page.find("Standard Input"), std::string::npos);
    // The match runs from the heading to the closing tag, so it also proves that the two variables
    // are the whole list.
    EXPECT_NE(page.find("<H2>Environment Variables</H2>\r\n<PRE>\r\nREMOTE_ADDR=::1\r\nLOCAL_ADDR=::1\r\n</PRE>"),
              std::string::npos);
    EXPECT_NE(page.find("<P>Working directory: C:\\\r\n"), std::string::npos);
}

// The variables are the complete environment of one request. The middle begins inside the head,
// because the refresh tag, when there is one, stands directly after the title.
struct StartingCase {
    const char* name;
    std::vector<std::string> variables;
    std::string requestText;
    std::string middle;  // what stands between the title and the end of the page
};

// The page has three forms. With request text and a script name that is a local path or a web
// address, it links to that request and refreshes by itself. Otherwise it links to a referrer that
// is a web address, without a refresh. With neither, it only names the Back button. A script name
// alone is not enough: /o with empty request text gives the third form.
TEST_F(StatusPages, TheStartingPageLinksBackToTheRequestOrTheReferrer) {
    // The waits tried are 1 and ON, which become 3 seconds, and 4, 5 and 10, which stay as given;
    // the link still carries the DELAY value as it was sent. Link text is encoded twice: first for
    // the URL, so a quote becomes %22, then for HTML, so the & between parameters becomes &amp;.
    // In the script name ? and # are encoded as well, since a bare one would end the path early;
    // in the query ? may stay.
    const StartingCase cases[] = {
        {"DELAY=1 refreshes after 3 seconds",
         {"SCRIPT_NAME=/cgi-bin/orvikcgi"},
         "DELAY=1&x=2",
         "<META HTTP-EQUIV=\"Refresh\" CONTENT=\"3; URL=/cgi-bin/orvikcgi?DELAY=1&amp;x=2\">"
         "</HEAD>\n<BODY>\n<H1>OrvikCGI is starting up.</H1>\n"
         "<P>Please <A HREF=\"/cgi-bin/orvikcgi?DELAY=1&amp;x=2\">click here to try again.</A></P>\n"
         "<P>(After 3 seconds, most browsers will automatically take you there.)</P>\n"},
        {"DELAY=10 stays 10",
         {"SCRIPT_NAME=/cgi-bin/orvikcgi"},
         "DELAY=10",
         "<META HTTP-EQUIV=\"Refresh\" CONTENT=\"10; URL=/cgi-bin/orvikcgi?DELAY=10\">"
         "</HEAD>\n<BODY>\n<H1>OrvikCGI is starting up.</H1>\n"
         "<P>Please <A HREF=\"/cgi-bin/orvikcgi?DELAY=10\">click here to try again.</A></P>\n"
         "<P>(After 10 seconds, most browsers will automatically take you there.)</P>\n"},
        {"DELAY=ON refreshes after 3 seconds",
         {"SCRIPT_NAME=/o"},
         "DELAY=ON",
         "<META HTTP-EQUIV=\"Refresh\" CONTENT=\"3; URL=/o?DELAY=ON\">"
         "</HEAD>\n<BODY>\n<H1>OrvikCGI is starting up.</H1>\n"
         "<P>Please <A HREF=\"/o?DELAY=ON\">click here to try again.</A></P>\n"
         "<P>(After 3 seconds, most browsers will automatically take you there.)</P>\n"},
        {"no script name: back to the referrer",
         {"HTTP_REFERER=http://example.test/form.html?a=1&b=2"},
         "DELAY=5",
         "</HEAD>\n<BODY>\n<H1>OrvikCGI is starting up.</H1>\n"
         "<P>Please <A HREF=\"http://example.test/form.html?a=1&amp;b=2\">click here to go back</A>, and "
         "try again.</P>\n"
         "<P>(Or click your Back button.)</P>\n"},
        {"no request text and no referrer",
         {"SCRIPT_NAME=/o"},
         "",
         "</HEAD>\n<BODY>\n<H1>OrvikCGI is starting up.</H1>\n"
         "<P>Please click your Back button and try again.</P>\n"},
        {"a referrer that is no web address is not linked",
         {"HTTP_REFERER=javascript:alert(1)"},
         "",
         "</HEAD>\n<BODY>\n<H1>OrvikCGI is starting up.</H1>\n"
         "<P>Please click your Back button and try again.</P>\n"},
        {"outside text cannot leave its attribute",
         {"SCRIPT_NAME=/o\"><x?#", "HTTP_REFERER=http://a/\"onclick=\"x"},
         "DELAY=4&v=\"><script>alert(1)</script>#",
         "<META HTTP-EQUIV=\"Refresh\" CONTENT=\"4; URL=/o%22%3E%3Cx%3F%23?DELAY=4&amp;v=%22%3E%3Cscript%3Ealert(1)"
         "%3C/script%3E%23\">"
         "</HEAD>\n<BODY>\n<H1>OrvikCGI is starting up.</H1>\n"
         "<P>Please <A HREF=\"/o%22%3E%3Cx%3F%23?DELAY=4&amp;v=%22%3E%3Cscript%3Ealert(1)%3C/script%3E%23\">click "
         "here to try again.</A></P>\n"
         "<P>(After 4 seconds, most browsers will automatically take you there.)</P>\n"},
        {"a script name with another scheme is not linked: back to the referrer",
         {"SCRIPT_NAME=javascript:alert(1)//", "HTTP_REFERER=http://example.test/f.html"},
         "DELAY=5",
         "</HEAD>\n<BODY>\n<H1>OrvikCGI is starting up.</H1>\n"
         "<P>Please <A HREF=\"http://example.test/f.html\">click here to go back</A>, and try again.</P>\n"
         "<P>(Or click your Back button.)</P>\n"},
        {"a script name that leads to another server is not linked",
         {"SCRIPT_NAME=//other.test/x"},
         "DELAY=5",
         "</HEAD>\n<BODY>\n<H1>OrvikCGI is starting up.</H1>\n"
         "<P>Please click your Back button and try again.</P>\n"},
        {"a data address as the script name is not linked",
         {"SCRIPT_NAME=data:text/html,<b>x</b>"},
         "DELAY=5",
         "</HEAD>\n<BODY>\n<H1>OrvikCGI is starting up.</H1>\n"
         "<P>Please click your Back button and try again.</P>\n"},
        {"a script name that is a web address is linked",
         {"SCRIPT_NAME=https://www.example.test/cgi-bin/o"},
         "DELAY=5",
         "<META HTTP-EQUIV=\"Refresh\" CONTENT=\"5; URL=https://www.example.test/cgi-bin/o?DELAY=5\">"
         "</HEAD>\n<BODY>\n<H1>OrvikCGI is starting up.</H1>\n"
         "<P>Please <A HREF=\"https://www.example.test/cgi-bin/o?DELAY=5\">click here to try again.</A></P>\n"
         "<P>(After 5 seconds, most browsers will automatically take you there.)</P>\n"},
        {"a referrer's quote is encoded",
         {"HTTP_REFERER=https://a/\"onclick=\"x <"},
         "",
         "</HEAD>\n<BODY>\n<H1>OrvikCGI is starting up.</H1>\n"
         "<P>Please <A HREF=\"https://a/%22onclick=%22x%20%3C\">click here to go back</A>, and try again.</P>\n"
         "<P>(Or click your Back button.)</P>\n"},
    };
    for (const StartingCase& c : cases) {
        // Nothing of the previous case may remain: the case without a referrer follows directly
        // after one that has it.
        environment.Set(c.variables);
        Gateway().requestText = c.requestText;
        // Cleared so that the check at the end proves this page set the flag, not the page of the
        // pass before.
        Gateway().outputWritten = false;
        WriteStartingPage();
        // One page alone is expected, so the output of earlier passes must not be in what Output()
        // returns.
        EXPECT_EQ(Output(), TextMode("Content-Type: text/html\nStatus: 200\n\n"
                                     "<HTML><HEAD><TITLE>Starting Server Program OrvikCGI</TITLE>" +
                                     c.middle + "</BODY></HTML>\n"))
            << c.name;
        EXPECT_TRUE(Gateway().outputWritten) << c.name;
    }
}

struct EscapeCase {
    std::string text;
    UrlPart part;
    std::string safe;
};

TEST(PageText, UrlPartsKeepOnlyTheirOwnDelimiters) {
    // A percent sign is kept, so %41 in a query is not encoded a second time. The # is encoded in
    // a path and in a query, where it would start a fragment, but kept in a whole address; the ?
    // is encoded only in a path. Blanks, control bytes, DEL and bytes above 0x7F are encoded,
    // shown here for a query.
    const EscapeCase cases[] = {
        {"/cgi-bin/o?x#y", UrlPart::Path, "/cgi-bin/o%3Fx%23y"},
        {"a=1&b=%41?c#d", UrlPart::Query, "a=1&b=%41?c%23d"},
        {"http://h/p?q=1#f", UrlPart::Whole, "http://h/p?q=1#f"},
        {std::string("a b\x01\xE9\x7F"), UrlPart::Query, "a%20b%01%E9%7F"},
        {"\"<>\\^`{|}", UrlPart::Whole, "%22%3C%3E%5C%5E%60%7B%7C%7D"},
    };
    for (const EscapeCase& c : cases) EXPECT_EQ(UrlSafe(c.text, c.part), c.safe) << c.text;
    // The apostrophe stays as it is, so escaped text fits only attributes in double quotes, which
    // is how the pages write theirs.
    EXPECT_EQ(HtmlEscape("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c'");
}

}  // namespace
