/*
 * Translates between the names and the numbers of the driver's constants, in both directions, by
 * walking one constant table from its first row. A name is copied out of its text handle, put in
 * capitals and compared with the beginning of each row's name; a number is truncated and compared
 * with each row's value. Both searches stop short of the end row, which then supplies the answer
 * when no row matched. Both functions return 0 even on failure, so a caller learns of one from the
 * recorded error and the result. Apart from that error record they change no shared state.
 */
#include "param_constants.h"

#include "acqor_common.h"
#include "error_state.h"

#include <orvik/text_utilities.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

namespace acqor {

namespace {

// Recorded when a name begins no row. A value without a row records no error; its result text
// alone tells.
constexpr int32_t kErrUnknownConstant = 10066;

}  // namespace

// A text finds the first name it begins, so a name that begins another comes
// before it: each name typed in full finds its own row.
const ParamConstant ParamConstantTable[kParamConstantCount + 1] = {
    {"ND_ABOVE_HIGH_LEVEL", 11020},
    {"ND_ADC_RESOLUTION", 11040},
    {"ND_AI_CALDAC_COUNT", 11050},
    {"ND_AI_CHANNEL_COUNT", 11060},
    {"ND_AI_FIFO_INTERRUPTS", 11600},
    {"ND_AO_CALDAC_COUNT", 11070},
    {"ND_AO_CHANNEL_COUNT", 11080},
    {"ND_AO_EXT_REF_CAPABLE", 11090},
    {"ND_AO_UNIPOLAR_CAPABLE", 11095},
    {"ND_ARM", 11100},
    {"ND_ARMED", 11200},
    {"ND_AUTOINCREMENT_COUNT", 11300},
    {"ND_AUTOMATIC", 11400},
    {"ND_AVAILABLE_POINTS", 11500},
    {"ND_BASE_ADDRESS", 12100},
    {"ND_BELOW_LOW_LEVEL", 12130},
    {"ND_BOARD_CLOCK", 12170},
    {"ND_BUFFERED_EVENT_CNT", 12200},
    {"ND_BUFFERED_PERIOD_MSR", 12300},
    {"ND_BUFFERED_PULSE_WIDTH_MSR", 12400},
    {"ND_BUFFERED_SEMI_PERIOD_MSR", 12500},
    {"ND_CAL_CONST_AUTO_LOAD", 13050},
    {"ND_CALIBRATION_FRAME_SIZE", 13060},
    {"ND_CALIBRATION_FRAME_PTR", 13065},
    {"ND_CJ_TEMP", -32768},
    {"ND_CLEAN_UP", 13100},
    {"ND_CONFIG_MEMORY_SIZE", 13150},
    {"ND_COUNT", 13200},
    {"ND_COUNTER_0", 13300},
    {"ND_COUNTER_1", 13400},
    {"ND_COUNTER_1_SOURCE", 13430},
    {"ND_COUNT_AVAILABLE", 13450},
    {"ND_COUNT_DOWN", 13465},
    {"ND_COUNT_UP", 13485},
    {"ND_COUNT_1", 13500},
    {"ND_COUNT_2", 13600},
    {"ND_COUNT_3", 13700},
    {"ND_COUNT_4", 13800},
    {"ND_DAC_RESOLUTION", 13950},
    {"ND_DATA_XFER_MODE_AI", 14000},
    {"ND_DATA_XFER_MODE_AO_GR1", 14100},
    {"ND_DATA_XFER_MODE_AO_GR2", 14200},
    {"ND_DATA_XFER_MODE_DIO_GR1", 14300},
    {"ND_DATA_XFER_MODE_DIO_GR2", 14400},
    {"ND_DATA_XFER_MODE_DIO_GR3", 14500},
    {"ND_DATA_XFER_MODE_DIO_GR4", 14600},
    {"ND_DATA_XFER_MODE_DIO_GR5", 14700},
    {"ND_DATA_XFER_MODE_DIO_GR6", 14800},
    {"ND_DATA_XFER_MODE_DIO_GR7", 14900},
    {"ND_DATA_XFER_MODE_DIO_GR8", 15000},
    {"ND_DATA_XFER_MODE_GPCTR0", 15100},
    {"ND_DATA_XFER_MODE_GPCTR1", 15200},
    {"ND_DEVICE_NAME", 15260},
    {"ND_DEVICE_SERIAL_NUMBER", 15280},
    {"ND_DEVICE_TYPE_CODE", 15300},
    {"ND_DISABLED", 15400},
    {"ND_DISARM", 15450},
    {"ND_DMA_A_LEVEL", 15500},
    {"ND_DMA_B_LEVEL", 15600},
    {"ND_DMA_C_LEVEL", 15700},
    {"ND_DONE", 15800},
    {"ND_DONT_CARE", 15900},
    {"ND_DONT_KNOW", 15950},
    {"ND_EDGE_SENSITIVE", 16000},
    {"ND_ENABLED", 16050},
    {"ND_EXTERNAL", 16060},
    {"ND_EXTERNAL_CALIBRATE", 16100},
    {"ND_FACTORY_CALIBRATION_DATE", 16200},
    {"ND_FACTORY_CALIBRATION_EQUIP", 16210},
    {"ND_FACTORY_EEPROM_AREA", 16220},
    {"ND_FREQ_OUT", 16400},
    {"ND_FSK", 16500},
    {"ND_GATE", 17100},
    {"ND_GATE_POLARITY", 17200},
    {"ND_GPCTR0_GATE", 17300},
    {"ND_GPCTR0_OUTPUT", 17400},
    {"ND_GPCTR0_SOURCE", 17500},
    {"ND_GPCTR1_GATE", 17600},
    {"ND_GPCTR1_OUTPUT", 17700},
    {"ND_GPCTR1_SOURCE", 17800},
    {"ND_GROUND_DAC_REFERENCE", 17900},
    {"ND_HARDWARE", 18000},
    {"ND_HIGH", 18050},
    {"ND_HIGH_HYSTERESIS", 18080},
    {"ND_HIGH_TO_LOW", 18100},
    {"ND_HW_ANALOG_TRIGGER", 18900},
    {"ND_INITIAL_COUNT", 19100},
    {"ND_INIT_PLUGPLAY_DEVICES", 19110},
    {"ND_INSIDE_REGION", 19150},
    {"ND_INTERNAL", 19160},
    {"ND_INTERNAL_100_KHZ", 19200},
    {"ND_INTERNAL_10_MHZ", 19300},
    {"ND_INTERNAL_20_MHZ", 19400},
    {"ND_INTERNAL_TIMER", 19500},
    {"ND_INTERRUPTS", 19600},
    {"ND_INTERRUPT_A_LEVEL", 19700},
    {"ND_INTERRUPT_B_LEVEL", 19800},
    {"ND_INTERRUPT_TRIGGER_MODE", 19850},
    {"ND_IN_CHANNEL_CLOCK_TIMEBASE", 19900},
    {"ND_IN_CHANNEL_CLOCK_TB_POL", 20000},
    {"ND_IN_CONVERT", 20100},
    {"ND_IN_CONVERT_POL", 20200},
    {"ND_IN_DATA_FIFO_SIZE", 20250},
    {"ND_IN_EXTERNAL_GATE", 20300},
    {"ND_IN_EXTERNAL_GATE_POL", 20400},
    {"ND_IN_SCAN_CLOCK_TIMEBASE", 20500},
    {"ND_IN_SCAN_CLOCK_TB_POL", 20600},
    {"ND_IN_SCAN_IN_PROG", 20650},
    {"ND_IN_SCAN_START", 20700},
    {"ND_IN_SCAN_START_POL", 20800},
    {"ND_IN_START_TRIGGER", 20900},
    {"ND_IN_START_TRIGGER_POL", 21000},
    {"ND_IN_STOP_TRIGGER", 21100},
    {"ND_IN_STOP_TRIGGER_POL", 21200},
    {"ND_INTERRUPT_EVERY_SAMPLE", 11700},
    {"ND_INTERRUPT_HALF_FIFO", 11800},
    {"ND_IO_CONNECTOR", 21300},
    {"ND_LEVEL_SENSITIVE", 24000},
    {"ND_LOW", 24050},
    {"ND_LOW_HYSTERESIS", 24080},
    {"ND_LOW_TO_HIGH", 24100},
    {"ND_LPT_DEVICE_MODE", 24200},
    {"ND_NEGATIVE", 26100},
    {"ND_NEW", 26190},
    {"ND_NI_DAQ_SW_AREA", 26195},
    {"ND_NO", 26200},
    {"ND_NO_STRAIN_GAUGE", 26225},
    {"ND_NO_TRACK_AND_HOLD", 26250},
    {"ND_NONE", 26300},
    {"ND_NOT_APPLICABLE", 26400},
    {"ND_NUMBER_DIG_PORTS", 26500},
    {"ND_OFF", 27010},
    {"ND_ON", 27050},
    {"ND_OUT_DATA_FIFO_SIZE", 27070},
    {"ND_OUT_EXTERNAL_GATE", 27080},
    {"ND_OUT_EXTERNAL_GATE_POL", 27082},
    {"ND_OUT_START_TRIGGER", 27100},
    {"ND_OUT_START_TRIGGER_POL", 27102},
    {"ND_OUT_UPDATE", 27200},
    {"ND_OUT_UPDATE_POL", 27202},
    {"ND_OUT_UPDATE_CLOCK_TIMEBASE", 27210},
    {"ND_OUT_UPDATE_CLOCK_TB_POL", 27212},
    {"ND_OUTPUT_MODE", 27230},
    {"ND_OUTPUT_POLARITY", 27240},
    {"ND_OUTPUT_STATE", 27250},
    {"ND_OTHER_GPCTR_OUTPUT", 27300},
    {"ND_OTHER_GPCTR_TC", 27400},
    {"ND_PAUSE", 28040},
    {"ND_PAUSE_ON_HIGH", 28045},
    {"ND_PAUSE_ON_LOW", 28050},
    {"ND_PFI_0", 28100},
    {"ND_PFI_1", 28200},
    {"ND_PFI_2", 28300},
    {"ND_PFI_3", 28400},
    {"ND_PFI_4", 28500},
    {"ND_PFI_5", 28600},
    {"ND_PFI_6", 28700},
    {"ND_PFI_7", 28800},
    {"ND_PFI_8", 28900},
    {"ND_PFI_9", 29000},
    {"ND_POSITIVE", 29100},
    {"ND_PREPARE", 29200},
    {"ND_PROGRAM", 29300},
    {"ND_PULSE", 29350},
    {"ND_PULSE_SOURCE", 29500},
    {"ND_PULSE_TRAIN_GNR", 29600},
    {"ND_REGLITCH", 31000},
    {"ND_RESERVED", 31100},
    {"ND_RESET", 31200},
    {"ND_RESUME", 31250},
    {"ND_RETRIG_PULSE_GNR", 31300},
    {"ND_REVISION", 31350},
    {"ND_RTSI_0", 31400},
    {"ND_RTSI_1", 31500},
    {"ND_RTSI_2", 31600},
    {"ND_RTSI_3", 31700},
    {"ND_RTSI_4", 31800},
    {"ND_RTSI_5", 31900},
    {"ND_RTSI_6", 32000},
    {"ND_RTSI_CLOCK", 32100},
    {"ND_SC_2040_MODE", 32500},
    {"ND_SC_2043_MODE", 32600},
    {"ND_SELF_CALIBRATE", 32700},
    {"ND_SET_DEFAULT_LOAD_AREA", 32800},
    {"ND_SIMPLE_EVENT_CNT", 33100},
    {"ND_SINGLE_PERIOD_MSR", 33200},
    {"ND_SINGLE_PULSE_GNR", 33300},
    {"ND_SINGLE_PULSE_WIDTH_MSR", 33400},
    {"ND_SINGLE_TRIG_PULSE_GNR", 33500},
    {"ND_SOFTWARE", 33600},
    {"ND_SOURCE", 33700},
    {"ND_SOURCE_POLARITY", 33800},
    {"ND_STRAIN_GAUGE", 33850},
    {"ND_STRAIN_GAUGE_EX0", 33875},
    {"ND_SUB_REVISION", 33900},
    {"ND_TC_REACHED", 34100},
    {"ND_THE_AI_CHANNEL", 34400},
    {"ND_TOGGLE", 34700},
    {"ND_TOGGLE_GATE", 34800},
    {"ND_TRACK_AND_HOLD", 34850},
    {"ND_TRIG_PULSE_WIDTH_MSR", 34900},
    {"ND_UI2_TC", 35100},
    {"ND_UP_DOWN", 35150},
    {"ND_UP_TO_1_DMA_CHANNEL", 35200},
    {"ND_UP_TO_2_DMA_CHANNELS", 35300},
    {"ND_USE_CAL_CHAN", 36000},
    {"ND_USER_EEPROM_AREA", 37000},
    {"ND_USER_EEPROM_AREA_2", 37010},
    {"ND_USER_EEPROM_AREA_3", 37020},
    {"ND_USER_EEPROM_AREA_4", 37030},
    {"ND_USER_EEPROM_AREA_5", 37040},
    {"ND_VOLTAGE_REFERENCE", 38000},
    {"ND_YES", 39100},
    {"ND_OUTPUT_TYPE", 40000},
    {"ND_VOLTAGE_OUTPUT", 40100},
    {"ND_CURRENT_OUTPUT", 40200},
    {"Unknown Constant", -1},
};

// (name) -> value. The name is taken whole or as the beginning of a name,
// in any case; the first row it begins wins.
int32_t fAcqor_Param_Constant(FunctionParams& params) {
    // Clears what an earlier call recorded, so that an error found after this call is its own.
    SetAcqorError(0, 0);
    const Handle text = params.Text(0);
    std::string name;
    // Without a text the name stays empty and is searched like any other. An empty name begins
    // every row, so the first one answers: 11020.
    if (text != nullptr) {
        // The lock keeps the block in place while its bytes are copied through *text.
        const SignedByte state = LockHandleHigh(text);
        // The size of the handle is the length of the text; no terminator is looked for, and a
        // zero byte inside the text would become part of the name.
        const size_t length = size_t(GetHandleSize(text));
        name.assign(*text, length);
        HSetState(text, state);
        // The argument is released here, on the one path that has it, so the returns below have
        // nothing to free. From this point only the copy in name may be used.
        DisposeHandle(text);
    }
    // Only the typed name is converted, so a new row must have its name in capitals or no text
    // reaching its small letters would find it. The cast matters because toupper is undefined for
    // negative values other than EOF, which a plain char above 127 can be.
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    // Row order decides between several matches: "nd_count" gives 13200 from ND_COUNT, though
    // ND_COUNTER_0 begins with it too, while "nd_counter" passes that row and gives 13300. The end
    // row lies outside the loop, so typing its text is answered as an unknown name.
    for (int i = 0; i < kParamConstantCount; ++i) {
        // Building the string needs a name in every row. kParamConstantCount must therefore equal
        // the number of rows before the end row: a larger count would leave null names at the end
        // of the table.
        const std::string candidate = ParamConstantTable[i].name;
        // At most the candidate's own length is compared, so a typed name longer than the
        // candidate does not match: "ND_ARMED" passes ND_ARM and finds 11200 in the next row.
        if (candidate.compare(0, name.size(), name) == 0 && name.size() <= candidate.size()) {
            params.SetResult(ParamConstantTable[i].value);
            return 0;
        }
    }
    SetAcqorError(kErrUnknownConstant, 0);
    // The end row gives -1, which no constant in the table has as its value, so the result alone
    // also tells an unknown name from a found one.
    params.SetResult(ParamConstantTable[kParamConstantCount].value);
    return 0;
}

// (value) -> name; "Unknown Constant" for a value of no row.
int32_t fAcqor_Param_ConstantName(FunctionParams& params) {
    SetAcqorError(0, 0);
    // The fraction is dropped toward zero: 11020.9 is looked up as 11020. The number stays a
    // double, since converting one beyond 32 bits, or NaN, to an integer would be undefined.
    const double value = std::trunc(params.Number(0));
    // The end row is the answer until a match replaces it. NaN equals no value and so keeps it, as
    // an infinity does; -1 keeps it too, because the loop never compares the end row.
    const ParamConstant* row = &ParamConstantTable[kParamConstantCount];
    // Every 32-bit integer is exact as a double, so the equality test needs no tolerance.
    for (int i = 0; i < kParamConstantCount; ++i)
        if (double(ParamConstantTable[i].value) == value) {
            row = &ParamConstantTable[i];
            break;
        }
    // The length leaves out the terminating zero, matching the way the other function reads a text
    // by its handle size.
    const Handle text = NewTextHandle(row->name, std::strlen(row->name));
    // When memory runs out, the error is recorded and the null handle is still set as the result,
    // replacing whatever result stood there before.
    if (text == nullptr) SetAcqorError(kErrMemory, 0);
    params.SetTextResult(text);
    return 0;
}

}  // namespace acqor
