#include "driver_state.h"

#include <standin/win32.h>

#include <cstdio>
#include <utility>

namespace standin::nidaq {

DriverState& State() {
    static DriverState state;
    return state;
}

Board* BoardIn(int device) {
    if (device < kFirstSlot || device > kLastSlot) return nullptr;
    std::optional<Board>& slot = State().slots[size_t(device)];
    return slot ? &*slot : nullptr;
}

Call::Call(int ordinal, const char* routine, std::string arguments) {
    DriverState& s = State();
    CallRecord record;
    record.ordinal = ordinal;
    record.routine = routine;
    record.arguments = std::move(arguments);
    record.milliseconds = win32::ClockMilliseconds();
    entry_ = s.log.Add(std::move(record));
    auto found = s.injected.find(ordinal);
    if (found != s.injected.end()) injected_ = found->second;
}

int16_t Call::Finish(int16_t status) {
    if (CallRecord* record = State().log.Find(entry_)) record->status = status;
    return status;
}

std::string Args(std::initializer_list<long long> values) {
    std::string text;
    for (long long v : values) {
        if (!text.empty()) text += ", ";
        text += std::to_string(v);
    }
    return text;
}

std::string Arg(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

bool HasAnalogInput(const Board& board, int channel) {
    auto found = board.info.find(kAnalogInputCountItem);
    const uint32_t inputs = found != board.info.end() ? found->second : 0;
    return channel >= 0 && uint32_t(channel) < inputs;
}

int16_t NextCode(Board& board, int channel) {
    auto found = board.channels.find(channel);
    if (found == board.channels.end() || found->second.codes.empty()) return 0;
    ChannelCodes& source = found->second;
    const int16_t code = source.codes[source.next];
    source.next = (source.next + 1) % source.codes.size();
    return code;
}

std::string CallRecord::Text() const {
    return routine + "(" + arguments + ") -> " + std::to_string(status);
}

void Reset() { State() = DriverState{}; }

void SetBoard(int slot, int16_t deviceTypeCode) {
    if (slot < kFirstSlot || slot > kLastSlot) return;
    Board board;
    board.typeCode = deviceTypeCode;
    board.info[kDeviceTypeCodeItem] = uint32_t(int32_t(deviceTypeCode));
    board.info[kAnalogInputCountItem] = kDefaultAnalogInputs;
    State().slots[size_t(slot)] = std::move(board);
}

void RemoveBoard(int slot) {
    if (slot < kFirstSlot || slot > kLastSlot) return;
    State().slots[size_t(slot)].reset();
}

bool HasBoard(int slot) { return BoardIn(slot) != nullptr; }

void SetDeviceInfo(int slot, uint32_t item, uint32_t value) {
    if (Board* board = BoardIn(slot)) board->info[item] = value;
}

void SetDriverVersion(uint32_t version) { State().version = version; }

void SetChannelCodes(int slot, int channel, std::vector<int16_t> codes) {
    if (Board* board = BoardIn(slot)) board->channels[channel] = ChannelCodes{std::move(codes), 0};
}

void SetConversionChecks(int slot, int checks) {
    if (Board* board = BoardIn(slot)) board->conversionChecks = checks < 0 ? 0 : checks;
}

void SetGenerator(int slot, long perChannel, long perScan, long offset) {
    if (Board* board = BoardIn(slot)) board->generator = Generator{perChannel, perScan, offset};
}

void SetClockStepPerCheck(uint32_t milliseconds) { State().clockStepPerCheck = milliseconds; }

void InjectStatus(int ordinal, int16_t status) {
    if (status == 0) State().injected.erase(ordinal);
    else State().injected[ordinal] = status;
}

void ClearInjectedStatuses() { State().injected.clear(); }

const std::vector<CallRecord>& Log() { return State().log.Records(); }

std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    for (const CallRecord& r : State().log.Records()) lines.push_back(r.Text());
    return lines;
}

uint64_t LogDropped() { return State().log.Dropped(); }

void ClearLog() { State().log.Clear(); }

}  // namespace standin::nidaq
