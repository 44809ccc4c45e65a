// History, variables and command text.
#pragma once

#include <orvik/host_record.h>

// Request 8: prints the text in the host's history area. Lines end in "\r".
void HistoryPrint(const char* text);
