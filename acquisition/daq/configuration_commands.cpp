/*
 * Turns the settings of the configuration dialog into a text of fAcqor_ commands, and reads such a
 * text back into settings. BuildConfigurationCommands adds its commands through CommandBuilder,
 * which swaps the whole text for a marker once its count passes the limit.
 * ParseConfigurationCommands starts from the defaults, splits the text into calls and overwrites
 * the settings those calls carry. The two directions share the argument positions, the halving and
 * doubling of the input span and the polarity codes, so a change to one of them needs its
 * counterpart in the other.
 */
#include "configuration_commands.h"

#include "auto_configuration.h"
#include "board_description.h"
#include "function_table.h"

#include <orvik/numeric_conversion.h>

#include <algorithm>
#include <cstdarg>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace acqor {

ConfigurationDialogState::ConfigurationDialogState() {
    for (int i = 0; i < kOutputChoices; ++i) outputs[i].channel = i;
}

ConfigurationDialogState DefaultConfiguration() { return ConfigurationDialogState{}; }

// For the four fixed ranges the polarity and volts follow from the range alone, and both other
// arguments are ignored. For the last two, polarityChoice counts from 1 (1 bipolar, 2 unipolar):
// an external reference stores it as 2 or 3, another voltage as 0 or 1. An unknown rangeChoice is
// stored, but polarity and volts stay as they were.
void ReadOutputChoice(OutputChannelChoice* choice, int32_t rangeChoice, int32_t polarityChoice, double volts) {
    choice->rangeChoice = rangeChoice;
    switch (rangeChoice) {
    case kRangeUnipolar5: choice->polarity = 1, choice->referenceVolts = 5; break;
    case kRangeBipolar5: choice->polarity = 0, choice->referenceVolts = 5; break;
    case kRangeUnipolar10: choice->polarity = 1, choice->referenceVolts = 10; break;
    case kRangeBipolar10: choice->polarity = 0, choice->referenceVolts = 10; break;
    case kRangeExternal: choice->polarity = polarityChoice + 1, choice->referenceVolts = volts; break;
    case kRangeOther: choice->polarity = polarityChoice - 1, choice->referenceVolts = volts; break;
    default: break;
    }
}

int32_t RangeChoiceOf(int32_t polarity, double volts) {
    // An external reference stays external whatever its volts: the fixed
    // ranges use the board's own reference, so reading one back as 0-10 V
    // would have Do It move the channel off the reference it was wired to.
    // Any code above 1 is one, as fAcqor_OutputConfig takes it.
    if (polarity > 1) return kRangeExternal;
    // Bit 0 carries the polarity in the codes ReadOutputChoice stores, external or not. The volts
    // are compared exactly, so 5 with polarity 1 gives the 0-5 V range, while 5.001 falls through
    // to kRangeOther.
    const bool unipolar = (polarity & 1) != 0;
    if (volts == 5) return unipolar ? kRangeUnipolar5 : kRangeBipolar5;
    if (volts == 10) return unipolar ? kRangeUnipolar10 : kRangeBipolar10;
    return kRangeOther;
}

// Empty for a missing device, so the commands are still built but with nothing in the place of the
// slot.
std::string DeviceText(const ConfigurationDialogState& state) {
    return DeviceMissing(state) ? std::string() : std::to_string(state.device);
}

// Slot 0 counts as missing too: ResetBoard does not take it as a board to reset, but as a request
// to replay the stored configuration.
bool DeviceMissing(const ConfigurationDialogState& state) { return state.device < 1 || state.device > 16; }

namespace {

bool ReadsBackAs(const std::string& text, double volts) { return std::strtod(text.c_str(), nullptr) == volts; }

std::string Printed(const char* format, int precision, double volts) {
    // Large enough for the widest double in fixed notation: a sign, 309 digits, the point and 6
    // decimals.
    char text[400];
    std::snprintf(text, sizeof text, format, precision, volts);
    return text;
}

}  // namespace

// Six decimals when they lose nothing, so 5 gives 5.000000. A value such as 0.0000001 would print
// as 0.000000 and read back as 0, so it takes the form of BoxVoltsText, 1e-07. NaN equals nothing,
// itself included, and is returned as printed instead of being tested.
std::string CommandVoltsText(double volts) {
    const std::string fixed = Printed("%.*f", 6, volts);
    if (std::isnan(volts) || ReadsBackAs(fixed, volts)) return fixed;
    return BoxVoltsText(volts);
}

// The shortest text, from 6 significant digits up, that reads back as the same number: 1234567 is
// 1.23457e+06 at 6 digits, which is another value, and 1234567 at 7. The loop can stop at 17
// because that many digits identify any finite double.
std::string BoxVoltsText(double volts) {
    std::string text = Printed("%.*g", 6, volts);
    for (int precision = 7; precision <= 17 && !std::isnan(volts) && !ReadsBackAs(text, volts); ++precision)
        text = Printed("%.*g", precision, volts);
    return text;
}

namespace {

// Volts as a command line carries them: what the command then reads.
double AsWritten(double volts) { return std::strtod(CommandVoltsText(volts).c_str(), nullptr); }

// The command carries the whole span, whereas the state holds the distance from zero: a bipolar
// range of 5 V spans 10 V, a unipolar one 5 V. ParseConfigurationCommands halves it again.
double InputSpan(const ConfigurationDialogState& state) {
    return state.unipolar != 0 ? state.inputRange : 2 * state.inputRange;
}

// Bounds the loops over state.outputs, so that a channel count outside the array's size cannot
// index past it.
int OutputLines(const ConfigurationDialogState& state) { return std::clamp(int(state.outputChannels), 0, kOutputChoices); }

}  // namespace

// One line for each kind of setting the Set and configuration functions would refuse, empty when
// there is none. A missing device is not among them; SettingsHeld and BuildConfigurationCommands
// ask for that separately.
std::vector<const char*> RefusedSettings(const ConfigurationDialogState& state) {
    std::vector<const char*> lines;
    if (!TakesInputChannels(state.inputChannels)) lines.push_back(kBadInputChannels);
    if (!TakesResolution(state.inputResolution)) lines.push_back(kBadInputResolution);
    // The input range is written only for a board with inputs. The
    // configuration takes the span in whole volts: a span such as 1.5 V
    // (a range of 0.75 V) would give the board another range than the one
    // shown.
    if (state.inputChannels > 0) {
        // The test runs on the number as the command text will carry it, since that is what the
        // function receives. A NaN span fails TakesInputSpan.
        const double span = AsWritten(InputSpan(state));
        if (!TakesInputSpan(span) || span != std::trunc(span)) lines.push_back(kBadInputRange);
    }
    if (!TakesResolution(state.outputResolution)) lines.push_back(kBadOutputResolution);
    for (int i = 0; i < OutputLines(state); ++i) {
        // Only outputs that get a command are checked, and the first bad one ends the loop, so the
        // line appears once however many channels are wrong.
        if (!TakesReferenceVolts(AsWritten(state.outputs[i].referenceVolts))) {
            lines.push_back(kBadReferenceVolts);
            break;
        }
    }
    return lines;
}

bool SettingsHeld(const ConfigurationDialogState& state) {
    return DeviceMissing(state) || !RefusedSettings(state).empty();
}

namespace {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats twice: once to measure, once to write. The first pass uses up its argument list, hence
// the copy. The extra byte takes the terminator and is cut off afterwards; a formatting error
// (negative n) gives an empty string.
std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(size_t(std::max(n, 0)) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.resize(size_t(std::max(n, 0)));
    return text;
}

// The text with its running count, which decides when there are too many
// commands.
class CommandBuilder {
public:
    // The separator is kept as a pointer, so its text must outlive the builder.
    CommandBuilder(const char* separator, size_t limit) : separator_(separator), limit_(limit) {}

    bool full() const { return full_; }
    size_t count() const { return count_; }
    const std::string& text() const { return text_; }

    void Start(const std::string& line) {
        text_ = line;
        count_ = text_.size();
    }
    // The count becomes `count`; false when that passes the limit.
    bool SetCount(size_t count) { return Check(count); }
    // Adds to the count only. The text grows in Append, so the caller has to append just when this
    // returned true.
    bool AddCount(size_t n) { return Check(count_ + n); }
    void Append(const std::string& command) {
        if (full_) return;
        text_ += command;
        text_ += separator_;
    }
    // A command counted by its length.
    void Add(const std::string& command) {
        if (AddCount(command.size())) Append(command);
    }
    std::string Finish() {
        // Each piece of the text ends in a separator, so the last one is dropped here. The marker
        // for too many commands keeps its own.
        if (!full_ && text_.size() >= std::strlen(separator_)) text_.resize(text_.size() - std::strlen(separator_));
        return text_;
    }

private:
    // Passing the limit is final: the text collected so far, notes included, gives way to the
    // marker, and later calls change neither text nor count. A count equal to the limit still
    // fits.
    bool Check(size_t count) {
        if (full_) return false;
        if (count > limit_) {
            full_ = true;
            text_ = std::string(kTooManyCommands) + separator_;
            return false;
        }
        count_ = count;
        return true;
    }

    const char* separator_;
    size_t limit_;
    std::string text_;
    size_t count_ = 0;
    bool full_ = false;
};

constexpr char kModeDialog[] = "fAcqor_Mode(2)";
constexpr char kModeNormalLine[] = "fAcqor_Mode(0)";
constexpr char kDemoOn[] = "fAcqor_SetDemoMode(1)";
constexpr char kDemoOff[] = "fAcqor_SetDemoMode(0)";

}  // namespace

std::string BuildConfigurationCommands(const ConfigurationDialogState& state, const BuildOptions& options) {
    CommandBuilder b(options.separator, options.limit);
    const bool delivered = options.button == kButtonToCmdLine || options.button == kButtonToClip;
    std::string notes;
    // Text for the two delivering buttons holds commands alone; for the others the complaints come
    // first, one per separator.
    if (!delivered) {
        if (DeviceMissing(state)) notes += std::string(kMissingDevice) + options.separator;
        for (const char* line : RefusedSettings(state)) notes += std::string(line) + options.separator;
    }
    b.Start(notes);
    const std::string device = DeviceText(state);

    if (options.wrapInMode) {
        if (b.SetCount(std::strlen(kModeDialog) + 2 * b.count() + 1)) b.Append(kModeDialog);
    }
    // Demo mode has to be settled before the reset below, because ResetBoard decides by it whether
    // to call the driver. Switching it off is written only when the plug-in is in demo mode now.
    if (b.SetCount(std::strlen(kDemoOn) + 2 * b.count() + 1)) {
        if (state.demo != 0) b.Append(kDemoOn);
        else if (options.pluginInDemoMode) b.Append(kDemoOff);
    }
    // The reset comes before the Set commands: they refuse a slot other than the configured one,
    // which the reset sets, and it would overwrite their values with its defaults if it came
    // later.
    b.Add(Format("fAcqor_BoardReset(%s)", device.c_str()));
    b.Add(Format("fAcqor_SetInputChans(%s, %d, %d, %d, %d)", device.c_str(), int(state.inputChannels),
                 int(state.inputResolution), int(state.gainPerChannel), int(state.intervalScanningOK)));
    if (state.inputChannels > 0) {
        b.Add(Format("fAcqor_SetInputTrigger(%s, %d, %d, %d, %d, %d)", device.c_str(), int(state.externalGate),
                     int(state.externalTrigger), int(state.externalTimebase), int(state.multipleExternalOK),
                     int(state.externalScanClock)));
        b.Add(Format("fAcqor_InputConfig(%s, %d, %d, %s)", device.c_str(), int(state.unipolar), int(state.inputType),
                     CommandVoltsText(InputSpan(state)).c_str()));
    }
    b.Add(Format("fAcqor_SetOutputChans(%s, %d, %d, %d, %d, 0)", device.c_str(), int(state.outputChannels),
                 int(state.outputResolution), 0, int(state.outputFifth)));
    for (int i = 0; i < OutputLines(state); ++i)
        b.Add(Format("fAcqor_OutputConfig(%s, %d, %d, %s)", device.c_str(), i, int(state.outputs[i].polarity),
                     CommandVoltsText(state.outputs[i].referenceVolts).c_str()));
    // The list position 1 to 3 becomes counter type 0 to 2, so position 3 writes type 2, general
    // purpose counters. The string argument supplies the rest of the call, closing parenthesis
    // included, and writes any non-zero conflict as 1.
    b.Add(Format("fAcqor_SetCounters(%s, %d,%s", device.c_str(), int(std::clamp(state.counterChoice, 1, 3) - 1),
                 state.counterConflict != 0 ? " 1, 0)" : " 0, 0)"));
    if (options.wrapInMode) {
        if (b.AddCount(std::strlen(kModeNormalLine) + 1)) b.Append(kModeNormalLine);
    }
    return b.Finish();
}

// Searching backwards from position 0 tests the start of the text alone, which is where
// CommandBuilder puts the marker.
bool TooManyCommands(const std::string& text) { return text.rfind(kTooManyCommands, 0) == 0; }

namespace {

// The stored command text as lines, each read as the loader and the replay
// read it, so that the dialog opens on what the replay sets.
struct StoredCall {
    int32_t function;
    std::vector<double> arguments;
};

std::vector<StoredCall> ReadStoredCalls(const std::string& commands) {
    std::vector<StoredCall> calls;
    size_t start = 0;
    // Runs once more when start equals the size, which is valid for substr and gives an empty last
    // line; start then passes the size and the loop ends.
    while (start <= commands.size()) {
        size_t stop = commands.find_first_of("\r\n", start);
        if (stop == std::string::npos) stop = commands.size();
        StoredCall call;
        call.function = ReadConfigurationCall(commands.substr(start, stop - start), &call.arguments);
        if (call.function >= 0) calls.push_back(std::move(call));
        start = stop + 1;
    }
    return calls;
}

// Takes up to `count` argument values of the first call of `function` at or
// after the call `from`; how many it took. The place after that call goes
// to *next (0 when there is none).
size_t ScanCall(const std::vector<StoredCall>& calls, Fn function, size_t from, int count, double* numbers,
                size_t* next = nullptr) {
    // A found call leaves *next at 1 or more even if it has no arguments, which tells it apart
    // from no call at all, where the return value is 0 too.
    if (next != nullptr) *next = 0;
    for (size_t i = from; i < calls.size(); ++i) {
        if (calls[i].function != int32_t(function)) continue;
        if (next != nullptr) *next = i + 1;
        const size_t read = std::min(calls[i].arguments.size(), size_t(count));
        std::copy_n(calls[i].arguments.begin(), read, numbers);
        return read;
    }
    return 0;
}

}  // namespace

void ParseConfigurationCommands(ConfigurationDialogState* state, const std::string& commands,
                                const std::string& boardIdentity) {
    *state = DefaultConfiguration();
    const std::vector<StoredCall> calls = ReadStoredCalls(commands);
    // Shared by all the scans and never cleared: ScanCall fills only as many entries as it
    // returns, so each use below is guarded by that number. Entry 0 is the slot, which only the
    // reset call supplies to the state.
    double n[6];
    state->demo = ScanCall(calls, Fn::fAcqor_SetDemoMode, 0, 1, n) == 1 ? TruncateHeldToInt32(n[0]) : 0;
    if (ScanCall(calls, Fn::fAcqor_BoardReset, 0, 1, n) == 1) state->device = TruncateHeldToInt32(n[0]);
    if (std::strncmp(boardIdentity.c_str(), "BoardID=", 8) == 0) {
        char* end = nullptr;
        const long id = std::strtol(boardIdentity.c_str() + 8, &end, 10);
        // Without digits after the prefix the identity keeps its default. The clamp matters where
        // long is wider than 32 bits.
        if (end != boardIdentity.c_str() + 8) state->boardIdentity = int32_t(std::clamp(id, -2147483647L - 1, 2147483647L));
    }
    size_t got = ScanCall(calls, Fn::fAcqor_SetInputChans, 0, 5, n);
    if (got > 1) state->inputChannels = TruncateHeldToInt32(n[1]);
    if (got > 2) state->inputResolution = TruncateHeldToInt32(n[2]);
    if (got > 3) state->gainPerChannel = TruncateHeldToInt32(n[3]);
    if (got > 4) state->intervalScanningOK = TruncateHeldToInt32(n[4]);
    got = ScanCall(calls, Fn::fAcqor_SetInputTrigger, 0, 6, n);
    if (got > 1) state->externalGate = TruncateHeldToInt32(n[1]);
    if (got > 2) state->externalTrigger = TruncateHeldToInt32(n[2]);
    if (got > 3) state->externalTimebase = TruncateHeldToInt32(n[3]);
    if (got > 4) state->multipleExternalOK = TruncateHeldToInt32(n[4]);
    if (got > 5) state->externalScanClock = TruncateHeldToInt32(n[5]);
    got = ScanCall(calls, Fn::fAcqor_InputConfig, 0, 4, n);
    if (got > 1) state->unipolar = TruncateHeldToInt32(n[1]);
    if (got > 2) state->inputType = TruncateHeldToInt32(n[2]);
    // Needs the polarity read two lines above: a span of 10 is a range of 10 V when unipolar and 5
    // V when bipolar.
    if (got > 3) state->inputRange = state->unipolar != 0 ? n[3] : n[3] / 2;
    got = ScanCall(calls, Fn::fAcqor_SetOutputChans, 0, 5, n);
    if (got > 1) state->outputChannels = std::clamp(TruncateHeldToInt32(n[1]), 0, kOutputChoices);
    if (got > 2) state->outputResolution = TruncateHeldToInt32(n[2]);
    if (got > 3) state->codeOffset = TruncateHeldToInt32(n[3]);
    if (got > 4) state->outputFifth = TruncateHeldToInt32(n[4]);
    size_t from = 0;
    // Takes at most as many calls as there are outputs, in text order, and each may name any
    // channel. A call that is passed over still uses up a turn.
    for (int i = 0; i < state->outputChannels; ++i) {
        size_t next = 0;
        got = ScanCall(calls, Fn::fAcqor_OutputConfig, from, 4, n, &next);
        if (next == 0) break;
        // Moved on before the call is judged, so that a skipped call is not found again on the
        // next turn.
        from = next;
        if (got < 2) continue;
        // A channel the dialog has no settings for is passed over.
        const int32_t channel = TruncateHeldToInt32(n[1]);
        if (channel < 0 || channel >= kOutputChoices) continue;
        OutputChannelChoice& choice = state->outputs[channel];
        if (got > 2) choice.polarity = TruncateHeldToInt32(n[2]);
        if (got > 3) choice.referenceVolts = n[3];
        // The polarity is reduced to what the lists can show: code 5 counts as external, its low
        // bit gives polarity choice 2, and ReadOutputChoice stores 3.
        choice.rangeChoice = RangeChoiceOf(choice.polarity, choice.referenceVolts);
        // What the dialog then shows is what it writes.
        ReadOutputChoice(&choice, choice.rangeChoice, (choice.polarity & 1) + 1, choice.referenceVolts);
    }
    got = ScanCall(calls, Fn::fAcqor_SetCounters, 0, 3, n);
    if (got > 1) {
        const int32_t type = TruncateHeldToInt32(n[1]);
        // fAcqor_SetCounters takes any type other than 0 and 2 as interval
        // counters: so does the dialog, which would otherwise write type 0.
        state->counterChoice = type == 0 ? 1 : type == 2 ? 3 : 2;
    }
    if (got > 2) state->counterConflict = TruncateHeldToInt32(n[2]);
    // Choices the lists do not have read back as their first item.
    if (state->counterChoice < 1 || state->counterChoice > 3) state->counterChoice = 1;
    if (state->inputType < 0 || state->inputType > 2) state->inputType = 0;
}

}  // namespace acqor
