// The Tabrin plug-in as the host loads it: its version gate, resources and
// message entry.
#include <orvik/host_record.h>
#include <orvik/resource_formats.h>
#include <standin/host.h>

#include <gtest/gtest.h>

#include <windows.h>

namespace {

using standin::Plugin;
using standin::TheHost;

class TabrinPlugin : public ::testing::Test {
protected:
    void SetUp() override { TheHost().Reset(); }
    void TearDown() override { TheHost().Reset(); }
    Plugin& Load() { return TheHost().Load("tabrin", ORVIK_PLUGIN_DIR); }
};

TEST_F(TabrinPlugin, StartsOnlyOnHosts313AndLater) {
    struct Case {
        uint16_t major, minor, third;
        int32_t result;
    } cases[] = {{3, 1, 2, 10024}, {3, 0, 9, 10024}, {3, 1, 3, 0}, {4, 0, 0, 0}};
    for (const Case& c : cases) {
        TheHost().Reset();
        // The version has to be set between Reset and Load, since the plug-in checks it while it
        // starts. The parts count from the left: 4.0.0 passes although its minor and third numbers
        // are below those of 3.1.3.
        TheHost().SetVersion(c.major, c.minor, c.third);
        Plugin& p = Load();
        EXPECT_EQ(p.startupResult, c.result) << c.major << "." << c.minor << "." << c.third;
        EXPECT_EQ(p.ModeFlags(), 0) << "Tabrin sets no mode flags";
        if (c.result != 0) {
            EXPECT_EQ(TheHost().ErrorText(&p, c.result), "Tabrin requires Orvik Pro 3.13 or later.");
        }
    }
}

TEST_F(TabrinPlugin, DeclaresItsOperationAndErrorTexts) {
    Plugin& p = Load();
    ASSERT_EQ(p.operations.size(), 1u);
    EXPECT_EQ(p.operations[0].name, "Tabrin");
    EXPECT_EQ(p.operations[0].category, 0x0030);
    // With 39 texts numbered from 10001 on, the check of 10039 below reaches the last one.
    ASSERT_EQ(p.errorTexts.size(), 39u);
    EXPECT_EQ(TheHost().ErrorText(&p, 10001),
              "This is not an Excel 2.2, 3.0, 4.0, 5.0, 95, or 97 worksheet or workbook file.");
    EXPECT_EQ(TheHost().ErrorText(&p, 10022), "The worksheet contains an unintelligble MULRK record.");
    EXPECT_EQ(TheHost().ErrorText(&p, 10031),
              "The Excel file can not be opened because it is open in another application.");
    EXPECT_EQ(TheHost().ErrorText(&p, 10039),
              "An error occurred in step 2 of initializing the Microsoft OLE extension.");
}

TEST_F(TabrinPlugin, CarriesItsMenuItemHelpFileAndOleAlertText) {
    Plugin& p = Load();
    // Finds a resource by type and number in the loaded module. The span points into the module's
    // own memory, so nothing is copied or freed and it holds only while the module stays loaded.
    auto resource = [&](const char* type, int id) {
        HRSRC found = FindResourceA(p.module, MAKEINTRESOURCEA(id), type);
        // EXPECT is used because ASSERT cannot return from a lambda that gives back a value. The
        // empty span after it keeps a missing resource from being read.
        EXPECT_NE(found, nullptr) << type << " " << id;
        if (found == nullptr) return std::span<const uint8_t>{};
        HGLOBAL data = LoadResource(p.module, found);
        return std::span<const uint8_t>(static_cast<const uint8_t*>(LockResource(data)),
                                        SizeofResource(p.module, found));
    };
    auto menu = orvik::ReadMenuItemList(resource("QMI1", 1100));
    // The result is dereferenced below, so an unreadable list must end the test here.
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->size(), 1u);
    EXPECT_EQ((*menu)[0].hostMenuID, 50);
    EXPECT_EQ((*menu)[0].text, "Load Excel File...");
    EXPECT_EQ(orvik::ReadStringList(resource("STR#", 1101)),
              (std::vector<std::string>{"-1", "No Menu Item", "Tabrin Help.ohf"}));
    EXPECT_EQ(orvik::ReadStringList(resource("STR#", 1102)),
              std::vector<std::string>{
                  "An error occurred while initializing Microsoft OLE.\n\nYou need certain "
                  "Microsoft DLLs installed in your system. This error can also occur if there "
                  "is insufficient memory."});
    EXPECT_EQ(orvik::ReadStringList(resource("STR#", 1)).size(), 2u);
    auto info = orvik::ReadPluginInfo(resource("QelI", 1100));
    ASSERT_TRUE(info);
    EXPECT_EQ(*info, (std::vector<uint16_t>{4, 0, 0, 0, 0}));
}

TEST_F(TabrinPlugin, AnOperationIndexOtherThan0Gives2003AndOtherMessagesGive0) {
    Plugin& p = Load();
    ASSERT_EQ(p.startupResult, 0);
    // One operation is declared, so index 1 is the first that does not exist.
    EXPECT_EQ(TheHost().Send(p, MessageRunOperation, {0, 1}), 2003);
    EXPECT_EQ(TheHost().Send(p, MessageIdle), 0);
    EXPECT_EQ(TheHost().Send(p, MessageMenuItem), 0);
}

}  // namespace
