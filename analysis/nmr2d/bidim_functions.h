// Bidim's thirteen external functions, in the order of its function list
// (bidim.rc), and the table the shell dispatches by.
#pragma once

#include <orvik/analysis_shell.h>

#include <cstdint>

namespace bidim {

using orvik::analysis::FunctionParams;

// Line operations on a matrix pair.
int32_t qel_mbc(FunctionParams& p);
int32_t qel_mbr(FunctionParams& p);
int32_t qel_mef(FunctionParams& p);
int32_t qel_mls(FunctionParams& p);
int32_t qel_mph(FunctionParams& p);
// Line transforms and the 2-D convolution.
int32_t qel_mconvolve(FunctionParams& p);
int32_t qel_mft(FunctionParams& p);
// Radial moment sums and their weighting displays.
int32_t qel_delta_sq(FunctionParams& p);
int32_t qel_delta_ci(FunctionParams& p);
int32_t qel_gw_delta(FunctionParams& p);
int32_t qel_gw_show(FunctionParams& p);
int32_t qel_rw_sq_show(FunctionParams& p);
int32_t qel_rw_ci_show(FunctionParams& p);

// By index in the function list: name, parameters (W a wave, N a number).
constexpr orvik::analysis::FunctionTableEntry kBidimFunctions[] = {
    {"qel_mbc", "WWNNNN", &qel_mbc},
    {"qel_mbr", "WWRN", &qel_mbr},
    {"qel_mef", "WWNN", &qel_mef},
    {"qel_mconvolve", "WR", &qel_mconvolve},
    {"qel_mft", "WWNN", &qel_mft},
    {"qel_mls", "WWNN", &qel_mls},
    {"qel_mph", "WWN", &qel_mph},
    {"qel_delta_sq", "RNNN", &qel_delta_sq},
    {"qel_delta_ci", "RNNN", &qel_delta_ci},
    {"qel_gw_delta", "RNNNN", &qel_gw_delta},
    {"qel_gw_show", "WNNNN", &qel_gw_show},
    {"qel_rw_sq_show", "WNNN", &qel_rw_sq_show},
    {"qel_rw_ci_show", "WNNN", &qel_rw_ci_show},
};

}  // namespace bidim
