// The current window as the engine sees it.
#include "engine_context.h"

#include "dalvex_errors.h"
#include "plot_window.h"

namespace dalvex {

PlotWindow& EngineWindow() {
    PlotWindow* window = CurrentWindow();
    // The cast fixes the thrown type as int32_t, since catch handlers match without integer
    // conversions.
    if (window == nullptr) throw int32_t(kErrorNotInitialized);
    return *window;
}

const PlotSettings& EngineSettings() {
    if (PlotWindow* window = CurrentWindow()) return window->settings;
    // Filled once, on the first call without a window; being static, it outlives the returned
    // reference.
    static const PlotSettings defaults = [] {
        PlotSettings s{};
        FillFactoryDefaults(&s, 0, 0);
        return s;
    }();
    return defaults;
}

}  // namespace dalvex
