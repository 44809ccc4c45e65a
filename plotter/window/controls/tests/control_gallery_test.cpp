// One control of each kind in a plot window, drawn as the panel draws them
// and written as a PNG file for a person to look at: build/snapshots/
// dalvex_controls.png (scripts/demo keeps its pictures there too). Pillow
// reads the file back.
#include "control_test_window.h"

#include "buttons.h"
#include "display_controls.h"
#include "plot_view.h"
#include "popup_menu_control.h"
#include "progress_control.h"
#include "text_edit_control.h"

#include <gfx/image_file.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace dalvex_test {
namespace {

namespace fs = std::filesystem;

// Used for the copy in the temporary folder and for the one in the snapshot folder.
constexpr char kPictureName[] = "dalvex_controls.png";

// Runs Pillow on the file and answers what it printed.
std::string ReadWithPillow(const std::string& path, const std::vector<std::pair<int, int>>& probes) {
    // The script stands between double quotes on the shell's command line, so its own strings use
    // single quotes. The load call matters because Pillow opens a picture lazily and decodes the
    // pixels only when they are needed. The first line printed gives format and size, then one
    // line per probe gives red, green and blue.
    std::string script = "import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); "
                         "print(im.format, im.size[0], im.size[1]); rgb = im.convert('RGB'); ";
    for (auto [x, y] : probes) script += "print(*rgb.getpixel((" + std::to_string(x) + ", " + std::to_string(y) + "))); ";
    // Error output is joined to the normal output, so a Python failure appears in the text that
    // the test compares.
    const std::string command = "/usr/bin/python3 -c \"" + script + "\" '" + path + "' 2>&1";
    std::string out;
    // When the command cannot be started the answer stays empty, which the comparison reports as a
    // mismatch.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
        pclose(pipe);
    }
    return out;
}

// Gives each test a fresh temporary folder for its picture and removes it with its contents
// afterwards.
class ControlGallery : public ControlWindow {
protected:
    void SetUp() override {
        ControlWindow::SetUp();
        std::string pattern = ::testing::TempDir() + "dalvex_controls_XXXXXX";
        // mkdtemp writes the chosen name over the X characters in place, so the string must be
        // writable and holds the real path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        // With an error code remove_all reports a failed removal there instead of throwing, so the
        // base class is still torn down.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        ControlWindow::TearDown();
    }
    std::string folder_;
};

TEST_F(ControlGallery, OneControlOfEachKindIsWrittenAsAPicture) {
    using namespace dalvex;
    const RGB16 red = {0xFFFF, 0, 0};

    Add<IconToggleButton>(59, {10, 424, 42, 456}, nullptr, {.numbers = {0, 2, 1}});
    Add<IconButton>(60, {10, 464, 42, 496}, nullptr, {.number = 1});
    Add<BevelButton>(1, {14, 508, 34, 568}, "Source");
    auto* push = Add<PushButton>(3, {14, 574, 34, 632}, "Push");
    push->value = 1;
    auto* plot = Add<PopupMenuControl>(14, {60, 470, 76, 632}, "Plot:", {.number = 10, .placement = 14});
    plot->SetCurrentItem(2, 0);
    auto* theta = Add<NumberEditControl>(12, {84, 470, 102, 530}, "Theta:", {.keys = 1, .placement = 14});
    theta->SetText("33");
    auto* labels = Add<CheckBox>(4, {110, 424, 126, 560}, "Show Labels");
    labels->value = 1;
    auto* small = Add<SmallCheckBox>(70, {130, 424, 142, 520}, "Small");
    small->value = 1;
    auto* swatch = Add<ColorSwatch>(32, {150, 470, 166, 500}, "Axes:", {.placement = 14});
    swatch->SetColorValue(&red);
    auto* group = Add<TextLabel>(15, {185, 424, 250, 632}, "Info:", {.clickable = 0});
    // The label is handed to the text control below as its container.
    auto* info = Add<TextEditControl>(61, {200, 430, 218, 626}, nullptr, {.clickable = 0}, group);
    info->SetText("Z Matrix: zz");
    auto* ramp = Add<OffscreenPane>(41, {260, 424, 276, 632}, nullptr, {.clickable = 0, .commands = 1});
    // The entries follow the header directly, so the pointer is moved past it.
    auto* entries = reinterpret_cast<ColorTableEntry*>(*ramp->colourTable + sizeof(ColorTableHeader));
    for (int i = 0; i < 100; ++i) {  // blue through green to red
        // Green rises from 0 at entry 0 to full at 49, stays full at 50 and falls to 0 at 99. Blue
        // fades out over the first half and red grows over the second, so entry 0 is pure blue, as
        // probed below.
        const int up = i < 50 ? i : 99 - i;
        entries[i] = {uint16_t(i), uint16_t(i < 50 ? 0 : (i - 50) * 65535 / 49), uint16_t(up * 65535 / 49),
                      uint16_t(i < 50 ? (49 - i) * 65535 / 49 : 0)};
    }
    ramp->Rebuild(ramp->colourTable, 1);
    auto* progress = Add<ProgressControl>(52, {290, 424, 312, 632}, nullptr, {.clickable = 0, .visible = 0});
    // Start works out the geometry and empties the bar, so the fill must be set after it. The
    // fields are set by hand because Step gives no estimate until a tick has passed.
    progress->Start(200);
    progress->visible = 1;
    progress->fillRect.right = int16_t(progress->fillRect.left + progress->barWidth / 2);
    // Drawn as "1:15 min": 75 / 60 truncates to 1, and 15 seconds remain.
    progress->remainingSeconds = 75.0;
    Add<BasicControl>(71, {320, 424, 340, 632}, nullptr);
    Add<PictureControl>(72, {350, 424, 410, 632}, nullptr);

    Clear();
    window_->plotView->Draw();
    root_->HandleEvent(EventDraw, nullptr);

    // The edit windows show their text as the layer draws edits.
    const gfx::Surface shot = standin::win32::SnapshotWindow(window_->Hwnd());
    // The size is asserted before any pixel is read, because the probe coordinates only make sense
    // in a picture of this size.
    ASSERT_EQ(shot.width(), kWidth);
    ASSERT_EQ(shot.height(), kHeight);
    struct Probe {
        int x;
        int y;
        gfx::Rgb color;
        const char* what;
    } probes[] = {
        {480, 160, {255, 0, 0}, "the swatch's colour"},
        {540, 20, {0xBB, 0xBB, 0xBB}, "the bevel button's face"},
        {425, 270, {0, 0, 255}, "the ramp's first entry"},
        {426 + 99, 292, {0, 0, 255}, "the progress bar's fill"},
        {430, 330, {192, 192, 192}, "the basic control's background"},
        {424, 350, {0, 0, 0}, "the picture control's frame"},
        {424 + 24, 10 + 15, {0, 0, 0}, "the toggle's icon"},
        {20, 20, {255, 255, 255}, "the plot area"},
    };
    // The same probes are used twice, here on the picture in memory and below on the written file
    // as Pillow decodes it.
    for (const Probe& p : probes) EXPECT_EQ(shot.ColorAt(p.x, p.y), p.color) << p.what;

    const std::string written = folder_ + "/" + kPictureName;
    ASSERT_EQ(gfx::WritePng(shot, written), "");
    std::vector<std::pair<int, int>> points;
    std::string expected = "PNG 640 420\n";
    for (const Probe& p : probes) {
        points.push_back({p.x, p.y});
        expected += std::to_string(p.color.r) + " " + std::to_string(p.color.g) + " " + std::to_string(p.color.b) + "\n";
    }
    EXPECT_EQ(ReadWithPillow(written, points), expected);

    // Into the snapshot folder of this build, replacing the last one whole.
    const fs::path snapshots = fs::path(ORVIK_BINARY_DIR) / "snapshots";
    fs::create_directories(snapshots);
    const fs::path partial = snapshots / (std::string(kPictureName) + "." + std::to_string(getpid()));
    // The process number in the partial name keeps simultaneous runs apart. The picture is copied
    // into the snapshot folder first, because a rename cannot cross file systems; the rename
    // within that folder then replaces the old picture in one step, so a reader does not meet a
    // half-written one.
    fs::copy_file(written, partial, fs::copy_options::overwrite_existing);
    fs::rename(partial, snapshots / kPictureName);
    EXPECT_TRUE(fs::exists(snapshots / kPictureName));
}

}  // namespace
}  // namespace dalvex_test
