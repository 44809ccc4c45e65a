// Naming the boards: the table of NI-DAQ device type codes, and the
// functions that find boards in the slots before one is configured.
#pragma once

#include "function_table.h"

#include <cstdint>

namespace acqor {

struct BoardType {
    int32_t code;
    const char* name;
};

// 104 rows by device type code, then the end row {-2, "Unknown DAQ board"}.
extern const BoardType BoardTypeTable[];
constexpr int kBoardTypeCount = 104;
constexpr int32_t kBoardTypeEnd = -2;

constexpr uint32_t kDeviceTypeCodeItem = 15300;  // ND_DEVICE_TYPE_CODE
constexpr int kFirstSlot = 1;
constexpr int kLastSlot = 16;
constexpr int kBoardNameSize = 256;

// The slot's device type code from the driver; -1 when the driver refuses.
// Returns the driver's status.
int32_t GetDeviceType(int16_t slot, int32_t* type);

// The board's name into a buffer of kBoardNameSize bytes; returns the
// driver's status.
int32_t BoardNameOf(int16_t slot, char* buffer);

// "%d;" for each slot from 1 to 16 holding a board of that type (any board
// whose query succeeds for -1), into a buffer of at least 64 bytes.
void ListSlots(int32_t type, char* buffer);

int32_t fAcqor_ListBoards(FunctionParams& params);
int32_t fAcqor_BoardName(FunctionParams& params);
int32_t fAcqor_BoardID(FunctionParams& params);
int32_t fAcqor_CurrentSlot(FunctionParams& params);

}  // namespace acqor
