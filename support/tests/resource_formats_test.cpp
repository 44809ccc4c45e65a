/*
 * Checks the readers of the plug-in's resource layouts against example resources, and the offsets
 * computed for a function's parameter block. The example bytes are linked into the program and
 * registered as a module before each test. A test then fetches one resource by type and number
 * through the Win32 resource calls and hands the bytes to the matching reader. Some examples are
 * also compared byte for byte, so a change of the layout shows up even if the reader changes along
 * with it.
 */
#include <orvik/resource_formats.h>

#include <standin/win32.h>

#include <gtest/gtest.h>

// The two symbols mark the start and the end of the linked bytes, so their distance is the size. C
// linkage keeps their names free of C++ mangling.
extern "C" const uint8_t orvik_resources_begin[];
extern "C" const uint8_t orvik_resources_end[];

namespace {

using namespace orvik;

class ResourceFormatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        standin::win32::ResetAll();
        module = standin::win32::RegisterModule(
            "C:\\examples.dll", {orvik_resources_begin, size_t(orvik_resources_end - orvik_resources_begin)});
    }
    void TearDown() override { standin::win32::ResetAll(); }

    // The result is only a view of the module's bytes, so it must not be used after TearDown. A
    // missing resource is recorded as a failure and gives an empty span; EXPECT is used because
    // ASSERT needs a function that returns void.
    std::span<const uint8_t> Resource(const char* type, int id) {
        HRSRC r = FindResourceA(module, MAKEINTRESOURCE(id), type);
        EXPECT_NE(r, nullptr) << type << " " << id;
        if (r == nullptr) return {};
        return {static_cast<const uint8_t*>(LockResource(LoadResource(module, r))), SizeofResource(module, r)};
    }
    HMODULE module = nullptr;
};

// Taking int values lets characters and numbers be mixed in one list without a cast for each.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    return std::vector<uint8_t>(values.begin(), values.end());
}

// The closing zero byte is added as well, since the layouts store it after each text.
void AppendText(std::vector<uint8_t>& out, const char* text) {
    for (const char* p = text; *p; ++p) out.push_back(uint8_t(*p));
    out.push_back(0);
}

TEST_F(ResourceFormatsTest, OperationListExampleIsTheLayoutsBytes) {
    auto res = Resource("QelC", 1100);
    std::vector<uint8_t> want;
    AppendText(want, "ReadTiff");
    want.insert(want.end(), {0x30, 0x00});
    AppendText(want, "ReadSunRaster");
    want.insert(want.end(), {0x30, 0x00, 0x00});
    // The 28 bytes are 8 + 1 + 2 for the first entry, 13 + 1 + 2 for the second and one zero, an
    // empty name that ends the list. The categories are stored low byte first.
    ASSERT_EQ(res.size(), 28u);
    EXPECT_EQ(std::vector<uint8_t>(res.begin(), res.end()), want);
    auto list = ReadOperationList(res);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1].name, "ReadSunRaster");
    EXPECT_EQ((*list)[1].category, 0x30);
}

TEST_F(ResourceFormatsTest, MenuItemExampleIsTheLayoutsBytes) {
    auto res = Resource("QMI1", 1100);
    std::vector<uint8_t> want{50, 0};
    AppendText(want, "Read TIFF Image File...");
    want.insert(want.end(), {0, 0, 0, 0, 50, 0});
    AppendText(want, "Read SUN Raster Image File...");
    want.insert(want.end(), {0, 0, 0, 0, 0, 0});
    // Each item is a two-byte menu number, a text with its zero and four more bytes: 2 + 24 + 4 =
    // 30 and 2 + 30 + 4 = 36. A menu number of 0 ends the list and brings the total to 68.
    ASSERT_EQ(res.size(), 68u);
    EXPECT_EQ(std::vector<uint8_t>(res.begin(), res.end()), want);
    auto items = ReadMenuItemList(res);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[0].hostMenuID, 50);
    EXPECT_EQ((*items)[1].text, "Read SUN Raster Image File...");
}

TEST_F(ResourceFormatsTest, FunctionListWithAPaddingByteReadsCompletely) {
    auto res = Resource("QelF", 1100);
    auto list = ReadFunctionList(res);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].name, "qel_a");
    EXPECT_EQ((*list)[0].category, 0x2080);
    EXPECT_EQ((*list)[0].returnType, 4);
    // The parameter types come back in the order of the resource; only the parameter block
    // reverses them.
    EXPECT_EQ((*list)[0].paramTypes, (std::vector<uint16_t>{0x4000, 4, 4}));
    EXPECT_EQ((*list)[1].returnType, 0x2000);
    EXPECT_EQ((*list)[1].paramTypes, (std::vector<uint16_t>{0x2000}));
}

TEST_F(ResourceFormatsTest, StringListsEndAtAnEmptyTextOrTheResourcesEnd) {
    EXPECT_EQ(ReadStringList(Resource("STR#", 1100)), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(ReadStringList(Resource("STR#", 1101)), (std::vector<std::string>{"-1", "No Menu Item"}));
    // A cut last text still counts; an empty list has no items.
    EXPECT_EQ(ReadStringList(Bytes({'a', 0, 'b', 'c'})), (std::vector<std::string>{"a", "bc"}));
    // The leading zero is already the empty text that ends the list, so the 'x' behind it is not
    // read.
    EXPECT_TRUE(ReadStringList(Bytes({0, 'x', 0})).empty());
}

TEST_F(ResourceFormatsTest, OtherLayouts) {
    auto info = ReadPluginInfo(Resource("QelI", 1100));
    ASSERT_TRUE(info);
    EXPECT_EQ(*info, (std::vector<uint16_t>{4, 1, 0, 0, 0}));

    auto subs = ReadSubmenuList(Resource("QSM1", 1100));
    ASSERT_TRUE(subs);
    ASSERT_EQ(subs->size(), 2u);
    // The second entry is checked because its fields come out right only if the first one was
    // stepped over with its correct length.
    EXPECT_EQ((*subs)[1].submenuID, 102);
    EXPECT_EQ((*subs)[1].parentMenuID, 100);
    EXPECT_EQ((*subs)[1].parentItem, 12);

    auto window = ReadWindowResource(Resource("WIND", 1100));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->name, "Dalvex");
    EXPECT_EQ(window->top, 50);
    EXPECT_EQ(window->right, 500);

    auto index = ReadMenuHelpIndex(Resource("HMNU", 100));
    ASSERT_TRUE(index);
    EXPECT_EQ(*index, (std::vector<uint16_t>{1, 2}));
    auto help = ReadMenuHelp(Resource("MENUHELP", 2));
    ASSERT_TRUE(help);
    EXPECT_EQ(help->texts, (std::vector<std::string>{"Opens a port.", "No port to open."}));
}

TEST_F(ResourceFormatsTest, TruncatedListsAreRefused) {
    auto ops = Resource("QelC", 1100);
    auto fns = Resource("QelF", 1100);
    auto items = Resource("QMI1", 1100);
    // Every cut short of the end marker is refused (a cut QelF may keep its
    // end marker and lose only the padding byte).
    for (size_t n = 0; n < ops.size(); ++n) EXPECT_FALSE(ReadOperationList(ops.first(n))) << n;
    // The bound n + 1 leaves out the cut that removes just the last byte, which may be the
    // padding.
    for (size_t n = 0; n + 1 < fns.size(); ++n) EXPECT_FALSE(ReadFunctionList(fns.first(n))) << n;
    for (size_t n = 0; n < items.size(); ++n) EXPECT_FALSE(ReadMenuItemList(items.first(n))) << n;
}

// The last parameter lies at 0. With 8 bytes for a number and 4 for a wave, the offsets are 0, 8
// and 16, and the result follows at 20. It is not moved up to a multiple of 8, so the size is 20 +
// 8 = 28.
TEST(ParamBlockLayoutTest, ParametersInReverseOrderAtFourByteBoundaries) {
    FunctionEntry waveNumNum{"f", 0, ParamNumber, {ParamWave, ParamNumber, ParamNumber}};
    ParamBlockLayout a = ComputeParamBlockLayout(waveNumNum);
    EXPECT_EQ(a.paramOffsets, (std::vector<uint32_t>{16, 8, 0}));
    EXPECT_EQ(a.resultOffset, 20u);
    EXPECT_EQ(a.size, 28u);

    // A text takes 4 bytes both as parameter and as result, which gives offsets 0 and 4 and a size
    // of 8.
    FunctionEntry text{"g", 0, ParamText, {ParamText}};
    ParamBlockLayout b = ComputeParamBlockLayout(text);
    EXPECT_EQ(b.paramOffsets, (std::vector<uint32_t>{0}));
    EXPECT_EQ(b.resultOffset, 4u);
    EXPECT_EQ(b.size, 8u);
}

}  // namespace
