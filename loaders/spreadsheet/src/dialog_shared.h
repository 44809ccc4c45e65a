// What the Load Excel File dialog's procedure and its command builder
// share. Private to the dialog code.
#pragma once

#include "load_dialog.h"

#include <cstdint>

namespace tabrin {

// The Path list's first item: no symbolic path.
inline constexpr const char* kNoPath = "_none_";

// Copies a sheet's name into the options' worksheet name (cut to 255
// characters).
void SetSheetNameOption(SheetLoadOptions& options, const char* name);

// The item's whole text as a whole number: a number written any way the
// host reads one ("1e3", "2.5"), cut toward zero and held to 32 bits; 1 when
// the text is not a number, or has more than blanks after one, or is NaN or
// an infinity. (The host's own reading stops where the digits stop, so that
// "1e300" would be 1.)
int32_t GetWholeNumberItem(HWND dialog, int item, int32_t* value);

// Takes the range (items 16 and 18) and, with names from a row, the names
// row (item 28) from the dialog into the options: 10007 or 10015 for the
// range, 10016 for the names row, the options unchanged then. With `beep`
// a failure also sounds the warning beep and selects the failing item.
int32_t ValidateDialogRange(HWND dialog, SheetLoadOptions& options, bool beep);

}  // namespace tabrin
