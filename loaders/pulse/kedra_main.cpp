// The Kedra plug-in: start-up and the message entry. There is no host
// version gate and no mode flag; the host is always answered 0, and the
// operation reports its problems in the history.
#include <orvik/host_record.h>

namespace {

// The operation Kedra runs RunSweepLoad (kedra_operation.h) with a
// CommandReader and a LoaderHost over the support library's routines. The
// library does not offer the parsing, wave, note, load-sequence and cursor
// routines yet, so until it does the operation does nothing here.
void RunKedraOperation() {}

void KedraMessageEntry() {
    if (GetRecordMessage() == MessageRunOperation) {
        RunKedraOperation();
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
