// Control ids of the configuration dialogs, for the resource script and the
// dialog code.
#pragma once

// Macros rather than C++ constants, because a resource compiler understands #define lines but no
// C++ declarations. An id is unique only within its own dialog: 3 is CFG_TO_CMD_LINE in 1201 and
// CFGS_SAVE in 1206.
#define ACQOR_CONFIGURATION_DIALOG 1201
#define ACQOR_CONFIGURATIONS_DIALOG 1206

// Dialog 1201, "Acqor Configuration".
#define CFG_DO_IT 1
// Equals Windows' IDCANCEL, the id the dialog manager also sends for the Escape key.
#define CFG_CANCEL 2
#define CFG_TO_CMD_LINE 3
#define CFG_TO_CLIP 4
#define CFG_COMMANDS 5
#define CFG_STORED 9
#define CFG_DEVICE 10
#define CFG_INPUT_TYPE 13
#define CFG_OUTPUT_RANGE 16
#define CFG_OUTPUT_POLARITY 17
#define CFG_OUTPUT_REFERENCE 18
#define CFG_OUTPUT_REFERENCE_LABEL 20
#define CFG_INPUT_CHANNELS 27
#define CFG_EXT_TRIGGER 28
#define CFG_EXT_GATE 29
#define CFG_EXT_TIMEBASE 30
#define CFG_OUTPUT_CHANNELS 32
#define CFG_INPUT_RESOLUTION 35
#define CFG_INTERVAL_SCANNING 36
#define CFG_GAIN_PER_CHANNEL 37
#define CFG_OUTPUT_RESOLUTION 39
#define CFG_EXT_SCAN_CLOCK 41
#define CFG_OUTPUT_CHANNEL_SHOWN 45
#define CFG_COUNTER_CONFLICT 47
#define CFG_INPUT_RANGE_KIND 50
#define CFG_INPUT_RANGE 51
#define CFG_MULTIPLE_EXT 53
#define CFG_COUNTER_TYPE 58
#define CFG_BOARD_ID 63
#define CFG_DEMO_MODE 64
#define CFG_BOARD_NAME 65
#define CFG_CONFIGURATIONS 68

// Dialog 1206, "Save and Load Acqor Configurations".
#define CFGS_NAME 2
#define CFGS_SAVE 3
#define CFGS_STORED 5
#define CFGS_DELETE 6
#define CFGS_SAVE_FILE 7
#define CFGS_LOAD_FILE 8
// The same number as CFG_STORED, so the CFG_ and CFGS_ names must not be mixed.
#define CFGS_DONE 9
