// Native benchmark build: the history line of the support library (see
// orvik_host.h in this folder). Lines are kept, not printed.
#pragma once

#include <orvik_host.h>

void HistoryPrint(const char* text);
