// The Rastin plug-in: start-up, the message entry and the two operations.
#include "rastin_command.h"
#include "rastin_errors.h"

#include <orvik/host_record.h>

namespace rastin {
namespace {

constexpr int32_t kMinimumHostVersion = 250;

// The operations ReadTiff and ReadSunRaster. Their flags, keywords and file
// name come from the host's command-line parser, and the load reads the file
// through the host's file routines and makes waves through the support
// library; until the library offers those routines the operation cannot run
// and answers that the host lacks what it needs.
int32_t RastinOperation(ImageKind) { return kHostTooOld; }

// The two menu items: the kind from the chosen item, the open-file dialog
// and the load, on the same routines as the operations.
int32_t HandleRastinMenuItem() { return kHostTooOld; }

int32_t GuardedRastinCommand(int32_t operationIndex) {
    // The readers report failures as codes; nothing thrown may reach the
    // host, whatever goes wrong inside a load.
    try {
        switch (operationIndex) {
        case 0: return RastinOperation(ImageKind::Tiff);
        case 1: return RastinOperation(ImageKind::SunRaster);
        default: return kBadCommandSyntax;
        }
    } catch (int32_t code) {
        return code;
    } catch (...) {
        return kOutOfMemory;
    }
}

void RastinMessageEntry() {
    // Items first: a request overwrites them.
    int16_t message = GetRecordMessage();
    int32_t item1 = GetRecordItem(1);
    int32_t result = 0;
    switch (message) {
    case MessageRunOperation:
        result = GuardedRastinCommand(item1);
        SetPluginModeFlags(0);
        break;
    case MessageMenuItem:
        try {
            result = HandleRastinMenuItem();
        } catch (...) {
            result = kOutOfMemory;
        }
        SetPluginModeFlags(0);
        break;
    default:
        break;
    }
    SetRecordResult(result);
}

}  // namespace
}  // namespace rastin

ORVIK_PLUGIN_MAIN(RastinMain);

void RastinMain(Handle recordHandle) {
    BindHostRecord(recordHandle);
    SetMessageEntry(&rastin::RastinMessageEntry);
    SetRecordResult(HostVersion < rastin::kMinimumHostVersion ? rastin::kRequiresNewerHost : 0);
}
