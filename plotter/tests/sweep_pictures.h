// What the sweeps of whole windows share: a window's plot area as a
// picture, pictures compared pixel by pixel, numbers written as a script
// writes them, and the comparison of a window's outputs with its picture
// (output_sweep_check.py) through a manifest of their files.
#pragma once

#include "dalvex_test_host.h"

#include <gfx/image_file.h>
#include <standin/win32_gdi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace dalvex_test {

// The window's plot area as it shows now.
inline gfx::Surface PlotArea(dalvex::PlotWindow* w) {
    if (w == nullptr || w->plotView == nullptr) return gfx::Surface(1, 1, 32);
    standin::win32::PumpMessages();
    const gfx::Surface shot = standin::win32::SnapshotWindow(w->Hwnd());
    const HostRect& r = w->plotView->plotRect;
    gfx::Surface area(std::max(1, r.right - r.left), std::max(1, r.bottom - r.top), 32);
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) area.SetPixel(x, y, area.ValueFor(shot.ColorAt(r.left + x, r.top + y)));
    return area;
}

inline bool SameRgb(const gfx::Rgb& p, const gfx::Rgb& q) { return p.r == q.r && p.g == q.g && p.b == q.b; }

// The pixels two pictures hold differently (all of them when their sizes
// differ).
inline size_t DifferingPixels(const gfx::Surface& a, const gfx::Surface& b) {
    if (a.width() != b.width() || a.height() != b.height()) return size_t(a.width()) * size_t(a.height()) + 1;
    size_t n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += !SameRgb(a.ColorAt(x, y), b.ColorAt(x, y));
    return n;
}

// The pixels in another colour than the background, the colour of the
// corner just inside the frame.
inline size_t InkedPixels(const gfx::Surface& a) {
    if (a.width() < 8 || a.height() < 8) return 0;
    const gfx::Rgb back = a.ColorAt(3, 3);
    size_t n = 0;
    for (int y = 3; y < a.height() - 3; ++y)
        for (int x = 3; x < a.width() - 3; ++x) n += !SameRgb(a.ColorAt(x, y), back);
    return n;
}

// The pixels two picture files (PNG, TIFF, BMP) hold differently, read by
// Pillow: -1 when either cannot be read or their sizes differ.
inline long FilesDiffering(const std::string& a, const std::string& b) {
    const std::string out = CommandOutput(
        "/usr/bin/python3 -c \"from PIL import Image, ImageChops; a = Image.open('" + a +
        "').convert('RGB'); b = Image.open('" + b +
        "').convert('RGB'); print(-1 if a.size != b.size else "
        "sum(1 for p in ImageChops.difference(a, b).getdata() if p != (0, 0, 0)))\"");
    return out.empty() ? -1 : std::atol(out.c_str());
}

// The shortest text a script writes that reads back as the number.
inline std::string NumberText(double v) {
    char text[40];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, v);
        if (std::strtod(text, nullptr) == v) return text;
    }
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// One line of the outputs' manifest: an output file of the window's
// picture, the output's pixels to one of the window's, where the plot
// area's corner lies in it and the frame it draws round it.
inline void NoteOutput(std::ofstream& manifest, const std::string& tag, const std::string& output,
                       const std::string& window, const std::string& file, double scale, int left, int top,
                       int frame) {
    manifest << "{\"case\": \"" << tag << "\", \"output\": \"" << output << "\", \"window\": \"" << window
             << "\", \"file\": \"" << file << "\", \"scale\": " << scale << ", \"left\": " << left
             << ", \"top\": " << top << ", \"frame\": " << frame << ", \"shade\": 0}\n";
}

}  // namespace dalvex_test
