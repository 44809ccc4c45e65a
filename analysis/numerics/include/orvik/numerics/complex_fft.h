// In-place radix-2 complex FFT of a one-based interleaved vector:
// data[2k - 1] and data[2k] are the real and imaginary parts of point k,
// k = 1 ... nn, nn a power of two.
//
// dir = -1 first swaps the two halves (the input has its origin in the
// middle), then gives X_k = (1/nn) sum_j y_j exp(-2 pi i jk/nn).
// dir = +1 gives sum_j x_j exp(+2 pi i jk/nn) and then swaps the halves, so
// -1 followed by +1 returns the input. Any other dir transforms with that
// factor in the angle and neither swaps nor scales. An nn that is not a
// power of two leaves the data untouched.
#pragma once

#include <orvik_host.h>

#include <cstdint>

void complex_fft(double* data, int32_t nn, int32_t dir);

// The work of complex_fft for one length and a direction of -1 or +1, made
// once for many transforms of that length: the twiddle factors of every
// pass. Transform(data) does what complex_fft(data, nn, dir) does.
class ComplexFftPlan {
public:
    ComplexFftPlan() = default;
    ~ComplexFftPlan();
    ComplexFftPlan(const ComplexFftPlan&) = delete;
    ComplexFftPlan& operator=(const ComplexFftPlan&) = delete;

    // False when the length or the direction is not one a plan serves, or
    // its storage cannot be had; complex_fft still serves them.
    bool Prepare(int32_t nn, int32_t dir);
    // The same with the tables in the caller's storage of `capacity`
    // doubles, which must outlive the plan.
    bool PrepareIn(int32_t nn, int32_t dir, double* storage, int64_t capacity);
    bool Ready() const;
    int32_t Length() const { return nn_; }
    int32_t Direction() const { return dir_; }
    void Transform(double* data) const;

private:
    bool Make(int32_t nn, int32_t dir, double* storage, int64_t capacity);
    void Twiddle(uint32_t j, double& re, double& im) const;

    int32_t nn_ = 0;
    int32_t dir_ = 0;
    int32_t log2_ = 0;
    int32_t fineBits_ = 0;
    Ptr storage_ = nullptr;  // owned storage, when the plan has its own
    // exp(dir 2 pi i j / nn) = coarse[j >> fineBits] fine[j & (2^fineBits - 1)]
    double* fine_ = nullptr;
    double* coarse_ = nullptr;
    // The factors of the passes with at most kTabledQuarter points in a
    // quarter block, pass after pass.
    double* passTables_ = nullptr;
};
