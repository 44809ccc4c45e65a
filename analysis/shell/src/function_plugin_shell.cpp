// The start-up and the message entry of the analysis plug-ins.
#include "shared_wave_copies.h"

#include <orvik/analysis_shell.h>
#include <orvik/history.h>

#include <cstdint>
#include <new>

namespace orvik::analysis {

namespace {

// The table of the plug-in this library is linked into, kept from start-up.
std::span<const FunctionTableEntry> gTable;
// The function running, for the notices that name it.
const char* gRunning = "";

// Names the running function while it runs.
class Running {
public:
    explicit Running(const char* name) : previous_(gRunning) { gRunning = name; }
    ~Running() { gRunning = previous_; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    const char* previous_;
};

int32_t PendingFunction(const FunctionTableEntry& f) {
    return Refuse("\t%s is not available in this version!!!\r", f.name);
}

}  // namespace

void StartFunctionPlugin(Handle recordHandle, std::span<const FunctionTableEntry> table) {
    BindHostRecord(recordHandle);
    gTable = table;
    SetMessageEntry(&FunctionPluginEntry);
    SetRecordResult(HostVersion < kMinimumHostVersion ? kErrHostTooOld : 0);
}

void FunctionPluginEntry() {
    // The items are read before the function runs: its requests overwrite
    // them.
    const int16_t message = GetRecordMessage();
    const int32_t index = GetRecordItem(0);
    void* block = reinterpret_cast<void*>(uintptr_t(uint32_t(GetRecordItem(1))));
    int32_t result = 0;
    switch (message) {
    case MessageCallFunction:
        result = CallFunctionByIndex(index, block);
        break;
    case MessageFunctionAddress:
        result = FunctionAddressByIndex(index);
        break;
    default:
        break;
    }
    SetRecordResult(result);
}

int32_t FunctionAddressByIndex(int32_t) { return 0; }

const char* RunningFunctionName() { return gRunning; }

int32_t CallFunctionByIndex(int32_t index, void* block) {
    // The whole 32-bit index counts: 65536 is no function.
    if (index < 0 || size_t(index) >= gTable.size() || block == nullptr) return 0;
    const FunctionTableEntry& f = gTable[size_t(index)];
    if (f.body == nullptr) return PendingFunction(f);
    // Nothing may unwind into the host, which is not C++.
    try {
        const Running running(f.name);
        FunctionParams params(block, f.signature);
        SharedWaveCopies copies(params);
        if (int32_t err = copies.Separate()) return err;
        return f.body(params);
    } catch (const std::bad_alloc&) {
        return kHostErrOutOfMemory;
    } catch (...) {
        PrintNotice("BUG: %s ended by an exception\r", f.name);
        return kHostErrOutOfMemory;
    }
}

}  // namespace orvik::analysis
