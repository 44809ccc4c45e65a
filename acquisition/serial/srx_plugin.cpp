// The exported entry of libsrx.so.
#include "srx_main.h"

ORVIK_PLUGIN_MAIN(SrxMain);

void SrxMain(Handle recordHandle) { srx::StartSrx(recordHandle); }
