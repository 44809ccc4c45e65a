// The "Annotation Editing" dialog: an annotation's text, its font through
// the Windows font chooser, its text and background colours from the host's
// colour menu, and whether the background is painted.
#include "font_convert.h"
#include "label_items.h"
#include "modal_dialog.h"
#include "plot_window.h"

#include <windows.h>

#include <cstring>

namespace dalvex {

namespace {

enum AnnotationItem : int32_t {
    kAnnotationFont = 3,
    kAnnotationText = 6,
    kAnnotationBackground = 13,
    kAnnotationTextSwatch = 14,
    kAnnotationBackSwatch = 15,
};
constexpr int32_t kAnnotationTemplate = 1113;

// Entries of the background list, from 1.
enum Background : int32_t { kOpaque = 1, kTransparent = 2 };
constexpr int32_t kOpaqueBit = 1;

// The text as the edit field shows it: each line end followed by a line
// feed. A text whose expanded form would not fit is cut before the first
// character that does not fit whole; the field gives back 255 characters
// at most anyway.
constexpr size_t kTextBytes = 400;
constexpr size_t kItemTextBytes = 256;

// The font chooser starts at 8 points (in tenths) and offers 6 to 96.
constexpr INT kFontDialogSize = 80;
constexpr INT kSmallestFontSize = 6;
constexpr INT kLargestFontSize = 96;

RGB16 ToRGB16(const RGBColor& c) { return {c.red, c.green, c.blue}; }
RGBColor ToRGBColor(const RGB16& c) { return {c.red, c.green, c.blue}; }

class AnnotationDialog : public ModalDialog {
public:
    explicit AnnotationDialog(const Annotation& item)
        : ModalDialog(kAnnotationTemplate),
          textColor(ToRGB16(item.textColor)),
          backColor(ToRGB16(item.backColor)),
          flags(item.flags),
          logFont(item.fontDescription) {
        size_t n = 0;
        for (const char* c = item.Text() != nullptr ? item.Text() : ""; *c != '\0'; ++c) {
            const size_t needed = *c == '\r' ? 2 : 1;
            if (n + needed >= kTextBytes) break;
            text[n++] = *c;
            if (*c == '\r') text[n++] = '\n';
        }
        text[n] = '\0';
    }

    // Runs the dialog over the owner window; the dialog's result is kept.
    void Run() { RunModal(); }

    int32_t Init(HWND window) override {
        hwnd = window;
        SetItemText(kAnnotationText, text);
        FocusItem(kAnnotationText);
        AddComboString(kAnnotationBackground, "opaque");
        AddComboString(kAnnotationBackground, "transparent");
        background = (flags & kOpaqueBit) ? kOpaque : kTransparent;
        SetComboSelection(kAnnotationBackground, background - 1);
        UpdateItems();
        return 1;
    }

    void UpdateItems() override {
        PaintSwatch(kAnnotationTextSwatch, textColor);
        ShowSwatch(kAnnotationBackSwatch, flags & kOpaqueBit, backColor);
    }

    int32_t DrawItem(int32_t item, LPARAM) override {
        if (item == kAnnotationTextSwatch) PaintSwatch(item, textColor);
        if (item == kAnnotationBackSwatch) PaintSwatch(item, backColor);
        return 0;
    }

    int32_t Command(HWND window, WPARAM wParam, LPARAM) override {
        switch (LOWORD(wParam)) {
            case kAnnotationFont: PickFont(); break;
            case kAnnotationBackground: {
                int32_t entry = -1;
                GetComboSelection(kAnnotationBackground, &entry);
                if (entry < 0) break;
                background = entry + 1;
                if (background == kTransparent) flags &= ~kOpaqueBit;
                if (background == kOpaque) flags |= kOpaqueBit;
                break;
            }
            case kAnnotationTextSwatch: PickSwatchColor(kAnnotationTextSwatch, &textColor); break;
            case kAnnotationBackSwatch:
                // A transparent background has no colour to choose; the menu
                // answers non-zero also when nothing was chosen, and the
                // background is then painted.
                if (background == kTransparent)
                    MessageBeep(MB_ICONWARNING);
                else if (PickSwatchColor(kAnnotationBackSwatch, &backColor) != 0)
                    flags |= kOpaqueBit;
                break;
            default: break;
        }
        UpdateItems();
        return HandleButton(window, wParam);
    }

    // The field's text (255 characters at most) with its line feeds taken
    // out, so that lines end in a carriage return again.
    int32_t Validate() override {
        result = 1;
        char edited[kItemTextBytes] = "";
        GetItemText(kAnnotationText, edited);
        size_t n = 0;
        for (const char* c = edited; *c != '\0'; ++c)
            if (*c != '\n') text[n++] = *c;
        text[n] = '\0';
        return 0;
    }

    RGB16 textColor;
    RGB16 backColor;
    int32_t flags;
    int32_t background = kOpaque;
    char text[kTextBytes] = "";
    LOGFONTA logFont;

private:
    // The Windows font chooser on the dialog's font, owned by the plot
    // window; the font changes only when the user confirms.
    void PickFont() {
        PlotWindow* window = CurrentWindow();
        LOGFONTA chosen = logFont;
        char styleName[LF_FACESIZE] = "";
        CHOOSEFONTA choice{};
        choice.lStructSize = sizeof choice;
        choice.hwndOwner = window != nullptr ? window->Hwnd() : hwnd;
        choice.lpLogFont = &chosen;
        choice.iPointSize = kFontDialogSize;
        choice.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_USESTYLE | CF_FORCEFONTEXIST;
        choice.lpszStyle = styleName;
        choice.nSizeMin = kSmallestFontSize;
        choice.nSizeMax = kLargestFontSize;
        if (ChooseFontA(&choice)) logFont = chosen;
    }
};

}  // namespace

int32_t Annotation::EditDialog() {
    const HostRect previous = frameRect;
    int32_t answer = 0;
    if (AnnotationDialog* dialog = new AnnotationDialog(*this)) {
        dialog->Run();
        answer = dialog->result;
        if (answer == 1) {
            textColor = ToRGBColor(dialog->textColor);
            backColor = ToRGBColor(dialog->backColor);
            flags = dialog->background == kTransparent ? dialog->flags & ~kOpaqueBit : dialog->flags | kOpaqueBit;
            fontDescription = dialog->logFont;
            LogFontToHostFont(&fontDescription, &font, &size, &style);
            SetText(dialog->text);
        }
        delete dialog;
        Invalidate();
    }
    Draw(1);
    InvalidatePortRect(&previous);
    return answer;
}

}  // namespace dalvex
