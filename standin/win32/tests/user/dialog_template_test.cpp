/*
 * These tests check the parsers for dialog templates and for initial list entries against
 * resources in the test module. The Resource helper copies a resource into a vector, which a test
 * parses whole, cut short or with changed bytes. Whole data must give the expected fields; damaged
 * data must be refused by an empty result and not read past its end.
 */
#include "dialog_template.h"
#include "user_test_support.h"

namespace {

using namespace standin::win32;
using user_test::UserTest;

class DialogTemplateTest : public UserTest {
protected:
    // Gives an empty vector when the resource does not exist. Otherwise the bytes are copied,
    // since the tests overwrite some of them and the loaded resource itself must stay as it is.
    std::vector<uint8_t> Resource(LPCSTR name, LPCSTR type) {
        HRSRC found = FindResourceA(module, name, type);
        if (found == nullptr) return {};
        auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
        return {bytes, bytes + SizeofResource(module, found)};
    }
};

TEST_F(DialogTemplateTest, AnExtendedTemplateGivesItsHeadAndEveryItem) {
    auto bytes = Resource(MAKEINTRESOURCE(100), RT_DIALOG);
    auto t = ParseDialogTemplate(bytes);
    // The fields below are read through t, so the test has to stop here if parsing failed.
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->extended);
    EXPECT_EQ(t->style, 0x80C800C0u);
    EXPECT_EQ(t->caption, "Load Test File");
    EXPECT_TRUE(t->hasFont);
    EXPECT_EQ(t->pointSize, 8);
    EXPECT_EQ(t->typeface, "MS Sans Serif");
    EXPECT_EQ(t->x, 10);
    EXPECT_EQ(t->y, 20);
    EXPECT_EQ(t->cx, 200);
    EXPECT_EQ(t->cy, 120);
    ASSERT_EQ(t->items.size(), 14u);
    struct Row {
        uint32_t id;
        uint16_t classNumber;  // 0: named class
        const char* className;
        const char* title;
        int16_t x, y, cx, cy;
    } rows[] = {
        {1, 0x80, "", "OK", 6, 100, 40, 11},
        {2, 0x80, "", "Cancel", 150, 100, 45, 11},
        {16, 0x81, "", "", 60, 36, 35, 12},
        {20, 0x85, "", "", 33, 16, 103, 60},
        {25, 0, "BUTTON", "Names from row", 10, 58, 60, 8},
        {40, 0x83, "", "", 130, 68, 60, 10},
    };
    // Items are found by id and not by position, so the rows may cover only some of the 14 items
    // and stand in an order of their own.
    for (const Row& row : rows) {
        auto it = std::find_if(t->items.begin(), t->items.end(),
                               [&](const DialogItemTemplate& i) { return i.id == row.id; });
        ASSERT_NE(it, t->items.end()) << row.id;
        if (row.classNumber) {
            // A class is given either as a number or as a name, and only the member that applies
            // is compared.
            EXPECT_TRUE(it->className.isNumber) << row.id;
            EXPECT_EQ(it->className.number, row.classNumber) << row.id;
        } else {
            EXPECT_EQ(it->className.text, row.className) << row.id;
        }
        EXPECT_EQ(it->title.text, row.title) << row.id;
        EXPECT_EQ(it->x, row.x) << row.id;
        EXPECT_EQ(it->y, row.y) << row.id;
        EXPECT_EQ(it->cx, row.cx) << row.id;
        EXPECT_EQ(it->cy, row.cy) << row.id;
    }
}

// The older template form must be recognised without the caller saying which form it is. With no
// font in the head, the items still have to be found at the right place after it.
TEST_F(DialogTemplateTest, AClassicTemplateWithoutFontIsRead) {
    auto t = ParseDialogTemplate(Resource(MAKEINTRESOURCE(200), RT_DIALOG));
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->extended);
    EXPECT_FALSE(t->hasFont);
    EXPECT_EQ(t->caption, "Classic");
    ASSERT_EQ(t->items.size(), 2u);
    EXPECT_EQ(t->items[1].id, 3u);
    EXPECT_EQ(t->items[1].className.number, 0x81);
}

TEST_F(DialogTemplateTest, TruncatedTemplatesAreRefusedAtEveryLength) {
    // The list type is spelled out because a string literal and the MAKEINTRESOURCE pointers would
    // not lead to one common element type.
    for (LPCSTR name : std::initializer_list<LPCSTR>{MAKEINTRESOURCE(100), MAKEINTRESOURCE(200), "STATUS"}) {
        auto bytes = Resource(name, RT_DIALOG);
        ASSERT_FALSE(bytes.empty());
        // The whole resource has to parse first; otherwise refusing the cut copies would prove
        // nothing, and the item count used below would not exist.
        ASSERT_TRUE(ParseDialogTemplate(bytes));
        for (size_t n = 0; n < bytes.size(); ++n) {
            // An exact-size copy, so that the sanitizer sees any read past it.
            std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
            auto t = ParseDialogTemplate(cut);
            // Only the zero padding after the last item may go.
            if (t) {
                EXPECT_EQ(t->items.size(), ParseDialogTemplate(bytes)->items.size()) << n;
            }
        }
    }
}

// The two bytes are stored low byte first, so the head now claims 0x7FFF, or 32767, items where
// the resource holds 14. The parser must give up when the data ends, whatever the count says. The
// size check keeps both writes inside the vector.
TEST_F(DialogTemplateTest, AnItemCountBeyondTheDataIsRefused) {
    auto bytes = Resource(MAKEINTRESOURCE(100), RT_DIALOG);
    ASSERT_GT(bytes.size(), 18u);
    bytes[16] = 0xFF;  // the extended head's item count
    bytes[17] = 0x7F;
    EXPECT_FALSE(ParseDialogTemplate(bytes));
}

// The entries share the number 100 with the dialog they belong to and differ only in resource
// type.
TEST_F(DialogTemplateTest, InitialListEntriesAreReadAndTruncationsRefused) {
    auto bytes = Resource(MAKEINTRESOURCE(100), RT_DLGINIT);
    auto entries = ParseDlgInit(bytes);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ((*entries)[0].control, 20);
    EXPECT_EQ((*entries)[0].message, 0x403);
    EXPECT_EQ((*entries)[0].text, "_none_");
    EXPECT_EQ((*entries)[2].text, "data");
    // Here every shorter length is refused, even one that lacks only the last byte. Unlike a
    // dialog template, this block has no end padding that could be missing.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
        EXPECT_FALSE(ParseDlgInit(cut)) << n;
    }
    // A length field that runs past the block.
    bytes[4] = 0xFF;
    EXPECT_FALSE(ParseDlgInit(bytes));
}

}  // namespace
