// The plug-in's preferences record, kept by the host.
#include <orvik/preferences.h>

int32_t SavePreferences(Handle preferences) { return HostCall1(161, preferences); }

int32_t GetPreferences(Handle* preferences) {
    *preferences = nullptr;
    return HostCall1(162, preferences);
}
