#include "demo_samples.h"

#include "acqor_common.h"
#include "scan_state.h"

#include <cmath>

namespace acqor {

double DemoTime = 0;

double DemoWaveform(int32_t channel, double time) {
    const double k = double(channel) / 2 + 1;
    // Each product is formed as k x frequency x t, in that order, so that the
    // samples are the same on every machine.
    const double a = k * 13 * time;
    const double b = k * 113 * time;
    const double c = k * 79 * time;
    return (std::sin(c) + std::sin(b) * std::sin(a)) * 1023;
}

int16_t DemoSampleCode(int32_t channel, bool unipolar, int32_t resolution) {
    double x = DemoWaveform(channel, DemoTime);
    if (unipolar) x += 2048;
    const int16_t s = TruncToInt16(x);
    return TruncToInt16(double(s) * std::ldexp(1.0, resolution - 12));
}

void AdvanceDemoTime() {
    DemoTime += 0.001;
    if (DemoTime > 1000000) DemoTime = 0;
}

void GenerateDemoSamples(int16_t* destination, int32_t channels, int32_t samples) {
    int32_t i = 0;
    for (int32_t n = 0; n < samples; ++n) {
        if (i == channels) {
            AdvanceDemoTime();
            i = 0;
        }
        destination[n] = DemoSampleCode(i, Scan.Codes.Unipolar, Scan.Codes.Resolution);
        ++i;
    }
}

}  // namespace acqor
