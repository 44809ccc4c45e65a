// The acquisition engine: a start routine records where samples go and how
// fast they come; each later call that looks at the acquisition first
// writes every sample whose time has come by the virtual clock.
#include "driver_state.h"

#include <nidaq_driver.h>
#include <standin/win32.h>

#include <cmath>

using standin::nidaq::Acquisition;
using standin::nidaq::Args;
using standin::nidaq::Board;
using standin::nidaq::BoardIn;
using standin::nidaq::Call;
using standin::nidaq::kUnknownDeviceError;
using standin::nidaq::State;

namespace standin::nidaq {

// Works out from the start time how many samples should exist by now and writes only those beyond
// a.written, so a second call at the same millisecond writes nothing. The early return also keeps
// the divisions by a.count and by the length of the scan order below away from zero.
void CatchUp(Board& board) {
    Acquisition& a = board.acquisition;
    if (!a.running || a.order.empty() || a.count == 0) return;
    const double elapsed = double(win32::ClockMilliseconds() - a.startMilliseconds) / 1000.0;
    // A tolerance keeps a scan that ends exactly on the clock's millisecond
    // from counting as one short.
    const uint64_t scans = a.scanPeriod > 0 ? uint64_t(std::floor(elapsed / a.scanPeriod + 1e-9)) : 0;
    // Only whole scans count: with a period of 0.01 s, two channels and 25 ms gone, 2 scans are
    // complete and 4 samples are due. A period of 0 gives no scans, so such an acquisition runs
    // but never gets data.
    uint64_t due = scans * a.order.size();
    // A single-buffered acquisition ends when its buffer is full, even in the middle of a scan. A
    // double-buffered one has no such limit, and its total keeps growing past a.count.
    if (!a.doubleBuffered && due > a.count) due = a.count;
    const size_t n = a.order.size();
    // a.written is a running total, not a buffer position. With order {1, 0}, a count of 4 and
    // a.written at 5, the sample belongs to scan 2 and channel 0 and goes to buffer[1], over the
    // one written there a lap earlier.
    for (; a.written < due; ++a.written) {
        const uint64_t scan = a.written / n;
        const int channel = a.order[size_t(a.written % n)];
        a.buffer[size_t(a.written % a.count)] = board.generator.Code(channel, uint32_t(scan));
    }
}

}  // namespace standin::nidaq

namespace {

constexpr int16_t kNoSetupError = -10600;
// Also the answer for a null buffer, a zero count or an empty scan order, since Begin tests them
// together with the period.
constexpr int16_t kBadTimebaseError = -10003;

// Seconds per tick of a timebase code; an interval multiplies it, so code 3 with an interval of
// 100 gives 0.01 s. An unlisted code gives 0, which Begin accepts as a period that never elapses.
double Unit(int16_t code) {
    switch (code) {
    case -3: return 50e-9;
    case -1: return 200e-9;
    case 1: return 1e-6;
    case 2: return 10e-6;
    case 3: return 100e-6;
    case 4: return 1e-3;
    case 5: return 10e-3;
    default: return 0;
    }
}

// The checks that come before a routine's own work; 0 means carry on. An injected status wins over
// an empty slot, so a routine can be made to fail without a board. The routines dereference
// BoardIn(device) only after this has answered 0.
int16_t Refusal(const Call& call, int16_t device) {
    if (call.Injected() != 0) return call.Injected();
    if (BoardIn(device) == nullptr) return kUnknownDeviceError;
    return 0;
}

// badChanError for an analog input the board does not have, else 0.
int16_t ChannelRefusal(const Board& board, int channel) {
    return standin::nidaq::HasAnalogInput(board, channel) ? 0 : standin::nidaq::kBadChannelError;
}

// The log tells only whether a buffer was given, because an address differs from run to run and
// would make log lines impossible to compare.
std::string Pointer(const void* p) { return p == nullptr ? "null" : "buffer"; }

// The settings of the board an acquisition starts under, as its start's log
// entry shows them. The stop trigger is an outside signal that never comes
// here: the acquisition runs as it would without it.
std::string Modes(const Board& board) {
    // With both settings on and 100 samples after the trigger this gives "double-buffered, stop
    // trigger 100"; with neither it stays empty.
    std::string modes;
    if (board.doubleBuffering) modes = "double-buffered";
    if (board.stopTrigger)
        modes += (modes.empty() ? "" : ", ") + std::string("stop trigger ") +
                 std::to_string(board.samplesAfterStopTrigger);
    return modes;
}

// Common end of the three start routines; scanPeriod is in seconds per scan. Arguments are tested
// before anything changes, so a refused start leaves an earlier acquisition and the log entry's
// modes alone. The negated comparison turns away NaN as well as negative periods. The buffer is
// kept by pointer, so the caller must keep it alive while the acquisition may still write to it.
int16_t Begin(Call& call, Board& board, int16_t* buffer, uint32_t count, std::vector<int16_t> order,
              double scanPeriod) {
    // A period of 0 (timebase 0, or interval 0) stands for an outside clock,
    // which never ticks here.
    if (buffer == nullptr || count == 0 || order.empty() || !(scanPeriod >= 0)) return kBadTimebaseError;
    call.NoteModes(Modes(board));
    Acquisition& a = board.acquisition;
    // A start over a running acquisition replaces it without an error. Assigning a fresh object
    // drops the old written and monitored totals, which would otherwise make the new run begin
    // part-way through.
    a = Acquisition{};
    a.running = true;
    // Copied at the start, so changing the board's setting later affects the next acquisition and
    // not this one.
    a.doubleBuffered = board.doubleBuffering;
    a.buffer = buffer;
    a.count = count;
    a.order = std::move(order);
    a.scanPeriod = scanPeriod;
    a.startMilliseconds = standin::win32::ClockMilliseconds();
    return 0;
}

// The check shared by ordinals 65 and 170: the clock moves on by the
// configured step, the samples due are written.
void Check(Board& board, int16_t* stopped, uint32_t* retrieved) {
    // The clock has to move before CatchUp runs, or the samples of this step would only show at
    // the next check.
    if (State().clockStepPerCheck != 0) standin::win32::AdvanceClock(State().clockStepPerCheck);
    standin::nidaq::CatchUp(board);
    // Finishing does not clear a.running, so later checks of a full single buffer go on answering
    // stopped = 1. For a double-buffered run the second result is the position within the buffer:
    // 2500 samples written into a buffer of 1000 give 500.
    const Acquisition& a = board.acquisition;
    *stopped = !a.doubleBuffered && a.written >= a.count ? 1 : 0;
    *retrieved = uint32_t(a.doubleBuffered ? a.written % a.count : a.written);
}

}  // namespace

extern "C" {

// The mode appears in the log and changes nothing else; acquisitions run the same whatever it is.
int16_t Scan_Mode_Config(int16_t device, int16_t mode) {
    Call call(21, "Scan_Mode_Config", Args({device, mode}));
    return call.Finish(Refusal(call, device));
}

int16_t DAQ_Config(int16_t device, int16_t startTrigger, int16_t conversionCode) {
    Call call(72, "DAQ_Config", Args({device, startTrigger, conversionCode}));
    return call.Finish(Refusal(call, device));
}

// Runs as a scan of one channel, so the sample interval is also the scan period. The gain is
// logged but does not scale the generated codes.
int16_t DAQ_Start(int16_t device, int16_t channel, int16_t gain, int16_t* buffer, uint32_t count, int16_t timebase,
                  uint16_t sampleInterval) {
    Call call(62, "DAQ_Start",
              Args({device, channel, gain}) + ", " + Pointer(buffer) + ", " + Args({count, timebase, sampleInterval}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    if (int16_t refused = ChannelRefusal(*BoardIn(device), channel)) return call.Finish(refused);
    return call.Finish(Begin(call, *BoardIn(device), buffer, count, {channel}, Unit(timebase) * sampleInterval));
}

// Leaves the scan list on the board for a later SCAN_IntStart. Gains are only logged.
int16_t SCAN_Setup(int16_t device, int16_t channels, const int16_t* channelList, const int16_t* gainList) {
    std::string list;
    // The list is built before the arguments are validated, since the log entry needs it, so the
    // loop itself must stop on null pointers. Channels 0 and 1 at gain 1 are logged as "0/1 1/1".
    for (int16_t i = 0; channelList != nullptr && gainList != nullptr && i < channels; ++i)
        list += (i == 0 ? "" : " ") + std::to_string(channelList[i]) + "/" + std::to_string(gainList[i]);
    Call call(63, "SCAN_Setup", Args({device, channels}) + ", [" + list + "]");
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    if (channels < 1 || channelList == nullptr || gainList == nullptr) return call.Finish(-10003);
    for (int16_t i = 0; i < channels; ++i)
        if (int16_t refused = ChannelRefusal(*BoardIn(device), channelList[i])) return call.Finish(refused);
    // Reached only when each channel has passed, so a refused setup keeps the previous list. The
    // channels are copied, and the caller's array is not needed afterwards.
    BoardIn(device)->scanList.assign(channelList, channelList + channels);
    return call.Finish(0);
}

// Needs a scan list from SCAN_Setup and answers kNoSetupError without one. The list is passed on
// by value, so a later SCAN_Setup does not disturb the running scan.
int16_t SCAN_IntStart(int16_t device, int16_t* buffer, uint32_t count, int16_t sampleTimebase,
                      uint16_t sampleInterval, int16_t scanTimebase, uint16_t scanInterval) {
    Call call(64, "SCAN_IntStart",
              std::to_string(device) + ", " + Pointer(buffer) + ", " +
                  Args({count, sampleTimebase, sampleInterval, scanTimebase, scanInterval}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    Board& board = *BoardIn(device);
    if (board.scanList.empty()) return call.Finish(kNoSetupError);
    // With a scan interval of 0 the scans follow each other directly: four channels at timebase 1
    // and interval 50 take 4 x 50 us = 200 us per scan.
    const double samples = Unit(sampleTimebase) * sampleInterval * double(board.scanList.size());
    const double period = scanInterval != 0 ? Unit(scanTimebase) * scanInterval : samples;
    return call.Finish(Begin(call, board, buffer, count, board.scanList, period));
}

int16_t Lab_ISCAN_Start(int16_t device, int16_t channels, int16_t gain, int16_t* buffer, uint32_t count,
                        int16_t timebase, uint16_t sampleInterval, uint16_t scanInterval) {
    Call call(169, "Lab_ISCAN_Start",
              Args({device, channels, gain}) + ", " + Pointer(buffer) + ", " +
                  Args({count, timebase, sampleInterval, scanInterval}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    if (channels < 1) return call.Finish(-10003);
    // Testing the highest channel is enough, because the scan covers it and those below it down to
    // 0.
    if (int16_t refused = ChannelRefusal(*BoardIn(device), channels - 1)) return call.Finish(refused);
    // These boards scan from the highest channel down to 0.
    std::vector<int16_t> order;
    // Three channels give the order 2, 1, 0, which Lab_ISCAN_Check later reports back.
    for (int16_t c = int16_t(channels - 1); c >= 0; --c) order.push_back(c);
    const double period = scanInterval != 0 ? Unit(timebase) * scanInterval : Unit(timebase) * sampleInterval * channels;
    return call.Finish(Begin(call, *BoardIn(device), buffer, count, std::move(order), period));
}

int16_t DAQ_Check(int16_t device, int16_t* stopped, uint32_t* retrieved) {
    Call call(65, "DAQ_Check", Args({device}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    Board& board = *BoardIn(device);
    // Answered before Check is called, so a check with nothing running does not move the clock and
    // leaves the caller's outputs unwritten.
    if (!board.acquisition.running) return call.Finish(-10608);
    Check(board, stopped, retrieved);
    return call.Finish(0);
}

// Sequential reads that fall more than a buffer behind have lost samples:
// they skip to the oldest whole block still there, hand it out and answer
// overWriteError (the only status here that comes with data).
int16_t DAQ_Monitor(int16_t device, int16_t channel, int16_t sequential, uint32_t count, int16_t* buffer,
                    uint32_t* newestIndex, int16_t* stopped) {
    Call call(66, "DAQ_Monitor", Args({device, channel, sequential, count}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    Board& board = *BoardIn(device);
    Acquisition& a = board.acquisition;
    if (!a.running) return call.Finish(standin::nidaq::kNoTransferInProgressError);
    // A block longer than the buffer could never be whole. The limit also keeps the skip below
    // from passing a.written, which would make the unsigned subtraction after it wrap.
    if (count == 0 || count > a.count || buffer == nullptr) return call.Finish(-10003);
    if (State().clockStepPerCheck != 0) standin::win32::AdvanceClock(State().clockStepPerCheck);
    standin::nidaq::CatchUp(board);
    int16_t status = 0;
    uint64_t first;
    if (sequential != 0) {
        if (a.written - a.monitored > a.count) {
            const uint64_t behind = a.written - a.monitored - a.count;
            // Rounds the skip up to whole blocks so that reads stay on block boundaries. With a
            // buffer of 1000, blocks of 100, nothing read yet and 1250 written, 250 samples are
            // lost; the position moves to 300 and the read returns samples 300 to 399.
            a.monitored += (behind + count - 1) / count * count;
            status = standin::nidaq::kOverWriteError;
        }
        if (a.written - a.monitored < count) return call.Finish(standin::nidaq::kDataNotAvailableError);
        first = a.monitored;
        a.monitored += count;
    } else {
        if (a.written < count) return call.Finish(standin::nidaq::kDataNotAvailableError);
        // The newest complete block, counted from the start of the acquisition: 1250 written with
        // blocks of 100 gives samples 1100 to 1199. The sequential position a.monitored is not
        // touched.
        first = a.written / count * count - count;
    }
    for (uint32_t i = 0; i < count; ++i) buffer[i] = a.buffer[size_t((first + i) % a.count)];
    *newestIndex = uint32_t((first + count - 1) % a.count);
    *stopped = 0;
    return call.Finish(status);
}

int16_t Lab_ISCAN_Check(int16_t device, int16_t* stopped, uint32_t* retrieved, int16_t* finalScanOrder) {
    Call call(170, "Lab_ISCAN_Check", Args({device}));
    if (int16_t refused = Refusal(call, device)) return call.Finish(refused);
    Board& board = *BoardIn(device);
    if (!board.acquisition.running) return call.Finish(-10608);
    Check(board, stopped, retrieved);
    // Writes one entry per position of the scan order, so the caller's array must have room for as
    // many channels as the scan was started with.
    for (size_t i = 0; i < board.acquisition.order.size(); ++i) finalScanOrder[i] = board.acquisition.order[i];
    return call.Finish(0);
}

}  // extern "C"
