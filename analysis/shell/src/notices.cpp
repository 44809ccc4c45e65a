// History notices and the wave-type check every analysis function makes.
#include <orvik/analysis_shell.h>
#include <orvik/history.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace orvik::analysis {

namespace {
// The host's notices are formatted into buffers of this size.
constexpr size_t kNoticeBuffer = 256;
}  // namespace

namespace {

// A notice longer than the buffer (a frequency of 300 digits, say) is cut
// to it, but keeps its line end: without the "\r" the next notice would be
// glued to it in the history.
void PrintFormatted(const char* format, va_list args) {
    char text[kNoticeBuffer];
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    if (length >= int(sizeof text)) {
        std::string whole(size_t(length) + 1, '\0');
        std::vsnprintf(whole.data(), whole.size(), format, again);
        if (whole[size_t(length) - 1] == '\r') text[sizeof text - 2] = '\r';
    }
    va_end(again);
    HistoryPrint(text);
}

}  // namespace

void PrintNotice(const char* format, ...) {
    va_list args;
    va_start(args, format);
    PrintFormatted(format, args);
    va_end(args);
}

int32_t Refuse(const char* format, ...) {
    va_list args;
    va_start(args, format);
    PrintFormatted(format, args);
    va_end(args);
    return kErrNotComputed;
}

void PrintUserBreak() { PrintNotice("\tUser break in %s!!!  The outputs hold NaN.\r", RunningFunctionName()); }

void PrintBreakBeforeAnyFit() { PrintNotice("\tUser break before the first fit!!!\r"); }

void PrintBreakKeepingFit(const char* step, int64_t stopped) {
    PrintNotice("\tUser break before %s %lld: the fit of %s %lld kept!!!\r", step, (long long)stopped, step,
                (long long)(stopped - 1));
}

}  // namespace orvik::analysis

namespace {
// NumType codes the check tells apart.
constexpr int32_t kNumTypeComplexBit = 1;
constexpr int32_t kNumTypeFloat64 = 4;
}  // namespace

bool check_double_wave(int32_t numType, int32_t* error) {
    if (numType & kNumTypeComplexBit) {
        *error = orvik::analysis::kHostErrComplexWave;
        return true;
    }
    if (numType != kNumTypeFloat64) {
        // The text names one function whichever of the three plug-ins checks.
        *error = orvik::analysis::Refuse("\tqel_t2_l2 works only with double precisions waves!!!\r");
        return true;
    }
    return false;
}
