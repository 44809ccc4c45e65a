// Setting a plot turning: the foreground spin that the Rotate button and
// the ROTATECLOUD keyword start, the press of "Stop", and the drag in the
// plot view with the throw that may follow it. The background rotation is
// the window's idle work.
#pragma once

#include <cstdint>

namespace dalvex {

class PlotView;

// The current window's Rotate button is drawn at once (so that its title
// shows before the spin holds the window), then the plot view is told to
// spin (command 8203). 0.
int32_t StartForegroundSpin();
// Command 8203 as the plot view answers it: the engine spins with the
// window's phi and theta increments until the mouse is pressed or an abort
// is asked for, then the view is drawn as usual. Nothing without an engine.
void SpinPlotView(PlotView& view);
// "Stop" pressed: the background rotation and the spin's point-cloud
// drawing are switched off, a surface drawn as a cloud for the rotation is a
// surface again, the button reads "Rotate" and the whole window is drawn
// again.
void StopRotation();
// Rotate pressed with Alt: a spin with the present increments at once; a
// source that is not a matrix of Z values spins as its own plot, not as a
// point cloud.
void StartQuickSpin();
// A mouse-down in the plot: the view turns with the mouse and, after a
// quick or Shift drag, goes on turning until the next press. Nothing
// without an engine.
void TrackPlotDrag(PlotView& view);

}  // namespace dalvex
