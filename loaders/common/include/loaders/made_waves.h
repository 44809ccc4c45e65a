// A LoaderHost that remembers the waves a load made (or overwrote) through
// it, for what the load does with them afterwards: a graph draws those and
// no wave of the user's or of an earlier load that bears a name it derives.
#pragma once

#include "loaders/load_names.h"
#include "loaders/loader_host.h"

#include <algorithm>
#include <string>
#include <vector>

// Forwards each request to the wrapped host and returns the host's answer unchanged. Along the
// way, a successful CreateWave adds the name to a list and a successful DeleteWave takes it out,
// and Made looks names up there. A load has to send its requests through this object for the list
// to follow them, because waves made or deleted directly on the wrapped host don't reach it.
class MadeWaves : public LoaderHost {
public:
    explicit MadeWaves(LoaderHost& host) : host_(host) {}

    // Whether this load made (or overwrote) the wave and it is still there.
    bool Made(const std::string& name) const {
        // Answers from the list alone, without asking the host. Names are matched by
        // SameObjectName, as in DeleteWave, so all three methods agree on which names are equal.
        return std::any_of(made_.begin(), made_.end(), [&](const std::string& m) { return SameObjectName(m, name); });
    }

    void HistoryPrint(const char* text) override { host_.HistoryPrint(text); }
    // The command text is not examined, so a wave it makes or deletes leaves the list as it is.
    int32_t ExecuteCommand(const char* command) override { return host_.ExecuteCommand(command); }
    int32_t CreateWave(const char* name, int32_t points, int32_t numType, bool overwrite) override {
        const int32_t error = host_.CreateWave(name, points, numType, overwrite);
        // Recorded only once the host reports success: a creation refused because the wave exists
        // and overwrite is false must not claim that wave for this load. Making the same name
        // twice with overwrite leaves one entry.
        if (error == 0 && !Made(name)) made_.emplace_back(name);
        return error;
    }
    bool FindWave(const char* name) override { return host_.FindWave(name); }
    int32_t DeleteWave(const char* name) override {
        const int32_t error = host_.DeleteWave(name);
        // A failed deletion keeps the entry. After a successful one the name must go, or a later
        // wave of that name from elsewhere would count as this load's.
        if (error == 0)
            made_.erase(std::remove_if(made_.begin(), made_.end(),
                                       [&](const std::string& m) { return SameObjectName(m, name); }),
                        made_.end());
        return error;
    }
    // Writing into a wave does not list it; only creation does.
    std::span<uint8_t> LockWaveData(const char* name) override { return host_.LockWaveData(name); }
    void UnlockWaveData(const char* name) override { host_.UnlockWaveData(name); }
    int32_t WriteWaveXScaling(const char* name, double delta, double offset, const double* top,
                              const double* bottom) override {
        return host_.WriteWaveXScaling(name, delta, offset, top, bottom);
    }
    int32_t WriteWaveUnits(const char* name, const char* xUnits, const char* dataUnits) override {
        return host_.WriteWaveUnits(name, xUnits, dataUnits);
    }
    bool ReadWaveNote(const char* name, std::vector<char>& note) override { return host_.ReadWaveNote(name, note); }
    int32_t ReplaceWaveNote(const char* name, const std::vector<char>& note) override {
        return host_.ReplaceWaveNote(name, note);
    }
    int32_t SetOrMakeNumericVariableDouble(const char* name, double value) override {
        return host_.SetOrMakeNumericVariableDouble(name, value);
    }
    int32_t SetOrMakeStringVariable(const char* name, const char* text) override {
        return host_.SetOrMakeStringVariable(name, text);
    }
    int32_t CheckOutputVariable(const char* name, bool numeric) override {
        return host_.CheckOutputVariable(name, numeric);
    }
    void BeginLoadSequence(int32_t* state) override { host_.BeginLoadSequence(state); }
    void EndLoadSequence(int32_t* state) override { host_.EndLoadSequence(state); }
    void AdvanceBusyCursor() override { host_.AdvanceBusyCursor(); }
    void SetNormalCursor() override { host_.SetNormalCursor(); }
    uint32_t Milliseconds() override { return host_.Milliseconds(); }

private:
    // Not owned: the wrapped host must outlive this object.
    LoaderHost& host_;
    // Own copies of the names, in order of creation, no two the same under SameObjectName.
    std::vector<std::string> made_;
};
