// Notices that more than one Quenlo function prints, each written once here.
#pragma once

namespace quenlo {

// An orientation count below 2 cannot make a grid: the Pake-pattern
// functions and the exchange simulations print this and use
// kDefaultOrientations (powder_engines.h).
void PrintOrientationCountNotice();

// A spectrum whose x units are not "Hz", for the Pake-pattern functions and
// the two centre functions (which name qel_pake_f too).
void PrintPakeUnitsNotice();

}  // namespace quenlo
