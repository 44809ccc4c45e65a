// The external functions of the Relaxation plug-in, in the order of its
// function list (QelF 1100): the index is the host's name for each.
#pragma once

#include <orvik/analysis_shell.h>

#include <cstdint>

using orvik::analysis::FunctionParams;

int32_t qel_t2_l1(FunctionParams& p);
int32_t qel_t2_l2(FunctionParams& p);
int32_t qel_t2_l1_flt(FunctionParams& p);
int32_t qel_t2_l2_sml(FunctionParams& p);
int32_t qel_t2_l1_mm(FunctionParams& p);
int32_t qel_t2_l1_mm_bv(FunctionParams& p);
int32_t qel_t2_amptau(FunctionParams& p);
int32_t qel_t2_cpmg(FunctionParams& p);
int32_t qel_nnls(FunctionParams& p);
int32_t qel_t2_svd(FunctionParams& p);
int32_t qel_prob2chi2(FunctionParams& p);
int32_t qel_t2_sprd(FunctionParams& p);
