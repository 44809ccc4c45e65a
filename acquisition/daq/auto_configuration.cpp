#include "auto_configuration.h"

#include "configuration_records.h"
#include "error_state.h"
#include "function_dispatch.h"
#include "function_table.h"
#include "plugin_entry.h"

#include <orvik/history.h>
#include <orvik/preferences.h>
#include <orvik/text_utilities.h>

#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

namespace acqor {

int32_t AutoConfigurationState = kAutoConfigurationDone;
bool QuietReplayRunning = false;

namespace {

// The functions a stored configuration consists of. Configuration text
// files bring these records in from outside, so a replay runs nothing else.
constexpr Fn kConfigurationFunctions[] = {
    Fn::fAcqor_Mode,           Fn::fAcqor_SetDemoMode,     Fn::fAcqor_BoardReset,
    Fn::fAcqor_SetInputChans,  Fn::fAcqor_SetInputTrigger, Fn::fAcqor_InputConfig,
    Fn::fAcqor_SetOutputChans, Fn::fAcqor_OutputConfig,    Fn::fAcqor_SetCounters,
};

class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}
    bool AtEnd() const { return pos_ >= text_.size(); }
    size_t Position() const { return pos_; }
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    void SkipBlanks() {
        while (Peek() == ' ' || Peek() == '\t') ++pos_;
    }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++pos_;
        return true;
    }
    size_t Digits() {
        size_t n = 0;
        while (std::isdigit(uint8_t(Peek()))) ++pos_, ++n;
        return n;
    }
    std::string_view Name() {
        const size_t start = pos_;
        while (std::isalnum(uint8_t(Peek())) || Peek() == '_') ++pos_;
        return text_.substr(start, pos_ - start);
    }
    // [+-] digits [. digits] | [+-] . digits, then an optional exponent.
    bool Number() {
        if (!Take('+')) Take('-');
        size_t mantissa = Digits();
        if (Take('.')) mantissa += Digits();
        if (mantissa == 0) return false;
        if (Take('e') || Take('E')) {
            if (!Take('+')) Take('-');
            if (Digits() == 0) return false;
        }
        return true;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

// A code of the plug-in's own list, which one of its functions answered.
bool IsPluginErrorCode(int32_t code) { return code >= 10000 && code < 12000; }

// The entry of the configuration function of that name (the host's names
// have no case); null for any other name.
const FunctionEntry* ConfigurationFunction(std::string_view name) {
    for (Fn f : kConfigurationFunctions) {
        const FunctionEntry& entry = kFunctionTable[int32_t(f)];
        if (name.size() == std::strlen(entry.name) && CompareNoCase(std::string(name).c_str(), entry.name) == 0)
            return &entry;
    }
    return nullptr;
}

// The call a line makes, read as the host reads it: the configuration
// function (its name in any case), blanks anywhere between the parts, and
// the values of its numeric arguments; null when the line is no such call.
const FunctionEntry* ReadCall(const std::string& line, std::vector<double>* values) {
    LineReader r(line);
    r.SkipBlanks();
    const FunctionEntry* function = ConfigurationFunction(r.Name());
    if (function == nullptr) return nullptr;
    r.SkipBlanks();
    if (!r.Take('(')) return nullptr;
    r.SkipBlanks();
    values->clear();
    if (!r.Take(')')) {
        for (;;) {
            r.SkipBlanks();
            const char* start = line.c_str() + r.Position();
            if (!r.Number()) return nullptr;
            values->push_back(std::strtod(start, nullptr));
            r.SkipBlanks();
            if (r.Take(')')) break;
            if (!r.Take(',')) return nullptr;
        }
    }
    r.SkipBlanks();
    return r.AtEnd() ? function : nullptr;
}

// The call of a line that fits the replay's line buffer.
const FunctionEntry* ReplayableCall(const std::string& line, int* arguments) {
    if (line.size() >= kReplayLineSize) return nullptr;
    std::vector<double> values;
    const FunctionEntry* function = ReadCall(line, &values);
    *arguments = int(values.size());
    return function;
}

// A stopped replay never reaches its closing fAcqor_Mode(0): the mode is
// set back here, so that the functions called afterwards run (the error
// stays recorded).
void ShowReplayFailure(const std::string& line) {
    AcqorMode = kModeNormal;
    std::string text = "An error occurred during Acqor Tools autoconfiguration\r";
    text += "The offending command was\r\r";
    text += line;
    ShowConfigurationAlert(text.c_str());
}

}  // namespace

bool IsReplayableLine(const std::string& line) {
    int arguments = 0;
    return ReplayableCall(line, &arguments) != nullptr;
}

int32_t ReadConfigurationCall(const std::string& line, std::vector<double>* arguments) {
    const FunctionEntry* function = ReadCall(line, arguments);
    return function != nullptr ? function->index : -1;
}

bool IsConfigurationCall(const std::string& line) {
    int arguments = 0;
    const FunctionEntry* function = ReplayableCall(line, &arguments);
    return function != nullptr && arguments == function->paramCount;
}

int32_t AutoConfigureBoard() {
    Handle preferences = nullptr;
    GetPreferences(&preferences);
    if (preferences == nullptr) return kNoStoredConfiguration;
    std::vector<ConfigurationRecord> records = ReadConfigurationRecords(
        {reinterpret_cast<const uint8_t*>(*preferences), size_t(GetHandleSize(preferences))});
    DisposeHandle(preferences);
    const ConfigurationRecord* current = FindConfigurationRecord(records, "Current");
    if (current == nullptr) return kNoStoredConfiguration;

    const std::string text = "fAcqor_Mode(1)\r" + current->commands + "\rfAcqor_Mode(0)\r";
    // An error left from before (a new experiment keeps it) is not this
    // replay's: it would stop the replay at its first line.
    ClearAcqorErrorState();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\r', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        if (!IsReplayableLine(line)) {
            ShowReplayFailure(line);
            return kReplayFailed;
        }
        char buffer[kReplayLineSize];
        std::memcpy(buffer, line.c_str(), line.size() + 1);
        // A line the host refuses (its own code: the function never ran)
        // stops the replay as a line that fails does, also the replay that
        // records nothing; a function's own failure is told by the error
        // state.
        const int32_t answer = ExecuteCommandText(buffer);
        if (answer != 0 && !IsPluginErrorCode(answer)) {
            SetAcqorError(answer, 0);
            ShowReplayFailure(line);
            return kReplayFailed;
        }
        if (ErrorState.code != 0) {
            ShowReplayFailure(line);
            return kReplayFailed;
        }
    }
    return 0;
}

void RunAutoConfigurationStep() {
    if (AutoConfigurationState == kAutoConfigurationDone) return;
    // The replay after loading or a new experiment records no error, and
    // leaves the error state as the last call before it left it.
    const bool quiet = AutoConfigurationState == kAutoConfigurationPending;
    const AcqorErrorState before = ErrorState;
    QuietReplayRunning = quiet;
    const int32_t result = AutoConfigureBoard();
    QuietReplayRunning = false;
    if (quiet) ErrorState = before;
    if (result == kNoStoredConfiguration && AutoConfigurationState == kAutoConfigurationRearmed)
        ShowConfigurationAlert("Can't configure your board because no configuration information was found");
    AutoConfigurationState = kAutoConfigurationDone;
}

}  // namespace acqor
