// The export the host calls once after loading the plug-in.
#include "dalvex_entry.h"

ORVIK_PLUGIN_MAIN(DalvexMain);

void DalvexMain(Handle recordHandle) { dalvex::DalvexStartup(recordHandle); }
