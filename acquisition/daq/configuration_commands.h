// The configuration dialog's settings as a plain record, the command text
// built from them and the settings read back from a stored configuration's
// command text. The dialog code moves its controls into this record and
// back; everything here works without a dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace acqor {

constexpr int kOutputChoices = 16;

// Choices of the output range list, from 1.
enum OutputRange : int32_t {
    kRangeUnipolar5 = 1,
    kRangeBipolar5 = 2,
    kRangeUnipolar10 = 3,
    kRangeBipolar10 = 4,
    kRangeExternal = 5,
    kRangeOther = 6,
};

struct OutputChannelChoice {
    int32_t channel = 0;
    int32_t polarity = 0;  // 0 bipolar, 1 unipolar, 2 and 3 the same with an external reference
    int32_t rangeChoice = kRangeBipolar10;
    double referenceVolts = 10;
};

struct ConfigurationDialogState {
    // board
    int32_t boardIdentity = 0;  // the device type code
    int32_t device = 1;         // 1 to 16; anything else is a missing device number
    int32_t demo = 0;
    // inputs
    int32_t inputChannels = 8;
    int32_t inputResolution = 12;
    int32_t inputType = 0;  // 0 differential, 1 referenced, 2 non-referenced single-ended
    int32_t unipolar = 0;
    int32_t gainPerChannel = 1;
    int32_t externalTrigger = 1;
    int32_t externalGate = 0;
    int32_t externalTimebase = 1;
    int32_t externalScanClock = 0;
    int32_t multipleExternalOK = 1;
    int32_t intervalScanningOK = 1;
    double inputRange = 10;  // volts
    // outputs
    int32_t outputChannels = 2;  // 0 to 16
    int32_t shownChannel = 0;
    int32_t outputResolution = 12;
    int32_t codeOffset = 0;
    int32_t outputFifth = 0;  // carried over from a parsed configuration
    OutputChannelChoice outputs[kOutputChoices];
    // counters
    int32_t counterChoice = 1;  // 1 event, 2 interval, 3 general-purpose counters
    int32_t counterConflict = 0;

    ConfigurationDialogState();
};

// The factory settings, the configuration "Default".
ConfigurationDialogState DefaultConfiguration();

// The polarity code and volts a range choice means; for External and Other
// the polarity list's choice (1 or 2) and the typed volts decide.
void ReadOutputChoice(OutputChannelChoice* choice, int32_t rangeChoice, int32_t polarityChoice, double volts);
// The range choice of a stored polarity code and volts: External for an
// external reference (codes 2 and 3, and any above), a fixed range for the
// board's own reference of 5 or 10 V, else Other.
int32_t RangeChoiceOf(int32_t polarity, double volts);

constexpr size_t kCommandLimit = 999;
constexpr char kMissingDevice[] = "*** Missing Device Number ***";
// Numbers typed into the dialog that no board has, which the commands
// would refuse.
constexpr char kBadInputChannels[] = "*** Input Channels must be 0 to 64 ***";
constexpr char kBadInputResolution[] = "*** Input Resolution must be 1 to 16 Bits ***";
constexpr char kBadOutputResolution[] = "*** Output Resolution must be 1 to 16 Bits ***";
constexpr char kBadInputRange[] = "*** Input Range must give a span of 1 to 32767 whole Volts ***";
constexpr char kBadReferenceVolts[] = "*** Output Ref V. must be 1e-300 or above and below 2147483648 ***";
constexpr char kTooManyCommands[] = "****** Too many commands: please contact technical support";

enum ConfigurationButton : int32_t {
    kButtonNone = 0,
    kButtonDoIt = 1,
    kButtonToCmdLine = 3,
    kButtonToClip = 4,
};

struct BuildOptions {
    int32_t button = kButtonNone;
    const char* separator = "\r";
    bool wrapInMode = false;
    bool pluginInDemoMode = false;  // the plug-in's demo mode now
    size_t limit = kCommandLimit;
};

// The device number as the device list shows it: empty when it is missing.
std::string DeviceText(const ConfigurationDialogState& state);
// Volts as a command line writes them: "%f", or, where six decimals would
// change the number, the fewest digits that give it back exactly, so that
// a stored configuration keeps the volts it was given.
std::string CommandVoltsText(double volts);
// Volts as a box of the dialog shows them: the fewest digits ("%g" style)
// that read back as the same number.
std::string BoxVoltsText(double volts);
bool DeviceMissing(const ConfigurationDialogState& state);
// The lines that say which typed numbers the commands would refuse, one per
// box (one for the reference volts of all output channels), in the order of
// the controls; empty when the commands take them all. The numbers are
// judged as the command text writes them, by the checks the commands
// themselves make. Like a missing device number they keep Do It from
// running the commands and Save from storing them.
std::vector<const char*> RefusedSettings(const ConfigurationDialogState& state);
// A missing device number or a refused setting: the commands cannot
// configure the board, and are neither run nor stored.
bool SettingsHeld(const ConfigurationDialogState& state);

// The command text of the settings, each command followed by the separator
// but the last.
std::string BuildConfigurationCommands(const ConfigurationDialogState& state, const BuildOptions& options);
// Whether a built text is the line that says the commands could not be
// built: such a text configures nothing and must not be stored.
bool TooManyCommands(const std::string& text);

// The settings of a stored configuration: the defaults, then what the
// command text and the board identity text give (the shown channel is the
// defaults' channel 0).
void ParseConfigurationCommands(ConfigurationDialogState* state, const std::string& commands,
                                const std::string& boardIdentity);

}  // namespace acqor
