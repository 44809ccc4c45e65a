/*
 * Checks file versions read from a module's resources or set by a test, the failures that can be
 * switched on for each step, the virtual clock, and the translation of Windows paths to native
 * ones. The layer's state belongs to the whole process, so tests reset it before and after they
 * run.
 */
#include <standin/win32.h>
#include <windows.h>

#include <gtest/gtest.h>

// The two ends of one resource image; the distance between them is its size.
extern "C" const uint8_t orvik_resources_begin[];
extern "C" const uint8_t orvik_resources_end[];

namespace {

using namespace standin::win32;

// Reads the fixed file version the way a program does: size, block, root.
bool ReadFileVersion(const char* path, DWORD& ms, DWORD& ls) {
    DWORD handle;
    DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0) return false;
    std::vector<uint8_t> block(size);
    if (!GetFileVersionInfoA(path, handle, size, block.data())) return false;
    LPVOID value;
    UINT length;
    if (!VerQueryValueA(block.data(), "\\", &value, &length)) return false;
    auto* info = static_cast<VS_FIXEDFILEINFO*>(value);
    // The value points into block, which is freed on return, so the numbers are copied out.
    ms = info->dwFileVersionMS;
    ls = info->dwFileVersionLS;
    return length == sizeof(VS_FIXEDFILEINFO);
}

class VersionTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
};

TEST_F(VersionTest, CompiledVersionResourceIsRead) {
    RegisterModule("C:\\sample.dll",
                   {orvik_resources_begin, size_t(orvik_resources_end - orvik_resources_begin)});
    DWORD ms, ls;
    ASSERT_TRUE(ReadFileVersion("C:\\sample.dll", ms, ls));
    // Each DWORD packs two parts, the higher one in its upper half: 3 and 1 here, then 3 and 0,
    // for version 3.1.3.0.
    EXPECT_EQ(ms, 0x00030001u);
    EXPECT_EQ(ls, 0x00030000u);
}

TEST_F(VersionTest, ASetVersionOverridesTheResource) {
    HMODULE m = RegisterModule("C:\\Orvik\\Orvik.exe", {});
    DWORD ms, ls;
    // A module with an empty image has no version until one is set.
    EXPECT_FALSE(ReadFileVersion("C:\\Orvik\\Orvik.exe", ms, ls));
    SetModuleVersionInfo(m, MakeVersionInfo(4, 10, 0, 7));
    ASSERT_TRUE(ReadFileVersion("C:\\Orvik\\Orvik.exe", ms, ls));
    // 4 goes into the upper half and 10, hexadecimal A, into the lower.
    EXPECT_EQ(ms, 0x0004000Au);
    EXPECT_EQ(ls, 0x00000007u);
}

TEST_F(VersionTest, EachStepCanBeMadeToFail) {
    HMODULE m = RegisterModule("C:\\Orvik\\Orvik.exe", {});
    SetModuleVersionInfo(m, MakeVersionInfo(3, 1, 3, 0));
    for (VersionStep step : {VersionStep::InfoSize, VersionStep::Info, VersionStep::QueryValue}) {
        FailVersionStep(step, true);
        DWORD ms, ls;
        EXPECT_FALSE(ReadFileVersion("C:\\Orvik\\Orvik.exe", ms, ls));
        // Switched off before the next step is tried, so each failure has a single cause.
        FailVersionStep(step, false);
        EXPECT_TRUE(ReadFileVersion("C:\\Orvik\\Orvik.exe", ms, ls));
    }
    // ReadFileVersion never asks for the module's name, so this step needs a call of its own.
    FailVersionStep(VersionStep::ModuleFileName, true);
    char name[64];
    EXPECT_EQ(GetModuleFileNameA(m, name, sizeof name), 0u);
}

TEST_F(VersionTest, VirtualClockMovesOnlyWhenAdvanced) {
    EXPECT_EQ(GetTickCount(), 0u);
    AdvanceClock(1500);
    EXPECT_EQ(GetTickCount(), 1500u);
    // SetClock takes an absolute time and may move the clock back, here from 1500 to 10.
    SetClock(10);
    EXPECT_EQ(GetTickCount(), 10u);
}

}  // namespace

namespace {

TEST(DriveMapTest, WindowsPathsLeadToMappedDirectories) {
    standin::win32::ResetAll();
    // The letter's case does not matter, and the trailing slash is not doubled in the results.
    standin::win32::MapDrive('c', "/tmp/cdrive/");
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"C:\\data\\x.wav", "/tmp/cdrive/data/x.wav"},
        {"c:/data/x.wav", "/tmp/cdrive/data/x.wav"},
        {"C:\\", "/tmp/cdrive/"},
        {"C:", "/tmp/cdrive"},
        {"D:\\data", ""},     // not mapped
        // Relative names start from the current directory, C:\ after a reset.
        {"C:data", "/tmp/cdrive/data"},
        {"data\\x.wav", "/tmp/cdrive/data/x.wav"},
        {"\\data\\x.wav", "/tmp/cdrive/data/x.wav"},
        // ".." never leaves the drive's directory.
        {"C:\\data\\..\\..\\x.wav", "/tmp/cdrive/x.wav"},
    };
    for (const Case& c : cases) EXPECT_EQ(standin::win32::NativePath(c.in), c.out) << c.in;
    // This test has no fixture to undo the mapping.
    standin::win32::ResetAll();
}

}  // namespace
