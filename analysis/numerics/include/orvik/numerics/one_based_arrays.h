// Vectors and matrices over index ranges the caller chooses (mostly from 1),
// taken from the host's non-relocatable memory, and the notice every failure
// of the numerics prints.
//
// A vector over lo ... hi is one NewPtr block of hi - lo + 2 elements whose
// second element is v[lo]; the vector is handed around as the address where
// element 0 would lie, so v[lo] ... v[hi] are reached directly. A matrix is a
// row table (same layout, one address per row) over one data block holding
// all rows one after the other, so m[i][j] lies in one block and a row can be
// handed to a routine that takes a vector.
//
// Allocation never ends the host: a failing allocator prints the five-line
// notice and returns null, and the caller gives up.
#pragma once

#include <cstdint>
#include <utility>

// Prints the five history lines that report a failure of the numerics: an
// error banner, the text, and three fixed lines. Nothing exits afterwards,
// whatever the last line says: the caller goes on.
void numerics_error_notice(const char* text);

int32_t* ivector(int32_t lo, int32_t hi);
int32_t* lvector(int32_t lo, int32_t hi);
double* dvector(int32_t lo, int32_t hi);
double** matrix(int32_t rlo, int32_t rhi, int32_t clo, int32_t chi);
int32_t** lmatrix(int32_t rlo, int32_t rhi, int32_t clo, int32_t chi);

// The upper bounds are taken for symmetry with the allocators and not used.
// A null vector or matrix is ignored.
void dispose_ivector(int32_t* v, int32_t lo, int32_t hi);
void dispose_lvector(int32_t* v, int32_t lo, int32_t hi);
void dispose_dvector(double* v, int32_t lo, int32_t hi);
void dispose_matrix(double** m, int32_t rlo, int32_t rhi, int32_t clo, int32_t chi);
void dispose_lmatrix(int32_t** m, int32_t rlo, int32_t rhi, int32_t clo, int32_t chi);

// ---- owners -----------------------------------------------------------------
// Work storage held for the length of one call, released on every way out.
// A failed allocation leaves the owner empty (false) after the notice.

template <class T, T* (*Allocate)(int32_t, int32_t), void (*Dispose)(T*, int32_t, int32_t)>
class OneBasedVector {
public:
    OneBasedVector() = default;
    OneBasedVector(int32_t lo, int32_t hi) : v_(Allocate(lo, hi)), lo_(lo), hi_(hi) {}
    ~OneBasedVector() { Dispose(v_, lo_, hi_); }
    OneBasedVector(const OneBasedVector&) = delete;
    OneBasedVector& operator=(const OneBasedVector&) = delete;
    OneBasedVector(OneBasedVector&& o) noexcept
        : v_(std::exchange(o.v_, nullptr)), lo_(o.lo_), hi_(o.hi_) {}
    OneBasedVector& operator=(OneBasedVector&& o) noexcept {
        if (this != &o) {
            Dispose(v_, lo_, hi_);
            v_ = std::exchange(o.v_, nullptr);
            lo_ = o.lo_;
            hi_ = o.hi_;
        }
        return *this;
    }

    explicit operator bool() const { return v_ != nullptr; }
    T* get() const { return v_; }
    T& operator[](int32_t i) const { return v_[i]; }
    int32_t lo() const { return lo_; }
    int32_t hi() const { return hi_; }

private:
    T* v_ = nullptr;
    int32_t lo_ = 0;
    int32_t hi_ = -1;
};

template <class T, T** (*Allocate)(int32_t, int32_t, int32_t, int32_t),
          void (*Dispose)(T**, int32_t, int32_t, int32_t, int32_t)>
class OneBasedMatrix {
public:
    OneBasedMatrix() = default;
    OneBasedMatrix(int32_t rlo, int32_t rhi, int32_t clo, int32_t chi)
        : m_(Allocate(rlo, rhi, clo, chi)), rlo_(rlo), rhi_(rhi), clo_(clo), chi_(chi) {}
    ~OneBasedMatrix() { Dispose(m_, rlo_, rhi_, clo_, chi_); }
    OneBasedMatrix(const OneBasedMatrix&) = delete;
    OneBasedMatrix& operator=(const OneBasedMatrix&) = delete;
    OneBasedMatrix(OneBasedMatrix&& o) noexcept
        : m_(std::exchange(o.m_, nullptr)), rlo_(o.rlo_), rhi_(o.rhi_), clo_(o.clo_), chi_(o.chi_) {}
    OneBasedMatrix& operator=(OneBasedMatrix&& o) noexcept {
        if (this != &o) {
            Dispose(m_, rlo_, rhi_, clo_, chi_);
            m_ = std::exchange(o.m_, nullptr);
            rlo_ = o.rlo_;
            rhi_ = o.rhi_;
            clo_ = o.clo_;
            chi_ = o.chi_;
        }
        return *this;
    }

    explicit operator bool() const { return m_ != nullptr; }
    T** get() const { return m_; }
    T* operator[](int32_t row) const { return m_[row]; }

private:
    T** m_ = nullptr;
    int32_t rlo_ = 0, rhi_ = -1, clo_ = 0, chi_ = -1;
};

using IVector = OneBasedVector<int32_t, ivector, dispose_ivector>;
using LVector = OneBasedVector<int32_t, lvector, dispose_lvector>;
using DVector = OneBasedVector<double, dvector, dispose_dvector>;
using DMatrix = OneBasedMatrix<double, matrix, dispose_matrix>;
using LMatrix = OneBasedMatrix<int32_t, lmatrix, dispose_lmatrix>;
