// Sign transfer as the rotations and the root finder use it: the sign comes
// from the value of b (so -0 and not-a-number count as positive), never from
// its sign bit.
#include <orvik/numerics/special_functions.h>

#include <cmath>

double copy_sign(double a, double b) { return b < 0.0 ? -std::fabs(a) : std::fabs(a); }
