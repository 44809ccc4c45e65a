// The registry: its API, its file, and what survives into the next process.
#include "scratch_directory.h"

#include <standin/win32.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

using namespace standin::win32;

// Drives the registry through its Win32 calls, its seeding helpers and its text file, and checks
// that they agree. An environment variable names the file, and ResetAll rebuilds the registry from
// it, which lets one test play several processes in turn. What a test stores through a key can
// therefore be compared as file text and then read back after a reset. Key and value names match
// without case, and a file that does not parse yields an error text with a line number.
constexpr const char* kAppPathsKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Orvik.exe";

class RegistryTest : public ::testing::Test {
protected:
    // The variable goes first: a reset with it still set would attach the tests to whatever file
    // the surrounding environment names.
    void SetUp() override {
        unsetenv(kRegistryFileVariable);
        ResetAll();
    }
    void TearDown() override {
        unsetenv(kRegistryFileVariable);
        ResetAll();
    }

    // Starts over as a new process would, with the registry in `file`.
    void NewProcessWithFile(const std::string& file) {
        // The variable must be set before the reset, which is when the file is read.
        setenv(kRegistryFileVariable, file.c_str(), 1);
        ResetAll();
    }

    static std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

    // A value read the usual way: size first, then the bytes.
    static LONG Query(HKEY key, const char* name, DWORD& type, std::vector<uint8_t>& data) {
        DWORD size = 0;
        LONG result = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
        if (result != ERROR_SUCCESS) return result;
        // Filler that shows up in comparisons if the second call leaves part of the buffer
        // unwritten. For an empty value the size is 0 and there is nothing to fill.
        data.assign(size, 0xEE);
        result = RegQueryValueExA(key, name, nullptr, &type, data.data(), &size);
        data.resize(size);
        return result;
    }

    ScratchDirectory scratch_;
};

TEST_F(RegistryTest, ValuesOfEveryKindSurviveInTheFileIntoTheNextProcess) {
    std::string file = scratch_ / "registry.txt";
    NewProcessWithFile(file);
    HKEY key;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Orvik\\Test", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, DWORD(REG_CREATED_NEW_KEY));
    // Little-endian: 0x2a + 0x01 * 256 = 298, which the file shows as 0x0000012a.
    const uint8_t dword[] = {0x2a, 0x01, 0, 0};
    const uint8_t binary[] = {0x00, 0xff, 0x10};
    struct Value {
        const char* name;
        DWORD type;
        std::vector<uint8_t> data;
    };
    // These strain the text format: quotes, backslashes and a newline, a byte outside ASCII, and a
    // string stored without its terminator. The explicit length 8 covers the six characters of
    // %TEMP%, the backslash and 0xe9.
    const Value values[] = {
        {"", REG_SZ, Bytes(std::string("C:\\Program Files\\x \"q\"\n") + '\0')},
        {"Count", REG_DWORD, {dword, dword + 4}},
        {"Blob", REG_BINARY, {binary, binary + 3}},
        {"Path", REG_EXPAND_SZ, Bytes(std::string("%TEMP%\\\xe9", 8) + '\0')},
        {"Bare", REG_SZ, Bytes("no terminator")},
    };
    for (const Value& v : values)
        EXPECT_EQ(RegSetValueExA(key, v.name, 0, v.type, v.data.data(), DWORD(v.data.size())), ERROR_SUCCESS);
    RegCloseKey(key);

    // Parent keys get lines of their own ahead of their children. "Bare" is REG_SZ but lacks the
    // terminator that the sz form implies, so it is written as type 1 with its 13 raw bytes and
    // comes back unchanged.
    EXPECT_EQ(scratch_.Read("registry.txt"),
              "# Orvik stand-in registry\n"
              "key \"HKEY_CURRENT_USER\\\\Software\"\n"
              "key \"HKEY_CURRENT_USER\\\\Software\\\\Orvik\"\n"
              "key \"HKEY_CURRENT_USER\\\\Software\\\\Orvik\\\\Test\"\n"
              "value \"\" sz \"C:\\\\Program Files\\\\x \\\"q\\\"\\x0a\"\n"
              "value \"Count\" dword 0x0000012a\n"
              "value \"Blob\" binary 00 ff 10\n"
              "value \"Path\" expand_sz \"%TEMP%\\\\\\xe9\"\n"
              "value \"Bare\" type 1 6e 6f 20 74 65 72 6d 69 6e 61 74 6f 72\n");

    NewProcessWithFile(file);
    EXPECT_EQ(RegistryFileError(), "");
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\orvik\\TEST", 0, KEY_READ, &key), ERROR_SUCCESS);
    for (const Value& v : values) {
        DWORD type = 0;
        std::vector<uint8_t> data;
        EXPECT_EQ(Query(key, v.name, type, data), ERROR_SUCCESS) << v.name;
        EXPECT_EQ(type, v.type) << v.name;
        EXPECT_EQ(data, v.data) << v.name;
    }
    RegCloseKey(key);
}

TEST_F(RegistryTest, WithoutTheVariableTheRegistryLivesInMemoryOnly) {
    SeedRegistryDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvik", "Kept", 1);
    HKEY key;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvik", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    // SetUp removed the variable, so this reset has no file to load from and the seeded key is
    // gone.
    ResetAll();
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvik", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
}

TEST_F(RegistryTest, QueriesReportTheTypeAndTheSizeNeeded) {
    SeedRegistryString(HKEY_LOCAL_MACHINE, kAppPathsKey, "", "C:\\Orvik\\Orvik.exe");
    SeedRegistryDword(HKEY_LOCAL_MACHINE, kAppPathsKey, "Version", 313);
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAppPathsKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    struct Case {
        const char* name;
        DWORD bufferSize;
        LONG result;
        DWORD type;
        DWORD sizeAfter;
        const char* text;  // the buffer's text after a successful string read
    };
    // C:\Orvik\Orvik.exe has 18 characters and so needs 19 bytes with its terminator; 18 is one
    // short. ERROR_MORE_DATA still reports the type and the size needed, while a missing name
    // leaves both variables as they were, type 0 and size 261.
    const Case cases[] = {
        {nullptr, 261, ERROR_SUCCESS, REG_SZ, 19, "C:\\Orvik\\Orvik.exe"},  // the default value
        {"", 261, ERROR_SUCCESS, REG_SZ, 19, "C:\\Orvik\\Orvik.exe"},
        {"", 18, ERROR_MORE_DATA, REG_SZ, 19, nullptr},  // no room for the terminator
        {"version", 261, ERROR_SUCCESS, REG_DWORD, 4, nullptr},  // not a plain string
        {"Version", 3, ERROR_MORE_DATA, REG_DWORD, 4, nullptr},
        {"Missing", 261, ERROR_FILE_NOT_FOUND, 0, 261, nullptr},
    };
    for (const Case& c : cases) {
        char buffer[261] = {};
        DWORD type = 0, size = c.bufferSize;
        EXPECT_EQ(RegQueryValueExA(key, c.name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size), c.result)
            << (c.name ? c.name : "(null)") << " " << c.bufferSize;
        EXPECT_EQ(type, c.type) << (c.name ? c.name : "(null)");
        EXPECT_EQ(size, c.sizeAfter) << (c.name ? c.name : "(null)");
        if (c.text != nullptr) {
            EXPECT_STREQ(buffer, c.text);
        }
    }
    DWORD size = 0;
    // A buffer without a size pointer is refused, since the call could not know how much it may
    // write.
    EXPECT_EQ(RegQueryValueExA(key, "", nullptr, nullptr, reinterpret_cast<BYTE*>(&size), nullptr),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

// Rights are fixed when a handle is opened: the reader can query but not change, the writer can
// set and delete but not query, though both refer to the same key.
TEST_F(RegistryTest, KeysOpenOnlyWhereTheyExistAndActOnlyWithTheirRights) {
    SeedRegistryDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvik", "Value", 1);
    HKEY missing, reader, writer;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Nobody", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExA(reinterpret_cast<HKEY>(0x1234), "x", 0, KEY_READ, &missing), ERROR_INVALID_HANDLE);
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\ORVIK", 0, KEY_READ, &reader), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvik", 0, KEY_SET_VALUE, &writer), ERROR_SUCCESS);
    DWORD one = 1;
    EXPECT_EQ(RegSetValueExA(reader, "New", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueA(reader, "Value"), ERROR_ACCESS_DENIED);
    DWORD type, size = 4;
    EXPECT_EQ(RegQueryValueExA(writer, "Value", nullptr, &type, reinterpret_cast<BYTE*>(&one), &size),
              ERROR_ACCESS_DENIED);
    HKEY sub;
    EXPECT_EQ(RegCreateKeyExA(reader, "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueA(writer, "VALUE"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(writer, "Value"), ERROR_FILE_NOT_FOUND);
    // The value was deleted through the other handle, and the reader sees it at once because both
    // act on the same stored key.
    EXPECT_EQ(RegQueryValueExA(reader, "Value", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(reader), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(reader), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(writer), ERROR_SUCCESS);
    // Closing a predefined root succeeds, whereas the second close of an opened key above is an
    // error.
    EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

TEST_F(RegistryTest, CreatingAnExistingKeyOpensIt) {
    HKEY first, second;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "A\\B", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &first, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, DWORD(REG_CREATED_NEW_KEY));
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "a\\b", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &second, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, DWORD(REG_OPENED_EXISTING_KEY));
    EXPECT_NE(first, second);
    RegCloseKey(first);
    RegCloseKey(second);
    // The key above was made with it.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "A", 0, KEY_READ, &first), ERROR_SUCCESS);
    RegCloseKey(first);
}

// Takes liberties that the saved text above does not: a CRLF ending, a blank line, indentation and
// a decimal dword. An empty binary value and a type given by its number are here as well.
constexpr const char* kHandWrittenFile =
    "# written by hand\r\n"
    "\n"
    "key \"HKEY_LOCAL_MACHINE\\\\SOFTWARE\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\Orvik.exe\"\n"
    "  value \"\" sz \"C:\\\\Program Files\\\\Orvik\\\\Orvik.exe\"\n"
    "value \"Decimal\" dword 313\n"
    "value \"Empty\" binary\n"
    "value \"Odd\" type 7 61 00 00\n";

TEST_F(RegistryTest, AHandWrittenFileIsRead) {
    scratch_.Write("registry.txt", kHandWrittenFile);
    NewProcessWithFile(scratch_ / "registry.txt");
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAppPathsKey, 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    DWORD type;
    std::vector<uint8_t> data;
    EXPECT_EQ(Query(key, nullptr, type, data), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_STREQ(reinterpret_cast<const char*>(data.data()), "C:\\Program Files\\Orvik\\Orvik.exe");
    EXPECT_EQ(Query(key, "Decimal", type, data), ERROR_SUCCESS);
    // 313 = 1 * 256 + 57, and 57 is 0x39, stored low byte first.
    EXPECT_EQ(data, (std::vector<uint8_t>{0x39, 0x01, 0, 0}));
    EXPECT_EQ(Query(key, "Empty", type, data), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(Query(key, "Odd", type, data), ERROR_SUCCESS);
    EXPECT_EQ(type, 7u);
    EXPECT_EQ(data, (std::vector<uint8_t>{0x61, 0, 0}));
    RegCloseKey(key);
}

TEST_F(RegistryTest, ABrokenFileIsReportedByLineAndNeverOverwritten) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The number before the colon is the line of the fault, counted from 1. 0x100000000 is the
    // first value that no longer fits a dword, and "a" with "A" counts as a duplicate because
    // names match without case.
    const Case cases[] = {
        {"value \"x\" dword 1\n", "1: a value before any key"},
        {"key \"HKEY_NOWHERE\\\\x\"\n", "1: a key path must start at a root and have no empty names"},
        {"key \"HKEY_CURRENT_USER\\\\\\\\x\"\n", "1: a key path must start at a root and have no empty names"},
        {"key \"HKEY_CURRENT_USER\\\\x\n", "1: an unterminated text"},
        {"key \"HKEY_CURRENT_USER\\\\x\"\nvalue \"a\" dword 0x100000000\n", "2: a dword must be a number up to 0xFFFFFFFF"},
        {"key \"HKEY_CURRENT_USER\\\\x\"\nvalue \"a\" binary 1 2\n", "2: a byte must be two hexadecimal digits"},
        {"key \"HKEY_CURRENT_USER\\\\x\"\nvalue \"a\" sz \"\\q\"\n", "2: an unknown escape"},
        {"key \"HKEY_CURRENT_USER\\\\x\"\nvalue \"a\" sz \"\\x4\"\n", "2: a bad \\x escape"},
        {"key \"HKEY_CURRENT_USER\\\\x\"\nvalue \"a\" sz \"\\x00\"\n", "2: a string value holds a zero byte"},
        {"key \"HKEY_CURRENT_USER\\\\x\"\nvalue \"a\" qword 1\n", "2: an unknown value kind"},
        {"key \"HKEY_CURRENT_USER\\\\x\"\nvalue \"a\" dword 1\nvalue \"A\" dword 2\n", "3: a value set twice"},
        {"key \"HKEY_CURRENT_USER\\\\x\" extra\n", "1: text after the key"},
        {"keys\n", "1: a line must be a key, a value or a comment"},
    };
    for (const Case& c : cases) {
        scratch_.Write("registry.txt", c.text);
        NewProcessWithFile(scratch_ / "registry.txt");
        EXPECT_EQ(RegistryFileError(), c.error) << c.text;
        HKEY key;
        // Loading is all or nothing: several cases hold a valid line for this key ahead of the bad
        // one, yet the key must not exist.
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "x", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND) << c.text;
        // A change made after the failed load must not be saved over the file, or the text someone
        // has yet to correct would be lost.
        SeedRegistryDword(HKEY_CURRENT_USER, "y", "z", 1);
        EXPECT_EQ(scratch_.Read("registry.txt"), c.text);
    }
}

TEST_F(RegistryTest, EveryTruncationOfAFileLoadsOrFailsCleanly) {
    std::string text = kHandWrittenFile;
    // Runs from the empty text up to and including the whole one, so cuts fall inside quotes,
    // escapes and numbers too.
    for (size_t length = 0; length <= text.size(); ++length) {
        scratch_.Write("registry.txt", text.substr(0, length));
        NewProcessWithFile(scratch_ / "registry.txt");
        std::string error = RegistryFileError();
        // Cut inside a line, the file either still reads or names that line.
        if (!error.empty()) {
            EXPECT_NE(error.find(':'), std::string::npos) << length;
        }
        HKEY key;
        LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAppPathsKey, 0, KEY_READ, &key);
        if (opened == ERROR_SUCCESS) RegCloseKey(key);
        // For shorter cuts either outcome of the open is accepted; the complete file must give the
        // key.
        if (length == text.size()) {
            EXPECT_EQ(opened, ERROR_SUCCESS);
        }
    }
}

TEST_F(RegistryTest, SeededValuesAreWhatAProgramReads) {
    SeedRegistryString(HKEY_LOCAL_MACHINE, kAppPathsKey, "", "C:\\Program Files\\Orvik\\Orvik.exe");
    SeedRegistryValue(HKEY_LOCAL_MACHINE, kAppPathsKey, "Raw", REG_BINARY, {1, 2});
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAppPathsKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    char path[261];
    DWORD type = 0, size = sizeof path;
    ASSERT_EQ(RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_STREQ(path, "C:\\Program Files\\Orvik\\Orvik.exe");
    RegCloseKey(key);
    // The registry's text is available without a file, in the same form as the saved one; byte 1
    // appears as 01 because a byte takes two digits.
    EXPECT_NE(RegistryText().find("value \"Raw\" binary 01 02\n"), std::string::npos);
    ClearRegistry();
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kAppPathsKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

}  // namespace
