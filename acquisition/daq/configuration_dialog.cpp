/*
 * Runs the modal dialog that edits a data acquisition board's settings and hands over the commands
 * built from them. The dialog shares one record, DialogState: opening loads "Current" into it and
 * fills the controls from it. A user's change goes through HandleCommand, which acts on the
 * control, reads the controls back into the record and rebuilds the command text on show. The
 * delivering buttons build their text from the record, not from the controls, so the record must
 * be up to date before they run. Code that fills controls raises gFilling so that the resulting
 * notifications are dropped.
 */
#include "configuration_dialog.h"

#include "acqor_common.h"
#include "board_reset.h"
#include "board_types.h"
#include "configuration_store.h"
#include "function_dispatch.h"
#include "resources/acqor_dialog_ids.h"

#include <orvik/dialog_controls.h>
#include <orvik/history.h>
#include <orvik/module_window.h>
#include <orvik/preferences.h>
#include <orvik/text_utilities.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace acqor {

// ReadControls keeps this in step with the controls, and DeliverConfiguration builds its text from
// it. The controls show one output channel at a time, so the settings of the other channels live
// only here.
ConfigurationDialogState DialogState;

namespace {

// An item's position, counted from 1, equals its device number, so FillControls can select
// state.device directly.
constexpr char kDevices[] = "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16";
// The list starts at 0 outputs while selections count from 1, hence the + 1 and - 1 wherever a
// count is shown or read: 2 outputs are item 3.
constexpr char kOutputCounts[] = "0;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16";
constexpr char kInputTypes[] = "Differential;Ref Sngl-ended;Unref Sngl-ended";
constexpr char kInputRangeKinds[] = "\xB1;0 to";
// The order must match the OutputRange values, because a selection is used as a range choice
// unchanged. The literals are split after \xB1 since a hex escape takes in every hex digit that
// follows: "\xB15" would be read as one longer escape.
constexpr char kOutputRanges[] = "0-5 V;\xB1" "5 V;0-10 V;\xB1" "10 V;External;Other";
// Item 1 is bipolar and item 2 unipolar, the order that ShowOutputChannel and ReadOutputChoice
// rely on.
constexpr char kOutputPolarities[] = "\xB1V Ref;0-V Ref";
constexpr char kCounterTypes[] = "Event Counters;Interval Counters;General Purpose";
constexpr char kSelectConfiguration[] = "Select Configuration";
constexpr char kDefaultName[] = "Default";
constexpr char kCurrentName[] = "Current";
// A Windows edit control breaks lines at CR LF, so the text on show can't use the plain "\r" that
// BuildOptions has by default.
constexpr char kDisplaySeparator[] = "\r\n";
// A count or resolution box whose text is no whole number: no board has it,
// so the commands' checks refuse it.
constexpr int32_t kUnreadNumber = -1;

// While the dialog fills its controls, their notifications are not the
// user's.
bool gFilling = false;

// Positions count from 1, unlike the Win32 combo box messages, which count from 0.
int32_t Selection(HWND dialog, int item) {
    int32_t selection = 1;
    GetPopupMenuSelection(dialog, item, &selection, nullptr);
    return selection;
}

std::string SelectionText(HWND dialog, int item) {
    char text[kDialogTextBuffer];
    int32_t selection = 1;
    GetPopupMenuSelection(dialog, item, &selection, text);
    return text;
}

void FillList(HWND dialog, int item, const char* list, int32_t selection) {
    SendDlgItemMessageA(dialog, item, CB_RESETCONTENT, 0, 0);
    InitPopupMenuControl(dialog, item, list, selection);
}

// The number a box holds; `unread` when its text is no whole number
// ("12abc" is not 12), which the checks of the commands then refuse.
int32_t IntOf(HWND dialog, int item, int32_t unread = 0) {
    int32_t value = 0;
    return GetDialogItemInt(dialog, item, &value) == 0 ? value : unread;
}

// The same for a number of volts; no number reads as NaN, which every
// check of volts refuses.
double VoltsOf(HWND dialog, int item) {
    double volts = 0;
    return GetDialogItemDouble(dialog, item, &volts) == 0 ? volts : std::numeric_limits<double>::quiet_NaN();
}

// The stored names followed by "Select Configuration", which is selected.
void FillStoredList(HWND dialog) {
    Handle preferences = nullptr;
    GetPreferences(&preferences);
    std::string names;
    if (CountConfigurations(preferences) > 0) ListConfigurationNames(preferences, &names);
    else names = std::string(kDefaultName) + ";";
    if (preferences != nullptr) DisposeHandle(preferences);
    // The prompt is appended with no semicolon of its own, so the names before it must end in one:
    // "Default;" becomes "Default;Select Configuration".
    names += kSelectConfiguration;
    // The insertion below appends, so without this reset a refill would list the names twice.
    SendDlgItemMessageA(dialog, CFG_STORED, CB_RESETCONTENT, 0, 0);
    InsertPopupItemsFromList(dialog, CFG_STORED, names.c_str(), int32_t(names.size()), kPopupAppend);
    const LRESULT count = SendDlgItemMessageA(dialog, CFG_STORED, CB_GETCOUNT, 0, 0);
    // CB_SETCURSEL counts from 0, so the last of 4 items is 3.
    SendDlgItemMessageA(dialog, CFG_STORED, CB_SETCURSEL, WPARAM(count - 1), 0);
}

// A fixed range already implies its polarity and volts, so these controls matter only for External
// and Other.
void ShowReferenceControls(HWND dialog, int32_t rangeChoice) {
    const bool shown = rangeChoice == kRangeExternal || rangeChoice == kRangeOther;
    for (int item : {CFG_OUTPUT_POLARITY, CFG_OUTPUT_REFERENCE, CFG_OUTPUT_REFERENCE_LABEL}) {
        if (shown) ShowDialogControl(dialog, item);
        else HideDialogControl(dialog, item);
    }
}

void ShowOutputChannel(HWND dialog, const OutputChannelChoice& choice) {
    SetPopupSelection(dialog, CFG_OUTPUT_RANGE, choice.rangeChoice);
    // The low bit of the code is the polarity, with or without an external reference: codes 0 and
    // 2 give item 1, codes 1 and 3 give item 2.
    SetPopupSelection(dialog, CFG_OUTPUT_POLARITY, (choice.polarity & 1) + 1);
    SetDialogItemText(dialog, CFG_OUTPUT_REFERENCE, BoxVoltsText(choice.referenceVolts).c_str());
    ShowReferenceControls(dialog, choice.rangeChoice);
}

// One set of output controls serves every channel, so this must run before shownChannel changes.
// Otherwise the values on show would be stored under the newly chosen channel.
void StoreShownChannel(HWND dialog, ConfigurationDialogState* state) {
    if (state->shownChannel < 0 || state->shownChannel >= kOutputChoices) return;
    const double volts = VoltsOf(dialog, CFG_OUTPUT_REFERENCE);
    ReadOutputChoice(&state->outputs[state->shownChannel], Selection(dialog, CFG_OUTPUT_RANGE),
                     Selection(dialog, CFG_OUTPUT_POLARITY), volts);
}

// The channel list 0 to n - 1, with the shown channel selected.
void FillShownChannelList(HWND dialog, const ConfigurationDialogState& state) {
    std::string channels;
    // For 3 outputs this gives "0;1;2;"; channel 2 is then item 3. With 0 outputs the list stays
    // empty.
    for (int i = 0; i < state.outputChannels; ++i) channels += std::to_string(i) + ";";
    SendDlgItemMessageA(dialog, CFG_OUTPUT_CHANNEL_SHOWN, CB_RESETCONTENT, 0, 0);
    InsertPopupItemsFromList(dialog, CFG_OUTPUT_CHANNEL_SHOWN, channels.c_str(), int32_t(channels.size()),
                             kPopupAppend);
    SetPopupSelection(dialog, CFG_OUTPUT_CHANNEL_SHOWN, state.shownChannel + 1);
}

// The board identity and name are not filled here. ShowBoardIdentity has to follow, before
// ReadControls reads the identity box back.
void FillControls(HWND dialog, const ConfigurationDialogState& state) {
    // A notification let through while the controls are half filled would make ReadControls copy
    // old values over DialogState, the very record being shown.
    gFilling = true;
    // Index -1 clears the selection. An empty device text is then read back by ReadControls as
    // device 0, so a missing number stays missing instead of turning into device 1.
    if (DeviceMissing(state)) SendDlgItemMessageA(dialog, CFG_DEVICE, CB_SETCURSEL, WPARAM(-1), 0);
    else SetPopupSelection(dialog, CFG_DEVICE, state.device);
    SetCheckBoxState(dialog, CFG_DEMO_MODE, state.demo != 0);
    SetDialogItemInt(dialog, CFG_INPUT_CHANNELS, state.inputChannels);
    SetDialogItemInt(dialog, CFG_INPUT_RESOLUTION, state.inputResolution);
    SetPopupSelection(dialog, CFG_INPUT_TYPE, state.inputType + 1);
    SetPopupSelection(dialog, CFG_INPUT_RANGE_KIND, state.unipolar != 0 ? 2 : 1);
    SetDialogItemText(dialog, CFG_INPUT_RANGE, BoxVoltsText(state.inputRange).c_str());
    SetCheckBoxState(dialog, CFG_GAIN_PER_CHANNEL, state.gainPerChannel != 0);
    SetCheckBoxState(dialog, CFG_EXT_TRIGGER, state.externalTrigger != 0);
    SetCheckBoxState(dialog, CFG_EXT_GATE, state.externalGate != 0);
    SetCheckBoxState(dialog, CFG_EXT_TIMEBASE, state.externalTimebase != 0);
    SetCheckBoxState(dialog, CFG_EXT_SCAN_CLOCK, state.externalScanClock != 0);
    SetCheckBoxState(dialog, CFG_MULTIPLE_EXT, state.multipleExternalOK != 0);
    SetCheckBoxState(dialog, CFG_INTERVAL_SCANNING, state.intervalScanningOK != 0);
    SetPopupSelection(dialog, CFG_OUTPUT_CHANNELS, state.outputChannels + 1);
    SetDialogItemInt(dialog, CFG_OUTPUT_RESOLUTION, state.outputResolution);
    FillShownChannelList(dialog, state);
    // The clamp keeps the index within the 16 entries of outputs, whatever channel the record
    // names.
    ShowOutputChannel(dialog, state.outputs[std::clamp(state.shownChannel, 0, kOutputChoices - 1)]);
    SetPopupSelection(dialog, CFG_COUNTER_TYPE, state.counterChoice);
    SetCheckBoxState(dialog, CFG_COUNTER_CONFLICT, state.counterConflict != 0);
    gFilling = false;
}

// Fields without a control here, such as codeOffset and outputFifth, keep the values they were
// loaded with. The output controls must still show the channel that shownChannel names, since
// their values are stored under it.
void ReadControls(HWND dialog, ConfigurationDialogState* state) {
    const std::string device = SelectionText(dialog, CFG_DEVICE);
    state->device = device.empty() ? 0 : std::atoi(device.c_str());
    state->demo = IsDialogItemChecked(dialog, CFG_DEMO_MODE) != 0;
    state->boardIdentity = IntOf(dialog, CFG_BOARD_ID);
    state->inputChannels = IntOf(dialog, CFG_INPUT_CHANNELS, kUnreadNumber);
    state->inputResolution = IntOf(dialog, CFG_INPUT_RESOLUTION, kUnreadNumber);
    state->inputType = Selection(dialog, CFG_INPUT_TYPE) - 1;
    state->unipolar = Selection(dialog, CFG_INPUT_RANGE_KIND) == 2;
    state->inputRange = VoltsOf(dialog, CFG_INPUT_RANGE);
    state->gainPerChannel = IsDialogItemChecked(dialog, CFG_GAIN_PER_CHANNEL) != 0;
    state->externalTrigger = IsDialogItemChecked(dialog, CFG_EXT_TRIGGER) != 0;
    state->externalGate = IsDialogItemChecked(dialog, CFG_EXT_GATE) != 0;
    state->externalTimebase = IsDialogItemChecked(dialog, CFG_EXT_TIMEBASE) != 0;
    state->externalScanClock = IsDialogItemChecked(dialog, CFG_EXT_SCAN_CLOCK) != 0;
    state->multipleExternalOK = IsDialogItemChecked(dialog, CFG_MULTIPLE_EXT) != 0;
    state->intervalScanningOK = IsDialogItemChecked(dialog, CFG_INTERVAL_SCANNING) != 0;
    state->outputChannels = Selection(dialog, CFG_OUTPUT_CHANNELS) - 1;
    state->outputResolution = IntOf(dialog, CFG_OUTPUT_RESOLUTION, kUnreadNumber);
    StoreShownChannel(dialog, state);
    state->counterChoice = Selection(dialog, CFG_COUNTER_TYPE);
    state->counterConflict = IsDialogItemChecked(dialog, CFG_COUNTER_CONFLICT) != 0;
}

// The identity follows the Demo Mode box as it stands, which a click has
// flipped before the settings are read back.
void ShowBoardIdentity(HWND dialog) {
    const std::string device = SelectionText(dialog, CFG_DEVICE);
    gFilling = true;
    if (IsDialogItemChecked(dialog, CFG_DEMO_MODE) != 0) {
        SetDialogItemText(dialog, CFG_BOARD_ID, "-2");
        SetDialogItemText(dialog, CFG_BOARD_NAME, "Demo Mode");
    } else {
        // An empty device text gives slot 0.
        const int16_t slot = int16_t(std::atoi(device.c_str()));
        int32_t type = 0;
        GetDeviceType(slot, &type);
        // The type starts at 0, so a lookup that sets nothing also counts as no board.
        if (type == 0) {
            SetDialogItemText(dialog, CFG_BOARD_ID, "??");
            SetDialogItemText(dialog, CFG_BOARD_NAME, "No Board Found");
        } else {
            char name[kBoardNameSize];
            BoardNameOf(slot, name);
            SetDialogItemInt(dialog, CFG_BOARD_ID, type);
            SetDialogItemText(dialog, CFG_BOARD_NAME, name);
        }
    }
    gFilling = false;
}

// ShowCommands and DeliverConfiguration both take their options from here, so the test that
// enables Do It and the test made before running judge the same text.
BuildOptions DoItOptions() {
    BuildOptions options;
    options.button = kButtonDoIt;
    options.wrapInMode = true;
    options.pluginInDemoMode = DemoMode != 0;
    return options;
}

void ShowCommands(HWND dialog) {
    BuildOptions options;
    options.separator = kDisplaySeparator;
    options.pluginInDemoMode = DemoMode != 0;
    std::string text = BuildConfigurationCommands(DialogState, options);
    const bool held = SettingsHeld(DialogState);
    // Do It's text counts its two mode lines as well, so it can pass the
    // limit while the text shown does not; the box then says why Do It is
    // disabled.
    const bool fits = held || !TooManyCommands(BuildConfigurationCommands(DialogState, DoItOptions()));
    if (!fits) text = std::string(kTooManyCommands) + kDisplaySeparator;
    gFilling = true;
    SetDialogItemText(dialog, CFG_COMMANDS, text.c_str());
    gFilling = false;
    SetDialogItemEnabled(dialog, CFG_DO_IT, !held && fits);
}

// The order matters: the lists need their items before FillControls can select in them, and the
// identity must be shown before ReadControls takes it over. The record thus ends up with the
// identity of the board found now, not the stored one.
void InitConfigurationDialog(HWND dialog) {
    gFilling = true;
    PlaceDialogOverWindow(dialog, nullptr);
    FillList(dialog, CFG_DEVICE, kDevices, 1);
    FillList(dialog, CFG_INPUT_TYPE, kInputTypes, 1);
    FillList(dialog, CFG_INPUT_RANGE_KIND, kInputRangeKinds, 1);
    FillList(dialog, CFG_OUTPUT_CHANNELS, kOutputCounts, 1);
    FillList(dialog, CFG_OUTPUT_RANGE, kOutputRanges, 1);
    FillList(dialog, CFG_OUTPUT_POLARITY, kOutputPolarities, 1);
    FillList(dialog, CFG_COUNTER_TYPE, kCounterTypes, 1);
    LoadStoredConfiguration(kCurrentName, &DialogState);
    FillControls(dialog, DialogState);
    // FillControls lowers the flag when it returns, as it is a plain bool and not a count, so it
    // is raised again for the filling that follows.
    gFilling = true;
    FillStoredList(dialog);
    ShowBoardIdentity(dialog);
    ReadControls(dialog, &DialogState);
    ShowCommands(dialog);
    SetFocus(GetDlgItem(dialog, CFG_INPUT_RESOLUTION));
    gFilling = false;
}

void OutputCountChosen(HWND dialog) {
    // The edits of the channel on show are saved under its old number before the count can move
    // shownChannel.
    StoreShownChannel(dialog, &DialogState);
    DialogState.outputChannels = Selection(dialog, CFG_OUTPUT_CHANNELS) - 1;
    // With channel 5 on show, a cut to 3 outputs shows channel 2, and a cut to 0 falls back to
    // channel 0, so the index stays valid. Settings of channels past the count stay in the record
    // and reappear if the count is raised again.
    if (DialogState.shownChannel >= DialogState.outputChannels)
        DialogState.shownChannel = DialogState.outputChannels > 0 ? DialogState.outputChannels - 1 : 0;
    gFilling = true;
    FillShownChannelList(dialog, DialogState);
    ShowOutputChannel(dialog, DialogState.outputs[DialogState.shownChannel]);
    gFilling = false;
}

void ShownChannelChosen(HWND dialog) {
    StoreShownChannel(dialog, &DialogState);
    const int32_t chosen = Selection(dialog, CFG_OUTPUT_CHANNEL_SHOWN) - 1;
    if (chosen >= 0 && chosen < kOutputChoices) DialogState.shownChannel = chosen;
    gFilling = true;
    // The new channel's values must be in the controls before HandleCommand goes on to
    // ReadControls, which stores the controls under the new shownChannel.
    ShowOutputChannel(dialog, DialogState.outputs[DialogState.shownChannel]);
    gFilling = false;
}

void StoredConfigurationChosen(HWND dialog) {
    // "Select Configuration" is the list's last item and chooses nothing;
    // every item before it is a stored configuration, also one saved under
    // that name.
    const LRESULT count = SendDlgItemMessageA(dialog, CFG_STORED, CB_GETCOUNT, 0, 0);
    // Selections count from 1, so with three stored names the count is 4 and item 4 is the prompt.
    if (Selection(dialog, CFG_STORED) >= count) return;
    const std::string name = SelectionText(dialog, CFG_STORED);
    // This replaces the whole record, including edits that were not stored.
    LoadStoredConfiguration(name.c_str(), &DialogState);
    FillControls(dialog, DialogState);
    ShowBoardIdentity(dialog);
    gFilling = true;
    // Refilling selects the prompt again, so the list doesn't go on naming a configuration that
    // later edits may have changed.
    FillStoredList(dialog);
    gFilling = false;
}

// The delivering buttons and Cancel close the dialog and return. Every other item, including a
// typed box that has no case of its own, goes on to the end, where the record and the command text
// are renewed.
void HandleCommand(HWND dialog, int item) {
    switch (item) {
    case CFG_DO_IT:
        // Enter reaches the default button even when it is disabled.
        if (!IsWindowEnabled(GetDlgItem(dialog, CFG_DO_IT))) return;
        [[fallthrough]];
    case CFG_TO_CMD_LINE:
    case CFG_TO_CLIP:
        // The item number doubles as the button code, so the ids of these three controls must
        // equal the ConfigurationButton values 1, 3 and 4. With another id DeliverConfiguration
        // would reach its default case and deliver nothing.
        DeliverConfiguration(item);
        EndDialog(dialog, item);
        return;
    case CFG_CANCEL: EndDialog(dialog, item); return;
    case CFG_STORED: StoredConfigurationChosen(dialog); break;
    case CFG_DEVICE: ShowBoardIdentity(dialog); break;
    // Only visibility changes here; ReadControls below stores the choice itself.
    case CFG_OUTPUT_RANGE: ShowReferenceControls(dialog, Selection(dialog, CFG_OUTPUT_RANGE)); break;
    case CFG_EXT_TRIGGER:
    case CFG_EXT_GATE:
    case CFG_EXT_TIMEBASE:
    case CFG_INTERVAL_SCANNING:
    case CFG_GAIN_PER_CHANNEL:
    case CFG_EXT_SCAN_CLOCK:
    case CFG_COUNTER_CONFLICT:
    case CFG_MULTIPLE_EXT: FlipCheckBoxItem(dialog, item); break;
    case CFG_DEMO_MODE:
        // The box is flipped first because ShowBoardIdentity and ReadControls both look at its new
        // state.
        FlipCheckBoxItem(dialog, item);
        ShowBoardIdentity(dialog);
        break;
    case CFG_OUTPUT_CHANNELS: OutputCountChosen(dialog); break;
    case CFG_OUTPUT_CHANNEL_SHOWN: ShownChannelChosen(dialog); break;
    case CFG_CONFIGURATIONS:
        RunConfigurationsDialog(dialog);
        gFilling = true;
        FillStoredList(dialog);
        gFilling = false;
        break;
    default: break;
    }
    // This comes after the cases above because they may refill controls or change shownChannel,
    // and the text is built from the record that results.
    ReadControls(dialog, &DialogState);
    ShowCommands(dialog);
}

INT_PTR CALLBACK ConfigurationDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        InitConfigurationDialog(dialog);
        return FALSE;  // the focus is in the input resolution
    case WM_COMMAND: {
        const int item = LOWORD(wParam);
        // Notifications caused by the code's own filling are dropped here, as are events that
        // IsControlHitEvent doesn't count as a hit.
        if (!gFilling && IsControlHitEvent(dialog, item, HIWORD(wParam))) HandleCommand(dialog, item);
        return TRUE;
    }
    default: return FALSE;
    }
}

}  // namespace

// Nothing of the earlier state survives: a name that is found is parsed on top of the defaults,
// and an unknown name gives the defaults alone. That is also how the dialog opens when no
// "Current" is stored.
void LoadStoredConfiguration(const char* name, ConfigurationDialogState* state) {
    Handle preferences = nullptr;
    GetPreferences(&preferences);
    std::string commands, identity;
    const std::vector<ConfigurationRecord> records = ConfigurationRecordsOf(preferences);
    const ConfigurationRecord* record = FindConfigurationRecord(records, name);
    const bool found = record != nullptr;
    if (found) {
        // The texts are copied out so that parsing needs neither the record nor the preferences
        // handle, which is disposed of first.
        commands = record->commands;
        identity = record->boardIdentity;
    }
    if (preferences != nullptr) DisposeHandle(preferences);
    if (found) ParseConfigurationCommands(state, commands, identity);
    else *state = DefaultConfiguration();
}

void DeliverConfiguration(int32_t button) {
    BuildOptions options;
    options.button = button;
    options.pluginInDemoMode = DemoMode != 0;
    switch (button) {
    case kButtonDoIt: {
        // Commands that could not be built, or that would be refused,
        // neither run nor replace a good "Current".
        const std::string commands = BuildConfigurationCommands(DialogState, DoItOptions());
        if (SettingsHeld(DialogState) || TooManyCommands(commands)) break;
        DeliverDialogCommand(commands.c_str(), kDeliverDoIt);
        // The host stops the text at a command that answers an error, before
        // its closing mode line: the dialog's mode ends here all the same.
        if (AcqorMode == kModeDialogDoIt || AcqorMode == kModeDialogFailed) AcqorMode = kModeNormal;
        // The commands just run may have switched demo mode, so the flag is read again before the
        // text for "Current" is built. That text leaves out the mode lines, which belong to a run
        // and not to a stored configuration.
        options.pluginInDemoMode = DemoMode != 0;
        options.wrapInMode = false;
        MakeConfigurationRecord(kCurrentName, BuildConfigurationCommands(DialogState, options).c_str(),
                                DialogState.boardIdentity);
        break;
    }
    // This case and the next only hand over text: they neither store "Current" nor touch
    // AcqorMode.
    case kButtonToCmdLine:
        DeliverDialogCommand(BuildConfigurationCommands(DialogState, options).c_str(), kDeliverToCmdLine);
        break;
    case kButtonToClip:
        DeliverDialogCommand(BuildConfigurationCommands(DialogState, options).c_str(), kDeliverToClip);
        break;
    default: break;
    }
}

int32_t RunConfigurationDialog() {
    const INT_PTR button = DialogBoxParamA(GetOwnModuleHandle(), MAKEINTRESOURCEA(ACQOR_CONFIGURATION_DIALOG),
                                           GetHostClientWindow(), ConfigurationDialogProc, 0);
    // DialogBoxParamA returns the item number given to EndDialog, or 0 or -1 when the dialog could
    // not be opened. A delivering button therefore gives 0, while Cancel and a failed opening both
    // give -1.
    return button == CFG_CANCEL || button <= 0 ? -1 : 0;
}

}  // namespace acqor
