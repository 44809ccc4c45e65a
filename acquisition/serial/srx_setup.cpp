// The setup between sessions: the preferences.
#include "srx_setup.h"

#include "setup_record.h"
#include "srx_errors.h"

#include <orvik/preferences.h>

namespace srx {

int32_t ReadSetupFromPreferences() {
    Handle record = nullptr;
    if (int32_t error = GetPreferences(&record)) return error;
    // A null record is passed on as well, so the result for it is whatever ReadSetupRecord
    // returns.
    const int32_t result = ReadSetupRecord(record, 0);
    if (record != nullptr) DisposeHandle(record);
    return result;
}

int32_t SaveSetupToPreferences() {
    Handle record = nullptr;
    if (int32_t error = WriteSetupRecord(&record)) return error;
    // The error is kept rather than returned at once, so the record is freed even when saving
    // fails.
    const int32_t result = SavePreferences(record);
    DisposeHandle(record);
    return result;
}

}  // namespace srx
