// Variables: the set-or-make routines' request sequences, the flagged kind's
// version gate, and stores refused by the host.
#include <orvik/variables.h>

#include <standin/host.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using standin::TheHost;

class VariablesTest : public ::testing::Test {
protected:
    void SetUp() override { TheHost().Reset(); }
    void TearDown() override { TheHost().Reset(); }

    // The version is set before attaching, and the record that Attach returns is bound before the
    // library is called. The log is cleared last, so requests made while attaching do not show up
    // in a test's sequence.
    void AttachToHost(uint16_t major = 3, uint16_t minor = 1, uint16_t third = 3) {
        TheHost().SetVersion(major, minor, third);
        BindHostRecord(TheHost().Attach("self", {}).record);
        TheHost().ClearRequestLog();
    }
    // Gives the codes in the order sent, so comparing the whole vector also catches an extra,
    // missing or reordered request.
    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (const auto& e : TheHost().RequestLog()) codes.push_back(e.code);
        return codes;
    }
    // Looks in the host's current folder directly, so a check does not depend on the library's own
    // get routines.
    standin::Variable* Find(const char* name) { return TheHost().CurrentFolder().FindVariable(name); }
};

TEST_F(VariablesTest, AMissingOutputIsMadeThenStoredAndAnExistingOneOnlyStored) {
    AttachToHost();
    EXPECT_EQ(SetOrMakeNumericVariable("V_flag", 3, 0), 0);
    // The first store (5) is refused because the variable is missing, 45 makes it, and the second
    // 5 stores the value.
    EXPECT_EQ(Codes(), (std::vector<int>{5, 45, 5}));
    EXPECT_EQ(TheHost().RequestLog()[1].items[1], 4u);  // numeric, not flagged
    ASSERT_NE(Find("V_flag"), nullptr);
    EXPECT_EQ(Find("V_flag")->real, 3.0);
    EXPECT_EQ(Find("V_flag")->imaginary, 0.0);

    TheHost().ClearRequestLog();
    EXPECT_EQ(SetOrMakeNumericVariable("V_flag", 4, 0), 0);
    EXPECT_EQ(Codes(), (std::vector<int>{5}));
    EXPECT_EQ(Find("V_flag")->real, 4.0);
}

TEST_F(VariablesTest, EachSetOrMakeRoutineMakesItsOwnTypeWithTheFlagWhenAsked) {
    AttachToHost();
    double re = 1.5, im = -2.5;
    struct Case {
        const char* name;
        std::function<int32_t(int32_t flag)> set;
        // The type expected as item 1 of request 45 when the flag is 0: 4 for a real number, 5 for
        // a complex one, 0 for a string.
        uint32_t type;
    } cases[] = {
        {"V_int", [](int32_t f) { return SetOrMakeNumericVariable("V_int", -2147483647 - 1, f); }, 4},
        {"V_dbl", [](int32_t f) { return SetOrMakeNumericVariableDouble("V_dbl", 0.125, f); }, 4},
        {"V_ptr", [](int32_t f) { double v = 7.75; return SetOrMakeNumericVariableDouble("V_ptr", &v, f); }, 4},
        {"V_zero", [](int32_t f) { return SetOrMakeNumericVariableDouble("V_zero", 0, f); }, 4},
        {"V_cpx", [&](int32_t f) { return SetOrMakeComplexVariable("V_cpx", &re, &im, f); }, 5},
        {"S_txt", [](int32_t f) { return SetOrMakeStringVariable("S_txt", "text", f); }, 0},
    };
    // Both passes start from an empty host; otherwise the second pass would find the variables in
    // place and send one request instead of three.
    for (int32_t flag : {0, 1}) {
        TheHost().Reset();
        AttachToHost();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            TheHost().ClearRequestLog();
            EXPECT_EQ(c.set(flag), 0);
            // This has to be an assertion that stops the test, because entry 1 of the log is
            // indexed next.
            ASSERT_EQ(TheHost().RequestLog().size(), 3u);
            EXPECT_EQ(TheHost().RequestLog()[1].code, 45);
            // With the flag, 4 becomes 0x4004, 5 becomes 0x4005 and 0 becomes 0x4000.
            EXPECT_EQ(TheHost().RequestLog()[1].items[1], flag ? c.type | 0x4000 : c.type);
            ASSERT_NE(Find(c.name), nullptr);
            EXPECT_EQ(Find(c.name)->flagged, flag != 0);
        }
    }
    // These are the variables of the flagged pass, the last one to run. The smallest int32_t must
    // arrive as a double without losing its sign.
    EXPECT_EQ(Find("V_int")->real, -2147483648.0);
    EXPECT_EQ(Find("V_dbl")->real, 0.125);
    EXPECT_EQ(Find("V_ptr")->real, 7.75);
    // A literal 0 could also be read as a null pointer; it must be stored as the number 0.0.
    EXPECT_EQ(Find("V_zero")->real, 0.0);
    EXPECT_EQ(Find("V_cpx")->real, 1.5);
    EXPECT_EQ(Find("V_cpx")->imaginary, -2.5);
    EXPECT_EQ(Find("S_txt")->text, "text");
}

TEST_F(VariablesTest, TheFlaggedKindOnAHostOlderThan200Gives163WithoutARequest) {
    AttachToHost(1, 5, 0);
    // Version 1.5.0 counts as 1 * 100 + 5 * 10 + 0 = 150, below the 200 that the flagged kind
    // needs.
    ASSERT_EQ(HostVersion, 150);
    double re = 0, im = 0;
    EXPECT_EQ(SetOrMakeStringVariable("S_Value", "x", 1), kHostTooOld);
    EXPECT_EQ(SetOrMakeNumericVariable("V_x", 1, 1), kHostTooOld);
    EXPECT_EQ(SetOrMakeNumericVariableDouble("V_x", 1.0, 1), kHostTooOld);
    EXPECT_EQ(SetOrMakeComplexVariable("V_x", &re, &im, 1), kHostTooOld);
    // 0x4004 is the numeric type 4 with the flag bit, so making a variable directly meets the same
    // gate.
    EXPECT_EQ(MakeVariable("V_x", 0x4004), kHostTooOld);
    // The gate comes before the first store attempt, not just before the make.
    EXPECT_TRUE(TheHost().RequestLog().empty());

    // Without the flag the old host is asked as usual.
    EXPECT_EQ(SetOrMakeStringVariable("S_Value", "x", 0), 0);
    EXPECT_EQ(Codes(), (std::vector<int>{6, 45, 6}));
}

TEST_F(VariablesTest, ANumericStoreTheHostRefusesIsReportedNotTakenForSuccess) {
    AttachToHost();
    ASSERT_EQ(SetOrMakeStringVariable("S_name", "abc", 0), 0);
    TheHost().ClearRequestLog();
    double re = 1, im = 0;
    // The name belongs to a string variable: the host refuses the store with
    // an error of its own, which must come back.
    int32_t results[] = {SetOrMakeNumericVariable("S_name", 3, 0),
                         SetOrMakeNumericVariableDouble("S_name", 3.0, 0),
                         SetOrMakeComplexVariable("S_name", &re, &im, 0)};
    for (int32_t r : results) EXPECT_NE(r, 0);
    // No 45 appears: a store refused because of the variable's type must not lead to an attempt to
    // make it.
    EXPECT_EQ(Codes(), (std::vector<int>{5, 5, 5}));
    // The initializer list runs left to right and each call sent one request, so result i belongs
    // to log entry i.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(results[i], TheHost().RequestLog()[i].result);
    EXPECT_EQ(Find("S_name")->text, "abc");

    // A host that refuses with any code: the code is the result.
    TheHost().SetRequestHandler(5, [](standin::RequestCall& call) { call.result = 94; });
    // The handler answers 94 in place of the host's own store, and the routine passes that code on
    // unchanged.
    EXPECT_EQ(SetOrMakeNumericVariable("V_any", 1, 0), 94);
}

TEST_F(VariablesTest, AStringStoreRefusedMakesTheVariableAndAFailedMakeIsReturned) {
    AttachToHost();
    ASSERT_EQ(SetOrMakeNumericVariable("V_num", 1, 0), 0);
    TheHost().ClearRequestLog();
    int32_t result = SetOrMakeStringVariable("V_num", "x", 0);
    // Unlike the numeric routines, the string routine goes on to make the variable here. The make
    // fails because the name is taken by a number, and no second store follows.
    EXPECT_EQ(Codes(), (std::vector<int>{6, 45}));
    EXPECT_NE(result, 0);
    // The caller gets the result of the make, entry 1, rather than that of the refused store
    // before it.
    EXPECT_EQ(result, TheHost().RequestLog()[1].result);

    // An existing string variable is only stored.
    ASSERT_EQ(SetOrMakeStringVariable("S_a", "one", 0), 0);
    TheHost().ClearRequestLog();
    EXPECT_EQ(SetOrMakeStringVariable("S_a", "two", 0), 0);
    EXPECT_EQ(Codes(), (std::vector<int>{6}));
    EXPECT_EQ(Find("S_a")->text, "two");
}

TEST_F(VariablesTest, VariablesReadBackThroughTheGetRequests) {
    AttachToHost();
    double re = 2.5, im = -1;
    ASSERT_EQ(SetOrMakeComplexVariable("V_c", &re, &im, 0), 0);
    ASSERT_EQ(SetOrMakeStringVariable("S_s", "hello", 0), 0);

    double r = 0, i = 0;
    EXPECT_EQ(GetNumericVariable("V_c", &r, &i), 0);
    EXPECT_EQ(r, 2.5);
    EXPECT_EQ(i, -1.0);
    // A string variable and a missing one give the same -1, so the caller cannot tell them apart
    // by the result.
    EXPECT_EQ(GetNumericVariable("S_s", &r, &i), -1);
    EXPECT_EQ(GetNumericVariable("V_none", &r, &i), -1);

    // The old content makes sure that the text compared below was written by the call.
    char text[256] = "junk";
    EXPECT_EQ(GetStringVariable("S_s", text), 0);
    EXPECT_STREQ(text, "hello");
    EXPECT_NE(GetStringVariable("V_c", text), 0);

    // The lookup ignores case, so "v_C" finds V_c. Nonzero means the name is in use.
    EXPECT_NE(HostNameLookup59("v_C"), 0);
    EXPECT_EQ(HostNameLookup59("V_none"), 0);
}

}  // namespace
