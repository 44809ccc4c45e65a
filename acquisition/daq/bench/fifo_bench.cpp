// Acqor streaming 10^6 scans of 16 channels into a host FIFO of 32-bit
// floats through IdleFIFO, a transfer of 1000 scans at each call, from a
// double-buffered acquisition of the simulated driver: values per second
// and host requests per value, beside a plain memcpy of the same bytes in
// the same run.
//
// The plug-in's code, the host stand-in and the simulated driver are i386
// only, so this program runs under the emulator where the kernel cannot run
// i386 programs; the ratio to memcpy compares code run the same way.
#include <bench_harness.h>

#include "board_description.h"
#include "error_state.h"
#include "fifo_streaming.h"
#include "function_table.h"
#include "scan_state.h"

#include <orvik/host_record.h>
#include <standin/fifos.h>
#include <standin/host.h>
#include <standin/nidaq.h>
#include <standin/win32.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern "C" const uint8_t orvik_resources_begin[];
extern "C" const uint8_t orvik_resources_end[];

namespace acqor {
void AcqorStartUp(Handle record);
}

using namespace orvik_bench;

namespace {

constexpr int kChannels = 16;
constexpr int kScans = 1000000;
constexpr int kScansPerTransfer = 1000;
constexpr int kTransfers = kScans / kScansPerTransfer;
constexpr uint32_t kFifoBytes = 4 * kChannels * 4 * kScansPerTransfer;  // room for four transfers
constexpr double kScanInterval = 1e-4;                                   // a transfer each 100 ms

namespace L = standin::fifo_layout;

struct Stream {
    Handle fifo = nullptr;
    size_t requests = 0;
    bool valuesOk = true;
};

// One round: the stream started, 1000 idle transfers timed one by one (the
// clock moved on and the FIFO read between them, untimed), the stream
// stopped.
double StreamOnce(standin::Plugin& plugin, Stream& s) {
    standin::Host& host = standin::TheHost();
    s.fifo = standin::MakeFifo("bench", kFifoBytes, std::vector<int32_t>(kChannels, standin::num_type::kFloat32),
                               kScanInterval);
    std::string channelText = "bench;";
    for (int c = 0; c < kChannels; ++c) channelText += (c ? "," : "") + std::to_string(c);
    const standin::FunctionResult r = host.CallFunction(
        plugin, acqor::Index(acqor::Fn::fAcqor_ScanFIFO),
        {standin::FunctionArg::Num(1), standin::FunctionArg::Num(1), standin::FunctionArg::Str(channelText),
         standin::FunctionArg::Num(kScansPerTransfer), standin::FunctionArg::Num(0x40),
         standin::FunctionArg::Str(""), standin::FunctionArg::Str("")});
    if (r.error != 0 || r.number != 0) {
        std::fprintf(stderr, "fAcqor_ScanFIFO: answer %d, result %g, error %d (status %d)\n", int(r.error),
                     r.number, int(acqor::ErrorState.code), int(acqor::ErrorState.status));
        s.valuesOk = false;
        return 0;
    }
    const double factor = acqor::Board.InputFactor;
    double seconds = 0;
    s.requests = 0;
    for (int t = 0; t < kTransfers; ++t) {
        standin::win32::AdvanceClock(uint32_t(kScansPerTransfer * kScanInterval * 1000));
        host.ClearRequestLog();
        const auto start = Clock::now();
        acqor::IdleFIFO(1);
        seconds += SecondsSince(start);
        s.requests += host.RequestLog().size();
        // The reader: the first and the last scan of the transfer checked,
        // all of it read.
        const auto scans = standin::ReadFifoScans(s.fifo, kScansPerTransfer, true);
        if (scans.size() != size_t(kScansPerTransfer)) {
            s.valuesOk = false;
            break;
        }
        for (const auto* scan : {&scans.front(), &scans.back()}) {
            const long k = std::lround((*scan)[0] / factor);
            for (int c = 0; c < kChannels; ++c) {
                const int16_t code = int16_t(uint16_t(uint32_t(k + 100 * c)));
                if (float(code * factor) != float((*scan)[size_t(c)])) s.valuesOk = false;
            }
        }
    }
    if (standin::FifoField32(s.fifo, L::kScansWritten) != kScans) s.valuesOk = false;
    host.CallFunction(plugin, acqor::Index(acqor::Fn::fAcqor_ScanFIFOStop), {standin::FunctionArg::Num(1)});
    return seconds;
}

}  // namespace

int main() {
    standin::Host& host = standin::TheHost();
    host.Reset();
    standin::nidaq::Reset();
    standin::win32::SetClock(0);
    standin::Plugin& plugin = host.Attach(
        "acqor", {orvik_resources_begin, size_t(orvik_resources_end - orvik_resources_begin)}, &acqor::AcqorStartUp);
    host.Send(plugin, MessageIdle);
    standin::nidaq::SetBoard(1, 204);
    // Channel c of scan k reads 100 c + k, as a 16-bit code.
    standin::nidaq::SetGenerator(1, 100, 1, 0);
    host.CallFunction(plugin, acqor::Index(acqor::Fn::fAcqor_BoardReset), {standin::FunctionArg::Num(1)});
    // 16 inputs of 16 bits with a gain each.
    host.CallFunction(plugin, acqor::Index(acqor::Fn::fAcqor_SetInputChans),
                      {standin::FunctionArg::Num(1), standin::FunctionArg::Num(16), standin::FunctionArg::Num(16),
                       standin::FunctionArg::Num(1), standin::FunctionArg::Num(1)});
    host.CallFunction(plugin, acqor::Index(acqor::Fn::fAcqor_InputConfig),
                      {standin::FunctionArg::Num(1), standin::FunctionArg::Num(0), standin::FunctionArg::Num(0),
                       standin::FunctionArg::Num(20)});

    const size_t bytes = size_t(kScans) * kChannels * sizeof(float);
    std::vector<char> from(bytes, 1), to(kFifoBytes);
    Touch(to.data(), to.size());
    Stream stream;
    const std::vector<Timing> t = Alternate(
        Rounds(5), {[&] { return StreamOnce(plugin, stream); },
                    [&] {
                        // The same bytes, one transfer's worth at a time, into a
                        // block the size of the FIFO's data.
                        const size_t chunk = size_t(kScansPerTransfer) * kChannels * sizeof(float);
                        return TimeOnce([] {},
                                        [&] {
                                            for (size_t at = 0; at < bytes; at += chunk)
                                                std::memcpy(to.data() + (at % to.size()), from.data() + at, chunk);
                                        });
                    }});
    const double values = double(kScans) * kChannels;
    Row row;
    row.task = "Acqor FIFO stream, float32 channels";
    row.size = "16 x 1000000";
    row.ours = t[0];
    row.peer = "memcpy of the value bytes";
    row.peerTiming = t[1];
    row.checked = stream.valuesOk;
    char note[160];
    std::snprintf(note, sizeof note, "%.3g values/s, %.3g requests per value",
                  t[0].min > 0 ? values / t[0].min : 0.0, double(stream.requests) / values);
    row.note = note;
    PrintRow(row);
    acqor::StopAcquisition(1);
    host.Reset();
    standin::nidaq::Reset();
    return row.checked ? 0 : 1;
}
