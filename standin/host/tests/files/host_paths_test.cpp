// The host's path syntax, its folder references and its symbolic paths.
#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <standin/testing/scratch_drive.h>

#include <string>

namespace {

using standin::TheHost;
using standin::testing::ScratchDrive;

// Checks the translation between Windows and colon paths in both directions, then the host's
// tables that work with such paths: symbolic names for folders, numbered folder references, and
// the joining of a file name to its folder. Each test starts from a reset host and a scratch drive
// C with data/sub, since a symbolic name must point at a folder that exists.
class HostPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        drive_ = std::make_unique<ScratchDrive>('C');
        drive_->MakeDirectory("data/sub");
    }
    void TearDown() override {
        TheHost().Reset();
        drive_.reset();
    }
    standin::HostFiles& Files() { return TheHost().Files(); }

    std::unique_ptr<ScratchDrive> drive_;
};

TEST_F(HostPathsTest, WindowsPathsBecomeColonPaths) {
    // A leading colon marks a relative path, and each further colon in a run goes up one folder:
    // in "a\..\x" a is entered and left again, giving ":a::x". A "." is dropped, but ".." is kept
    // rather than worked out.
    struct Case {
        const char* windows;
        const char* host;
    } cases[] = {
        {"C:\\data\\x.tif", "C:data:x.tif"},
        {"C:/data/x.tif", "C:data:x.tif"},
        {"C:\\data\\", "C:data:"},
        {"C:\\", "C:"},
        {"sub\\x.tif", ":sub:x.tif"},
        {"sub\\", ":sub:"},
        {"..\\x.tif", "::x.tif"},
        {"a\\..\\x", ":a::x"},
        {".\\x", ":x"},
        {"C:\\a\\.\\b", "C:a:b"},
        {"x.tif", "x.tif"},              // a plain name is the same in both
        {"C:data:x.tif", "C:data:x.tif"},  // already the host's
        {"\\data\\x", "C:data:x"},       // the current drive's root
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windows);
        auto host = standin::HostPathFromWindows(c.windows);
        ASSERT_TRUE(host.ok()) << host.error();
        EXPECT_EQ(*host, c.host);
    }
    EXPECT_EQ(standin::HostPathFromWindows("\\\\server\\share\\x").error(), bdNamErr);
    // Here 3 + 257 makes 260 characters going in, or 259 once the backslash after the drive is
    // gone; the path is refused, not cut short.
    EXPECT_EQ(standin::HostPathFromWindows("C:\\" + std::string(257, 'a')).error(), standin::kHostPathTooLong);
}

TEST_F(HostPathsTest, ColonPathsBecomeWindowsPaths) {
    struct Case {
        const char* host;
        const char* windows;
    } cases[] = {
        {"C:data:x.tif", "C:\\data\\x.tif"},
        {"c:data:", "c:\\data\\"},
        {"C:", "C:\\"},
        {":sub:x.tif", "sub\\x.tif"},
        {"::x.tif", "..\\x.tif"},
        {"C:a::x", "C:\\a\\..\\x"},
        {"x.tif", "x.tif"},
        {"C:\\data\\x.tif", "C:\\data\\x.tif"},  // already a Windows path
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        auto windows = standin::WindowsPathFromHost(c.host);
        ASSERT_TRUE(windows.ok()) << windows.error();
        EXPECT_EQ(*windows, c.windows);
    }
    // A volume is a single drive letter here, so a longer word before the first colon names no
    // volume.
    EXPECT_EQ(standin::WindowsPathFromHost("disk:data:x.tif").error(), nsvErr);
    EXPECT_EQ(standin::WindowsPathFromHost("C:" + std::string(258, 'a')).error(), standin::kHostPathTooLong);
}

TEST_F(HostPathsTest, SymbolicPathsNameExistingDirectoriesOnce) {
    // The rows share one table and build on each other: "HOME" is refused because "home" is there,
    // and "Home" gets through only because replace is true. The refused rows add nothing, which
    // leaves the single entry checked below.
    struct Case {
        const char* name;
        const char* directory;
        bool replace;
        int32_t result;
    } cases[] = {
        {"home", "C:\\data", false, 0},
        {"HOME", "C:\\data\\sub", false, standin::kHostSymbolicPathExists},
        {"Home", "C:data:sub:", true, 0},  // the host's syntax, replacing
        {"gone", "C:\\nowhere", false, dirNFErr},
        {"rel", "data", false, dirNFErr},  // not a full path
        {"2bad", "C:\\data", false, 2011},
        {"disk", "disk:data:", false, nsvErr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Files().AddSymbolicPath(c.name, c.directory, c.replace), c.result);
    }
    ASSERT_EQ(Files().SymbolicPaths().size(), 1u);
    // Replacing changes the directory but keeps the name as first spelled.
    EXPECT_EQ(Files().SymbolicPaths()[0].name, "home");
    EXPECT_EQ(Files().SymbolicPaths()[0].directory, "C:\\data\\sub\\");
    EXPECT_EQ(Files().FindSymbolicPath("HoMe"), &Files().SymbolicPaths()[0]);
    EXPECT_EQ(Files().SymbolicPathReference("gone").error(), standin::kHostNoSuchSymbolicPath);
    EXPECT_TRUE(Files().RemoveSymbolicPath("HOME"));
    EXPECT_FALSE(Files().RemoveSymbolicPath("home"));
}

TEST_F(HostPathsTest, AFolderKeepsOneReferenceWhateverNamesIt) {
    ASSERT_EQ(Files().AddSymbolicPath("a", "C:\\data", false), 0);
    // Case and a closing backslash make no difference to which folder is meant, so both names must
    // lead to one reference.
    ASSERT_EQ(Files().AddSymbolicPath("b", "c:\\DATA\\", false), 0);
    int16_t a = *Files().SymbolicPathReference("a");
    int16_t b = *Files().SymbolicPathReference("b");
    EXPECT_LT(a, 0);
    EXPECT_EQ(a, b);
    // The ".." is worked out when the folder is looked up, so sub\.. is data itself.
    EXPECT_EQ(Files().FolderReference("C:\\data\\sub\\..\\"), a);
    int16_t sub = Files().FolderReference("C:\\data\\sub");
    EXPECT_NE(sub, a);
    ASSERT_NE(Files().Folder(sub), nullptr);
    EXPECT_EQ(Files().Folder(sub)->directory, "C:\\data\\sub\\");
    // The directory ID is a second key to the same record, hence the comparison of pointers.
    EXPECT_EQ(Files().FolderByID(Files().Folder(sub)->directoryID), Files().Folder(sub));
    EXPECT_EQ(Files().FolderReference("data"), 0);  // only full paths
    EXPECT_EQ(Files().Folder(-1), nullptr);
}

TEST_F(HostPathsTest, NamesResolveInTheirFolder) {
    int16_t data = Files().FolderReference("C:\\data");
    // Folder 0 means no folder, so a short name stays relative, while -5 is a reference not given
    // out and is an error. A full name wins over the folder passed with it.
    struct Case {
        const char* name;
        int16_t folder;
        int32_t error;
        const char* windows;
    } cases[] = {
        {"x.tif", data, 0, "C:\\data\\x.tif"},
        {":sub:x.tif", data, 0, "C:\\data\\sub\\x.tif"},
        {"sub\\x.tif", data, 0, "C:\\data\\sub\\x.tif"},
        {"C:\\other\\x.tif", data, 0, "C:\\other\\x.tif"},  // a full name needs no folder
        {"C:other:x.tif", 0, 0, "C:\\other\\x.tif"},
        {"x.tif", 0, 0, "x.tif"},  // the current directory's
        {"x.tif", -5, nsvErr, ""},
        {"", data, bdNamErr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto resolved = Files().ResolveFileName(c.name, c.folder);
        EXPECT_EQ(resolved.error(), c.error);
        if (resolved.ok()) {
            EXPECT_EQ(*resolved, c.windows);
        }
    }
}

}  // namespace
