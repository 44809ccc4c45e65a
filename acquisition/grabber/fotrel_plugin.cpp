// The exported entry of the Fotrel plug-in.
#include "grabber_entry.h"

#include <orvik/host_record.h>

ORVIK_PLUGIN_MAIN(FotrelPluginMain);

void FotrelPluginMain(Handle recordHandle) { fotrel::FotrelMain(recordHandle); }
