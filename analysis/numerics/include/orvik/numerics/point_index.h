// Conversions between a wave's point numbers (from 0) and its x values, with
// point i at x0 + i dx, shared so that every function converts alike.
#pragma once

#include <cstdint>

inline double x_from_index(double i, double x0, double dx) { return x0 + i * dx; }

// Not rounded: round_to_int gives the nearest point.
inline double index_from_x(double x, double x0, double dx) { return (x - x0) / dx; }

// The nearest 32-bit integer, halves away from zero. Values beyond the 32-bit
// range give its ends. Not-a-number has no nearest point: it gives the
// lowest value, which lies before every axis, so that no range or window
// built from it holds a point.
int32_t round_to_int(double v);
