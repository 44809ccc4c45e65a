/*
 * Turns a pass direction into strided views of a matrix. AlongOf picks the direction, LineLength
 * and LineCount size the pass, LineOf gives each line in place, and the poll and the notice serve
 * a pass stopped partway.
 */
#include "matrix_lines.h"

#include <orvik/analysis_shell.h>
#include <orvik/text_utilities.h>

#include <cmath>
#include <limits>

namespace bidim {

Along AlongOf(double selector) {
    if (selector == 1.0) return Along::Dimension1;
    if (selector == 2.0) return Along::Dimension0;
    return Along::Neither;
}

int32_t LineLength(const Matrix& m, Along along) {
    switch (along) {
    case Along::Dimension1: return m.n1;
    case Along::Dimension0: return m.n0;
    case Along::Neither: break;
    }
    return 0;
}

int32_t LineCount(const Matrix& m, Along along) {
    switch (along) {
    case Along::Dimension1: return m.n0;
    case Along::Dimension0: return m.n1;
    case Along::Neither: break;
    }
    return 0;
}

Line LineOf(const Matrix& m, Along along, int32_t k) {
    // In a 3 x 4 matrix, row 1 starts at data + 1 and steps by 3 over 4 elements.
    if (along == Along::Dimension1) return {m.data + k, m.n0, m.n1};
    // Widened before multiplying: k * n0 can pass the 32-bit range.
    return {m.data + ptrdiff_t(k) * m.n0, 1, m.n0};
}

int32_t LinePosition(double v) {
    if (std::isnan(v)) return std::numeric_limits<int32_t>::min();
    return TruncateHeldToInt32(v);
}

bool StopRequested(int64_t index, int32_t every) {
    // The && order keeps the host call last, so it is made only at poll points.
    return abort_polling != 0 && index % every == 0 && PollHostAbort() != 0;
}

void ReportStoppedPass(const PassDone& pass, const char* what) {
    if (pass.Whole()) return;
    orvik::analysis::PrintNotice("\tUser break in %s: %lld of %lld %s done, the others as they were!!!\r",
                                 orvik::analysis::RunningFunctionName(), (long long)pass.done,
                                 (long long)pass.count, what);
}

}  // namespace bidim
