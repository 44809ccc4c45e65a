// Data folders: the path pre-processing for hosts up to 300, paths on newer
// hosts, and the folder requests over the host's tree.
#include <orvik/data_folders.h>

#include <standin/data_folder.h>

#include "object_test_host.h"

#include <cstring>
#include <string>

namespace {

using standin::TheHost;

class DataFoldersTest : public ObjectTestHost {
protected:
    static standin::DataFolder& Root() { return TheHost().RootFolder(); }
    // A folder reference no request gave: the routine must set it.
    static DataFolderHandle Garbage() { return reinterpret_cast<DataFolderHandle>(uintptr_t(0x5A5A5A5A)); }
};

// On version 3.0.0 the root path is recognised before it is sent, in any letter case, and answered
// through request 105 alone.
TEST_F(DataFoldersTest, Host300ResolvesTheRootWithoutRequest108InAnyLetterCase) {
    Attach(3, 0, 0);
    for (const char* path : {"root:", "ROOT:", "Root:"}) {
        SCOPED_TRACE(path);
        // The log grows with each request, so it is emptied per path; otherwise the second path
        // would see two codes.
        TheHost().ClearRequestLog();
        DataFolderHandle folder = Garbage();
        EXPECT_EQ(FindFolderByPath(nullptr, path, &folder), 0);
        EXPECT_EQ(folder, Root().Reference());
        EXPECT_EQ(Codes(), (std::vector<int>{105}));
    }
}

// A single colon means the starting folder if one is given, and that handle comes back without
// asking the host. With a null start the current folder is fetched through request 106.
TEST_F(DataFoldersTest, Host300TakesASingleColonAsTheStartOrTheCurrentFolder) {
    Attach(3, 0, 0);
    standin::DataFolder& sub = Root().AddChild("sub");
    standin::DataFolder& other = Root().AddChild("other");
    // Makes a folder current that is neither the root nor the starting folder, so the three
    // possible answers can be told apart.
    TheHost().SetCurrentFolder(other);

    DataFolderHandle folder = Garbage();
    EXPECT_EQ(FindFolderByPath(sub.Reference(), ":", &folder), 0);
    EXPECT_EQ(folder, sub.Reference());
    EXPECT_TRUE(Codes().empty());

    EXPECT_EQ(FindFolderByPath(nullptr, ":", &folder), 0);
    EXPECT_EQ(folder, other.Reference());
    EXPECT_EQ(Codes(), (std::vector<int>{106}));
}

// The final colon is dropped before the path goes out in request 108, so "root:sub:" and
// "root:sub" reach the host as the same text.
TEST_F(DataFoldersTest, Host300SendsOtherPathsWithoutTheirFinalColon) {
    Attach(3, 0, 0);
    standin::DataFolder& sub = Root().AddChild("sub");
    DataFolderHandle folder = Garbage();
    EXPECT_EQ(FindFolderByPath(nullptr, "root:sub:", &folder), 0);
    EXPECT_EQ(folder, sub.Reference());
    ASSERT_EQ(Codes(), (std::vector<int>{108}));
    EXPECT_EQ(Last().note, "root:sub");

    TheHost().ClearRequestLog();
    EXPECT_EQ(FindFolderByPath(nullptr, "root:sub", &folder), 0);
    EXPECT_EQ(Last().note, "root:sub");
}

// The length is measured before the final colon is dropped: 5 + 395 + 1 is 401 and is refused,
// although 400 characters would have been left to send. The refusal gives 394 and sets the folder
// to null.
TEST_F(DataFoldersTest, Host300RefusesAPathOver400CharactersWithoutAnyRequest) {
    Attach(3, 0, 0);
    std::string longPath = "root:" + std::string(395, 'a') + ":";
    ASSERT_EQ(longPath.size(), 401u);
    DataFolderHandle folder = Garbage();
    EXPECT_EQ(FindFolderByPath(nullptr, longPath.c_str(), &folder), 394);
    EXPECT_EQ(folder, nullptr);
    EXPECT_TRUE(Codes().empty());

    // 400 characters are allowed (and name no folder here).
    std::string limit = longPath.substr(0, 400);
    EXPECT_EQ(FindFolderByPath(nullptr, limit.c_str(), &folder), 731);
    EXPECT_EQ(Codes(), (std::vector<int>{108}));
}

// On version 3.1.3 no path is treated specially. Even the root and the single colon go to the host
// in request 108 exactly as written, and the host resolves them.
TEST_F(DataFoldersTest, Host313SendsEveryPathUnchanged) {
    Attach(3, 1, 3);
    standin::DataFolder& sub = Root().AddChild("sub");
    struct Case {
        const char* path;
        standin::DataFolder* folder;
    } cases[] = {{"root:", &Root()}, {"root:sub:", &sub}, {":", &Root()}, {"ROOT", &Root()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TheHost().ClearRequestLog();
        DataFolderHandle folder = Garbage();
        EXPECT_EQ(FindFolderByPath(nullptr, c.path, &folder), 0);
        EXPECT_EQ(folder, c.folder->Reference());
        ASSERT_EQ(Codes(), (std::vector<int>{108}));
        EXPECT_EQ(Last().note, c.path);
    }
}

// The usual sequence for working elsewhere: save the current folder, make and enter the new one,
// and go back to the saved one at the end. Without the saved handle there would be nothing to
// return to.
TEST_F(DataFoldersTest, WorkingInAFolderAndComingBack) {
    Attach();
    DataFolderHandle saved = nullptr, made = nullptr, now = nullptr;
    ASSERT_EQ(QueryCurrentFolder(&saved), 0);
    ASSERT_EQ(CreateDataFolder(nullptr, "my data", &made), 0);
    ASSERT_EQ(MakeFolderCurrent(made), 0);
    ASSERT_EQ(QueryCurrentFolder(&now), 0);
    EXPECT_EQ(now, made);
    EXPECT_EQ(&TheHost().CurrentFolder(), Root().FindChild("my data"));
    char path[kFolderPathBufferSize];
    // A null folder stands for the current one, which is "my data" at this point. This form puts
    // quotes round a liberal name, while kFolderPathForRecords below leaves them out, so the two
    // texts are not interchangeable.
    ASSERT_EQ(GetFolderPathText(nullptr, kFolderPathFull, path), 0);
    EXPECT_STREQ(path, "root:'my data':");
    ASSERT_EQ(GetFolderPathText(made, kFolderPathForRecords, path), 0);
    EXPECT_STREQ(path, "root:my data:");
    ASSERT_EQ(MakeFolderCurrent(saved), 0);
    EXPECT_EQ(&TheHost().CurrentFolder(), &Root());

    DataFolderHandle root = nullptr;
    ASSERT_EQ(QueryRootFolder(0, &root), 0);
    EXPECT_EQ(root, Root().Reference());
    // The folder made above still exists under the root, so making it a second time gives 732.
    EXPECT_EQ(CreateDataFolder(root, "my data", &made), 732);
}

TEST_F(DataFoldersTest, EnumeratingTheWavesOfAFolderStopsAtTheFirstError) {
    Attach();
    standin::DataFolder& sub = Root().AddChild("sub");
    standin::MakeWave("root:sub:first", standin::num_type::kFloat32, {2});
    standin::MakeWave("root:sub:second", standin::num_type::kFloat64, {3});
    // A wave outside the folder, which neither the count nor the loop may include.
    standin::MakeWave("root:elsewhere", standin::num_type::kFloat64, {3});
    int32_t count = -1;
    ASSERT_EQ(CountFolderObjects(sub.Reference(), kObjectWave, &count), 0);
    EXPECT_EQ(count, 2);
    std::vector<std::string> names;
    char name[32];
    Handle object = nullptr;
    // Indexes start at 0, and the first non-zero code ends the loop: with two waves, index 2 is
    // the call that fails. The loop needs no count for this.
    for (int32_t i = 0; FolderObjectAtIndex(sub.Reference(), kObjectWave, i, name, &object) == 0; ++i) {
        names.push_back(name);
        EXPECT_EQ(object, sub.FindWave(name)->Block());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"first", "second"}));

    DataFolderHandle folder = nullptr;
    ASSERT_EQ(GetFolderOfWave(sub.FindWave("second")->Block(), &folder), 0);
    EXPECT_EQ(folder, sub.Reference());
}

// Stores a number and a string in a subfolder and looks them up again. The same record type
// carries both, and its first field changes meaning with the kind of object.
TEST_F(DataFoldersTest, LookingUpAndStoringVariablesThroughAFolder) {
    Attach();
    standin::DataFolder& sub = Root().AddChild("sub");
    // For a number the first field says which type the value has, and the value itself is in the
    // real part.
    FolderValueRecord number{kFolderValueDouble, 0, 2.5, 0};
    ASSERT_EQ(StoreFolderObject(sub.Reference(), "V_gain", kObjectNumericVariable, &number), 0);
    Handle text = NewHandle(5);
    // Copies the five letters without a terminator; the handle's size gives the length of the
    // text.
    std::memcpy(*text, "hello", 5);
    // For a string the first field carries the handle itself as a 32-bit number, and the other
    // fields stay zero.
    FolderValueRecord string{int32_t(reinterpret_cast<uintptr_t>(text)), 0, 0, 0};
    ASSERT_EQ(StoreFolderObject(sub.Reference(), "S_info", kObjectStringVariable, &string), 0);
    DisposeHandle(text);  // the host copied the text
    ASSERT_NE(sub.FindVariable("V_gain"), nullptr);
    EXPECT_EQ(sub.FindVariable("V_gain")->real, 2.5);
    EXPECT_EQ(sub.FindVariable("S_info")->text, "hello");

    struct Case {
        const char* name;
        int32_t kind;
    } cases[] = {{"V_gain", kObjectNumericVariable}, {"S_info", kObjectStringVariable}};
    for (const Case& c : cases) {
        int32_t kind = 0;
        // The value record may be left out when only the kind of the object is wanted.
        EXPECT_EQ(LookUpFolderObject(sub.Reference(), c.name, &kind, 0), 0);
        EXPECT_EQ(kind, c.kind);
    }
    standin::MakeWave("root:sub:w", standin::num_type::kFloat32, {1});
    int32_t kind = 0;
    FolderValueRecord value{};
    EXPECT_EQ(LookUpFolderObject(sub.Reference(), "w", &kind, 0, &value), 0);
    EXPECT_EQ(kind, kObjectWave);
    EXPECT_EQ(LookUpFolderObject(sub.Reference(), "V_gain", &kind, 0, &value), 0);
    EXPECT_EQ(value.real, 2.5);
    // The lookup must leave kind alone when the name is not found, so a caller has to look at the
    // code before using it.
    kind = 99;
    EXPECT_NE(LookUpFolderObject(sub.Reference(), "missing", &kind, 0), 0);
    EXPECT_EQ(kind, 99);
}

}  // namespace
