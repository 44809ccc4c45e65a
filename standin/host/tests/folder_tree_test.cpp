// The host's data-folder tree: paths, folder references and the folder
// requests, and the name rules of the name requests.
#include <standin/host.h>

#include <orvik/host_record.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using standin::DataFolder;
using standin::TheHost;

// Each test starts on a freshly reset host to which this program is attached as the plug-in
// "self". The record must be attached and bound after the Reset, and the request log is cleared
// last, so a test begins with an empty log.
class FolderTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        BindHostRecord(TheHost().Attach("self", {}).record);
        TheHost().ClearRequestLog();
    }
    void TearDown() override { TheHost().Reset(); }
    static DataFolder& Root() { return TheHost().RootFolder(); }
};

// A single leading colon stands for the start folder and each further colon climbs one level: from
// b, "::" is a and ":::" is the root. The same holds inside a path, so ":b::b" from a goes down to
// b, up to a and down to b again. One trailing colon changes nothing. The last path is 5 + 396 =
// 401 characters long and gives 394, not the 731 of a folder that is not there.
TEST_F(FolderTreeTest, PathsLeadFromTheRootOrFromTheStartFolder) {
    DataFolder& a = Root().AddChild("a");
    DataFolder& b = a.AddChild("b");
    DataFolder& data = Root().AddChild("my data");
    struct Case {
        DataFolder* start;
        std::string path;
        DataFolder* folder;  // null: the code
        int32_t code;
    } cases[] = {
        {&a, "", &a, 0},
        {&a, ":", &a, 0},
        {&b, "root", &Root(), 0},
        {&b, "ROOT:", &Root(), 0},
        {&b, "root:a:b:", &b, 0},
        {&b, "root:a:b", &b, 0},
        {&a, "b", &b, 0},
        {&a, ":b", &b, 0},
        {&a, ":b:", &b, 0},
        {&b, "::", &a, 0},
        {&b, ":::", &Root(), 0},
        {&b, "::b", &b, 0},
        {&a, ":b::b", &b, 0},
        {&b, "root:'my data':", &data, 0},
        {&b, "root:my data", &data, 0},
        {&Root(), "'my data'", &data, 0},
        {&Root(), "::", nullptr, 731},  // above the root
        {&b, "root::", nullptr, 731},
        {&a, "c", nullptr, 731},
        {&Root(), "root:" + std::string(396, 'x'), nullptr, 394},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto folder = standin::ResolveFolderPath(*c.start, c.path);
        if (c.folder != nullptr) {
            ASSERT_TRUE(folder.ok()) << folder.error();
            EXPECT_EQ(*folder, c.folder);
        } else {
            EXPECT_EQ(folder.error(), c.code);
        }
    }
}

TEST_F(FolderTreeTest, FolderReferencesLeadBackToTheirFolders) {
    DataFolder& a = Root().AddChild("a");
    EXPECT_EQ(TheHost().FindFolder(a.Reference()), &a);
    EXPECT_EQ(TheHost().FindFolder(Root().Reference()), &Root());
    // FindFolder does not take null for the root, while the folder requests below do.
    EXPECT_EQ(TheHost().FindFolder(nullptr), nullptr);
    Handle elsewhere = NewHandle(4);
    EXPECT_EQ(TheHost().FindFolder(elsewhere), nullptr);
    EXPECT_EQ(HostCall1(107, elsewhere), 731);
    DisposeHandle(elsewhere);
}

// Modes 0 and 2 give the folder's name alone, 1 and 3 the full path with a trailing colon. Modes 2
// and 3 put quotes round only those names that need them, so run1 stays bare beside 'my data'.
TEST_F(FolderTreeTest, PathTextsInEachMode) {
    DataFolder& data = Root().AddChild("my data").AddChild("run1");
    struct Case {
        int32_t mode;
        const char* text;
    } cases[] = {{0, "run1"}, {1, "root:my data:run1:"}, {2, "run1"}, {3, "root:'my data':run1:"}};
    // Room for 400 characters and the terminating zero.
    char buffer[401];
    for (const Case& c : cases) {
        ASSERT_EQ(HostCall3(100, data.Reference(), c.mode, buffer), 0);
        EXPECT_STREQ(buffer, c.text);
    }
    // In the table, run1 reads the same in modes 0 and 2; a name with a space tells the two apart.
    ASSERT_EQ(HostCall3(100, Root().AddChild("x y").Reference(), 2, buffer), 0);
    EXPECT_STREQ(buffer, "'x y'");
    ASSERT_EQ(HostCall3(100, nullptr, 3, buffer), 0);
    EXPECT_STREQ(buffer, "root:");
    EXPECT_EQ(HostCall3(100, nullptr, 4, buffer), 2015);
}

TEST_F(FolderTreeTest, MakingFoldersAndListingObjectsByKind) {
    Handle made = nullptr;
    ASSERT_EQ(HostCall3(114, nullptr, "sub", &made), 0);
    DataFolder* sub = TheHost().FindFolder(made);
    ASSERT_NE(sub, nullptr);
    // A second request for the same name is refused and also sets the handle to null, so the
    // caller does not keep the folder from the first request.
    EXPECT_EQ(HostCall3(114, nullptr, "sub", &made), 732);
    EXPECT_EQ(made, nullptr);
    standin::MakeWave("w1", {1});
    // Waves and folders share their names without regard to case, so W1 collides with the wave w1.
    EXPECT_EQ(HostCall3(114, nullptr, "W1", &made), 730);
    EXPECT_EQ(HostCall3(114, nullptr, "a;b", &made), 2011);

    // The order matters: kind 3 lists numeric and complex variables together as they were added, v
    // before c, not by the alphabet.
    Root().AddVariable("v", standin::Variable::Type::Numeric, false);
    Root().AddVariable("s", standin::Variable::Type::String, false);
    Root().AddVariable("c", standin::Variable::Type::Complex, false);
    struct Case {
        int32_t kind;
        std::vector<std::string> names;
    } cases[] = {{1, {"w1"}}, {3, {"v", "c"}}, {4, {"s"}}, {11, {"sub"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Starts at -1 so that a request which succeeds without writing the count is noticed.
        int32_t count = -1;
        ASSERT_EQ(HostCall3(119, nullptr, c.kind, &count), 0);
        EXPECT_EQ(count, int32_t(c.names.size()));
        std::vector<std::string> names;
        char name[32];
        // The loop ends at the first error of whatever code; the check after it makes sure that
        // the index just past the last name gives 414.
        for (int32_t i = 0; HostCall5(120, nullptr, c.kind, i, name, nullptr) == 0; ++i) names.push_back(name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(HostCall5(120, nullptr, c.kind, int32_t(names.size()), name, nullptr), 414);
    }
    int32_t count = 0;
    EXPECT_EQ(HostCall3(119, nullptr, 2, &count), 2015);
}

TEST_F(FolderTreeTest, StoringVariablesThroughAFolder) {
#pragma pack(push, 1)
    // The record is 24 bytes without gaps. What word0 means depends on the request: on storing a
    // number it is 4 for real or 5 for complex, on storing a string it is the text's handle, and
    // on reading a number back it is 3.
    struct Record {
        int32_t word0, unused;
        double real, imaginary;
    };
#pragma pack(pop)
    Record complex{5, 0, 1.5, -2.5};
    ASSERT_EQ(HostCall4(160, nullptr, "z", 3, &complex), 0);
    standin::Variable* z = Root().FindVariable("z");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->type, standin::Variable::Type::Complex);
    EXPECT_EQ(z->imaginary, -2.5);
    Record plain{4, 0, 7, 9};
    ASSERT_EQ(HostCall4(160, nullptr, "z", 3, &plain), 0);  // overwrites
    // z was looked up before the second store, so this also needs the overwrite to change the
    // variable in place and not replace the object.
    EXPECT_EQ(z->real, 7);
    Record badType{6, 0, 0, 0};
    EXPECT_EQ(HostCall4(160, nullptr, "y", 3, &badType), 17);
    Record noText{0, 0, 0, 0};
    EXPECT_EQ(HostCall4(160, nullptr, "z", 4, &noText), 730);  // a numeric variable has the name
    EXPECT_EQ(HostCall4(160, nullptr, "1bad", 4, &noText), 2011);
    Handle text = NewHandle(8);
    // Copies exactly eight bytes, with a zero after "ab". The stored string must end at that zero
    // although the handle is longer.
    std::memcpy(*text, "ab\0junk!", 8);
    Record withText{int32_t(reinterpret_cast<uintptr_t>(text)), 0, 0, 0};
    ASSERT_EQ(HostCall4(160, nullptr, "S_x", 4, &withText), 0);
    EXPECT_EQ(Root().FindVariable("S_x")->text, "ab");
    // The request leaves the handle with the caller, who still has to dispose of it.
    DisposeHandle(text);

    Record out{};
    ASSERT_EQ(HostCall4(159, nullptr, "z", &out, 0), 0);
    EXPECT_EQ(out.word0, 3);
    EXPECT_EQ(out.real, 7);
    EXPECT_EQ(HostCall4(159, nullptr, "nothing", &out, 0), 703);
}

TEST_F(FolderTreeTest, NameRulesOfTheNameRequests) {
    standin::MakeWave("wave0", {1});
    standin::MakeWave("Time__s_", {1});
    Root().AddVariable("wave1", standin::Variable::Type::Numeric, false);
    char name[40];

    // Characters that may not stand in a name become underscores, a leading digit gets an X before
    // it, and the result is cut to 31 characters. "Time (s)" becomes Time__s_, which the wave made
    // at the start already uses, so a 0 is added.
    struct Legal {
        const char* text;
        const char* name;
    } legal[] = {
        {"Time (s)", "Time__s_0"}, {"2theta", "X2theta"}, {"", "X"}, {"ok_name", "ok_name"},
        {"A very long column title that goes on", "A_very_long_column_title_that_g"},
    };
    for (const Legal& c : legal) {
        ASSERT_EQ(HostCall2(22, c.text, name), 0);
        EXPECT_STREQ(name, c.name);
    }

    int32_t counter = 0;
    ASSERT_EQ(HostCall4(76, 1, "wave", name, &counter), 0);
    EXPECT_STREQ(name, "wave2");  // wave0 is a wave, wave1 a variable
    // The counter is left one past the number used, ready for the next call.
    EXPECT_EQ(counter, 3);
    // A negative counter counts from 0. The 31-letter base loses its last letter so that the digit
    // still fits within 31 characters.
    counter = -5;
    std::string base(31, 'b');
    ASSERT_EQ(HostCall4(76, 1, base.c_str(), name, &counter), 0);
    EXPECT_EQ(std::string(name), std::string(30, 'b') + "0");

    // A name conflicts when something of another kind has it: a wave may take wave0 again, but a
    // variable may not. Names of built-in functions, constants and operations conflict as well.
    struct Conflict {
        int32_t kind;
        const char* name;
        int32_t answer;
    } conflicts[] = {
        {1, "wave0", 0}, {3, "wave0", 1}, {1, "wave1", 1}, {1, "free", 0},
        {1, "sqrt", 1},  {1, "NAN", 1},   {1, "Make", 1},  {1, "Display", 1},
    };
    for (const Conflict& c : conflicts) EXPECT_EQ(HostCall3(150, nullptr, c.kind, c.name), c.answer) << c.name;

    // The request rewrites the name in its own buffer, which needs room for two more characters. A
    // name already in quotes is not quoted twice.
    struct Quote {
        const char* in;
        const char* out;
    } quotes[] = {{"wave0", "wave0"}, {"my wave", "'my wave'"}, {"'done'", "'done'"}, {"2x", "'2x'"}};
    for (const Quote& c : quotes) {
        std::strcpy(name, c.in);
        ASSERT_EQ(HostCall1(151, name), 0);
        EXPECT_STREQ(name, c.out);
    }

    // Liberal names keep spaces and a leading digit, but colons, semicolons and quotes still
    // become underscores. A maximum of 99 is accepted, while the 0 tried after the loop is
    // refused.
    struct Cleanup {
        int32_t liberal;
        const char* in;
        int32_t maximum;
        const char* out;
    } cleanups[] = {
        {0, "2 theta", 31, "X2_theta"}, {1, "2 theta", 31, "2 theta"}, {1, "a:b;'c'", 31, "a_b__c_"},
        {0, "abcdef", 3, "abc"},        {1, "", 31, "X"},             {0, "abc", 99, "abc"},
    };
    for (const Cleanup& c : cleanups) {
        std::strcpy(name, c.in);
        ASSERT_EQ(HostCall3(152, c.liberal, name, c.maximum), 0);
        EXPECT_STREQ(name, c.out);
    }
    EXPECT_EQ(HostCall3(152, 0, name, 0), 2015);

    // A user function's name is one the host uses; a window procedure's is
    // not (the next macro that defines it takes its place).
    TheHost().DefineUserFunction("userfn", {{}, "Variable/G ran = 1\n"});
    TheHost().DefineUserFunction("proc", {{}, "CreateVelmar\n", true});
    EXPECT_EQ(HostCall3(150, nullptr, 1, "USERFN"), 1);
    EXPECT_EQ(HostCall3(150, nullptr, 1, "proc"), 0);
    // Window names pass over the recreation macros the host keeps with
    // their text; other name spaces do not.
    TheHost().Windows().recreationMacros.Keep("surface0", "Window surface0()\nEnd\n");
    // Surface1 is kept with an empty text, so it does not block the name. Only surface0 does,
    // whatever its case, and the window gets number 1.
    TheHost().Windows().recreationMacros.Keep("Surface1", "");
    counter = 0;
    ASSERT_EQ(HostCall4(76, 4, "Surface", name, &counter), 0);
    EXPECT_STREQ(name, "Surface1");
    // Without this the search would go on from the number the previous call left and never try
    // Surface0.
    counter = 0;
    ASSERT_EQ(HostCall4(76, 1, "Surface", name, &counter), 0);
    EXPECT_STREQ(name, "Surface0");
}

// Request 173 finds the first match and 174 the last, at offsets 1 and 3 here. The answer is an
// address, not an index, and 0 means not found.
TEST_F(FolderTreeTest, CharacterSearchesAnswerAddressesInTheText) {
    const char text[] = "a:b:c";
    EXPECT_EQ(HostCall2(173, text, ':'), int32_t(reinterpret_cast<uintptr_t>(text + 1)));
    EXPECT_EQ(HostCall2(174, text, ':'), int32_t(reinterpret_cast<uintptr_t>(text + 3)));
    EXPECT_EQ(HostCall2(173, text, 'z'), 0);
}

}  // namespace
