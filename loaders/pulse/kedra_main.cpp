// The Kedra plug-in: start-up and the message entry. There is no host
// version gate and no mode flag; the host is always answered 0, and the
// operation reports its problems in the history.
#include "kedra_operation.h"

#include <loaders/support_loader_host.h>
#include <orvik/host_record.h>

namespace {

void KedraMessageEntry() {
    if (GetRecordMessage() == MessageRunOperation) {
        // The command's own result never reaches the host.
        RunSweepLoad(PluginCommandReader(), PluginLoaderHost());
        SetPluginModeFlags(0);
    }
    SetRecordResult(0);
}

}  // namespace

ORVIK_PLUGIN_MAIN(KedraMain);

void KedraMain(Handle recordHandle) {
    BindHostRecord(recordHandle);
    SetMessageEntry(&KedraMessageEntry);
    SetRecordResult(0);
}
