// In-place quicksort (median of three, insertion below 7 elements, explicit
// stack of 200 entries) of one-based arrays of doubles.
#pragma once

#include <cstdint>

// Sorts arr[1 ... n] ascending; 0 when sorted, 1 after a notice (its stack
// could not be had, or the stack ran out).
int32_t sort(int32_t n, double* arr);

// Sorts arr[1 ... n] ascending and moves brr[1 ... n] along with it. Reports
// nothing: without its stack it leaves both untouched, and when the stack runs
// out (after a notice) both stay partly sorted.
void sort2(int32_t n, double* arr, double* brr);
