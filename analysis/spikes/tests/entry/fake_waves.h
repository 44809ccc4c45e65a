// A table of waves that plays the support library's wave routines for the
// function entries, until the host stand-in's waves arrive. Each wave's data
// live in a relocatable block of the stand-in's memory manager, so locking
// is real: a locked block refuses to be resized, and in scramble mode every
// unlocked block moves whenever a routine that asks the host is called.
// Goes with the adapter (pending_support.h): both go when the support
// library's wave routines are linked.
#pragma once

#include <orvik_host.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace trenel_test {

struct FakeWave {
    std::string name;
    std::string folder;  // "" is the current data folder
    int32_t numType = 2;
    Handle block = nullptr;
    double xDelta = 1, xOffset = 0;
    std::string xUnits, dataUnits;
    int modifications = 0;
};

class FakeWaves {
public:
    static FakeWaves& Instance();

    // Empties the table and disposes of the blocks.
    void Reset();
    // Makes (or replaces) a wave with the values converted to its type.
    Handle Make(const std::string& name, int32_t numType, const std::vector<double>& values,
                const std::string& folder = "");

    FakeWave* ByHandle(Handle wave);
    FakeWave* ByName(const std::string& name, const std::string& folder = "");
    bool Exists(const std::string& name) { return ByName(name) != nullptr; }
    int32_t PointCount(const FakeWave& w) const;
    // The wave's values as doubles.
    std::vector<double> Values(const std::string& name, const std::string& folder = "");
    std::vector<float> Floats(const std::string& name, const std::string& folder = "");

    // Called by the routines that ask the host.
    void Request();

    // Failures to inject.
    std::set<std::string> refuseCreate;  // names whose creation fails
    // Answers true for a resize (wave name, new point count) that fails.
    std::function<bool(const std::string& name, int32_t points)> refuseResize;
    int32_t refusalCode = -108;
    bool scramble = false;

    std::vector<std::string> calls;  // "create NAME N", "resize NAME N", ...

private:
    std::deque<FakeWave> waves_;  // pointers to waves stay valid
};

int32_t ElementSize(int32_t numType);

}  // namespace trenel_test
