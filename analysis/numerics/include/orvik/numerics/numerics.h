// The shared numerics of the analysis plug-ins.
#pragma once

#include <orvik/numerics/complex_fft.h>
#include <orvik/numerics/constrained_l1.h>
#include <orvik/numerics/finite.h>
#include <orvik/numerics/nnls.h>
#include <orvik/numerics/one_based_arrays.h>
#include <orvik/numerics/point_index.h>
#include <orvik/numerics/ridge_regression.h>
#include <orvik/numerics/sorting.h>
#include <orvik/numerics/special_functions.h>
#include <orvik/numerics/svd.h>
