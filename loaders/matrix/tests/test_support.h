// What Marvo's tests share: the fixtures on drive F:, a scratch folder on
// drive T:, a fake host with the plug-in's state, the operation run from a
// command text, and the reference values scipy.io.loadmat read.
#pragma once

#include "fake_host.h"
#include "marvo_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace marvo::testing {

// One array as scipy.io.loadmat reads it (see fixtures/reference.py).
struct ReferenceArray {
    std::string name;
    std::string classname;  // "double", "char", "int16" ...
    bool complex = false;
    std::vector<int32_t> sizes;
    std::vector<double> real, imaginary;  // column-major; characters as codes
};
std::vector<ReferenceArray> ReadReference(const std::string& fixture);

std::vector<uint8_t> FixtureBytes(const std::string& fixture);
std::filesystem::path FixturePath(const std::string& fixture);

class MarvoTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the operation with the text after its name; the fake host keeps
    // what it made.
    int32_t Run(const std::string& command);
    // Writes bytes to the scratch folder and answers their Windows path.
    std::string WriteScratch(const std::string& name, const std::vector<uint8_t>& bytes);

    double Number(const std::string& variable) const;
    std::string Text(const std::string& variable) const;

    std::unique_ptr<FakeHost> host;
    std::unique_ptr<MarvoState> state;
    std::filesystem::path scratch;
};

}  // namespace marvo::testing
