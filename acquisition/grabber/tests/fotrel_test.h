// Fotrel in the host stand-in over the simulated board libraries: every test
// starts and ends with a fresh host, a reset board (one device with 64 x 48
// frames of 8 bits) and the plug-in attached from this program, so that the
// grabber object can be looked at directly.
#pragma once

#include "grabber_entry.h"
#include "grabber_state.h"
#include "openlayers_grabber.h"

#include <gtest/gtest.h>

#include <standin/gfx.h>
#include <standin/host.h>
#include <standin/openlayers.h>
#include <standin/waves.h>
#include <standin/win32.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

extern "C" const uint8_t orvik_resources_begin[];
extern "C" const uint8_t orvik_resources_end[];

namespace fotrel::test {

namespace ol = standin::openlayers;

class FotrelTest : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    void TearDown() override { Fresh(); }

    standin::Host& host() { return standin::TheHost(); }

    // A fresh host and board, the plug-in not yet attached.
    void Restart() { Fresh(); }

    standin::Plugin& Attach() {
        std::span<const uint8_t> resources{orvik_resources_begin,
                                           size_t(orvik_resources_end - orvik_resources_begin)};
        plugin_ = &host().Attach("fotrel", resources, &FotrelMain);
        return *plugin_;
    }
    standin::Plugin& plugin() {
        if (plugin_ == nullptr) Attach();
        return *plugin_;
    }

    // Runs command text, attaching the plug-in first when needed.
    int32_t Run(const std::string& command) {
        plugin();
        return host().Execute(command).code;
    }
    int32_t Send(int16_t message, std::vector<int32_t> items = {}) { return host().Send(plugin(), message, items); }

    OpenLayersGrabber* Grabber() { return dynamic_cast<OpenLayersGrabber*>(CurrentGrabber()); }
    HWND Window() { return Grabber() != nullptr ? Grabber()->Window() : nullptr; }

    standin::Wave* WaveNamed(const std::string& name) { return host().CurrentFolder().FindWave(name); }
    // A numeric variable of the current folder; NaN when there is none.
    double Variable(const std::string& name) {
        standin::Variable* v = host().CurrentFolder().FindVariable(name);
        return v != nullptr && v->IsNumeric() ? v->real : std::nan("");
    }
    // The wave's points as integers, in order.
    static std::vector<uint8_t> BytesOf(const standin::Wave& wave) {
        std::vector<uint8_t> bytes;
        for (int32_t i = 0; i < wave.PointCount(); ++i) bytes.push_back(uint8_t(wave.Real(i)));
        return bytes;
    }
    // The calls of the board libraries, as the log shows them.
    static std::vector<std::string> Calls() { return ol::LogLines(); }
    static int CallsOf(const std::string& routine) {
        int n = 0;
        for (const auto& record : ol::Log()) n += record.routine == routine;
        return n;
    }
    std::vector<std::string> History() { return host().HistoryLines(); }

    static std::vector<uint8_t> Fixture(const std::string& name) {
        std::ifstream in(std::string(FOTREL_FIXTURES) + "/" + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    void Fresh() {
        host().Reset();
        ol::Reset();
        standin::graphics::Reset();
        plugin_ = nullptr;
    }

    standin::Plugin* plugin_ = nullptr;
};

}  // namespace fotrel::test
