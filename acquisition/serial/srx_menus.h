// The SRX menu and its two port submenus.
#pragma once

#include <cstdint>

namespace srx {

// Message 10: the host menu id and item of the choice.
void HandleSrxMenuItem(int32_t hostMenuID, int32_t item);
// Message 11.
void UpdateSrxMenus();
// Start-up: both port submenus hold every installed port, "-" and
// "Off Line".
void RebuildPortMenus();
// Clean-up: items 6 to 10 and 14 disabled, no check marks left.
void DisableSrxMenus();

// Menu items 6 and 7 (and the host's save-as and insert commands).
void SaveTerminalText();
void InsertFileIntoTerminal();

}  // namespace srx
