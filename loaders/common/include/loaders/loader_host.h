// What the tree-file loaders ask of the host, by the support library's
// routine names: history lines, command text, waves by name in the current
// data folder, their data, scaling, units and notes, variables, the load
// sequence, the cursor and the clock. The plug-ins answer through the host;
// the tests answer from memory, so the loaders run whole without a host.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class LoaderHost {
public:
    virtual ~LoaderHost() = default;

    // Request 8.
    virtual void HistoryPrint(const char* text) = 0;
    // Request 70, or request 9 on hosts older than 200; the host's error.
    virtual int32_t ExecuteCommand(const char* command) = 0;

    // Makes a 1-D wave of the number type, zero-filled; 0 or the host's error
    // (an existing wave without overwrite is one).
    virtual int32_t CreateWave(const char* name, int32_t points, int32_t numType,
                               bool overwrite) = 0;
    virtual bool FindWave(const char* name) = 0;
    virtual int32_t DeleteWave(const char* name) = 0;
    // The wave's numeric data, locked in place until UnlockWaveData; empty
    // when there is no such wave.
    virtual std::span<uint8_t> LockWaveData(const char* name) = 0;
    virtual void UnlockWaveData(const char* name) = 0;
    // The data full scale is set only when both values are given.
    virtual int32_t WriteWaveXScaling(const char* name, double delta, double offset,
                                      const double* top, const double* bottom) = 0;
    // Null x units leave them as they are.
    virtual int32_t WriteWaveUnits(const char* name, const char* xUnits,
                                   const char* dataUnits) = 0;
    // The note without terminator (empty when the wave has none); false when
    // there is no such wave.
    virtual bool ReadWaveNote(const char* name, std::vector<char>& note) = 0;
    virtual int32_t ReplaceWaveNote(const char* name, const std::vector<char>& note) = 0;

    virtual int32_t SetOrMakeNumericVariableDouble(const char* name, double value) = 0;
    virtual int32_t SetOrMakeStringVariable(const char* name, const char* text) = 0;
    // 0 when a variable of the kind (numeric, else string) can be set under
    // the name: it is free, or such a variable holds it; the host's 730 when
    // another kind of object holds it. A load asks it of each variable it
    // reports in before it makes anything.
    virtual int32_t CheckOutputVariable(const char* name, bool numeric) = 0;

    // Requests 29 and 30 around a sequence of waves made by one load.
    virtual void BeginLoadSequence(int32_t* state) = 0;
    virtual void EndLoadSequence(int32_t* state) = 0;
    virtual void AdvanceBusyCursor() = 0;
    virtual void SetNormalCursor() = 0;
    // A millisecond clock.
    virtual uint32_t Milliseconds() = 0;
};

// Keeps a wave's data locked while it is in scope.
class LockedWaveData {
public:
    LockedWaveData(LoaderHost& host, const char* name) : host_(host), name_(name) {
        data_ = host_.LockWaveData(name_);
    }
    ~LockedWaveData() {
        if (!data_.empty()) host_.UnlockWaveData(name_);
    }
    LockedWaveData(const LockedWaveData&) = delete;
    LockedWaveData& operator=(const LockedWaveData&) = delete;
    std::span<uint8_t> bytes() const { return data_; }
    bool empty() const { return data_.empty(); }

private:
    LoaderHost& host_;
    const char* name_;
    std::span<uint8_t> data_;
};
