// Object names: the local repair, the name requests with their version
// gates, and the making of a valid, free name for a new object.
#include <orvik/object_names.h>
#include <orvik/variables.h>

#include <standin/data_folder.h>

#include "object_test_host.h"

#include <cstring>
#include <memory>

namespace {

using standin::TheHost;

// A test that sends requests must call Attach itself, because the base class only resets the host
// and binds no record. The tests of RepairWaveName do without it: they run the repair on a plain
// buffer with no host record bound.
class ObjectNamesTest : public ObjectTestHost {
protected:
    static standin::DataFolder& Root() { return TheHost().RootFolder(); }
};

// The number is used only when the name is empty, which is how "" with 3 becomes NoName3. A first
// byte that is no letter can be changed twice: in "\xe9t\xe9" both odd bytes turn into underscores
// and an X goes in front, giving X_t_.
TEST_F(ObjectNamesTest, RepairWaveNameMakesStandardNamesAndTellsWhetherItChangedThem) {
    struct Case {
        const char* in;
        int32_t number;
        const char* out;
        int32_t changed;
    } cases[] = {
        {"2theta", 0, "X2theta", 1},
        {"a b", 0, "a_b", 1},
        {"ab_c", 0, "ab_c", 1},  // an underscore that was there counts as a change
        {"abc", 0, "abc", 0},
        {"", 3, "NoName3", 1},
        {"\xe9t\xe9", 0, "X_t_", 1},  // a byte of 128 or more is no letter
        {"Time (s)", 0, "Time__s_", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // The repair works in place, so each literal is copied into a writable buffer with room
        // for the extra X.
        char name[64];
        std::strcpy(name, c.in);
        EXPECT_EQ(RepairWaveName(name, c.number), c.changed);
        EXPECT_STREQ(name, c.out);
    }
}

// Cutting alone counts as a change: all 40 letters are legal, yet the answer is 1.
TEST_F(ObjectNamesTest, RepairWaveNameCutsALongNameTo31Characters) {
    std::string forty(40, 'a');
    char name[41];
    std::strcpy(name, forty.c_str());
    EXPECT_EQ(RepairWaveName(name, 0), 1);
    EXPECT_EQ(std::string(name), std::string(31, 'a'));
}

// The 'X' in front makes 32 characters for a moment: the buffer of exactly
// 32 bytes must not be written past (the sanitizer watches its end).
TEST_F(ObjectNamesTest, ARepairedNameOf31CharactersStartingWithADigitStaysInItsBuffer) {
    // A heap block of exactly 32 bytes lets the sanitizer catch a single byte written behind it,
    // which a larger buffer would hide.
    std::unique_ptr<char[]> name(new char[32]);
    std::string original = "1" + std::string(30, 'b');
    // The count of 32 takes in the terminator after the 31 characters.
    std::memcpy(name.get(), original.c_str(), 32);
    EXPECT_EQ(RepairWaveName(name.get(), 0), 1);
    // The X pushes the last 'b' out: 'X', '1' and 29 of the 30 letters make 31 characters again.
    EXPECT_EQ(std::string(name.get()), "X1" + std::string(29, 'b'));
}

TEST_F(ObjectNamesTest, AnExistingWaveWithOverwriteKeepsItsNameAndIsOverwrittenSilently) {
    Attach();
    standin::MakeWave("x", standin::num_type::kFloat32, {4});
    char out[32] = "";
    // Both results start at -1, a value the call does not give back here, so the checks prove that
    // it wrote them.
    int32_t suffix = 0, changed = -1, willOverwrite = -1;
    // The four flags after the kind are, in order: liberal names, overwrite, append a number,
    // print the conflict. Here overwrite and print are on, so an empty history shows that
    // overwriting is not treated as a conflict.
    EXPECT_EQ(CreateValidDataObjectName(nullptr, "x", out, &suffix, kObjectWave, 0, 1, 0, 1, &changed,
                                        &willOverwrite),
              0);
    EXPECT_STREQ(out, "x");
    EXPECT_EQ(willOverwrite, 1);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(TheHost().HistoryText(), "");
    EXPECT_EQ(Codes(), (std::vector<int>{152, 159}));
}

TEST_F(ObjectNamesTest, AClashWithAVariableGivesTheHostsUniqueNameAndPrintsTheConflict) {
    Attach();
    ASSERT_EQ(MakeVariable("x", 4), 0);
    // Making the variable may itself send requests; they are dropped so that Codes() shows those
    // of the naming call alone.
    TheHost().ClearRequestLog();
    char out[32] = "";
    int32_t suffix = 0, changed = 0, willOverwrite = 0;
    // Overwrite is on here too, but it helps only against an object of the same kind. A variable
    // cannot be overwritten by a wave, so the name has to change.
    EXPECT_EQ(CreateValidDataObjectName(nullptr, "x", out, &suffix, kObjectWave, 0, 1, 0, 1, &changed,
                                        &willOverwrite),
              0);
    EXPECT_STREQ(out, "x0");
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(willOverwrite, 0);
    EXPECT_EQ(TheHost().HistoryText(), "Wave 'x' changed to 'x0' because of a conflict.\r");
    // Request 76 supplies the unique name, and request 8 comes last because the message needs both
    // the old and the new name.
    EXPECT_EQ(Codes(), (std::vector<int>{152, 159, 76, 8}));

    // Without the print flag the same change happens silently.
    TheHost().ClearHistory();
    // The suffix goes in as the first call left it, so the search starts at 1. The result is x1
    // although nobody has made an object named x0.
    EXPECT_EQ(CreateValidDataObjectName(nullptr, "x", out, &suffix, kObjectWave, 0, 1, 0, 0, &changed,
                                        &willOverwrite),
              0);
    EXPECT_STREQ(out, "x1");  // the counter moved on
    EXPECT_EQ(TheHost().HistoryText(), "");
}

TEST_F(ObjectNamesTest, KindWordsOfTheConflictMessage) {
    struct Case {
        int32_t kind;
        const char* line;
    } cases[] = {
        {kObjectWave, "Wave 'v' changed to 'v0' because of a conflict.\r"},
        {kObjectNumericVariable, "Variable 'v' changed to 'v0' because of a conflict.\r"},
        {kObjectStringVariable, "String 'v' changed to 'v0' because of a conflict.\r"},
        {kObjectDataFolder, "Data folder 'v' changed to 'v0' because of a conflict.\r"},
        {7, "BUG: CreateValidDataObjectName, objectType=7 'v' changed to 'v0' because of a conflict.\r"},
    };
    // The history is compared as a whole, so the host is reset for each case; otherwise the lines
    // of earlier kinds would still stand in front. The suffix also starts at 0 again, which makes
    // every new name v0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TheHost().Reset();
        Attach();
        // A wave named v clashes with every kind but a wave; for a wave the
        // overwrite flag is off, so it clashes too.
        standin::MakeWave("v", standin::num_type::kFloat32, {1});
        char out[32];
        int32_t suffix = 0, changed = 0, willOverwrite = 0;
        ASSERT_EQ(CreateValidDataObjectName(nullptr, "v", out, &suffix, c.kind, 0, 0, 0, 1, &changed,
                                            &willOverwrite),
                  0);
        EXPECT_EQ(TheHost().HistoryText(), c.line);
    }
}

// No wave, variable or folder is made first, so only the host's own use of the word sqrt can
// reject it.
TEST_F(ObjectNamesTest, ANameTheHostReservesIsReplacedEvenWhenNoObjectHasIt) {
    Attach();
    char out[32];
    int32_t suffix = 0, changed = 0, willOverwrite = 0;
    EXPECT_EQ(CreateValidDataObjectName(nullptr, "sqrt", out, &suffix, kObjectWave, 0, 0, 0, 0, &changed,
                                        &willOverwrite),
              0);
    EXPECT_STREQ(out, "sqrt0");
    // Request 150 goes out here but not in the test of the clash with a variable, where 76 follows
    // 159 directly.
    EXPECT_EQ(Codes(), (std::vector<int>{152, 159, 150, 76}));
}

// "%s%d" of a 31-character base and the host's cleaning, both in place in a
// buffer of exactly 32 bytes: the base is made legal and shortened so that
// the number stays in the name.
TEST_F(ObjectNamesTest, ANumberedNameInPlaceIsCleanedAndCutWithoutOverflow) {
    Attach();
    std::unique_ptr<char[]> name(new char[32]);
    std::string base = "9" + std::string(30, 'c');
    // Input and output are the same buffer, so the base with its terminator fills all 32 bytes
    // before the call begins.
    std::memcpy(name.get(), base.c_str(), 32);
    int32_t suffix = 12, changed = 0, willOverwrite = 0;
    EXPECT_EQ(CreateValidDataObjectName(nullptr, name.get(), name.get(), &suffix, kObjectWave, 0, 1, 1, 0,
                                        &changed, &willOverwrite),
              0);
    // The length adds up to the limit: "X9", 27 of the 30 letters and "12" make 2 + 27 + 2 = 31
    // characters. Cutting after the number was appended would have lost the digits.
    EXPECT_EQ(std::string(name.get()), "X9" + std::string(27, 'c') + "12");
    // The suffix comes back as the next number to try, one above the 12 that was used.
    EXPECT_EQ(suffix, 13);
    EXPECT_EQ(changed, 1);
}

TEST_F(ObjectNamesTest, NumberingWithoutOverwriteAsksTheHostForAUniqueName) {
    Attach();
    standin::MakeWave("wave0", standin::num_type::kFloat32, {1});
    char out[32];
    int32_t suffix = 0, changed = 0, willOverwrite = 0;
    // Overwrite is off and numbering is on. Starting from 0, the host finds wave0 taken and
    // settles on wave1, which leaves the suffix at 2.
    EXPECT_EQ(CreateValidDataObjectName(nullptr, "wave", out, &suffix, kObjectWave, 0, 0, 1, 0, &changed,
                                        &willOverwrite),
              0);
    EXPECT_STREQ(out, "wave1");
    EXPECT_EQ(suffix, 2);
    // With this pair of flags the unique name is the first thing asked for, whereas the calls
    // without numbering begin with the cleaning request 152.
    EXPECT_EQ(Codes().front(), 76);
}

TEST_F(ObjectNamesTest, TheLiberalFlagCountsOnlyForWavesAndFolders) {
    struct Case {
        int32_t kind;
        int32_t liberalSent;
        const char* out;
    } cases[] = {
        {kObjectWave, 1, "my wave"},
        {kObjectDataFolder, 1, "my wave"},
        {kObjectNumericVariable, 0, "my_wave"},
        {kObjectStringVariable, 0, "my_wave"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TheHost().Reset();
        Attach();
        char out[32];
        int32_t suffix = 0, changed = 0, willOverwrite = 0;
        // The caller passes the liberal flag as 1 for every kind. For variables and strings it
        // must reach the host as 0, or a name with a space would come back unchanged.
        ASSERT_EQ(CreateValidDataObjectName(nullptr, "my wave", out, &suffix, c.kind, 1, 0, 0, 0, &changed,
                                            &willOverwrite),
                  0);
        EXPECT_STREQ(out, c.out);
        // The log is indexed next, so the test stops here if the first request is not the
        // cleaning, whose first item is the liberal flag.
        ASSERT_EQ(TheHost().RequestLog().front().code, 152);
        EXPECT_EQ(TheHost().RequestLog().front().items[0], uint32_t(c.liberalSent));
    }
}

TEST_F(ObjectNamesTest, HostFailuresEndTheNameWithTheOutputUntouched) {
    // An old host cannot clean names.
    Attach(2, 5, 0);
    char out[32] = "untouched";
    int32_t suffix = 0, changed = 0, willOverwrite = 0;
    // Version 2.5.0 gets error 163 before any request is sent, which the empty log confirms.
    EXPECT_EQ(CreateValidDataObjectName(nullptr, "x", out, &suffix, kObjectWave, 0, 0, 0, 0, &changed,
                                        &willOverwrite),
              163);
    EXPECT_STREQ(out, "untouched");
    EXPECT_TRUE(Codes().empty());

    // The unique name for a clash fails.
    TheHost().Reset();
    Attach();
    standin::MakeWave("x", standin::num_type::kFloat32, {1});
    // Request 76 is scripted to fail with 1, and that number comes back as the result. The print
    // flag is on, but without a new name there is no message.
    TheHost().SetRequestAnswer(76, 1);
    EXPECT_EQ(CreateValidDataObjectName(nullptr, "x", out, &suffix, kObjectWave, 0, 0, 0, 1, &changed,
                                        &willOverwrite),
              1);
    EXPECT_STREQ(out, "untouched");
    EXPECT_EQ(TheHost().HistoryText(), "");
}

// Below version 3.0.0 the two calls differ: quoting reports success and leaves the name alone,
// while cleaning reports error 163. Version 2.9.9 sits just under the gate and 3.0.0 exactly on
// it.
TEST_F(ObjectNamesTest, QuotingAndCleaningAreGatedAtVersion300) {
    Attach(2, 9, 9);
    char name[40] = "my wave";
    EXPECT_EQ(QuoteNameIfNeeded(name), 0);
    EXPECT_STREQ(name, "my wave");
    EXPECT_EQ(CleanupNameByHost(0, name, 31), 163);
    EXPECT_STREQ(name, "my wave");
    EXPECT_TRUE(Codes().empty());

    TheHost().Reset();
    Attach(3, 0, 0);
    EXPECT_EQ(QuoteNameIfNeeded(name), 0);
    EXPECT_STREQ(name, "'my wave'");
    char standard[40] = "wave1";
    EXPECT_EQ(QuoteNameIfNeeded(standard), 0);
    EXPECT_STREQ(standard, "wave1");
    char dirty[40] = "2 theta";
    EXPECT_EQ(CleanupNameByHost(0, dirty, 31), 0);
    EXPECT_STREQ(dirty, "X2_theta");
    // The name wave1 needs no quotes but still costs a request 151, since the decision is left to
    // the host.
    EXPECT_EQ(Codes(), (std::vector<int>{151, 151, 152}));
}

TEST_F(ObjectNamesTest, AppendQuotedNameQuotesOnlyTheAppendedName) {
    Attach();
    // The path already holds a quoted folder name. Quoting the joined text instead of the new part
    // would spoil those quotes.
    char path[kFolderPathBufferSize + 40] = "root:'my data':";
    EXPECT_EQ(AppendQuotedName(path, "my wave"), 0);
    EXPECT_STREQ(path, "root:'my data':'my wave'");
    char plain[64] = "root:";
    EXPECT_EQ(AppendQuotedName(plain, "w1"), 0);
    EXPECT_STREQ(plain, "root:w1");
}

TEST_F(ObjectNamesTest, TheHostMakesLegalAndUniqueNames) {
    Attach();
    char name[32];
    EXPECT_EQ(TextToLegalName("Time (s)", name), 0);
    EXPECT_STREQ(name, "Time__s_");
    standin::MakeWave("Time__s_", standin::num_type::kFloat32, {1});
    // The same text gives a different name the second time, because a wave now has the first
    // result; the legal name is also made unique.
    EXPECT_EQ(TextToLegalName("Time (s)", name), 0);
    EXPECT_STREQ(name, "Time__s_0");

    int32_t suffix = 0;
    EXPECT_EQ(MakeUniqueName(kNameSpaceWaves, "Time__s_", name, &suffix), 0);
    EXPECT_STREQ(name, "Time__s_0");
    EXPECT_EQ(suffix, 1);
    // A reserved word is a conflict for a wave. A wave of the same name is none, as it could be
    // overwritten, but it does conflict with a new variable.
    EXPECT_EQ(CheckNameConflict(nullptr, kObjectWave, "sqrt"), 1);
    EXPECT_EQ(CheckNameConflict(nullptr, kObjectWave, "Time__s_"), 0);
    EXPECT_EQ(CheckNameConflict(nullptr, kObjectNumericVariable, "Time__s_"), 1);
}

}  // namespace
