// Alerts over the host's window: message boxes with their answers, the
// warning beep, and the host's own alert for an error code.
#pragma once

#include <orvik/host_record.h>

// A message box with an OK button.
void ShowMessageBoxOk(const char* title, const char* text);
// OK gives 1, anything else -1.
int32_t AskOkOrCancel(const char* title, const char* text);
// Yes gives 1, anything else 2.
int32_t AskYesOrNo(const char* title, const char* text);
// Yes gives 1, No 2, anything else (the close box among them) -1.
int32_t AskYesNoOrCancel(const char* title, const char* text);
// The exclamation sound.
void WarningBeep();
// Request 46: the host shows its alert with the text of the error code under
// the title.
int32_t ShowHostErrorAlert(const char* title, int32_t errorCode);
