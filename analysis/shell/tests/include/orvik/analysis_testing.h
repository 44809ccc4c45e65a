// Test helpers for the analysis plug-ins: the expected QelF lists written as
// tables, parameter blocks built from a QelF signature the way the host
// builds them, and calls through the host stand-in's function path.
#pragma once

#include <orvik/resource_formats.h>
#include <standin/host.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace analysis_testing {

// One expected QelF entry: name, category and the parameter kinds as a
// signature text ('N' a number, any other letter a wave); the result is a
// number.
struct ExpectedFunction {
    const char* name;
    uint16_t category;
    const char* signature;
};

// Adds a test failure for every difference between the parsed list and the
// expected one (count, names, categories, result and parameter types).
void ExpectFunctionList(const std::vector<orvik::FunctionEntry>& parsed,
                        std::span<const ExpectedFunction> expected);

// The parameter types of a signature text.
std::vector<uint16_t> ParamTypes(std::string_view signature);

// A FunctionParamBlock as the host lays it out for one QelF entry: every
// offset comes from the packing rule. Handed to message 14 directly, it lets
// a test put a value in the result slot before the call.
class ParamBlock {
public:
    explicit ParamBlock(const orvik::FunctionEntry& entry);
    void SetWave(size_t i, Handle wave);
    Handle Wave(size_t i) const;
    void SetNumber(size_t i, double value);
    void SetResult(double value);
    double Result() const;
    void* Data() { return bytes_.data(); }
    const orvik::ParamBlockLayout& Layout() const { return layout_; }

private:
    orvik::FunctionEntry entry_;
    orvik::ParamBlockLayout layout_;
    std::vector<uint8_t> bytes_;
};

// The index of a function in the plug-in's parsed list (-1 when missing).
int IndexOf(const standin::Plugin& plugin, std::string_view name);

// Calls the plug-in's function of that name as the host does (message 15,
// then 14); the host clears the result slot before the call.
standin::FunctionResult Call(standin::Plugin& plugin, std::string_view name,
                             const std::vector<standin::FunctionArg>& args);

// Whether a function gave back everything it took: no pointer block left
// and no wave of the root folder left locked.
bool AllReleased();

// A compiled resource script (.res) read from a file, for Host::Attach.
std::vector<uint8_t> ReadResourceFile(const std::string& path);

}  // namespace analysis_testing
