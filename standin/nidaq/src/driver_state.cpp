/*
 * Keeps the whole state of the simulated driver in one object and gives the driver routines and
 * the tests their ways into it. A routine opens a Call, which logs it and looks up an injected
 * status, reaches its board through BoardIn and ends through Call::Finish, which completes the log
 * entry. The setters for tests change the same boards, so their effect shows in the next routine
 * that looks. HeldBuffers and Activities read the boards without moving an acquisition on. There
 * is no locking here, so callers must not use this state from several threads at once.
 */
#include "driver_state.h"

#include <standin/win32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace standin::nidaq {

// Built on first use. Reset assigns to this object instead of replacing it, so the reference
// itself stays valid throughout.
DriverState& State() {
    static DriverState state;
    return state;
}

// Slots are indexed by their own number, without an offset. The pointer leads into the slot itself
// and goes stale when the board is removed or the driver reset, so look it up anew for each call.
Board* BoardIn(int device) {
    if (device < kFirstSlot || device > kLastSlot) return nullptr;
    std::optional<Board>& slot = State().slots[size_t(device)];
    return slot ? &*slot : nullptr;
}

const std::vector<Routine>& Routines() {
    // Number and name must both match what the routine passes to its Call; a new routine needs its
    // entry here before it can be called.
    static const std::vector<Routine> routines = {
        {2, "Init_Board"},
        {8, "Get_Driver_Version"},
        {15, "Clear_Conversions"},
        {16, "Read_Channel"},
        {18, "Arm_Conversion"},
        {19, "Check_Conversion"},
        {21, "Scan_Mode_Config"},
        {30, "Write_Channel"},
        {33, "DIG_In_Line"},
        {34, "DIG_In_Prt"},
        {35, "DIG_Line_Config"},
        {36, "DIG_Out_Line"},
        {37, "DIG_Out_Prt"},
        {38, "DIG_Prt_Config"},
        {40, "DIG_Grp_Config"},
        {41, "DIG_Grp_Mode"},
        {42, "DIG_Grp_Status"},
        {43, "DIG_In_Grp"},
        {44, "DIG_Out_Grp"},
        {62, "DAQ_Start"},
        {63, "SCAN_Setup"},
        {64, "SCAN_IntStart"},
        {65, "DAQ_Check"},
        {66, "DAQ_Monitor"},
        {69, "Clear_Acquisition"},
        {72, "DAQ_Config"},
        {74, "DAQ_DB_Config"},
        {87, "CTR_Config"},
        {88, "CTR_EvCount"},
        {89, "CTR_EvRead"},
        {90, "CTR_FOUT_Config"},
        {91, "CTR_Period"},
        {93, "CTR_Pulse"},
        {94, "CTR_Reset"},
        {95, "CTR_Restart"},
        {96, "CTR_Square"},
        {97, "CTR_State"},
        {99, "CTR_Stop"},
        {100, "ICTR_Setup"},
        {101, "ICTR_Read"},
        {102, "ICTR_Reset"},
        {124, "WFM_Load"},
        {126, "Waveform_Group_Control"},
        {127, "WFM_Check"},
        {138, "WFM_ClockRate"},
        {156, "MIO_Config"},
        {157, "Reading_To_Volts"},
        {158, "Configure_Inputs"},
        {160, "DAQ_StopTrigger_Config"},
        {161, "Configure_Output"},
        {169, "Lab_ISCAN_Start"},
        {170, "Lab_ISCAN_Check"},
        {183, "GPCTR_Change_Parameter"},
        {184, "GPCTR_Config_Buffer"},
        {185, "Counter_Control"},
        {186, "GPCTR_Set_Application"},
        {187, "GPCTR_Watch"},
        {191, "Select_Signal"},
        {202, "Set_DAQ_Device_Info"},
        {203, "Get_DAQ_Device_Info"},
        {217, "Calibrate_1200"},
        {219, "Calibrate_E_Series"},
    };
    return routines;
}

// Judges by the samples written so far and does not catch up first: a single buffer whose time has
// passed still counts as held until a check or monitor call fills it.
std::vector<HeldBuffer> HeldBuffers() {
    std::vector<HeldBuffer> held;
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        const Board* board = BoardIn(slot);
        if (board == nullptr) continue;
        const Acquisition& a = board->acquisition;
        if (a.running && a.buffer != nullptr && (a.doubleBuffered || a.written < a.count))
            held.push_back({slot, "acquisition", a.buffer, size_t(a.count) * sizeof(int16_t)});
        // These counters fill 32-bit values, unlike the 16-bit samples and waveform codes, hence
        // the different element size.
        for (const auto& [counter, c] : board->io.generalPurposeCounters)
            if (c.buffer != nullptr)
                held.push_back({slot, "counter " + std::to_string(counter), c.buffer,
                                size_t(c.points) * sizeof(uint32_t)});
        const WaveformGroup& g = board->io.waveform;
        if (g.loaded && g.source != nullptr)
            held.push_back({slot, "waveform", g.source, g.codes.size() * sizeof(int16_t)});
    }
    return held;
}

// Builds a snapshot by value, except that the buffer pointers still lead to the caller's own
// memory.
std::vector<BoardActivity> Activities() {
    std::vector<BoardActivity> all;
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) {
        const Board* board = BoardIn(slot);
        if (board == nullptr) continue;
        BoardActivity activity;
        activity.slot = slot;
        const Acquisition& a = board->acquisition;
        activity.acquiring = a.running;
        activity.acquisitionDoubleBuffered = a.running && a.doubleBuffered;
        if (a.running) {
            activity.scanOrder = a.order;
            activity.acquisitionBuffer = a.buffer;
            activity.acquisitionSamples = a.count;
            // The same condition as in HeldBuffers; change both together or the two reports will
            // disagree.
            activity.acquisitionBufferInUse = a.buffer != nullptr && (a.doubleBuffered || a.written < a.count);
        }
        activity.doubleBuffering = board->doubleBuffering;
        activity.stopTrigger = board->stopTrigger;
        activity.conversionArmed = board->conversion.armed;
        // Filled in whether or not a conversion is armed, so it means something only together with
        // conversionArmed.
        activity.conversionChannel = board->conversion.channel;
        const WaveformGroup& g = board->io.waveform;
        activity.waveformLoaded = g.loaded;
        activity.waveformPlaying = g.loaded && g.running;
        if (g.loaded) {
            activity.waveformChannels = g.channels;
            activity.waveformSource = g.source;
        }
        // Counters appear as soon as they hold a buffer, armed or not.
        for (const auto& [counter, c] : board->io.generalPurposeCounters)
            if (c.buffer != nullptr) activity.counterBuffers.push_back({counter, c.buffer, c.points, c.armed});
        all.push_back(std::move(activity));
    }
    return all;
}

// Logs the call before the routine does any work, so refused calls are in the log too. The
// injected status is only looked up here; the routine itself has to ask for it and stop.
Call::Call(int ordinal, const char* routine, std::string arguments) {
    // A routine serves under its entry of the table: one missing from it
    // would escape the sweeps that walk the table.
    bool listed = false;
    for (const Routine& r : Routines()) listed = listed || (r.ordinal == ordinal && std::strcmp(r.name, routine) == 0);
    if (!listed) {
        std::fprintf(stderr, "nidaq: routine %d %s is not in the routine table\n", ordinal, routine);
        std::abort();
    }
    DriverState& s = State();
    CallRecord record;
    record.ordinal = ordinal;
    record.routine = routine;
    record.arguments = std::move(arguments);
    // Taken before a check advances the clock, so the entry shows when the call was made and not
    // when it ended.
    record.milliseconds = win32::ClockMilliseconds();
    // The log can drop older records, so the call keeps the handle that Add returns and not a
    // pointer to its record.
    entry_ = s.log.Add(std::move(record));
    auto found = s.injected.find(ordinal);
    if (found != s.injected.end()) injected_ = found->second;
}

// Returns the status it was given so that a routine can log and answer in one statement. A return
// that bypasses it would leave the entry without the real status. The record may already have gone
// from the log, in which case only the answer remains.
int16_t Call::Finish(int16_t status) {
    if (CallRecord* record = State().log.Find(entry_)) record->status = status;
    return status;
}

void Call::NoteModes(std::string modes) {
    if (CallRecord* record = State().log.Find(entry_)) record->modes = std::move(modes);
}

// The values 1, 0 and -1 become "1, 0, -1"; an empty list gives an empty string. The wide element
// type holds signed 16-bit and unsigned 32-bit arguments alike without narrowing.
std::string Args(std::initializer_list<long long> values) {
    std::string text;
    for (long long v : values) {
        if (!text.empty()) text += ", ";
        text += std::to_string(v);
    }
    return text;
}

// Six significant digits at most, so 0.1234567 is logged as 0.123457.
std::string Arg(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The count comes from the board's device information, so setting that item through SetDeviceInfo
// also changes which channels are accepted. The default of 8 allows 0 to 7. The sign is tested
// first because a negative channel would turn into a huge unsigned number.
bool HasAnalogInput(const Board& board, int channel) {
    auto found = board.info.find(kAnalogInputCountItem);
    const uint32_t inputs = found != board.info.end() ? found->second : 0;
    return channel >= 0 && uint32_t(channel) < inputs;
}

// Codes {5, 7} are given as 5, 7, 5 and so on. The test for an empty list also keeps the modulo
// from dividing by zero. Acquisitions take their codes from the generator and do not use up these.
int16_t NextCode(Board& board, int channel) {
    auto found = board.channels.find(channel);
    if (found == board.channels.end() || found->second.codes.empty()) return 0;
    ChannelCodes& source = found->second;
    const int16_t code = source.codes[source.next];
    source.next = (source.next + 1) % source.codes.size();
    return code;
}

std::string CallRecord::Text() const {
    return routine + "(" + arguments + ") -> " + std::to_string(status) + (modes.empty() ? "" : " [" + modes + "]");
}

// Ends the life of each board, so pointers from BoardIn must not be used afterwards. The virtual
// clock belongs to the Windows layer and keeps its time.
void Reset() { State() = DriverState{}; }

// Starts from a fresh Board, so the former one's acquisition, scan list, channel codes and
// settings go with it. A slot out of range is ignored.
void SetBoard(int slot, int16_t deviceTypeCode) {
    if (slot < kFirstSlot || slot > kLastSlot) return;
    Board board;
    board.typeCode = deviceTypeCode;
    // Widened with its sign, so a code of -1 is stored as 0xFFFFFFFF.
    board.info[kDeviceTypeCodeItem] = uint32_t(int32_t(deviceTypeCode));
    board.info[kAnalogInputCountItem] = kDefaultAnalogInputs;
    board.info[kAdcResolutionItem] = kDefaultAdcResolution;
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
    // New codes start again from the first, wherever the old list had got to. With no board in the
    // slot the codes are dropped.
    if (Board* board = BoardIn(slot)) board->channels[channel] = ChannelCodes{std::move(codes), 0};
}

void SetConversionChecks(int slot, int checks) {
    if (Board* board = BoardIn(slot)) board->conversionChecks = checks < 0 ? 0 : checks;
}

void SetGenerator(int slot, long perChannel, long perScan, long offset) {
    if (Board* board = BoardIn(slot)) board->generator = Generator{perChannel, perScan, offset};
}

void SetClockStepPerCheck(uint32_t milliseconds) { State().clockStepPerCheck = milliseconds; }

// Read when a Call is constructed, so a change takes effect from the next call of that routine.
// Storing no entry for 0 keeps the map down to the routines that are made to fail.
void InjectStatus(int ordinal, int16_t status) {
    if (status == 0) State().injected.erase(ordinal);
    else State().injected[ordinal] = status;
}

void ClearInjectedStatuses() { State().injected.clear(); }

// Refers to the live log, which changes with the next driver call; LogLines returns copies that
// stay as they are.
const std::vector<CallRecord>& Log() { return State().log.Records(); }

std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    for (const CallRecord& r : State().log.Records()) lines.push_back(r.Text());
    return lines;
}

uint64_t LogDropped() { return State().log.Dropped(); }

void ClearLog() { State().log.Clear(); }

}  // namespace standin::nidaq
