// The progress control.
#include "progress_control.h"

#include "plot_window.h"
#include "shared_routines.h"

#include <cmath>
#include <cstdio>

namespace dalvex {

namespace {

constexpr int32_t kFontSize = 12;
constexpr int32_t kBarHeight = 5;
constexpr double kTicksPerSecond = 60.0;
// Work expected to take longer than this is worth showing.
constexpr double kShowAboveSeconds = 3.0;
// An estimate is drawn again when it differs this much from the seconds last
// drawn.
constexpr double kRedrawDifference = 0.1;

constexpr RGB16 kBlack = {0, 0, 0};
constexpr RGB16 kBlue = {0, 0, 0xFFFF};
constexpr RGBColor kWhite = {0xFFFF, 0xFFFF, 0xFFFF};

// Truncated toward zero, kept within the 32-bit range.
int32_t Truncate(double value) {
    if (value >= 2147483647.0) return 2147483647;
    if (value <= -2147483648.0) return -2147483647 - 1;
    return int32_t(value);
}

}  // namespace

ProgressControl::~ProgressControl() { EraseRect(&bounds); }

void ProgressControl::ComputeGeometry() {
    frameRect = bounds;
    frameRect.bottom = int16_t(frameRect.top + kBarHeight);
    fillRect = InsetHostRect(frameRect, 1);
    barRect = fillRect;
    // The text area starts right under the bar: a row between them would
    // never be erased, and keep what an estimate's text left on it.
    textRect = bounds;
    textRect.top = frameRect.bottom;
    barWidth = fillRect.right - fillRect.left;
}

int32_t ProgressControl::AfterConfigure() {
    fontNumber = gGenevaFontNumber;
    fontSize = kFontSize;
    ComputeGeometry();
    GetPort(&drawPort);
    remainingSeconds = 0;
    return 0;
}

void ProgressControl::Start(int32_t total) {
    ComputeGeometry();
    startTick = TickCount();
    totalWork = total;
    fillRect.right = fillRect.left;
    lastShownSeconds = 0;
}

void ProgressControl::Step(int32_t done) {
    if (totalWork > 0) {
        // The bar never leaves its frame, however much work is reported.
        double filled = std::trunc(barWidth * (done / totalWork));
        if (filled < 0) filled = 0;
        if (filled > barWidth) filled = barWidth;
        fillRect.right = int16_t(fillRect.left + int32_t(filled));
    }
    const uint32_t elapsed = TickCount() - startTick;
    const bool wasZero = remainingSeconds == 0;
    if (elapsed == 0 || done <= 0) {
        // No rate yet: no estimate, and the next estimate counts as the first.
        remainingSeconds = 0;
        return;
    }
    const double rate = double(done) / double(elapsed);
    remainingSeconds = (totalWork - done) / (rate * kTicksPerSecond);
    if (!visible && remainingSeconds > kShowAboveSeconds) visible = 1;
    if (visible && !wasZero && std::fabs(lastShownSeconds - remainingSeconds) > kRedrawDifference) {
        Draw();
        lastShownSeconds = Truncate(remainingSeconds);
    }
}

void ProgressControl::Finish() {
    if (!visible) return;
    fillRect.right = int16_t(fillRect.left + barWidth);
    remainingSeconds = 0;
    visible = 0;
    GrafPtr saved;
    GetPort(&saved);
    SetPort(drawPort);
    InvalidatePortRect(&bounds);
    SetPort(saved);
}

void ProgressControl::Draw() {
    GrafPtr saved;
    GetPort(&saved);
    SetPort(drawPort);
    TextFont(int16_t(fontNumber));
    TextSize(int16_t(fontSize));
    TextFace(0);
    PushClip();
    ClipRect(&bounds);

    RGBBackColor(&kWhite);
    gSetForegroundColor(&kBlack);
    EraseRect(&barRect);
    gSetForegroundColor(&kBlue);
    PaintRect(&fillRect);
    gSetForegroundColor(&kBlack);

    EraseRect(&textRect);
    // The font is taller than the text area of the panel's item: the text
    // is kept to that area, so that it never writes over the bar.
    ClipRect(&textRect);
    MoveTo(int16_t(bounds.left + 1), int16_t(bounds.bottom - 3));
    if (remainingSeconds > 0) {
        drawstring("Time Remaining:");
        Move(5, 0);
        char estimate[64];
        if (remainingSeconds >= 60)
            std::snprintf(estimate, sizeof estimate, "%d:%d min", Truncate(remainingSeconds / 60),
                          Truncate(std::fmod(remainingSeconds, 60)));
        else
            std::snprintf(estimate, sizeof estimate, "%.1lf sec", remainingSeconds);
        drawstring(estimate);
    }
    ClipRect(&bounds);

    QZFrameRect(&frameRect);
    PopClip();
    RGBBackColor(&kWhite);
    gSetForegroundColor(&kBlack);
    SetPort(saved);
}

}  // namespace dalvex
