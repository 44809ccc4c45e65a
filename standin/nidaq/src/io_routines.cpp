// The digital, counter, routing, calibration and device-information
// routines. As the others: logged first, an injected status answered in
// place of the work, unknownDeviceError for a slot without a board, output
// arguments written only on success. The routines of newer drivers answer
// the old-driver status when one is set.
#include "driver_state.h"

#include <nidaq_driver.h>

#include <string>

using standin::nidaq::Arg;
using standin::nidaq::Args;
using standin::nidaq::Board;
using standin::nidaq::BoardIn;
using standin::nidaq::Call;
using standin::nidaq::kInvalidValueError;
using standin::nidaq::kUnknownDeviceError;
using standin::nidaq::State;

namespace {

// Parameter constants the counters answer with or act on.
constexpr uint32_t kArm = 11100;             // ND_ARM
constexpr uint32_t kArmed = 11200;           // ND_ARMED
constexpr uint32_t kAvailablePoints = 11500; // ND_AVAILABLE_POINTS
constexpr uint32_t kCount = 13200;           // ND_COUNT
constexpr uint32_t kDisarm = 15450;          // ND_DISARM
constexpr uint32_t kReset = 31200;           // ND_RESET
constexpr uint32_t kYes = 39100;             // ND_YES
constexpr uint32_t kNo = 26200;              // ND_NO

// A result of 0 means the call may proceed, which lets callers test it in an if. The injected
// status comes first, so it is answered even for an empty slot. After 0, BoardIn gives a board for
// this device, and Io depends on that.
int16_t Refusal(const Call& call, int16_t device) {
    if (call.Injected() != 0) return call.Injected();
    if (BoardIn(device) == nullptr) return kUnknownDeviceError;
    return 0;
}

// The same for the routines an older driver lacks.
int16_t NewerRefusal(const Call& call, int16_t device) {
    // The old-driver status sits between the two other checks: an injected status still wins over
    // it, but it hides whether the slot holds a board, as a driver lacking the routine would never
    // look.
    if (call.Injected() != 0) return call.Injected();
    if (State().oldDriverStatus != 0) return State().oldDriverStatus;
    if (BoardIn(device) == nullptr) return kUnknownDeviceError;
    return 0;
}

// Dereferences BoardIn without a test, so call it only after Refusal or NewerRefusal has answered
// 0. The reference is to the board's live state, and writes through it last beyond the call.
standin::nidaq::IoState& Io(int16_t device) { return BoardIn(device)->io; }

// A routine whose work is only to be logged.
int16_t Plain(int ordinal, const char* routine, int16_t device, std::initializer_list<long long> args) {
    // The Call is built before the refusal is worked out, so a refused call is in the log too,
    // with the status it was given.
    Call call(ordinal, routine, Args(args));
    return call.Finish(Refusal(call, device));
}

// Takes finished text where Plain takes a list, because Args holds only integers and the
// calibration routines have to append doubles formatted by Arg.
int16_t PlainNewer(int ordinal, const char* routine, int16_t device, std::string args) {
    Call call(ordinal, routine, std::move(args));
    return call.Finish(NewerRefusal(call, device));
}

}  // namespace

namespace standin::nidaq {

// Replaces the counter's whole script and rewinds it to the first count. An empty slot is passed
// over silently, and an empty list makes CTR_EvRead answer 0.
void SetEventCounts(int slot, int counter, std::vector<uint32_t> counts) {
    if (Board* board = BoardIn(slot)) board->io.eventCounters[counter] = EventCounter{std::move(counts), 0};
}

// The value at index k of a filled counter buffer: 1000, 1007, 1014 for k = 0, 1, 2.
// Counter_Control writes exactly these, so a reader can compare a buffer against this function.
uint32_t CounterSequenceValue(uint32_t k) { return 1000 + 7 * k; }

// One status serves all boards. Setting 0 makes the newer routines work again; other values stop
// them before they touch any counter or device item.
void SetOldDriver(int16_t status) { State().oldDriverStatus = status; }

}  // namespace standin::nidaq

extern "C" {

// ---- digital ------------------------------------------------------------------

int16_t DIG_In_Line(int16_t device, int16_t port, int16_t line, int16_t* state) {
    Call call(33, "DIG_In_Line", Args({device, port, line}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    if (line < 0 || line > 15) return call.Finish(kInvalidValueError);
    *state = int16_t((Io(device).ports[port] >> line) & 1);
    return call.Finish(0);
}

// Reads the same stored pattern the output routines write, so a port gives back its own output.
// The bits are kept through the signed type: 0xFFFF comes out as -1.
int16_t DIG_In_Prt(int16_t device, int16_t port, int16_t* pattern) {
    Call call(34, "DIG_In_Prt", Args({device, port}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    *pattern = int16_t(Io(device).ports[port]);
    return call.Finish(0);
}

int16_t DIG_Line_Config(int16_t device, int16_t port, int16_t line, int16_t direction) {
    // The direction is logged but not stored, so it does not affect what the port's lines later
    // read or accept.
    return Plain(35, "DIG_Line_Config", device, {device, port, line, direction});
}

int16_t DIG_Out_Line(int16_t device, int16_t port, int16_t line, int16_t state) {
    Call call(36, "DIG_Out_Line", Args({device, port, line, state}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    if (line < 0 || line > 15) return call.Finish(kInvalidValueError);
    // A reference into the map, created as 0 on first use, so that the change below is stored and
    // the port's other lines keep their state.
    uint16_t& latch = Io(device).ports[port];
    const uint16_t bit = uint16_t(1u << line);
    latch = state != 0 ? uint16_t(latch | bit) : uint16_t(latch & ~bit);
    return call.Finish(0);
}

int16_t DIG_Out_Prt(int16_t device, int16_t port, int16_t pattern) {
    Call call(37, "DIG_Out_Prt", Args({device, port, pattern}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    // Replaces all 16 lines at once; the signed argument is taken as bits, so -1 sets every line.
    Io(device).ports[port] = uint16_t(pattern);
    return call.Finish(0);
}

int16_t DIG_Prt_Config(int16_t device, int16_t port, int16_t mode, int16_t direction) {
    return Plain(38, "DIG_Prt_Config", device, {device, port, mode, direction});
}

int16_t DIG_Grp_Config(int16_t device, int16_t group, int16_t groupSize, int16_t port, int16_t direction) {
    // The ports that make up the group are not recorded. Groups and ports are stored apart, so a
    // pattern written to a group does not show on a port.
    return Plain(40, "DIG_Grp_Config", device, {device, group, groupSize, port, direction});
}

int16_t DIG_Grp_Mode(int16_t device, int16_t group, int16_t signalType, int16_t edge, int16_t requestPolarity,
                     int16_t acknowledgePolarity, int16_t settleTime) {
    return Plain(41, "DIG_Grp_Mode", device,
                 {device, group, signalType, edge, requestPolarity, acknowledgePolarity, settleTime});
}

int16_t DIG_Grp_Status(int16_t device, int16_t group, int16_t* status) {
    // The status is a constant 1 whatever the group's configuration or earlier transfers, so a
    // caller waiting for it goes on at the first check.
    Call call(42, "DIG_Grp_Status", Args({device, group}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    *status = 1;
    return call.Finish(0);
}

int16_t DIG_In_Grp(int16_t device, int16_t group, uint32_t* pattern) {
    Call call(43, "DIG_In_Grp", Args({device, group}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    *pattern = Io(device).groups[group];
    return call.Finish(0);
}

int16_t DIG_Out_Grp(int16_t device, int16_t group, int32_t pattern) {
    Call call(44, "DIG_Out_Grp", Args({device, group, pattern}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    // Stored as 32 raw bits, which DIG_In_Grp returns unsigned: writing -1 reads back as
    // 0xFFFFFFFF.
    Io(device).groups[group] = uint32_t(pattern);
    return call.Finish(0);
}

// ---- event counters -----------------------------------------------------------------

int16_t CTR_Config(int16_t device, int16_t counter, int16_t edgeMode, int16_t gateMode, int16_t outputType,
                   int16_t outputPolarity) {
    return Plain(87, "CTR_Config", device, {device, counter, edgeMode, gateMode, outputType, outputPolarity});
}

int16_t CTR_EvCount(int16_t device, int16_t counter, int16_t timebase, int16_t continuous) {
    return Plain(88, "CTR_EvCount", device, {device, counter, timebase, continuous});
}

int16_t CTR_EvRead(int16_t device, int16_t counter, int16_t* overflow, uint16_t* count) {
    Call call(89, "CTR_EvRead", Args({device, counter}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    // Stays 0 for a counter that has no script, which then reads as count 0 without overflow.
    uint32_t value = 0;
    // Looked up with find, so reading an unscripted counter adds no entry for it.
    auto found = Io(device).eventCounters.find(counter);
    if (found != Io(device).eventCounters.end() && !found->second.counts.empty()) {
        standin::nidaq::EventCounter& c = found->second;
        value = c.counts[c.next];
        // The index stops at the last count, which keeps it valid and repeats that count. With
        // counts 5 and 70000, the first read gives 5 without overflow; the second and later ones
        // give overflow 1 and count 4464, which is 70000 - 65536.
        if (c.next + 1 < c.counts.size()) ++c.next;
    }
    *overflow = value > 0xFFFF ? 1 : 0;
    *count = uint16_t(value);
    return call.Finish(0);
}

int16_t CTR_FOUT_Config(int16_t device, int16_t port, int16_t mode, int16_t timebase, int16_t division) {
    return Plain(90, "CTR_FOUT_Config", device, {device, port, mode, timebase, division});
}

int16_t CTR_Period(int16_t device, int16_t counter, int16_t timebase) {
    return Plain(91, "CTR_Period", device, {device, counter, timebase});
}

int16_t CTR_Pulse(int16_t device, int16_t counter, int16_t timebase, uint16_t delay, uint16_t width) {
    return Plain(93, "CTR_Pulse", device, {device, counter, timebase, delay, width});
}

int16_t CTR_Reset(int16_t device, int16_t counter, int16_t outputState) {
    // Only logged: the counter's scripted counts are neither rewound nor dropped, so the next
    // CTR_EvRead goes on where the last one stopped.
    return Plain(94, "CTR_Reset", device, {device, counter, outputState});
}

int16_t CTR_Restart(int16_t device, int16_t counter) {
    return Plain(95, "CTR_Restart", device, {device, counter});
}

int16_t CTR_Square(int16_t device, int16_t counter, int16_t timebase, uint16_t period1, uint16_t period2) {
    return Plain(96, "CTR_Square", device, {device, counter, timebase, period1, period2});
}

int16_t CTR_State(int16_t device, int16_t counter, int16_t* state) {
    // The state answered is a constant 1, independent of CTR_Pulse, CTR_Square or CTR_Stop calls
    // before it.
    Call call(97, "CTR_State", Args({device, counter}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    *state = 1;
    return call.Finish(0);
}

int16_t CTR_Stop(int16_t device, int16_t counter) { return Plain(99, "CTR_Stop", device, {device, counter}); }

// ---- interval counters ------------------------------------------------------------

int16_t ICTR_Setup(int16_t device, int16_t counter, int16_t mode, uint16_t count, int16_t binaryOrBcd) {
    Call call(100, "ICTR_Setup", Args({device, counter, mode, count, binaryOrBcd}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    // The count is held as given and does not run down with time; mode and number format appear
    // only in the log. ICTR_Read therefore returns this same value until another setup or a reset.
    Io(device).intervalCounters[counter] = count;
    return call.Finish(0);
}

int16_t ICTR_Read(int16_t device, int16_t counter, uint32_t* count) {
    Call call(101, "ICTR_Read", Args({device, counter}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    *count = Io(device).intervalCounters[counter];
    return call.Finish(0);
}

int16_t ICTR_Reset(int16_t device, int16_t counter, int16_t state) {
    Call call(102, "ICTR_Reset", Args({device, counter, state}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    // Zeroes the stored count; the requested output state goes only into the log.
    Io(device).intervalCounters[counter] = 0;
    return call.Finish(0);
}

// ---- newer drivers -----------------------------------------------------------------

int16_t MIO_Config(int16_t device, int16_t dither, int16_t useMultiplexer) {
    return PlainNewer(156, "MIO_Config", device, Args({device, dither, useMultiplexer}));
}

int16_t GPCTR_Change_Parameter(int16_t device, uint32_t counter, uint32_t parameter, uint32_t value) {
    Call call(183, "GPCTR_Change_Parameter", Args({device, counter, parameter, value}));
    if (int16_t refused = NewerRefusal(call, device)) return call.Finish(refused);
    // Kept per counter and parameter, the latest value replacing an earlier one. Neither is
    // checked, and arming does not consult them.
    Io(device).generalPurposeCounters[counter].parameters[parameter] = value;
    return call.Finish(0);
}

int16_t GPCTR_Config_Buffer(int16_t device, uint32_t counter, uint32_t reserved, uint32_t points,
                            uint32_t* buffer) {
    // The buffer's address is left out of the logged arguments, which keeps the entry the same
    // from run to run.
    Call call(184, "GPCTR_Config_Buffer", Args({device, counter, reserved, points}));
    if (int16_t refused = NewerRefusal(call, device)) return call.Finish(refused);
    if (buffer == nullptr || points == 0) return call.Finish(kInvalidValueError);
    standin::nidaq::GeneralPurposeCounter& c = Io(device).generalPurposeCounters[counter];
    // The pointer is borrowed, not copied. The caller's memory must hold that many 32-bit values
    // and outlive any later arming, until a reset or a new configuration replaces it.
    c.buffer = buffer;
    c.points = points;
    // A new buffer has not been filled yet, so the counter is disarmed and GPCTR_Watch reports 0
    // points until it is armed again.
    c.armed = false;
    return call.Finish(0);
}

// Arming fills the whole configured buffer at once (the counting is over
// as soon as it starts); a reset forgets the buffer, so that nothing is
// written into it after the caller has freed it.
int16_t Counter_Control(int16_t device, uint32_t counter, uint32_t action) {
    Call call(185, "Counter_Control", Args({device, counter, action}));
    if (int16_t refused = NewerRefusal(call, device)) return call.Finish(refused);
    standin::nidaq::GeneralPurposeCounter& c = Io(device).generalPurposeCounters[counter];
    if (action == kArm) {
        // Without a configured buffer nothing is written, yet the counter still becomes armed,
        // with 0 points available.
        for (uint32_t k = 0; k < c.points && c.buffer != nullptr; ++k)
            c.buffer[k] = standin::nidaq::CounterSequenceValue(k);
        c.armed = true;
    } else if (action == kDisarm) {
        // Disarming keeps the buffer and its length, so arming again writes the same values into
        // the same memory.
        c.armed = false;
    } else if (action == kReset) {
        // Assigning a fresh counter also drops the application and the stored parameters, not just
        // the buffer.
        c = standin::nidaq::GeneralPurposeCounter{};
    }
    return call.Finish(0);
}

int16_t GPCTR_Set_Application(int16_t device, uint32_t counter, uint32_t application) {
    Call call(186, "GPCTR_Set_Application", Args({device, counter, application}));
    if (int16_t refused = NewerRefusal(call, device)) return call.Finish(refused);
    Io(device).generalPurposeCounters[counter].application = application;
    return call.Finish(0);
}

int16_t GPCTR_Watch(int16_t device, uint32_t counter, uint32_t entity, uint32_t* value) {
    Call call(187, "GPCTR_Watch", Args({device, counter, entity}));
    if (int16_t refused = NewerRefusal(call, device)) return call.Finish(refused);
    // Indexing creates a default counter when none exists, so an untouched one answers not armed
    // and 0 points rather than an error.
    const standin::nidaq::GeneralPurposeCounter& c = Io(device).generalPurposeCounters[counter];
    switch (entity) {
    case kArmed:
        *value = c.armed ? kYes : kNo;
        break;
    // Both entities give the same number because arming fills the buffer completely: with 100
    // points configured, each reads 100 while armed and 0 after a disarm.
    case kAvailablePoints:
    case kCount:
        *value = c.armed ? c.points : 0;
        break;
    default:
        return call.Finish(kInvalidValueError);
    }
    return call.Finish(0);
}

int16_t Select_Signal(int16_t device, uint32_t signal, uint32_t source, uint32_t sourceSpecification) {
    return PlainNewer(191, "Select_Signal", device, Args({device, signal, source, sourceSpecification}));
}

int16_t Set_DAQ_Device_Info(int16_t device, uint32_t infoType, uint32_t value) {
    Call call(202, "Set_DAQ_Device_Info", Args({device, infoType, value}));
    if (int16_t refused = NewerRefusal(call, device)) return call.Finish(refused);
    // Adds or replaces the item in the map that Get_DAQ_Device_Info reads. Reading_To_Volts takes
    // the converter resolution from there too, so a change can alter later conversions.
    BoardIn(device)->info[infoType] = value;
    return call.Finish(0);
}

int16_t Calibrate_1200(int16_t device, int16_t operation, int16_t saveNewCalibration, int16_t eepromLocation,
                       int16_t calibrationChannel, int16_t groundChannel, int16_t dac0Channel, int16_t dac1Channel,
                       double calibrationReferenceVolts, double referenceVolts) {
    return PlainNewer(217, "Calibrate_1200", device,
                      Args({device, operation, saveNewCalibration, eepromLocation, calibrationChannel, groundChannel,
                            dac0Channel, dac1Channel}) +
                          ", " + Arg(calibrationReferenceVolts) + ", " + Arg(referenceVolts));
}

int16_t Calibrate_E_Series(int16_t device, uint32_t operation, uint32_t constantSet, double referenceVolts) {
    return PlainNewer(219, "Calibrate_E_Series", device,
                      Args({device, operation, constantSet}) + ", " + Arg(referenceVolts));
}

}  // extern "C"
