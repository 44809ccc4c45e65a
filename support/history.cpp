// History, variables and command text.
#include <orvik/history.h>

void HistoryPrint(const char* text) { HostCall1(8, text); }
