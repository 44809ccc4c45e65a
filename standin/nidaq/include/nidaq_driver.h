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
// 1 starts it, 2 pauses it, 4 resumes it.
int16_t Waveform_Group_Control(int16_t device, int16_t group, int16_t operation);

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
// others of the driver's parameter constants).
int16_t Counter_Control(int16_t device, uint32_t counter, uint32_t action);

// Ordinal 203: one item of the device information (ND_DEVICE_TYPE_CODE
// 15300 and the others of the driver's parameter constants).
int16_t Get_DAQ_Device_Info(int16_t device, uint32_t infoType, uint32_t* value);

}  // extern "C"
