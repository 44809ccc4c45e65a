// The drawing calls that reach the canvas while a piece of code runs, and
// small readers of them: the calls of one kind, the pixels a call names.
#pragma once

#include <standin/gfx.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace dalvex_test {

// The calls `draw` makes, clipping left out.
template <class F>
std::vector<std::string> RecordedDrawing(F draw) {
    standin::graphics::ClearRecordedCalls();
    standin::graphics::RecordCalls(true);
    draw();
    standin::graphics::RecordCalls(false);
    std::vector<std::string> ops;
    for (const std::string& call : standin::graphics::RecordedCalls())
        if (call.find("SetClip") == std::string::npos) ops.push_back(call);
    return ops;
}

inline std::vector<std::string> CallsWith(const std::vector<std::string>& calls, const std::string& kind) {
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.find(kind) != std::string::npos) out.push_back(c);
    return out;
}

// The points "(h,v)" of a call, in order.
inline std::vector<std::pair<int, int>> PixelsOf(const std::string& call) {
    std::vector<std::pair<int, int>> out;
    for (size_t at = call.find('('); at != std::string::npos; at = call.find('(', at + 1)) {
        int h = 0, v = 0;
        char close = 0;
        if (std::sscanf(call.c_str() + at, "(%d,%d%c", &h, &v, &close) == 3 && close == ')') out.push_back({h, v});
    }
    return out;
}

// The rectangle "[left,top,right,bottom)" of a call; false without one.
inline bool RectOf(const std::string& call, std::array<int, 4>* rect) {
    const size_t at = call.find('[');
    char close = 0;
    return at != std::string::npos &&
           std::sscanf(call.c_str() + at, "[%d,%d,%d,%d%c", &(*rect)[0], &(*rect)[1], &(*rect)[2], &(*rect)[3],
                       &close) == 5 &&
           close == ')';
}

}  // namespace dalvex_test
