/*
 * Checks how the gateway reads a CGI request: query parameters and flags, the test for a local
 * caller, numbers in the environment, and the request text from the query or the body. Most tests
 * walk a table of rows and name the failing row in the message. Where a test depends on the
 * process environment or standard input, the fixture's environment is set and the input fed before
 * the call. Rows that leave a variable out count on Set dropping what the row before had set.
 */
#include "cgi_request.h"
#include "gateway_test_support.h"

#include <optional>

namespace {

using namespace orvikcgi;
using gateway_test::GatewayTest;

class CgiRequest : public GatewayTest {};

struct ParameterCase {
    const char* query;
    const char* name;
    std::optional<std::string> value;
};

// The first place where the name and its equals sign appear decides. In "XDEBUG=1&DEBUG=1" that
// place is inside XDEBUG, so the answer is no value, although a proper DEBUG follows. An empty
// value is not an absent one: "v=" gives an empty string, while a bare "v" gives nullopt. Plus
// signs must become blanks before %2B is decoded, or "A%2Bb+c" would lose its real plus.
TEST_F(CgiRequest, OnlyTheFirstNameAtAParameterStartCounts) {
    const ParameterCase cases[] = {
        {"a=1&DEBUG=ON", "DEBUG", "ON"},
        {"DEBUG=1", "DEBUG", "1"},
        {"XDEBUG=1&DEBUG=1", "DEBUG", std::nullopt},  // the first "DEBUG=" is inside XDEBUG
        {"debug=1", "DEBUG", std::nullopt},           // names match exactly
        {"v=A%2Bb+c&w=2", "v", "A+b c"},
        {"v=&w=2", "v", ""},
        {"w=2&v", "v", std::nullopt},
        {"", "v", std::nullopt},
    };
    for (const ParameterCase& c : cases)
        EXPECT_EQ(GetQueryParameter(c.name, c.query, 100, false), c.value) << c.query;
}

TEST_F(CgiRequest, AValueIsCutToTheBufferBeforeItIsDecoded) {
    // The size counts a terminating zero, so 100 leaves 99 characters: the 98 x's and the percent
    // sign. The cut-off escape then stays a plain "%"; decoding first would have given an "A"
    // there.
    std::string query = "v=" + std::string(98, 'x') + "%41";
    EXPECT_EQ(GetQueryParameter("v", query, 100, false), std::string(98, 'x') + "%");
    EXPECT_EQ(GetQueryParameter("v", "v=1", 2, false), std::nullopt) << "a buffer too small for the name";
    EXPECT_EQ(GetQueryParameter("v", "v=ab", 100, true), "AB");
}

struct FlagCase {
    const char* query;
    bool on;
    int number;
};

// A row is read both as a flag and as a number, and the two can differ: "ON" is on but counts as
// 0. "5s" is on because its leading digits give 5, and "%31" because it is decoded to "1" before
// it is judged.
TEST_F(CgiRequest, AFlagIsOnForOnOrANonZeroNumber) {
    const FlagCase cases[] = {
        {"DELAY=ON", true, 0},  {"DELAY=on", true, 0},   {"DELAY=1", true, 1},  {"DELAY=10", true, 10},
        {"DELAY=0", false, 0},  {"DELAY=yes", false, 0}, {"DELAY=-2", true, -2}, {"DELAY=5s", true, 5},
        {"OTHER=1", false, 0},  {"DELAY=%31", true, 1},
    };
    for (const FlagCase& c : cases) {
        EXPECT_EQ(GetQueryFlag("DELAY", c.query), c.on) << c.query;
        EXPECT_EQ(GetQueryNumber("DELAY", c.query), c.number) << c.query;
    }
}

// nullopt leaves the variable out of the environment; an empty string sets it to nothing.
struct AddressCase {
    std::optional<std::string> local;
    std::optional<std::string> remote;
    bool isLocal;
};

TEST_F(CgiRequest, ARequestIsLocalOnlyWhenBothWholeAddressesAreGivenAndEqual) {
    const AddressCase cases[] = {
        {"127.0.0.1", "127.0.0.1", true},
        {"10.0.0.5", "10.0.0.6", false},
        {std::nullopt, std::nullopt, false},  // absent is never local
        {"", "", false},
        {"127.0.0.1", std::nullopt, false},
        {std::nullopt, "127.0.0.1", false},
        // Equal in their first 19 characters, different machines.
        {"2001:db8:0:0:0:0:0:1", "2001:db8:0:0:0:0:0:2", false},
        {"2001:db8:0:0:0:0:0:1", "2001:db8:0:0:0:0:0:1", true},
        {"10.0.0.5,10.0.0.9", "10.0.0.5", true},  // cut at the last comma
        {",10.0.0.5", ",10.0.0.5", false},
    };
    for (const AddressCase& c : cases) {
        std::vector<std::string> entries;
        if (c.local) entries.push_back("LOCAL_ADDR=" + *c.local);
        if (c.remote) entries.push_back("REMOTE_ADDR=" + *c.remote);
        environment.Set(entries);
        EXPECT_EQ(IsLocalRequest(), c.isLocal) << c.local.value_or("(absent)") << " / " << c.remote.value_or("(absent)");
    }
}

TEST_F(CgiRequest, EnvironmentNumbersReadLikeTheCRuntimeDoes) {
    environment.Set({"A=42", "B=  7", "C=12abc", "D=-5", "E=x", "F=99999999999"});
    EXPECT_EQ(GetEnvironmentNumber("A"), 42);
    EXPECT_EQ(GetEnvironmentNumber("B"), 7);
    EXPECT_EQ(GetEnvironmentNumber("C"), 12);
    EXPECT_EQ(GetEnvironmentNumber("D"), -5);
    EXPECT_EQ(GetEnvironmentNumber("E"), 0);
    // A number too large is held at the largest int. Keeping only its low 32 bits would give
    // 1215752191.
    EXPECT_EQ(GetEnvironmentNumber("F"), 2147483647);
    EXPECT_EQ(GetEnvironmentNumber("MISSING"), 0);
    // Size 2 has room for one character and the zero, so "42" is cut to "4".
    EXPECT_EQ(CopyEnvironmentValue("A", 2, false), "4");
    EXPECT_EQ(CopyEnvironmentValue("C", 100, true), "12ABC");
}

struct ReadCase {
    const char* name;
    std::vector<std::string> variables;
    std::string body;  // standard input
    std::string text;  // the request text read
};

// Only POST, in any case, reads the body; the other rows take the query. The limits differ by one:
// a query is cut to 9999 characters, a body to 10000 bytes. -4294967286 has the low 32 bits of 10,
// so a length narrowed before its sign is checked would read the body instead of nothing.
TEST_F(CgiRequest, TheRequestTextComesFromTheQueryOrTheBody) {
    const std::string longQuery(12000, 'q');
    const std::string longBody(12000, 'b');
    const ReadCase cases[] = {
        {"a GET's query", {"REQUEST_METHOD=GET", "QUERY_STRING=a=1&b=2"}, "", "a=1&b=2"},
        {"a long query is cut", {"REQUEST_METHOD=GET", "QUERY_STRING=" + longQuery}, "", std::string(9999, 'q')},
        {"no method reads the query", {"QUERY_STRING=x=1"}, "", "x=1"},
        {"a HEAD reads the query", {"REQUEST_METHOD=HEAD", "QUERY_STRING=x=1"}, "body", "x=1"},
        {"a POST's body", {"REQUEST_METHOD=POST", "CONTENT_LENGTH=7", "QUERY_STRING=q=1"}, "a=1&b=2", "a=1&b=2"},
        {"the method in any case", {"REQUEST_METHOD=post", "CONTENT_LENGTH=3"}, "a=1", "a=1"},
        {"a long body is read to 10000 bytes", {"REQUEST_METHOD=POST", "CONTENT_LENGTH=12000"}, longBody,
         std::string(10000, 'b')},
        {"a zero length reads nothing", {"REQUEST_METHOD=POST", "CONTENT_LENGTH=0"}, "a=1", ""},
        {"no length reads nothing", {"REQUEST_METHOD=POST"}, "a=1", ""},
        {"a negative length reads nothing", {"REQUEST_METHOD=POST", "CONTENT_LENGTH=-4"}, "a=1", ""},
        // A length past 32 bits is not cut to its low bits (2^32 + 10 is no 10).
        {"a length past 32 bits reads to 10000 bytes", {"REQUEST_METHOD=POST", "CONTENT_LENGTH=4294967306"},
         longBody, std::string(10000, 'b')},
        {"a length below -2^31 reads nothing", {"REQUEST_METHOD=POST", "CONTENT_LENGTH=-4294967286"}, "a=1", ""},
        {"a short body ends where its data ends", {"REQUEST_METHOD=POST", "CONTENT_LENGTH=50"}, "a=12", "a=12"},
        {"a body ends at a zero byte", {"REQUEST_METHOD=POST", "CONTENT_LENGTH=5"}, std::string("a=1\0b", 5), "a=1"},
    };
    for (const ReadCase& c : cases) {
        environment.Set(c.variables);
        // Some rows leave input unread, such as 2000 of the 12000 bytes, so the later rows hold
        // only if feeding replaces that rest.
        standin::win32::FeedStandardInput(c.body);
        EXPECT_EQ(ReadRequestText(), c.text) << c.name;
    }
}

}  // namespace
