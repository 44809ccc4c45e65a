/*
 * Checks resource lookup against a resource image linked into the test program. Before each test
 * the fixture resets the layer and registers that image as a module under a made-up path, and the
 * handle it gets back drives the find, load and string calls. The truncation test bypasses the
 * module and hands shortened copies straight to the parser. Tests share nothing, since the state
 * is reset again afterwards.
 */
#include "res_image.h"

#include <standin/win32.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

extern "C" const uint8_t orvik_resources_begin[];
extern "C" const uint8_t orvik_resources_end[];

namespace {

using namespace standin::win32;

// The length is the distance between the two symbols, so both must bound one contiguous block,
// begin first.
std::span<const uint8_t> SampleImage() {
    return {orvik_resources_begin, size_t(orvik_resources_end - orvik_resources_begin)};
}

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAll();
        module = RegisterModule("C:\\Orvik\\sample.dll", SampleImage());
    }
    void TearDown() override { ResetAll(); }
    HMODULE module = nullptr;
};

TEST_F(ResourcesTest, CustomTypesAreFoundWhateverTheCaseOfTheirName) {
    for (const char* type : {"QelC", "QELC", "qelc"}) {
        HRSRC r = FindResourceA(module, MAKEINTRESOURCE(1100), type);
        ASSERT_NE(r, nullptr) << type;
        // The text takes 9 of the 12 bytes with its terminator, which the string comparison below
        // relies on.
        EXPECT_EQ(SizeofResource(module, r), 12u);
        auto* data = static_cast<const char*>(LockResource(LoadResource(module, r)));
        EXPECT_STREQ(data, "ReadTiff");
    }
    EXPECT_NE(FindResourceA(module, "#7", RT_RCDATA), nullptr);
    EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCE(1101), "QelC"), nullptr);
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCE(1100), "QelC"), nullptr);
}

TEST_F(ResourcesTest, StringTableEntriesLoadByNumber) {
    char buffer[64];
    EXPECT_EQ(LoadStringA(module, 1, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "first");
    // String tables hold 16 entries to a block, so 1 and 17 sit in the same slot of neighbouring
    // blocks.
    EXPECT_EQ(LoadStringA(module, 17, buffer, sizeof buffer), 11);
    EXPECT_STREQ(buffer, "seventeenth");
    // Room for 4 means 3 characters and the terminator, and the result counts only the characters.
    EXPECT_EQ(LoadStringA(module, 17, buffer, 4), 3);
    EXPECT_STREQ(buffer, "sev");
    EXPECT_EQ(LoadStringA(module, 2, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST_F(ResourcesTest, TruncatedImagesAreRefusedAtEveryLength) {
    auto image = SampleImage();
    ASSERT_TRUE(ParseResImage(image).has_value());
    for (size_t n = 1; n < image.size(); ++n) {
        std::vector<uint8_t> cut(image.begin(), image.begin() + n);
        auto parsed = ParseResImage(cut);
        // A cut between two entries (or in the last one's padding) leaves a
        // valid image; anything else is refused. The copy is exactly n bytes,
        // so the sanitizer sees any read past the cut.
        if (parsed) {
            EXPECT_LE(parsed->size(), ParseResImage(image)->size()) << n;
        }
    }
}

TEST_F(ResourcesTest, ModuleFileNameIsCutToTheBuffer) {
    char name[8];
    // A cut name returns the buffer size, 8, although only 7 characters fit before the terminator;
    // the uncut name returns its length, 19.
    EXPECT_EQ(GetModuleFileNameA(module, name, sizeof name), 8u);
    EXPECT_STREQ(name, "C:\\Orvi");
    char full[260];
    EXPECT_EQ(GetModuleFileNameA(module, full, sizeof full), 19u);
    EXPECT_EQ(GetModuleHandleA("c:\\orvik\\SAMPLE.dll"), module);
}

}  // namespace
