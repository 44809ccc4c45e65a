// The seventeen external functions of the Quenlo plug-in. Each receives its
// FunctionParamBlock through the shell, which places the parameters by the
// function's signature in the plug-in's function list; parameters are
// counted from 0 in declaration order. Each returns a PluginErrorCode.
#pragma once

#include <orvik/analysis_shell.h>

#include <cstdint>

namespace quenlo {

using orvik::analysis::FunctionParams;

// Powder patterns.
int32_t qel_pake_f(FunctionParams& p);
int32_t qel_pake_ellips_f(FunctionParams& p);
int32_t qel_pake_f_nomue(FunctionParams& p);
int32_t qel_pake2d_short_f(FunctionParams& p);
int32_t qel_pake2d_long_f(FunctionParams& p);

// Iterative de-Pake-ing.
int32_t qel_depake_iter_f(FunctionParams& p);

// Spectrum centre and area steps.
int32_t qel_find_spec_center(FunctionParams& p);
int32_t qel_make_spec_center(FunctionParams& p);
int32_t qel_clicks(FunctionParams& p);

// 2-D exchange simulations.
int32_t qel_sim2d_fid(FunctionParams& p);
int32_t qel_sim2d_ft(FunctionParams& p);
int32_t qel_sim2d_ft_nomue(FunctionParams& p);

// De-Pake-ing by linear inversion.
int32_t qel_depake_svd_f(FunctionParams& p);
int32_t qel_depake_nnls_f(FunctionParams& p);
int32_t qel_depake_dcl1_f(FunctionParams& p);
int32_t qel_depake_nnls_sml_f(FunctionParams& p);
int32_t qel_depake_dcl1_flt_f(FunctionParams& p);

}  // namespace quenlo
