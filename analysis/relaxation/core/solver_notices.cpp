/*
 * Turns the solvers' integer result codes and iteration counts into history lines through
 * PrintNotice, keeping no state and returning nothing, so callers must act on a code themselves.
 */
#include "solver_notices.h"

#include <orvik/analysis_shell.h>
#include <orvik/numerics/constrained_l1.h>
#include <orvik/numerics/nnls.h>

namespace relaxation {

using orvik::analysis::PrintNotice;

void PrintDcl1Failure(int32_t kode) {
    switch (kode) {
    case Dcl1NoFeasibleSolution:
        PrintNotice("\tDCL1 failure!!!  No feasible solution!!!\r");
        break;
    case Dcl1RoundingErrors:
        PrintNotice("\tDCL1 failure!!!  Rounding errors!!!\r");
        break;
    case Dcl1MaximumIterations:
        PrintNotice("\tDCL1 failure!!!  Maximum iterations used!!!\r");
        break;
    case Dcl1UserBreak:
        PrintNotice("\tDCL1 failure!!!  User break in dcl1!!!\r");
        break;
    // Success and unlisted codes alike print nothing, so a new solver code stays silent until it
    // gets a case.
    default:
        break;
    }
}

// SmoothedFit::Run calls this for any code but NnlsSolved, then ends its search.
void PrintNnlsFailure(int32_t code) {
    switch (code) {
    case NnlsBadDimensions:
        PrintNotice("\tNNLS failure!!! Bad array dimensions!!!\r");
        break;
    case NnlsTooManyIterations:
        PrintNotice("\tNNLS failure!!! Iteration count exceeded!!!\r");
        break;
    default:
        break;
    }
}

void PrintDcl1Iterations(int32_t used, int32_t limit) {
    // The casts match %ld, since int32_t need not be long.
    PrintNotice("\t%ld/%ld \t[actual/maximum] dcl1 iterations\r", long(used), long(limit));
}

}  // namespace relaxation
