// The driver routines. Each one is logged first; an injected status is
// answered in place of the work; a device argument must name a slot that
// holds a board (unknownDeviceError otherwise). Output arguments are written
// only on success.
#include "driver_state.h"

#include <nidaq_driver.h>

#include <cmath>
#include <string>

using standin::nidaq::Args;
using standin::nidaq::Board;
using standin::nidaq::BoardIn;
using standin::nidaq::Call;
using standin::nidaq::kInvalidValueError;
using standin::nidaq::kUnknownDeviceError;
using standin::nidaq::State;

namespace {

// The common start of the routines that address a board: the injected
// status, else unknownDeviceError for a slot without one, else 0.
int16_t Refusal(const Call& call, int16_t device) {
    if (call.Injected() != 0) return call.Injected();
    if (BoardIn(device) == nullptr) return kUnknownDeviceError;
    return 0;
}

// The same for a routine that addresses one analog input of the board:
// then badChanError for an input the board does not have.
int16_t InputRefusal(const Call& call, int16_t device, int16_t channel) {
    if (int16_t refused = Refusal(call, device)) return refused;
    if (!standin::nidaq::HasAnalogInput(*BoardIn(device), channel)) return standin::nidaq::kBadChannelError;
    return 0;
}

}  // namespace

extern "C" {

int16_t Init_Board(int16_t device, int16_t* deviceTypeCode) {
    Call call(2, "Init_Board", Args({device}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    *deviceTypeCode = BoardIn(device)->typeCode;
    return call.Finish(0);
}

int16_t Get_Driver_Version(uint32_t* version) {
    Call call(8, "Get_Driver_Version", "");
    if (call.Injected() != 0) return call.Finish(call.Injected());
    *version = State().version;
    return call.Finish(0);
}

int16_t Clear_Conversions(int16_t device) {
    Call call(15, "Clear_Conversions", Args({device}));
    return call.Finish(Refusal(call, device));
}

int16_t Read_Channel(int16_t device, int16_t channel, int16_t gain, int16_t* reading) {
    Call call(16, "Read_Channel", Args({device, channel, gain}));
    if (int16_t refused = InputRefusal(call, device, channel)) return call.Finish(refused);
    *reading = standin::nidaq::NextCode(*BoardIn(device), channel);
    return call.Finish(0);
}

int16_t Arm_Conversion(int16_t device, int16_t channel, int16_t gain) {
    Call call(18, "Arm_Conversion", Args({device, channel, gain}));
    if (int16_t refused = InputRefusal(call, device, channel)) return call.Finish(refused);
    Board* board = BoardIn(device);
    board->conversion = {true, channel, board->conversionChecks};
    return call.Finish(0);
}

// A conversion stays armed after it is done: every later check gives the
// channel's next code again, as a board that keeps converting would.
int16_t Check_Conversion(int16_t device, int16_t* done, int16_t* reading) {
    Call call(19, "Check_Conversion", Args({device}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    standin::nidaq::ArmedConversion& conversion = BoardIn(device)->conversion;
    if (!conversion.armed) return call.Finish(standin::nidaq::kNoSetupError);
    if (conversion.checksLeft > 0) {
        --conversion.checksLeft;
        *done = 0;
        *reading = 0;
        return call.Finish(0);
    }
    *done = 1;
    *reading = standin::nidaq::NextCode(*BoardIn(device), conversion.channel);
    return call.Finish(0);
}

int16_t Write_Channel(int16_t device, int16_t channel, int16_t value) {
    Call call(30, "Write_Channel", Args({device, channel, value}));
    return call.Finish(Refusal(call, device));
}

// volts = code x span / 65536 / gain x adjustment + offset, the code read as
// unsigned on a unipolar input; gain code -1 stands for 0.5 and codes below
// 1 for 1.
int16_t Reading_To_Volts(int16_t device, int16_t channel, int16_t gain, double gainAdjustment, double offset,
                         int16_t reading, double* volts) {
    Call call(157, "Reading_To_Volts",
              Args({device, channel, gain}) + ", " + standin::nidaq::Arg(gainAdjustment) + ", " +
                  standin::nidaq::Arg(offset) + ", " + std::to_string(reading));
    if (int16_t refused = InputRefusal(call, device, channel)) return call.Finish(refused);
    const Board* board = BoardIn(device);
    const double code = board->inputUnipolar ? double(uint16_t(reading)) : double(reading);
    const double factor = gain == -1 ? 0.5 : gain < 1 ? 1.0 : double(gain);
    // The span spreads over the codes of the board's converter.
    const auto bits = board->info.find(standin::nidaq::kAdcResolutionItem);
    const uint32_t resolution = bits != board->info.end() && bits->second >= 1 && bits->second <= 16
                                    ? bits->second
                                    : standin::nidaq::kDefaultAdcResolution;
    *volts = code * board->inputSpan / std::ldexp(1.0, int(resolution)) / factor * gainAdjustment + offset;
    return call.Finish(0);
}

int16_t Configure_Inputs(int16_t device, int16_t channel, int16_t mode, int16_t span, int16_t polarity,
                         int16_t driveAisense) {
    Call call(158, "Configure_Inputs", Args({device, channel, mode, span, polarity, driveAisense}));
    // -1 configures every input.
    const int16_t refused = channel == -1 ? Refusal(call, device) : InputRefusal(call, device, channel);
    if (refused != 0) return call.Finish(refused);
    Board* board = BoardIn(device);
    board->inputSpan = span;
    board->inputUnipolar = polarity != 0;
    return call.Finish(0);
}

int16_t Configure_Output(int16_t device, int16_t channel, int16_t unipolar, int16_t externalReference,
                         double referenceVolts, int16_t updateMode) {
    Call call(161, "Configure_Output",
              Args({device, channel, unipolar, externalReference}) + ", " + standin::nidaq::Arg(referenceVolts) +
                  ", " + std::to_string(updateMode));
    return call.Finish(Refusal(call, device));
}

// Nothing running answers noTransferInProgError.
int16_t Clear_Acquisition(int16_t device) {
    Call call(69, "Clear_Acquisition", Args({device}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    Board& board = *BoardIn(device);
    standin::nidaq::Acquisition& a = board.acquisition;
    // A triggered conversion is the board's acquisition too: it ends here.
    const bool armed = board.conversion.armed;
    board.conversion.armed = false;
    if (!a.running) return call.Finish(armed ? 0 : standin::nidaq::kNoTransferInProgressError);
    standin::nidaq::CatchUp(board);
    a = standin::nidaq::Acquisition{};
    return call.Finish(0);
}

int16_t DAQ_DB_Config(int16_t device, int16_t doubleBuffered) {
    Call call(74, "DAQ_DB_Config", Args({device, doubleBuffered}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    BoardIn(device)->doubleBuffering = doubleBuffered != 0;
    return call.Finish(0);
}

int16_t DAQ_StopTrigger_Config(int16_t device, int16_t mode, uint32_t samplesAfter) {
    Call call(160, "DAQ_StopTrigger_Config", Args({device, mode, samplesAfter}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    Board* board = BoardIn(device);
    board->stopTrigger = mode != 0;
    board->samplesAfterStopTrigger = mode != 0 ? samplesAfter : 0;
    return call.Finish(0);
}

int16_t Get_DAQ_Device_Info(int16_t device, uint32_t infoType, uint32_t* value) {
    Call call(203, "Get_DAQ_Device_Info", Args({device, infoType}));
    // A routine of newer drivers.
    if (call.Injected() == 0 && State().oldDriverStatus != 0) return call.Finish(State().oldDriverStatus);
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    Board* board = BoardIn(device);
    auto found = board->info.find(infoType);
    if (found == board->info.end()) return call.Finish(kInvalidValueError);
    *value = found->second;
    return call.Finish(0);
}

}  // extern "C"
