// The Tavrin plug-in: start-up and the message entry. There is no host
// version gate and no mode flag; the host is always answered 0, and the
// operation reports its problems in the history.
#include <orvik/host_record.h>

namespace {

// The operation Tavrin runs RunChartLoad (chart_operation.h) with a
// CommandReader and a LoaderHost over the support library's routines. The
// library does not offer the parsing, wave, note and load-sequence routines
// yet, so until it does the operation does nothing here.
void RunTavrinOperation() {}

void TavrinMessageEntry() {
    if (GetRecordMessage() == MessageRunOperation) {
        RunTavrinOperation();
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
