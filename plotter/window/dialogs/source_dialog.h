// What the dialogs that choose waves share: the type-and-size text shown
// beside a wave list, and putting the chosen wave into a window's slot.
#pragma once

#include "modal_dialog.h"
#include "plot_window.h"

#include <orvik/waves.h>

#include <cstdint>

namespace dalvex {

constexpr int32_t kWaveInfoBytes = 256;

// The wave's number type and dimension sizes as the lists' info texts show
// them: "SP   (44, 44)", "DP   100", "UI8   (640, 480)", "Text 12" (type
// names padded to five characters; text waves name no other bits). At most
// 249 characters, the sizes cut where they would go beyond.
void FormatWaveTypeAndSize(char* text /* kWaveInfoBytes */, WaveHandle wave);

// The wave named by the entry selected in a drop-down list: false when the
// list has nothing selected; otherwise true, with null when the entry names
// no wave ("_none_", a wave deleted since).
bool SelectedWave(ModalDialog& dialog, int32_t list, WaveHandle* wave);

// The info item shows the type and sizes of the wave selected in the list;
// it is empty when the selection names no wave.
void ShowSelectedWaveInfo(ModalDialog& dialog, int32_t list, int32_t info);

// Puts the wave into the slot with the data folder current now; null
// empties the slot.
void StoreSlotWave(SourceSlot& slot, WaveHandle wave);

}  // namespace dalvex
