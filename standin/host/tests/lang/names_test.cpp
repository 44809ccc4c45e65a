// Object names and folder paths as command text writes them.
#include "lang/lang_errors.h"
#include "lang/names.h"

#include <gtest/gtest.h>

namespace {

using namespace standin::lang;

// Checks the name parser in both directions: each table row gives command text, the folder steps
// and name it must parse into, and the form Text() writes back. In and Up build the expected
// steps. Further tables cover folder paths and the error codes of rejected text, and the last test
// covers the helpers for standard names, quoting and comparison without case.
FolderStep In(const char* name) { return {false, name}; }
FolderStep Up() { return {true, {}}; }

// A leading colon means the current folder and each further one climbs a level, so ":::w" has two
// Up steps. The written form is normalized: "sub:w" comes back as ":sub:w" and "ROOT:" as "root:".
// Quotes are dropped from the stored name and restored in the text.
TEST(NamesTest, ObjectNamesWithTheirFolders) {
    struct Case {
        const char* text;
        bool absolute;
        std::vector<FolderStep> steps;
        const char* name;
        const char* written;  // how Text() writes it back
    } cases[] = {
        {"w", false, {}, "w", "w"},
        {"'my wave'", false, {}, "my wave", "'my wave'"},
        {"root:w", true, {}, "w", "root:w"},
        {"ROOT:data:w", true, {In("data")}, "w", "root:data:w"},
        {":w", false, {}, "w", "w"},
        {":sub:w", false, {In("sub")}, "w", ":sub:w"},
        {"sub:w", false, {In("sub")}, "w", ":sub:w"},
        {"::w", false, {Up()}, "w", "::w"},
        {":::w", false, {Up(), Up()}, "w", ":::w"},
        {"a::b:w", false, {In("a"), Up(), In("b")}, "w", ":a::b:w"},
        {"root:'my data':'w 1'", true, {In("my data")}, "w 1", "root:'my data':'w 1'"},
        {"root", false, {}, "root", "root"},
    };
    for (const Case& c : cases) {
        orvik::Result<ObjectName> name = ParseObjectName(c.text);
        // Must be an ASSERT, since the lines after it dereference the result.
        ASSERT_TRUE(name.ok()) << c.text << " " << name.error();
        EXPECT_EQ(name->folder.absolute, c.absolute) << c.text;
        EXPECT_EQ(name->folder.steps, c.steps) << c.text;
        EXPECT_EQ(name->name, c.name) << c.text;
        EXPECT_EQ(name->Text(), c.written) << c.text;
    }
}

// The closing colon is optional on input. A bare "root" is the root folder here, whereas
// ParseObjectName takes it as an object's name.
TEST(NamesTest, FolderPaths) {
    struct Case {
        const char* text;
        bool absolute;
        std::vector<FolderStep> steps;
        const char* written;
    } cases[] = {
        {"root:", true, {}, "root:"},
        {"root", true, {}, "root:"},
        {"root:data", true, {In("data")}, "root:data:"},
        {"root:data:", true, {In("data")}, "root:data:"},
        {":", false, {}, ""},
        {"::", false, {Up()}, "::"},
        {"sub", false, {In("sub")}, ":sub:"},
        {":sub:", false, {In("sub")}, ":sub:"},
    };
    for (const Case& c : cases) {
        orvik::Result<FolderPath> path = ParseFolderPath(c.text);
        ASSERT_TRUE(path.ok()) << c.text << " " << path.error();
        EXPECT_EQ(path->absolute, c.absolute) << c.text;
        EXPECT_EQ(path->steps, c.steps) << c.text;
        EXPECT_EQ(path->Text(), c.written) << c.text;
    }
}

// The long quoted name has 32 characters, one over the limit, so quoting does not lift it.
TEST(NamesTest, WhatIsNoName) {
    struct Case {
        const char* text;
        int32_t code;
    } cases[] = {
        {"", kErrExpectedName},
        {"root:", kErrExpectedName},
        {"::", kErrExpectedName},
        {"3w", kErrExpectedName},
        {"_w", kErrExpectedName},
        {"a b", kErrSyntax},
        {"root: w", kErrExpectedName},  // a path ends at a blank, here without a name
        {"''", kErrBadLiberalName},
        {"'a\"b'", kErrBadLiberalName},
        {"'a;b'", kErrBadLiberalName},
        {"'abcdefghijabcdefghijabcdefghijab'", kErrNameTooLong},
        {"'open", kErrMissingQuote},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseObjectName(c.text).error(), c.code) << c.text;
}

TEST(NamesTest, StandardAndLiberalNames) {
    EXPECT_TRUE(IsStandardName("wave_0"));
    EXPECT_FALSE(IsStandardName("0wave"));
    // 32 characters are too many and 31 still fit, which pins the limit from both sides.
    EXPECT_FALSE(IsStandardName(std::string(32, 'a')));
    EXPECT_TRUE(IsStandardName(std::string(31, 'a')));
    EXPECT_EQ(QuoteIfLiberal("wave_0"), "wave_0");
    EXPECT_EQ(QuoteIfLiberal("2 theta"), "'2 theta'");
    EXPECT_TRUE(EqualNoCase("Root", "rOOT"));
    EXPECT_FALSE(EqualNoCase("root", "roots"));
}

}  // namespace
