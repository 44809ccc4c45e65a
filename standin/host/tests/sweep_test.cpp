// The sweeps' numbers: what a wrapping truncation makes of each, and the
// sample that CI runs.
#include "sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>

namespace {

using namespace standin::sweep;

// Wrapping keeps the low bits of the whole part as a signed number; holding stops at the nearest
// end of the range. 4294967301 is 2^32 + 5, so 32 bits wrap it to 5 but hold it at 2147483647, and
// 40000 in 16 bits wraps to 40000 - 65536 = -25536.
TEST(SweepNumbers, TheWrappedNumberIsWhatTheLowBitsMakeWhereHoldingGivesAnother) {
    struct Case {
        double value;
        int bits;
        // Empty where both ways agree, as for 0.5 and NaN, which come out as 0 either way: such a
        // number cannot tell wrapping from holding.
        std::optional<double> wrapped;
        double held;
    } cases[] = {
        {4294967301.0, 32, 5, 2147483647},
        {2147483648.0, 32, -2147483648.0, 2147483647},
        {-2147483649.0, 32, 2147483647, -2147483648.0},
        {4294967296.0, 32, 0, 2147483647},
        {1e300, 32, 0, 2147483647},
        {INFINITY, 32, 0, 2147483647},
        {-INFINITY, 32, 0, -2147483648.0},
        {2147483647.0, 32, std::nullopt, 2147483647},
        {-1, 32, std::nullopt, -1},
        {0.5, 32, std::nullopt, 0},
        {NAN, 32, std::nullopt, 0},
        {65537, 16, 1, 32767},
        {40000, 16, -25536, 32767},
        {32768, 16, -32768, 32767},
        {65536, 16, 0, 32767},
        {32767, 16, std::nullopt, 32767},
        {-32769, 16, 32767, -32768},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WrappedTo(c.value, c.bits), c.wrapped) << c.value << " in " << c.bits << " bits";
        EXPECT_EQ(HeldTo(c.value, c.bits), c.held) << c.value << " in " << c.bits << " bits";
    }
    EXPECT_EQ(NumberText(4294967301.0), "4294967301");
    EXPECT_EQ(NumberText(-INFINITY), "-Inf");
    // True needs the first text to equal the second while the third differs. When the last two are
    // the same, as in the third check, a match proves nothing.
    EXPECT_TRUE(LooksWrapped("drew 5", "drew 5", "drew 2147483647"));
    EXPECT_FALSE(LooksWrapped("error 716", "drew 5", "drew 2147483647"));
    EXPECT_FALSE(LooksWrapped("drew 1", "drew 1", "drew 1"));
}

TEST(SweepNumbers, TheSampleGivesEveryEntryOneNumberOfEachClassAndTurnsThroughTheRest) {
    // The sample is checked first, so a value inherited from the environment must not turn on the
    // whole sweep.
    unsetenv("ORVIK_WHOLE_SWEEP");
    // The classes hold every user number once.
    std::multiset<std::string> members;
    for (const std::vector<const char*>& c : NumberClasses())
        for (const char* text : c) members.insert(text);
    std::set<std::string> all;
    for (const UserNumber& number : UserNumbers()) all.insert(number.text);
    // The multiset keeps repeats, so a number listed in two classes shows here; the set comparison
    // after it would hide that.
    EXPECT_EQ(members.size(), all.size());
    EXPECT_EQ(std::set<std::string>(members.begin(), members.end()), all);
    // Every member of the 16-bit class lies past 16 bits, its low bits a
    // negative number.
    for (const char* text : NumberClasses()[1]) {
        // An empty result means that wrapping changes nothing, so it fails as well. 40000 would
        // pass with -25536, while 65537 would fail with 1.
        const std::optional<double> low = WrappedTo(std::strtod(text, nullptr), 16);
        EXPECT_TRUE(low && *low < 0) << text;
    }
    std::set<std::string> met;
    for (size_t entry = 0; entry < 5; ++entry) {
        const std::vector<UserNumber> numbers = NumbersFor(entry);
        // The loop below indexes the numbers by class, so a wrong count has to end the test here.
        ASSERT_EQ(numbers.size(), NumberClasses().size());
        for (size_t c = 0; c < NumberClasses().size(); ++c) {
            const std::vector<const char*>& members = NumberClasses()[c];
            // Position c of the sample must come from class c. Building a std::string compares the
            // characters rather than the pointers.
            EXPECT_NE(std::find_if(members.begin(), members.end(),
                                   [&](const char* text) { return numbers[c].text == std::string(text); }),
                      members.end())
                << "entry " << entry << " meets class " << c;
        }
        for (const UserNumber& number : numbers) met.insert(number.text);
        // More numbers on asking, none met twice.
        const std::vector<UserNumber> more = NumbersFor(entry, 3);
        ASSERT_EQ(more.size(), numbers.size() + 3);
        std::set<std::string> distinct;
        for (const UserNumber& number : more) distinct.insert(number.text);
        EXPECT_EQ(distinct.size(), more.size());
    }
    // Each entry brings one number per class, so five entries can cover a class of at most five
    // members. A sixth member in a class makes this fail.
    EXPECT_EQ(met.size(), UserNumbers().size()) << "five entries in a row meet every number";
    setenv("ORVIK_WHOLE_SWEEP", "1", 1);
    EXPECT_EQ(NumbersFor(3).size(), UserNumbers().size());
    EXPECT_TRUE(InSample(1, 7));
    // The environment belongs to the whole process, so the variable is cleared for the checks
    // below and for later tests.
    unsetenv("ORVIK_WHOLE_SWEEP");
    EXPECT_FALSE(InSample(1, 7));
    EXPECT_TRUE(InSample(7, 7));
}

TEST(SweepCalls, ANumberParameterOfACallIsReplacedWhereverTheCallWritesIt) {
    orvik::FunctionEntry function{"f", 0, 4, {orvik::ParamWave, orvik::ParamNumber, orvik::ParamText, orvik::ParamNumber}};
    EXPECT_EQ(NumberParameters(function), (std::vector<size_t>{1, 3}));
    // Only commas at the call's own level separate arguments, which makes four here. Splitting at
    // every comma would give six, and the unmatched parenthesis inside the string must not count
    // as nesting.
    const std::string call = "f(w, round(2.5), \"a, (b\", {1, 2})";
    EXPECT_EQ(WithArgument(call, 1, "NaN"), "f(w, NaN, \"a, (b\", {1, 2})");
    EXPECT_EQ(WithArgument(call, 3, "1e300"), "f(w, round(2.5), \"a, (b\", 1e300)");
    EXPECT_EQ(WithArgument(call, 0, "v"), "f(v, round(2.5), \"a, (b\", {1, 2})");
    // Index 4 is past the last of the four arguments, and the answer is an empty text, not the
    // unchanged call.
    EXPECT_EQ(WithArgument(call, 4, "1"), "");
    // Empty parentheses still accept index 0, so a first argument can be put in.
    EXPECT_EQ(WithArgument("g()", 0, "1"), "g(1)");
}

// A case that a sanitizer's report ends is named after the report, as a
// case that never ends is named by the watchdog.
#if defined(__SANITIZE_ADDRESS__)
TEST(SweepWatchdog, ACaseThatASanitizerEndsIsNamed) {
    // The death test runs the block in a child process and matches its error output. The write to
    // the freed block is deliberate and comes after the watchdog exists, so the report has a case
    // to name; volatile keeps the compiler from dropping the write.
    EXPECT_DEATH(
        {
            Watchdog watchdog("keyword X = 4294967301");
            volatile char* block = new char[4];
            delete[] block;
            block[1] = 1;
        },
        "sweep: the program died in this case: keyword X = 4294967301");
}
#endif

}  // namespace

#include "number_sweep.h"

namespace {

// Digits inside names (NI488, ud2, w0) and strings do not count. A sign belongs to the number
// after a brace, comma or blank, but in a-1 the minus follows a name, so only 1 is taken.
TEST(SweepNumbers, TheNumbersACommandWritesAreItsLiteralsOutsideStringsAndNames) {
    struct Case {
        const char* line;
        std::vector<std::string> numbers;
    } cases[] = {
        {"NI488 IBDEV 0, 5, 0, 13, 1, 0x140A, ud2", {"0", "5", "0", "13", "1", "0x140A"}},
        {"SRXReadBinary/F=3/L=64/Y={1, -2.5e3} level", {"3", "64", "1", "-2.5e3"}},
        {"SRXWrite \"MEAS 12?\", 1.5, w0, a-1", {"1.5", "1"}},
        {"Grabber SETFRAME={128, 96}, MOVEWINDOW={-10, +20}", {"128", "96", "-10", "+20"}},
        {"SRXWriteHex/W -1", {"-1"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        // Cutting the text out by position checks start and length together and keeps the
        // spelling, so 0x140A and +20 are compared as written.
        for (const NumberAt& at : LiteralNumbers(c.line)) got.push_back(std::string(c.line).substr(at.start, at.length));
        EXPECT_EQ(got, c.numbers) << c.line;
    }
}

}  // namespace
