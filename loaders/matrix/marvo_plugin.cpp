// The Marvo plug-in: start-up and the message entry.
#include "marvo_dialogs.h"
#include "marvo_errors.h"
#include "marvo_operation.h"
#include "marvo_support_host.h"

#include <orvik/host_record.h>

#include <new>

namespace marvo {
namespace {

constexpr int32_t kMinimumHostVersion = 300;

// Alive from the first command until the plug-in is unloaded.
MarvoState& PluginState() {
    static MarvoState state(PluginHost());
    return state;
}

int32_t GuardedOperation(int32_t operationIndex) {
    if (operationIndex != 0) return kOperationNotServed;
    // The readers report failures as codes; a shortage of memory inside the
    // text routines must not reach the host either.
    try {
        return MarvoOperation(PluginState());
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}

// The dialog's answer is not the message's: the menu item always gives 0.
void GuardedDialog() {
    try {
        RunMarvoDialog();
    } catch (const std::bad_alloc&) {
    }
}

void MarvoMessageEntry() {
    // Items first: a request overwrites them.
    int16_t message = GetRecordMessage();
    int32_t item1 = GetRecordItem(1);
    int32_t result = 0;
    switch (message) {
    case MessageRunOperation: result = GuardedOperation(item1); break;
    case MessageMenuItem: GuardedDialog(); break;
    default: break;
    }
    SetRecordResult(result);
}

}  // namespace
}  // namespace marvo

ORVIK_PLUGIN_MAIN(MarvoMain);

void MarvoMain(Handle recordHandle) {
    BindHostRecord(recordHandle);
    SetMessageEntry(&marvo::MarvoMessageEntry);
    SetRecordResult(HostVersion >= marvo::kMinimumHostVersion ? 0 : marvo::kRequiresNewerHost);
}
