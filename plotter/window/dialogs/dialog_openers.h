// The settings dialogs the panel's buttons open, by their openers. Each reads
// the current window's settings when it opens and writes them only when
// confirmed; the answer tells the button what to do next.
#pragma once

#include <cstdint>

namespace dalvex {

// 1 when a source wave was set, else 0.
int32_t OpenSourceDialog();
// 0 after OK, after Cancel and when the dialog cannot be made.
int32_t OpenScatterDialog();
int32_t OpenContourDialog();
// 0 whenever the dialog ran (OK or Cancel); another answer when it could
// not be made.
int32_t OpenRotationDialog();
// 1 when confirmed, else 0.
int32_t OpenTrianglePrefsDialog();
int32_t OpenImageSettingsDialog();
// Answers that nothing reads.
int32_t OpenAxesLabelsDialog();
int32_t OpenLabelScalingDialog();
int32_t OpenSelectAxesDialog();
int32_t OnExportButton();
// The wave export's base name edited in its dialog: 0 after OK (the name
// changed in place, a buffer of 32 bytes), -1 after Cancel.
int32_t OpenExportSettingsDialog(char* name);
int32_t OnHelpButton();

}  // namespace dalvex
