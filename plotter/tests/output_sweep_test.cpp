// Every output of a plot shows the window's picture. The sweep makes a plot
// of each type the panel's Plot popup lists, from each source that type
// draws, in each colour mode, with and without drawing objects in front of
// and behind the surface, at each depth BPP takes; then it makes every
// output (PNG, BMP, TIFF and metafile pictures at the screen's resolution
// and finer, the image wave with its colour map, the clipboard's copy, the
// printed page at a printer resolution that turns from case to case) three
// times: with the window drawn and idle, right after a change the window has
// not drawn yet, and after factory defaults with an update. Each output is
// compared with the window's picture as the window shows it after its next
// update and idle (scaled to one size, an 8-bit file's colours as its
// palette's nearest, the line widths of a finer output measured in its own
// pixels: output_sweep_check.py, read by Pillow); an output that cannot be
// made answers an error and leaves no file, and is one of the exceptions
// the page names below.
//
// CI runs a sample that reaches every plot type and source, every colour
// mode, both object sets, every depth and every output (each output in
// every case once drawn and idle or after factory defaults, and every
// second one right after a change, turning from case to case);
// ORVIK_WHOLE_SWEEP=1 runs the whole cross product. ORVIK_SWEEP_KEEP=DIR
// keeps every picture there, and the differences of each output that does
// not hold the window's; ORVIK_SWEEP_CASES=TEXT|TEXT... runs only the cases
// whose names hold one of the texts.
#include "script_host.h"

#include "keyword_table.h"
#include "popup_menu_control.h"
#include "screen_resolution.h"

#include <sweep.h>

#include <gfx/image_file.h>
#include <standin/host_toolbox.h>
#include <standin/win32_gdi.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifndef OUTPUT_SWEEP_CHECKER
#error "OUTPUT_SWEEP_CHECKER names the comparing script"
#endif

namespace dalvex_test {
namespace {

using dalvex::PlotWindow;

// The panel's Plot popup.
constexpr int32_t kPlotPopup = 14;

// The outputs: the ExportVelmar keywords that write each file (the name is
// appended), or the print; how many of the output's pixels stand for one of
// the window's (the printer's 72 dots per inch against the screen's is
// filled in when the page is read).
enum class Way { File, Print, Waves, Clipboard };
struct Output {
    const char* name;
    Way way;
    // The ExportVelmar keywords (for the clipboard, the ModifyVelmar
    // keywords that set the export the copy makes).
    const char* command;
    const char* extension;
    double scale;
};
const Output kOutputs[] = {
    {"png72", Way::File, "destination=4, saveResolution=72", "png", 1},
    {"png144", Way::File, "destination=4, saveResolution=144", "png", 2},
    {"bmp72", Way::File, "destination=2, saveResolution=72", "bmp", 1},
    {"bmp144", Way::File, "destination=2, saveResolution=144", "bmp", 2},
    // A TIFF file holds the plot at the screen's size whatever the
    // resolution.
    {"tiff72", Way::File, "destination=3, saveResolution=72", "tif", 1},
    {"tiff144", Way::File, "destination=3, saveResolution=144", "tif", 1},
    // An enhanced metafile holds the picture as one image.
    {"emf144", Way::File, "destination=1, saveResolution=144", "emf", 2},
    {"emf216", Way::File, "destination=1, saveResolution=216", "emf", 3},
    {"print", Way::Print, "", "png", 0},
    // The image wave and its colour map, at the screen's size.
    {"waves", Way::Waves, "destination=0", "png", 1},
    // Copy: the picture the window's export would make.
    {"copy144", Way::Clipboard, "saveResolution=144", "png", 2},
};
// The printer's dots per inch, turning from case to case: fewer than the
// screen's, about twice, four times and a factor that is no whole number.
const int32_t kPrinterResolutions[] = {72, 150, 300, 110};

// Outputs that cannot be made for a plot type, each with the sentence of
// plotter/README.md that says so: such an output answers the code and
// writes no file.
struct Exception {
    const char* plotType;  // the Plot popup's item
    const char* output;    // a prefix of the output's name
    int32_t code;
    const char* pageSentence;
};
const Exception kExceptions[] = {
    {"Point Cloud", "png", -2, "A point-cloud plot gives no picture: -2."},
    {"Point Cloud", "bmp", -2, "A point-cloud plot gives no picture: -2."},
    {"Point Cloud", "emf", -2, "A point-cloud plot gives no picture: -2."},
    // Code 0: the output answers 0 and makes nothing.
    {"Point Cloud", "copy", 0, "A point-cloud plot copies nothing."},
};

// Outputs whose colours may differ from the window's by a shade, each with
// the page's sentence: filled triangles shaded by the light (the colour mode
// that names the keyword value) in an output of another size than the
// window's.
struct ShadeAllowance {
    const char* plotType;
    const char* mode;
    int32_t components;  // how much each colour component may differ
    const char* pageSentence;
};
const ShadeAllowance kShadeAllowances[] = {
    {"Triangle Surface", "triangleColorMode=8", 3,
     "an export or a print at another size than the window's may give a triangle the neighbouring shade"},
    {"Triangle Object", "triangleColorMode=8", 3,
     "an export or a print at another size than the window's may give a triangle the neighbouring shade"},
};

// The sources a plot type draws from: a matrix of Z values for the grid
// types (1 to 4), three 1-D waves for the point types (5 to 9), and a matrix
// of X, Y, Z rows for the point cloud and the point types.
struct Source {
    const char* name;
    const char* keywords;  // as srcWave= (and srcType=) give it
    // The data's box, for the drawing objects: x, y and z from and to.
    double box[6];
};
const Source kMatrix = {"matrix", "srcWave=bump", {0, 29, 0, 19, 0, 1}};
const Source kWaves = {"waves", "srcWave=(px, py, pz)", {-1, 1, -1, 1, 0, 1}};
const Source kRows = {"rows", "srcWave=rows, srcType=2", {-1, 1, -1, 1, 0, 1}};

std::vector<const Source*> SourcesOf(int32_t item) {
    if (item == 1) return {&kMatrix, &kRows};
    if (item <= 4) return {&kMatrix};
    return {&kWaves, &kRows};
}

// The colour modes: each value of each colour keyword. colorScale=0 spans
// colorMinZ to colorMaxZ, which every case sets inside the data's range,
// and is given with the height colouring of every type on, so that it shows.
struct ColourMode {
    const char* keyword;
    const char* keywords;
    // The plot types whose picture the mode changes (Plot popup items).
    std::set<int32_t> types;
};
const std::vector<ColourMode>& ColourModes() {
    static const std::vector<ColourMode> modes = {
        {"cloudColor", "cloudColor=0", {1}},
        {"cloudColor", "cloudColor=1", {1}},
        {"cloudColor", "cloudColor=2", {1}},
        {"triangleColorMode", "triangleColorMode=0", {7, 8, 9}},
        {"triangleColorMode", "triangleColorMode=1", {7, 8, 9}},
        {"triangleColorMode", "triangleColorMode=2", {7, 8, 9}},
        {"triangleColorMode", "triangleColorMode=4", {7, 8, 9}},
        {"triangleColorMode", "triangleColorMode=8", {7, 8, 9}},
        {"lineColor", "lineColor=0", {2}},
        {"lineColor", "lineColor=1", {2}},
        {"colorScale", "colorScale=1, cloudColor=2, triangleColorMode=1, lineColor=1", {1, 2, 3, 4, 7, 8, 9}},
        {"colorScale", "colorScale=0, cloudColor=2, triangleColorMode=1, lineColor=1", {1, 2, 3, 4, 7, 8, 9}},
    };
    return modes;
}

const int32_t kDepths[] = {1, 8, 32};

struct Case {
    int32_t item;
    std::string typeName;
    const Source* source;
    const ColourMode* mode;
    bool objects;
    int32_t depth;
    std::string Name() const {
        return typeName + " from " + source->name + ", " + mode->keywords + (objects ? ", with objects" : "") +
               ", BPP=" + std::to_string(depth);
    }
};

std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Drawing objects in the data's box: in front of the surface an orange
// rectangle on the floor framed in teal and a teal arrow from the floor's
// corner to the top, behind it a light blue oval on the floor and a
// dark red triangle standing on the back.
std::string ObjectKeywords(const Source& s) {
    const double* b = s.box;
    auto x = [&](double f) { return Number(b[0] + f * (b[1] - b[0])); };
    auto y = [&](double f) { return Number(b[2] + f * (b[3] - b[2])); };
    auto z = [&](double f) { return Number(b[4] + f * (b[5] - b[4])); };
    auto point = [&](double fx, double fy, double fz) { return x(fx) + "," + y(fy) + "," + z(fz); };
    std::string text;
    text += "ModifyVelmar drawRect(FRONT)={" + point(0.2, 0.2, 0) + "," + point(0.7, 0.2, 0) + "," +
            point(0.7, 0.6, 0) + "," + point(0.2, 0.6, 0) + "}, rectFillRGB(FRONT)={65535,32768,0}, " +
            "rectFrameRGB(FRONT)={0,32768,32768}, objectFillType(FRONT)=3, rectLineWidth(FRONT)=2\n";
    text += "ModifyVelmar drawLine(ARROW)={" + point(0, 0, 0) + "," + point(0.5, 0.5, 1) +
            "}, drawLineRGB(ARROW)={0,32768,32768}, drawLineWidth(ARROW)=3, drawLineArrow(ARROW)=2\n";
    text += "ModifyVelmar drawOval(BACK)={" + point(0.5, 0.5, 0) + "," + point(0.95, 0.5, 0) + "," +
            point(0.95, 0.95, 0) + "," + point(0.5, 0.95, 0) + "}, ovalFillRGB(BACK)={16384,49152,65535}, " +
            "objectFillType(BACK)=3, ovalOrder(BACK)=1\n";
    text += "ModifyVelmar drawTriangle(WALL)={" + point(0, 1, 0) + "," + point(1, 1, 0) + "," + point(0.5, 1, 1) +
            "}, triangleFillRGB(WALL)={40000,0,0}, objectFillType(WALL)=2, triangleOrder(WALL)=1\n";
    return text;
}

class OutputSweep : public DalvexHost {
protected:
    void SetUp() override {
        DalvexHost::SetUp();
        drive_ = std::make_unique<standin::testing::ScratchDrive>('E');
        Start();
        host().Toolbox().printing.pageDirectory = drive_->Native("");
        // The plots are small, so that the many drawings stay quick: a bump
        // of 30 x 20 values, a spiral of 120 points.
        ASSERT_EQ(Run("Make/N=(30,20)/D bump = exp(-((p-15)*(p-15) + (q-10)*(q-10)) / 30)"), 0);
        ASSERT_EQ(Run("Make/N=120/D px = sqrt(p / 120) * cos(p * 2.399963)"), 0);
        ASSERT_EQ(Run("Make/N=120/D py = sqrt(p / 120) * sin(p * 2.399963)"), 0);
        ASSERT_EQ(Run("Make/N=120/D pz = exp(-2 * p / 120) + 0.2 * cos(9 * sqrt(p / 120))"), 0);
        // The same points as rows of X, Y and Z: column q picks its value.
        ASSERT_EQ(Run("Make/N=(120,3)/D rows = (1-q)*(2-q)/2 * sqrt(p / 120) * cos(p * 2.399963)"
                      " + q*(2-q) * sqrt(p / 120) * sin(p * 2.399963)"
                      " + q*(q-1)/2 * (exp(-2 * p / 120) + 0.2 * cos(9 * sqrt(p / 120)))"),
                  0);
        // Triangles of the Triangle Object type, and a colour per triangle.
        ASSERT_EQ(Run("Make/N=(40,3)/D tri = 3 * p + q"), 0);
        ASSERT_EQ(Run("Make/N=(1000,3)/D cw = 32767 * (1 + sin(0.7 * p + 2.1 * q))"), 0);
        ASSERT_EQ(Run("NewPath out \"E:\""), 0);
        manifest_.open(drive_->Native("manifest.jsonl"));
    }
    void TearDown() override {
        ReleaseWindows();
        DalvexHost::TearDown();
        drive_.reset();
    }

    // The Plot popup's items, as the panel of a new window lists them.
    std::vector<std::string> PlotTypes() {
        std::vector<std::string> names;
        EXPECT_EQ(Run("CreateVelmar/N=types"), 0);
        PlotWindow* w = Window("types");
        auto* popup = w != nullptr && w->rootControl != nullptr
                          ? dynamic_cast<dalvex::PopupMenuControl*>(w->rootControl->FindById(kPlotPopup))
                          : nullptr;
        EXPECT_NE(popup, nullptr);
        if (popup != nullptr) {
            const int32_t count = CountMItems(popup->menu);
            for (int32_t item = 1; item <= count; ++item) {
                char text[256] = "";
                popup->GetItemText(item, text);
                names.push_back(text);
            }
        }
        Run("ModifyVelmar quit");
        return names;
    }

    // Script lines through the runner, as orvik-standin runs them; a line
    // that fails is the answer.
    std::string Script(const std::string& text) {
        std::string report;
        return RunScriptLines(text, &report) ? "" : report;
    }

    // The window's plot area as it shows it now, kept as a PNG file.
    std::string Picture(const std::string& file) {
        PlotWindow* w = Window("sweep");
        if (w == nullptr || w->plotView == nullptr) return "";
        const gfx::Surface shot = standin::win32::SnapshotWindow(w->Hwnd());
        const HostRect& r = w->plotView->plotRect;
        gfx::Surface area(r.right - r.left, r.bottom - r.top, 32);
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x) area.SetPixel(x, y, area.ValueFor(shot.ColorAt(r.left + x, r.top + y)));
        const std::string path = drive_->Native(file);
        EXPECT_EQ(gfx::WritePng(area, path), "");
        return path;
    }
    std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The image wave of an export to waves and its colour map, as the
    // picture they make: each value the colour its row of the map gives.
    bool WavesAsPicture(const std::string& name, const std::string& file) {
        standin::Wave* image = host().CurrentFolder().FindWave(name);
        standin::Wave* map = host().CurrentFolder().FindWave(name + "_cmap");
        if (image == nullptr || map == nullptr) return false;
        const standin::WaveSizes sizes = image->Sizes();
        const std::vector<double> pixels = image->Values(), colours = map->Values();
        if (sizes[0] <= 0 || sizes[1] <= 0 || colours.size() != 768) return false;
        gfx::Surface picture(sizes[0], sizes[1], 32);
        for (int y = 0; y < sizes[1]; ++y)
            for (int x = 0; x < sizes[0]; ++x) {
                const size_t index = size_t(pixels[size_t(y) * sizes[0] + x]) & 255;
                const gfx::Rgb rgb{uint8_t(int(colours[index]) >> 8), uint8_t(int(colours[256 + index]) >> 8),
                                   uint8_t(int(colours[512 + index]) >> 8)};
                picture.SetPixel(x, y, picture.ValueFor(rgb));
            }
        return gfx::WritePng(picture, drive_->Native(file)).empty();
    }
    // The clipboard's picture written as the file its bytes are (a PNG or
    // BMP file, else an enhanced metafile), the name's extension set to
    // match.
    bool ClipboardAsFile(std::string* file) {
        const auto& scrap = host().Scrap();
        if (scrap.data.size() < 8) return false;
        const bool png = scrap.data[0] == 0x89 && scrap.data[1] == 'P';
        const bool bmp = scrap.data[0] == 'B' && scrap.data[1] == 'M';
        *file = file->substr(0, file->rfind('.')) + (png ? ".png" : bmp ? ".bmp" : ".emf");
        std::ofstream out(drive_->Native(*file), std::ios::binary);
        out.write(reinterpret_cast<const char*>(scrap.data.data()), std::streamsize(scrap.data.size()));
        return bool(out);
    }

    size_t Pages() {
        size_t n = 0;
        for (const auto& job : host().Toolbox().printing.jobs) n += job.pages.size();
        return n;
    }

    // Writes every output of the window as it stands; each one made goes
    // into the manifest with the window's picture `window` names, to be
    // compared once the window has shown it.
    struct Made {
        std::string output, file;
        double scale;
        int left, top;
        int frame;  // the width of the frame the output draws round the plot
        int shade;  // how much a colour component may differ
        // The window's palette, for an output that holds the palette's
        // colours without carrying the palette (the metafile's image, the
        // waves): the checker maps the window's colours to it.
        std::vector<int> palette;
    };
    std::vector<int> WindowPalette(PlotWindow* w) {
        std::vector<int> rgb;
        PALETTEENTRY entries[256]{};
        const UINT n = w->palette != nullptr ? GetPaletteEntries(w->palette, 0, 256, entries) : 0;
        for (UINT i = 0; i < n; ++i) rgb.insert(rgb.end(), {entries[i].peRed, entries[i].peGreen, entries[i].peBlue});
        return rgb;
    }
    std::vector<Made> WriteOutputs(const Case& c, const std::string& tag, size_t every = 1, size_t turn = 0) {
        std::vector<Made> made;
        PlotWindow* w = Window("sweep");
        if (w == nullptr || w->plotView == nullptr) {
            ADD_FAILURE() << c.Name() << ", " << tag << ": the window is gone";
            return made;
        }
        const HostRect r = w->plotView->plotRect;
        for (size_t k = 0; k < std::size(kOutputs); ++k) {
            if (!standin::sweep::InSample(k, every, turn)) continue;
            const Output& o = kOutputs[k];
            const std::string what = c.Name() + ", " + tag + ", " + o.name;
            std::string file = tag + "_" + o.name + "." + o.extension;
            const size_t pagesBefore = Pages();
            std::filesystem::remove(drive_->Native(file));
            int32_t code = 0;
            bool written = false;
            double scale = o.scale;
            switch (o.way) {
            case Way::File:
                code = Run(std::string("ExportVelmar/P=out/O/Q ") + o.command + ", fileName=\"" + file + "\"");
                written = drive_->Exists(file);
                break;
            case Way::Print:
                code = Run("PrintVelmar");
                written = Pages() > pagesBefore;
                if (written) file = "print-" + std::to_string(host().Toolbox().printing.jobs.size()) + "-1.png";
                break;
            case Way::Waves:
                Run("KillWaves/Z sweepOut, sweepOut_cmap");
                code = Run(std::string("ExportVelmar/O/Q ") + o.command + ", wave=sweepOut");
                written = WavesAsPicture("sweepOut", file);
                break;
            case Way::Clipboard: {
                host().Scrap() = {};
                code = Run(std::string("ModifyVelmar ") + o.command);
                w->plotView->focused = 1;
                if (code == 0) code = Send(522, {int32_t(reinterpret_cast<uintptr_t>(w->Hwnd())), 0});
                written = ClipboardAsFile(&file);
                scale = 0;  // the picture's size tells
                break;
            }
            }
            // The type the window draws now (factory defaults give another).
            const int32_t item = w->settings.plotTypeItem;
            const std::string shown = item >= 1 && size_t(item) <= types_.size() ? types_[size_t(item) - 1] : "";
            const Exception* allowed = nullptr;
            for (const Exception& e : kExceptions)
                if (shown == e.plotType && std::string(o.name).rfind(e.output, 0) == 0) allowed = &e;
            if (allowed != nullptr && allowed->code == 0 && code == 0) {
                if (written) ADD_FAILURE() << what << ": makes " << file << " where the page says \""
                                           << allowed->pageSentence << "\"";
                continue;
            }
            if (code != 0) {
                if (allowed == nullptr || allowed->code != code)
                    ADD_FAILURE() << what << ": answers " << code << " where the page names no failure";
                if (written) ADD_FAILURE() << what << ": answers " << code << " and still writes " << file;
                continue;
            }
            if (allowed != nullptr)
                ADD_FAILURE() << what << ": answers 0 where the page says \"" << allowed->pageSentence << "\"";
            if (!written) {
                ADD_FAILURE() << what << ": answers 0 and writes nothing";
                continue;
            }
            int left = 0, top = 0, frame = 0;
            if (o.way == Way::Print) {
                // The page holds the plot at the printer's resolution, its
                // top-left corner where the window has it, and with
                // printFrame a black frame round it one point wide.
                const int dpi = host().Toolbox().printing.resolutionH;
                scale = double(dpi) / dalvex::PhysicalScreenDpi();
                left = r.left;
                top = r.top;
                if (w->settings.printFrame) frame = std::max(1, dpi / 72);
            }
            std::string name = o.name;
            if (o.way == Way::Print) name += std::to_string(host().Toolbox().printing.resolutionH);
            int shade = 0;
            for (const ShadeAllowance& a : kShadeAllowances)
                if (shown == a.plotType && std::string(c.mode->keywords).find(a.mode) != std::string::npos &&
                    scale != 1)
                    shade = a.components;
            const bool bare = o.way == Way::Waves || file.ends_with(".emf");
            made.push_back({name, drive_->Native(file), scale, left, top, frame, shade,
                            bare ? WindowPalette(w) : std::vector<int>()});
        }
        return made;
    }
    void Note(const Case& c, const std::string& tag, const std::string& window, const std::vector<Made>& made) {
        for (const Made& m : made) {
            manifest_ << "{\"case\": \"" << c.Name() << ", " << tag << "\", \"output\": \"" << m.output
                      << "\", \"window\": \"" << window << "\", \"file\": \"" << m.file << "\", \"scale\": " << m.scale
                      << ", \"left\": " << m.left << ", \"top\": " << m.top << ", \"frame\": " << m.frame
                      << ", \"shade\": " << m.shade;
            if (!m.palette.empty()) {
                manifest_ << ", \"palette\": [";
                for (size_t i = 0; i < m.palette.size(); ++i) manifest_ << (i ? "," : "") << m.palette[i];
                manifest_ << "]";
            }
            manifest_ << "}\n";
            ++outputs_;
        }
    }

    void RunCase(const Case& c, size_t index) {
        standin::sweep::Watchdog watchdog(c.Name());
        const std::string prefix = "c" + std::to_string(index);
        // The printer's resolution turns from case to case.
        auto& printer = host().Toolbox().printing;
        printer.resolutionH = printer.resolutionV = kPrinterResolutions[index % std::size(kPrinterResolutions)];
        const std::string settings = "ModifyVelmar " + std::string(c.source->keywords) + ", plotType=" +
                                     std::to_string(c.item) + ", " + c.mode->keywords +
                                     ", colorMinZ=0.3, colorMaxZ=0.7, BPP=" + std::to_string(c.depth) +
                                     (c.item == 9 ? ", TWave=tri" : "") + ", CWave=cw\n";
        std::string failure = Script("CreateVelmar/N=sweep\n" + settings +
                                     (c.objects ? ObjectKeywords(*c.source) : std::string()) +
                                     "ModifyVelmar update\n@idle\n");
        if (!failure.empty()) {
            ADD_FAILURE() << c.Name() << ": the plot is not made: " << failure;
            Run("ModifyVelmar quit");
            return;
        }
        // Drawn and idle: the outputs leave the window's picture as it was.
        const std::string drawn = Picture(prefix + "_drawn.png");
        const std::string before = Read(drawn);
        // (In the sample the outputs share the timings out: every second
        // one here, the others after factory defaults.)
        Note(c, prefix + "_drawn", drawn, WriteOutputs(c, prefix + "_drawn", 2, index + 1));
        EXPECT_TRUE(Read(Picture(prefix + "_after.png")) == before)
            << c.Name() << ": the outputs changed the window's picture";

        // A change the window has not drawn yet: the outputs show what it
        // draws next (its lines wider and its background another colour),
        // not the picture it holds.
        EXPECT_EQ(Run("ModifyVelmar lineWidth=2, backRGB=(52428,39321,39321)"), 0) << c.Name();
        // (In the sample every second output, turning from case to case.)
        std::vector<Made> updated = WriteOutputs(c, prefix + "_updated", 2, index);
        EXPECT_EQ(Run("ModifyVelmar update"), 0) << c.Name();
        Script("@idle\n");
        Note(c, prefix + "_updated", Picture(prefix + "_updated.png"), updated);

        // Factory defaults: the window draws its source as a type that
        // source can take.
        EXPECT_EQ(Run("ModifyVelmar factoryDefaults"), 0) << c.Name();
        EXPECT_EQ(Run("ModifyVelmar update"), 0) << c.Name() << ", after factoryDefaults";
        std::vector<Made> defaults = WriteOutputs(c, prefix + "_defaults", 2, index);
        Script("@idle\n");
        Note(c, prefix + "_defaults", Picture(prefix + "_defaults.png"), defaults);

        Run("ModifyVelmar quit");
        // The settings of a closed window are the next one's: each case
        // starts from the factory's.
        host().Preferences().clear();
    }

    void SweepShare(size_t share);

    std::unique_ptr<standin::testing::ScratchDrive> drive_;
    std::vector<std::string> types_;
    std::ofstream manifest_;
    size_t outputs_ = 0;
};

// The cases: the whole cross product, or the sample. The sample takes each
// plot type with each of its sources and each colour mode that changes the
// type's picture (a type with two sources shares those modes out between
// them, each source taking every second one; a type no mode changes takes
// one mode per source), the object sets and the depths turning from one
// case to the next, so that every entry of each list meets several others.
std::vector<Case> Cases(const std::vector<std::string>& types) {
    std::vector<Case> cases;
    const auto& modes = ColourModes();
    size_t turn = 0;
    for (size_t t = 0; t < types.size(); ++t) {
        const int32_t item = int32_t(t + 1);
        const std::vector<const Source*> sources = SourcesOf(item);
        std::vector<size_t> changing;
        for (size_t m = 0; m < modes.size(); ++m)
            if (modes[m].types.count(item) != 0) changing.push_back(m);
        for (size_t s = 0; s < sources.size(); ++s) {
            for (size_t m = 0; m < modes.size(); ++m) {
                if (standin::sweep::WholeSweep()) {
                    for (int objects = 0; objects < 2; ++objects)
                        for (int32_t depth : kDepths)
                            cases.push_back({item, types[t], sources[s], &modes[m], objects != 0, depth});
                    continue;
                }
                const auto at = std::find(changing.begin(), changing.end(), m);
                const bool chosen = changing.empty() ? m == (t + 5 * s) % modes.size()
                                                     : at != changing.end() &&
                                                           size_t(at - changing.begin()) % sources.size() == s;
                if (!chosen) continue;
                cases.push_back({item, types[t], sources[s], &modes[m], turn % 2 != 0,
                                 kDepths[(turn + turn / 2) % std::size(kDepths)]});
                ++turn;
            }
        }
    }
    return cases;
}

// The cases are shared out among four tests, each case to the test its
// number leaves over when divided by four, so that ctest runs the shares
// side by side as processes of their own (each a shard of the program).
constexpr size_t kShares = 4;

void OutputSweep::SweepShare(size_t share) {
    // Each exception stands on the page.
    if (share == 0) {
        std::ifstream in(std::string(ORVIK_SOURCE_DIR) + "/plotter/README.md");
        // The page's lines are wrapped and indented: a sentence is found
        // with each run of blanks and line ends taken as one blank.
        std::string page;
        for (char ch; in.get(ch);) {
            const bool blank = ch == ' ' || ch == '\n';
            if (!blank) page += ch;
            else if (!page.empty() && page.back() != ' ') page += ' ';
        }
        for (const Exception& e : kExceptions)
            EXPECT_NE(page.find(e.pageSentence), std::string::npos) << "the page does not say: " << e.pageSentence;
        for (const ShadeAllowance& a : kShadeAllowances)
            EXPECT_NE(page.find(a.pageSentence), std::string::npos) << "the page does not say: " << a.pageSentence;
    }
    types_ = PlotTypes();
    const std::vector<std::string>& types = types_;
    ASSERT_FALSE(types.empty());
    host().Preferences().clear();
    // Every colour keyword of the modes is one of the plug-in's keywords.
    for (const ColourMode& mode : ColourModes()) {
        if (share != 0) break;
        std::string upper = mode.keyword;
        for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_TRUE(std::find_if(std::begin(dalvex::kKeywordNames), std::end(dalvex::kKeywordNames),
                                 [&](const char* k) { return upper == k; }) != std::end(dalvex::kKeywordNames))
            << mode.keyword;
    }

    std::vector<Case> cases = Cases(types);
    // ORVIK_SWEEP_CASES=text runs only the cases whose names hold the text
    // (or one of the texts between '|'), to look at some again or to share
    // the whole sweep out among processes.
    if (const char* only = std::getenv("ORVIK_SWEEP_CASES")) {
        std::vector<std::string> texts;
        std::istringstream list(only);
        for (std::string text; std::getline(list, text, '|');) texts.push_back(text);
        std::erase_if(cases, [&](const Case& c) {
            return std::none_of(texts.begin(), texts.end(),
                                [&](const std::string& t) { return c.Name().find(t) != std::string::npos; });
        });
    }
    const auto start = std::chrono::steady_clock::now();
    size_t run = 0;
    for (size_t i = share; i < cases.size(); i += kShares) {
        ++run;
        const auto begun = std::chrono::steady_clock::now();
        RunCase(cases[i], i);
        if (std::getenv("ORVIK_SWEEP_STATS") != nullptr)
            std::printf("c%zu %s: %.1f s\n", i, cases[i].Name().c_str(),
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count());
    }
    manifest_.close();
    const std::string keep = std::getenv("ORVIK_SWEEP_KEEP") != nullptr ? std::getenv("ORVIK_SWEEP_KEEP") : "";
    const std::string verdict =
        CommandOutput("/usr/bin/python3 " OUTPUT_SWEEP_CHECKER " " + drive_->Native("manifest.jsonl") + " " + keep);
    // A person looking at a sweep keeps its pictures.
    if (!keep.empty())
        std::filesystem::copy(drive_->Native(""), keep,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu of %zu cases, %zu outputs compared, %.0f s\n", run, cases.size(), outputs_, seconds);
    std::istringstream lines(verdict);
    std::string line;
    bool summarised = false;
    while (std::getline(lines, line)) {
        if (line.rfind("checked ", 0) == 0) {
            summarised = true;
            std::printf("%s\n", line.c_str());
            continue;
        }
        ADD_FAILURE() << line;
    }
    EXPECT_TRUE(summarised) << "the comparison did not finish: " << verdict;
}

TEST_F(OutputSweep, EveryOutputOfTheFirstShareOfPlotsShowsTheWindowsPicture) { SweepShare(0); }
TEST_F(OutputSweep, EveryOutputOfTheSecondShareOfPlotsShowsTheWindowsPicture) { SweepShare(1); }
TEST_F(OutputSweep, EveryOutputOfTheThirdShareOfPlotsShowsTheWindowsPicture) { SweepShare(2); }
TEST_F(OutputSweep, EveryOutputOfTheFourthShareOfPlotsShowsTheWindowsPicture) { SweepShare(3); }

}  // namespace
}  // namespace dalvex_test
