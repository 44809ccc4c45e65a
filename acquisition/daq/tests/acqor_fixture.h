// The plug-in's code attached to the host stand-in in this test program
// (its resources are linked in here as the plug-in's are), over the
// simulated NI-DAQ driver, with helpers to call its functions and to read
// what it published.
#pragma once

#include "function_table.h"

#include <orvik/host_record.h>
#include <standin/host.h>
#include <standin/nidaq.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

extern "C" const uint8_t orvik_resources_begin[];
extern "C" const uint8_t orvik_resources_end[];

namespace acqor {
void AcqorStartUp(Handle record);
}

namespace acqor_test {

using acqor::Fn;
using standin::FunctionArg;
using standin::FunctionResult;
using standin::TheHost;
namespace nidaq = standin::nidaq;
namespace win32 = standin::win32;

inline std::span<const uint8_t> AcqorResources() {
    return {orvik_resources_begin, size_t(orvik_resources_end - orvik_resources_begin)};
}

// The bytes of one stored configuration record, as the configuration code
// writes it.
inline std::vector<uint8_t> ConfigurationRecordBytes(const std::string& name, const std::string& commands,
                                                     int32_t boardId = 0) {
    auto field = [](std::string text, size_t size) {
        text.resize(size, '\0');
        return text;
    };
    char identity[32];
    std::snprintf(identity, sizeof identity, "BoardID=%.7d", int(boardId));
    const std::string record = field(std::to_string(63 + commands.size()), 8) + field("1.20", 5) +
                               field(name, 32) + field(identity, 17) + commands + '\0';
    return std::vector<uint8_t>(record.begin(), record.end());
}

class AcqorTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        nidaq::Reset();
    }
    void TearDown() override {
        TheHost().Reset();
        nidaq::Reset();
    }

    standin::Plugin& Start() {
        plugin_ = &TheHost().Attach("acqor", AcqorResources(), &acqor::AcqorStartUp);
        return *plugin_;
    }
    standin::Plugin& plugin() { return *plugin_; }

    // Loads and lets the first idle message pass (no stored configuration),
    // so that errors are recorded from then on.
    void StartAndIdle() {
        Start();
        Idle();
    }
    int32_t Idle() { return TheHost().Send(*plugin_, MessageIdle); }
    int32_t Send(int16_t message, const std::vector<int32_t>& items = {}) {
        return TheHost().Send(*plugin_, message, items);
    }

    FunctionResult Call(Fn f, const std::vector<FunctionArg>& args = {}) {
        return TheHost().CallFunction(*plugin_, acqor::Index(f), args);
    }
    FunctionResult Call(Fn f, std::initializer_list<double> numbers) {
        std::vector<FunctionArg> args;
        for (double n : numbers) args.push_back(FunctionArg::Num(n));
        return Call(f, args);
    }
    double Number(Fn f, std::initializer_list<double> numbers = {}) { return Call(f, numbers).number; }
    std::string Text(Fn f, std::initializer_list<double> numbers = {}) { return Call(f, numbers).text; }

    // Message 14 with a block whose result holds `sentinel` on the way in
    // (numeric parameters only); the answer, and the result in `result`.
    int32_t CallKeeping(Fn f, const std::vector<double>& numbers, double sentinel, double* result) {
        const int32_t index = acqor::Index(f);
        std::vector<uint8_t> block(acqor::ResultOffset(index) + 8, 0);
        for (size_t i = 0; i < numbers.size(); ++i)
            std::memcpy(block.data() + acqor::ParamOffset(index, int(i)), &numbers[i], 8);
        std::memcpy(block.data() + acqor::ResultOffset(index), &sentinel, 8);
        const int32_t answer = Send(MessageCallFunction, {index, int32_t(uintptr_t(block.data()))});
        std::memcpy(result, block.data() + acqor::ResultOffset(index), 8);
        return answer;
    }

    // A board of the type in the slot, reset through the plug-in.
    void ResetBoardIn(int slot, int16_t type = 59) {
        nidaq::SetBoard(slot, type);
        ASSERT_EQ(Call(Fn::fAcqor_BoardReset, {double(slot)}).error, 0);
    }

    // Variables of the package folder root:Packages:AcqorTools.
    standin::Variable* PackageVariable(const std::string& name) {
        standin::DataFolder* packages = TheHost().RootFolder().FindChild("Packages");
        standin::DataFolder* tools = packages ? packages->FindChild("AcqorTools") : nullptr;
        return tools ? tools->FindVariable(name) : nullptr;
    }
    std::optional<double> AcqorError() {
        standin::Variable* v = PackageVariable("Acqor_ERROR");
        if (v == nullptr) return std::nullopt;
        return v->real;
    }
    std::optional<std::string> AcqorErrorString() {
        standin::Variable* v = PackageVariable("Acqor_ERROR_STRING");
        if (v == nullptr) return std::nullopt;
        return v->text;
    }

    void StoreConfigurations(const std::vector<std::vector<uint8_t>>& records) {
        std::vector<uint8_t>& block = TheHost().Preferences()["acqor"];
        block.clear();
        for (const auto& r : records) block.insert(block.end(), r.begin(), r.end());
    }

    // The texts handed to the host to run (request 70), in order.
    std::vector<std::string> CommandsRun() {
        std::vector<std::string> texts;
        for (const standin::CommandText& c : TheHost().Commands().handed)
            if (c.code == 70) texts.push_back(c.text);
        return texts;
    }
    std::vector<win32::MessageBoxRecord> MessageBoxes() { return win32::MessageBoxes(); }

private:
    standin::Plugin* plugin_ = nullptr;
};

}  // namespace acqor_test
