// Reading a running operation's command through the parsing routines: the
// test program plays a plug-in with the operation TestOp, whose body each
// test gives, and runs commands through the host stand-in's command
// language.
#include <orvik/command_line.h>

#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using standin::TheHost;

// The body of TestOp for the running test. The entry function takes no arguments, so it can reach
// the body only through a global.
std::function<int32_t()> gCommandLineOperation;

// Plays the plug-in's entry: a run message calls the test's body and its return value becomes the
// record's result, which Run then gives back. Another message, or a run with no body set, answers
// 0.
void CommandLineEntry() {
    int16_t message = GetRecordMessage();
    int32_t result = 0;
    if (message == MessageRunOperation && gCommandLineOperation) result = gCommandLineOperation();
    SetRecordResult(result);
}

// The keyword list ends with an empty string, and a word's position in it is the index the tests
// expect, from ALPHA at 0 to THETAS2 at 6. THETA is the start of THETAS2 on purpose, so that
// matching by prefix would show.
const char* const kKeywords[] = {"ALPHA", "BETA", "GAMMA", "DELTA", "PHI", "THETA", "THETAS2", ""};

// Resets the host before and after a test, so variables, waves, folders and the request log do not
// carry over from one to the next.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override { TheHost().Reset(); }
    void TearDown() override {
        // The bodies capture a test's locals by reference, and those are gone once the test
        // function has returned.
        gCommandLineOperation = nullptr;
        TheHost().Reset();
    }

    // This program as a plug-in of a host of that version, with the
    // operation TestOp running `body`.
    void Attach(std::function<int32_t()> body, uint16_t major = 3, uint16_t minor = 1, uint16_t third = 3) {
        TheHost().SetVersion(major, minor, third);
        standin::Plugin& self = TheHost().Attach("self", {});
        BindHostRecord(self.record);
        SetMessageEntry(&CommandLineEntry);
        self.operations.push_back({"TestOp", 0x30});
        gCommandLineOperation = std::move(body);
    }
    // Runs the command and gives the operation's (or the language's) code.
    int32_t Run(const std::string& command) { return TheHost().Execute(command).code; }
    // The answer the host gave to the last request of that code.
    int32_t LastAnswer(int code) {
        // Searches from the newest entry back, so a loop over several commands sees the answer
        // that belongs to the latest one.
        const auto& log = TheHost().RequestLog();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->code == code) return it->result;
        // A request that was never made is recorded as a failure, but the test goes on with 0 as
        // the answer.
        ADD_FAILURE() << "no request " << code;
        return 0;
    }
};

TEST_F(CommandLineTest, TheHostsFlagPositionBecomesTheLetter) {
    int32_t flag = 99;
    Attach([&] {
        flag = GetNextFlag("PQODCIAN");
        return 0;
    });
    // The host answers with a position counted from 1 in the allowed letters: in PQODCIAN, O is 3
    // and N is 8, and the routine turns that into the letter. Zero and negative answers pass
    // through as they are.
    struct Case {
        const char* command;
        int32_t letter;
        int32_t hostAnswer;
    } cases[] = {
        {"TestOp/O", 'O', 3},
        {"TestOp/P", 'P', 1},
        {"TestOp/n", 'N', 8},  // any case
        {"TestOp/X", -1, -1},  // not allowed: the host's negative answer
        {"TestOp/", -2, -2},   // no letter
        {"TestOp \"file\"", 0, 0},
        {"TestOp", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // No case expects 99, so a value left from the previous command cannot pass for a new one.
        flag = 99;
        ASSERT_EQ(Run(c.command), 0);
        EXPECT_EQ(flag, c.letter);
        EXPECT_EQ(LastAnswer(12), c.hostAnswer);
    }
}

// The index is written only when a keyword is found. The cases that fail check this by the -7 that
// stays in place.
TEST_F(CommandLineTest, KeywordsAreFoundWithoutCaseAndOnlyWhole) {
    int32_t result = -99, index = -7;
    Attach([&] {
        result = GetKeywordArgument(kKeywords, &index);
        return 0;
    });
    struct Case {
        const char* command;
        int32_t result;
        int32_t index;  // -7: untouched
    } cases[] = {
        {"TestOp theta=30", 0, 5},
        {"TestOp Alpha", 0, 0},
        {"TestOp thetas2", 0, 6},
        {"TestOp thetas", kParseNotAKeyword, -7},  // longer than THETA, not THETAS2
        {"TestOp thet", kParseNotAKeyword, -7},
        {"TestOp", kParseExpectedName, -7},        // the end of a keyword loop
        {"TestOp 12", kParseExpectedName, -7},     // a number is no name
        {"TestOp 'THETA", kParseNotAKeyword, -7},  // a name that cannot be read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        result = -99;
        index = -7;
        // The code of the command as a whole is not checked here, since the body returns 0
        // whatever the keyword routine said. What counts is the result it captured.
        Run(c.command);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(index, c.index);
    }
}

// The search changes the caller's word, so it must be a writable array and not a literal. The word
// is upper-cased even when it is not in the list and the answer is -1.
TEST_F(CommandLineTest, FindKeywordIndexUpperCasesTheWordInPlace) {
    char word[] = "gAmMa";
    EXPECT_EQ(FindKeywordIndex(kKeywords, word), 2);
    EXPECT_STREQ(word, "GAMMA");
    char other[] = "omega";
    EXPECT_EQ(FindKeywordIndex(kKeywords, other), -1);
    EXPECT_STREQ(other, "OMEGA");
}

// The value decides the bit without being cut to an integer first: -0.5 sets it. NaN counts as
// zero and clears it, and a flag with no value at all sets it.
TEST_F(CommandLineTest, AFlagsValueOfZeroClearsItsBitAndAnyOtherSetsIt) {
    int32_t flags = 0, result = -99;
    Attach([&] {
        flags = 0x10;
        // Returning 1 makes the ASSERT on Run fail, so a flag that was not recognised cannot look
        // like a flag value that was read.
        if (GetNextFlag("D") != 'D') return 1;
        // The 2 is a mask and not a bit number: 0x10 with the bit set is 0x12, where bit number 2
        // would give 0x14. The 0x10 already there has to survive in every case.
        result = GetFlagValueBit(2, &flags);
        return 0;
    });
    struct Case {
        const char* command;
        int32_t result;
        int32_t flags;
    } cases[] = {
        {"TestOp/D=0", 0, 0x10},
        {"TestOp/D=2", 0, 0x12},
        {"TestOp/D", 0, 0x12},
        {"TestOp/D=1", 0, 0x12},
        {"TestOp/D=NaN", 0, 0x10},
        {"TestOp/D=(2-2)", 0, 0x10},
        {"TestOp/D=-0.5", 0, 0x12},
        {"TestOp/D= \"x\"", 702, 0x12},  // a failure keeps the bit set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        result = -99;
        ASSERT_EQ(Run(c.command), 0);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(flags, c.flags);
    }
}

// A caller may use the buffer without looking at the code first, so a failed read has to leave an
// empty string and not the old text.
TEST_F(CommandLineTest, AStringBufferIsLeftEmptyWhenTheHostFails) {
    char text[256];
    int32_t result = -99;
    Attach([&] {
        // Fills the buffer before each read, so an empty string afterwards proves that the routine
        // cleared it.
        std::strcpy(text, "left over");
        result = GetStringArgument(text);
        return 0;
    });
    Run("TestOp 3");
    EXPECT_EQ(result, 24);
    EXPECT_STREQ(text, "");
    Run("TestOp");
    EXPECT_EQ(result, 24);
    EXPECT_STREQ(text, "");
    Run("TestOp \"C:\\data\\\\\" + \"x.wav\"");
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(text, "C:\\data\\x.wav");
    // More than the buffer holds is the host's error, not an overflow.
    Run("TestOp \"" + std::string(256, 'a') + "\"");
    // The buffer of 256 holds 255 characters and the terminator, so 256 letters are one too many.
    EXPECT_EQ(result, 717);
    EXPECT_STREQ(text, "");
}

TEST_F(CommandLineTest, AnOldHostWithoutANameGives458AndNoFolder) {
    DataFolderHandle folder;
    char name[32];
    int32_t result = -99;
    Attach(
        [&] {
            // Points the folder at something that is not null, so the null checked below must have
            // been written by the routine, both when the name is missing and when it is found.
            folder = reinterpret_cast<DataFolderHandle>(&name);
            std::strcpy(name, "x");
            result = GetQualifiedNameArgument(&folder, name, 1);
            return 0;
        },
        2, 5, 0);
    Run("TestOp");
    EXPECT_EQ(result, 458);
    EXPECT_EQ(folder, nullptr);
    Run("TestOp wave1");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(folder, nullptr);
    EXPECT_STREQ(name, "wave1");
    // The old host is asked for a plain name only.
    for (const auto& e : TheHost().RequestLog()) EXPECT_NE(e.code, 124);
}

// On a host of version 3.1.3 the folder comes back along with the name. A plain name gives the
// root folder here, a missing name gives 458 as on the old host, and a path through an unknown
// folder gives 731.
TEST_F(CommandLineTest, ANewHostGivesTheFolderOfAQualifiedName) {
    DataFolderHandle folder = nullptr;
    char name[32] = "";
    int32_t result = -99;
    Attach([&] {
        folder = nullptr;
        result = GetQualifiedNameArgument(&folder, name, 1);
        return 0;
    });
    standin::DataFolder& sub = TheHost().RootFolder().AddChild("sub");
    Run("TestOp root:sub:w1");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(folder, sub.Reference());
    EXPECT_STREQ(name, "w1");
    Run("TestOp w2");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(folder, TheHost().RootFolder().Reference());
    Run("TestOp");
    EXPECT_EQ(result, 458);
    Run("TestOp root:nowhere:w");
    EXPECT_EQ(result, 731);
}

TEST_F(CommandLineTest, EveryValueOfTestOpReadsBackThroughTheRoutines) {
    // Collects what the body reads, so the checks can run after the command has ended. The
    // starting values -1 and -99 differ from the expected 0, so a step that never ran is noticed.
    struct Read {
        int32_t flagA = 0, flagB = 0, afterFlags = -1, flags = 0;
        double a = 0;
        char text[256] = "";
        WaveHandle wave = nullptr;
        std::vector<double> brace, paren, bracket;
        std::vector<int32_t> opens;
        int32_t end = -99;
    } read;
    // The Part's way: each list's comma and opening symbol, then numbers
    // with delimiter 1 but the last.
    auto list = [&](int32_t count, int32_t last, std::vector<double>& out) -> int32_t {
        if (PeekNextSymbol() == ',') TakeNextSymbol();
        // The opening symbol is taken without a check and only recorded; the comparison with the
        // three expected symbols comes after the run.
        read.opens.push_back(TakeNextSymbol());
        for (int32_t i = 0; i < count; ++i) {
            double v = 0;
            // For a list of three numbers the delimiters asked for are comma, comma and then the
            // closing one. Asking for a comma after the last number would fail on the closing
            // symbol.
            if (int32_t e = GetDelimitedNumber(&v, i + 1 < count ? kDelimiterComma : last)) return e;
            out.push_back(v);
        }
        return 0;
    };
    Attach([&] {
        read.flagA = GetNextFlag("AB");
        // The equals sign is taken by hand before the number of /A is read. For /B no such step is
        // needed: GetFlagValueBit copes with a flag that has no value and sets the bit.
        if (PeekNextSymbol() == '=') TakeNextSymbol();
        if (int32_t e = GetFlagNumberValue(&read.a)) return e;
        read.flagB = GetNextFlag("AB");
        if (int32_t e = GetFlagValueBit(4, &read.flags)) return e;
        // The third call finds no further flag and gives 0, which is how a flag loop knows where
        // to stop.
        read.afterFlags = GetNextFlag("AB");
        if (int32_t e = GetStringArgument(read.text)) return e;
        read.wave = GetWaveArgument();
        if (int32_t e = list(3, kDelimiterBrace, read.brace)) return e;
        if (int32_t e = list(2, kDelimiterParenthesis, read.paren)) return e;
        if (int32_t e = list(2, kDelimiterBracket, read.bracket)) return e;
        read.end = CheckEndOfCommand();
        return 0;
    });
    // The wave has to exist before the command runs, because its argument is compared with this
    // wave's block.
    standin::Wave& w = standin::MakeWave("w", std::vector<double>{0});
    ASSERT_EQ(Run("TestOp/A=3/B \"s\", w, {1,2,3}, (4,5), [6,7]"), 0);
    EXPECT_EQ(read.flagA, 'A');
    EXPECT_EQ(read.a, 3);
    EXPECT_EQ(read.flagB, 'B');
    EXPECT_EQ(read.flags, 4);
    EXPECT_EQ(read.afterFlags, 0);
    EXPECT_STREQ(read.text, "s");
    EXPECT_EQ(read.wave, w.Block());
    EXPECT_EQ(read.opens, (std::vector<int32_t>{'{', '(', '['}));
    EXPECT_EQ(read.brace, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(read.paren, (std::vector<double>{4, 5}));
    EXPECT_EQ(read.bracket, (std::vector<double>{6, 7}));
    EXPECT_EQ(read.end, 0);
}

TEST_F(CommandLineTest, AMissingDelimiterIsTheHostsCodeForTheFirstOneAllowed) {
    std::vector<int32_t> results;
    Attach([&] {
        // Takes the opening brace, so that the number 1 comes next and is followed by a semicolon,
        // which none of the delimiter sets allows.
        TakeNextSymbol();
        for (int32_t delimiters : std::vector<int32_t>{kDelimiterComma, kDelimiterParenthesis, kDelimiterBracket,
                                                       kDelimiterBrace, kDelimiterParenthesis | kDelimiterBrace}) {
            double v;
            results.push_back(GetDelimitedNumber(&v, delimiters));
        }
        return 0;
    });
    Run("TestOp {1;");
    // Comma, parenthesis, bracket and brace have the codes 709 to 712 in that order. With
    // parenthesis and brace both allowed the code is 710, the parenthesis's own.
    EXPECT_EQ(results, (std::vector<int32_t>{709, 710, 711, 712, 710}));
}

// The three routines report an unsuitable name in different ways: 2 for the wave name, -1 for the
// numeric variable and 95 for a name the host does not know. A missing name gives the same codes
// as an unknown one.
TEST_F(CommandLineTest, NamesCheckedAgainstTheHostsObjects) {
    char name[32];
    int32_t wave = -99, numeric = -99, existing = -99;
    Attach([&] {
        // No call returns early, so one command tests three arguments in a row even when the first
        // does not match. The buffer is shared, and only the codes are compared.
        wave = GetWaveNameArgument(name);
        numeric = GetNumVarNameArgument(name);
        existing = GetExistingNameArgument(name);
        return 0;
    });
    standin::MakeWave("w", std::vector<double>{1, 2});
    ASSERT_EQ(Run("Variable v = 2; String s = \"t\""), 0);
    struct Case {
        const char* command;
        int32_t wave, numeric, existing;
    } cases[] = {
        {"TestOp w, v, s", 0, 0, 0},
        {"TestOp v, w, TestOp", 2, -1, 0},  // a wave is no numeric variable; an operation is known
        {"TestOp nothing, s, nothing", 2, -1, 95},
        {"TestOp", 2, -1, 95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_EQ(Run(c.command), 0);
        EXPECT_EQ(wave, c.wave);
        EXPECT_EQ(numeric, c.numeric);
        EXPECT_EQ(existing, c.existing);
    }
}

TEST_F(CommandLineTest, NumbersIntegersStringHandlesAndTheEnd) {
    double number = 0;
    int32_t integer = 0, follows = -1, integerResult = -1, end = -1;
    Handle text = nullptr;
    std::string copied;
    Attach([&] {
        follows = StringArgumentFollows(1);
        text = GetStringArgumentHandle();
        if (text != nullptr) {
            // The text in the handle has no terminator, so its length must come from the handle's
            // size.
            copied.assign(*text, size_t(GetHandleSize(text)));
            // The caller owns the handle it was given and has to dispose of it.
            DisposeHandle(text);
        }
        if (int32_t e = GetNumberArgument(&number)) return e;
        integerResult = GetLongArgument(&integer);
        end = CheckEndOfCommand();
        return 0;
    });
    ASSERT_EQ(Run("TestOp \"" + std::string(300, 'z') + "\", 2*3.5, -7.9 tail"), 0);
    EXPECT_EQ(follows, 1);
    EXPECT_EQ(copied, std::string(300, 'z'));  // no length limit, no terminator
    EXPECT_EQ(number, 7);
    EXPECT_EQ(integerResult, 0);
    // The fraction is cut off toward zero: -7.9 gives -7, where rounding down would give -8.
    EXPECT_EQ(integer, -7);
    EXPECT_EQ(end, 713);

    copied = "unchanged";
    // The first argument is a number, so the string handle is null and the 1 is still there for
    // GetNumberArgument. 3e10 is beyond the 32-bit limit of 2147483647 and gives 716.
    ASSERT_EQ(Run("TestOp 1, 3e10"), 0);
    EXPECT_EQ(follows, 0);
    EXPECT_EQ(copied, "unchanged");  // no string: no handle
    EXPECT_EQ(integerResult, 716);
    EXPECT_EQ(end, 713);  // the failed integer took nothing
}

TEST_F(CommandLineTest, ASymbolicPathGivesItsNegativeReference) {
    int16_t reference = 0;
    Attach([&] {
        if (GetNextFlag("P") != 'P') return 1;
        reference = GetSymbolicPathArgument();
        return 0;
    });
    std::string directory = ::testing::TempDir();
    // Maps drive T to the temporary directory, so that the NewPath command can name an existing
    // folder by a short path.
    standin::win32::MapDrive('T', directory);
    ASSERT_EQ(TheHost().Execute("NewPath home, \"T:\\\\\"").code, 0);
    ASSERT_EQ(Run("TestOp/P=home"), 0);
    orvik::Result<int16_t> expected = TheHost().Files().SymbolicPathReference("home");
    ASSERT_TRUE(expected);
    // The sign is what tells the two outcomes apart: a path reference is negative, while the error
    // for an unknown path, 734 below, comes back positive in the same value.
    EXPECT_LT(reference, 0);
    EXPECT_EQ(reference, *expected);
    ASSERT_EQ(Run("TestOp/P=nowhere"), 0);
    EXPECT_EQ(reference, 734);
}

}  // namespace
