// The Relaxation plug-in's entry: the shared shell with Relaxation's
// function table, in the order of its function list.
#include "../relaxation_functions.h"

#include <orvik/analysis_shell.h>

namespace {

constexpr orvik::analysis::FunctionTableEntry kRelaxationFunctions[] = {
    {"qel_t2_l1", "RRRRWWNNW", &qel_t2_l1},
    {"qel_t2_l2", "RRRRWWNNW", &qel_t2_l2},
    {"qel_t2_l1_flt", "RRRRWNW", &qel_t2_l1_flt},
    {"qel_t2_l2_sml", "RRRRWNNNW", &qel_t2_l2_sml},
    {"qel_t2_l1_mm", "RRRRWRNNW", &qel_t2_l1_mm},
    {"qel_t2_l1_mm_bv", "RRRRWRNNNW", &qel_t2_l1_mm_bv},
    {"qel_t2_amptau", "RRRW", &qel_t2_amptau},
    {"qel_t2_cpmg", "RWWWR", &qel_t2_cpmg},
    {"qel_nnls", "RWR", &qel_nnls},
    {"qel_t2_svd", "RRRRWNNNW", &qel_t2_svd},
    {"qel_prob2chi2", "NN", &qel_prob2chi2},
    {"qel_t2_sprd", "RRRRNWNNNWWWW", &qel_t2_sprd},
};

}  // namespace

ORVIK_ANALYSIS_PLUGIN(kRelaxationFunctions);
