// One of the loaders' plug-ins in the host stand-in: every test starts and
// ends with a fresh host and no mapped drive, loads the plug-in by its name
// from the build's plug-in folder, and runs command text with a folder
// mapped as a drive.
#pragma once

#include <gtest/gtest.h>

#include <standin/host.h>
#include <standin/win32.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace loaders_test {

class PluginTest : public ::testing::Test {
protected:
    explicit PluginTest(std::string plugin) : plugin_(std::move(plugin)) {}

    void SetUp() override { Fresh(); }
    void TearDown() override { Fresh(); }

    standin::Host& host() { return standin::TheHost(); }
    standin::Plugin& Load() { return host().Load(plugin_, ORVIK_PLUGIN_DIR); }

    // Runs the command with the folder mapped as the drive, loading the
    // plug-in first when the host does not hold it yet.
    standin::CommandOutcome RunOnDrive(char drive, const std::string& folder,
                                       const std::string& command) {
        standin::win32::MapDrive(drive, folder);
        if (host().Find(plugin_) == nullptr) Load();
        return host().Execute(command);
    }

    // How many requests of the code the plug-in made since the last reset.
    int Requests(int code) {
        const auto& log = host().RequestLog();
        return int(std::count_if(log.begin(), log.end(), [&](const auto& e) { return e.code == code; }));
    }

    // A resource of the loaded plug-in's module; empty when it has none.
    static std::span<const uint8_t> Resource(const standin::Plugin& p, const char* type, int id) {
        HRSRC found = FindResourceA(p.module, MAKEINTRESOURCEA(id), type);
        if (found == nullptr) return {};
        HGLOBAL data = LoadResource(p.module, found);
        return {static_cast<const uint8_t*>(LockResource(data)), size_t(SizeofResource(p.module, found))};
    }

    // The plug-in offers exactly one operation, of the file loaders'
    // category, and starts on any host without error texts.
    void ExpectOneLoadOperation(const char* name) {
        standin::Plugin& p = Load();
        ASSERT_EQ(p.operations.size(), 1u);
        EXPECT_EQ(p.operations[0].name, name);
        EXPECT_EQ(p.operations[0].category, 0x0030);
        EXPECT_TRUE(p.errorTexts.empty());
        EXPECT_EQ(p.startupResult, 0);
        EXPECT_TRUE(p.HasEntry());
    }

private:
    static void Fresh() {
        standin::TheHost().Reset();
        standin::win32::UnmapDrives();
    }

    std::string plugin_;
};

}  // namespace loaders_test
