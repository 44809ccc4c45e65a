// One-based vectors and matrices in the host's non-relocatable memory.
#include <orvik/numerics/one_based_arrays.h>

#include <orvik/history.h>
#include <orvik_host.h>

#include <cstdio>
#include <limits>

namespace {

constexpr int kNoticeBufferSize = 256;

// The block size for `count` elements of `size` bytes, or -1 when the count is
// negative or the size does not fit the host's 32-bit block sizes: such a
// request is refused like one the host cannot serve.
Size BlockBytes(int64_t count, int64_t size) {
    if (count < 0 || count > std::numeric_limits<Size>::max() / size) return -1;
    return Size(count * size);
}

Ptr NewBlock(int64_t count, int64_t size) {
    Size bytes = BlockBytes(count, size);
    return bytes < 0 ? nullptr : NewPtr(bytes);
}

// The address where index 0 would lie when index `lo` is the block's second
// element. Done on integers: for lo > 1 that address lies before the block.
template <class T>
T* ShiftedBase(Ptr block, int32_t lo) {
    return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(block) - uintptr_t(int64_t(lo - 1) * int64_t(sizeof(T))));
}

template <class T>
Ptr BlockOf(T* base, int32_t lo) {
    return reinterpret_cast<Ptr>(reinterpret_cast<uintptr_t>(base) + uintptr_t(int64_t(lo - 1) * int64_t(sizeof(T))));
}

template <class T>
T* AllocateVector(int32_t lo, int32_t hi, const char* failure) {
    Ptr block = NewBlock(int64_t(hi) - lo + 2, sizeof(T));
    if (block == nullptr) {
        numerics_error_notice(failure);
        return nullptr;
    }
    return ShiftedBase<T>(block, lo);
}

template <class T>
void DisposeVector(T* v, int32_t lo) {
    if (v != nullptr) DisposePtr(BlockOf(v, lo));
}

template <class T>
T** AllocateMatrix(int32_t rlo, int32_t rhi, int32_t clo, int32_t chi, const char* failure1,
                   const char* failure2) {
    int64_t nrow = int64_t(rhi) - rlo + 1;
    int64_t ncol = int64_t(chi) - clo + 1;
    Ptr table = NewBlock(nrow + 1, sizeof(T*));
    if (table == nullptr) {
        numerics_error_notice(failure1);
        return nullptr;
    }
    Ptr data = (nrow < 0 || ncol < 0 || (ncol > 0 && nrow > std::numeric_limits<int32_t>::max() / ncol))
                   ? nullptr
                   : NewBlock(nrow * ncol + 1, sizeof(T));
    if (data == nullptr) {
        DisposePtr(table);
        numerics_error_notice(failure2);
        return nullptr;
    }
    T** m = ShiftedBase<T*>(table, rlo);
    // m[rlo][clo] is the data block's second element; each row follows the
    // previous one ncol elements on.
    uintptr_t row = reinterpret_cast<uintptr_t>(data) + uintptr_t(int64_t(1 - clo) * int64_t(sizeof(T)));
    for (int32_t i = rlo; i <= rhi; ++i) {
        m[i] = reinterpret_cast<T*>(row);
        row += uintptr_t(ncol * int64_t(sizeof(T)));
    }
    return m;
}

template <class T>
void DisposeMatrix(T** m, int32_t rlo, int32_t clo) {
    if (m == nullptr) return;
    DisposePtr(BlockOf(m[rlo], clo));
    DisposePtr(BlockOf(m, rlo));
}

}  // namespace

void numerics_error_notice(const char* text) {
    char line[kNoticeBufferSize];
    HistoryPrint("\tError!!!\r");
    // A text too long for the line is cut, keeping the line's end.
    std::snprintf(line, sizeof line, "%.254s\r", text);
    HistoryPrint(line);
    HistoryPrint("Save your work, exit Orvik and increase its memory allocation!\r");
    HistoryPrint("If you don't you are going to live dangerously!!!\r");
    HistoryPrint("Now exiting to Orvik\r");
}

int32_t* ivector(int32_t lo, int32_t hi) {
    return AllocateVector<int32_t>(lo, hi, "allocation failure in ivector()");
}

int32_t* lvector(int32_t lo, int32_t hi) {
    return AllocateVector<int32_t>(lo, hi, "allocation failure in lvector()");
}

double* dvector(int32_t lo, int32_t hi) {
    return AllocateVector<double>(lo, hi, "allocation failure in dvector()");
}

double** matrix(int32_t rlo, int32_t rhi, int32_t clo, int32_t chi) {
    return AllocateMatrix<double>(rlo, rhi, clo, chi, "allocation failure 1 in matrix()",
                                  "allocation failure 2 in matrix()");
}

int32_t** lmatrix(int32_t rlo, int32_t rhi, int32_t clo, int32_t chi) {
    return AllocateMatrix<int32_t>(rlo, rhi, clo, chi, "allocation failure 1 in lmatrix()",
                                   "allocation failure 2 in lmatrix()");
}

void dispose_ivector(int32_t* v, int32_t lo, int32_t) { DisposeVector(v, lo); }
void dispose_lvector(int32_t* v, int32_t lo, int32_t) { DisposeVector(v, lo); }
void dispose_dvector(double* v, int32_t lo, int32_t) { DisposeVector(v, lo); }

void dispose_matrix(double** m, int32_t rlo, int32_t, int32_t clo, int32_t) {
    DisposeMatrix(m, rlo, clo);
}

void dispose_lmatrix(int32_t** m, int32_t rlo, int32_t, int32_t clo, int32_t) {
    DisposeMatrix(m, rlo, clo);
}
