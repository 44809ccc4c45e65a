// Start-up helpers for a plug-in's main.
#include <orvik/start_up.h>

void InitNoOp() {}
