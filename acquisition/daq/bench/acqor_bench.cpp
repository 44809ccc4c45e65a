// Acqor moving one scan of 10^6 samples over 8 channels (125 000 scans) from
// the acquisition buffer into the held waves, as the end of a scan does:
// into float32 waves and into float64 waves, each beside a plain memcpy of
// the bytes the waves receive, measured in the same run.
//
// The plug-in's code and the host stand-in are i386 only, so this program
// runs under the emulator where the kernel cannot run i386 programs; the
// ratio to memcpy compares code run the same way.
#include <bench_harness.h>

#include "board_description.h"
#include "scan_state.h"
#include "transfers.h"

#include <standin/host.h>
#include <standin/waves.h>

#include <cstdio>
#include <string>
#include <vector>

namespace acqor {
void AcqorStartUp(Handle record);
}

using namespace orvik_bench;

namespace {

constexpr int kChannels = 8;
constexpr int kScans = 125000;
constexpr double kFactor = 20.0 / 65536;

// The codes of the scan: sample k of position q is (7919 k + 101 q) mod 65536.
int16_t Code(int k, int q) { return int16_t(uint16_t((7919u * unsigned(k) + 101u * unsigned(q)) & 0xFFFF)); }

// Every wave holds its channel's codes times the factor.
bool WavesHoldTheScan(const std::vector<standin::Wave*>& waves, bool single) {
    for (int q = 0; q < kChannels; ++q) {
        const int channel = acqor::Scan.FinalScanOrder[q];
        const std::vector<double> values = waves[size_t(channel)]->Values();
        for (int k = 0; k < kScans; ++k) {
            const double expected = single ? double(float(Code(k, q) * kFactor)) : Code(k, q) * kFactor;
            if (values[size_t(k)] != expected) return false;
        }
    }
    return true;
}

Row Measure(int32_t type, Handle buffer, int rounds) {
    const bool single = type == standin::num_type::kFloat32;
    std::vector<standin::Wave*> waves;
    for (int c = 0; c < kChannels; ++c) {
        standin::Wave& w = standin::MakeWave("ch" + std::to_string(c), type, {kScans});
        acqor::Scan.ScanWaveTable[c].wave = w.Block();
        acqor::Scan.ScanWaveTable[c].numberType = type;
        waves.push_back(&w);
    }
    const size_t bytes = size_t(kScans) * kChannels * (single ? 4 : 8);
    std::vector<char> from(bytes, 1), to(bytes);
    Touch(to.data(), bytes);
    const std::vector<Timing> t = Alternate(
        rounds, {[&] { return TimeOnce([] {}, [&] { acqor::TransferScans(buffer); }); },
                 [&] { return TimeOnce([] {}, [&] { std::memcpy(to.data(), from.data(), bytes); }); }});
    Row row;
    row.task = std::string("Acqor scan into ") + (single ? "float32" : "float64") + " waves";
    row.size = "8 x 125000";
    row.ours = t[0];
    row.peer = "memcpy of the wave bytes";
    row.peerTiming = t[1];
    row.checked = WavesHoldTheScan(waves, single) && to == from;
    row.note = std::to_string(bytes) + " bytes";
    return row;
}

}  // namespace

int main() {
    standin::Host& host = standin::TheHost();
    host.Reset();
    host.Attach("acqor", {}, &acqor::AcqorStartUp);

    acqor::Board.InputFactor = kFactor;
    acqor::Board.AI_NBitsResolution = 16;
    acqor::Board.AI_Unipolar = 0;
    acqor::Scan.NumChans = kChannels;
    acqor::Scan.ScanPoints = kScans;
    acqor::Scan.Gain = 1;
    for (int q = 0; q < kChannels; ++q) acqor::Scan.FinalScanOrder[q] = uint16_t(kChannels - 1 - q);

    Handle buffer = NewHandle(Size(kScans) * kChannels * 2);
    auto* codes = reinterpret_cast<int16_t*>(*buffer);
    for (int k = 0; k < kScans; ++k)
        for (int q = 0; q < kChannels; ++q) codes[k * kChannels + q] = Code(k, q);

    const int rounds = Rounds();
    bool ok = true;
    for (int32_t type : {standin::num_type::kFloat32, standin::num_type::kFloat64}) {
        const Row row = Measure(type, buffer, rounds);
        PrintRow(row);
        ok = ok && row.checked;
    }
    acqor::Scan = acqor::ScanState{};
    DisposeHandle(buffer);
    host.Reset();
    return ok ? 0 : 1;
}
