// What a board runs in the background between the call that starts it and
// the one that ends it: an acquisition (a scan, repeated fill, FIFO stream
// or triggered reading), the waveform generator, a general-purpose
// counter's buffered counting. A board goes on with it while another board
// is reset and configured, so the functions that stop, pause, check or
// reset it name by their slot the board that runs it, which need not be
// the configured one.
#pragma once

#include "function_table.h"

#include <cstdint>

namespace acqor {

enum class Activity { Acquisition, Generator, Counter };

struct ActivityEnding {
    Fn function;
    Activity activity;
};

// Every function that stops, pauses, checks or resets an activity, with
// the activity it acts on. Each compares its slot through
// EndingNamesItsBoard.
inline constexpr ActivityEnding kActivityEndings[] = {
    {Fn::fAcqor_ResetScan, Activity::Acquisition},
    {Fn::fAcqor_StopFillRepeat, Activity::Acquisition},
    {Fn::fAcqor_ScanFIFOStop, Activity::Acquisition},
    {Fn::fAcqor_ScanWavesCheck, Activity::Acquisition},
    {Fn::fAcqor_ScanCheckandGet, Activity::Acquisition},
    {Fn::fAcqor_WFStop, Activity::Generator},
    {Fn::fAcqor_WFRestart, Activity::Generator},
    {Fn::fAcqor_WFReset, Activity::Generator},
    {Fn::fAcqor_WF_Check, Activity::Generator},
    {Fn::fAcqor_GPCTR_Counting_Finished, Activity::Counter},
    {Fn::fAcqor_GPCTR_Watch, Activity::Counter},
};

// The slot check of the functions of kActivityEndings, on their first
// parameter: the slot must name the board that runs the activity (for a
// counter, a board that holds a buffer of the counter its second parameter
// names) or, while no board runs it, the configured board. Otherwise error
// 10055 and the failed result are recorded: nothing else is done, and what
// another board runs goes on.
bool EndingNamesItsBoard(FunctionParams& params, double failedResult);

}  // namespace acqor
