// Native benchmark build: the support library's abort poll and busy cursor
// (see orvik_host.h in this folder). Nobody asks a benchmark to stop.
#pragma once

#include <orvik_host.h>

int32_t PollHostAbort();
// The busy cursor: nobody watches a benchmark's cursor.
void AdvanceBusyCursor();
void SetNormalCursor();
