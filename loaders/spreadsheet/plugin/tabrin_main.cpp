// Tabrin's start-up and message entry.
#include "biff_constants.h"
#include "command_state.h"
#include "load_dialog.h"
#include "tabrin_operation.h"

#include <orvik/host_record.h>

namespace {

using namespace tabrin;

constexpr int32_t kMinimumHostVersion = 313;

void TabrinMessageEntry() {
    // The items are read before anything else: every request overwrites them.
    const int16_t message = GetRecordMessage();
    const int32_t operation = GetRecordItem(1);
    int32_t result = 0;
    switch (message) {
    case MessageRunOperation:
        ResetCommandState();
        result = DispatchTabrinOperation(operation);
        break;
    case MessageMenuItem:
        // The Load Excel File dialog answers 0 whatever it did.
        ResetCommandState();
        RunLoadExcelDialog();
        result = 0;
        break;
    default: break;
    }
    SetRecordResult(result);
}

}  // namespace

ORVIK_PLUGIN_MAIN(TabrinMain);

void TabrinMain(Handle recordHandle) {
    BindHostRecord(recordHandle);
    SetMessageEntry(&TabrinMessageEntry);
    ResetCommandState();
    SetRecordResult(HostVersion >= kMinimumHostVersion ? 0 : kNeedsNewerHost);
}
