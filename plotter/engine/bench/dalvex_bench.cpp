// Dalvex drawing its default picture and writing it as a TIFF file: a 200 x
// 200 Gaussian at default settings rendered into an 800 x 600 pane and
// written with the plug-in's TIFF writer, then the same at 2000 x 1500.
// The "TIFF writing only" rows compare writing with writing: Pillow writes
// the same images (indices and palette) as TIFF files in the same run. The
// "render + TIFF" rows, our drawing and writing together, have no peer (no
// outside program draws this picture). Pillow reads our files back for the
// check.
//
// The plug-in's core and the host stand-in are i386 only, so this program
// runs under the emulator; its ratios to Pillow (native) are labelled so.
#include <bench_harness.h>
#include <python_peer.h>

#include "bench_window.h"
#include "data_source.h"
#include "offscreen_image.h"
#include "plot_engine.h"
#include "plot_view.h"
#include "plot_window.h"
#include "tiff_writer.h"

#include <standin/host.h>
#include <standin/win32.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace orvik_bench;

namespace {

struct RenderedPicture {
    std::unique_ptr<dalvex::OffscreenImage> image;
    std::vector<uint8_t> raw;      // indices, top row first
    std::vector<uint8_t> palette;  // 256 x RGB
};

// The view's data drawn by an engine of its own over a pane of that size.
bool Render(dalvex::PlotWindow* window, int width, int height, RenderedPicture* out) {
    const HostRect pane{0, 0, int16_t(height), int16_t(width)};
    dalvex::PlotEngine engine(pane, window->Port());
    if (!PrepareFromWindow(engine, window)) return false;
    auto image = std::make_unique<dalvex::OffscreenImage>();
    if (image->Allocate(window->Port(), &pane, window->plotView->colorTable, 8) != 0) return false;
    image->BeginDrawing(&pane, 0, nullptr);
    const int32_t code = engine.Draw(dalvex::kRenderIntoTarget, image.get());
    image->RestorePort();
    out->image = std::move(image);
    return code == 0;
}

int32_t WriteTiff(const RenderedPicture& p, int width, int height, const char* name) {
    fsdelete(name, 0);
    if (int32_t code = create(name, 0, 0, 0)) return code;
    int16_t ref = 0;
    if (int32_t code = fsopen(name, 0, &ref)) return code;
    dalvex::TiffWriter writer(ref, nullptr);
    writer.SetImageSize(HostRect{0, 0, int16_t(height), int16_t(width)});
    const uint8_t* top = reinterpret_cast<const uint8_t*>(p.image->GetPixelBase());
    const int32_t step = p.image->RowBytes();
    dalvex::RGB16 colours[256];
    p.image->GetPaletteColors(colours);
    const int32_t code = writer.WriteImage(ref, top, step, step < 0 ? -step : step, colours, 256);
    FSClose(ref);
    return code;
}

// The image's indices from the top down and its palette, for Pillow.
void Export(RenderedPicture* p, int width, int height, const std::string& rawPath, const std::string& palettePath) {
    const uint8_t* top = reinterpret_cast<const uint8_t*>(p->image->GetPixelBase());
    const int32_t step = p->image->RowBytes();
    p->raw.resize(size_t(width) * height);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) p->raw[size_t(r) * width + c] = top[ptrdiff_t(r) * step + c];
    dalvex::RGB16 colours[256];
    p->image->GetPaletteColors(colours);
    for (const dalvex::RGB16& c : colours)
        for (uint16_t v : {c.red, c.green, c.blue}) p->palette.push_back(uint8_t(v >> 8));
    std::ofstream(rawPath, std::ios::binary).write(reinterpret_cast<const char*>(p->raw.data()), p->raw.size());
    std::ofstream(palettePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(p->palette.data()), p->palette.size());
}

}  // namespace

int main() {
    const int rounds = Rounds();
    ScratchFolder scratch;
    PythonPeer pillow;
    if (!pillow.Ready()) {
        std::printf("pillow: /usr/bin/python3 with numpy and PIL is needed\n");
        return 1;
    }
    dalvex::PlotWindow* window = OpenBenchWindow(
        {"Make/N=(200,200) bump", "bump = exp(-((p-100)*(p-100) + (q-100)*(q-100)) / 800)", "CreateVelmar/N=bench",
         "ModifyVelmar srcWave=bump"},
        [&] { standin::win32::MapDrive('T', scratch.Path()); });
    if (window == nullptr) return 1;
    int failures = 0;
    for (auto [width, height] : {std::pair{800, 600}, std::pair{2000, 1500}}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        const std::string ours = "T:ours" + size + ".tif";
        const std::string oursPath = scratch.File("ours" + size + ".tif");
        RenderedPicture picture;
        if (!Render(window, width, height, &picture)) {
            std::printf("rendering %s failed\n", size.c_str());
            return 1;
        }
        Export(&picture, width, height, scratch.File("raw" + size), scratch.File("palette" + size));
        const std::string request = "pillow_tiff " + scratch.File("raw" + size) + " " +
                                    scratch.File("palette" + size) + " " + scratch.File("pillow" + size + ".tif") +
                                    " " + std::to_string(width) + " " + std::to_string(height) + " " + oursPath;
        auto peer = [&] { return pillow.Seconds(request); };
        auto renderAndWrite = [&] {
            RenderedPicture p;
            const auto start = Clock::now();
            const bool ok = Render(window, width, height, &p) && WriteTiff(p, width, height, ours.c_str()) == 0;
            const double seconds = SecondsSince(start);
            return ok ? seconds : -1.0;
        };
        auto writeOnly = [&] {
            const auto start = Clock::now();
            const bool ok = WriteTiff(picture, width, height, ours.c_str()) == 0;
            const double seconds = SecondsSince(start);
            return ok ? seconds : -1.0;
        };
        const std::vector<Timing> t = Alternate(rounds, {renderAndWrite, writeOnly, peer});
        // Our last file, read back by Pillow: the same indices and palette.
        std::vector<double> answer;
        const bool same = pillow.Ask(request, &answer) && answer.size() >= 2 && answer[1] == 1.0;
        const bool timed = t[0].min > 0 && t[1].min > 0 && t[2].min > 0;
        for (int row = 0; row < 2; ++row) {
            Row r;
            r.task = row == 0 ? "Dalvex default picture, render + TIFF" : "Dalvex TIFF writing only";
            r.size = size;
            r.ours = t[row];
            r.peer = row == 0 ? kNoPeer : "Pillow TIFF save";
            if (row == 1) r.peerTiming = t[2];
            r.checked = same && timed;
            r.note = "200x200 surface";
            PrintRow(r);
            failures += r.checked ? 0 : 1;
        }
    }
    return failures == 0 ? 0 : 1;
}
