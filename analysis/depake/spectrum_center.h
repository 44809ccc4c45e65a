// Centring symmetric powder spectra and dividing their sides into slices of
// equal area. Spectra: point i at x0 + i dx in Hz, 0 Hz at the centre.
#pragma once

#include <cstdint>

namespace quenlo {

// ---- balance of a region around the centre ---------------------------------

// Candidate centres on either side of the current one.
constexpr int32_t kCentreCandidates = 5;

enum class CentreStatus {
    Printed,
    RegionOutsideSpectrum,  // a > b, or a - 5 ... b + 5 not within the spectrum
    RegionWithoutArea,      // the region's values sum to 0: no centroid
};

// Measures how well points a ... b of y[0 ... n-1] balance around the centre
// point c and the five candidates on either side (each window moving with its
// candidate), and prints the six lines of figures with the suggested centre
// (the region's centroid). Prints nothing when the region is refused.
CentreStatus ReportSpectrumCentre(const double* y, int32_t n, double dx, double x0, int32_t a,
                                  int32_t b);

// ---- slices of equal area --------------------------------------------------

constexpr int32_t kFewestCarbons = 1;
constexpr int32_t kMostCarbons = 100;
// The frequency that dimensionless positions are measured in.
constexpr double kDimensionlessHz = 125250.0;

// The four region ends as point numbers: left l1 (outer) ... l2 (inner),
// right r1 (inner) ... r2 (outer).
struct ClickRegions {
    int32_t l1, l2, r1, r2;
};

// Work storage of the computation, from the caller: a copy of the spectrum
// (n values) and three vectors of n_carbon values.
struct ClickWork {
    double* copy;
    double* left;
    double* right;
    double* average;
};

struct ClickAreas {
    enum Status {
        Computed,
        RegionOutsideSpectrum,  // a region runs downward, or its points (with
                                // the two beyond its inner end that the search
                                // reads) are not within the spectrum
        RegionWithoutArea,      // the spectrum is all zero or a region sums to 0
    } status = Computed;
    double left = 0.0;
    double right = 0.0;
};

// Divides each region into n_carbon slices of equal area and finds each
// slice's middle, from the outermost inward: work.left and work.right (Hz,
// or divided by kDimensionlessHz) and work.average of their magnitudes.
ClickAreas ComputeClicks(const double* spectrum, int32_t n, double dx, double x0, ClickRegions regions,
                         int32_t n_carbon, bool dimensionless, const ClickWork& work);

}  // namespace quenlo
