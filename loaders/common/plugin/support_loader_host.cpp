// The loaders' host requests through the support library. Waves are named:
// each call finds the wave of that name in the current data folder, so no
// handle is kept across requests the host may answer by moving blocks.
#include <loaders/support_loader_host.h>

#include <orvik/history.h>
#include <orvik/load_flags.h>
#include <orvik/object_names.h>
#include <orvik/text_utilities.h>
#include <orvik/variables.h>
#include <orvik/waves.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Hosts before this version run generated commands through request 9.
constexpr int32_t kExecuteRequest70Version = 200;
// Variables are made in the current data folder, not flagged.
constexpr int32_t kPlainVariable = 0;

// Bytes of one element of a number type (complex types hold two); 0 for
// text and unknown types.
size_t ElementBytes(int32_t numType) {
    constexpr int32_t kComplex = 0x01, kUnsigned = 0x40;
    size_t part = 0;
    switch (numType & ~(kComplex | kUnsigned)) {
    case 2: part = 4; break;   // 32-bit float
    case 4: part = 8; break;   // 64-bit float
    case 8: part = 1; break;   // 8-bit integer
    case 16: part = 2; break;  // 16-bit integer
    case 32: part = 4; break;  // 32-bit integer
    default: return 0;
    }
    return (numType & kComplex) != 0 ? 2 * part : part;
}

class SupportLoaderHost final : public LoaderHost {
public:
    void HistoryPrint(const char* text) override { ::HistoryPrint(text); }

    int32_t ExecuteCommand(const char* command) override {
        return HostVersion < kExecuteRequest70Version ? ExecuteCommandText9(command)
                                                      : ExecuteCommandText(command);
    }

    int32_t CreateWave(const char* name, int32_t points, int32_t numType, bool overwrite) override {
        WaveHandle wave = nullptr;
        return ::CreateWave(&wave, name, points, numType, overwrite ? 1 : 0);
    }

    bool FindWave(const char* name) override { return ::FindWave(name) != nullptr; }

    int32_t DeleteWave(const char* name) override {
        WaveHandle wave = ::FindWave(name);
        return wave == nullptr ? kNoSuchWave : ::DeleteWave(wave);
    }

    std::span<uint8_t> LockWaveData(const char* name) override {
        WaveHandle wave = ::FindWave(name);
        if (wave == nullptr) return {};
        const int32_t points = GetWavePointCount(wave);
        const size_t element = ElementBytes(GetWaveNumType(wave));
        if (points <= 0 || element == 0) return {};
        locks_.push_back({name, wave, LockHandleHigh(wave)});
        return {static_cast<uint8_t*>(GetWaveDataPointer(wave)), size_t(points) * element};
    }

    void UnlockWaveData(const char* name) override {
        for (auto it = locks_.rbegin(); it != locks_.rend(); ++it) {
            if (it->name != name) continue;
            HSetState(it->wave, it->state);
            locks_.erase(std::next(it).base());
            return;
        }
    }

    int32_t WriteWaveXScaling(const char* name, double delta, double offset, const double* top,
                              const double* bottom) override {
        WaveHandle wave = ::FindWave(name);
        if (wave == nullptr) return kNoSuchWave;
        return ::WriteWaveXScaling(wave, &delta, &offset, top, bottom);
    }

    int32_t WriteWaveUnits(const char* name, const char* xUnits, const char* dataUnits) override {
        WaveHandle wave = ::FindWave(name);
        if (wave == nullptr) return kNoSuchWave;
        return ::WriteWaveUnits(wave, xUnits, dataUnits);
    }

    bool ReadWaveNote(const char* name, std::vector<char>& note) override {
        note.clear();
        WaveHandle wave = ::FindWave(name);
        if (wave == nullptr) return false;
        Handle text = ::ReadWaveNote(wave);
        if (text == nullptr) return true;
        const Size size = GetHandleSize(text);
        if (size > 0) note.assign(*text, *text + size);
        return true;
    }

    int32_t ReplaceWaveNote(const char* name, const std::vector<char>& note) override {
        WaveHandle wave = ::FindWave(name);
        if (wave == nullptr) return kNoSuchWave;
        Handle text = NewHandle(Size(note.size()));
        if (text == nullptr) return MemError() != 0 ? MemError() : kNoMemory;
        if (!note.empty()) std::memcpy(*text, note.data(), note.size());
        int32_t error = ::ReplaceWaveNote(wave, text);
        // The host takes the block over only when it accepts it.
        if (error != 0) DisposeHandle(text);
        return error;
    }

    int32_t SetOrMakeNumericVariableDouble(const char* name, double value) override {
        return ::SetOrMakeNumericVariableDouble(name, value, kPlainVariable);
    }

    int32_t SetOrMakeStringVariable(const char* name, const char* text) override {
        return ::SetOrMakeStringVariable(name, text, kPlainVariable);
    }

    int32_t CheckOutputVariable(const char* name, bool numeric) override {
        return ::CheckOutputVariable(name, numeric ? kObjectNumericVariable : kObjectStringVariable);
    }

    void BeginLoadSequence(int32_t* state) override { ::BeginLoadSequence(state); }
    void EndLoadSequence(int32_t* state) override { ::EndLoadSequence(state); }
    void AdvanceBusyCursor() override { ::AdvanceBusyCursor(); }
    void SetNormalCursor() override { ::SetNormalCursor(); }
    uint32_t Milliseconds() override { return GetTickCount(); }

private:
    // The host's codes for a wave it does not know and for full memory.
    static constexpr int32_t kNoSuchWave = 2013;
    static constexpr int32_t kNoMemory = -108;

    struct Lock {
        std::string name;
        WaveHandle wave;
        SignedByte state;
    };
    std::vector<Lock> locks_;
};

}  // namespace

LoaderHost& PluginLoaderHost() {
    static SupportLoaderHost host;
    return host;
}
