// The plug-in attached to a fresh host stand-in, a few commands run (making
// the data and a plot window of it), and the plot window they left current,
// for the benchmarks that draw or trace what a real window holds.
#pragma once

#include "dalvex_entry.h"
#include "data_source.h"
#include "plot_engine.h"
#include "plot_view.h"
#include "plot_window.h"

#include <standin/host.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <span>

extern "C" const uint8_t orvik_resources_begin[];
extern "C" const uint8_t orvik_resources_end[];

namespace orvik_bench {

inline void DalvexMain(Handle record) { dalvex::DalvexStartup(record); }

// The current plot window with its source bound, or null (the failing step
// is printed). `before` runs on the reset host before the plug-in is
// attached.
template <class Before>
dalvex::PlotWindow* OpenBenchWindow(std::initializer_list<const char*> commands, Before before) {
    standin::Host& host = standin::TheHost();
    host.Reset();
    host.SetVersion(3, 1, 3);
    before();
    host.Attach("dalvex", std::span<const uint8_t>(orvik_resources_begin, orvik_resources_end), &DalvexMain);
    for (const char* command : commands) {
        if (host.Execute(command).code != 0) {
            std::printf("%s failed\n", command);
            return nullptr;
        }
    }
    dalvex::PlotWindow* window = dalvex::CurrentWindow();
    if (window == nullptr || window->plotView == nullptr || window->plotView->dataSource == nullptr) {
        std::printf("no plot window with the data\n");
        return nullptr;
    }
    return window;
}

inline dalvex::PlotWindow* OpenBenchWindow(std::initializer_list<const char*> commands) {
    return OpenBenchWindow(commands, [] {});
}

// An engine's data from the window's source. The window's own view
// normalised the source's values into -1..1 when it bound the waves, so the
// engine takes them from the waves again (force 1, as a change of the
// limits does) instead of normalising normalised values once more. False
// (with the reason printed) when that fails or the values do not span
// -1..1 afterwards (scattered points within the triangulation's jitter).
inline bool PrepareFromWindow(dalvex::PlotEngine& engine, dalvex::PlotWindow* window) {
    const dalvex::DataSource* source = window->plotView->dataSource;
    if (engine.PrepareData(window->plotView->dataSource, 1) != 0 || source->values == nullptr) {
        std::printf("the plot's data could not be prepared\n");
        return false;
    }
    double low = INFINITY, high = -INFINITY;
    for (int32_t i = 0; i < source->valueCount; ++i) {
        low = std::min(low, source->values[i]);
        high = std::max(high, source->values[i]);
    }
    if (std::fabs(low + 1) > 1e-3 || std::fabs(high - 1) > 1e-3) {
        std::printf("the plot's data span %g to %g, not -1 to 1\n", low, high);
        return false;
    }
    return true;
}

}  // namespace orvik_bench
