// A matrix of doubles kept as one host block of rows x columns values and an
// array of row pointers into it, whose first pointer is the block's start.
#pragma once

#include "host_allocated.h"

#include <cstdint>

namespace dalvex {

struct RowMatrix {
    int32_t rows = 0;
    int32_t columns = 0;
    double** rowPointers = nullptr;

    // Frees the block of values and then the row-pointer array, each only
    // when present; the matrix is empty afterwards.
    void Dispose();
};

}  // namespace dalvex
