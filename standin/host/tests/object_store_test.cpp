// The host's object store through the variable requests: the current data
// folder, names without case, the kinds of variable and the answers for
// missing names and names of another kind.
#include <standin/host.h>

#include <orvik/host_record.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using standin::ObjectKind;
using standin::TheHost;
using standin::Variable;

class ObjectStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        // Bound after the reset, so that the requests of each test go through a record attached to
        // the fresh host.
        BindHostRecord(TheHost().Attach("self", {}).record);
    }
    void TearDown() override { TheHost().Reset(); }

    // The helpers hand back the host's answer unchanged: 0 for success, otherwise -1 or an error
    // code that the tests compare.
    int32_t Make(const char* name, int32_t type) { return HostCall2(45, name, type); }
    int32_t SetNumber(const char* name, double re, double im = 0) { return HostCall3(5, name, &re, &im); }
    int32_t SetText(const char* name, const char* text) { return HostCall2(6, name, text); }
};

TEST_F(ObjectStoreTest, AFreshHostHasAnEmptyRootThatIsCurrent) {
    standin::DataFolder& root = TheHost().RootFolder();
    EXPECT_EQ(&TheHost().CurrentFolder(), &root);
    EXPECT_EQ(root.Path(), "root:");
    EXPECT_TRUE(root.Variables().empty());
    EXPECT_EQ(root.Parent(), nullptr);
}

TEST_F(ObjectStoreTest, VariablesAreMadeInTheCurrentFolderAndFoundWithoutCase) {
    standin::DataFolder& sub = TheHost().RootFolder().AddChild("sub");
    EXPECT_EQ(sub.Path(), "root:sub:");
    TheHost().SetCurrentFolder(sub);
    ASSERT_EQ(Make("V_Count", 4), 0);
    ASSERT_EQ(SetNumber("v_count", 12), 0);
    ASSERT_NE(sub.FindVariable("V_COUNT"), nullptr);
    // The lookup ignores case, but the variable keeps the spelling it was made with, not that of
    // the later store.
    EXPECT_EQ(sub.FindVariable("V_COUNT")->name, "V_Count");
    EXPECT_EQ(sub.FindVariable("V_Count")->real, 12.0);
    EXPECT_EQ(TheHost().RootFolder().FindVariable("V_Count"), nullptr);
    EXPECT_EQ(TheHost().RootFolder().KindOf("sub"), ObjectKind::DataFolder);

    // Back in the root the variable is not there.
    TheHost().SetCurrentFolder(TheHost().RootFolder());
    double re = 0, im = 0;
    // Reading looks in the current folder only: the variable still exists in sub, yet the answer
    // from the root is -1.
    EXPECT_EQ(HostCall3(3, "V_Count", &re, &im), -1);
    // The folder's name is taken in the root.
    EXPECT_EQ(Make("sub", 4), 730);
}

// The low part of the code picks the type (0 string, 4 numeric, 5 complex), and adding 0x4000 sets
// flagged without changing the type: 0x4005 is a flagged complex variable.
TEST_F(ObjectStoreTest, EachTypeCodeMakesItsKindWithTheFlagKept) {
    struct Case {
        const char* name;
        int32_t code;
        Variable::Type type;
        bool flagged;
    } cases[] = {{"S_a", 0, Variable::Type::String, false},  {"V_a", 4, Variable::Type::Numeric, false},
                 {"V_c", 5, Variable::Type::Complex, false}, {"S_f", 0x4000, Variable::Type::String, true},
                 {"V_f", 0x4004, Variable::Type::Numeric, true}, {"V_g", 0x4005, Variable::Type::Complex, true}};
    for (const Case& c : cases) {
        ASSERT_EQ(Make(c.name, c.code), 0) << c.name;
        Variable* v = TheHost().CurrentFolder().FindVariable(c.name);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->type, c.type);
        EXPECT_EQ(v->flagged, c.flagged);
        EXPECT_EQ(v->real, 0.0);
        EXPECT_EQ(v->text, "");
    }
    // The flag does not rescue an unknown type (0x4001), and another high bit is not ignored
    // (0x8004). A refused code leaves no variable behind.
    for (int32_t bad : {1, 2, 3, 6, 0x4001, 0x8004, -1}) EXPECT_EQ(Make("V_bad", bad), 17) << bad;
    EXPECT_EQ(TheHost().CurrentFolder().FindVariable("V_bad"), nullptr);
}

TEST_F(ObjectStoreTest, MakingAnExistingVariableKeepsItAndAnotherKindIsRefused) {
    ASSERT_EQ(Make("V_x", 4), 0);
    ASSERT_EQ(SetNumber("V_x", 5), 0);
    // Making it again answers 0 but does not start it afresh: the stored 5 is still there
    // afterwards.
    EXPECT_EQ(Make("v_X", 4), 0);
    EXPECT_EQ(TheHost().CurrentFolder().FindVariable("V_x")->real, 5.0);
    // Numeric and complex count as different kinds here, so 5 is refused for a variable made with
    // 4.
    EXPECT_EQ(Make("V_x", 5), 730);
    EXPECT_EQ(Make("V_x", 0), 730);
    // One entry shows that "v_X" was taken as the same name and that the refused requests added
    // nothing.
    EXPECT_EQ(TheHost().CurrentFolder().Variables().size(), 1u);
}

TEST_F(ObjectStoreTest, OnlyStandardNamesOfAtMost31CharactersAreMade) {
    // The last name has 26 letters and 6 digits, 32 characters, one too many; the name accepted
    // below has 31.
    for (const char* bad : {"", "1abc", "_abc", "a b", "a:b", "'quoted'", "abcdefghijklmnopqrstuvwxyz123456"})
        EXPECT_EQ(Make(bad, 4), 2011) << bad;
    EXPECT_EQ(Make("abcdefghijklmnopqrstuvwxyz12345", 4), 0);
    EXPECT_EQ(Make("a_1", 0), 0);
}

TEST_F(ObjectStoreTest, StoresAnswerMinusOneForMissingNamesAndAnErrorForAnotherKind) {
    ASSERT_EQ(Make("S_s", 0), 0);
    ASSERT_EQ(Make("V_n", 4), 0);
    EXPECT_EQ(SetNumber("V_missing", 1), -1);
    EXPECT_EQ(SetText("S_missing", "x"), -1);
    EXPECT_EQ(SetNumber("S_s", 1), 730);
    EXPECT_EQ(SetText("V_n", "x"), 730);
    double re = 0, im = 0;
    // Reads make no difference between a missing name and one of another kind: both answer -1,
    // where a store answers 730 for the other kind.
    EXPECT_EQ(HostCall3(3, "S_s", &re, &im), -1);
    char buffer[256];
    EXPECT_EQ(HostCall2(4, "V_n", buffer), -1);
}

TEST_F(ObjectStoreTest, APlainNumericVariableHasNoImaginaryPart) {
    ASSERT_EQ(Make("V_n", 4), 0);
    ASSERT_EQ(Make("V_c", 5), 0);
    // The imaginary part is dropped without an error: the store still answers 0.
    ASSERT_EQ(SetNumber("V_n", 1.5, 9), 0);
    ASSERT_EQ(SetNumber("V_c", 1.5, 9), 0);
    // Starts at -1, so that the 0.0 expected below must have been written by the read and is not
    // left over.
    double re = 0, im = -1;
    ASSERT_EQ(HostCall3(3, "V_n", &re, &im), 0);
    EXPECT_EQ(re, 1.5);
    EXPECT_EQ(im, 0.0);
    ASSERT_EQ(HostCall3(3, "V_c", &re, &im), 0);
    EXPECT_EQ(im, 9.0);
}

TEST_F(ObjectStoreTest, AStringVariableIsReadIntoAtMost256Bytes) {
    ASSERT_EQ(Make("S_long", 0), 0);
    std::string text(300, 'x');
    ASSERT_EQ(SetText("S_long", text.c_str()), 0);
    EXPECT_EQ(TheHost().CurrentFolder().FindVariable("S_long")->text, text);
    char buffer[300];
    // The '#' filling shows how far the read writes: 255 characters and the terminator take bytes
    // 0 to 255, and byte 256 must be untouched. The variable itself still holds all 300.
    std::memset(buffer, '#', sizeof buffer);
    ASSERT_EQ(HostCall2(4, "S_long", buffer), 0);
    EXPECT_EQ(std::strlen(buffer), 255u);
    EXPECT_EQ(buffer[256], '#');
}

TEST_F(ObjectStoreTest, NameLookupKnowsObjectsOfTheCurrentFolderAndPluginRoutines) {
    ASSERT_EQ(Make("V_known", 4), 0);
    // Any answer but 0 means that the name is known; the test relies on no particular value.
    EXPECT_NE(HostCall1(59, "v_known"), 0);
    EXPECT_EQ(HostCall1(59, "V_unknown"), 0);
    // From here on the plug-in's routine names are found too, again without regard to case.
    TheHost().Load("testplugin", ORVIK_TEST_PLUGIN_DIR);
    EXPECT_NE(HostCall1(59, "testhistory"), 0);
    EXPECT_NE(HostCall1(59, "TestText"), 0);
}

}  // namespace
