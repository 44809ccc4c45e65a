// The configuration dialog's command text built from its settings, and the
// settings read back from a stored command text, on the plain settings
// record without a dialog.
#include "configuration_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace acqor_test {
namespace {

using acqor::BuildConfigurationCommands;
using acqor::BuildOptions;
using acqor::ConfigurationDialogState;
using acqor::DefaultConfiguration;
using acqor::ParseConfigurationCommands;

// Checks the conversion between ConfigurationDialogState and command text in both directions. The
// build tests change a default state, pass it to BuildConfigurationCommands with the button,
// separator and wrapping that Options packs, and compare the result with expected lines put
// together by Join. The parse tests feed text to ParseConfigurationCommands and look at the state
// it fills, or build again from that state and compare the two texts. Expected lines start from
// kDefaultLines, which no test alters, and the tests share no state.
std::string Join(const std::vector<std::string>& lines, const std::string& separator) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? separator : "") + lines[i];
    return text;
}

// The 20.000000 is the full span of a bipolar input, twice the range held in the settings. An
// output line writes its reference as it stands, so 10.000000 there goes with plus or minus 10 V.
// The limit tests below add up these lengths, 282 characters in all.
const std::vector<std::string> kDefaultLines = {
    "fAcqor_BoardReset(1)",
    "fAcqor_SetInputChans(1, 8, 12, 1, 1)",
    "fAcqor_SetInputTrigger(1, 0, 1, 1, 1, 0)",
    "fAcqor_InputConfig(1, 0, 0, 20.000000)",
    "fAcqor_SetOutputChans(1, 2, 12, 0, 0, 0)",
    "fAcqor_OutputConfig(1, 0, 0, 10.000000)",
    "fAcqor_OutputConfig(1, 1, 0, 10.000000)",
    "fAcqor_SetCounters(1, 0, 0, 0)",
};

// The limit stays at the default of BuildOptions; tests about length set it on the returned
// record.
BuildOptions Options(int32_t button, const char* separator, bool wrap, bool pluginInDemo = false) {
    BuildOptions o;
    o.button = button;
    o.separator = separator;
    o.wrapInMode = wrap;
    o.pluginInDemoMode = pluginInDemo;
    return o;
}

// Button and wrapping are separate: the same Do It button gives the text with the mode lines and
// the one without. The separator stands between lines and not after the last.
TEST(ConfigurationCommands, TheDefaultsGiveTheDoItTextAndTheStoredText) {
    std::vector<std::string> doIt = {"fAcqor_Mode(2)"};
    doIt.insert(doIt.end(), kDefaultLines.begin(), kDefaultLines.end());
    doIt.push_back("fAcqor_Mode(0)");
    EXPECT_EQ(BuildConfigurationCommands(DefaultConfiguration(), Options(acqor::kButtonDoIt, "\r", true)),
              Join(doIt, "\r"));
    EXPECT_EQ(BuildConfigurationCommands(DefaultConfiguration(), Options(acqor::kButtonDoIt, "\r", false)),
              Join(kDefaultLines, "\r"));
    // The dialog's text box shows the same lines with CR LF.
    EXPECT_EQ(BuildConfigurationCommands(DefaultConfiguration(), Options(acqor::kButtonNone, "\r\n", false)),
              Join(kDefaultLines, "\r\n"));
}

// Each row gives a whole text, so a line that should drop out is caught as well as one that
// changes. With no channels the configuring lines go, but the line with the channel count stays
// and says 0.
TEST(ConfigurationCommands, EachSettingChangesItsLines) {
    struct Case {
        const char* what;
        void (*change)(ConfigurationDialogState&);
        bool pluginInDemo;
        int32_t button;
        std::vector<std::string> lines;
    } cases[] = {
        {"no input channels", [](ConfigurationDialogState& s) { s.inputChannels = 0; }, false, 0,
         {"fAcqor_BoardReset(1)", "fAcqor_SetInputChans(1, 0, 12, 1, 1)", "fAcqor_SetOutputChans(1, 2, 12, 0, 0, 0)",
          "fAcqor_OutputConfig(1, 0, 0, 10.000000)", "fAcqor_OutputConfig(1, 1, 0, 10.000000)",
          "fAcqor_SetCounters(1, 0, 0, 0)"}},
        {"no output channels", [](ConfigurationDialogState& s) { s.outputChannels = 0; }, false, 0,
         {"fAcqor_BoardReset(1)", "fAcqor_SetInputChans(1, 8, 12, 1, 1)", "fAcqor_SetInputTrigger(1, 0, 1, 1, 1, 0)",
          "fAcqor_InputConfig(1, 0, 0, 20.000000)", "fAcqor_SetOutputChans(1, 0, 12, 0, 0, 0)",
          "fAcqor_SetCounters(1, 0, 0, 0)"}},
        {"demo box, unipolar 5 V single-ended, external options, counters",
         [](ConfigurationDialogState& s) {
             s.demo = 1, s.device = 7, s.inputChannels = 16, s.inputResolution = 16, s.inputType = 2;
             s.unipolar = 1, s.inputRange = 5, s.gainPerChannel = 0, s.intervalScanningOK = 0;
             s.externalGate = 1, s.externalTrigger = 0, s.externalTimebase = 0, s.multipleExternalOK = 0;
             s.externalScanClock = 1, s.outputChannels = 1, s.outputResolution = 16, s.outputFifth = 9;
             s.outputs[0] = {0, 3, acqor::kRangeExternal, 2.5};
             // The type written is the choice less one, so 3 becomes the 2 in
             // fAcqor_SetCounters(7, 2, 1, 0).
             s.counterChoice = 3, s.counterConflict = 1;
         },
         false, 0,
         {"fAcqor_SetDemoMode(1)", "fAcqor_BoardReset(7)", "fAcqor_SetInputChans(7, 16, 16, 0, 0)",
          "fAcqor_SetInputTrigger(7, 1, 0, 0, 0, 1)", "fAcqor_InputConfig(7, 1, 2, 5.000000)",
          "fAcqor_SetOutputChans(7, 1, 16, 0, 9, 0)", "fAcqor_OutputConfig(7, 0, 3, 2.500000)",
          "fAcqor_SetCounters(7, 2, 1, 0)"}},
        {"the plug-in in demo mode and the box clear", [](ConfigurationDialogState& s) { s.outputChannels = 0; },
         true, 0,
         {"fAcqor_SetDemoMode(0)", "fAcqor_BoardReset(1)", "fAcqor_SetInputChans(1, 8, 12, 1, 1)",
          "fAcqor_SetInputTrigger(1, 0, 1, 1, 1, 0)", "fAcqor_InputConfig(1, 0, 0, 20.000000)",
          "fAcqor_SetOutputChans(1, 0, 12, 0, 0, 0)", "fAcqor_SetCounters(1, 0, 0, 0)"}},
        {"a missing device", [](ConfigurationDialogState& s) { s.device = 0, s.inputChannels = 0, s.outputChannels = 0; },
         false, 0,
         {"*** Missing Device Number ***", "fAcqor_BoardReset()", "fAcqor_SetInputChans(, 0, 12, 1, 1)",
          "fAcqor_SetOutputChans(, 0, 12, 0, 0, 0)", "fAcqor_SetCounters(, 0, 0, 0)"}},
        {"a missing device to the command line",
         [](ConfigurationDialogState& s) { s.device = 17, s.inputChannels = 0, s.outputChannels = 0; }, false,
         acqor::kButtonToCmdLine,
         {"fAcqor_BoardReset()", "fAcqor_SetInputChans(, 0, 12, 1, 1)", "fAcqor_SetOutputChans(, 0, 12, 0, 0, 0)",
          "fAcqor_SetCounters(, 0, 0, 0)"}},
        {"a missing device to the clipboard",
         [](ConfigurationDialogState& s) { s.device = -1, s.inputChannels = 0, s.outputChannels = 0; }, false,
         acqor::kButtonToClip,
         {"fAcqor_BoardReset()", "fAcqor_SetInputChans(, 0, 12, 1, 1)", "fAcqor_SetOutputChans(, 0, 12, 0, 0, 0)",
          "fAcqor_SetCounters(, 0, 0, 0)"}},
    };
    for (const Case& c : cases) {
        // A fresh state for each row keeps one change from reaching the next. Its initial values
        // have to agree with DefaultConfiguration(), because the rows list default lines for
        // whatever they leave alone.
        ConfigurationDialogState state;
        c.change(state);
        // Devices 0, 17 and -1 all count as missing. The device argument is then left empty, and
        // the asterisk line comes first unless the text goes to the command line or the clipboard.
        EXPECT_EQ(BuildConfigurationCommands(state, Options(c.button, "\r", false, c.pluginInDemo)), Join(c.lines, "\r"))
            << c.what;
    }
}

TEST(ConfigurationCommands, TooManyCommandsBecomeTheOneAsteriskLine) {
    // Sixteen output channels with long settings stay well inside.
    ConfigurationDialogState full;
    full.outputChannels = 16;
    // Written as 1234567.125000, which makes a line of 44 characters with a one-digit channel, so
    // the sixteen lines alone pass 700.
    for (auto& o : full.outputs) o = {0, 3, acqor::kRangeExternal, 1234567.125};
    full.demo = 1;
    const std::string text = BuildConfigurationCommands(full, Options(acqor::kButtonDoIt, "\r", true));
    EXPECT_GT(text.size(), 800u);
    EXPECT_EQ(text.rfind("fAcqor_Mode(0)"), text.size() - 14);

    // A range of 1e300 writes 300 digits into each output line.
    ConfigurationDialogState huge;
    // Four such lines come to more than 1200 characters. The message replaces the whole text and,
    // unlike a good text, ends with the separator.
    huge.outputChannels = 4;
    for (auto& o : huge.outputs) o.referenceVolts = 1e300;
    for (const char* separator : {"\r", "\r\n"})
        EXPECT_EQ(BuildConfigurationCommands(huge, Options(acqor::kButtonNone, separator, false)),
                  std::string("****** Too many commands: please contact technical support") + separator);

    // The count: the lines so far doubled with the demo line's length and
    // one, then each command's own length; the limit holds up to it.
    const std::string plain = BuildConfigurationCommands(DefaultConfiguration(), Options(0, "\r", false));
    // 22 to begin with and 282 for the default lines make 304. The demo line's length goes in
    // although these settings write no such line. A limit of 304 still builds the text, and 303
    // gives the message.
    size_t count = std::string("fAcqor_SetDemoMode(1)").size() + 1;
    for (const std::string& line : kDefaultLines) count += line.size();
    for (size_t limit : {count, count - 1}) {
        BuildOptions o = Options(0, "\r", false);
        o.limit = limit;
        EXPECT_EQ(BuildConfigurationCommands(DefaultConfiguration(), o),
                  limit == count ? plain : "****** Too many commands: please contact technical support\r")
            << limit;
    }
    // With the mode lines: "fAcqor_Mode(2)" and one, then doubled again by
    // the demo step, and the closing line with one.
    size_t wrapped = std::string("fAcqor_SetDemoMode(1)").size() + 2 * (14 + 1) + 1 + (14 + 1);
    // The mode lines and the demo step make 21 + 30 + 1 + 15 = 67, and the 282 of the lines bring
    // the count to 349, which is 45 more than without the mode lines.
    for (const std::string& line : kDefaultLines) wrapped += line.size();
    for (size_t limit : {wrapped, wrapped - 1}) {
        BuildOptions o = Options(acqor::kButtonDoIt, "\r", true);
        o.limit = limit;
        EXPECT_EQ(BuildConfigurationCommands(DefaultConfiguration(), o).substr(0, 6),
                  limit == wrapped ? "fAcqor" : "******")
            << limit;
    }
}

TEST(ConfigurationCommands, WhatIsBuiltParsesBackToTheSameSettings) {
    ConfigurationDialogState s;
    s.device = 12, s.boardIdentity = 204, s.inputChannels = 3, s.inputResolution = 16, s.inputType = 1;
    // A bipolar 2.5 is written as a span of 5.000000 and has to be halved when read; otherwise the
    // second build would write 10.000000.
    s.unipolar = 0, s.inputRange = 2.5, s.gainPerChannel = 0, s.externalTrigger = 0, s.externalGate = 1;
    s.externalTimebase = 0, s.externalScanClock = 1, s.multipleExternalOK = 0, s.intervalScanningOK = 0;
    s.outputChannels = 3, s.outputResolution = 16, s.outputFifth = 4;
    s.outputs[0] = {0, 1, acqor::kRangeUnipolar5, 5};
    s.outputs[1] = {1, 2, acqor::kRangeExternal, 7.5};
    s.outputs[2] = {2, 1, acqor::kRangeOther, 3};
    s.counterChoice = 2, s.counterConflict = 1;
    ConfigurationDialogState back;
    // Set away from 0, so that the check below proves that parsing goes back to the first channel.
    back.shownChannel = 2;
    ParseConfigurationCommands(&back, BuildConfigurationCommands(s, Options(acqor::kButtonDoIt, "\r", false)),
                               "BoardID=0000204");
    const std::string again = BuildConfigurationCommands(back, Options(acqor::kButtonDoIt, "\r", false));
    EXPECT_EQ(again, BuildConfigurationCommands(s, Options(acqor::kButtonDoIt, "\r", false)));
    EXPECT_EQ(back.boardIdentity, 204);
    EXPECT_EQ(back.device, 12);
    EXPECT_EQ(back.inputRange, 2.5);
    EXPECT_EQ(back.inputType, 1);
    EXPECT_EQ(back.counterChoice, 2);
    EXPECT_EQ(back.outputs[1].rangeChoice, acqor::kRangeExternal);
    EXPECT_EQ(back.outputs[2].rangeChoice, acqor::kRangeOther);
    EXPECT_EQ(back.shownChannel, 0);
    // The unipolar span is not halved; the demo line comes back.
    s.unipolar = 1, s.demo = 1;
    // The record still holds the first parse, with identity 204. Parsing over it must replace the
    // old values and not keep them.
    ParseConfigurationCommands(&back, BuildConfigurationCommands(s, Options(0, "\r", false)), "");
    EXPECT_EQ(back.inputRange, 2.5);
    EXPECT_EQ(back.demo, 1);
    EXPECT_EQ(back.boardIdentity, 0);
}

// A row is traced both ways. Code 7 is above 1, so external, and its lowest bit is set, so
// unipolar: the build writes 2 + 1 = 3. Code -1 is not above 1 but has its lowest bit set, so with
// 10 V it becomes choice 3 and is written as 1.
TEST(ConfigurationCommands, AStoredOutputComesBackAsTheRangeTheDialogOffers) {
    struct Case {
        int polarity;
        double volts;
        int choice;
        int written;  // the polarity code the next build writes
    } cases[] = {
        {1, 5, 1, 1}, {0, 5, 2, 0}, {1, 10, 3, 1}, {0, 10, 4, 0},
        // External references stay external, 5 and 10 V too.
        {3, 10, 5, 3}, {2, 10, 5, 2}, {3, 5, 5, 3}, {2, 5, 5, 2},
        {2, 7.5, 5, 2}, {3, 7.5, 5, 3}, {0, 7.5, 6, 0}, {1, 2, 6, 1},
        // Codes past 3 are as fAcqor_OutputConfig takes them: above 1 an
        // external reference, the lowest bit unipolar.
        {7, 2, 5, 3}, {4, 10, 5, 2}, {-1, 10, 3, 1},
    };
    for (const Case& c : cases) {
        char commands[160];
        std::snprintf(commands, sizeof commands,
                      "fAcqor_SetOutputChans(1, 2, 12, 0, 0, 0)\rfAcqor_OutputConfig(1, 0, 1, 10.0)\r"
                      "fAcqor_OutputConfig(1, 1, %d, %g)",
                      c.polarity, c.volts);
        ConfigurationDialogState s;
        ParseConfigurationCommands(&s, commands, "");
        EXPECT_EQ(s.outputs[1].rangeChoice, c.choice) << c.polarity << " " << c.volts;
        char line[80];
        std::snprintf(line, sizeof line, "fAcqor_OutputConfig(1, 1, %d, %f)", c.written, c.volts);
        EXPECT_NE(BuildConfigurationCommands(s, Options(0, "\r", false)).find(line), std::string::npos) << line;
    }
}

TEST(ConfigurationCommands, MalformedStoredTextKeepsTheDefaultsWhereItDoesNotRead) {
    const std::string good =
        "fAcqor_SetDemoMode(1)\rfAcqor_BoardReset(3)\rfAcqor_SetInputChans(3, 4, 16, 0, 0)\r"
        "fAcqor_SetInputTrigger(3, 1, 0, 0, 0, 1)\rfAcqor_InputConfig(3, 1, 1, 5.000000)\r"
        "fAcqor_SetOutputChans(3, 2, 16, 0, 0, 0)\rfAcqor_OutputConfig(3, 0, 1, 5.000000)\r"
        "fAcqor_OutputConfig(3, 1, 2, 3.000000)\rfAcqor_SetCounters(3, 2, 1, 0)";
    // Every cut of the text reads without fault.
    for (size_t n = 0; n <= good.size(); ++n) {
        ConfigurationDialogState s;
        // The identity text has 15 characters, so n % 16 takes it through each length from 0 to
        // 15.
        ParseConfigurationCommands(&s, good.substr(0, n), std::string("BoardID=0000204").substr(0, n % 16));
        EXPECT_GE(s.outputChannels, 0);
        EXPECT_LE(s.outputChannels, 16);
    }
    struct Case {
        const char* text;
        // What a row's text does not set must keep its default: 2 outputs, 8 inputs, device 1 and
        // counter choice 1.
        int outputs, channels, device, counter;
    } cases[] = {
        {"fAcqor_SetOutputChans(1, 99, 12, 0, 0, 0)", 16, 8, 1, 1},
        {"fAcqor_SetOutputChans(1, -4, 12, 0, 0, 0)", 0, 8, 1, 1},
        // Blanks before a comma are read, as the replay reads them.
        {"fAcqor_SetInputChans(1 ,5, 16, 0, 0)", 2, 5, 1, 1},
        {"fAcqor_SetInputChans(1, 99999999999, 16, 0, 0)\rfAcqor_BoardReset(x)", 2, 2147483647, 1, 1},
        // Types other than 0 and 2 are interval counters, as
        // fAcqor_SetCounters takes them.
        {"fAcqor_SetCounters(1, 7, 0, 0)\rfAcqor_BoardReset(0)", 2, 8, 0, 2},
        {"fAcqor_SetCounters(1, 2147483647, 0, 0)", 2, 8, 1, 2},
        {"fAcqor_SetOutputChans(1, 3, 12, 0, 0, 0)\rfAcqor_OutputConfig(1, 400, 3, 2.0)\r"
         "fAcqor_OutputConfig(1, -1, 3, 2.0)\rfAcqor_OutputConfig(1, 15, 3, 2.0)",
         3, 8, 1, 1},
    };
    // A number too large for 32 bits is held at 2147483647, and a reset with x leaves device 1 in
    // place. A readable 0, by contrast, is taken as the device.
    for (const Case& c : cases) {
        ConfigurationDialogState s;
        ParseConfigurationCommands(&s, c.text, "BoardID=");
        EXPECT_EQ(s.outputChannels, c.outputs) << c.text;
        EXPECT_EQ(s.inputChannels, c.channels) << c.text;
        EXPECT_EQ(s.device, c.device) << c.text;
        EXPECT_EQ(s.counterChoice, c.counter) << c.text;
        EXPECT_EQ(s.boardIdentity, 0) << c.text;
    }
    // Channels beyond the dialog's sixteen are passed over; a channel
    // named in a later line still takes its settings.
    ConfigurationDialogState s;
    // Index 6 is the last row, with channels 400, -1 and 15; a row added before it moves the
    // index.
    ParseConfigurationCommands(&s, cases[6].text, "");
    EXPECT_EQ(s.outputs[15].polarity, 3);
    EXPECT_EQ(s.outputs[15].referenceVolts, 2.0);
    // Neither 400 nor -1 was folded onto the first entry.
    EXPECT_EQ(s.outputs[0].polarity, 0);
}

}  // namespace
}  // namespace acqor_test
