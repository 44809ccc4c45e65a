// The Bidim plug-in's entry: the shared shell with Bidim's function table.
#include "bidim_functions.h"

ORVIK_ANALYSIS_PLUGIN(bidim::kBidimFunctions);
