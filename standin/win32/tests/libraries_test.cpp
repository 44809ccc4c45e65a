// Libraries loaded by name at run time: registered export tables, found
// without case, counted per load, refused once unloaded.
#include <standin/win32.h>
#include <windows.h>

#include <gtest/gtest.h>

namespace {

using namespace standin::win32;

// Checks loading a library by name, looking up its exports and freeing it, against a table
// registered from this program instead of a real DLL. The fixture registers one routine and one
// variable before each test; LoadLibraryA then gives a handle that GetProcAddress and FreeLibrary
// work on. Registration and load count are separate states, so a lookup can fail because the
// handle is no longer loaded, the table is gone or the name is missing.
int Seven() { return 7; }
int Counter = 0;

class LibrariesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAll();
        // Registered after the reset, so the reset cannot take the table away again.
        RegisterLibrary("GPIB-32.DLL", {{"Seven", reinterpret_cast<void*>(&Seven)}, {"Counter", &Counter}});
    }
    void TearDown() override { ResetAll(); }
};

TEST_F(LibrariesTest, ARegisteredTableIsFoundWithoutCaseAndItsRoutinesByName) {
    HMODULE library = LoadLibraryA("gpib-32.dll");
    ASSERT_NE(library, nullptr);
    FARPROC seven = GetProcAddress(library, "Seven");
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(reinterpret_cast<int (*)()>(seven)(), 7);
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(library, "Counter")), &Counter);
    // Routine names keep their case.
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(library, "seven"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    EXPECT_EQ(GetProcAddress(library, "Missing"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
}

TEST_F(LibrariesTest, EachLoadNeedsItsOwnFreeBeforeTheLibraryIsGone) {
    HMODULE first = LoadLibraryA("GPIB-32.DLL");
    HMODULE second = LoadLibraryA("Gpib-32.Dll");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(LibraryLoadCount("gpib-32.dll"), 2);
    EXPECT_TRUE(FreeLibrary(first));
    // The count has dropped from 2 to 1, so the handle still serves.
    EXPECT_NE(GetProcAddress(first, "Seven"), nullptr);
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(LibraryLoadCount("GPIB-32.DLL"), 0);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(first, "Seven"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // Two loads were matched by two frees, so a third free has nothing to release.
    EXPECT_FALSE(FreeLibrary(first));
    // Loadable again afterwards.
    EXPECT_EQ(LoadLibraryA("GPIB-32.DLL"), first);
}

TEST_F(LibrariesTest, AnUnregisteredNameGives126AndAnUnregisteredLibraryStopsServing) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA("OTHER.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    HMODULE library = LoadLibraryA("GPIB-32.DLL");
    ASSERT_NE(library, nullptr);
    UnregisterLibrary("GPIB-32.DLL");
    EXPECT_EQ(LoadLibraryA("GPIB-32.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(GetProcAddress(library, "Seven"), nullptr);
    // A table without one routine, registered again, serves the others.
    RegisterLibrary("GPIB-32.DLL", {{"Counter", &Counter}});
    // The handle loaded before the unregistering serves the new table without another load: the
    // error is now about the name, not the handle.
    EXPECT_EQ(GetProcAddress(library, "Seven"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    EXPECT_NE(GetProcAddress(library, "Counter"), nullptr);
}

}  // namespace
