// The drawing calls that reach the canvas while a piece of code runs, and
// small readers of them: the calls of one kind, the pixels a call names.
#pragma once

#include <standin/gfx.h>

#include <regex>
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
    static const std::regex point(R"(\((-?\d+),(-?\d+)\))");
    std::vector<std::pair<int, int>> out;
    for (std::sregex_iterator it(call.begin(), call.end(), point), e; it != e; ++it)
        out.push_back({std::stoi((*it)[1]), std::stoi((*it)[2])});
    return out;
}

}  // namespace dalvex_test
