// Notices that more than one Quenlo function prints, each written once here.
#pragma once

#include <cstdint>

namespace quenlo {

// The orientation count of the Pake-pattern functions and the exchange
// simulations for the number the user gave: cut to a whole number; outside
// kFewestOrientations ... kMostOrientations (powder_engines.h) the notice
// that names that range, and kDefaultOrientations.
int32_t OrientationCount(double requested);

// A spectrum whose x units are not "Hz", for the Pake-pattern functions and
// the two centre functions (which name qel_pake_f too): the notice, and the
// code of a call refused there.
int32_t RefusePakeUnits();

}  // namespace quenlo
