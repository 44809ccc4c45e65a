#include "fifo_streaming.h"

#include "acquisition_starts.h"
#include "activity_endings.h"
#include "board_description.h"
#include "board_reset.h"
#include "demo_samples.h"
#include "driver_calls.h"
#include "scan_parameters.h"
#include "scan_state.h"
#include "timebases.h"

#include <orvik/history.h>
#include <orvik/numeric_conversion.h>
#include <orvik/request_catalogue.h>
#include <orvik/text_utilities.h>

#include <nidaq_driver.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace acqor {

namespace {

enum : int32_t {
    kErrTooManyChannels = 10002,
    kErrBadGain = 10019,
    kErrBadBraced = 10017,
    kErrSpecTooLong = 10028,
    kErrFifoNotFound = 10029,
    kErrFifoChannelsBeyondBoard = 10030,
    kErrFifoChannelCountDiffers = 10031,
    kErrNoSuchFifo = 10032,
    kErrFifoVersion = 10033,
    kErrFifoNotRunning = 10034,
    kErrFifoNoChannels = 10035,
    kErrFifoChannelVersion = 10036,
    kErrFifoNumberType = 10037,
    kErrFifoTooManyChannels = 10038,
    kErrFifoNoEntries = 10039,
    kErrFifoTooSmall = 10040,
    kErrNoChannel = 10044,
    kErrIdleFifo = 10049,
    kErrNoClosingBrace = 10057,
    kErrAfterEntry = 10058,
    kErr16BitChannelOnUnipolar = 10059,
    kErrComplexFifo = 10016,
};

constexpr int32_t kStatusOverWrite = -10846;
constexpr int32_t kStatusDataNotAvailable = -10802;
constexpr int32_t kStatusTimeOut = -10800;
constexpr int32_t kStatusTransferInProgress = -10609;

constexpr int32_t kFlagStartTrigger = 0x1;
constexpr int32_t kFlagConversion1 = 0x2;
constexpr int32_t kFlagExternalGate = 0x8;
constexpr int32_t kFlagOneTransferPerIdle = 0x40;
constexpr int32_t kFlagConversion2 = 0x80;

constexpr size_t kMaxChannelDigits = 3;
constexpr size_t kMaxGainCharacters = 6;
constexpr int32_t kMaxFifoChannels = 64;

// The host's FIFO record and its channel description block.
namespace record {
constexpr int kScansWritten = 36;
constexpr int kFreeA = 40;
constexpr int kFreeB = 44;
constexpr int kWriteOffset = 48;
constexpr int kDataSize = 56;
constexpr int kFreeSpaceRule = 60;
constexpr int kVersion = 63;
constexpr int kRunning = 64;
constexpr int kBytesPerScan = 72;
constexpr int kDescription = 76;
constexpr int kFed = 80;
constexpr int kData = 88;

constexpr uint32_t kMagic = 0x63687274;  // 'chrt'
constexpr int kDescriptionVersion = 4;
constexpr int kText = 12;
constexpr size_t kTextSize = 256;
constexpr int kInterval = 268;
constexpr int kChannelCount = 280;
constexpr int kChannelTypes = 286;
constexpr int kChannelStride = 76;
}  // namespace record

template <class T>
T Field(Handle block, int offset) {
    T value;
    std::memcpy(&value, *block + offset, sizeof value);
    return value;
}

template <class T>
void SetField(Handle block, int offset, T value) {
    std::memcpy(*block + offset, &value, sizeof value);
}

Handle Description(Handle fifo) { return reinterpret_cast<Handle>(uintptr_t(Field<uint32_t>(fifo, record::kDescription))); }

int16_t ChannelType(Handle description, int32_t i) {
    return Field<int16_t>(description, record::kChannelTypes + record::kChannelStride * i);
}

// Bytes a value of the type takes in the FIFO; 0 for a type Acqor cannot
// store.
int32_t StoredSize(int32_t type) {
    switch (type) {
    case kNumTypeFloat32: return 4;
    case kNumTypeFloat64: return 8;
    case kNumTypeInt16: return 2;
    case kNumTypeInt32: return 4;
    default: return 0;
    }
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The scans written and not yet read. Both counts run on past 2^31 scans of
// a long stream and wrap; their difference stays right as long as the
// reader is less than 2^31 scans behind.
int64_t ScansUnread(Handle fifo) {
    return int32_t(uint32_t(Field<int32_t>(fifo, record::kScansWritten)) -
                   uint32_t(Field<int32_t>(fifo, record::kFreeA)));
}

// Free space by the host's rule.
int64_t FreeSpace(Handle fifo) {
    if (Field<int16_t>(fifo, record::kFreeSpaceRule) != 0)
        return (int64_t(Field<int32_t>(fifo, record::kFreeB)) - ScansUnread(fifo)) *
               Field<int32_t>(fifo, record::kBytesPerScan);
    return Field<uint32_t>(fifo, record::kDataSize);
}

// The most free space the FIFO ever has, once its reader has taken every
// scan: a transfer larger than this waits for room for ever.
int64_t MostFreeSpace(Handle fifo) {
    if (Field<int16_t>(fifo, record::kFreeSpaceRule) != 0)
        return int64_t(Field<int32_t>(fifo, record::kFreeB)) * Field<int32_t>(fifo, record::kBytesPerScan);
    return Field<uint32_t>(fifo, record::kDataSize);
}

// Bytes one transfer of ScansPerTransfer scans takes in the FIFO, from its
// channels' types; -1 when a channel has a type that cannot be stored.
int64_t FifoBytesPerTransfer(Handle fifo) {
    Handle description = Description(fifo);
    int64_t perScan = 0;
    for (int32_t i = 0; i < Scan.FifoChannelCount; ++i) {
        const int32_t size = StoredSize(ChannelType(description, i));
        if (size == 0) return -1;
        perScan += size;
    }
    return perScan * Scan.ScansPerTransfer;
}

// A command text taken over by the scan state: terminated, or disposed
// when empty. 0 or a memory error.
int32_t TakeCommand(Handle text, Handle& target) {
    if (text == nullptr) return 0;
    const Size length = GetHandleSize(text);
    if (length == 0) {
        DisposeHandle(text);
        return 0;
    }
    SetHandleSize(text, length + 1);
    if (const OSErr err = MemError()) {
        DisposeHandle(text);
        return err;
    }
    (*text)[length] = '\0';
    target = text;
    return 0;
}

// The code of sample k as the board means it: unsigned on a unipolar
// 16-bit board.
double SampleCode(int16_t sample) {
    if (Scan.Codes.UnsignedCodes) return uint16_t(sample);
    return sample;
}

double GainFactor(int32_t gain) { return Scan.Codes.InputFactor / (gain == -1 ? 0.5 : double(gain)); }

// Ends the stream on an error: recorded, the acquisition stopped, then the
// error command run; the stop comes first because the command may start
// another acquisition, which the stop would end.
void EndStream(int16_t slot, int32_t code, int32_t status) {
    SetAcqorBackgroundError(code, status);
    Scan.Scanning = 0;
    Scan.FifoMode = 0;
    const std::string command = CommandCopy(Scan.ErrorCommand);
    StopAcquisition(slot);
    if (!command.empty()) ExecuteCommandText(command.c_str());
}

}  // namespace

Handle FedFifo() {
    if (Scan.FifoHandle == nullptr) return nullptr;
    Handle fifo = FindFifoByName(Scan.FifoName);
    return fifo == Scan.FifoHandle && Field<int16_t>(fifo, record::kFed) != 0 ? fifo : nullptr;
}

void UnmarkFedFifo() {
    // A FIFO the host has freed or made again since is not touched.
    if (Handle fifo = FedFifo()) SetField<int16_t>(fifo, record::kFed, 0);
}

int32_t ParseFifoChannel(const char* text, size_t position, int32_t defaultGain, FifoChannelEntry& entry) {
    enum class State { Start, Number, Braced, Gain, AfterBrace, AfterComma } state = State::Start;
    entry = FifoChannelEntry{};
    std::string digits, gain;
    size_t i = position;
    for (;; ++i) {
        while (IsBlank(text[i])) ++i;
        const char c = text[i];
        const bool end = c == '\0' || c == ':';
        const bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
        switch (state) {
        case State::Start:
            if (digit) {
                digits = c;
                state = State::Number;
            } else if (c == '{') {
                state = State::Braced;
            } else {
                return kErrNoChannel;
            }
            break;
        case State::Number:
        case State::Braced:
            if (digit) {
                if (digits.size() == kMaxChannelDigits) return kErrChannelOutOfRange;
                digits += c;
            } else if (state == State::Number && c == ',') {
                entry.channel = std::atoi(digits.c_str());
                entry.gain = defaultGain;
                state = State::AfterComma;
            } else if (state == State::Number && end) {
                entry.channel = std::atoi(digits.c_str());
                entry.gain = defaultGain;
                entry.listEnded = true;
                entry.next = i;
                return 0;
            } else if (state == State::Number) {
                return kErrAfterEntry;
            } else if (c == ',' && !digits.empty()) {
                entry.channel = std::atoi(digits.c_str());
                state = State::Gain;
            } else if (c == '}' && !digits.empty()) {
                entry.channel = std::atoi(digits.c_str());
                entry.gain = defaultGain;
                state = State::AfterBrace;
            } else {
                return kErrBadBraced;
            }
            break;
        case State::Gain:
            if (digit || c == '-') {
                // A minus sign only leads the gain, as in a scan text: "1-2"
                // is a typing slip, not the gain 1.
                if (gain.size() == kMaxGainCharacters || (c == '-' && !gain.empty())) return kErrBadGain;
                gain += c;
            } else if (c == '}') {
                entry.gain = int32_t(std::strtol(gain.c_str(), nullptr, 10));
                // A gain no amplifier has (0 also for an empty gain).
                if (!IsGain(entry.gain)) return kErrBadGain;
                state = State::AfterBrace;
            } else {
                return kErrNoClosingBrace;
            }
            break;
        case State::AfterBrace:
            if (c == ',') {
                state = State::AfterComma;
            } else if (end) {
                entry.listEnded = true;
                entry.next = i;
                return 0;
            } else {
                return kErrAfterEntry;
            }
            break;
        case State::AfterComma:
            entry.listEnded = end;
            entry.next = i;
            return 0;
        }
        if (c == '\0') return kErrNoChannel;  // not reached: the end is handled above
    }
}

int32_t OpenScanFifo(const char* name, Handle& fifo) {
    fifo = FindFifoByName(name);
    if (fifo == nullptr) return kErrNoSuchFifo;
    if (Field<uint8_t>(fifo, record::kVersion) != 3) return kErrFifoVersion;
    if (Field<int16_t>(fifo, record::kRunning) == 0) return kErrFifoNotRunning;
    Handle description = Description(fifo);
    if (description == nullptr) return kErrFifoNoChannels;
    if (Field<uint32_t>(description, 0) != record::kMagic ||
        Field<int16_t>(description, record::kDescriptionVersion) != 1)
        return kErrFifoChannelVersion;
    const int32_t channels = Field<int32_t>(description, record::kChannelCount);
    if (channels > kMaxFifoChannels) return kErrFifoTooManyChannels;
    const bool unipolar16 = Board.AI_Unipolar != 0 && Board.AI_NBitsResolution == 16;
    for (int32_t i = 0; i < channels; ++i) {
        const int32_t type = ChannelType(description, i);
        if (type == kNumTypeInt8) return kErrFifoNumberType;
        // The board's codes run to 65535: a 16-bit channel of either kind
        // cannot take every code as the scans read it.
        if (unipolar16 && (type & kNumTypeInt16) != 0) return kErr16BitChannelOnUnipolar;
        if ((type & kNumTypeComplexBit) != 0) return kErrComplexFifo;
        // Only these four can be stored: refused here rather than at the
        // first transfer.
        if (StoredSize(type) == 0) return kErrFifoNumberType;
    }
    return 0;
}

int32_t ParseFifoSpec(char* text, Handle& fifo) {
    char* semicolon = std::strchr(text, ';');
    if (semicolon == nullptr) return kErrFifoNotFound;
    // The name, without the blanks around it.
    std::string name(text, size_t(semicolon - text));
    while (!name.empty() && IsBlank(name.back())) name.pop_back();
    size_t first = 0;
    while (first < name.size() && IsBlank(name[first])) ++first;
    name.erase(0, first);
    if (int32_t err = OpenScanFifo(name.c_str(), fifo)) return err;
    std::snprintf(Scan.FifoName, sizeof Scan.FifoName, "%s", name.c_str());

    const int32_t n = Field<int32_t>(Description(fifo), record::kChannelCount);
    const int32_t inputs = Board.analogInputChannels;
    size_t position = size_t(semicolon - text) + 1;
    int32_t entries = 0, highest = -1;
    bool ended = false;
    FifoChannelEntry entry;
    while (entries < n && !ended) {
        if (int32_t err = ParseFifoChannel(text, position, Scan.Gain, entry)) return err;
        if (entries >= inputs) return kErrFifoChannelsBeyondBoard;
        if (entry.channel > inputs - 1) return kErrChannelOutOfRange;
        Scan.FifoChannelList[entries] = entry.channel;
        if (Scan.DoMIO != 0) {
            Scan.MIO_ChanList[entries] = int16_t(entry.channel);
            Scan.MIO_GainList[entries] = int16_t(entry.gain);
        } else if (entry.channel > highest) {
            highest = entry.channel;
        }
        ++entries;
        ended = entry.listEnded;
        position = entry.next;
    }
    // Entries beyond the FIFO's channels are refused as a count that
    // differs: a channel the user listed is never silently left out of the
    // stream, nor the options after it taken for the list.
    if (!ended && entries > 0) {
        size_t rest = position;
        while (IsBlank(text[rest])) ++rest;
        if (text[rest] != '\0' && text[rest] != ':') return kErrFifoChannelCountDiffers;
        position = rest;
    }
    if (entries == 0) return kErrFifoNoEntries;
    if (entries != n) return kErrFifoChannelCountDiffers;
    Scan.NumChans = int16_t(Scan.DoMIO != 0 ? entries : highest + 1);

    // A stream has no stop trigger: of the options only SAMPLEINTERVAL.
    ScanList list;
    list.options = kOptionSampleInterval;
    if (int32_t err = ReadScanOptions(text + position, list)) return err;
    if (list.hasSampleInterval) Scan.SampleInterval = list.sampleInterval;
    return 0;
}

int32_t IdleFIFO(int16_t slot) {
    if (Scan.FifoHandle == nullptr || Scan.AcquisitionBuffer == nullptr) return 0;
    Handle fifo = FedFifo();
    if (fifo == nullptr) {
        // The host freed the FIFO, or made it again, under the stream: the
        // record now there is not the one the stream was set up for.
        EndStream(slot, kErrNoSuchFifo, 0);
        return 0;
    }
    const int64_t transferBytes = FifoBytesPerTransfer(fifo);
    const SignedByte fifoState = LockHandleHigh(fifo);
    const SignedByte bufferState = LockHandleHigh(Scan.AcquisitionBuffer);
    auto unlock = [&] {
        HSetState(Scan.AcquisitionBuffer, bufferState);
        HSetState(fifo, fifoState);
    };
    const int16_t* samples = reinterpret_cast<const int16_t*>(*Scan.AcquisitionBuffer);
    Handle description = Description(fifo);
    const uint32_t dataSize = Field<uint32_t>(fifo, record::kDataSize);
    const int32_t channels = Scan.FifoChannelCount;
    int32_t status = 0;
    for (;;) {
        // Room for a whole transfer, counted in the FIFO's own bytes, before
        // each one: a reader that lags is never overwritten.
        if (transferBytes >= 0 && FreeSpace(fifo) < transferBytes) break;
        if (Scan.Codes.Demo) {
            // Scans of NumChans samples, as the board would give them and
            // as the demo scans of the scan functions are made: one instant
            // of the demo signal per scan, each channel at its place in the
            // scan list. Scans of only the FIFO's channels would spread one
            // scan over several instants and read each channel from another
            // channel's place.
            GenerateDemoSamples(reinterpret_cast<int16_t*>(*Scan.AcquisitionBuffer), Scan.NumChans,
                                Scan.SamplesPerTransfer);
        } else {
            uint32_t newest = 0;
            int16_t stopped = 0;
            status = DAQ_Monitor(slot, -1, 1, uint32_t(Scan.SamplesPerTransfer),
                                 reinterpret_cast<int16_t*>(*Scan.AcquisitionBuffer), &newest, &stopped);
            if (status == kStatusOverWrite && Scan.Codes.ESeries) status = 0;
            if (status != 0) break;
        }
        const bool perChannelFactors = Scan.DoMIO != 0 && Scan.NumChans > 1;
        for (int32_t scan = 0; scan < Scan.ScansPerTransfer; ++scan) {
            const int16_t* scanSamples = samples + size_t(scan) * size_t(Scan.NumChans);
            for (int32_t i = 0; i < channels; ++i) {
                const int32_t type = ChannelType(description, i);
                const int32_t size = StoredSize(type);
                if (size == 0) {
                    unlock();
                    SetAcqorBackgroundError(kErrIdleFifo, 0);
                    StopAcquisition(slot);
                    return kErrIdleFifo;
                }
                int16_t sample;
                if (Scan.DoingOneChan != 0) sample = scanSamples[0];
                else if (Scan.DoMIO != 0) sample = scanSamples[i];
                else sample = scanSamples[Scan.NumChans - Scan.FifoChannelList[i] - 1];
                // A value that would not fit before the end starts the data
                // area again.
                uint32_t offset = uint32_t(Field<int32_t>(fifo, record::kWriteOffset));
                if (offset + uint32_t(size) > dataSize) offset = 0;
                uint8_t* at = reinterpret_cast<uint8_t*>(*fifo) + record::kData + offset;
                const double factor = GainFactor(perChannelFactors ? Scan.MIO_GainList[i] : Scan.Gain);
                switch (type) {
                case kNumTypeFloat32: {
                    const float v = float(SampleCode(sample) * factor);
                    std::memcpy(at, &v, sizeof v);
                    break;
                }
                case kNumTypeFloat64: {
                    const double v = SampleCode(sample) * factor;
                    std::memcpy(at, &v, sizeof v);
                    break;
                }
                case kNumTypeInt16:
                    std::memcpy(at, &sample, sizeof sample);
                    break;
                default: {
                    // Widened as the code reads: unsigned on a unipolar
                    // 16-bit board.
                    const int32_t v = int32_t(SampleCode(sample));
                    std::memcpy(at, &v, sizeof v);
                    break;
                }
                }
                SetField<int32_t>(fifo, record::kWriteOffset, int32_t(offset + uint32_t(size)));
                NotifyFifoDataAdded(fifo);
            }
            SetField<int32_t>(fifo, record::kScansWritten,
                              int32_t(uint32_t(Field<int32_t>(fifo, record::kScansWritten)) + 1u));
        }
        if (Scan.FifoOneTransferPerIdle != 0 || Scan.Codes.Demo) break;
    }
    unlock();
    if (status == 0 || status == kStatusDataNotAvailable || status == kStatusTimeOut) return 0;
    EndStream(slot, kErrDriver, status);
    return 0;
}

// (slot, gain, FIFO channel text, scans per transfer, flags, error
// command, third command)
int32_t fAcqor_ScanFIFO(FunctionParams& params) {
    BeginCall(params, 0);
    const int16_t slot = ShortParam(params, 0);
    NumberArguments numbers(params);
    const int32_t gain = numbers.Gain(1);
    const int32_t flags = int32_t(numbers.Long(4));
    if (Scan.Scanning != 0) {
        params.DisposeTexts();
        return FailCall(params, kErrScanning, 1);
    }
    if (int32_t status = EndLeftOverAcquisition(slot)) {
        params.DisposeTexts();
        return FailCall(params, kErrDriver, 1, status);
    }
    if (!IsConfiguredSlot(params.Number(0))) {
        params.DisposeTexts();
        return FailCall(params, kErrWrongSlot, 1);
    }
    // A gain no amplifier has, or flags that are no 32-bit number.
    if (!numbers.Fit()) {
        params.DisposeTexts();
        return FailCall(params, kErrBadValue, 1);
    }
    // From here on a refusal ends what the call has set up: the channels
    // of a stream refused are no later set-up's.
    auto refuse = [&](int32_t code) {
        FailCall(params, code, 1);
        AbandonSetUp();
        return 0;
    };
    ResetScanTables(slot, gain);
    Scan.DoMIO = Board.AI_GainPerChan;

    char text[kScanTextBufferSize];
    if (TakeScanText(params.Text(2), text) != 0) {
        DisposeHandle(params.Text(5));
        DisposeHandle(params.Text(6));
        return refuse(kErrSpecTooLong);
    }
    if (int32_t err = TakeCommand(params.Text(5), Scan.ErrorCommand)) {
        DisposeHandle(params.Text(6));
        return refuse(err);
    }
    if (int32_t err = TakeCommand(params.Text(6), Scan.ThirdCommand)) return refuse(err);

    Handle fifo = nullptr;
    if (int32_t err = ParseFifoSpec(text, fifo)) return refuse(err);

    const double scans = params.Number(3);
    if (!(scans >= 1 && scans <= 2147483647.0)) return refuse(kErrBadValue);
    Scan.ScansPerTransfer = int32_t(scans);
    const int32_t entries = Field<int32_t>(Description(fifo), record::kChannelCount);
    if (entries == 1) {
        Scan.NumChans = 1;
        Scan.DoingOneChan = 1;
        Scan.WhichChan = int16_t(Scan.FifoChannelList[0]);
        if (Scan.DoMIO != 0) Scan.Gain = Scan.MIO_GainList[0];
    }
    // The list as the start will scan it (a board of device type 263 adds
    // positions): every transfer, and the buffer it goes into, holds whole
    // scans of that list.
    RoundScanList();
    const int64_t samples = int64_t(Scan.NumChans) * Scan.ScansPerTransfer;
    const uint32_t dataSize = Field<uint32_t>(fifo, record::kDataSize);
    Scan.FifoChannelCount = entries;
    // The 16-bit buffer of one transfer must fit the FIFO, and the
    // transfer's bytes in the FIFO's own types the most room the FIFO ever
    // has, which its rule for free space counts in whole scans: a transfer
    // that cannot fit would never be made.
    if (2 * samples > int64_t(dataSize) || FifoBytesPerTransfer(fifo) > MostFreeSpace(fifo))
        return refuse(kErrFifoTooSmall);
    Scan.SamplesPerTransfer = int32_t(samples);
    Scan.BytesPerTransfer = int32_t(2 * samples);
    Scan.AcquisitionBuffer = NewHandle(Size(Scan.BytesPerTransfer));
    if (Scan.AcquisitionBuffer == nullptr) return refuse(kErrMemory);
    Scan.FifoHandle = fifo;
    Scan.ScanInterval = Field<double>(Description(fifo), record::kInterval);

    Scan.FifoOneTransferPerIdle = (flags & kFlagOneTransferPerIdle) != 0 ? 1 : 0;
    int16_t conversion = (flags & kFlagConversion1) != 0 ? 1 : 0;
    if ((flags & kFlagConversion2) != 0) conversion = int16_t(conversion + 2);
    int32_t status = 0;
    if (int32_t err = StartDoubleBufferScan(slot, status, dataSize / 2, (flags & kFlagStartTrigger) != 0 ? 1 : 0,
                                            conversion, (flags & kFlagExternalGate) != 0 ? 1 : 0, Scan.DoMIO)) {
        FailCall(params, err, 1, status);
        // The stop lets the FIFO go as well.
        StopAcquisition(Scan.Device);
        return 0;
    }
    Scan.FifoMode = 1;
    Handle description = Description(fifo);
    SetField<double>(description, record::kInterval, Scan.ScanInterval);
    const double offset = Scan.SampleInterval != 0 ? Scan.SampleInterval : Scan.ScanInterval / Scan.NumChans;
    char line[record::kTextSize];
    std::snprintf(line, sizeof line, "Channel Offset is %10.5g", offset);
    std::memcpy(*description + record::kText, line, std::strlen(line) + 1);
    Scan.Scanning = 1;
    SetField<int16_t>(fifo, record::kFed, 1);
    return 0;
}

// (slot)
int32_t fAcqor_ScanFIFOStop(FunctionParams& params) {
    BeginCall(params, 0);
    // While no acquisition is held the slot is not compared, but handed to
    // the stop: a number that is no 16-bit value would stop as slot 0 does,
    // without telling the driver.
    NumberArguments numbers(params);
    const int16_t slot = numbers.Short(0);
    if (!numbers.Fit()) return FailCall(params, kErrBadValue, 1);
    int32_t running = 0;
    if (HeldAcquisition(running) && !EndingNamesItsBoard(params, 1)) return 0;
    if (Scan.Scanning != 0 && Scan.FifoMode != 0) {
        UnmarkFedFifo();
    } else {
        FailCall(params, kErrNoScan, 1);
    }
    const int32_t status = StopAcquisition(slot);
    if (status != 0 && status != kStatusNoTransferInProgress && status != kStatusTransferInProgress)
        FailCall(params, kErrDriver, 1, status);
    return 0;
}

}  // namespace acqor
