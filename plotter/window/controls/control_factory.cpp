// The panel's controls from the captions of its template: the caption code
// read letter by letter, and the plot window's factory of control classes.
#include "buttons.h"
#include "control.h"
#include "display_controls.h"
#include "plot_view.h"
#include "plot_window.h"
#include "popup_menu_control.h"
#include "progress_control.h"
#include "text_edit_control.h"

#include <cstdlib>
#include <cstring>

namespace dalvex {

namespace {

// What a caption code asks of the new control.
struct CaptionOptions {
    // A letter missing from the caption leaves its field at zero, which means off for the flags
    // and "use the window's own" for the font and size.
    int32_t clickable = 0;
    int32_t visible = 0;
    int32_t acceptsKeys = 0;
    int32_t wantsIdle = 0;
    int32_t followsResize = 0;
    int32_t acceptsCommands = 0;
    int32_t noFrame = 0;
    int32_t flagD = 0;
    int32_t flagd = 0;
    int32_t type = 0;
    int32_t size = 0;
    int32_t font = 0;
    int32_t number = 0;
    int32_t placement = 0;
    int32_t moveMode = 0;
    int32_t group = 0;
    int32_t reference = 0;
    int32_t parent = 0;
    // Points into the caption itself and owns nothing, so it is good only as long as the caller's
    // buffer; the same holds for a title that was read.
    const char* extraText = nullptr;
    int32_t extraTextLength = 0;
    double numbers[3] = {0, 0, 0};
    // Empty rather than null, so a caption without ']' still hands Configure a string.
    const char* title = "";
};

// The `count` characters after `at` as a number, each taken as its code
// minus that of '0'. False when the caption ends before them.
bool TakeDigits(char*& at, int32_t count, int32_t* value) {
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        // On entry the cursor rests on the code letter. The next character is tested before the
        // cursor moves, so it never steps onto the ending zero.
        if (at[1] == '\0') return false;
        ++at;
        // For "T14" the first pass gives 0 * 10 + 1 = 1 and the second 1 * 10 + 4 = 14.
        n = n * 10 + (static_cast<unsigned char>(*at) - '0');
    }
    *value = n;
    // The cursor now rests on the last digit, not after it, because the caller's loop makes the
    // final step. The output is written only on success.
    return true;
}

// Up to three numbers separated by white space, from `text` (ended by zero).
void ReadCaptionNumbers(const char* text, double* numbers) {
    const char* at = text;
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        // strtod skips leading white space by itself, so the separators need no code of their own.
        const double value = std::strtod(at, &end);
        // No number was found here: the remaining entries keep their zeros. "3 4" gives 3, 4, 0,
        // and "3,4" gives 3, 0, 0 because the comma stops the second read.
        if (end == at) break;
        numbers[i] = value;
        at = end;
    }
}

// Walks the caption; false when it cannot make a control (an unterminated
// quote or parenthesis, a letter without its digits).
bool ParseCaption(char* caption, CaptionOptions* options) {
    // Each case leaves the cursor on the last character it used and the loop steps on from there.
    // "T02s12CV]Go" gives type 2, size 12, clickable and visible, with the title "Go". Letter case
    // matters: 'C' and 'c' set different options.
    for (char* at = caption; *at != '\0'; ++at) {
        int32_t value = 0;
        switch (*at) {
            case 'C': options->clickable = 1; break;
            case 'V': options->visible = 1; break;
            case 'K': options->acceptsKeys = 1; break;
            case 'I': options->wantsIdle = 1; break;
            case 'G': options->followsResize = 1; break;
            case 'c': options->acceptsCommands = 1; break;
            case 'f': options->noFrame = 1; break;
            case 'D': options->flagD = 1; break;
            case 'd': options->flagd = 1; break;
            case 'T':
                if (!TakeDigits(at, 2, &options->type)) return false;
                break;
            case 's':
                if (!TakeDigits(at, 2, &options->size)) return false;
                break;
            case 'F':
                if (!TakeDigits(at, 3, &options->font)) return false;
                break;
            case 'S':
                if (!TakeDigits(at, 2, &options->number)) return false;
                break;
            case 'L':
                if (!TakeDigits(at, 2, &options->placement)) return false;
                break;
            case 'M':
                if (!TakeDigits(at, 1, &options->moveMode)) return false;
                break;
            case 'g':
                if (!TakeDigits(at, 2, &value)) return false;
                // Groups add up, so "g01g04" gives 5. The other numeric letters keep only their
                // last value.
                options->group += value;
                break;
            case 'b':
                if (!TakeDigits(at, 3, &options->reference)) return false;
                break;
            case 'R':
                if (!TakeDigits(at, 3, &options->parent)) return false;
                break;
            case '"': {
                // The closing mark is overwritten with zero, so the caption must be writable. A
                // caption with a quote or parenthesis cannot be parsed a second time, since its
                // closing mark is gone by then.
                char* close = std::strchr(at + 1, '"');
                if (close == nullptr) return false;
                *close = '\0';
                options->extraText = at + 1;
                // The cursor is still on the opening quote, so for "ab" the difference is 3: two
                // letters and the zero.
                options->extraTextLength = int32_t(close - at);  // the text and its zero
                // The loop advances before it tests for the end, so it passes the zero just
                // written and reads the letters that follow.
                at = close;
                break;
            }
            case '(': {
                char* close = std::strchr(at + 1, ')');
                if (close == nullptr) return false;
                *close = '\0';
                ReadCaptionNumbers(at + 1, options->numbers);
                at = close;
                break;
            }
            case ']':
                // Everything after the bracket is title, even characters that would be code
                // letters before it.
                options->title = at + 1;
                return true;
            // Unknown characters, such as spaces between codes, are skipped without an error.
            default:
                break;
        }
    }
    return true;
}

}  // namespace

// Parses the caption, has CreateControl make an object of the coded type, then fills in fonts and
// fields and configures it. The caption is modified on the way. A null result can come with a
// non-zero parentId, because that is stored before the control exists, so callers must test the
// returned pointer.
Control* PlotWindowBase::CreateControlFromCaption(char* caption, const HostRect* rect, int32_t* parentId,
                                                  int32_t item) {
    *parentId = 0;
    CaptionOptions options;
    if (caption == nullptr || !ParseCaption(caption, &options)) return nullptr;
    *parentId = options.parent;

    // A caption without a 'T' code has type 0, for which PlotWindow's CreateControl returns null.
    Control* control = CreateControl(options.type, item);
    if (control == nullptr) return nullptr;
    control->controlType = options.type;
    // Until the final return this function owns the control, so each failing step must delete it.
    if (options.extraText != nullptr && control->SetExtraText(options.extraText, options.extraTextLength) != 0) {
        delete control;
        return nullptr;
    }
    // The second argument is 1 when the caption named the font and 0 when the window's default is
    // used. "F000" counts as not named; the size below works alike.
    if (options.font > 0)
        control->SetFont(options.font, 1);
    else
        control->SetFont(controlFontNumber, 0);
    if (options.size > 0)
        control->SetSize(options.size, 1);
    else
        control->SetSize(controlFontSize, 0);
    // These fields are set before Configure runs, so it already finds them in place.
    control->followsResize = options.followsResize;
    control->titlePlacement = options.placement;
    control->referenceNumber = options.reference;
    control->moveMode = options.moveMode;
    control->group = options.group;
    control->acceptsCommands = options.acceptsCommands;
    // The caption states the exception: controls are framed unless it contains 'f'.
    control->framed = options.noFrame ? 0 : 1;
    if (control->Configure(options.clickable, options.visible, options.flagD, options.flagd, options.acceptsKeys,
                           options.number, options.wantsIdle, options.numbers[0], options.numbers[1],
                           options.numbers[2], rect, options.title) != 0) {
        delete control;
        return nullptr;
    }
    return control;
}

Control* PlotWindow::CreateControl(int32_t type, int32_t /*item*/) {
    // These numbers are the two digits after 'T' in the captions, so renumbering a case changes
    // what existing captions create. Numbers without a case give null and no control is made.
    switch (type) {
        case 1: return new BasicControl;
        case 2: return new BevelButton;
        case 3: return new PushButton;
        case 4: return new PopupMenuControl;
        case 6: return new TextEditControl;
        case 8: return new IconButton;
        case 11: return new CheckBox;
        case 12: return new TextLabel;
        case 14: return new SmallCheckBox;
        case 15: return new PlotView;
        case 17: return new NumberEditControl;
        case 18: return new PictureControl;
        case 20: return new ColorSwatch;
        case 21: return new OffscreenPane;
        case 22: return new ProgressControl;
        case 23: return new IconToggleButton;
        default: return nullptr;
    }
}

}  // namespace dalvex
