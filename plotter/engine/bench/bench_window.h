// The plug-in attached to a fresh host stand-in, a few commands run (making
// the data and a plot window of it), and the plot window they left current,
// for the benchmarks that draw or trace what a real window holds.
#pragma once

#include "dalvex_entry.h"
#include "plot_view.h"
#include "plot_window.h"

#include <standin/host.h>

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

}  // namespace orvik_bench
