// SRX's start-up and resources: the host-version gate, the terminal window
// and its status area, the rebuilt port submenus, the operation list and the
// menu help the host reads.
#include "srx_test_host.h"

#include <orvik/resource_formats.h>

namespace srx_test {
namespace {

// Checks what SRX's start-up leaves behind, by starting it with the base class's Start and then
// comparing the host's windows, menus and operation list, SRX's own state and ports, and its
// stored resources with fixed values. Resource finds an entry by type and number in the plug-in's
// module and returns a view of its bytes, empty when there is no such entry, which the orvik
// readers then decode. Each test must call Start itself before it uses plugin(), whose pointer is
// null until then.
std::span<const uint8_t> Resource(standin::Plugin& p, const char* type, int id) {
    HRSRC found = ::FindResourceA(p.module, MAKEINTRESOURCEA(id), type);
    if (found == nullptr) return {};
    HGLOBAL data = LoadResource(p.module, found);
    return {static_cast<const uint8_t*>(LockResource(data)), size_t(SizeofResource(p.module, found))};
}

// Adds no SetUp of its own that starts SRX, so that a test can choose the host version.
class SrxStartup : public SrxHost {};

TEST_F(SrxStartup, AnOlderHostGets10018WithTheModeFlagsAlreadySetAndNothingMade) {
    // One step below the 3, 1, 3 that Start uses by default, so the gate is tried right at its
    // edge. The plug-in stays attached after the refusal, which is why its flags and error text
    // can still be read.
    EXPECT_EQ(Start(3, 1, 2), srx::kHostTooOld);
    EXPECT_EQ(plugin().ModeFlags(), 3);
    EXPECT_EQ(host().ErrorText(&plugin(), srx::kHostTooOld),
              "This version of SRX requires Orvik version 3.13 or later");
    EXPECT_TRUE(host().TextWindows().All().empty());
    EXPECT_EQ(srx::FirstPort(), nullptr);
}

TEST_F(SrxStartup, StartUpMakesTheHiddenTerminalWindowAndRebuildsBothPortMenus) {
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(plugin().ModeFlags(), 3);
    standin::HostTextWindow* w = Window();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(IsWindowVisible(w->window));
    EXPECT_EQ(w->status, "Terminal port: Off line.  Operations port: Off line.");
    EXPECT_EQ(w->statusWidth, 300);
    RECT r{};
    GetWindowRect(w->window, &r);
    // GetWindowRect answers in screen coordinates, while the expected numbers are relative to the
    // host's client area. The RECT is passed as its two corner points, hence the count of 2.
    MapWindowPoints(nullptr, host().ClientWindow(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 160);
    EXPECT_EQ(r.right, 500);
    EXPECT_EQ(r.bottom, 260);

    // ItemTexts gives a separator as "-", whatever text it has. The order matters too, because the
    // vectors are compared whole.
    const std::vector<std::string> ports{"COM1", "COM2", "COM3", "COM4", "-", "Off Line"};
    EXPECT_EQ(ItemTexts(SRX_TERMINAL_PORT_MENU), ports);
    EXPECT_EQ(ItemTexts(SRX_OPERATIONS_PORT_MENU), ports);
    // No preferences were stored, so the setup is to be saved.
    EXPECT_TRUE(srx::State().setupChanged);
    // Message 11 puts the marks on "Off Line".
    host().PrepareMenus();
    EXPECT_EQ(CheckedItems(SRX_TERMINAL_PORT_MENU), std::vector<std::string>{"Off Line"});
    EXPECT_EQ(CheckedItems(SRX_OPERATIONS_PORT_MENU), std::vector<std::string>{"Off Line"});

    // The ports are COM1 to COM4 with their defaults.
    int n = 0;
    // Walks the linked list with n as the position from 0, so the node at n = 0 must be COM1 and
    // the one at n = 3 COM4. This checks the order of the ports along with their settings.
    for (srx::SerialPort* p = srx::FirstPort(); p != nullptr; p = p->next, ++n) {
        EXPECT_EQ(std::string(p->name), "COM" + std::to_string(n + 1));
        EXPECT_EQ(std::string(p->inputName), p->name);
        EXPECT_EQ(p->baudIndex, 5);
        EXPECT_EQ(p->stopBits, 1);
        EXPECT_EQ(p->dataBits, 1);
        EXPECT_EQ(p->echo, 1);
        EXPECT_EQ(p->inputBufferSize, 4096);
        EXPECT_EQ(p->unreadCapacity, 512);
        EXPECT_FALSE(p->open);
    }
    // Needed because the loop checks nothing on an empty list and would not notice one that ends
    // early.
    EXPECT_EQ(n, 4);
}

TEST_F(SrxStartup, TheHostFindsTheOperationsMenusAndHelpInTheResources) {
    ASSERT_EQ(Start(), 0);
    const char* names[] = {"SRX",          "SRXRead",         "SRXWrite",          "SRXReadWave",
                           "SRXWriteWave", "SRXReadBinary",   "SRXWriteBinary",    "SRXReadBinaryWave",
                           "SRXWriteBinaryWave", "SRXReadHex", "SRXWriteHex",      "SRXReadHexWave",
                           "SRXWriteHexWave", "SRXGetStatus", "SRXOpenPort",       "SRXClosePort",
                           "SRXTerminalPort", "SRXOperationsPort", "SRXGetPortList"};
    // Must stop the test on a mismatch, since the loop below indexes the operations by the length
    // of names.
    ASSERT_EQ(plugin().operations.size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(plugin().operations[i].name, names[i]);
        EXPECT_EQ(plugin().operations[i].category, 48);
    }
    EXPECT_EQ(orvik::ReadPluginInfo(Resource(plugin(), "QelI", 1100)), (std::vector<uint16_t>{4, 0, 0, 0, 0}));
    ASSERT_EQ(plugin().errorTexts.size(), 43u);
    // Byte D5 is the curly apostrophe in Mac Roman, so this pins the stored byte and not a UTF-8
    // form of it.
    EXPECT_EQ(plugin().errorTexts[18].substr(0, 4), "Can\xD5");
    EXPECT_EQ(host().ErrorText(&plugin(), 10042), "The port appears to be in use by another program.");
    EXPECT_EQ(orvik::ReadStringList(Resource(plugin(), "STR#", 1101)),
              (std::vector<std::string>{"-1", "---", "SRX Help"}));
    const std::vector<std::string> texts = orvik::ReadStringList(Resource(plugin(), "STR#", 1102));
    ASSERT_EQ(texts.size(), 9u);
    EXPECT_EQ(texts[7], "Error opening file");
    // Compares the text only up to the space after %ld, which is still an unfilled placeholder in
    // the resource.
    EXPECT_EQ(texts[8].substr(0, 26), "Sending stopped after %ld ");

    // The SRX menu hangs from Misc, with items 6 to 10 and 14 disabled until
    // SRX enables them, and the port menus from items 5 and 12.
    standin::HostMenu* misc = host().Menus().Find(standin::HostMenus::kMiscMenu);
    ASSERT_NE(misc, nullptr);
    standin::HostMenu* srxMenu = Menu(SRX_MENU);
    ASSERT_NE(srxMenu, nullptr);
    EXPECT_EQ(misc->items.back().text, "SRX");
    // Compares pointers: the submenu must be the very menu that the resource ID leads to, not one
    // with equal items.
    EXPECT_EQ(misc->items.back().submenu, srxMenu);
    EXPECT_EQ(srxMenu->Item(5)->submenu, Menu(SRX_TERMINAL_PORT_MENU));
    EXPECT_EQ(srxMenu->Item(12)->submenu, Menu(SRX_OPERATIONS_PORT_MENU));
    for (int item : {6, 7, 8, 9, 10, 14}) EXPECT_FALSE(srxMenu->Item(item)->enabled) << item;
    for (int item : {1, 3}) EXPECT_TRUE(srxMenu->Item(item)->enabled) << item;

    std::optional<std::vector<uint16_t>> help = orvik::ReadMenuHelpIndex(Resource(plugin(), "HMNU", 100));
    ASSERT_TRUE(help.has_value());
    ASSERT_EQ(help->size(), 15u);
    struct Line {
        int entry;  // 0 the title, k item k
        size_t texts;
        const char* first;
    };
    // A null first text means that only the number of texts is checked, as for entry 14. Entry 2
    // is a separator, so its single text is empty.
    const Line lines[] = {
        {1, 1, "Starts SRX if it is not running. Then opens SRX window. SRX does serial port I/O and dumb terminal emulation."},
        {2, 1, ""},
        {6, 2, "Saves the text in the SRX window in a file that you select."},
        {12, 1, "Determines the port used for command line operations like SRXRead, SRXWrite."},
        {14, 2, nullptr},
    };
    for (const Line& l : lines) {
        // The index holds a resource number for each entry, so the help is reached in two steps:
        // entry to number, then number to the MENUHELP resource.
        auto texts = orvik::ReadMenuHelp(Resource(plugin(), "MENUHELP", (*help)[size_t(l.entry)]));
        ASSERT_TRUE(texts.has_value()) << l.entry;
        EXPECT_EQ(texts->texts.size(), l.texts) << l.entry;
        if (l.first != nullptr && !texts->texts.empty()) {
            EXPECT_EQ(texts->texts[0], l.first);
        }
    }
    // Every line of the menu as the host built it: the title and each item
    // one text, a separator an empty one, an item SRX disables a second
    // text saying why it is not available.
    ASSERT_EQ(help->size(), srxMenu->items.size() + 1);
    for (size_t entry = 0; entry < help->size(); ++entry) {
        auto texts = orvik::ReadMenuHelp(Resource(plugin(), "MENUHELP", (*help)[entry]));
        ASSERT_TRUE(texts.has_value()) << entry;
        // Entry 0 is the title and has no menu item. The null pointer makes it count as neither
        // separator nor disabled, so it needs exactly one text that is not empty.
        const standin::HostMenuItem* item = entry == 0 ? nullptr : srxMenu->Item(int(entry));
        const bool separator = item != nullptr && item->separator;
        const bool disabled = item != nullptr && !item->enabled && !separator;
        const size_t count = disabled ? 2 : 1;
        ASSERT_EQ(texts->texts.size(), count) << "entry " << entry;
        // Works in both directions: a separator's text must be empty and any other text must not
        // be. A disabled item such as 6 therefore needs two texts with content.
        for (size_t t = 0; t < count; ++t) EXPECT_EQ(texts->texts[t].empty(), separator) << "entry " << entry;
    }
    // The settings dialog is among the resources.
    EXPECT_NE(FindResourceA(plugin().module, MAKEINTRESOURCEA(1100), RT_DIALOG), nullptr);
}

TEST_F(SrxStartup, AnOperationPastTheListAnswers2003AndOnlyTheSrxOperationMarksTheSetup) {
    ASSERT_EQ(Start(), 0);
    // Start-up has set this flag because no preferences were stored, so it must be cleared before
    // the test can see who sets it.
    srx::State().setupChanged = false;
    EXPECT_EQ(host().Execute("Variable v; SRXReadHex v").code, srx::kNoOperationsPort);
    EXPECT_FALSE(srx::State().setupChanged);
    // The list has 19 operations at positions 0 to 18, so 19 is the first position past its end.
    EXPECT_EQ(Send(MessageRunOperation, {0, 19}), srx::kNotServed);
    // The command fails for want of an operations port, yet it must still mark the setup as
    // changed. SRXReadHex above fails with the same code and leaves the mark alone.
    EXPECT_EQ(host().Execute("SRX BAUD=9600").code, srx::kNoOperationsPort);
    EXPECT_TRUE(srx::State().setupChanged);
}

}  // namespace
}  // namespace srx_test
