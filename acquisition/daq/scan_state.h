// The one acquisition the board runs at a time: the plug-in-wide scan state
// kept between host messages while acquisition goes on in the background,
// with the table of the waves it holds.
#pragma once

#include <orvik_host.h>

#include <cstdint>
#include <string>
#include <vector>

namespace acqor {

constexpr int kScanTableSize = 64;  // entries, by channel number
// The samples after the trigger given to the driver with the stop trigger
// switched off: the driver asks for a count even then.
constexpr uint32_t kStopTriggerOffSamples = 1000;
// The FIFO's name as the channel text gives it, with its terminator.
constexpr int kFifoNameSize = 401;

// One wave of an acquisition or of waveform generation, held across
// messages while its entry holds it.
struct ScanWaveEntry {
    Handle wave = nullptr;
    char name[32] = {};
    int32_t numberType = 0;
    int32_t savedState = 0;  // the block's state while its data are locked
};

// What the codes of an acquisition mean, taken from the board description
// when the acquisition is set up: the board it runs on, which goes on
// acquiring while another board is reset and configured.
struct ScanBoardSettings {
    double InputFactor = 0;    // volts per code at gain 1
    bool UnsignedCodes = false;  // a unipolar 16-bit converter: codes 0 to 65535
    bool Unipolar = false;
    int16_t Resolution = 0;  // bits of the converter
    bool ESeries = false;
    bool PairedInputs = false;  // differential inputs with interval counters
    // Set up in demo mode: its data are the demo signal's to its end, and
    // one the board acquires stays the board's, whatever the mode becomes.
    bool Demo = false;
};

struct ScanState {
    int32_t Scanning = 0;  // a scan, fill, stream or triggered reading runs
    int32_t DoingOneChan = 0;
    int16_t WhichChan = 0;
    int16_t NumChans = 0;
    int32_t RepeatMode = 0;
    int32_t AsyncMode = 0;
    int32_t FifoMode = 0;
    int32_t RepeatMonitorMode = 0;
    Handle AcquisitionBuffer = nullptr;  // 16-bit samples
    int32_t ScanPoints = 0;
    int32_t ScanCount = 0;
    int16_t ScanTimebase = 0;
    double ScanInterval = 0;
    int32_t Gain = 0;  // -1 stands for 0.5
    int32_t Device = 0;
    uint16_t FinalScanOrder[kScanTableSize] = {};
    int32_t ScansTransferred = 0;
    uint32_t SamplesConsumed = 0;
    Handle FifoHandle = nullptr;
    char FifoName[kFifoNameSize] = {};  // looked up again at every use
    int32_t FifoChannelList[kScanTableSize] = {};
    int32_t FifoChannelCount = 0;
    int32_t ScansPerTransfer = 0;
    int32_t SamplesPerTransfer = 0;
    int32_t BytesPerTransfer = 0;
    Handle CompletionCommand = nullptr;
    Handle ErrorCommand = nullptr;
    Handle ThirdCommand = nullptr;
    int32_t ManualCheck = 0;
    int16_t MIO_ChanList[kScanTableSize] = {};
    int16_t MIO_GainList[kScanTableSize] = {};
    int16_t DoMIO = 0;
    int16_t SampleTimebase = 0;
    int32_t SampleCount = 0;
    double SampleInterval = 0;
    int32_t FifoOneTransferPerIdle = 0;
    // Samples the fill has brought in since its start; wraps after 2^32.
    uint32_t TotalSamplesTransferred = 0;
    Ptr DriverBuffer = nullptr;
    // The PRETRIGGER option, scans kept after the stop trigger (0: none),
    // as the text gave it: the start refuses what the driver cannot count.
    double PretriggerScans = 0;
    // The slot of an acquisition the driver has not let go of: a stop whose
    // Clear_Acquisition it refused. The buffers the board may still write
    // stay until a later stop succeeds; 0 when none.
    int32_t Unstopped = 0;
    // Boards that run nothing but were left double-buffered or with a stop
    // trigger: a stop whose DAQ_DB_Config(0) or DAQ_StopTrigger_Config(0)
    // the driver refused, or a failed start whose settings it refused to
    // undo. Only the board's own next acquisition would run under them: its
    // set-up turns them off first. No acquisition of the plug-in's, so no
    // stop, check or reset names such a board for it.
    std::vector<int16_t> SettingsLeftOn;
    // The buffers were handed to the driver (a start outside demo mode):
    // only the driver's stop lets them go, also when demo mode was switched
    // on since.
    int32_t DriverHolds = 0;
    // The single triggered reading armed by fAcqor_ReadTrig.
    int32_t OneReading = 0;
    int16_t TriggerSlot = 0;
    int16_t TriggerChannel = 0;
    int16_t TriggerGain = 0;
    ScanBoardSettings Codes;
    ScanWaveEntry ScanWaveTable[kScanTableSize];
};

extern ScanState Scan;

// The wave of an entry the current set-up listed, else null. A set-up's
// reset clears the name and type of every entry but leaves its wave (held
// until the next stop), so once a set-up has begun, an entry that an
// earlier call left (a failed set-up among them) holds a wave with type 0:
// never written, never rescaled.
inline Handle ListedWave(const ScanWaveEntry& entry) { return entry.numberType != 0 ? entry.wave : nullptr; }

// The FIFO the stream feeds, while the host still has it: the FIFO of the
// stream's name is the same record and still marked as fed. A FIFO the host
// made again under the stream starts unmarked, even where its record takes
// the old one's place; null then, and null when no stream has a FIFO.
Handle FedFifo();
// Takes the fed mark off the FedFifo, if there is one.
void UnmarkFedFifo();

// An acquisition that ended on a driver error without a stop (a background
// scan keeps its buffer, and the driver its hold on it, until then), or
// whose stop the driver refused, is stopped before a new set-up takes
// anything, so that no buffer is lost; and settings left on the board in
// the slot, which the set-up is for, are turned off, so that it scans
// single-buffered and without a stop trigger again. 0, or the status of the
// driver that still refuses the stop (the set-up then fails).
int32_t EndLeftOverAcquisition(int16_t slot);

// Notes that the driver refused to turn double buffering or the stop
// trigger off on the board in the slot.
void NoteSettingsLeftOn(int16_t slot);

// Ends a set-up that failed before its acquisition ran: nothing of it is
// recorded as running or set up (channels, one-channel mode, FIFO, command
// texts, buffers the driver was not given or has let go of), so that no
// later call of any board reads it. The waves its text named stay held
// until the next stop, as a parse that fails part-way leaves them.
void AbandonSetUp();

// Whether the scan state holds an acquisition: one that runs (a scan,
// repeated fill, FIFO stream or triggered reading), or one whose buffers or
// stop the driver has not let go of; the board that runs it in `board`.
// Its stops, checks and resets name that board, which goes on acquiring
// while another board is reset and configured.
bool HeldAcquisition(int32_t& board);

// Clears the scan set-up for a new acquisition on the slot with the gain,
// the options of the scan text among it, and takes the settings of the
// configured board that its transfers read; the waves of the table stay
// held.
void ResetScanTables(int32_t slot, int32_t gain);
// The configured board's settings that the transfers of the acquisition
// read (Scan.Codes).
void TakeScanBoardSettings();

// Ends the acquisition of the board in the slot (a negative slot means the
// scan's own device; slot 0 tells the driver nothing), releases every
// buffer, command text and held wave, and answers the driver's status. The
// slot is that of the held acquisition, when there is one: its callers
// compare it first. Buffers the driver still holds, because it refused to
// clear the acquisition, are kept for the next stop (Unstopped).
int32_t StopAcquisition(int32_t slot);

// A command text of the acquisition as it is now, whole: running it may stop
// or start an acquisition, which disposes of the original.
std::string CommandCopy(Handle command);

}  // namespace acqor
