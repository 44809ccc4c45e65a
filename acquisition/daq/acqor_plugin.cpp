// The plug-in's two exports: main, and Go, a second name for the same
// start-up.
#include "plugin_entry.h"

#include <orvik/host_record.h>

ORVIK_PLUGIN_MAIN(AcqorPluginMain);

void AcqorPluginMain(Handle record) { acqor::AcqorStartUp(record); }

extern "C" __attribute__((visibility("default"))) void Go(Handle record) { AcqorPluginMain(record); }
