// The plug-in's entry: start-up with its host-version gate, and the message
// entry that runs the two operations and the two menu items.
#include "sonel_errors.h"
#include "sonel_operations.h"
#include "sonel_resource_ids.h"
#include "sonel_rules.h"

namespace sonel {

namespace {

constexpr int32_t kMinimumHostVersion = 313;

enum SonelOperationIndex { kSonelIndex = 0, kSonelsaveIndex = 1 };

constexpr char kMenuBaseName[] = "wave";

// The plug-in's module, known only during a menu message.
HMODULE gModule = nullptr;

}  // namespace

void SonelMessageEntry() {
    gModule = nullptr;
    ResetSonelCommandState();
    // The items are read before any request, which would overwrite them.
    const int16_t message = GetRecordMessage();
    const int32_t item0 = GetRecordItem(0);
    const int32_t item1 = GetRecordItem(1);
    int32_t result = 0;
    switch (message) {
    case MessageRunOperation:
        result = DispatchSonelOperation(item1);
        SetPluginModeFlags(0);
        break;
    case MessageMenuItem:
        gModule = GetOwnModuleHandle();
        result = HandleSonelMenuItem(item0, item1);
        SetPluginModeFlags(0);
        break;
    default: break;
    }
    SetRecordResult(result);
}

int32_t DispatchSonelOperation(int32_t index) {
    switch (index) {
    case kSonelIndex: return SonelOperation();
    case kSonelsaveIndex: return SonelsaveOperation();
    default: return kNotServed;
    }
}

int32_t HandleSonelMenuItem(int32_t menuId, int32_t item) {
    (void)item;  // each menu holds one item of the plug-in
    switch (menuId) {
    case SONEL_LOAD_MENU: {
        char path[kPathBuffer] = "";
        int32_t error = ShowOpenSoundDialog("", path);
        if (error == kCancelled) return 0;
        if (error != 0) return error;
        return LoadSoundFile(path, kLoadNameFromFile, kMenuBaseName);
    }
    case SONEL_SAVE_MENU:
        if (gModule != nullptr) ShowSaveSoundDialog(gModule);
        return 0;
    default: return kNotServed;
    }
}

}  // namespace sonel

ORVIK_PLUGIN_MAIN(SonelMain);

void SonelMain(Handle recordHandle) {
    BindHostRecord(recordHandle);
    SetMessageEntry(&sonel::SonelMessageEntry);
    SetRecordResult(HostVersion >= sonel::kMinimumHostVersion ? 0 : sonel::kHostTooOld);
}
