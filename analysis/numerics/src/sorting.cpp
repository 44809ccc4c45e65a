// Quicksort with median-of-three partitioning and an explicit stack; runs of
// fewer than 7 elements are finished by straight insertion, which keeps equal
// keys in their order. Pushing the larger part and looping on the smaller one
// bounds the stack depth by about 2 log2 n entries.
#include <orvik/numerics/sorting.h>

#include <orvik/numerics/one_based_arrays.h>

#include <utility>

namespace {

constexpr int32_t kInsertionRun = 7;  // M
constexpr int32_t kStackSize = 200;   // NSTACK

// Moves every element move of the sort onto the companion array too.
struct NoCompanion {
    void Swap(int32_t, int32_t) {}
    double Get(int32_t) const { return 0.0; }
    void Set(int32_t, double) {}
};

struct Companion {
    double* brr;
    void Swap(int32_t i, int32_t j) { std::swap(brr[i], brr[j]); }
    double Get(int32_t i) const { return brr[i]; }
    void Set(int32_t i, double v) { brr[i] = v; }
};

// 0 when sorted, 1 when the stack ran out (after the notice).
template <class Along>
int32_t Quicksort(int32_t n, double* arr, Along along, int32_t* stack, const char* overflowText) {
    int32_t l = 1;
    int32_t ir = n;
    int32_t jstack = 0;
    for (;;) {
        if (ir - l < kInsertionRun) {
            for (int32_t j = l + 1; j <= ir; ++j) {
                double a = arr[j];
                double b = along.Get(j);
                int32_t i = j - 1;
                for (; i >= l; --i) {
                    if (arr[i] <= a) break;
                    arr[i + 1] = arr[i];
                    along.Set(i + 1, along.Get(i));
                }
                arr[i + 1] = a;
                along.Set(i + 1, b);
            }
            if (jstack == 0) return 0;
            ir = stack[jstack--];
            l = stack[jstack--];
        } else {
            int32_t k = (l + ir) >> 1;
            auto swap = [&](int32_t x, int32_t y) {
                std::swap(arr[x], arr[y]);
                along.Swap(x, y);
            };
            swap(k, l + 1);
            if (arr[l] > arr[ir]) swap(l, ir);
            if (arr[l + 1] > arr[ir]) swap(l + 1, ir);
            if (arr[l] > arr[l + 1]) swap(l, l + 1);
            int32_t i = l + 1;
            int32_t j = ir;
            double a = arr[l + 1];
            double b = along.Get(l + 1);
            for (;;) {
                do ++i; while (arr[i] < a);
                do --j; while (arr[j] > a);
                if (j < i) break;
                swap(i, j);
            }
            arr[l + 1] = arr[j];
            arr[j] = a;
            along.Set(l + 1, along.Get(j));
            along.Set(j, b);
            jstack += 2;
            if (jstack > kStackSize) {
                numerics_error_notice(overflowText);
                return 1;
            }
            if (ir - i + 1 >= j - l) {
                stack[jstack] = ir;
                stack[jstack - 1] = i;
                ir = j - 1;
            } else {
                stack[jstack] = j - 1;
                stack[jstack - 1] = l;
                l = i;
            }
        }
    }
}

}  // namespace

int32_t sort(int32_t n, double* arr) {
    IVector stack(1, kStackSize);
    if (!stack) return 1;
    return Quicksort(n, arr, NoCompanion{}, stack.get(), "NSTACK too small in sort.");
}

void sort2(int32_t n, double* arr, double* brr) {
    LVector stack(1, kStackSize);
    if (!stack) return;
    Quicksort(n, arr, Companion{brr}, stack.get(), "NSTACK too small in sort2.");
}
