// The NI-DAQ driver's routines that the acquisition plug-in imports, each
// bound by its ordinal in the driver library. Every routine answers a 16-bit
// status: 0 success, below 0 an error, above 0 a warning. The device is the
// board's slot, 1 to 16.
#pragma once

#include <cstdint>

extern "C" {

// Ordinal 2: initialises the board in the slot and gives its device type
// code.
int16_t Init_Board(int16_t device, int16_t* deviceTypeCode);

// Ordinal 8: the driver's version; callers compare its low 16 bits.
int16_t Get_Driver_Version(uint32_t* version);

// Ordinal 15: clears the board's conversion buffer and ends what the
// conversions were doing.
int16_t Clear_Conversions(int16_t device);

// Ordinal 16: one reading of an analog input channel with a gain code, as
// the converter's 16-bit code.
int16_t Read_Channel(int16_t device, int16_t channel, int16_t gain, int16_t* reading);

// Ordinal 18: arms one triggered conversion of an analog input channel with
// a gain code; ordinal 19 tells whether it is done (1) or not yet (0) and,
// once done, its 16-bit code.
int16_t Arm_Conversion(int16_t device, int16_t channel, int16_t gain);
int16_t Check_Conversion(int16_t device, int16_t* done, int16_t* reading);

// Ordinal 30: writes a 16-bit code to an analog output channel.
int16_t Write_Channel(int16_t device, int16_t channel, int16_t value);

// Ordinal 21: the scan mode of boards with a gain per channel (0: the
// channel list scanned in order).
int16_t Scan_Mode_Config(int16_t device, int16_t mode);

// Ordinal 62: acquires `count` samples of one channel into the buffer, one
// every count x unit of the timebase.
int16_t DAQ_Start(int16_t device, int16_t channel, int16_t gain, int16_t* buffer, uint32_t count, int16_t timebase,
                  uint16_t sampleInterval);

// Ordinal 63: the scan list of boards with a gain per channel.
int16_t SCAN_Setup(int16_t device, int16_t channels, const int16_t* channelList, const int16_t* gainList);

// Ordinal 64: scans the list of SCAN_Setup into the buffer (`count` samples
// in all): samples `sampleInterval` apart in their timebase, scans
// `scanInterval` apart in theirs (0: back to back).
int16_t SCAN_IntStart(int16_t device, int16_t* buffer, uint32_t count, int16_t sampleTimebase,
                      uint16_t sampleInterval, int16_t scanTimebase, uint16_t scanInterval);

// Ordinal 65: whether the acquisition has stopped (1) and how many samples
// it has put into the buffer.
int16_t DAQ_Check(int16_t device, int16_t* stopped, uint32_t* retrieved);

// Ordinal 72: the start trigger (1 external) and the conversion code of the
// next acquisition.
int16_t DAQ_Config(int16_t device, int16_t startTrigger, int16_t conversionCode);

// Ordinal 66: the buffer monitor of double-buffered acquisitions: `count`
// samples of the channel (-1: all) into `buffer`, the next ones after the
// last call (sequential 1) or the newest (0), with the index of the newest
// sample in the driver's buffer and whether the acquisition has stopped.
int16_t DAQ_Monitor(int16_t device, int16_t channel, int16_t sequential, uint32_t count, int16_t* buffer,
                    uint32_t* newestIndex, int16_t* stopped);

// Ordinal 69: stops the acquisition running on the board.
int16_t Clear_Acquisition(int16_t device);

// Ordinal 74: double buffering of acquisitions on (1) or off (0).
int16_t DAQ_DB_Config(int16_t device, int16_t doubleBuffered);

// Ordinal 126: controls an output waveform group: operation 0 clears it,
// 1 starts it, 2 pauses it, 4 resumes it; -10600 with nothing loaded.
int16_t Waveform_Group_Control(int16_t device, int16_t group, int16_t operation);

// Ordinal 124: loads `count` interleaved codes for the output channels of
// the list (`channels` of them), played `iterations` times (0: without end).
int16_t WFM_Load(int16_t device, int16_t channels, const int16_t* channelList, const int16_t* buffer,
                 uint32_t count, uint32_t iterations, int16_t mode);

// Ordinal 127: how far the group playing the channel is: done (1) or not
// (0), whole iterations and updates of the channel since the start.
int16_t WFM_Check(int16_t device, int16_t channel, int16_t* status, uint32_t* iterationsDone,
                  uint32_t* pointsDone);

// Ordinal 138: the update clock of a waveform group: one update every
// count x unit of the timebase (timebase 0: an outside clock).
int16_t WFM_ClockRate(int16_t device, int16_t group, int16_t whichClock, int16_t timebase, uint32_t count,
                      int16_t mode);

// Ordinal 169: scans channels `channels` - 1 down to 0 at one gain into the
// buffer, one timebase for both clocks (scan interval 0: back to back).
int16_t Lab_ISCAN_Start(int16_t device, int16_t channels, int16_t gain, int16_t* buffer, uint32_t count,
                        int16_t timebase, uint16_t sampleInterval, uint16_t scanInterval);

// Ordinal 170: as DAQ_Check, and the channel at each scan-list position.
int16_t Lab_ISCAN_Check(int16_t device, int16_t* stopped, uint32_t* retrieved, int16_t* finalScanOrder);

// Ordinal 157: a reading of an input channel at a gain code as volts, with
// a gain adjustment and an offset.
int16_t Reading_To_Volts(int16_t device, int16_t channel, int16_t gain, double gainAdjustment, double offset,
                         int16_t reading, double* volts);

// Ordinal 158: configures input channels (-1: all): mode (0 differential,
// 1 referenced single-ended, 2 non-referenced single-ended), span in volts,
// polarity (0 bipolar, 1 unipolar) and whether AISENSE is driven.
int16_t Configure_Inputs(int16_t device, int16_t channel, int16_t mode, int16_t span, int16_t polarity,
                         int16_t driveAisense);

// Ordinal 160: the stop trigger of acquisitions, on (1) or off (0), with the
// number of samples kept after it.
int16_t DAQ_StopTrigger_Config(int16_t device, int16_t mode, uint32_t samplesAfter);

// Ordinal 161: configures an analog output channel: unipolar (1) or bipolar
// (0), external reference (1) or internal (0), reference volts, update mode.
int16_t Configure_Output(int16_t device, int16_t channel, int16_t unipolar, int16_t externalReference,
                         double referenceVolts, int16_t updateMode);

// Ordinal 185: an action on a general-purpose counter (ND_RESET and the
// others of the driver's parameter constants); ND_ARM (11100) fills the
// configured buffer, ND_RESET forgets it.
int16_t Counter_Control(int16_t device, uint32_t counter, uint32_t action);

// Ordinal 203: one item of the device information (ND_DEVICE_TYPE_CODE
// 15300 and the others of the driver's parameter constants).
int16_t Get_DAQ_Device_Info(int16_t device, uint32_t infoType, uint32_t* value);

// ---- digital lines, ports and groups --------------------------------------------
// A port or a line reads back what was last written to it (0 before).

// Ordinal 33: the state (0 or 1) of one line of a port.
int16_t DIG_In_Line(int16_t device, int16_t port, int16_t line, int16_t* state);
// Ordinal 34: the pattern of a port.
int16_t DIG_In_Prt(int16_t device, int16_t port, int16_t* pattern);
// Ordinal 35: a line's direction (0 input, 1 output).
int16_t DIG_Line_Config(int16_t device, int16_t port, int16_t line, int16_t direction);
// Ordinal 36: writes one line (0 or 1).
int16_t DIG_Out_Line(int16_t device, int16_t port, int16_t line, int16_t state);
// Ordinal 37: writes a port's pattern.
int16_t DIG_Out_Prt(int16_t device, int16_t port, int16_t pattern);
// Ordinal 38: a port's handshake mode and direction.
int16_t DIG_Prt_Config(int16_t device, int16_t port, int16_t mode, int16_t direction);
// Ordinal 40: a group of `groupSize` ports from `port` on, input (0) or
// output (1).
int16_t DIG_Grp_Config(int16_t device, int16_t group, int16_t groupSize, int16_t port, int16_t direction);
// Ordinal 41: a group's handshake signals.
int16_t DIG_Grp_Mode(int16_t device, int16_t group, int16_t signalType, int16_t edge, int16_t requestPolarity,
                     int16_t acknowledgePolarity, int16_t settleTime);
// Ordinal 42: whether a group is ready for the next transfer (1).
int16_t DIG_Grp_Status(int16_t device, int16_t group, int16_t* status);
// Ordinal 43: a group's pattern.
int16_t DIG_In_Grp(int16_t device, int16_t group, uint32_t* pattern);
// Ordinal 44: writes a group's pattern.
int16_t DIG_Out_Grp(int16_t device, int16_t group, int32_t pattern);

// ---- event counters ----------------------------------------------------------------

// Ordinal 87: a counter's edge and gate modes and its output.
int16_t CTR_Config(int16_t device, int16_t counter, int16_t edgeMode, int16_t gateMode, int16_t outputType,
                   int16_t outputPolarity);
// Ordinal 88: starts counting events of the timebase, once or continuously.
int16_t CTR_EvCount(int16_t device, int16_t counter, int16_t timebase, int16_t continuous);
// Ordinal 89: the count and whether it overflowed (1).
int16_t CTR_EvRead(int16_t device, int16_t counter, int16_t* overflow, uint16_t* count);
// Ordinal 90: the frequency output of a port: on (mode non-zero) at
// timebase / division.
int16_t CTR_FOUT_Config(int16_t device, int16_t port, int16_t mode, int16_t timebase, int16_t division);
// Ordinal 91: period measurement in units of the timebase.
int16_t CTR_Period(int16_t device, int16_t counter, int16_t timebase);
// Ordinal 93: one pulse after `delay`, `width` long, in units of the timebase.
int16_t CTR_Pulse(int16_t device, int16_t counter, int16_t timebase, uint16_t delay, uint16_t width);
// Ordinal 94: stops a counter and sets its output state.
int16_t CTR_Reset(int16_t device, int16_t counter, int16_t outputState);
// Ordinal 95: restarts a counter.
int16_t CTR_Restart(int16_t device, int16_t counter);
// Ordinal 96: a square wave of two half periods, in units of the timebase.
int16_t CTR_Square(int16_t device, int16_t counter, int16_t timebase, uint16_t period1, uint16_t period2);
// Ordinal 97: a counter's output state.
int16_t CTR_State(int16_t device, int16_t counter, int16_t* state);
// Ordinal 99: stops a counter.
int16_t CTR_Stop(int16_t device, int16_t counter);

// ---- interval counters ------------------------------------------------------------

// Ordinal 100: a counter's mode and count (and a fifth setting).
int16_t ICTR_Setup(int16_t device, int16_t counter, int16_t mode, uint16_t count, int16_t binaryOrBcd);
// Ordinal 101: a counter's count, as last set (0 before).
int16_t ICTR_Read(int16_t device, int16_t counter, uint32_t* count);
// Ordinal 102: resets a counter, its output high (1) or low (0).
int16_t ICTR_Reset(int16_t device, int16_t counter, int16_t state);

// ---- routines of newer drivers ---------------------------------------------------
// A driver too old for them answers what SetOldDriver gave.

// Ordinal 156: the MIO dither and analog multiplexer settings.
int16_t MIO_Config(int16_t device, int16_t dither, int16_t useMultiplexer);
// Ordinal 183: one parameter of a general-purpose counter's application.
int16_t GPCTR_Change_Parameter(int16_t device, uint32_t counter, uint32_t parameter, uint32_t value);
// Ordinal 184: the caller's buffer of `points` 32-bit values for a buffered
// counting application; the driver keeps it until the counter is reset.
int16_t GPCTR_Config_Buffer(int16_t device, uint32_t counter, uint32_t reserved, uint32_t points,
                            uint32_t* buffer);
// Ordinal 186: a general-purpose counter's application.
int16_t GPCTR_Set_Application(int16_t device, uint32_t counter, uint32_t application);
// Ordinal 187: one item (ND_ARMED, ND_AVAILABLE_POINTS, ND_COUNT) of a
// general-purpose counter.
int16_t GPCTR_Watch(int16_t device, uint32_t counter, uint32_t entity, uint32_t* value);
// Ordinal 191: routes a signal of the board from a source.
int16_t Select_Signal(int16_t device, uint32_t signal, uint32_t source, uint32_t sourceSpecification);
// Ordinal 202: sets one item of the device information.
int16_t Set_DAQ_Device_Info(int16_t device, uint32_t infoType, uint32_t value);
// Ordinal 217: calibrates a 1200-series board.
int16_t Calibrate_1200(int16_t device, int16_t operation, int16_t saveNewCalibration, int16_t eepromLocation,
                       int16_t calibrationChannel, int16_t groundChannel, int16_t dac0Channel, int16_t dac1Channel,
                       double calibrationReferenceVolts, double referenceVolts);
// Ordinal 219: calibrates an E-series board.
int16_t Calibrate_E_Series(int16_t device, uint32_t operation, uint32_t constantSet, double referenceVolts);

}  // extern "C"
