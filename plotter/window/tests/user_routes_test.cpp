// The plot window reached as a user reaches it through the script runner:
// a picture copied and pasted into the plot (drawn where it was pasted,
// selected, dragged, nudged, cut, exported, printed, and brought back by
// an experiment), the clipboard's text and the plug-in's own blocks (their
// lengths lying), the plot view's keys, the close question and the font
// dialogs. The picture files the plug-in reads are checked against Pillow
// (fixtures/pictures/make_pictures.py).
#include "script_host.h"

#include "dalvex_errors.h"
#include "experiment_block_builder.h"
#include "label_items.h"
#include "panel_link.h"
#include "picture_files.h"
#include "text_items.h"

#include <standin/gfx.h>
#include <standin/host_drawing.h>
#include <standin/win32_user.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

const std::string kPictures = std::string(ORVIK_SOURCE_DIR) + "/plotter/window/tests/fixtures/pictures/";

std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    char two[3];
    for (uint8_t b : bytes) {
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

// ---- the picture files the plug-in reads ---------------------------------------------------

TEST(PictureFiles, EveryFixtureReadsAsPillowReadsItAndNoPartOfOneReadsPastItsEnd) {
    std::ifstream list(kPictures + "pictures.txt");
    ASSERT_TRUE(list.good());
    std::string line;
    std::getline(list, line);  // the heading
    int files = 0;
    std::string name;
    int32_t width = 0, height = 0;
    while (list >> name >> width >> height) {
        SCOPED_TRACE(name);
        ++files;
        std::vector<uint32_t> want(size_t(width) * size_t(height));
        for (uint32_t& p : want) list >> std::hex >> p >> std::dec;
        const std::vector<uint8_t> bytes = FileBytes(kPictures + name);
        dalvex::PictureImage image;
        ASSERT_TRUE(dalvex::ReadPictureFile(bytes.data(), bytes.size(), &image));
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, height);
        EXPECT_EQ(image.pixels, want);
        // A file cut short anywhere is refused, read within its bytes.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
            EXPECT_FALSE(dalvex::ReadPictureFile(part.data(), part.size(), &image)) << "cut at " << cut;
        }
    }
    EXPECT_EQ(files, 15);
    // Headers that promise more than a picture holds, or a picture larger
    // than the largest, are refused.
    std::vector<uint8_t> bmp = FileBytes(kPictures + "rgb.bmp");
    const int32_t huge = 100000;
    std::memcpy(&bmp[18], &huge, 4);
    dalvex::PictureImage image;
    EXPECT_FALSE(dalvex::ReadPictureFile(bmp.data(), bmp.size(), &image));
    std::vector<uint8_t> png = FileBytes(kPictures + "rgb.png");
    png[16 + 2] = 0x7F;  // the width's third byte: 8 million pixels wide
    EXPECT_FALSE(dalvex::ReadPictureFile(png.data(), png.size(), &image));
}

// ---- a picture pasted into the plot ----------------------------------------------------------

class PastedPictures : public DalvexScriptHost {
protected:
    void SetUp() override {
        DalvexScriptHost::SetUp();
        Script("@map-scratch-drive E\n"
               "Make/N=(40,30)/D bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)\n"
               "CreateVelmar/N=p\nModifyVelmar srcWave=bump, update=1, saveResolution=72\n@idle\n");
        window_ = Window("p");
        ASSERT_NE(window_, nullptr);
        // The host's Copy puts a PNG file of the plot on the clipboard.
        window_->exportSettings.kind = dalvex::kExportPng;
        // The plot takes the focus, which the host's edit commands go to.
        const HostRect plot = View()->plotRect;
        Script("@click p " + std::to_string(plot.left + 20) + " " + std::to_string(plot.top + 20) + "\n");
    }
    void TearDown() override {
        standin::win32::SetKeyDown(VK_SHIFT, false);
        DalvexScriptHost::TearDown();
    }

    dalvex::PlotView* View() { return Window("p")->plotView; }
    // The plot view's point (h, v) on the screen.
    static POINT Screen(dalvex::PlotWindow* w, int32_t h, int32_t v) {
        POINT p{h, v};
        ClientToScreen(w->Hwnd(), &p);
        return p;
    }
    // The host's Paste with the mouse pressed at the view's point (h, v):
    // the mouse goes there, and the paste's wait for the button finds it
    // pressed.
    std::string PasteAt(int32_t h, int32_t v) {
        const POINT s = Screen(Window("p"), h, v);
        return "@mouse " + std::to_string(s.x) + " " + std::to_string(s.y) +
               "\n@press-at-button-poll\n@send dalvex 524 window:p 0\n";
    }
    std::vector<dalvex::TextItem*> Items() {
        std::vector<dalvex::TextItem*> items;
        for (dalvex::TextItemNode* n = View()->textItems->First(); n != nullptr; n = n->next) items.push_back(n->item);
        return items;
    }
    // The window's pixels of the rectangle, as 0xRRGGBB.
    std::vector<uint32_t> Shown(const HostRect& r) {
        std::vector<uint32_t> out;
        auto surface = standin::PortSurface(Window("p")->Port());
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const gfx::Rgb c = surface->ColorAt(x, y);
                out.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
            }
        return out;
    }
    std::vector<double> WaveValues(const std::string& name) {
        standin::Wave* w = host().CurrentFolder().FindWave(name);
        return w != nullptr ? w->Values() : std::vector<double>{};
    }

    dalvex::PlotWindow* window_ = nullptr;
};

// The plot copied (a PNG file on the clipboard) and pasted at the press:
// drawn there in the window, the exports and the printed page; a click
// selects it, a drag and the arrow keys move it, Cut takes it away and
// frees it; the recreation macro keeps it in a wave of the plug-in's folder
// and an experiment brings it back where it was.
TEST_F(PastedPictures, APastedPictureIsDrawnSelectedDraggedCutAndComesBackFromAnExperiment) {
    const HostRect plot = View()->plotRect;
    Script("@send dalvex 522 window:p 0\n@expect-clipboard PICT\n");
    const std::vector<uint8_t> copied = host().Scrap().data;
    dalvex::PictureImage image;
    ASSERT_TRUE(dalvex::ReadPictureFile(copied.data(), copied.size(), &image));
    // The metafile and the bitmap the host's Copy writes for the other
    // kinds read as the same picture.
    for (int32_t kind : {dalvex::kExportMetafile, dalvex::kExportBitmap}) {
        SCOPED_TRACE(kind);
        window_->exportSettings.kind = kind;
        Script("@send dalvex 522 window:p 0\n");
        const std::vector<uint8_t> other = host().Scrap().data;
        dalvex::PictureImage same;
        ASSERT_TRUE(dalvex::ReadPictureFile(other.data(), other.size(), &same));
        EXPECT_EQ(same.pixels, image.pixels);
    }
    window_->exportSettings.kind = dalvex::kExportPng;
    Script("@send dalvex 522 window:p 0\n");
    Script("ExportVelmar/O/Q destination=0, fileName=\"before\"\nPrintVelmar\n");

    const int32_t h = plot.left + 100, v = plot.top + 150;
    // Cut takes the selected picture away and frees what it held.
    const size_t handles = host().Memory().LiveHandleCount();
    Script(PasteAt(h, v) + "@idle\n@click p " + std::to_string(h + 5) + " " + std::to_string(v + 5) +
           "\n@send dalvex 523 window:p 0\n");
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(host().Memory().LiveHandleCount(), handles);

    Script(PasteAt(h, v) + "GetVelmar annotationList\n@expect-variable V_NumLabels 1\n"
                           "@expect-variable S_LabelNames \"Lable0;\"\n");
    ASSERT_EQ(Items().size(), 1u);
    auto* picture = dynamic_cast<dalvex::PictureItem*>(Items()[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->rect.left, h);
    EXPECT_EQ(picture->rect.top, v);
    EXPECT_EQ(picture->rect.right - picture->rect.left, image.width);
    EXPECT_EQ(picture->rect.bottom - picture->rect.top, image.height);
    // The window shows the picture's own pixels where it lies in the plot.
    const HostRect shown{int16_t(v), int16_t(h), int16_t(plot.bottom), int16_t(plot.right)};
    const std::vector<uint32_t> pixels = Shown(shown);
    size_t wrong = 0;
    for (int y = 0; y < shown.bottom - shown.top; ++y)
        for (int x = 0; x < shown.right - shown.left; ++x)
            wrong += pixels[size_t(y) * size_t(shown.right - shown.left) + size_t(x)] !=
                     image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
    EXPECT_EQ(wrong, 0u);

    // The exports and the page hold it, inside its place only.
    Script("ExportVelmar/O/Q destination=0, fileName=\"after\"\nPrintVelmar\n");
    const std::vector<double> before = WaveValues("before"), after = WaveValues("after");
    ASSERT_EQ(before.size(), after.size());
    const int32_t width = plot.right - plot.left;
    size_t changed = 0, outside = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i]) continue;
        ++changed;
        const int32_t x = plot.left + int32_t(i % size_t(width)), y = plot.top + int32_t(i / size_t(width));
        outside += x < h || y < v;
    }
    EXPECT_GT(changed, 100u);
    EXPECT_EQ(outside, 0u);
    const auto& jobs = host().Toolbox().printing.jobs;
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_NE(jobs[0].pages.at(0).png, jobs[1].pages.at(0).png);

    // A click on it selects it; a drag moves it; Right moves it a pixel and
    // leaves the view's angles.
    Script("@idle\n@click p " + std::to_string(h + 25) + " " + std::to_string(v + 25) + "\n");
    EXPECT_TRUE(picture->IsSelected());
    // The press held while the window and the view take their looks, the
    // move, a rest, the release.
    const POINT from = Screen(window_, h + 5, v + 5);
    std::string drag = "@idle\n";
    auto sample = [&](int dh, int dv, const char* button, int times) {
        for (int i = 0; i < times; ++i)
            drag += "@mouse " + std::to_string(from.x + dh) + " " + std::to_string(from.y + dv) + button + "\n";
    };
    sample(0, 0, " down", 1);
    sample(0, 0, "", 3);
    sample(12, 7, "", 4);
    sample(12, 7, " up", 1);
    Script(drag);
    EXPECT_EQ(picture->posX, h + 12);
    EXPECT_EQ(picture->posY, v + 7);
    Script("GetVelmar angleInfo\n@key-press VK_RIGHT\nGetVelmar angleInfo\n@expect-variable V_Theta 33\n"
           "@expect-variable V_Phi 33\n");
    EXPECT_EQ(picture->posX, h + 13);

    // The macro keeps the picture's file in a wave; an experiment saved and
    // opened again brings it back where it was.
    const std::string macro = MacroOf(window_);
    EXPECT_NE(macro.find("\tif ((exists(\"root:Packages:Dalvex:p:Lable0\") != 1) != 1)\r"
                         "\tModifyVelmar AddPicture(Lable0)=root:Packages:Dalvex:p:Lable0,MoveAnnotation(Lable0)={" +
                         std::to_string(h + 13 - plot.left) + "," + std::to_string(v + 7 - plot.top) + "},\r\tendif\r"),
              std::string::npos)
        << macro;
    Script("@save-experiment E:\\pasted.oxp\n@new-experiment\n@load-experiment E:\\pasted.oxp\n@idle\n");
    ASSERT_NE(Window("p"), nullptr);
    ASSERT_EQ(Items().size(), 1u);
    auto* back = dynamic_cast<dalvex::PictureItem*>(Items()[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->Name(), "Lable0");
    EXPECT_EQ(back->posX, h + 13);
    EXPECT_EQ(back->posY, v + 7);
    int32_t n = 0;
    const uint8_t* bytes = back->FileBytes(&n);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + n), copied);
}

// The clipboard's text becomes a Geneva 12 annotation at the press; the
// plug-in's own blocks paste the items that hold what they say, the first
// at the press, and stop at the first that does not; a 'PICT' the plug-in
// cannot read (shorter than any picture's header, or cut short) pastes
// nothing. Nothing a failed item held is kept.
TEST_F(PastedPictures, TextAndThePlugInsBlocksArePastedAsFarAsTheyHoldWhatTheySay) {
    const std::vector<uint8_t> png = FileBytes(kPictures + "rgb.png");
    const std::vector<uint8_t> bmp = FileBytes(kPictures + "palette.bmp");
    // A picture item of the block holding these bytes after its 44-byte head.
    auto pictureItem = [](const std::vector<uint8_t>& bytes, double x, double y) {
        ByteWriter data(false);
        data.Text(0, "clipped", 8);
        data.I32(8, 1);
        data.F64(12, x);
        data.F64(20, y);
        data.Rect(28, HostRect{0, 0, 5, 7});
        data.Rect(36, HostRect{-2, -2, 7, 9});
        data.Append(bytes);
        ClipItem item{1};
        item.raw = data.bytes;
        return item;
    };
    const ClipItem one{2, 10, 10, "one"}, two{2, 30, 10, "two"};
    // Blocks whose second item lies about its length (its header's data
    // size, its text's length, its end offset) or its bytes.
    const size_t second = BuildClipboardBlock({one}).size();
    auto lying = [&](size_t at, int32_t value) {
        Bytes block = BuildClipboardBlock({one, two, one});
        std::memcpy(&block[second + at], &value, 4);
        return block;
    };
    const struct {
        const char* what;
        std::string clipboard;
        size_t items;
    } cases[] = {
        {"a text", "TEXT text \"pasted\\ttext\"", 1},
        {"two annotations", "vlPD hex \"" + Hex(BuildClipboardBlock({one, two})) + "\"", 2},
        {"a picture item of a PNG file", "vlPD hex \"" + Hex(BuildClipboardBlock({one, pictureItem(png, 40, 20)})) + "\"", 2},
        {"a data size past the block", "vlPD hex \"" + Hex(lying(4, 100000)) + "\"", 1},
        {"a negative data size", "vlPD hex \"" + Hex(lying(4, -40)) + "\"", 1},
        {"a text longer than its data", "vlPD hex \"" + Hex(lying(12 + 72, 1000)) + "\"", 1},
        {"an end offset past the block", "vlPD hex \"" + Hex(lying(8, 1 << 30)) + "\"", 2},
        {"a picture item of a PNG file cut short",
         "vlPD hex \"" + Hex(BuildClipboardBlock({one, pictureItem({png.begin(), png.begin() + 40}, 0, 0), two})) + "\"",
         1},
        {"another version", "vlPD hex \"" + Hex(BuildClipboardBlock({one}, 2)) + "\"", 0},
        {"a BMP file", "PICT file " + kPictures + "palette.bmp", 1},
        {"a picture shorter than its header", "PICT hex \"894e47\"", 0},
        {"a PNG file cut short", "PICT hex \"" + Hex({png.begin(), png.begin() + 60}) + "\"", 0},
    };
    const HostRect plot = View()->plotRect;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        View()->textItems->DeleteAll();
        const size_t handles = host().Memory().LiveHandleCount();
        Script("@clipboard " + c.clipboard + "\n" + PasteAt(plot.left + 60, plot.top + 70));
        const std::vector<dalvex::TextItem*> items = Items();
        ASSERT_EQ(items.size(), c.items);
        if (!items.empty()) {
            EXPECT_EQ(items[0]->rect.left, plot.left + 60);
            EXPECT_EQ(items[0]->rect.top, plot.top + 70);
            EXPECT_STREQ(items[0]->Name(), "Lable0");
        }
        if (auto* note = items.empty() ? nullptr : dynamic_cast<dalvex::Annotation*>(items[0]);
            note != nullptr && c.clipboard[0] == 'T') {
            EXPECT_STREQ(note->Text(), "pasted\ttext");
            EXPECT_EQ(note->font, gGenevaFontNumber);
            EXPECT_EQ(note->size, 12);
        }
        for (dalvex::TextItem* item : items)
            if (auto* picture = dynamic_cast<dalvex::PictureItem*>(item)) {
                EXPECT_EQ(picture->rect.right - picture->rect.left, 7);
                EXPECT_EQ(picture->rect.bottom - picture->rect.top, 5);
            }
        View()->textItems->DeleteAll();
        EXPECT_EQ(host().Memory().LiveHandleCount(), handles);
    }
    (void)bmp;
}

// AddPicture (the recreation macro's keyword) takes a picture file from a
// wave of bytes; a wave that holds none, a name that is no wave and the
// name of an annotation are refused and change nothing.
TEST_F(PastedPictures, AddPictureTakesThePictureFileAWaveHoldsOrSaysWhyNot) {
    const std::vector<uint8_t> bmp = FileBytes(kPictures + "rgb.bmp");
    Script("Make/B/U/N=" + std::to_string(bmp.size()) + " pic\nMake/B/U/N=40 junk = p\n");
    standin::Wave* pic = host().CurrentFolder().FindWave("pic");
    ASSERT_NE(pic, nullptr);
    for (size_t i = 0; i < bmp.size(); ++i) pic->SetPoint(int32_t(i), bmp[i]);
    Script("Make/N=" + std::to_string(bmp.size()) + " wide = pic[p]\nModifyVelmar addAnnotation(note)=\"n\"\n");
    const struct {
        const char* keyword;
        int32_t code;
    } refused[] = {
        {"AddPicture(p1)=junk", dalvex::kErrorBadImageWave},
        {"AddPicture(p1)=wide", dalvex::kErrorBadImageWave},
        {"AddPicture(p1)=nowave", 2},
        {"AddPicture(note)=pic", dalvex::kErrorDuplicateName},
        {"AddPicture(p1)", 3},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.keyword);
        Script(std::string("ModifyVelmar ") + r.keyword + "\n@expect-result " + std::to_string(r.code) + "\n");
        EXPECT_EQ(Items().size(), 1u);
    }
    Script("ModifyVelmar AddPicture(p1)=pic, MoveAnnotation(p1)={5,6}\nModifyVelmar AddPicture=pic\n");
    ASSERT_EQ(Items().size(), 3u);
    const HostRect plot = View()->plotRect;
    EXPECT_STREQ(Items()[1]->Name(), "p1");
    EXPECT_EQ(Items()[1]->rect.left, plot.left + 5);
    EXPECT_EQ(Items()[1]->rect.bottom - Items()[1]->rect.top, 5);
    EXPECT_STREQ(Items()[2]->Name(), "Lable2");
}

// ---- the plot view's keys, the close question, the font dialogs -----------------------------

class WindowRoutes : public DalvexScriptHost {
protected:
    void TearDown() override {
        standin::win32::SetKeyDown(VK_SHIFT, false);
        standin::win32::SetKeyDown(VK_MENU, false);
        DalvexScriptHost::TearDown();
    }
    // A click at the middle of the panel's control (the window painted
    // first, as a window waiting to be painted takes no click).
    std::string ClickOn(const std::string& name, int32_t id) {
        dalvex::Control* c = Window(name)->rootControl->FindById(id);
        EXPECT_NE(c, nullptr) << id;
        if (c == nullptr) return "";
        return "@idle\n@click " + name + " " + std::to_string((c->bounds.left + c->bounds.right) / 2) + " " +
               std::to_string((c->bounds.top + c->bounds.bottom) / 2) + "\n";
    }
};

// With the focus in the plot the keys turn it as the page says: Up and Down
// theta by a degree (ten with Shift, wrapping), Left and Right phi (the
// other way while theta lies in 90 to 270), Home both back to 33; other
// keys do nothing, and a window without a plot takes them all quietly. F1
// shows the window's help balloon.
TEST_F(WindowRoutes, TheKeysTurnThePlotWithTheFocusInItAndF1ShowsHelp) {
    Script("Make/N=(40,30)/D bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)\n"
           "CreateVelmar/N=k\nModifyVelmar srcWave=bump, update=1, theta=5, phi=40\n@idle\n@click k 150 150\n");
    const struct {
        const char* keys;
        const char* theta;
        const char* phi;
    } presses[] = {
        {"@key-press VK_DOWN\n", "6", "40"},
        {"@key-press VK_UP\n@key-press VK_UP\n", "4", "40"},
        {"@key-down VK_SHIFT\n@key-press VK_UP\n@key-up VK_SHIFT\n", "354", "40"},
        {"@key-press VK_RIGHT\n", "354", "41"},
        {"@key-press VK_HOME\n", "33", "33"},
        {"ModifyVelmar theta=120\n@idle\n@key-press VK_LEFT\n", "120", "34"},
        {"@key-press A\n@key-press VK_SPACE\n@key-press VK_END\n", "120", "34"},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.keys);
        Script(std::string(p.keys) + "GetVelmar angleInfo\n@expect-variable V_Theta " + p.theta +
               "\n@expect-variable V_Phi " + p.phi + "\n");
    }
    const size_t balloons = host().Toolbox().balloons.size();
    Script("@key-press VK_F1\n");
    EXPECT_EQ(host().Toolbox().balloons.size(), balloons + 1);
    // A window without a plot.
    Script("CreateVelmar/N=empty\n@idle\n@click empty 150 150\n@key-press VK_UP\n@key-press VK_HOME\n");
}

// The close box asks at the next idle whether to keep the window's
// recreation macro: Cancel keeps the window, keeping a macro stores it
// under the name confirmed and closes the window, any other answer closes
// it without one; with Alt held nothing is asked.
TEST_F(WindowRoutes, TheCloseQuestionIsAnsweredAsTheUserAnswersIt) {
    Script("CreateVelmar/N=c\n@idle\n@answer-close cancel\n@close-box c\n@idle\n");
    EXPECT_NE(Window("c"), nullptr);
    EXPECT_EQ(host().Windows().closeQuestions, std::vector<std::string>{"c"});
    Script("@answer-close keep \"kept\"\n@close-box c\n@idle\n");
    EXPECT_EQ(Window("c"), nullptr);
    ASSERT_EQ(host().Windows().recreationMacros.size(), 1u);
    EXPECT_EQ(host().Windows().recreationMacros.begin()->first, "kept");
    EXPECT_NE(host().Windows().recreationMacros.begin()->second.find("ModifyVelmar/N=kept"), std::string::npos);
    Script("CreateVelmar/N=d\n@idle\n@answer-close discard\n@close-box d\n@idle\n"
           "CreateVelmar/N=e\n@idle\n@key-down VK_MENU\n@close-box e\n@idle\n@key-up VK_MENU\n");
    EXPECT_EQ(Window("d"), nullptr);
    EXPECT_EQ(Window("e"), nullptr);
    EXPECT_EQ(host().Windows().recreationMacros.size(), 1u);
    EXPECT_EQ(host().Windows().closeQuestions.size(), 3u);
}

// The font dialogs take the font chosen: the panel's Font button the tick
// labels' (kept by the recreation macro), the annotation dialog's Font its
// annotation's; Cancel keeps the font.
TEST_F(WindowRoutes, TheFontDialogsTakeTheFontChosen) {
    Script("Make/N=(40,30)/D bump = exp(-((p-20)*(p-20) + (q-15)*(q-15)) / 50)\n"
           "CreateVelmar/N=f\nModifyVelmar srcWave=bump, update=1, drawTicks=1, showLabels\n@idle\n");
    dalvex::PlotWindow* w = Window("f");
    Script("@answer-font \"Courier\" 14 bold\n" + ClickOn("f", dalvex::kControlFontButton));
    EXPECT_STREQ(w->extra.tickLabelFontName, "Courier");
    EXPECT_EQ(w->settings.tickLabelSize, 14);
    EXPECT_EQ(w->settings.tickLabelFontStyle, 1);
    EXPECT_NE(MacroOf(w).find("tickLabelFont=\"Courier\""), std::string::npos);
    Script("@answer-font cancel\n" + ClickOn("f", dalvex::kControlFontButton));
    EXPECT_STREQ(w->extra.tickLabelFontName, "Courier");

    Script("@answer-dialog 1113 type 6 \"hi\" click 3 click 1\n@answer-font \"Times\" 10 italic\n" +
           ClickOn("f", dalvex::kControlAnnotationButton));
    ASSERT_EQ(w->plotView->textItems->Count(), 1);
    auto* note = dynamic_cast<dalvex::Annotation*>(w->plotView->textItems->First()->item);
    ASSERT_NE(note, nullptr);
    EXPECT_STREQ(note->Text(), "hi");
    EXPECT_EQ(note->font, getfnum("Times"));
    EXPECT_EQ(note->size, 10);
    EXPECT_EQ(note->style, 2);
    EXPECT_EQ(standin::win32::PendingAnswers(), 0u);
}

}  // namespace
}  // namespace dalvex_test
