// The T2 grid that qel_t2_l1 and qel_t2_l2 refine between their passes: after
// each fit, the amplitude-weighted mean of every pair of neighbouring grid
// values that both got weight is added, and the grid is sorted, so the next
// fit works on a grid that is denser where the distribution lies.
#pragma once

#include <orvik/numerics/one_based_arrays.h>

#include <cstdint>

namespace relaxation {

class RefinementGrid {
public:
    // `limit`: the most grid values a fit can take (its matrix has that many
    // columns). A pass admitted by the size test can append up to nt2 - 1
    // midpoints to a grid of nt2 <= limit values before the next pass's size
    // test refuses it, so the storage holds twice the limit: nothing is ever
    // written past it.
    explicit RefinementGrid(int32_t limit);

    // False after the allocator's notice.
    bool Allocate();

    // The caller's grid (0-based, `count` values) in its given order.
    void Start(const double* t2in, int32_t count);

    int32_t Size() const { return size_; }
    // One-based: values 1 ... Size().
    double* Values() const { return values_.get(); }

    // The pass that has just fitted on the current grid keeps a copy, so that
    // the outputs pair each fit's amplitudes with the grid it was made on even
    // when the passes end after the grid has grown again.
    void KeepFitGrid();
    int32_t FitSize() const { return fitSize_; }
    const double* FitValues() const { return fit_.get(); }

    // Appends, after the current values, the mean (a_j T2_j + a_j+1 T2_j+1) /
    // (a_j + a_j+1) of every neighbouring pair with both amplitudes non-zero,
    // in order of j; amplitudes one-based, one per grid value. Returns how
    // many were appended; they are not part of the grid until Grow.
    int32_t AppendMidpoints(const double* amplitudes);

    // Takes `count` appended midpoints into the grid and sorts it ascending;
    // false when the sort fails (after its notice).
    bool Grow(int32_t count);

private:
    int32_t limit_;
    DVector values_;
    DVector fit_;
    int32_t size_ = 0;
    int32_t fitSize_ = 0;
};

}  // namespace relaxation
