// The Tavrin plug-in: start-up and the message entry. There is no host
// version gate and no mode flag; the host is always answered 0, and the
// operation reports its problems in the history.
#include "chart_operation.h"

#include <loaders/support_loader_host.h>
#include <orvik/host_record.h>

namespace {

void TavrinMessageEntry() {
    if (GetRecordMessage() == MessageRunOperation) {
        // The command's own result never reaches the host.
        RunChartLoad(PluginCommandReader(), PluginLoaderHost());
        SetPluginModeFlags(0);
    }
    SetRecordResult(0);
}

}  // namespace

ORVIK_PLUGIN_MAIN(TavrinMain);

void TavrinMain(Handle recordHandle) {
    BindHostRecord(recordHandle);
    SetMessageEntry(&TavrinMessageEntry);
    SetRecordResult(0);
}
