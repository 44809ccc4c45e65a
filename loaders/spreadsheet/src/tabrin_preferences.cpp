// The dialog's preferences record.
#include "tabrin_preferences.h"

#include "biff_constants.h"

#include <orvik/preferences.h>

#include <cstring>

namespace tabrin {

bool ReadTabrinPreferences(TabrinPreferences& preferences) {
    Handle stored = nullptr;
    if (GetPreferences(&stored) != 0 || stored == nullptr) return false;
    // A record of another size or version was written by another build:
    // its fields cannot be trusted to mean what ours mean.
    const bool usable = GetHandleSize(stored) == int32_t(sizeof preferences);
    if (usable) std::memcpy(&preferences, *stored, sizeof preferences);
    DisposeHandle(stored);
    if (!usable || preferences.version != kPreferencesVersion) return false;
    // The texts are the host's copy of bytes: each is ended here whatever
    // the record holds.
    preferences.pathName[kPreferencesNameSize - 1] = '\0';
    preferences.baseName[kPreferencesNameSize - 1] = '\0';
    preferences.columnTypes[kPreferencesTypesSize - 1] = '\0';
    return true;
}

int32_t SaveTabrinPreferences(const TabrinPreferences& preferences) {
    Handle block = NewHandle(int32_t(sizeof preferences));
    if (block == nullptr) return kOutOfMemory;
    std::memcpy(*block, &preferences, sizeof preferences);
    int32_t error = SavePreferences(block);
    DisposeHandle(block);
    return error;
}

}  // namespace tabrin
