// SRX inside the host stand-in of the test program: every test starts with a
// fresh host, a scratch drive C and a directory of its own for pseudo-
// terminal links, and SRX attached from its core with its resources; the
// plug-in's state and ports are read directly.
#pragma once

#include "serial_port.h"
#include "srx_errors.h"
#include "srx_main.h"
#include "srx_resource_ids.h"
#include "srx_state.h"
#include "terminal.h"

#include <standin/host.h>
#include <standin/testing/pty_peer.h>
#include <standin/testing/scratch_drive.h>
#include <standin/win32.h>
#include <standin/win32_serial.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" const uint8_t orvik_resources_begin[];
extern "C" const uint8_t orvik_resources_end[];

namespace srx_test {

// The directory of the plug-in's own test fixtures.
inline std::string Fixture(const std::string& name) {
    return std::string(ORVIK_SOURCE_DIR) + "/acquisition/serial/tests/fixtures/" + name;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SrxHost : public ::testing::Test {
protected:
    void SetUp() override {
        Fresh();
        drive_ = std::make_unique<standin::testing::ScratchDrive>('C');
        char pattern[] = "/tmp/srx_links_XXXXXX";
        if (mkdtemp(pattern) != nullptr) links_ = pattern;
    }
    void TearDown() override {
        Fresh();
        drive_.reset();
        std::error_code ignored;
        if (!links_.empty()) std::filesystem::remove_all(links_, ignored);
    }

    standin::Host& host() { return standin::TheHost(); }

    // SRX started on a host of that version: its start-up result.
    int32_t Start(uint16_t major = 3, uint16_t minor = 1, uint16_t third = 3) {
        host().SetVersion(major, minor, third);
        std::span<const uint8_t> resources{orvik_resources_begin,
                                           size_t(orvik_resources_end - orvik_resources_begin)};
        plugin_ = &host().Attach("srx", resources, &srx::StartSrx);
        return plugin_->startupResult;
    }
    standin::Plugin& plugin() { return *plugin_; }

    int32_t Send(int16_t message, const std::vector<int32_t>& items = {}) {
        return host().Send(*plugin_, message, items);
    }
    void Idle(int times = 1) {
        for (int i = 0; i < times; ++i) Send(MessageIdle);
    }

    // A command's result; a variable's number (-999 when missing) or text.
    int32_t Run(const std::string& command) { return host().Execute(command).code; }
    double Number(const std::string& name) {
        const standin::Variable* v = host().CurrentFolder().FindVariable(name);
        return v != nullptr ? v->real : -999;
    }
    std::string Text(const std::string& name) {
        const standin::Variable* v = host().CurrentFolder().FindVariable(name);
        return v != nullptr ? v->text : "<none>";
    }

    standin::HostTextWindow* Window() { return host().TextWindows().FindByTitle("SRX"); }
    std::string WindowText() { return Window() ? Window()->text : "<no window>"; }

    // A host menu made from one of SRX's menu resources.
    standin::HostMenu* Menu(int16_t resourceID) { return host().Menus().ResourceMenu(*plugin_, resourceID); }
    // Chooses an item as the user does (message 11 first); false when it
    // could not be chosen.
    bool Choose(int16_t resourceID, int32_t item) {
        standin::HostMenu* menu = Menu(resourceID);
        if (menu == nullptr) return false;
        return host().ChooseMenuItem(menu->id, item).outcome == standin::MenuChoice::Sent;
    }
    bool ChoosePort(int16_t resourceID, const std::string& text) {
        standin::HostMenu* menu = Menu(resourceID);
        if (menu == nullptr) return false;
        for (int32_t i = 1; i <= menu->Count(); ++i)
            if (menu->Item(i)->text == text) return Choose(resourceID, i);
        return false;
    }
    std::vector<std::string> ItemTexts(int16_t resourceID) {
        std::vector<std::string> texts;
        if (standin::HostMenu* menu = Menu(resourceID))
            for (const auto& item : menu->items) texts.push_back(item.separator ? "-" : item.text);
        return texts;
    }
    std::vector<std::string> CheckedItems(int16_t resourceID) {
        std::vector<std::string> checked;
        if (standin::HostMenu* menu = Menu(resourceID))
            for (const auto& item : menu->items)
                if (item.checked) checked.push_back(item.text);
        return checked;
    }

    // A pseudo-terminal whose terminal side is mapped to the port.
    std::unique_ptr<standin::testing::PtyPeer> Peer(const std::string& port, bool packetMode = false) {
        auto peer = std::make_unique<standin::testing::PtyPeer>(links_ + "/" + port, packetMode);
        standin::win32::MapSerialPort(port, peer->link());
        return peer;
    }

    // The terminal port chosen from its menu (opened at once).
    void UseTerminalPort(const std::string& port) { ASSERT_TRUE(ChoosePort(SRX_TERMINAL_PORT_MENU, port)); }

    // What the user sees in message boxes, in order.
    std::vector<std::string> MessageBoxTexts() {
        std::vector<std::string> texts;
        for (const auto& m : standin::win32::MessageBoxes()) texts.push_back(m.caption + ": " + m.text);
        return texts;
    }

    standin::testing::ScratchDrive& drive() { return *drive_; }

    std::unique_ptr<standin::testing::ScratchDrive> drive_;
    std::string links_;

private:
    static void Fresh() {
        standin::TheHost().Reset();
        standin::win32::UnmapSerialPorts();
    }

    standin::Plugin* plugin_ = nullptr;
};

}  // namespace srx_test
