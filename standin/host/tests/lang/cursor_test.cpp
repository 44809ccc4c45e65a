// The parse cursor: what each parsing request of a running operation reads
// from the command text and what it answers.
#include "fake_environment.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

namespace {

using namespace langtest;

// Each test has its own FakeEnvironment and fills it with the variables, waves, folders, paths and
// functions its texts mention. They are filed under full paths such as "root:x", and a plain x
// finds that entry while root is the current folder.
class CursorTest : public ::testing::Test {
protected:
    FakeEnvironment env;
    // Names in the text are looked up in env, so a test sets them up before it reads. A reading
    // that needs no further look at the cursor can be made on the temporary.
    Cursor Over(std::string_view text) { return Cursor(env.interpreter, text); }
};

TEST_F(CursorTest, FlagAnswersThePositionOfItsLetterInTheAllowedSet) {
    // An allowed flag answers its position counted from 1, which leaves 0 for "no flag here". In "
    // /N=run" the answer is 8, and the position after it is 4: two blanks, the slash and the
    // letter. positionAfter is compared only when the answer is positive.
    struct Case {
        const char* text;
        const char* allowed;
        int32_t answer;
        size_t positionAfter;
    } cases[] = {
        {"/O", "PQODCIAN", 3, 2},         // O is the third letter
        {"/o", "PQODCIAN", 3, 2},         // letters in any case
        {"  /N=run", "PQODCIAN", 8, 4},   // the '=' stays for the value reader
        {"/X", "PQODCIAN", kFlagNotAllowed, 0},
        {"/3", "PQODCIAN", kFlagMalformed, 0},
        {"/Ob", "PQODCIAN", kFlagMalformed, 0},  // one letter per flag
        {"/", "PQODCIAN", kFlagMalformed, 0},
        {" \"file\"", "PQODCIAN", 0, 0},  // the first non-flag
        {"w", "PQODCIAN", 0, 0},
        {"", "PQODCIAN", 0, 0},
        {" // /O commented out", "PQODCIAN", 0, 0},
    };
    for (const Case& c : cases) {
        Cursor cursor = Over(c.text);
        EXPECT_EQ(cursor.NextFlag(c.allowed), c.answer) << c.text;
        if (c.answer > 0) EXPECT_EQ(cursor.Position(), c.positionAfter) << c.text;
        else EXPECT_EQ(cursor.Position() <= std::string_view(c.text).find_first_not_of(' '), true) << c.text;
    }
}

// How a plug-in reads /D, /D=0 and /D=2: the flag, then '=' and a number when
// one follows.
TEST_F(CursorTest, FlagValueAfterTheEqualsSign) {
    struct Case {
        const char* text;
        bool hasValue;
        double value;
    } cases[] = {{"/D=0 w", true, 0}, {"/D=2 w", true, 2}, {"/D w", false, 0}, {"/D=-1.5/Q", true, -1.5}};
    for (const Case& c : cases) {
        Cursor cursor = Over(c.text);
        ASSERT_EQ(cursor.NextFlag("DQ"), 1) << c.text;
        // NextFlag answers 1 for /D and /D=0 alike. Only the '=' that it leaves behind tells them
        // apart.
        ASSERT_EQ(cursor.PeekSymbol() == '=', c.hasValue) << c.text;
        if (!c.hasValue) continue;
        EXPECT_EQ(cursor.TakeSymbol(), '=');
        // Starting from 99 makes a value of 0 that was really read differ from one never written.
        double value = 99;
        // In "/D=-1.5/Q" the number ends at the second slash, which begins another flag and is not
        // a division.
        EXPECT_EQ(cursor.FlagNumber(value), 0) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST_F(CursorTest, FlagValueStopsAtTheNextFlagUnlessParenthesised) {
    env.numbers["root:n"] = 4;
    // The slash after n starts the flag D, so n is not divided by anything. A call or a bracket is
    // read to its end: sqrt(4) gives 2 and (4+1) gives 5. The flags stand in the order A, B, D, C,
    // hence the answers 1, 2, 4, 3.
    Cursor cursor = Over("/A=3/B=n/D=sqrt(n)/C=(n+1)*2");
    double a, b, c, d;
    ASSERT_EQ(cursor.NextFlag("ABCD"), 1);
    ASSERT_EQ(cursor.FlagNumber(a), 0);  // takes the '=' itself when left
    ASSERT_EQ(cursor.NextFlag("ABCD"), 2);
    ASSERT_EQ(cursor.FlagNumber(b), 0);
    ASSERT_EQ(cursor.NextFlag("ABCD"), 4);
    ASSERT_EQ(cursor.FlagNumber(d), 0);
    ASSERT_EQ(cursor.NextFlag("ABCD"), 3);
    ASSERT_EQ(cursor.FlagNumber(c), 0);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(d, 2);
    EXPECT_EQ(c, 5);
    EXPECT_EQ(cursor.PeekSymbol(), '*');  // only the bracket is the value
}

TEST_F(CursorTest, SymbolsArePeekedAndTaken) {
    // The parenthesis is never closed. Symbols are taken one at a time, so no balance is checked.
    Cursor cursor = Over(" = ,(name 3 \"s\"");
    EXPECT_EQ(cursor.PeekSymbol(), '=');
    EXPECT_EQ(cursor.PeekSymbol(), '=');  // peeking takes nothing
    EXPECT_EQ(cursor.TakeSymbol(), '=');
    EXPECT_EQ(cursor.TakeSymbol(), ',');
    EXPECT_EQ(cursor.TakeSymbol(), '(');
    // A name, a number or a string is not a symbol: -1, nothing taken.
    EXPECT_EQ(cursor.PeekSymbol(), -1);
    EXPECT_EQ(cursor.TakeSymbol(), -1);
    std::string name;
    EXPECT_EQ(cursor.Name(name), 0);
    EXPECT_EQ(name, "name");
    EXPECT_EQ(cursor.PeekSymbol(), -1);
    double n;
    EXPECT_EQ(cursor.Number(n), 0);
    EXPECT_EQ(cursor.PeekSymbol(), -1);
    std::string s;
    EXPECT_EQ(cursor.String(s), 0);
    // The end of the command is 0.
    EXPECT_EQ(cursor.PeekSymbol(), 0);
    // Taking at the end keeps answering 0, so a caller can tell the end from -1, where something
    // other than a symbol stands next.
    EXPECT_EQ(cursor.TakeSymbol(), 0);
}

TEST_F(CursorTest, KeywordsAreReadAsNamesWithTheirValues) {
    // The pairs are separated once by a comma and once by a blank, and the '=' may have blanks
    // around it. The same loop of Name, TakeSymbol and a value has to read them all.
    Cursor cursor = Over("theta=30, PHI = -20 SRCWAVE=w");
    std::string name;
    double value;
    ASSERT_EQ(cursor.Name(name), 0);
    EXPECT_EQ(name, "theta");  // the case as typed; the plug-in compares
    ASSERT_EQ(cursor.TakeSymbol(), '=');
    ASSERT_EQ(cursor.Number(value), 0);
    EXPECT_EQ(value, 30);
    ASSERT_EQ(cursor.Name(name), 0);  // the comma before it is skipped
    EXPECT_EQ(name, "PHI");
    ASSERT_EQ(cursor.TakeSymbol(), '=');
    // The number ends at the blank before SRCWAVE, because no operator joins the two.
    ASSERT_EQ(cursor.Number(value), 0);
    EXPECT_EQ(value, -20);
    ASSERT_EQ(cursor.Name(name), 0);
    EXPECT_EQ(name, "SRCWAVE");
    ASSERT_EQ(cursor.TakeSymbol(), '=');
    ASSERT_EQ(cursor.Name(name), 0);
    EXPECT_EQ(name, "w");
    // No further name: 59, which ends a keyword loop.
    EXPECT_EQ(cursor.Name(name), kErrExpectedName);
    // Name failed only because the text was used up, so the command ends properly here.
    EXPECT_EQ(cursor.End(), 0);
}

TEST_F(CursorTest, NameReadingCases) {
    // The longest name has 31 characters: three runs of ten and a 1 pass, and one more digit gives
    // kErrNameTooLong. Quotes allow blanks in a name but not a colon, which separates folders in a
    // path. The expected name is not looked at when an error is expected.
    struct Case {
        const char* text;
        int32_t code;
        const char* name;
    } cases[] = {
        {"wave0", 0, "wave0"},
        {", wave0", 0, "wave0"},
        {"'my wave'", 0, "my wave"},
        {"3", kErrExpectedName, ""},
        {"\"text\"", kErrExpectedName, ""},
        {"", kErrExpectedName, ""},
        {"=x", kErrExpectedName, ""},
        {"abcdefghijabcdefghijabcdefghij1", 0, "abcdefghijabcdefghijabcdefghij1"},
        {"abcdefghijabcdefghijabcdefghij12", kErrNameTooLong, ""},
        {"'open", kErrMissingQuote, ""},
        {"'a:b'", kErrBadLiberalName, ""},
    };
    for (const Case& c : cases) {
        Cursor cursor = Over(c.text);
        std::string name = "untouched";
        EXPECT_EQ(cursor.Name(name), c.code) << c.text;
        if (c.code == 0) EXPECT_EQ(name, c.name) << c.text;
        else EXPECT_EQ(cursor.Position(), 0u) << c.text;  // nothing taken
    }
}

TEST_F(CursorTest, NumericExpressionsFollowPrecedence) {
    env.numbers["root:x"] = 3;
    env.numbers["root:data:y"] = 10;
    env.folders["root:data:"] = std::make_unique<char*>();
    env.AddWave("root:w", {5, 6, 7});
    // Operators of equal rank work from the left, so 8/2/2 is 2. Wave points count from 0: with w
    // holding 5, 6 and 7, w[1]+w[2] is 13, and w[x-1] with x at 3 is 7. ln is the natural
    // logarithm and log the one to base 10, so that sum is 1 + 0 + 2. A literal too large for a
    // double becomes infinity and is not an error.
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"1+2*3", 7},      {"(1+2)*3", 9},   {"-2*3", -6},       {"2--3", 5},
        {"-(2+3)", -5},    {"+4", 4},        {"10/4", 2.5},      {"8/2/2", 2},
        {"2-3-4", -5},     {".5", 0.5},      {"1e-3", 0.001},    {"2.5E+2", 250},
        {"0x1F", 31},      {"0xff", 255},    {"2*-x", -6},       {"x*x-1", 8},
        {"root:data:y/x", 10.0 / 3},         {"w[1]+w[2]", 13},  {"w[x-1]", 7},
        {"sqrt(16)+abs(-2)", 6},             {"floor(-1.5)", -2}, {"round(2.5)", 3},
        {"exp(0)+ln(1)+log(100)", 3},        {"sin(0)+cos(0)", 1},
        {"numpnts(w)", 3}, {"strlen(\"abc\")", 3}, {"str2num(\"-1.5e1\")", -15},
        {"1e999", INFINITY}, {"-Inf", -INFINITY}, {"inf", INFINITY},
    };
    for (const Case& c : cases) {
        Cursor cursor = Over(c.text);
        double value = 0;
        // Number reads a slash as division, whereas FlagNumber stops there.
        ASSERT_EQ(cursor.Number(value), 0) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        EXPECT_EQ(cursor.End(), 0) << c.text;
    }
    // NaN equals nothing, not even itself, so it cannot go in the table above.
    double nan = 0;
    ASSERT_EQ(Over("NaN").Number(nan), 0);
    EXPECT_TRUE(std::isnan(nan));
    // Text that is not wholly a number makes str2num answer NaN. The reading itself still
    // succeeds.
    ASSERT_EQ(Over("str2num(\"12abc\")").Number(nan), 0);
    EXPECT_TRUE(std::isnan(nan));
}

TEST_F(CursorTest, NumberErrorsLeaveTheCursorInPlace) {
    env.strings["root:s"] = "text";
    env.AddWave("root:w", {1, 2});
    // A name that exists but holds no number, such as the string s or the bare wave w, gives
    // kErrExpectedNumber, while a name that does not exist gives kErrUnknownName. The wave has two
    // points, so w[2] is just past its end.
    struct Case {
        const char* text;
        int32_t code;
    } cases[] = {
        {"", kErrExpectedNumber},           {"\"a\"", kErrExpectedNumber},
        {"s", kErrExpectedNumber},          {"nosuch+1", kErrUnknownName},
        {"(1+2", kErrExpectedParenthesis},  {"w[2]", kErrIndexOutOfRange},
        {"w[-1]", kErrIndexOutOfRange},     {"w[NaN]", kErrIndexOutOfRange},
        {"w[0", kErrExpectedBracket},       {"nofn(1)", kErrUnknownFunction},
        {"sqrt(1,2)", kErrArgumentCount},   {"sqrt(s)", kErrExpectedNumber},
        {"strlen(1)", kErrExpectedString},  {"numpnts(3)", kErrExpectedWave},
        {"1 + \"a\"", kErrExpectedNumber},  {"-\"a\"", kErrExpectedNumber},
        {"0x", kErrSyntax},                 {"w", kErrExpectedNumber},
    };
    for (const Case& c : cases) {
        Cursor cursor = Over(c.text);
        // The 42 must survive: a failed reading neither writes the value nor moves the cursor, so
        // the caller can try to read something else at the same place.
        double value = 42;
        EXPECT_EQ(cursor.Number(value), c.code) << c.text;
        EXPECT_EQ(value, 42) << c.text;
        EXPECT_EQ(cursor.Position(), 0u) << c.text;
    }
}

TEST_F(CursorTest, LongTruncatesAndRefusesWhatIsNoInteger) {
    // Fractions are dropped towards zero, so -3.7 becomes -3. Both ends of the 32-bit range are
    // accepted and 2147483648, one past the upper end, is refused. The lower end is written as
    // -2147483647 - 1 because 2147483648 does not fit an int before the minus sign is applied.
    struct Case {
        const char* text;
        int32_t code;
        int32_t value;
    } cases[] = {{"3.7", 0, 3},
                 {"-3.7", 0, -3},
                 {"2147483647", 0, 2147483647},
                 {"-2147483648", 0, -2147483647 - 1},
                 {"2147483648", kErrNotAnInteger, 0},
                 {"1e10", kErrNotAnInteger, 0},
                 {"NaN", kErrNotAnInteger, 0}};
    for (const Case& c : cases) {
        Cursor cursor = Over(c.text);
        int32_t value = 0;
        EXPECT_EQ(cursor.Long(value), c.code) << c.text;
        if (c.code == 0) EXPECT_EQ(value, c.value) << c.text;
        else EXPECT_EQ(cursor.Position(), 0u) << c.text;
    }
}

TEST_F(CursorTest, StringExpressionsWithEscapesAndConcatenation) {
    env.strings["root:s"] = "abc";
    // The signature names the result type first and the parameter types after it. The cursor can
    // thus know that upper(s) is text before calling it.
    env.AddFunction("upper", {ValueKind::Text, {ValueKind::Text}}, [](const std::vector<Value>& a) {
        std::string t = a[0].text;
        // toupper is undefined for negative values, which a plain char may hold, hence the cast.
        for (char& ch : t) ch = char(std::toupper((unsigned char)ch));
        return Result<Value>(Value::Str(t));
    });
    // The texts are raw literals, so their backslashes reach the cursor unchanged. The num2str row
    // shows six significant digits and no separators: "0.333333", "1e+20" and "-Inf" run together.
    struct Case {
        const char* text;
        const char* value;
    } cases[] = {
        {R"("a\\b\"c\td\re\nf")", "a\\b\"c\td\re\nf"},
        {R"("C:\data\x.wav")", "C:\\data\\x.wav"},  // other backslashes stay
        {R"("")", ""},
        {R"(s + "-" + s)", "abc-abc"},
        {R"(upper(s) + num2str(1.5))", "ABC1.5"},
        {R"(num2str(1/3) + num2str(1e20) + num2str(-Inf))", "0.3333331e+20-Inf"},
        {R"(, "after a comma")", "after a comma"},
    };
    for (const Case& c : cases) {
        Cursor cursor = Over(c.text);
        std::string text;
        ASSERT_EQ(cursor.String(text), 0) << c.text;
        EXPECT_EQ(text, c.value) << c.text;
        EXPECT_EQ(cursor.End(), 0) << c.text;
    }
}

TEST_F(CursorTest, NoStringThereGives24AndTakesNothing) {
    env.numbers["root:v"] = 1;
    // The function is declared to return a number, which is enough to rule it out as a string.
    // Calling it to find out would run its side effects for a request that then fails, so a call
    // counts as a test failure.
    env.AddFunction("sideEffect", {ValueKind::Number, {}}, [](const std::vector<Value>&) {
        ADD_FAILURE() << "a numeric function was called while looking for a string";
        return Result<Value>(Value::Num(0));
    });
    // A leading '=' is not skipped here, although a leading comma is.
    for (const char* text : {"", "3", "v", "v + 1", "name_of_nothing", "sideEffect()", "=\"x\""}) {
        Cursor cursor = Over(text);
        std::string s = "untouched";
        EXPECT_EQ(cursor.String(s), kErrExpectedString) << text;
        EXPECT_EQ(s, "untouched") << text;
        EXPECT_EQ(cursor.Position(), 0u) << text;
    }
    // A string literal with a fault is a faulty string, not a missing one.
    std::string s;
    // An opening quote commits the cursor to a string, so the fault inside it is reported instead
    // of kErrExpectedString.
    EXPECT_EQ(Over("\"open").String(s), kErrMissingQuote);
    EXPECT_EQ(Over("\"a\" + 1").String(s), kErrExpectedString);
}

TEST_F(CursorTest, AFlagRightAfterAStringLiteralIsLeftForTheNextFlag) {
    Cursor cursor = Over("\"Sheet1\"/R=(A1,B2) \"file\"");
    // Looking ahead must leave the literal in place, since String reads it next. The slash then
    // ends the string expression and stays for NextFlag.
    EXPECT_TRUE(cursor.StringFollows(false));
    std::string text;
    ASSERT_EQ(cursor.String(text), 0);
    EXPECT_EQ(text, "Sheet1");
    EXPECT_EQ(cursor.PeekSymbol(), '/');
}

TEST_F(CursorTest, StringBufferLimit) {
    std::string text;
    // The limit counts the characters between the quotes, not the quotes themselves.
    std::string longest = "\"" + std::string(kStringArgumentLimit, 'x') + "\"";
    EXPECT_EQ(Over(longest).String(text, kStringArgumentLimit), 0);
    EXPECT_EQ(text.size(), kStringArgumentLimit);
    std::string tooLong = "\"" + std::string(kStringArgumentLimit + 1, 'x') + "\"";
    Cursor cursor = Over(tooLong);
    // A string over the limit is refused whole and not cut, and the cursor stays in front of it so
    // that it can be read again without a limit.
    EXPECT_EQ(cursor.String(text, kStringArgumentLimit), kErrStringTooLong);
    EXPECT_EQ(cursor.Position(), 0u);
    // A string handle (request 73) has no such limit.
    EXPECT_EQ(Over(tooLong).String(text), 0);
    EXPECT_EQ(text.size(), kStringArgumentLimit + 1);
}

TEST_F(CursorTest, StringFollowsLooksWithoutTaking) {
    env.strings["root:s"] = "x";
    env.numbers["root:v"] = 1;
    int calls = 0;
    // The function counts its calls. Its declared text result alone has to make "name()" count as
    // a string.
    env.AddFunction("name", {ValueKind::Text, {}}, [&](const std::vector<Value>&) {
        ++calls;
        return Result<Value>(Value::Str("n"));
    });
    // The comma in front of "file" is passed over only when afterFlags is true, so the same text
    // gives both answers. A word such as "as" before the literal means that no string comes next.
    struct Case {
        const char* text;
        bool afterFlags;
        bool follows;
    } cases[] = {
        {"\"file\"", true, true},  {", \"file\"", true, true}, {", \"file\"", false, false},
        {"s + \"x\"", false, true}, {"name()", false, true},  {"v", true, false},
        {"as \"file\"", true, false}, {"", true, false},      {"3", false, false},
    };
    for (const Case& c : cases) {
        Cursor cursor = Over(c.text);
        EXPECT_EQ(cursor.StringFollows(c.afterFlags), c.follows) << c.text;
        EXPECT_EQ(cursor.Position(), 0u) << c.text;
    }
    EXPECT_EQ(calls, 0);  // nothing was evaluated
}

TEST_F(CursorTest, WaveArgumentIsTheNamedWave) {
    FakeEnvironment::Wave& w = env.AddWave("root:w", {1});
    FakeEnvironment::Wave& inFolder = env.AddWave("root:data:w2", {1});
    env.folders["root:data:"] = std::make_unique<char*>();
    // Like Name, Wave skips the comma before its argument, so the calls can follow one another
    // directly.
    Cursor cursor = Over("w, root:data:w2, nosuch, 3");
    EXPECT_EQ(cursor.Wave(), w.handle());
    EXPECT_EQ(cursor.Wave(), inFolder.handle());
    // A name that is no wave: none, and the name is taken.
    EXPECT_EQ(cursor.Wave(), nullptr);
    // The comma after "nosuch" being next proves that the name was taken, although it gave no
    // wave.
    EXPECT_EQ(cursor.PeekSymbol(), ',');
    // No name at all: none, nothing taken.
    cursor.TakeSymbol();
    // The position is noted after the comma has been taken, so the comparison below concerns only
    // the 3.
    size_t at = cursor.Position();
    EXPECT_EQ(cursor.Wave(), nullptr);
    EXPECT_EQ(cursor.Position(), at);
}

TEST_F(CursorTest, DelimitedNumbersOfTheThreeListForms) {
    // The texts begin behind the opening bracket, which DelimitedNumber does not expect. Each
    // number names the delimiters that may end it, and these are bits that can be combined, as in
    // the last row, where either a comma or a closing parenthesis will do.
    struct Case {
        const char* text;
        std::vector<int32_t> delimiters;
        std::vector<double> values;
    } cases[] = {
        {"1,2,3}", {kDelimitComma, kDelimitComma, kDelimitBrace}, {1, 2, 3}},
        {"4, 5)", {kDelimitComma, kDelimitParenthesis}, {4, 5}},
        {"6 ,7 ]", {kDelimitComma, kDelimitBracket}, {6, 7}},
        {"1+1, 2*3}", {kDelimitComma, kDelimitBrace}, {2, 6}},
        {"1)", {kDelimitComma | kDelimitParenthesis}, {1}},
    };
    for (const Case& c : cases) {
        Cursor cursor = Over(c.text);
        for (size_t i = 0; i < c.values.size(); ++i) {
            double value;
            // The delimiter is taken together with its number. That is why End finds nothing left
            // after the last one, not even the closing bracket.
            ASSERT_EQ(cursor.DelimitedNumber(value, c.delimiters[i]), 0) << c.text << " item " << i;
            EXPECT_EQ(value, c.values[i]) << c.text;
        }
        EXPECT_EQ(cursor.End(), 0) << c.text;
    }
}

TEST_F(CursorTest, AMissingDelimiterIsAnErrorNamingTheFirstAllowed) {
    // With both a comma and a brace allowed, the error names the comma. In the last row the number
    // itself is missing, and that is reported although the delimiter is right.
    struct Case {
        const char* text;
        int32_t delimiters;
        int32_t code;
    } cases[] = {
        {"1}", kDelimitComma, kErrExpectedComma},
        {"1,", kDelimitParenthesis, kErrExpectedParenthesis},
        {"1)", kDelimitBracket, kErrExpectedBracket},
        {"1]", kDelimitBrace, kErrExpectedBrace},
        {"1", kDelimitComma | kDelimitBrace, kErrExpectedComma},
        {"}", kDelimitBrace, kErrExpectedNumber},
    };
    for (const Case& c : cases) {
        Cursor cursor = Over(c.text);
        double value = 42;
        // The number before the wrong delimiter was readable, yet neither the value nor the
        // position may change: number and delimiter are taken together or not at all.
        EXPECT_EQ(cursor.DelimitedNumber(value, c.delimiters), c.code) << c.text;
        EXPECT_EQ(value, 42) << c.text;
        EXPECT_EQ(cursor.Position(), 0u) << c.text;
    }
}

TEST_F(CursorTest, EndOfCommand) {
    EXPECT_EQ(Over("").End(), 0);
    EXPECT_EQ(Over("   ").End(), 0);
    EXPECT_EQ(Over("  // a comment").End(), 0);
    EXPECT_EQ(Over(" x").End(), kErrExtraText);
    // A comma that Name or String would skip counts as extra text when the command should be over.
    EXPECT_EQ(Over(",").End(), kErrExtraText);
}

TEST_F(CursorTest, SymbolicPathGivesItsNegativeReference) {
    // As a signed 16-bit number 0x8003 is -32765. Widening it to 32 bits has to keep the sign, so
    // the answer is below zero while its low 16 bits are still 0x8003.
    env.paths["home"] = int16_t(0x8003);
    Cursor cursor = Over("/P=home w");
    ASSERT_EQ(cursor.NextFlag("P"), 1);
    int32_t answer = cursor.SymbolicPath();  // the '=' is taken here
    EXPECT_LT(answer, 0);
    EXPECT_EQ(answer & 0xFFFF, 0x8003);
    std::string name;
    EXPECT_EQ(cursor.Name(name), 0);
    EXPECT_EQ(name, "w");

    Cursor unknown = Over("=nowhere");
    EXPECT_EQ(unknown.SymbolicPath(), kErrNoSuchPath);
    // On failure even the '=' is given back.
    EXPECT_EQ(unknown.Position(), 0u);
    EXPECT_EQ(Over("=3").SymbolicPath(), kErrExpectedName);
}

TEST_F(CursorTest, QualifiedNameGivesFolderAndName) {
    env.folders["root:data:"] = std::make_unique<char*>();
    env.folders["root:data:sub:"] = std::make_unique<char*>();
    // A folder's reference is the address of its entry in env, so the comparisons below check for
    // the very same folder and not for an equal name.
    FolderRef root = &*env.folders["root:"];
    FolderRef data = &*env.folders["root:data:"];
    FolderRef sub = &*env.folders["root:data:sub:"];
    // With root:data as the current folder, "w" lies in data, and "sub:w" and ":sub:w" both mean
    // the folder below it. "::w" goes up one level to root, and ":::w" would go above root, so
    // there is no such folder. A path that ends in a colon lacks the name itself.
    env.current = {"data"};
    struct Case {
        const char* text;
        int32_t code;
        FolderRef folder;
        const char* name;
    } cases[] = {
        {"w", 0, data, "w"},
        {"root:w", 0, root, "w"},
        {"root:data:sub:'my w'", 0, sub, "my w"},
        {":sub:w", 0, sub, "w"},
        {"sub:w", 0, sub, "w"},
        {"::w", 0, root, "w"},
        {", w", 0, data, "w"},
        {"", kErrExpectedQualifiedName, nullptr, ""},
        {"3", kErrExpectedQualifiedName, nullptr, ""},
        {"root:data:", kErrExpectedQualifiedName, nullptr, ""},
        {"nosuch:w", kErrNoSuchFolder, nullptr, ""},
        {":::w", kErrNoSuchFolder, nullptr, ""},
    };
    for (const Case& c : cases) {
        Cursor cursor = Over(c.text);
        FolderRef folder = nullptr;
        std::string name;
        EXPECT_EQ(cursor.QualifiedName(folder, name), c.code) << c.text;
        // After an error only the position is checked; folder and name are compared for successful
        // readings alone.
        if (c.code != 0) {
            EXPECT_EQ(cursor.Position(), 0u) << c.text;
            continue;
        }
        EXPECT_EQ(folder, c.folder) << c.text;
        EXPECT_EQ(name, c.name) << c.text;
    }
}

}  // namespace
