// The automatic configuration of the board from the stored configuration
// "Current", replayed at the first idle message after loading and after a
// new experiment, and again after fAcqor_BoardReset with slot 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace acqor {

enum : int32_t {
    kAutoConfigurationDone = 0,
    kAutoConfigurationPending = 1,  // after loading and a new experiment: its replay records no errors
    kAutoConfigurationRearmed = 2,  // by a board reset with slot 0: errors are recorded
};

extern int32_t AutoConfigurationState;

// The replay after loading or a new experiment is running: the error state
// is not written (a call before it, and every call after it, is recorded).
extern bool QuietReplayRunning;

constexpr int32_t kNoStoredConfiguration = 350;
constexpr int32_t kReplayFailed = 550;
// A replayed line is copied into a buffer of this size.
constexpr size_t kReplayLineSize = 80;

// Replays "Current" through the host between "fAcqor_Mode(1)" and
// "fAcqor_Mode(0)"; 0, 350 when there is none, 550 when a line failed or
// was refused (after its alert).
int32_t AutoConfigureBoard();

// The idle message's configuration step.
void RunAutoConfigurationStep();

// Whether a stored line may be replayed: one call of a configuration
// function with numeric arguments that fits the line buffer. The host
// refuses a call with another count of arguments than its function takes,
// which stops the replay there.
bool IsReplayableLine(const std::string& line);
// The function index of the configuration call a line makes, read as the
// host reads it (the name in any case, blanks between the parts, numbers in
// any decimal form), with the values of its arguments; -1 for any other
// line. The loader, the replay and the dialog read stored lines this way.
int32_t ReadConfigurationCall(const std::string& line, std::vector<double>* arguments);
// A replayable line whose call has as many arguments as its function takes:
// the only kind of line a configuration file may bring in.
bool IsConfigurationCall(const std::string& line);

}  // namespace acqor
