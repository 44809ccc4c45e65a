/*
 * Turns a requested orientation count into a usable one, and refuses spectra in the wrong units.
 */
#include "shared_notices.h"

#include "powder_engines.h"

#include <orvik/analysis_shell.h>
#include <orvik/numeric_conversion.h>

namespace quenlo {

using orvik::analysis::PrintNotice;

int32_t OrientationCount(double requested) {
    // Cutting comes before the range check: 2.9 becomes 2 and is accepted, 1.9 becomes 1 and gives
    // 1000.
    const int32_t n_iter = TruncateHeldToInt32(requested);
    if (n_iter >= kFewestOrientations && n_iter <= kMostOrientations) return n_iter;
    PrintNotice("qel_pake_f: number of iterations should be between 2 and 1,000,000 (using 1,000 now)!!!\r");
    return kDefaultOrientations;
}

int32_t RefusePakeUnits() { return orvik::analysis::Refuse("qel_pake_f works only for spectra (Hz as units)!!!\r"); }

}  // namespace quenlo
