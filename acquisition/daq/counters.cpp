#include "counters.h"

#include "activity_endings.h"
#include "board_reset.h"
#include "counter_buffers.h"
#include "driver_calls.h"

#include <orvik/numeric_conversion.h>
#include <orvik/text_utilities.h>
#include <orvik/waves.h>

#include <nidaq_driver.h>

#include <cmath>
#include <cstdint>

namespace acqor {

uint32_t DemoEventCount = 0;

namespace {

constexpr int32_t kErrNotEventCounters = 10063;
constexpr int32_t kErrFoutPort = 10064;
constexpr int32_t kErrNoSuchCounter = 10068;
constexpr int32_t kErrSmallIntegerWave = 10069;
constexpr int32_t kErrNoCounterBuffer = 10070;
constexpr int32_t kErrComplexWave = 10016;

constexpr int16_t kFoutPort = 1;

// Parameter constants of the general-purpose counters.
constexpr uint32_t kArmed = 11200;           // ND_ARMED
constexpr uint32_t kAvailablePoints = 11500; // ND_AVAILABLE_POINTS
constexpr uint32_t kCount = 13200;           // ND_COUNT
constexpr uint32_t kCountAvailable = 13450;  // ND_COUNT_AVAILABLE
constexpr uint32_t kDone = 15800;            // ND_DONE
constexpr uint32_t kOutputState = 27250;     // ND_OUTPUT_STATE
constexpr uint32_t kTcReached = 34100;       // ND_TC_REACHED
constexpr uint32_t kYes = 39100;             // ND_YES
constexpr uint32_t kNo = 26200;              // ND_NO
constexpr uint32_t kLow = 24050;             // ND_LOW

// The largest buffer whose size in bytes is a block the host can give (a
// signed 32-bit size).
constexpr int32_t kMaxCounterPoints = int32_t(INT32_MAX / sizeof(uint32_t));

// ---- event counters ------------------------------------------------------------------

// The common start: error state cleared, result 0, the slot compared with the
// configured one and the board's counters checked (fAcqor_CTR_Period does
// neither check).
bool BeginEventCounter(FunctionParams& params, double failedResult, bool checks = true) {
    BeginCall(params, 0);
    if (!checks) return true;
    if (!SlotIsConfigured(params, failedResult)) return false;
    if (Board.intervalCounters != 0) {
        FailCall(params, kErrNotEventCounters, failedResult);
        return false;
    }
    return true;
}

int32_t EventCounterResult(FunctionParams& params, int16_t status) {
    return status != 0 ? DriverFailed(params, status, 1) : 0;
}

// Whether a call on an event counter of the board reaches the driver: the
// mode its counting was set up in.
bool EventCounterOnDriver(int16_t slot, int16_t counter) {
    return CounterActivityOnDriver(CounterFamily::Event, slot, counter);
}

// The end of a set-up call: a set-up the driver took (or made in demo
// mode) begins the counter's activity in the mode now.
int32_t EventCounterSetUp(FunctionParams& params, int16_t slot, int16_t counter, int16_t status) {
    if (status != 0) return DriverFailed(params, status, 1);
    BeginCounterActivity(CounterFamily::Event, slot, counter);
    return 0;
}

// ---- general-purpose counters -------------------------------------------------------

// The board's ND_COUNTER_0 or ND_COUNTER_1 buffer record; null for another
// counter. The number is compared whole, so that one whose low 16 bits name
// a counter (78836) is not taken for it.
CounterBuffer* BufferOf(int16_t slot, double counter) {
    const double whole = std::trunc(counter);
    if (whole == kCounter0) return &CounterBufferOf(slot, 0);
    if (whole == kCounter1) return &CounterBufferOf(slot, 1);
    return nullptr;
}

void FreeBuffer(CounterBuffer& buffer) {
    if (buffer.data != nullptr) DisposePtr(reinterpret_cast<Ptr>(buffer.data));
    buffer = CounterBuffer{};
}

int32_t GeneralPurposeResult(FunctionParams& params, int16_t status, double failedResult = 1) {
    return status != 0 ? DriverFailed(params, status, failedResult, true) : 0;
}

// The values of a demo counting: a fixed pseudo-random sequence.
void FillDemoValues(CounterBuffer& buffer) {
    uint32_t x = 0x2545F491u;
    for (int32_t i = 0; i < buffer.points; ++i) {
        x = x * 1664525u + 1013904223u;
        buffer.data[i] = x;
    }
}

}  // namespace

// Each event-counter function reads its numbers after the common start,
// all as 16-bit values.

// (slot, counter, edge mode, gate mode, output type, output polarity)
int32_t fAcqor_CTR_Config(FunctionParams& params) {
    if (!BeginEventCounter(params, 1)) return 0;
    NumberArguments n(params);
    int16_t values[6];
    for (int i = 0; i < 6; ++i) values[i] = n.Short(i);
    if (!NumbersFit(params, n, 1)) return 0;
    const int16_t status =
        DemoMode == 0 ? CTR_Config(values[0], values[1], values[2], values[3], values[4], values[5]) : int16_t(0);
    return EventCounterSetUp(params, values[0], values[1], status);
}

// (slot, counter, timebase, continuous)
int32_t fAcqor_CTR_EvCount(FunctionParams& params) {
    if (!BeginEventCounter(params, 1)) return 0;
    NumberArguments n(params);
    const int16_t slot = n.Short(0), counter = n.Short(1), timebase = n.Short(2), continuous = n.Short(3);
    if (!NumbersFit(params, n, 1)) return 0;
    return EventCounterSetUp(params, slot, counter,
                             DemoMode == 0 ? CTR_EvCount(slot, counter, timebase, continuous) : int16_t(0));
}

// (slot, counter) -> the count, also after a driver failure (0 when the
// driver gave none); Acqor_MIOEvCntOverFlow is the overflow flag.
int32_t fAcqor_CTR_EvRead(FunctionParams& params) {
    if (!BeginEventCounter(params, kNaNResult)) return 0;
    NumberArguments n(params);
    const int16_t slot = n.Short(0), counter = n.Short(1);
    if (!NumbersFit(params, n, kNaNResult)) return 0;
    if (!EventCounterOnDriver(slot, counter)) {
        int16_t overflow = 0;
        if (DemoEventCount > 65535) {
            DemoEventCount = 0;
            overflow = 1;
        }
        SetAcqorNumber("Acqor_MIOEvCntOverFlow", overflow);
        params.SetResult(DemoEventCount);
        ++DemoEventCount;
        return 0;
    }
    int16_t overflow = 0;
    uint16_t count = 0;
    const int16_t status = CTR_EvRead(slot, counter, &overflow, &count);
    SetAcqorNumber("Acqor_MIOEvCntOverFlow", overflow);
    params.SetResult(count);
    if (status != 0) SetAcqorError(kErrDriver, status);
    return 0;
}

// (slot, port, mode, timebase, division): only port 1 has a frequency
// output; mode 0 turns it off, with timebase and division 1 (the two
// numbers given are then not used).
int32_t fAcqor_CTR_FOUT_Config(FunctionParams& params) {
    if (!BeginEventCounter(params, 1)) return 0;
    NumberArguments n(params);
    const int16_t slot = n.Short(0), port = n.Short(1), mode = n.Short(2);
    const int16_t timebase = mode != 0 ? n.Short(3) : 1;
    const int16_t division = mode != 0 ? n.Short(4) : 1;
    if (!NumbersFit(params, n, 1)) return 0;
    if (port != kFoutPort) return FailCall(params, kErrFoutPort, 1);
    if (DemoMode != 0) return 0;
    return EventCounterResult(params, CTR_FOUT_Config(slot, port, mode, timebase, division));
}

// (slot, counter, timebase): neither the slot nor the board's counters are
// checked.
int32_t fAcqor_CTR_Period(FunctionParams& params) {
    BeginEventCounter(params, 1, false);
    NumberArguments n(params);
    const int16_t slot = n.Short(0), counter = n.Short(1), timebase = n.Short(2);
    if (!NumbersFit(params, n, 1)) return 0;
    return EventCounterSetUp(params, slot, counter, DemoMode == 0 ? CTR_Period(slot, counter, timebase) : int16_t(0));
}

// (slot, counter, timebase, delay, width); delay and width up to 65535.
int32_t fAcqor_CTR_Pulse(FunctionParams& params) {
    if (!BeginEventCounter(params, 1)) return 0;
    NumberArguments n(params);
    const int16_t slot = n.Short(0), counter = n.Short(1), timebase = n.Short(2);
    const uint16_t delay = uint16_t(n.Short(3)), width = uint16_t(n.Short(4));
    if (!NumbersFit(params, n, 1)) return 0;
    return EventCounterSetUp(params, slot, counter,
                             DemoMode == 0 ? CTR_Pulse(slot, counter, timebase, delay, width) : int16_t(0));
}

// (slot, counter, output state); in demo mode the demo count starts again.
int32_t fAcqor_CTR_Reset(FunctionParams& params) {
    if (!BeginEventCounter(params, 1)) return 0;
    NumberArguments n(params);
    const int16_t slot = n.Short(0), counter = n.Short(1), state = n.Short(2);
    if (!NumbersFit(params, n, 1)) return 0;
    // The reset ends the counter's activity, in the mode it began in.
    if (!EventCounterOnDriver(slot, counter)) {
        DemoEventCount = 0;
        EndCounterActivity(CounterFamily::Event, slot, counter);
        return 0;
    }
    if (const int16_t status = CTR_Reset(slot, counter, state)) return EventCounterResult(params, status);
    EndCounterActivity(CounterFamily::Event, slot, counter);
    return 0;
}

// (slot, counter)
int32_t fAcqor_CTR_Restart(FunctionParams& params) {
    if (!BeginEventCounter(params, 1)) return 0;
    NumberArguments n(params);
    const int16_t slot = n.Short(0), counter = n.Short(1);
    if (!NumbersFit(params, n, 1) || !EventCounterOnDriver(slot, counter)) return 0;
    return EventCounterResult(params, CTR_Restart(slot, counter));
}

// (slot, counter, timebase, period 1, period 2); periods up to 65535.
int32_t fAcqor_CTR_Square(FunctionParams& params) {
    if (!BeginEventCounter(params, 1)) return 0;
    NumberArguments n(params);
    const int16_t slot = n.Short(0), counter = n.Short(1), timebase = n.Short(2);
    const uint16_t period1 = uint16_t(n.Short(3)), period2 = uint16_t(n.Short(4));
    if (!NumbersFit(params, n, 1)) return 0;
    return EventCounterSetUp(params, slot, counter,
                             DemoMode == 0 ? CTR_Square(slot, counter, timebase, period1, period2) : int16_t(0));
}

// (slot, counter) -> the output state; in demo mode the lowest bit of the
// demo count, which then grows.
int32_t fAcqor_CTR_State(FunctionParams& params) {
    if (!BeginEventCounter(params, kNaNResult)) return 0;
    NumberArguments n(params);
    const int16_t slot = n.Short(0), counter = n.Short(1);
    if (!NumbersFit(params, n, kNaNResult)) return 0;
    if (!EventCounterOnDriver(slot, counter)) {
        params.SetResult(DemoEventCount & 1);
        ++DemoEventCount;
        return 0;
    }
    int16_t state = 0;
    const int16_t status = CTR_State(slot, counter, &state);
    if (status != 0) return DriverFailed(params, status, kNaNResult);
    params.SetResult(uint16_t(state));
    return 0;
}

// (slot, counter)
int32_t fAcqor_CTR_Stop(FunctionParams& params) {
    if (!BeginEventCounter(params, 1)) return 0;
    NumberArguments n(params);
    const int16_t slot = n.Short(0), counter = n.Short(1);
    if (!NumbersFit(params, n, 1) || !EventCounterOnDriver(slot, counter)) return 0;
    return EventCounterResult(params, CTR_Stop(slot, counter));
}

// The general-purpose counter functions take the counter and the constants
// as 16-bit values read without sign, and a parameter's id and value as
// 32-bit ones.

// (slot, counter, parameter id, value)
int32_t fAcqor_GPCTR_Change_Parameter(FunctionParams& params) {
    BeginCall(params, 0);
    if (!SlotIsConfigured(params, 1)) return 0;
    NumberArguments n(params);
    const int16_t slot = n.Short(0);
    const uint32_t counter = uint16_t(n.Short(1)), id = n.Long(2), value = n.Long(3);
    if (!NumbersFit(params, n, 1) || !CounterOnDriver(slot, params.Number(1))) return 0;
    return GeneralPurposeResult(params, GPCTR_Change_Parameter(slot, counter, id, value));
}

// (slot, counter, reserved, points): the counter's buffer of `points`
// 32-bit values, made (also in demo mode) or remade for another size, and
// handed to the driver. A count that is no whole number from 1 up to the
// most whose size in bytes fits a signed 32-bit size is refused as any
// number a function cannot take (10003), an existing buffer staying as it
// was; error 1 tells only of a buffer that could not be had. The driver
// holds the buffer it was given until it takes another:
// a new buffer replaces the old one only once the driver has taken it, and
// one the driver refuses is freed while the old one stays the counter's.
int32_t fAcqor_GPCTR_Config_Buffer(FunctionParams& params) {
    BeginCall(params, 0);
    if (!SlotIsConfigured(params, 1)) return 0;
    const uint32_t counter = ConstantParam(params, 1);
    CounterBuffer* buffer = BufferOf(ShortParam(params, 0), params.Number(1));
    if (buffer == nullptr) return FailCall(params, kErrNoSuchCounter, 1);
    int64_t count = 0;
    if (!WholeWithin(params.Number(3), 1, kMaxCounterPoints, count)) return FailCall(params, kErrBadValue, 1);
    const int32_t points = int32_t(count);
    CounterBuffer made = *buffer;
    if (made.data == nullptr || made.points != points) {
        made.data = reinterpret_cast<uint32_t*>(NewPtr(Size(points) * Size(sizeof(uint32_t))));
        if (made.data == nullptr) return FailCall(params, kErrMemory, 1);
        made.points = points;
    }
    int16_t status = 0;
    if (DemoMode == 0) {
        status = GPCTR_Config_Buffer(ShortParam(params, 0), counter, 0, uint32_t(points), made.data);
        made.driverHolds = status == 0;
    } else if (made.data != buffer->data && buffer->driverHolds) {
        // In demo mode the driver is given nothing, but it still holds the
        // buffer it took before: the counter is reset before that one goes.
        status = Counter_Control(ShortParam(params, 0), counter, kCounterReset);
        made.driverHolds = false;
    }
    if (status != 0) {
        if (made.data != buffer->data) FreeBuffer(made);
        return GeneralPurposeResult(params, status);
    }
    made.demo = DemoMode != 0;
    if (made.data != buffer->data) FreeBuffer(*buffer);
    *buffer = made;
    return 0;
}

// (slot, counter, action)
int32_t fAcqor_GPCTR_Control(FunctionParams& params) {
    BeginCall(params, 0);
    if (!SlotIsConfigured(params, 1)) return 0;
    NumberArguments n(params);
    const int16_t slot = n.Short(0);
    const uint32_t counter = uint16_t(n.Short(1)), action = uint16_t(n.Short(2));
    if (!NumbersFit(params, n, 1) || !CounterOnDriver(slot, params.Number(1))) return 0;
    return GeneralPurposeResult(params, Counter_Control(slot, counter, action));
}

// (slot, counter, application): the slot is not compared.
int32_t fAcqor_GPCTR_Set_Application(FunctionParams& params) {
    BeginCall(params, 0);
    NumberArguments n(params);
    const int16_t slot = n.Short(0);
    const uint32_t counter = uint16_t(n.Short(1)), application = uint16_t(n.Short(2));
    if (!NumbersFit(params, n, 1) || !CounterOnDriver(slot, params.Number(1))) return 0;
    return GeneralPurposeResult(params, GPCTR_Set_Application(slot, counter, application));
}

// (slot, counter, entity) -> its value. In demo mode counting is over at
// once: the points and the count are the buffer's size.
int32_t fAcqor_GPCTR_Watch(FunctionParams& params) {
    BeginCall(params, 0);
    if (!EndingNamesItsBoard(params, kNaNResult)) return 0;
    NumberArguments n(params);
    const int16_t slot = n.Short(0);
    const uint32_t counter = uint16_t(n.Short(1)), entity = uint16_t(n.Short(2));
    if (!NumbersFit(params, n, kNaNResult)) return 0;
    if (!CounterOnDriver(slot, params.Number(1))) {
        const CounterBuffer& buffer = CounterBufferOf(slot, counter == kCounter0 ? 0 : 1);
        switch (entity) {
        case kAvailablePoints:
        case kCount:
            params.SetResult(buffer.points);
            break;
        case kArmed:
            params.SetResult(kNo);
            break;
        case kCountAvailable:
        case kDone:
        case kTcReached:
            params.SetResult(kYes);
            break;
        case kOutputState:
            params.SetResult(kLow);
            break;
        default:
            break;
        }
        return 0;
    }
    uint32_t value = 0;
    const int16_t status = GPCTR_Watch(slot, counter, entity, &value);
    if (status != 0) return GeneralPurposeResult(params, status, kNaNResult);
    params.SetResult(value);
    return 0;
}

// (slot, counter, wave): the counted values into a 32-bit integer or a
// floating-point wave, as many as the driver says are there (the whole
// buffer when the counter is not armed), at most the wave's and the
// buffer's points.
int32_t fAcqor_GPCTR_Retrieve_Data(FunctionParams& params) {
    BeginCall(params, 0);
    if (!SlotIsConfigured(params, 1)) return 0;
    const int16_t slot = ShortParam(params, 0);
    const uint32_t counter = ConstantParam(params, 1);
    CounterBuffer* buffer = BufferOf(slot, params.Number(1));
    if (buffer == nullptr) return FailCall(params, kErrNoSuchCounter, 1);
    if (buffer->data == nullptr) return FailCall(params, kErrNoCounterBuffer, 1);
    const WaveHandle wave = params.Wave(2);
    if (wave == nullptr) return FailCall(params, kErrSmallIntegerWave, 1);
    const int32_t type = GetWaveNumType(wave);
    const int32_t realType = type & ~(kNumTypeUnsignedBit | kNumTypeComplexBit);
    if (realType == kNumTypeInt8 || realType == kNumTypeInt16) return FailCall(params, kErrSmallIntegerWave, 1);
    if ((type & kNumTypeComplexBit) != 0) return FailCall(params, kErrComplexWave, 1);
    // Only the types the values are written in below take them, and a wave
    // of another type is refused before the driver is asked anything.
    if (type != kNumTypeInt32 && type != kNumTypeFloat32 && type != kNumTypeFloat64)
        return FailCall(params, kErrSmallIntegerWave, 1);

    int64_t count = buffer->points;
    // Read in the mode the buffer was made in.
    if (buffer->demo) {
        FillDemoValues(*buffer);
    } else {
        uint32_t armed = 0;
        int16_t status = GPCTR_Watch(slot, counter, kArmed, &armed);
        if (status == 0 && armed == kYes) {
            uint32_t available = 0;
            status = GPCTR_Watch(slot, counter, kAvailablePoints, &available);
            count = available;
        }
        if (status != 0) return GeneralPurposeResult(params, status);
    }
    // The driver's count never reaches past the buffer.
    if (count > buffer->points) count = buffer->points;
    const int32_t points = GetWavePointCount(wave);
    if (count > points) count = points;

    const SignedByte state = LockHandleHigh(wave);
    void* data = GetWaveDataPointer(wave);
    int32_t err = 0;
    switch (type) {
    case kNumTypeInt32:
        for (int64_t i = 0; i < count; ++i) static_cast<int32_t*>(data)[i] = int32_t(buffer->data[i]);
        break;
    case kNumTypeFloat32:
        for (int64_t i = 0; i < count; ++i) static_cast<float*>(data)[i] = float(buffer->data[i]);
        break;
    case kNumTypeFloat64:
        for (int64_t i = 0; i < count; ++i) static_cast<double*>(data)[i] = double(buffer->data[i]);
        break;
    default:
        err = kErrSmallIntegerWave;
        break;
    }
    HSetState(wave, state);
    if (err != 0) return FailCall(params, err, 1);
    MarkWaveModified(wave);
    return 0;
}

// (slot, counter): the counter reset and its buffer freed, on the board
// whose buffer it is (configured or not) or on the configured board. A
// successful result is left alone; the error state, as for every function,
// tells of this call only. The buffer is the
// driver's until the reset lets it go: a reset the driver refuses is a
// driver failure, and the buffer stays the counter's until a reset or a
// configuration the driver accepts.
int32_t fAcqor_GPCTR_Counting_Finished(FunctionParams& params) {
    SetAcqorError(0, 0);
    if (!EndingNamesItsBoard(params, 1)) return 0;
    const uint32_t counter = ConstantParam(params, 1);
    CounterBuffer* buffer = BufferOf(ShortParam(params, 0), params.Number(1));
    if (buffer == nullptr) return FailCall(params, kErrNoSuchCounter, 1);
    const int index = counter == kCounter0 ? 0 : 1;
    if (int16_t status = ResetCounterAndFree(ShortParam(params, 0), index, *buffer))
        return GeneralPurposeResult(params, status);
    return 0;
}

}  // namespace acqor
