// A host in memory for the loaders' tests: waves with their data, scaling,
// units and notes, variables, the history and the executed commands, and a
// clock the test sets.
#pragma once

#include <loaders/loader_host.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Stands in for the host by keeping what a loader creates in public containers that a test can
// fill beforehand and inspect afterwards. Each wave holds raw bytes with its scaling, units and
// note, and the host's calls find it by name without regard to case. Commands are recorded and not
// run, and counters show how often the cursor and load sequence calls were made. A test can also
// provoke failures through refused names, and compare two runs through their dumps.
struct FakeWave {
    int32_t numType = 0;
    int32_t points = 0;
    std::vector<uint8_t> data;
    double delta = 1, offset = 0;
    std::optional<std::pair<double, double>> fullScale;
    std::string xUnits, dataUnits;
    std::vector<char> note;
    int locks = 0;

    template <class T>
    T At(size_t i) const {
        // Copied out because the bytes needn't be aligned for T. Neither the index nor the type is
        // checked: T must match the wave's numType.
        T v;
        std::memcpy(&v, data.data() + i * sizeof(T), sizeof(T));
        return v;
    }
    float F32(size_t i) const { return At<float>(i); }
    double F64(size_t i) const { return At<double>(i); }
    std::string Note() const { return std::string(note.begin(), note.end()); }
};

class FakeLoaderHost : public LoaderHost {
public:
    // Names compare without case, as the host's do.
    struct NoCase {
        // "Wave0" and "WAVE0" are one key, and the spelling stored first remains.
        bool operator()(const std::string& a, const std::string& b) const {
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                [](char x, char y) {
                                                    return std::tolower(uint8_t(x)) < std::tolower(uint8_t(y));
                                                });
        }
    };
    std::map<std::string, FakeWave, NoCase> waves;
    std::vector<std::string> waveOrder;  // names in the order they were made
    std::map<std::string, double, NoCase> numbers;
    std::map<std::string, std::string, NoCase> strings;
    std::vector<std::string> history;
    std::vector<std::string> commands;
    std::set<std::string, NoCase> refuse;  // names CreateWave refuses
    // sequencesOpen is back at 0 once each begin has had its end; sequences counts all the begins.
    int sequencesOpen = 0, sequences = 0, busy = 0, normalCursor = 0;
    uint32_t clock = 0;
    uint32_t clockStep = 0;  // added at each reading

    static constexpr int32_t kNoMemory = -108;
    static constexpr int32_t kNameInUse = 27;
    static constexpr int32_t kBadName = 2011;

    static size_t ElementBytes(int32_t numType) {
        switch (numType) {
        case 2: return 4;
        case 4: return 8;
        // 0 marks a number type this host doesn't hold, and CreateWave refuses it.
        default: return 0;
        }
    }

    void HistoryPrint(const char* text) override { history.push_back(text); }
    int32_t ExecuteCommand(const char* command) override {
        commands.push_back(command);
        return 0;
    }
    int32_t CreateWave(const char* name, int32_t points, int32_t numType, bool overwrite) override {
        if (std::strlen(name) == 0 || std::strlen(name) > 31) return kBadName;
        // Negative points must go here, before the casts to unsigned types below turn them into
        // huge sizes.
        if (refuse.count(name) || points < 0 || ElementBytes(numType) == 0) return kNoMemory;
        // Beyond 64 MB the host's memory is short.
        if (uint64_t(points) * ElementBytes(numType) > (64u << 20)) return kNoMemory;
        auto it = waves.find(name);
        // The wave already there keeps its data.
        if (it != waves.end() && !overwrite) return kNameInUse;
        FakeWave w;
        w.numType = numType;
        w.points = points;
        w.data.assign(size_t(points) * ElementBytes(numType), 0);
        // A wave that is overwritten keeps its first place in the order.
        if (it == waves.end()) waveOrder.push_back(name);
        // Overwriting replaces the whole wave, so its old note, units, scaling and lock count go
        // as well.
        waves[name] = std::move(w);
        return 0;
    }
    bool FindWave(const char* name) override { return waves.count(name) != 0; }
    int32_t DeleteWave(const char* name) override {
        auto it = waves.find(name);
        if (it == waves.end()) return 1;
        waves.erase(it);
        waveOrder.erase(std::remove(waveOrder.begin(), waveOrder.end(), std::string(name)),
                        waveOrder.end());
        return 0;
    }
    std::span<uint8_t> LockWaveData(const char* name) override {
        auto it = waves.find(name);
        // A wave without points gives an empty span and counts no lock. Unlocking it anyway would
        // take its count to -1.
        if (it == waves.end() || it->second.data.empty()) return {};
        ++it->second.locks;
        // The span points into the wave's own bytes and is no longer valid once the wave is
        // deleted or overwritten.
        return it->second.data;
    }
    void UnlockWaveData(const char* name) override {
        auto it = waves.find(name);
        if (it != waves.end()) --it->second.locks;
    }
    int32_t WriteWaveXScaling(const char* name, double delta, double offset, const double* top,
                              const double* bottom) override {
        auto it = waves.find(name);
        if (it == waves.end()) return 1;
        it->second.delta = delta;
        it->second.offset = offset;
        // Both ends are needed; with either one null the earlier full scale stays.
        if (top && bottom) it->second.fullScale = std::make_pair(*top, *bottom);
        return 0;
    }
    int32_t WriteWaveUnits(const char* name, const char* xUnits, const char* dataUnits) override {
        auto it = waves.find(name);
        if (it == waves.end()) return 1;
        // Null leaves the x units as they were. dataUnits has no such check and must not be null.
        if (xUnits) it->second.xUnits = xUnits;
        it->second.dataUnits = dataUnits;
        return 0;
    }
    bool ReadWaveNote(const char* name, std::vector<char>& note) override {
        auto it = waves.find(name);
        // False means there is no such wave; an empty note still gives true.
        if (it == waves.end()) return false;
        note = it->second.note;
        return true;
    }
    int32_t ReplaceWaveNote(const char* name, const std::vector<char>& note) override {
        auto it = waves.find(name);
        if (it == waves.end()) return 1;
        it->second.note = note;
        return 0;
    }
    int32_t SetOrMakeNumericVariableDouble(const char* name, double value) override {
        // Numbers and strings are kept apart and not checked against each other here;
        // CheckOutputVariable finds such clashes.
        numbers[name] = value;
        return 0;
    }
    int32_t SetOrMakeStringVariable(const char* name, const char* text) override {
        strings[name] = text;
        return 0;
    }
    int32_t CheckOutputVariable(const char* name, bool numeric) override {
        // A name clashes when a wave or a variable of the other kind has it. A numeric variable
        // may reuse a numeric one, but gets 730 where a string exists.
        const bool held = waves.count(name) != 0 || (numeric ? strings.count(name) : numbers.count(name)) != 0;
        return held ? 730 : 0;
    }
    void BeginLoadSequence(int32_t*) override {
        ++sequencesOpen;
        ++sequences;
    }
    void EndLoadSequence(int32_t*) override { --sequencesOpen; }
    void AdvanceBusyCursor() override { ++busy; }
    void SetNormalCursor() override { ++normalCursor; }
    uint32_t Milliseconds() override {
        // Returns the time before the step: with clock 100 and clockStep 10, two readings give 100
        // and 110.
        uint32_t now = clock;
        clock += clockStep;
        return now;
    }

    // Throws std::out_of_range when there is no such wave.
    const FakeWave& Wave(const std::string& name) const { return waves.at(name); }
    bool HasLine(const std::string& line) const {
        // The whole line must match, case included.
        return std::find(history.begin(), history.end(), line) != history.end();
    }
    // Every wave, variable, note and history line as text, for comparing twins.
    std::string Dump() const {
        // Waves and variables come out sorted by name, so the order of their creation makes no
        // difference, while history and commands keep the order of the calls. Full scale, lock
        // counts and the call counters are left out, so a test must compare those itself.
        std::string out;
        char buffer[128];
        for (const auto& [name, w] : waves) {
            // 17 significant digits tell any two different doubles apart.
            std::snprintf(buffer, sizeof buffer, "%d %d %.17g %.17g", w.numType, w.points, w.delta, w.offset);
            out += "wave " + name + " " + buffer + " [" + w.xUnits + "] [" + w.dataUnits + "] {" + w.Note() + "}\n";
            // The data goes in as raw bytes, zeros included, so the result must be compared as a
            // std::string and not as a C string.
            out += std::string(w.data.begin(), w.data.end()) + "\n";
        }
        for (const auto& [name, v] : numbers) {
            std::snprintf(buffer, sizeof buffer, "%.17g", v);
            out += "number " + name + " " + buffer + "\n";
        }
        for (const auto& [name, v] : strings) out += "string " + name + " " + v + "\n";
        for (const std::string& line : history) out += "history " + line + "\n";
        for (const std::string& line : commands) out += "command " + line + "\n";
        return out;
    }
};
