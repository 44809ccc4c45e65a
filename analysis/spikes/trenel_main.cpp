// The plug-in's entry: start-up with its host-version gate, and the message
// entry, which serves only the function-call message.
#include "trenel_errors.h"
#include "trenel_functions.h"

#include <orvik/host_record.h>

#include <cstdint>

namespace trenel {

void TrenelMessageEntry() {
    // The items are read before any request, which would overwrite them.
    const int16_t message = GetRecordMessage();
    const int32_t index = GetRecordItem(0);
    void* block = reinterpret_cast<void*>(uintptr_t(uint32_t(GetRecordItem(1))));
    // Every other message, the function-address one included, answers 0, so
    // the host always calls the functions through the record.
    const int32_t result = message == MessageCallFunction ? DispatchFunction(index, block) : 0;
    SetRecordResult(result);
}

}  // namespace trenel

ORVIK_PLUGIN_MAIN(TrenelMain);

void TrenelMain(Handle recordHandle) {
    BindHostRecord(recordHandle);
    SetMessageEntry(&trenel::TrenelMessageEntry);
    SetRecordResult(HostVersion < trenel::kMinimumHostVersion ? trenel::kHostTooOldForFunctions : 0);
}
