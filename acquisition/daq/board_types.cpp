#include "board_types.h"

#include "acqor_common.h"
#include "board_description.h"
#include "board_reset.h"
#include "error_state.h"
#include "number_arguments.h"

#include <nidaq_driver.h>
#include <orvik/numeric_conversion.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace acqor {

const BoardType BoardTypeTable[] = {
    {-1, "Not a National Instruments DAQ device"},
    {0, "AT-MIO-16L-9"},
    {1, "AT-MIO-16L-15"},
    {2, "AT-MIO-16L-25"},
    {4, "AT-MIO-16H-9"},
    {5, "AT-MIO-16H-15"},
    {6, "AT-MIO-16H-25"},
    {7, "PC-DIO-24"},
    {8, "AT-DIO-32F"},
    {11, "AT-MIO-16F-5"},
    {12, "PC-DIO-96"},
    {13, "PC-LPM-16"},
    {14, "PC-TIO-10"},
    {15, "AT-AO-6"},
    {19, "AT-MIO-16X"},
    {20, "AT-MIO-64F-5"},
    {21, "AT-MIO-16DL-9"},
    {22, "AT-MIO-16DL-25"},
    {23, "AT-MIO-16DH-9"},
    {24, "AT-MIO-16DH-25"},
    {25, "AT-MIO-16E-2"},
    {26, "AT-AO-10"},
    {27, "AT-A2150C"},
    {28, "Lab-PC+"},
    {30, "SCXI-1200"},
    {31, "DAQCard-700"},
    {32, "NEC-MIO-16E-4"},
    {33, "DAQPad-1200"},
    {35, "DAQCard-DIO-24"},
    {36, "AT-MIO-16E-4"},
    {37, "AT-MIO-16DE-10"},
    {38, "AT-MIO-64E-3"},
    {39, "AT-MIO-16XE-50"},
    {40, "NEC-AI-16E-4"},
    {41, "NEC-MIO-16XE-50"},
    {42, "NEC-AI-16XE-50"},
    {43, "DAQPad-MIO-16XE-50"},
    {44, "AT-MIO-16E-1"},
    {45, "PC-OPDIO-16"},
    {46, "PC-AO-2DC"},
    {47, "DAQCard-AO-2DC"},
    {48, "DAQCard-1200"},
    {49, "DAQCard-500"},
    {50, "AT-MIO-16XE-10"},
    {51, "AT-AI-16XE-10"},
    {52, "DAQCard-AI-16XE-50"},
    {53, "DAQCard-AI-16E-4"},
    {54, "DAQCard-516"},
    {55, "PC-516"},
    {56, "PC-LPM-16PnP"},
    {57, "Lab-PC-1200"},
    {58, "Lab-PC-1200AI"},
    {59, "VXI-MIO-64E-1"},
    {60, "VXI-MIO-64XE-10"},
    {61, "VXI-AO-48XDC"},
    {62, "VXI-DIO-128"},
    {65, "PC-DIO-24PnP"},
    {66, "PC-DIO-96PnP"},
    {67, "AT-DIO-32HS"},
    {68, "PXI-6533"},
    {69, "DAQArb AT-5411"},
    {75, "DAQPad-6507/6508"},
    {76, "DAQPad-6020E"},
    {200, "PCI-DIO-96"},
    {201, "PCI-1200"},
    {202, "PCI-MIO-16XE-50"},
    {204, "PCI-MIO-16XE-10"},
    {205, "PCI-MIO-16E-1"},
    {206, "PCI-MIO-16E-4"},
    {207, "PXI-6070E"},
    {208, "PXI-6040E"},
    {209, "PXI-6030E"},
    {210, "PXI-6011E"},
    {211, "PCI-DIO-32HS"},
    {212, "DAQArb PCI-5411"},
    {215, "DAQCard-6533 (DAQCard-DIO-32HS)"},
    {220, "PCI-6031E (MIO-64XE-10)"},
    {221, "PCI-6032E (AI-16XE-10)"},
    {222, "PCI-6033E (AI-64XE-10)"},
    {223, "PCI-6071E (MIO-64E-1)"},
    {232, "PCI-6602"},
    {233, "PCI-4451"},
    {234, "PCI-4452"},
    {235, "PCI-4551"},
    {236, "PCI-4552"},
    {240, "PXI-6508"},
    {241, "PCI-6110E"},
    {244, "PCI-6111E"},
    {261, "PCI-6711"},
    {262, "PXI-6711"},
    {263, "PCI-6713"},
    {264, "PCI-6713"},
    {265, "PCI-6704"},
    {266, "PXI-6704"},
    {267, "PCI-6023E"},
    {268, "PXI-6023E"},
    {269, "PCI-6024E"},
    {270, "PXI-6024E"},
    {271, "PCI-6025E"},
    {272, "PXI-6025E"},
    {273, "PCI-6052E"},
    {274, "PXI-6052E"},
    {275, "DAQPad-6070E for 1394"},
    {276, "DAQPad-6052E for 1394"},
    {kBoardTypeEnd, "Unknown DAQ board"},
};

static_assert(sizeof BoardTypeTable / sizeof BoardTypeTable[0] == kBoardTypeCount + 1);

int32_t GetDeviceType(int16_t slot, int32_t* type) {
    uint32_t value = 0;
    const int16_t status = Get_DAQ_Device_Info(slot, kDeviceTypeCodeItem, &value);
    *type = status != 0 ? -1 : int32_t(value);
    return status;
}

namespace {

// The name of the board the driver answered `status` and `type` for.
void NameBoard(int32_t status, int32_t type, char* buffer) {
    if (status == kStatusUnknownDevice) {
        std::strcpy(buffer, "Not a known National Instruments DAQ Board");
    } else if (status != 0) {
        std::snprintf(buffer, kBoardNameSize, "Get_DAQ_Device_Info error: %d", int(status));
    } else {
        const BoardType* row = BoardTypeTable;
        while (row->code != kBoardTypeEnd && row->code != type) ++row;
        std::strcpy(buffer, row->name);
    }
}

}  // namespace

int32_t BoardNameOf(int16_t slot, char* buffer) {
    int32_t type = 0;
    const int32_t status = GetDeviceType(slot, &type);
    NameBoard(status, type, buffer);
    return status;
}

void ListSlots(int32_t type, char* buffer) {
    buffer[0] = '\0';
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        int32_t found = 0;
        const int32_t status = GetDeviceType(int16_t(slot), &found);
        const bool listed = type == -1 ? status == 0 : found == type;
        if (listed) std::sprintf(buffer + std::strlen(buffer), "%d;", slot);
    }
}

// (type) -> text
int32_t fAcqor_ListBoards(FunctionParams& params) {
    SetAcqorError(0, 0);
    char list[64] = "";
    // No number is no type, and not the -1 that lists every board: it lists
    // nothing, with 10003. A type beyond 32 bits is held at their end, a
    // type no board has.
    const double type = params.Number(0);
    if (std::isnan(type)) SetAcqorError(kErrBadValue, 0);
    else ListSlots(TruncateHeldToInt32(type), list);
    // Demo mode pretends a board in slot 5 when the driver has none.
    if (DemoMode != 0 && list[0] == '\0') std::strcpy(list, "5;");
    Handle text = NewTextHandle(list, std::strlen(list) + 1);
    params.SetTextResult(text);
    return text == nullptr ? 1 : 0;
}

// (slot) -> text; leaves the error state as it is. A slot number that is no
// 16-bit value names no slot: the driver is not asked (its low bits could
// name another board), and the name is that of a slot without a board.
int32_t fAcqor_BoardName(FunctionParams& params) {
    char name[kBoardNameSize];
    NumberArguments numbers(params);
    const int16_t slot = numbers.Short(0);
    if (DemoMode != 0) std::strcpy(name, "DEMO_MODE");
    else if (!numbers.Fit()) NameBoard(kStatusUnknownDevice, -1, name);
    else BoardNameOf(slot, name);
    params.SetTextResult(NewTextHandle(name, std::strlen(name)));
    return 0;
}

// (slot) -> the device type code, -1 when the driver refuses (not an error)
// or the slot number is no 16-bit value.
int32_t fAcqor_BoardID(FunctionParams& params) {
    SetAcqorError(0, 0);
    NumberArguments numbers(params);
    const int16_t slot = numbers.Short(0);
    double id = -1;
    uint32_t value = 0;
    if (numbers.Fit() && Get_DAQ_Device_Info(slot, kDeviceTypeCodeItem, &value) == 0) id = value;
    params.SetResult(id);
    return 0;
}

// () -> the configured slot once a board reset succeeded, else 0
int32_t fAcqor_CurrentSlot(FunctionParams& params) {
    SetAcqorError(0, 0);
    params.SetResult(Board.boardReset != 0 ? double(Board.SlotNumber) : 0.0);
    return 0;
}

}  // namespace acqor
