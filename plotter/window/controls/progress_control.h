// The panel's progress display for long renderings: a thin bar filling from
// left to right and below it "Time Remaining:" with an estimate. The renderer
// starts it with the amount of work, reports the work done and finishes it;
// the control shows itself only for work expected to last more than 3
// seconds.
#pragma once

#include "control.h"

#include <cstdint>

namespace dalvex {

class ProgressControl : public BasicControl {
public:
    // Erases the bounds.
    ~ProgressControl() override;

    // Geneva 12, the geometry, the current port as the port to draw in.
    int32_t AfterConfigure() override;
    void Draw() override;

    // Starts timing `total` items of work with an empty bar; the estimate
    // and the visibility stay as they are.
    void Start(int32_t total);
    // Moves the bar to `done` items and estimates the time left from the
    // rate so far. There is no estimate, and nothing is shown, before a tick
    // has passed and some work is done.
    void Step(int32_t done);
    // A visible control fills its bar, drops the estimate, hides and marks its
    // area for repainting; an invisible one is left alone.
    void Finish();

    uint32_t startTick = 0;
    int32_t lastShownSeconds = 0;
    double remainingSeconds = 0;
    double totalWork = 0;
    HostRect fillRect{};
    HostRect barRect{};
    HostRect frameRect{};
    HostRect textRect{};
    int32_t barWidth = 0;
    GrafPtr drawPort = nullptr;

private:
    void ComputeGeometry();
};

}  // namespace dalvex
