/*
 * Routes a call from the host, given as a function index and a raw parameter block, to the C++
 * function that carries it out. A table built at compile time maps indices to functions, and two
 * gates ahead of it, one on mode and stored error, the other on board reset, can end a call before
 * its function runs. AcqorMode and ErrorState link successive calls: an error left by one command
 * decides whether later ones in the same text run. fAcqor_Mode passes the first gate in every
 * state, which makes it the way out of skipping.
 */
#include "function_dispatch.h"

#include "acqor_common.h"
#include "board_description.h"
#include "board_reset.h"
#include "board_types.h"
#include "counters.h"
#include "device_functions.h"
#include "digital_io.h"
#include "error_state.h"
#include "fifo_streaming.h"
#include "interval_counters.h"
#include "param_constants.h"
#include "plugin_entry.h"
#include "scan_functions.h"
#include "single_point.h"
#include "waveform_generation.h"

#include <orvik/numeric_conversion.h>

#include <array>
#include <cmath>
#include <string>

namespace acqor {

// Set by fAcqor_Mode to whatever integer it is given, so values outside the named modes can occur;
// they neither skip calls nor raise the alert. The dispatcher itself makes just one change, from
// kModeDialogDoIt to kModeDialogFailed.
int32_t AcqorMode = kModeNormal;

namespace {

// The braces start every slot as null, so an index without an assignment stays null and the
// dispatcher answers -1 for it. Slots are addressed through Fn, so the order of the assignments
// doesn't matter.
constexpr std::array<AcqorFunction, kFunctionCount> MakeFunctions() {
    std::array<AcqorFunction, kFunctionCount> f{};
    f[Index(Fn::fAcqor_ErrorString)] = &fAcqor_ErrorString;
    f[Index(Fn::fAcqor_SetDemoMode)] = &fAcqor_SetDemoMode;
    f[Index(Fn::fAcqor_BoardReset)] = &fAcqor_BoardReset;
    f[Index(Fn::fAcqor_SetInputTrigger)] = &fAcqor_SetInputTrigger;
    f[Index(Fn::fAcqor_SetOutputChans)] = &fAcqor_SetOutputChans;
    f[Index(Fn::fAcqor_SetCounters)] = &fAcqor_SetCounters;
    f[Index(Fn::fAcqor_SetInputChans)] = &fAcqor_SetInputChans;
    f[Index(Fn::fAcqor_ListBoards)] = &fAcqor_ListBoards;
    f[Index(Fn::fAcqor_BoardName)] = &fAcqor_BoardName;
    f[Index(Fn::fAcqor_BoardID)] = &fAcqor_BoardID;
    f[Index(Fn::fAcqor_CurrentSlot)] = &fAcqor_CurrentSlot;
    // These queries share one handler. The FunctionParams it receives carries the function index,
    // which tells the queries apart.
    for (Fn query : {Fn::fAcqor_NumAnalogInputChans, Fn::fAcqor_NumAnalogOutputChans, Fn::fAcqor_HasGainPerChan,
                     Fn::fAcqor_AnalogInputRes, Fn::fAcqor_AnalogOutputRes, Fn::fAcqor_HasExtInputTrigger,
                     Fn::fAcqor_HasExtInputGate, Fn::fAcqor_HasExtInputTimebase, Fn::fAcqor_HasExtScanClock,
                     Fn::fAcqor_MultipleInputOptionsOK, Fn::fAcqor_IntervalScanningOK,
                     Fn::fAcqor_InputConversionFactor, Fn::fAcqor_InputHighV, Fn::fAcqor_InputLowV})
        f[Index(query)] = &QueryBoardField;
    f[Index(Fn::fAcqor_Mode)] = &fAcqor_Mode;
    f[Index(Fn::fAcqor_InputConfig)] = &fAcqor_InputConfig;
    f[Index(Fn::fAcqor_OutputConfig)] = &fAcqor_OutputConfig;
    f[Index(Fn::fAcqor_ReadChan)] = &fAcqor_ReadChan;
    f[Index(Fn::fAcqor_WriteChan)] = &fAcqor_WriteChan;
    f[Index(Fn::fAcqor_ReadTrig)] = &fAcqor_ReadTrig;
    f[Index(Fn::fAcqor_ReadCheck)] = &fAcqor_ReadCheck;
    f[Index(Fn::fAcqor_SetUpdateLimit)] = &fAcqor_SetUpdateLimit;
    f[Index(Fn::fAcqor_ScanWaves)] = &fAcqor_ScanWaves;
    f[Index(Fn::fAcqor_ScanAsyncStart)] = &fAcqor_ScanAsyncStart;
    f[Index(Fn::fAcqor_ScanWavesCheck)] = &fAcqor_ScanWavesCheck;
    f[Index(Fn::fAcqor_ResetScan)] = &fAcqor_ResetScan;
    f[Index(Fn::fAcqor_ScanOnce)] = &fAcqor_ScanOnce;
    f[Index(Fn::fAcqor_ScanCheckandGet)] = &fAcqor_ScanCheckandGet;
    f[Index(Fn::fAcqor_ScanWavesRepeat)] = &fAcqor_ScanWavesRepeat;
    f[Index(Fn::fAcqor_StopFillRepeat)] = &fAcqor_StopFillRepeat;
    // Digital I/O, counters, routing, calibration, device information and
    // the parameter constants.
#define ACQOR_THIN(name) f[Index(Fn::name)] = &name;
    // The macro uses one spelling for both the Fn enumerator and the handler, so the two names
    // must match exactly. Fn is a scoped enum, which keeps the enumerator from hiding the
    // function.
    ACQOR_THIN(fAcqor_DIG_Line_Config) ACQOR_THIN(fAcqor_DIG_In_Line) ACQOR_THIN(fAcqor_DIG_Out_Line)
    ACQOR_THIN(fAcqor_DIG_Port_Config) ACQOR_THIN(fAcqor_DIG_In_Port) ACQOR_THIN(fAcqor_DIG_Out_Port)
    ACQOR_THIN(fAcqor_DIG_Grp_Config) ACQOR_THIN(fAcqor_DIG_Grp_Mode) ACQOR_THIN(fAcqor_DIG_Grp_Status)
    ACQOR_THIN(fAcqor_DIG_In_Group) ACQOR_THIN(fAcqor_DIG_Out_Group)
    ACQOR_THIN(fAcqor_CTR_Config) ACQOR_THIN(fAcqor_CTR_EvCount) ACQOR_THIN(fAcqor_CTR_EvRead)
    ACQOR_THIN(fAcqor_CTR_FOUT_Config) ACQOR_THIN(fAcqor_CTR_Period) ACQOR_THIN(fAcqor_CTR_Pulse)
    ACQOR_THIN(fAcqor_CTR_Reset) ACQOR_THIN(fAcqor_CTR_Restart) ACQOR_THIN(fAcqor_CTR_Square)
    ACQOR_THIN(fAcqor_CTR_State) ACQOR_THIN(fAcqor_CTR_Stop)
    ACQOR_THIN(fAcqor_GPCTR_Change_Parameter) ACQOR_THIN(fAcqor_GPCTR_Config_Buffer)
    ACQOR_THIN(fAcqor_GPCTR_Control) ACQOR_THIN(fAcqor_GPCTR_Set_Application) ACQOR_THIN(fAcqor_GPCTR_Watch)
    ACQOR_THIN(fAcqor_GPCTR_Retrieve_Data) ACQOR_THIN(fAcqor_GPCTR_Counting_Finished)
    ACQOR_THIN(fAcqor_ICTR_Setup) ACQOR_THIN(fAcqor_ICTR_Read) ACQOR_THIN(fAcqor_ICTR_Reset)
    ACQOR_THIN(fAcqor_Select_Signal) ACQOR_THIN(fAcqor_Calibrate_1200) ACQOR_THIN(fAcqor_Calibrate_E_Series)
    ACQOR_THIN(fAcqor_MIO_Config) ACQOR_THIN(fAcqor_Get_DAQ_Device_Info) ACQOR_THIN(fAcqor_Set_DAQ_Device_Info)
    ACQOR_THIN(fAcqor_Param_Constant) ACQOR_THIN(fAcqor_Param_ConstantName)
    ACQOR_THIN(fAcqor_WaveformGen) ACQOR_THIN(fAcqor_WFStop) ACQOR_THIN(fAcqor_WFRestart)
    ACQOR_THIN(fAcqor_WFReset) ACQOR_THIN(fAcqor_WF_Check)
    ACQOR_THIN(fAcqor_ScanFIFO) ACQOR_THIN(fAcqor_ScanFIFOStop)
#undef ACQOR_THIN
    return f;
}

constexpr std::array<AcqorFunction, kFunctionCount> kFunctions = MakeFunctions();

// The configuration commands, which a failure in the dialog's Do It text
// names in its alert.
constexpr Fn kConfigurationCommands[] = {
    Fn::fAcqor_InputConfig,     Fn::fAcqor_OutputConfig,    Fn::fAcqor_BoardReset,
    Fn::fAcqor_CTR_Config,      Fn::fAcqor_SetInputTrigger, Fn::fAcqor_SetOutputChans,
    Fn::fAcqor_SetCounters,     Fn::fAcqor_SetInputChans,
};

// A command outside kConfigurationCommands adds no name, and the alert then shows the heading
// alone.
void ShowDoItFailure(int32_t index) {
    std::string text = "Offending command is \r";
    for (Fn f : kConfigurationCommands)
        if (Index(f) == index) text += kFunctionTable[index].name;
    ShowConfigurationAlert(text.c_str());
}

}  // namespace

// Null covers both an index out of range and a slot with no function, so a caller can't tell them
// apart.
AcqorFunction FunctionAt(int32_t index) {
    return index >= 0 && index < kFunctionCount ? kFunctions[size_t(index)] : nullptr;
}

// The range check comes before anything else because the offsets in FunctionParams and the gates
// below index kFunctionTable unchecked. Each later exit that doesn't run the function must dispose
// of the text parameters first, since the function would have owned them; otherwise their handles
// leak.
int32_t CallAcqorFunction(int32_t index, void* block) {
    if (index < 0 || index >= kFunctionCount) return -1;
    FunctionParams params(index, block);

    // After an error in a replay, or in the dialog's Do It text, the rest of
    // the text does nothing until fAcqor_Mode is called.
    const bool skipping = AcqorMode == kModeReplay || AcqorMode == kModeDialogFailed;
    // Both conditions are needed: in mode 3 with error code 0, calls run as usual. A skipped call
    // answers 0 and leaves the result slot of the block unwritten.
    if (skipping && ErrorState.code != 0 && index != Index(Fn::fAcqor_Mode)) {
        params.DisposeTexts();
        return 0;
    }
    // Indexing the table directly by function index relies on the static_assert that entry i has
    // index i.
    if (Board.boardReset == 0 && !kFunctionTable[index].beforeReset) {
        params.DisposeTexts();
        SetAcqorError(kErrBoardNotReset, 0);
        return kErrBoardNotReset;
    }
    const AcqorFunction function = kFunctions[size_t(index)];
    if (function == nullptr) {
        params.DisposeTexts();
        return -1;
    }
    const int32_t answer = function(params);
    // The stored error is tested, not the answer, because a function can record an error and still
    // answer 0: fAcqor_Mode does so for NaN. The mode is read after the call, so a call that has
    // just switched to mode 2 is judged under that mode, with the error already cleared. Moving
    // from 2 to 3 keeps the alert from repeating for the rest of the text.
    if (AcqorMode == kModeDialogDoIt && ErrorState.code != 0) {
        AcqorMode = kModeDialogFailed;
        ShowDoItFailure(index);
    }
    return answer;
}

// Having the host call through message 14 matters because the gates and the disposal of texts are
// in CallAcqorFunction; a direct call to a handler would bypass them.
int32_t AcqorFunctionAddress(int32_t) { return 0; }

// (mode): any integer is stored; a mode other than 0 starts from a clear
// error state. No number names no mode: 10003 and result 1, and the mode
// stays as it was.
int32_t fAcqor_Mode(FunctionParams& params) {
    const double number = params.Number(0);
    // NaN has to be caught before the conversion, as it has no integer value. The failure reaches
    // the caller through the result and the error state, while the answer to the host stays 0.
    if (std::isnan(number)) {
        SetAcqorError(kErrBadValue, 0);
        params.SetResult(1);
        return 0;
    }
    const int32_t mode = TruncateHeldToInt32(number);
    // Without this, an error from earlier work would make the first call of a new replay (mode 1)
    // be skipped. Going back to mode 0 keeps the stored error, so it can still be read after the
    // text has ended.
    if (mode != kModeNormal) SetAcqorError(0, 0);
    AcqorMode = mode;
    params.SetResult(0);
    return 0;
}

}  // namespace acqor
