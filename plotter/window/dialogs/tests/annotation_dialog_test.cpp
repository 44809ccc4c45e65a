// The annotation's edit dialog and the conversions between the host's font
// description and a LOGFONT.
#include "dalvex_test_host.h"
#include "owner_drawn.h"

#include "font_convert.h"
#include "label_items.h"
#include "text_items.h"
#include "plot_window.h"
#include "plot_view.h"

#include <standin/host_toolbox.h>
#include <standin/win32_gdi.h>
#include <standin/win32_user.h>

#include <cstring>
#include <string>

namespace dalvex_test {
namespace {

namespace win32 = standin::win32;
using win32::DialogAction;

// Plays scripted users against simulated Windows dialogs and checks what becomes of the
// annotation. A test first queues the user's steps with AnswerDialog, adding AnswerChooseFont or
// popup answers where a chooser opens inside, and only then makes the call that opens the dialog,
// since that call returns after the dialog has closed. Checks within DialogAction::Call see the
// dialog while it is open; later ones see the item and the recorded dialogs. The FontConversion
// tests open no dialog and compare LOGFONT fields with the host's font number, size and style.
constexpr int kAnnotationDialog = 1113;
constexpr int kFontButton = 3;
constexpr int kTextField = 6;
constexpr int kBackgroundList = 13;
constexpr int kTextSwatch = 14;
constexpr int kBackSwatch = 15;

std::string ItemText(HWND dialog, int item) {
    // Holds up to 1023 characters and the closing zero; the longest text these tests expect to
    // read has 399.
    char text[1024] = "";
    GetDlgItemTextA(dialog, item, text, sizeof text);
    return text;
}

// Each test gets its own annotation, placed 10 units inside the plot's top left corner and still
// without a text set by the fixture.
class AnnotationDialog : public DalvexWindowHost {
protected:
    void SetUp() override {
        DalvexWindowHost::SetUp();
        SetPort(window_->Port());
        const HostRect plot = window_->plotView->bounds;
        item_.SetPosition(plot.left + 10, plot.top + 10, &plot);
        // Drops what the setup recorded, so that the counts of dialogs, beeps and font choosers
        // cover the test's own steps alone.
        win32::ClearRecords();
    }

    dalvex::Annotation item_;
};

TEST_F(AnnotationDialog, LinesShowApartInTheFieldAndComeBackAsTheyWere) {
    ASSERT_EQ(item_.SetText("first\rsecond"), 0);
    std::string shown;
    win32::AnswerDialog(kAnnotationDialog, {DialogAction::Call([&](HWND d) {
                                                shown = ItemText(d, kTextField);
                                                EXPECT_EQ(GetFocus(), GetDlgItem(d, kTextField));
                                                // Starting from at 9 makes the check mean something:
                                                // the expected 0 can only come from EM_GETSEL having
                                                // written it. The end of the selection is 13 here, 5
                                                // + 2 + 6 characters with the line end counted as
                                                // two.
                                                DWORD from = 9, to = 0;
                                                SendMessageA(GetDlgItem(d, kTextField), EM_GETSEL, WPARAM(&from),
                                                             LPARAM(&to));
                                                EXPECT_EQ(from, 0u) << "the whole text selected";
                                                EXPECT_EQ(to, DWORD(shown.size()));
                                            }),
                                            DialogAction::Click(IDOK)});
    EXPECT_EQ(item_.EditDialog(), 1);
    EXPECT_EQ(shown, "first\r\nsecond");
    EXPECT_STREQ(item_.Text(), "first\rsecond");

    // Typed lines end in a carriage return alone.
    win32::AnswerDialog(kAnnotationDialog,
                        {DialogAction::Type(kTextField, "a\nb\nc"), DialogAction::Click(IDOK)});
    EXPECT_EQ(item_.EditDialog(), 1);
    EXPECT_STREQ(item_.Text(), "a\rb\rc");
    // Both EditDialog calls are on record, the one confirmed unchanged and the one with typed
    // text. The size is asserted first because the next lines index into the list.
    const auto dialogs = win32::Dialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].caption, "Annotation Editing");
    EXPECT_TRUE(dialogs[0].modal);
}

TEST_F(AnnotationDialog, TextsAreBoundedOnTheWayInAndOut) {
    // 300 characters come back as the first 255.
    const std::string longText = std::string(200, 'a') + std::string(100, 'b');
    ASSERT_EQ(item_.SetText(longText.c_str()), 0);
    win32::AnswerDialog(kAnnotationDialog, {DialogAction::Click(IDOK)});
    EXPECT_EQ(item_.EditDialog(), 1);
    // The two letters show which end is lost: the result has all 200 a's and the first 55 b's.
    EXPECT_EQ(std::string(item_.Text()), longText.substr(0, 255));

    // A text whose expanded line ends would overrun the dialog's buffer is
    // cut there, never in the middle of a line end; 255 characters of it
    // come back (line feeds counted, then taken out).
    const std::string manyLines = "x" + std::string(250, '\r');
    ASSERT_EQ(item_.SetText(manyLines.c_str()), 0);
    std::string shown;
    win32::AnswerDialog(kAnnotationDialog,
                        {DialogAction::Call([&](HWND d) { shown = ItemText(d, kTextField); }),
                         DialogAction::Click(IDOK)});
    EXPECT_EQ(item_.EditDialog(), 1);
    std::string expected = "x";
    // Expanded in full, the text would have 1 + 2 * 250 = 501 characters. The field shows 1 + 2 *
    // 199 = 399 of them, cut after a whole line end.
    for (int i = 0; i < 199; ++i) expected += "\r\n";
    EXPECT_EQ(shown, expected);
    // Of the 399 characters shown, the first 255 are taken: the x and 127 pairs, 1 + 254. Taking
    // out the line feeds leaves 127 carriage returns.
    EXPECT_EQ(std::string(item_.Text()), "x" + std::string(127, '\r'));
}

TEST_F(AnnotationDialog, CancelChangesNothingAndNoDialogMeansNoChange) {
    ASSERT_EQ(item_.SetText("kept"), 0);
    item_.flags = 1;
    const int32_t font = item_.font, size = item_.size;
    // The script changes text, background and font before it cancels, so each of the checks below
    // would catch a change written too early.
    win32::AnswerDialog(kAnnotationDialog, {DialogAction::Type(kTextField, "typed"),
                                            DialogAction::ChooseByMouse(kBackgroundList, "transparent"),
                                            DialogAction::Click(kFontButton), DialogAction::Click(IDCANCEL)});
    // The font is confirmed in its own chooser, yet the Cancel of the outer dialog has to discard
    // it as well.
    win32::AnswerChooseFont(win32::FontAnswer::Choose("Courier New", 240, 700));
    EXPECT_EQ(item_.EditDialog(), 0);
    EXPECT_STREQ(item_.Text(), "kept");
    EXPECT_EQ(item_.flags, 1);
    EXPECT_EQ(item_.font, font);
    EXPECT_EQ(item_.size, size);

    // The dialog cannot be made: nothing is shown, nothing changes.
    win32::ClearRecords();
    // Only NewPtr requests above 400 bytes fail, so smaller allocations still succeed while
    // EditDialog tries to open.
    host().Memory().SetFailurePolicy([](const standin::AllocationRequest& r) {
        return r.kind == standin::AllocationRequest::NewPtr && r.size > 400;
    });
    EXPECT_EQ(item_.EditDialog(), 0);
    ServeAllocations();
    // Means something only because the records were cleared after the cancelled dialog, which
    // would be listed here otherwise.
    EXPECT_TRUE(win32::Dialogs().empty());
    EXPECT_STREQ(item_.Text(), "kept");
}

TEST_F(AnnotationDialog, TheBackgroundSwatchFollowsTheBackgroundChoice) {
    auto& popups = host().Toolbox().popups;
    ASSERT_EQ(item_.SetText("note"), 0);
    // Bit 0 of flags is the opaque background. The colours have 16 bits a channel, so 0xFFFF is
    // painted as 255: the text swatch blue, the background swatch yellow.
    item_.flags = 1;
    item_.textColor = {0, 0, 0xFFFF};
    item_.backColor = {0xFFFF, 0xFFFF, 0};

    win32::AnswerDialog(
        kAnnotationDialog,
        {DialogAction::Call([&](HWND d) {
             // The list has two entries, 0 for opaque and 1 for transparent, the reverse of the
             // flag's bit.
             EXPECT_EQ(SendMessageA(GetDlgItem(d, kBackgroundList), CB_GETCOUNT, 0, 0), 2);
             EXPECT_EQ(SendMessageA(GetDlgItem(d, kBackgroundList), CB_GETCURSEL, 0, 0), 0) << "opaque";
             EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, kBackSwatch)));
             // The swatches are painted in their colours when Windows asks.
             DrawItem(d, kTextSwatch);
             DrawItem(d, kBackSwatch);
             EXPECT_EQ(ItemCentre(d, kTextSwatch), (gfx::Rgb{0, 0, 255}));
             EXPECT_EQ(ItemCentre(d, kBackSwatch), (gfx::Rgb{255, 255, 0}));
         }),
         DialogAction::ChooseByMouse(kBackgroundList, "transparent"),
         DialogAction::Call([&](HWND d) {
             EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, kBackSwatch)));
             // Its command without a colour to choose only beeps.
             SendMessageA(d, WM_COMMAND, kBackSwatch, 0);
             EXPECT_EQ(win32::Beeps(), std::vector<UINT>{MB_ICONWARNING});
             EXPECT_TRUE(popups.shown.empty());
         }),
         DialogAction::Click(IDOK)});
    EXPECT_EQ(item_.EditDialog(), 1);
    // Every report the simulated Windows recorded during the dialog fails the test with its own
    // text.
    for (const auto& r : win32::Reports()) ADD_FAILURE() << r.text;
    EXPECT_EQ(item_.flags & 1, 0) << "transparent";
    EXPECT_EQ(item_.backColor.red, 0xFFFF) << "the colour stays for a later opaque background";

    // Opaque again and a background colour chosen (cell 49 is pure red),
    // the text colour from cell 1 (black): it stays opaque.
    popups.answers.push_back(standin::PopupAnswer::Item(49));
    popups.answers.push_back(standin::PopupAnswer::Item(1));
    win32::AnswerDialog(kAnnotationDialog,
                        {DialogAction::Call([&](HWND d) {
                             // The second dialog opens on what the first one stored: transparent
                             // is selected and the background swatch is hidden from the start.
                             EXPECT_EQ(SendMessageA(GetDlgItem(d, kBackgroundList), CB_GETCURSEL, 0, 0), 1);
                             EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, kBackSwatch)));
                         }),
                         DialogAction::ChooseByMouse(kBackgroundList, "opaque"), DialogAction::Click(kBackSwatch),
                         DialogAction::Click(kTextSwatch), DialogAction::Call([&](HWND d) {
                             EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, kBackSwatch)));
                             DrawItem(d, kBackSwatch);
                             EXPECT_EQ(ItemCentre(d, kBackSwatch), (gfx::Rgb{255, 0, 0}));
                         }),
                         DialogAction::Click(IDOK)});
    EXPECT_EQ(item_.EditDialog(), 1);
    EXPECT_EQ(item_.flags & 1, 1);
    EXPECT_EQ(item_.backColor.red, 0xFFFF);
    // Green proves the change. The former yellow and the new red agree in the other two channels,
    // and only green goes from 0xFFFF to 0.
    EXPECT_EQ(item_.backColor.green, 0);
    EXPECT_EQ(item_.backColor.blue, 0);
    // The text was blue before, so a blue channel of 0 shows that the black of cell 1 arrived.
    EXPECT_EQ(item_.textColor.blue, 0);
    // Two menus for two clicks; the beep in the first dialog added none.
    ASSERT_EQ(popups.shown.size(), 2u);
    EXPECT_EQ(popups.shown[0].menuID, 1300);
}

TEST_F(AnnotationDialog, TheFontChooserGivesTheItemItsFont) {
    ASSERT_EQ(item_.SetText("font"), 0);
    // The height is negative, as LOGFONT gives character heights: 9 * 96 / 72 = 12 pixels.
    ASSERT_STREQ(item_.fontDescription.lfFaceName, "Geneva") << "a new annotation's font";
    ASSERT_EQ(item_.fontDescription.lfHeight, -12) << "9 points at 96 dots per inch";

    // Confirmed without a font chosen: the new annotation keeps Geneva 9.
    win32::AnswerDialog(kAnnotationDialog, {DialogAction::Click(IDOK)});
    // Size 9 has to come out of the height again, 12 * 72 / 96, so confirming without choosing
    // must not shift it.
    EXPECT_EQ(item_.EditDialog(), 1);
    EXPECT_EQ(item_.font, gGenevaFontNumber);
    EXPECT_EQ(item_.size, 9);
    EXPECT_EQ(item_.style, 0);

    // Cancelled in the chooser: nothing changes.
    win32::AnswerDialog(kAnnotationDialog, {DialogAction::Click(kFontButton), DialogAction::Click(IDOK)});
    win32::AnswerChooseFont(win32::FontAnswer::Cancel());
    EXPECT_EQ(item_.EditDialog(), 1);
    EXPECT_STREQ(item_.fontDescription.lfFaceName, "Geneva");

    // 12-point bold italic Courier New: height -16 on the 96-dpi screen.
    win32::AnswerDialog(kAnnotationDialog, {DialogAction::Click(kFontButton), DialogAction::Click(IDOK)});
    // The chooser's size is in tenths of a point, so 120 is 12 points, and 12 * 96 / 72 gives the
    // 16 pixels checked below.
    win32::AnswerChooseFont(win32::FontAnswer::Choose("Courier New", 120, 700, true, "Bold Italic"));
    EXPECT_EQ(item_.EditDialog(), 1);
    EXPECT_EQ(item_.font, getfnum("Courier New"));
    EXPECT_EQ(item_.size, 12);
    // Style 3 is bold and italic together, the same value the conversion cases further down use.
    EXPECT_EQ(item_.style, 3);
    EXPECT_EQ(item_.fontDescription.lfHeight, -16);
    EXPECT_STREQ(item_.Text(), "font");

    const auto fonts = win32::FontDialogs();
    // Three dialogs were confirmed, but only two of them clicked the font button, so entry 0 is
    // the cancelled chooser and entry 1 the one that chose Courier New.
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[1].owner, window_->Hwnd()) << "owned by the plot window";
    EXPECT_EQ(fonts[1].pointSizeTenths, 80);
    // The chooser opens on the item's font of that moment, still Geneva because the one before it
    // was cancelled.
    EXPECT_EQ(fonts[1].faceName, "Geneva");
    EXPECT_EQ(fonts[1].flags, DWORD(CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_USESTYLE | CF_FORCEFONTEXIST));

    // 10 points: 13 pixels, which read back as 10 points, not 9.
    win32::AnswerDialog(kAnnotationDialog, {DialogAction::Click(kFontButton), DialogAction::Click(IDOK)});
    win32::AnswerChooseFont(win32::FontAnswer::Choose("Courier New", 100, 400, false, "Regular"));
    EXPECT_EQ(item_.EditDialog(), 1);
    // 10 * 96 / 72 is 13.33, so 13 pixels are stored. Those are 9.75 points, which have to be
    // rounded and not cut to give 10.
    EXPECT_EQ(item_.fontDescription.lfHeight, -13);
    EXPECT_EQ(item_.size, 10);
    // The regular face has to clear the bold and italic left by the choice before.
    EXPECT_EQ(item_.style, 0);
}

TEST_F(AnnotationDialog, ADoubleClickOnAnAnnotationEditsIt) {
    const HostRect plot = window_->plotView->bounds;
    dalvex::TextItemList list;
    list.StorePlotRect(plot);
    auto* note = new dalvex::Annotation;
    ASSERT_EQ(note->SetText("old"), 0);
    note->SetPosition(plot.left + 20, plot.top + 20, &plot);
    ASSERT_EQ(list.Append(note), 0);
    // Queued before the first click, so that a dialog opened too early would run and show up in
    // the check after it.
    win32::AnswerDialog(kAnnotationDialog, {DialogAction::Type(kTextField, "new"), DialogAction::Click(IDOK)});
    // Two units inside the note's corner, so the click lands on the note. The vertical coordinate
    // comes first, as TrackClick takes it.
    const int16_t v = int16_t(note->rect.top + 2), h = int16_t(note->rect.left + 2);
    EXPECT_EQ(list.TrackClick(v, h, plot), 1);
    EXPECT_TRUE(win32::Dialogs().empty()) << "a single click only selects";
    // One tick later at the same point, the second click counts as a double click.
    host().AdvanceTicks(1);
    EXPECT_EQ(list.TrackClick(v, h, plot), 1);
    EXPECT_EQ(win32::Dialogs().size(), 1u);
    EXPECT_STREQ(note->Text(), "new");
}

// The panel's Annotation button: a confirmed text becomes "Lable0" and its
// style the next new annotation's; a cancelled dialog or an empty text
// keeps nothing.
TEST_F(AnnotationDialog, ThePanelsButtonKeepsAConfirmedTextAndItsStyle) {
    // The remembered style outlives a test, so it is reset here and once more at the end;
    // otherwise the next new annotation in another test would start in bold italic Courier New.
    dalvex::RememberedAnnotationStyle() = dalvex::AnnotationStyle{};
    // A reference to the window's pointer, not a copy: the list may not exist until the first text
    // is kept, and count reads a null list as 0.
    dalvex::TextItemList*& list = window_->plotView->textItems;
    auto count = [&] { return list != nullptr ? list->Count() : 0; };

    win32::AnswerDialog(kAnnotationDialog, {DialogAction::Type(kTextField, "dropped"), DialogAction::Click(IDCANCEL)});
    dalvex::OnAnnotationButton();
    win32::AnswerDialog(kAnnotationDialog, {DialogAction::Type(kTextField, ""), DialogAction::Click(IDOK)});
    dalvex::OnAnnotationButton();
    // Neither the cancelled text nor the empty confirmed one is kept.
    EXPECT_EQ(count(), 0);

    win32::AnswerDialog(kAnnotationDialog, {DialogAction::Type(kTextField, "first"),
                                            DialogAction::Click(kFontButton), DialogAction::Click(IDOK)});
    win32::AnswerChooseFont(win32::FontAnswer::Choose("Courier New", 120, 700, true, "Bold Italic"));
    dalvex::OnAnnotationButton();
    ASSERT_EQ(count(), 1);
    // The numbering starts at 0 here although two tries came before, so dropped texts use up no
    // name. The cast gives null for any other kind of item, which the next line catches.
    auto* first = dynamic_cast<dalvex::Annotation*>(list->FindByName("Lable0"));
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->Text(), "first");

    // No font is chosen this time, so the Courier New, 12 points and style 3 checked below can
    // only come from the remembered style.
    win32::AnswerDialog(kAnnotationDialog, {DialogAction::Type(kTextField, "second"), DialogAction::Click(IDOK)});
    dalvex::OnAnnotationButton();
    ASSERT_EQ(count(), 2);
    auto* second = dynamic_cast<dalvex::Annotation*>(list->FindByName("Lable1"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->font, getfnum("Courier New"));
    EXPECT_EQ(second->size, 12);
    EXPECT_EQ(second->style, 3);
    dalvex::RememberedAnnotationStyle() = dalvex::AnnotationStyle{};
}

TEST_F(AnnotationDialog, NumberLabelsShowNoDialog) {
    dalvex::NumberLabel label;
    ASSERT_EQ(label.SetText("1.5"), 0);
    // No answer is queued, since EditDialog is expected to return 0 at once for a number label and
    // leave its text alone.
    EXPECT_EQ(label.EditDialog(), 0);
    EXPECT_TRUE(win32::Dialogs().empty());
    EXPECT_STREQ(label.Text(), "1.5");
}

class FontConversion : public DalvexHost {};

TEST_F(FontConversion, HostFontsBecomeLogFontsAndBack) {
    const int32_t courier = getfnum("Courier New");
    // 0 is also the number of an unknown face, so the font has to exist for the later comparisons
    // to tell the two apart.
    ASSERT_NE(courier, 0);
    // The heights are the sizes with their sign turned, one pixel a point whatever the screen.
    // Style 3 sets weight 700 and italic, and style 4 sets the underline. Weight 0 is only the
    // zeroed struct showing through.
    struct Case {
        int32_t font, size, style;
        LONG height, weight;
        BYTE italic, underline;
        const char* face;
    } cases[] = {
        {courier, 12, 3, -12, 700, 1, 0, "Courier New"},
        {courier, 10, 4, -10, 0, 0, 1, "Courier New"},
        {courier, 9, 0, -9, 0, 0, 0, "Courier New"},
        {9999, 12, 0, -12, 0, 0, 0, "Geneva"},  // no name: Geneva's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        LOGFONTA font{};
        ASSERT_EQ(dalvex::HostFontToLogFont(&font, c.font, c.size, c.style), 0);
        EXPECT_EQ(font.lfHeight, c.height);
        EXPECT_EQ(font.lfWeight, c.weight);
        EXPECT_EQ(font.lfItalic, c.italic);
        EXPECT_EQ(font.lfUnderline, c.underline);
        EXPECT_STREQ(font.lfFaceName, c.face);
    }
    // Clear style bits leave the fields as they were.
    LOGFONTA kept{};
    // Callers that want a plain font therefore have to clear the struct first, as the cases above
    // do.
    kept.lfWeight = 400;
    kept.lfItalic = 1;
    ASSERT_EQ(dalvex::HostFontToLogFont(&kept, courier, 8, 0), 0);
    EXPECT_EQ(kept.lfWeight, 400);
    EXPECT_EQ(kept.lfItalic, 1);

    // Back: the size survives only at 72 dots per inch; the style always.
    LOGFONTA font{};
    ASSERT_EQ(dalvex::HostFontToLogFont(&font, courier, 12, 3), 0);
    int32_t number = 0, size = 0, style = 0;
    // At 72 dots per inch a pixel is a point, so height -12 reads as 12.
    ASSERT_EQ(dalvex::LogFontToHostFontAt(&font, 72, &number, &size, &style), 0);
    EXPECT_EQ(number, courier);
    EXPECT_EQ(size, 12);
    EXPECT_EQ(style, 3);
    ASSERT_EQ(dalvex::LogFontToHostFont(&font, &number, &size, &style), 0);
    // The same height at 96 dots per inch is 12 * 72 / 96 = 9 points, so a round trip through the
    // screen's resolution shrinks the size.
    EXPECT_EQ(size, 9) << "the stand-in's screen has 96 dots per inch";
    EXPECT_EQ(style, 3);
    // 16 * 72 / 96 = 12: this is the height at which the screen's resolution gives back 12 points.
    font.lfHeight = -16;
    ASSERT_EQ(dalvex::LogFontToHostFont(&font, &number, &size, &style), 0);
    EXPECT_EQ(size, 12);
    // Only weight 700 reads as bold; an unknown face has number 0.
    font.lfWeight = 800;
    font.lfItalic = 0;
    font.lfUnderline = 1;
    std::strcpy(font.lfFaceName, "No Such Face");
    ASSERT_EQ(dalvex::LogFontToHostFont(&font, &number, &size, &style), 0);
    EXPECT_EQ(style, 4);
    EXPECT_EQ(number, 0);
    // A resolution of 0 is no error: the call still answers 0 and gives size 0.
    EXPECT_EQ(dalvex::LogFontToHostFontAt(&font, 0, &number, &size, &style), 0);
    EXPECT_EQ(size, 0) << "no resolution, no size";

    // A null LOGFONT is refused with -1 in both directions.
    EXPECT_EQ(dalvex::HostFontToLogFont(nullptr, courier, 12, 0), -1);
    EXPECT_EQ(dalvex::LogFontToHostFont(nullptr, &number, &size, &style), -1);
}

// The font chooser gives a size in the nearest whole pixels; read back, the
// size is the one chosen (10 points at 96 dots per inch are 13 pixels, 9.75
// points, which must not read as 9).
TEST_F(FontConversion, ASizeChosenInTheFontChooserComesBackAsChosen) {
    // At these resolutions a pixel is at most a point, so rounding to whole pixels moves a size by
    // no more than half a point and rounding back can recover it. Below 72, neighbouring sizes
    // would share a height.
    for (int32_t dpi : {72, 96, 120, 144}) {
        for (int32_t chosen = 1; chosen <= 400; ++chosen) {
            LOGFONTA font{};
            // Adding 36, half of 72, rounds to the nearest pixel: 7 points at 120 dots per inch
            // give 876 / 72 = 12 pixels, which are 7.2 points and read back as 7.
            font.lfHeight = -LONG((chosen * dpi + 36) / 72);
            int32_t number = 0, size = 0, style = 0;
            ASSERT_EQ(dalvex::LogFontToHostFontAt(&font, dpi, &number, &size, &style), 0);
            EXPECT_EQ(size, chosen) << dpi << " dots per inch, height " << font.lfHeight;
        }
    }
}

}  // namespace
}  // namespace dalvex_test
