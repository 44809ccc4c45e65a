// A minimal plug-in that follows the start-up sequence every plug-in follows,
// with a version gate, mode flags, two operations and two external functions.
#include <orvik/host_record.h>

#include <cstddef>
#include <cstring>

namespace {

constexpr int32_t kMinimumHostVersion = 313;
constexpr int32_t kHostTooOldError = 10001;

bool gDirectCalls = true;
int32_t gIdleCount = 0;

#pragma pack(push, 4)
// (wave, number start, number period) -> number
struct WaveNumNumParams {
    double period;
    double start;
    Handle wave;
    double result;
};
// (text) -> text
struct TextParams {
    Handle text;
    Handle result;
};
#pragma pack(pop)

static_assert(offsetof(WaveNumNumParams, period) == 0);
static_assert(offsetof(WaveNumNumParams, start) == 8);
static_assert(offsetof(WaveNumNumParams, wave) == 16);
static_assert(offsetof(WaveNumNumParams, result) == 20);
static_assert(offsetof(TextParams, text) == 0);
static_assert(offsetof(TextParams, result) == 4);

// start * 1000 + period + the wave block's size: every parameter counts.
int32_t TestWaveNumNum(WaveNumNumParams* p) {
    p->result = p->start * 1000 + p->period + GetHandleSize(p->wave);
    return 0;
}

// Returns the text in angle brackets; the text's handle is the function's.
int32_t TestText(TextParams* p) {
    p->result = nullptr;
    Size n = GetHandleSize(p->text);
    Handle out = NewHandle(n + 2);
    if (out == nullptr) {
        DisposeHandle(p->text);
        return MemError();
    }
    (*out)[0] = '<';
    std::memcpy(*out + 1, *p->text, size_t(n));
    (*out)[n + 1] = '>';
    DisposeHandle(p->text);
    p->result = out;
    return 0;
}

int32_t CallFunction(int32_t index, void* block) {
    switch (index) {
    case 0: return TestWaveNumNum(static_cast<WaveNumNumParams*>(block));
    case 1: return TestText(static_cast<TextParams*>(block));
    default: return 10002;
    }
}

void* FunctionAddress(int32_t index) {
    if (!gDirectCalls) return nullptr;
    switch (index) {
    case 0: return reinterpret_cast<void*>(&TestWaveNumNum);
    case 1: return reinterpret_cast<void*>(&TestText);
    default: return nullptr;
    }
}

int32_t RunOperation(int32_t index) {
    switch (index) {
    case 0: {
        char line[64];
        std::strcpy(line, "TestHistory ran\r");
        HostCall1(8, line);
        return 0;
    }
    case 1:
        gDirectCalls = !gDirectCalls;
        return 0;
    default:
        return 10002;
    }
}

void TestMessageEntry() {
    // Items are read before any request: a request overwrites them.
    int16_t message = GetRecordMessage();
    int32_t item0 = GetRecordItem(0);
    int32_t item1 = GetRecordItem(1);
    int32_t result = 0;
    switch (message) {
    case MessageIdle: ++gIdleCount; break;
    case MessageRunOperation: result = RunOperation(item1); break;
    case MessageFunctionAddress: result = int32_t(reinterpret_cast<uintptr_t>(FunctionAddress(item0))); break;
    case MessageCallFunction: result = CallFunction(item0, reinterpret_cast<void*>(uintptr_t(item1))); break;
    case MessageQueryModified: result = gIdleCount; break;
    case MessageCleanup: {
        char line[] = "TestPlugin cleanup\r";
        HostCall1(8, line);
        break;
    }
    default: break;
    }
    SetRecordResult(result);
}

}  // namespace

ORVIK_PLUGIN_MAIN(TestPluginMain);

void TestPluginMain(Handle recordHandle) {
    BindHostRecord(recordHandle);
    SetMessageEntry(&TestMessageEntry);
    if (HostVersion < kMinimumHostVersion) {
        SetRecordResult(kHostTooOldError);
        return;
    }
    SetPluginModeFlags(3);
    SetRecordResult(0);
}
