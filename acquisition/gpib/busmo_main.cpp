/*
 * Connects the host to the GPIB operations. StartBusmo binds the record, registers
 * BusmoMessageEntry and reports StartUp's result; from then on each message goes through that
 * entry, which runs an operation by index or cleans up, and answers through the record. The
 * operations share the one BusmoState held here, and use the variable helpers to check a result
 * variable before working and set it afterwards.
 */
#include "busmo_main.h"

#include "busmo_errors.h"
#include "busmo_state.h"
#include "driver.h"
#include "gpib_items.h"
#include "gpib_operation.h"
#include "ni488_operation.h"

#include <orvik/start_up.h>
#include <orvik/variables.h>

namespace busmo {

namespace {

constexpr int32_t kMinimumHostVersion = 300;
// Keep the plug-in loaded; it needs no idle messages.
constexpr int32_t kModeFlags = 1;
// The host may unload the plug-in.
constexpr int32_t kUnloadable = 0;
// What the host answers for a variable it does not have.
constexpr int32_t kNoSuchVariable = -1;
constexpr int32_t kDoubleVariable = 4;

int32_t StartUp() {
    BusmoState& s = State();
    // Puts every field back to its default: no board or device chosen, test mode off, nothing
    // buffered or put aside.
    s = BusmoState{};
    if (HostVersion < kMinimumHostVersion) return kHostTooOld;
    s.inputBuffer = NewPtr(kInputBufferSize);
    if (s.inputBuffer == nullptr) return kOutOfMemory;
    // Set only once the buffer exists, so a failed allocation leaves a null pointer with capacity
    // 0.
    s.bufferCapacity = kInputBufferSize;
    return 0;
}

void CleanUp() {
    BusmoState& s = State();
    if (s.inputBuffer != nullptr) DisposePtr(s.inputBuffer);
    s.inputBuffer = nullptr;
    s.bufferCapacity = 0;
    s.buffered = 0;
    s.putAside.clear();
    ReleaseDriver();
}

}  // namespace

BusmoState& State() {
    static BusmoState state;
    return state;
}

void SetNumberVariable(const char* name, double value) {
    const double imaginary = 0;
    // Only the "no such variable" answer leads to creation; any other failure leaves the existing
    // object alone.
    if (SetNumericVariableValue(name, &value, &imaginary) != kNoSuchVariable) return;
    MakeVariable(name, kDoubleVariable);
    SetNumericVariableValue(name, &value, &imaginary);
}

int32_t StoreNamedNumber(const char* name, double value) {
    const double imaginary = 0;
    return SetNumericVariableValue(name, &value, &imaginary) != 0 ? kNotNumericVariable : 0;
}

int32_t CheckNumberVariable(const char* name) {
    double real = 0, imaginary = 0;
    // A free name fails the numeric read but passes the lookup; a string variable fails both and
    // gives 94.
    if (GetNumericVariable(name, &real, &imaginary) == 0 || HostNameLookup59(name) == 0) return 0;
    return kNotNumericVariable;
}

int32_t CheckFlagVariable() { return CheckNumberVariable("V_Flag"); }

void SetFlagVariable(double value) { SetNumberVariable("V_Flag", value); }

int32_t DispatchBusmoOperation(int32_t index) {
    switch (index) {
    case kNi488: return NI488Operation();
    case kGpib: return GPIBOperation();
    case kGpibRead: return ExchangeGpibItems(kReadItemsIntoVariables);
    case kGpibWrite: return ExchangeGpibItems(kWriteItems);
    case kGpibReadWave: return ExchangeGpibItems(kReadItemsIntoWaves);
    case kGpibWriteWave: return ExchangeGpibItems(kWriteWaves);
    case kGpibReadBinary:
    case kGpibWriteBinary:
    case kGpibReadBinaryWave:
    // The four share one handler, which needs the index to tell them apart.
    case kGpibWriteBinaryWave: return BinaryOperation(index);
    default: return 0;
    }
}

void BusmoMessageEntry() {
    const int16_t message = GetRecordMessage();
    const int32_t item1 = GetRecordItem(1);
    int32_t result = 0;
    switch (message) {
    case MessageRunOperation: result = DispatchBusmoOperation(item1); break;
    case MessageNewExperiment: SetPluginModeFlags(kUnloadable); break;
    case MessageCleanup: CleanUp(); break;
    default: break;
    }
    SetRecordResult(result);
}

void StartBusmo(Handle recordHandle) {
    InitNoOp();
    BindHostRecord(recordHandle);
    SetMessageEntry(&BusmoMessageEntry);
    // Set before the version test, so an old host keeps the plug-in long
    // enough to show the error.
    SetPluginModeFlags(kModeFlags);
    ReleaseDriver();
    // Host version 299, for example, is below 300 and reports 10032 here, before any buffer is
    // allocated.
    SetRecordResult(StartUp());
}

}  // namespace busmo
