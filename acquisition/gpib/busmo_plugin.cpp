// The exported entry of libbusmo.so.
#include "busmo_main.h"

ORVIK_PLUGIN_MAIN(BusmoMain);

void BusmoMain(Handle recordHandle) { busmo::StartBusmo(recordHandle); }
