/*
 * Gives the plug-in tests their common tools: a table check for parsed function lists, raw
 * parameter blocks, calls by name and a check for leftovers. ParamBlock computes its layout once
 * from a list entry, and its accessors copy bytes at those offsets, so one index means the same
 * parameter in list and block. Call goes from name to index through IndexOf and then through the
 * shared host, whereas a test holding a ParamBlock sends the block itself. AllReleased looks at
 * the host's whole current state, not at one call.
 */
#include <orvik/analysis_testing.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace analysis_testing {

std::vector<uint16_t> ParamTypes(std::string_view signature) {
    std::vector<uint16_t> types;
    // Only 'N' is told apart: "WWN" gives wave, wave, number, and so would "RWN".
    for (char kind : signature) types.push_back(kind == 'N' ? orvik::ParamNumber : orvik::ParamWave);
    return types;
}

void ExpectFunctionList(const std::vector<orvik::FunctionEntry>& parsed,
                        std::span<const ExpectedFunction> expected) {
    // Ends this check on a count mismatch, since parsed[i] below would run past a shorter list.
    ASSERT_EQ(parsed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const ExpectedFunction& e = expected[i];
        EXPECT_EQ(parsed[i].name, e.name) << "index " << i;
        EXPECT_EQ(parsed[i].category, e.category) << e.name;
        EXPECT_EQ(parsed[i].returnType, orvik::ParamNumber) << e.name;
        EXPECT_EQ(parsed[i].paramTypes, ParamTypes(e.signature)) << e.name;
    }
}

ParamBlock::ParamBlock(const orvik::FunctionEntry& entry)
    : entry_(entry), layout_(orvik::ComputeParamBlockLayout(entry)), bytes_(layout_.size, 0) {}

void ParamBlock::SetWave(size_t i, Handle wave) {
    // Copied bytewise because a packed offset need not be aligned; at() throws for an index beyond
    // the entry's parameters.
    std::memcpy(bytes_.data() + layout_.paramOffsets.at(i), &wave, sizeof wave);
}

Handle ParamBlock::Wave(size_t i) const {
    Handle wave;
    std::memcpy(&wave, bytes_.data() + layout_.paramOffsets.at(i), sizeof wave);
    return wave;
}

void ParamBlock::SetNumber(size_t i, double value) {
    std::memcpy(bytes_.data() + layout_.paramOffsets.at(i), &value, sizeof value);
}

void ParamBlock::SetResult(double value) {
    std::memcpy(bytes_.data() + layout_.resultOffset, &value, sizeof value);
}

double ParamBlock::Result() const {
    double v;
    std::memcpy(&v, bytes_.data() + layout_.resultOffset, sizeof v);
    return v;
}

int IndexOf(const standin::Plugin& plugin, std::string_view name) {
    for (size_t i = 0; i < plugin.functions.size(); ++i)
        if (plugin.functions[i].name == name) return int(i);
    return -1;
}

standin::FunctionResult Call(standin::Plugin& plugin, std::string_view name,
                             const std::vector<standin::FunctionArg>& args) {
    int index = IndexOf(plugin, name);
    // Keeps the -1 of a missing name from reaching the host as an index.
    if (index < 0) throw std::invalid_argument("no such function: " + std::string(name));
    return standin::TheHost().CallFunction(plugin, index, args);
}

std::vector<uint8_t> ReadResourceFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool AllReleased() {
    standin::Host& host = standin::TheHost();
    if (host.Memory().LivePtrCount() != 0) return false;
    for (const auto& wave : host.RootFolder().Waves())
        if (host.Memory().IsLocked(wave->Block())) return false;
    return true;
}

}  // namespace analysis_testing
