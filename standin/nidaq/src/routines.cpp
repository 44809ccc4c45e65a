// The driver routines. Each one is logged first; an injected status is
// answered in place of the work; a device argument must name a slot that
// holds a board (unknownDeviceError otherwise). Output arguments are written
// only on success.
#include "driver_state.h"

#include <nidaq_driver.h>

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
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    Board* board = BoardIn(device);
    int16_t code = 0;
    auto found = board->channels.find(channel);
    if (found != board->channels.end() && !found->second.codes.empty()) {
        standin::nidaq::ChannelCodes& source = found->second;
        code = source.codes[source.next];
        source.next = (source.next + 1) % source.codes.size();
    }
    *reading = code;
    return call.Finish(0);
}

int16_t Clear_Acquisition(int16_t device) {
    Call call(69, "Clear_Acquisition", Args({device}));
    return call.Finish(Refusal(call, device));
}

int16_t DAQ_DB_Config(int16_t device, int16_t doubleBuffered) {
    Call call(74, "DAQ_DB_Config", Args({device, doubleBuffered}));
    return call.Finish(Refusal(call, device));
}

int16_t Waveform_Group_Control(int16_t device, int16_t group, int16_t operation) {
    Call call(126, "Waveform_Group_Control", Args({device, group, operation}));
    return call.Finish(Refusal(call, device));
}

int16_t DAQ_StopTrigger_Config(int16_t device, int16_t mode, uint32_t samplesAfter) {
    Call call(160, "DAQ_StopTrigger_Config", Args({device, mode, samplesAfter}));
    return call.Finish(Refusal(call, device));
}

int16_t Counter_Control(int16_t device, uint32_t counter, uint32_t action) {
    Call call(185, "Counter_Control", Args({device, counter, action}));
    return call.Finish(Refusal(call, device));
}

int16_t Get_DAQ_Device_Info(int16_t device, uint32_t infoType, uint32_t* value) {
    Call call(203, "Get_DAQ_Device_Info", Args({device, infoType}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    Board* board = BoardIn(device);
    auto found = board->info.find(infoType);
    if (found == board->info.end()) return call.Finish(kInvalidValueError);
    *value = found->second;
    return call.Finish(0);
}

}  // extern "C"
