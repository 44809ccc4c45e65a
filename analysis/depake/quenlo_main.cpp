// The Quenlo plug-in's entry and its function table, in the order of its
// QelF 1100 list: the host calls a function by its index there.
#include "quenlo_functions.h"

#include <orvik/analysis_shell.h>

namespace {

using orvik::analysis::FunctionTableEntry;

// Each letter of a signature stands for one parameter, and its place is the number the function
// reads it by: "RWNN" gives qel_pake_ellips_f its spectrum at 0, pattern at 1, iterations at 2 and
// ellips at 3. Adding or moving a letter therefore means changing the indices in the function's
// body too. An entry inserted in the middle shifts the index of those after it, so the QelF list
// must change with it.
constexpr FunctionTableEntry kQuenloFunctions[] = {
    {"qel_depake_iter_f", "RWNNNN", &quenlo::qel_depake_iter_f},
    {"qel_pake_f", "RWN", &quenlo::qel_pake_f},
    {"qel_pake_ellips_f", "RWNN", &quenlo::qel_pake_ellips_f},
    {"qel_find_spec_center", "RNN", &quenlo::qel_find_spec_center},
    {"qel_clicks", "RWNNNNNNN", &quenlo::qel_clicks},
    {"qel_make_spec_center", "WN", &quenlo::qel_make_spec_center},
    {"qel_pake2d_short_f", "RWN", &quenlo::qel_pake2d_short_f},
    {"qel_pake2d_long_f", "RW", &quenlo::qel_pake2d_long_f},
    {"qel_sim2d_fid", "WRRNNN", &quenlo::qel_sim2d_fid},
    {"qel_sim2d_ft", "WRRNNN", &quenlo::qel_sim2d_ft},
    {"qel_depake_svd_f", "RWRNNNW", &quenlo::qel_depake_svd_f},
    {"qel_pake_f_nomue", "RW", &quenlo::qel_pake_f_nomue},
    {"qel_depake_nnls_f", "RWRW", &quenlo::qel_depake_nnls_f},
    {"qel_depake_dcl1_f", "RWRW", &quenlo::qel_depake_dcl1_f},
    {"qel_depake_nnls_sml_f", "RWRNNNW", &quenlo::qel_depake_nnls_sml_f},
    {"qel_depake_dcl1_flt_f", "RWRNW", &quenlo::qel_depake_dcl1_flt_f},
    {"qel_sim2d_ft_nomue", "WRRNN", &quenlo::qel_sim2d_ft_nomue},
};

}  // namespace

// The table is local to this source file, so this line has to stay in it.
ORVIK_ANALYSIS_PLUGIN(kQuenloFunctions)
