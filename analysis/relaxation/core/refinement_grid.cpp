#include "refinement_grid.h"

#include <orvik/numerics/sorting.h>

#include <cmath>

namespace relaxation {

RefinementGrid::RefinementGrid(int32_t limit) : limit_(limit) {}

bool RefinementGrid::Allocate() {
    values_ = DVector(1, 2 * limit_);
    if (!values_) return false;
    fit_ = DVector(1, limit_);
    return bool(fit_);
}

void RefinementGrid::Start(const double* t2in, int32_t count) {
    for (int32_t j = 1; j <= count; ++j) values_[j] = t2in[j - 1];
    size_ = count;
    // Until a fit is made the outputs show the starting grid.
    KeepFitGrid();
}

void RefinementGrid::KeepFitGrid() {
    for (int32_t j = 1; j <= size_; ++j) fit_[j] = values_[j];
    fitSize_ = size_;
}

int32_t RefinementGrid::AppendMidpoints(const double* a) {
    int32_t count = 0;
    // The size tests admit at most `limit_` values to a fit, so the room
    // always suffices; the bound only guards the storage.
    for (int32_t j = 1; j < size_ && size_ + count < 2 * limit_; ++j) {
        // Amplitudes that are no numbers (a fit of data that holds NaN) give
        // no midpoint: the grid keeps only numbers.
        if (a[j] != 0.0 && a[j + 1] != 0.0 && !std::isnan(a[j]) && !std::isnan(a[j + 1])) {
            ++count;
            values_[size_ + count] = (a[j] * values_[j] + a[j + 1] * values_[j + 1]) / (a[j] + a[j + 1]);
        }
    }
    return count;
}

bool RefinementGrid::Grow(int32_t count) {
    size_ += count;
    return sort(size_, values_.get()) == 0;
}

}  // namespace relaxation
