// Tracing 20 contour levels through a 500 x 500 field that a plot window
// prepared: our contour follower into its path store beside contourpy's
// serial generator on the same normalised values and levels, in the same run
// (contour_comparison.h).
//
// The plug-in's core and the host stand-in are i386 only, so this program
// runs under the emulator; its ratios to contourpy (native) are labelled so.
#include "bench_window.h"
#include "contour_comparison.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace orvik_bench;

namespace {

constexpr int32_t kSide = 500;
constexpr int32_t kLevels = 20;

}  // namespace

int main() {
    const int rounds = Rounds();
    ScratchFolder scratch;
    PythonPeer contourpy;
    if (!contourpy.Ready()) {
        std::printf("contourpy: /usr/bin/python3 with numpy and contourpy is needed\n");
        return 1;
    }
    // Hills and hollows of several sizes: many closed rings and open lines.
    dalvex::PlotWindow* window = OpenBenchWindow(
        {"Make/N=(500,500) field",
         "field = sin(p / 23) * cos(q / 31) + 0.5 * sin((p + q) / 11) + exp(-((p-250)*(p-250) + (q-200)*(q-200)) / 5000)",
         "CreateVelmar/N=bench", "ModifyVelmar srcWave=field"});
    if (window == nullptr) return 1;
    dalvex::PlotEngine engine(HostRect{0, 0, 300, 400}, window->Port());
    if (!PrepareFromWindow(engine, window) || engine.nx != kSide || engine.ny != kSide) {
        std::printf("the field was not prepared\n");
        return 1;
    }
    const std::vector<double> values(engine.values, engine.values + size_t(kSide) * kSide);
    const double seconds =
        ContourComparison(scratch, contourpy, rounds).Run("500x500, 20 levels", kSide, values, SpreadLevels(kLevels), "");
    return seconds >= 0 ? 0 : 1;
}
