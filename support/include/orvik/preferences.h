// The plug-in's preferences record, kept by the host. Its layout belongs to
// each plug-in.
#pragma once

#include <orvik/host_record.h>

// Request 161: the host stores a copy of the block; the caller keeps and
// disposes its handle.
int32_t SavePreferences(Handle preferences);
// Request 162: a copy of the stored record, which the caller disposes, or
// null when nothing was stored. The handle is cleared first.
int32_t GetPreferences(Handle* preferences);
