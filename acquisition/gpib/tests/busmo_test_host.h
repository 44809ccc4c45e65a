// Busmo inside the host stand-in of the test program: every test starts with
// a fresh host, the simulated driver installed as the loadable GPIB library,
// and Busmo attached from its core with its resources.
#pragma once

#include "busmo_errors.h"
#include "busmo_main.h"
#include "busmo_state.h"

#include <standin/gpib.h>
#include <standin/host.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern "C" const uint8_t orvik_resources_begin[];
extern "C" const uint8_t orvik_resources_end[];

namespace busmo_test {

namespace sg = standin::gpib;

class BusmoHost : public ::testing::Test {
protected:
    void SetUp() override {
        standin::TheHost().Reset();
        sg::Install();
    }
    void TearDown() override {
        standin::TheHost().Reset();
        sg::Reset();
    }

    standin::Host& host() { return standin::TheHost(); }

    int32_t Start(uint16_t major = 3, uint16_t minor = 1, uint16_t third = 3) {
        host().SetVersion(major, minor, third);
        std::span<const uint8_t> resources{orvik_resources_begin,
                                           size_t(orvik_resources_end - orvik_resources_begin)};
        plugin_ = &host().Attach("busmo", resources, &busmo::StartBusmo);
        return plugin_->startupResult;
    }
    standin::Plugin& plugin() { return *plugin_; }
    int32_t Send(int16_t message, const std::vector<int32_t>& items = {}) {
        return host().Send(*plugin_, message, items);
    }

    int32_t Run(const std::string& command) { return host().Execute(command).code; }
    double Number(const std::string& name) {
        const standin::Variable* v = host().CurrentFolder().FindVariable(name);
        return v != nullptr ? v->real : -999;
    }
    bool Has(const std::string& name) { return host().CurrentFolder().FindVariable(name) != nullptr; }
    std::string Text(const std::string& name) {
        const standin::Variable* v = host().CurrentFolder().FindVariable(name);
        return v != nullptr ? v->text : "<none>";
    }
    // The driver's calls since the last look.
    std::vector<std::string> Calls() {
        std::vector<std::string> calls = sg::Log();
        sg::ClearLog();
        return calls;
    }

private:
    standin::Plugin* plugin_ = nullptr;
};

}  // namespace busmo_test
