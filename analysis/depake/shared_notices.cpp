#include "shared_notices.h"

#include <orvik/analysis_shell.h>

namespace quenlo {

using orvik::analysis::PrintNotice;

void PrintOrientationCountNotice() {
    PrintNotice("qel_pake_f: number of iterations should be between 2 and 1,000,000 (using 1,000 now)!!!\r");
}

void PrintPakeUnitsNotice() { PrintNotice("qel_pake_f works only for spectra (Hz as units)!!!\r"); }

}  // namespace quenlo
