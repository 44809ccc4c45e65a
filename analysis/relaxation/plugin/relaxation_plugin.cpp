// The Relaxation plug-in's entry: the shared shell with Relaxation's
// function table, in the order of its function list.
#include "../relaxation_functions.h"

#include <orvik/analysis_shell.h>

namespace {

constexpr orvik::analysis::FunctionTableEntry kRelaxationFunctions[] = {
    {"qel_t2_l1", "WWWWWWNNW", &qel_t2_l1},
    {"qel_t2_l2", "WWWWWWNNW", &qel_t2_l2},
    {"qel_t2_l1_flt", "WWWWWNW", &qel_t2_l1_flt},
    {"qel_t2_l2_sml", "WWWWWNNNW", &qel_t2_l2_sml},
    {"qel_t2_l1_mm", "WWWWWWNNW", &qel_t2_l1_mm},
    {"qel_t2_l1_mm_bv", "WWWWWWNNNW", &qel_t2_l1_mm_bv},
    {"qel_t2_amptau", "WWWW", &qel_t2_amptau},
    {"qel_t2_cpmg", "WWWWW", &qel_t2_cpmg},
    {"qel_nnls", "WWW", &qel_nnls},
    {"qel_t2_svd", "WWWWWNNNW", &qel_t2_svd},
    {"qel_prob2chi2", "NN", &qel_prob2chi2},
    {"qel_t2_sprd", "WWWWNWNNNWWWW", &qel_t2_sprd},
};

}  // namespace

ORVIK_ANALYSIS_PLUGIN(kRelaxationFunctions);
