// A matrix in the host's layout, the lines a pair operation walks along one
// of its dimensions, and the host polls those walks make.
//
// Element (r, c) of an N0 x N1 matrix lies at r + c * N0: dimension 0 (the
// rows' index, t2) varies fastest, so a column is contiguous and a row runs
// at stride N0.
#pragma once

#include <orvik/numeric_conversion.h>

#include <cstddef>
#include <cstdint>

namespace bidim {

struct Matrix {
    double* data = nullptr;
    int32_t n0 = 0;  // rows, dimension 0
    int32_t n1 = 0;  // columns, dimension 1

    double& At(int32_t r, int32_t c) const { return data[r + ptrdiff_t(c) * n0]; }
    int64_t Size() const { return int64_t(n0) * n1; }
};

// Which way a pair operation runs. The selector is compared for equality
// with 1.0 and 2.0; any other value selects neither and leaves the data.
enum class Along {
    Neither,
    Dimension1,  // selector 1: along each row, over its N1 columns
    Dimension0,  // selector 2: along each column, over its N0 rows
};
Along AlongOf(double selector);

// One line: `length` elements `stride` apart.
struct Line {
    double* start = nullptr;
    ptrdiff_t stride = 1;
    int32_t length = 0;

    double& operator[](int32_t j) const { return start[j * stride]; }
};

// The length of each line, and how many lines a pass walks (0 for Neither).
int32_t LineLength(const Matrix& m, Along along);
int32_t LineCount(const Matrix& m, Along along);
// Line k: row k along dimension 1, column k along dimension 0.
Line LineOf(const Matrix& m, Along along, int32_t k);

// A count or index given as a number is cut by the support library's
// TruncateHeldToInt32: toward zero, not-a-number as 0, held inside the
// 32-bit range.
// A point number, count or shift along a line: as TruncateHeldToInt32,
// except that not-a-number names no point and gives the lowest value, which
// every range test of the line refuses.
int32_t LinePosition(double v);

// The host is asked whether to stop before every 16th line of a pass and
// every 4096th element of an element-wise pass.
constexpr int32_t kLinesPerPoll = 16;
constexpr int32_t kElementsPerPoll = 4096;

// True when `index` is a poll point and the host answers that the user wants
// to stop.
bool StopRequested(int64_t index, int32_t every);

// How far a pass over lines (or elements) got: `done` of `count`, all of
// them unless the user stopped it.
struct PassDone {
    int64_t done = 0;
    int64_t count = 0;
    bool Whole() const { return done == count; }
};

// A pass the user stopped keeps the lines it finished, in place, and the
// others as they were: the history says how many, "\tUser break in NAME:
// D of C lines done, the others as they were!!!\r" (`what` "lines" or
// "elements"), NAME the running function's. Nothing for a whole pass.
void ReportStoppedPass(const PassDone& pass, const char* what);

// Calls step(k) for k = 0 ... count - 1, asking the host before lines 0, 16,
// 32...; a stop ends the pass with the lines before it done.
template <class Step>
PassDone ForEachLine(int32_t count, Step&& step) {
    for (int32_t k = 0; k < count; ++k) {
        if (StopRequested(k, kLinesPerPoll)) return {k, count};
        step(k);
    }
    return {count, count};
}

}  // namespace bidim
