// Start-up helpers for a plug-in's main.
#pragma once

// Does nothing; the serial and acquisition plug-ins call it first in main.
void InitNoOp();
