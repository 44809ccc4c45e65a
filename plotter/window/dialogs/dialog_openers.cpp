// The settings dialogs are not built yet: each opener answers as its dialog
// does when cancelled, so every button keeps its Cancel path.
#include "dialog_openers.h"

namespace dalvex {

int32_t OpenSourceDialog() { return 0; }
int32_t OpenScatterDialog() { return 0; }
int32_t OpenContourDialog() { return 0; }
int32_t OpenRotationDialog() { return 0; }
int32_t OpenTrianglePrefsDialog() { return 0; }
int32_t OpenImageSettingsDialog() { return 0; }
int32_t OpenAxesLabelsDialog() { return 0; }
int32_t OpenLabelScalingDialog() { return 0; }
int32_t OpenSelectAxesDialog() { return 0; }
int32_t OnExportButton() { return 0; }
int32_t OpenExportSettingsDialog(char*) { return -1; }
int32_t OnHelpButton() { return 0; }

}  // namespace dalvex
