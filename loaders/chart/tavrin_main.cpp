// The Tavrin plug-in: start-up and the message entry. There is no host
// version gate and no mode flag. The operation reports its problems in the
// history, and answers the host with the error of a load that failed (a
// file it could not read or that ends early, a wave it could not make), so
// that a script sees it.
#include "chart_operation.h"

#include <loaders/support_loader_host.h>
#include <orvik/host_record.h>

namespace {

void TavrinMessageEntry() {
    int32_t result = 0;
    if (GetRecordMessage() == MessageRunOperation) {
        result = RunChartLoad(PluginCommandReader(), PluginLoaderHost());
        SetPluginModeFlags(0);
    }
    SetRecordResult(result);
}

}  // namespace

ORVIK_PLUGIN_MAIN(TavrinMain);

void TavrinMain(Handle recordHandle) {
    BindHostRecord(recordHandle);
    SetMessageEntry(&TavrinMessageEntry);
    SetRecordResult(0);
}
