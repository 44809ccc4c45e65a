/*
 * These tests check URL decoding of query values and the packing of the environment into one text.
 * Small tables fix the rules byte by byte. A final round trip then has Python's decoder read a
 * packed environment back, so the encoder is measured against an independent implementation and
 * not only against tables written for it.
 */
#include "child_process.h"
#include "url_coding.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace orvikcgi;

struct DecodeCase {
    const char* encoded;
    const char* decoded;
};

TEST(UrlDecoding, PlusAndPercentEscapesBecomeTheirBytes) {
    // An escape is taken only when both digits are there; otherwise the percent sign is copied and
    // reading goes on at the very next character, which is how %%41 still yields %A.
    const DecodeCase cases[] = {
        {"A%2Bb+c", "A+b c"},
        {"%41%62", "Ab"},
        {"%e9", "\xE9"},
        {"100%", "100%"},       // nothing after the percent sign
        {"%4", "%4"},           // one digit only
        {"%zz1", "%zz1"},       // no hexadecimal digits
        {"%%41", "%A"},         // the first percent has none, the second has two
        {"a++b", "a  b"},
        {"", ""},
    };
    for (const DecodeCase& c : cases) {
        std::string text = c.encoded;
        UrlDecodeInPlace(text);
        EXPECT_EQ(text, c.decoded) << "from " << c.encoded;
    }
}

struct EncodeCase {
    std::string entry;
    std::string packed;
};

TEST(EnvironmentPacking, EntriesAreUrlEncodedKeepingTheFirstEqualsSign) {
    // Only the first equals sign separates name from value, so later ones become %3D. In =x=y the
    // name is empty and the rule still holds.
    const EncodeCase cases[] = {
        {"HTTP_X=a b=c", "HTTP_X=a+b%3Dc"},
        {std::string("NAME=caf\xE9"), "NAME=caf%E9"},
        {"A_1=z9", "A_1=z9"},
        {"P=a&b+c%d/e", "P=a%26b%2Bc%25d%2Fe"},
        {"=x=y", "=x%3Dy"},
        {"T=\t~", "T=%09%7E"},
    };
    for (const EncodeCase& c : cases) {
        std::string out;
        UrlEncodeInto(out, c.entry);
        EXPECT_EQ(out, c.packed) << "entry " << c.entry;
    }
}

TEST(EnvironmentPacking, TheQueryAndEntriesWithoutEqualsSignAreLeftOut) {
    // The query is matched by its first twelve letters in any case, so Query_StringOther goes too.
    // Each entry kept ends with &, the last one included.
    const char* environment[] = {"HTTP_X=a b=c", "query_string=x", "QUERY_STRING=y", "Query_StringOther=z",
                                 "NOVALUE",      "PATH=/bin",      nullptr};
    EXPECT_EQ(BuildEnvironmentList(environment), "HTTP_X=a+b%3Dc&PATH=%2Fbin&");
}

TEST(EnvironmentPacking, AnEmptyEnvironmentPacksToAnEmptyText) {
    const char* environment[] = {nullptr};
    EXPECT_EQ(BuildEnvironmentList(environment), "");
    EXPECT_EQ(BuildEnvironmentList(nullptr), "");
}

// Python's own URL decoder must give back every entry byte for byte.
TEST(EnvironmentPacking, EveryPackedEntryDecodesBackWithPythonsUnquotePlus) {
    std::vector<std::string> entries = {
        "HTTP_X=a b=c",
        "SERVER_SOFTWARE=lighttpd/1.4.69 (x86)",
        "HTTP_COOKIE=a=1; b=\"two\"; c=%41+",
        "HTTP_USER_AGENT=Mozilla/5.0 <script>alert('x')</script>",
        "Weird Name=v",
        "E==",
    };
    std::string everyByte = "ALL=";
    // Zero is left out because the entries are C strings, which it would end.
    for (int b = 1; b < 256; ++b) everyByte += char(b);
    entries.push_back(everyByte);

    std::vector<const char*> environment;
    // These pointers reach into the strings of entries, so that list must not change from here on.
    for (const std::string& e : entries) environment.push_back(e.c_str());
    environment.push_back(nullptr);
    std::string packed = BuildEnvironmentList(environment.data());

    // Latin-1 maps each byte to one character and back, so no value is lost. The result is printed
    // in hexadecimal because an entry may hold a line feed, which would otherwise split it over
    // two lines.
    const char* script =
        "import sys, urllib.parse\n"
        "text = sys.stdin.buffer.read().decode('ascii')\n"
        "parts = text.split('&')\n"
        "assert parts[-1] == '', 'the list ends with &'\n"
        "for p in parts[:-1]:\n"
        "    sys.stdout.write(urllib.parse.unquote_plus(p, encoding='latin-1').encode('latin-1').hex() + '\\n')\n";
    gateway_test::ProgramRun run = gateway_test::RunProgram("/usr/bin/python3", {"-c", script}, {}, packed);
    ASSERT_TRUE(run.started);
    ASSERT_EQ(run.exitCode, 0);

    std::istringstream lines(run.output);
    std::string hex;
    size_t index = 0;
    while (std::getline(lines, hex)) {
        // This stops the test before a surplus line could index past the list; the count after the
        // loop catches missing lines.
        ASSERT_LT(index, entries.size());
        std::string decoded;
        for (size_t i = 0; i + 1 < hex.size(); i += 2) decoded += char(std::stoi(hex.substr(i, 2), nullptr, 16));
        EXPECT_EQ(decoded, entries[index]) << "entry " << index;
        ++index;
    }
    EXPECT_EQ(index, entries.size());
}

}  // namespace
