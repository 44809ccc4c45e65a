// The settings dialogs not built yet: each opener answers as its dialog
// does when cancelled, so every button keeps its Cancel path.
#include "dialog_openers.h"

namespace dalvex {

int32_t OpenAxesLabelsDialog() { return 0; }
int32_t OpenLabelScalingDialog() { return 0; }
int32_t OpenSelectAxesDialog() { return 0; }

}  // namespace dalvex
