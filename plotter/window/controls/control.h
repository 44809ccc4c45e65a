// The root of the plug-in's control toolkit. Every control of a plot
// window's panel is a Control drawn by hand through the host's port routines
// into the window's port; the controls of a window form a tree that the
// window drives by sending numbered events to its root (HandleEvent). Each
// control handles an event through its virtual operations or passes it on to
// its children.
#pragma once

#include "host_allocated.h"
#include "plot_settings.h"

#include <orvik/module_window.h>
#include <orvik_host.h>

#include <cstdint>

struct EventRecord;

namespace dalvex {

// The routine a button, check box, swatch or icon button calls; which two
// integers it passes is fixed by the control's class.
typedef void (*ClickHandler)(int32_t, int32_t);

// The events of HandleEvent. The parameter's layout depends on the code (the
// blocks below); the codes without a name carry none.
enum ControlEvent : int32_t {
    EventDraw = 1,
    EventMouseDown = 2,   // ClickParam
    EventKey = 3,         // KeyParam
    EventIdle = 4,
    EventCut = 5,
    EventCopy = 6,
    EventPaste = 7,
    EventClear = 8,
    EventSelectAll = 9,
    EventSetFont = 10,    // FontParam
    EventResize = 11,     // ResizeParam
    EventActivate = 12,
    EventDeactivate = 14, // a Point*, or null
    EventReleaseGroup = 16,  // ReleaseGroupParam
    EventCommand = 17,    // CommandParam
    EventRedraw = 18,
    EventFocusQuery = 19,
    EventHitTest = 20,    // HitTestParam
};

class Control;

// Event 2: the root control, whose focus is cleared when a click takes it.
struct ClickParam {
    Control* root;
};
// The point of the press the panel is being handed, in port coordinates, as
// the plot window read it when the press came. Each control hit-tests the
// press with it and starts tracking from it: the control pressed is the one
// that may act, however far the mouse has moved by the time the press
// reaches that control in the list. Outside a press, the mouse as it is.
Point PressPoint();
// Holds the press point while one press goes through the panel.
class PressInProgress {
public:
    explicit PressInProgress(Point where);
    ~PressInProgress();
    PressInProgress(const PressInProgress&) = delete;
    PressInProgress& operator=(const PressInProgress&) = delete;

private:
    Point point_;
    const Point* previous_;
};
// Event 3: the Windows message's wParam, then the host's key event.
struct KeyParam {
    int32_t wParam;
    EventRecord* event;
};
struct FontParam {
    int32_t font;
    int32_t size;
};
// Event 11: the change of the panel's width and height in pixels.
struct ResizeParam {
    int32_t dx;
    int32_t dy;
};
// Event 16: the control that keeps its value, and the group.
struct ReleaseGroupParam {
    int32_t id;
    int32_t group;
};
// Event 17: a panel command and its data, whose meaning the command fixes.
struct CommandParam {
    int32_t code;
    void* data;
};
// Event 20: the second word points to the point tested.
struct HitTestParam {
    int32_t reserved;
    Point* point;
};
static_assert(sizeof(ClickParam) == 4 && sizeof(KeyParam) == 8 && sizeof(FontParam) == 8 &&
              sizeof(ResizeParam) == 8 && sizeof(ReleaseGroupParam) == 8 && sizeof(CommandParam) == 8 &&
              sizeof(HitTestParam) == 8);

// A singly linked stack of pointers; it owns its nodes, not the values.
class PointerStack {
public:
    DALVEX_HOST_ALLOCATED

    PointerStack() = default;
    ~PointerStack();
    PointerStack(const PointerStack&) = delete;
    PointerStack& operator=(const PointerStack&) = delete;

    // False when no node can be had (nothing is pushed).
    bool Push(void* value);
    // The value pushed last, or null when the stack is empty.
    void* Pop();

private:
    struct Node {
        DALVEX_HOST_ALLOCATED
        Node* next;
        void* value;
    };
    Node* top_ = nullptr;
};

// A title holds at most this many characters; a longer one is replaced.
constexpr int32_t kTitleMaxLength = 62;
constexpr char kTitleTooLong[] = "Name Too Long";

class Control {
public:
    DALVEX_HOST_ALLOCATED

    Control();
    // Deletes the children from the last to the first, then the extra text
    // and the clip stack (not the regions on it).
    virtual ~Control();

    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // ---- the virtual operations, in the order of their slots ----
    virtual void Draw() = 0;
    // Draws the control when it is visible.
    virtual void RedrawIfVisible();
    // 0 not handled, 1 handled, 2 or more handled and the control took the
    // focus.
    virtual int32_t Click() = 0;
    virtual int32_t Key(KeyParam* parameter) = 0;
    // The class's own set-up after Configure; non-zero: it cannot be set up.
    virtual int32_t AfterConfigure() = 0;
    virtual int32_t ReservedOperation(int32_t a, int32_t b) = 0;
    virtual int32_t AdjustCursor() = 0;
    virtual void FocusLost() = 0;
    virtual int32_t EditCommand(int32_t code) = 0;
    virtual int32_t SelectAll() = 0;
    // Selects the control's font, size and plain face and refreshes descent.
    virtual void UpdateFontMetrics();
    virtual void Layout(int32_t dx, int32_t dy) = 0;
    virtual void Activate();
    virtual void Deactivate();
    // Drops the focus of every clickable, focused, visible control of the
    // subtree except `keep` and the current window's root, whose subtrees
    // are not visited.
    virtual void ClearFocusExcept(Control* keep);
    virtual void DrawFocusFrame();
    // Saves the current clip region on the control's stack; the caller clips
    // afterwards. PopClip makes the region saved last the clip again.
    virtual void PushClip();
    virtual void PopClip();
    virtual void Show();
    virtual void Hide();
    virtual void ReservedHook();
    // Centres the bounds on x (when not 0) and y (when not 0).
    virtual void CenterOn(int32_t x, int32_t y);
    // With Shift held, drags an outline of the control and moves it there
    // (0); -1 without Shift.
    virtual int32_t TrackDragOutline();
    // Places the control's own parts after its bounds changed.
    virtual void PlaceParts();
    virtual void Command(int32_t code, void* data);
    // Hands the pair to the current plot window.
    virtual void NotifyWindow(int32_t code, void* data);
    virtual void TakeFocus() = 0;
    // The id when the point lies in the bounds, else 0.
    virtual int32_t HitTest(Point point);

    // ---- set-up and state ----

    // Stores the caption's flags, numbers and rectangle and the title, takes
    // the metrics of the control's font and answers AfterConfigure's answer.
    int32_t Configure(int32_t clickable, int32_t visible, int32_t flagD, int32_t flagd, int32_t acceptsKeys,
                      int32_t number, int32_t wantsIdle, double number1, double number2, double number3,
                      const HostRect* rect, const char* title);

    // Appends the child, which the control owns from then on. 0, or -2 when
    // the child is null or no list node can be had.
    int32_t AddChild(Control* child);

    // The control itself or the first control of its subtree (depth first,
    // children in list order) with the id; null when there is none.
    Control* FindById(int32_t id);
    // The same from a control that may be null.
    static Control* FindById(Control* control, int32_t id);

    // More than 62 characters store "Name Too Long".
    void SetTitle(const char* text);
    // Copies the title into a buffer of at least 64 bytes.
    void GetTitle(char* buffer) const;
    // Keeps a private copy of `length` bytes. 0, or -1 without memory.
    int32_t SetExtraText(const char* bytes, int32_t length);

    void SetFont(int32_t font, int32_t locked);
    void SetSize(int32_t size, int32_t locked);
    // Event 10: the font and size, unless the caption locked them.
    void SetFontAndSize(int32_t font, int32_t size);

    // The on/off value of push buttons, check boxes and icon toggles; other
    // controls carry none and ignore it.
    void SetValue(int32_t value, int32_t redraw);
    // The value of a number field, which keeps its last finite value for
    // NaN or an infinity; others ignore it (GetNumber answers 0).
    void SetNumber(double value);
    double GetNumber();
    // The colour of a colour swatch; others ignore it.
    void SetColorValue(const RGB16* rgb);
    // The click handler of a button, check box, swatch or icon button, or
    // the command a text field sends when committed.
    void SetHandler(ClickHandler handler);
    void SetHandler(int32_t commandCode);
    void SetId(int32_t newId) { id = newId; }

    // Sets the rectangle; the inner rectangle is it inset by one pixel.
    void SetBounds(const HostRect& rect);
    // Erases the bounds widened by 5 pixels to the right.
    void EraseExtended();
    int32_t RegionAt(Point point);
    // Marks the bounds for repainting.
    void InvalidateBounds();

    // The event router: the control's own answer, or when that is 0 the
    // first non-zero answer of its children in list order.
    int32_t HandleEvent(int32_t code, void* parameter);

    // ---- fields ----
    struct ChildNode {
        DALVEX_HOST_ALLOCATED
        Control* control;
        ChildNode* next;
    };

    ChildNode* children = nullptr;
    char title[64] = {};
    Ptr extraText = nullptr;
    int32_t extraTextLength = 0;
    int32_t acceptsEditCommands = 0;
    int32_t clickable = 0;
    int32_t acceptsKeys = 0;
    int32_t visible = 0;
    int32_t flagD = 0;  // caption letters D and d; nothing reads them
    int32_t flagd = 0;
    int32_t moveMode = 0;
    int32_t focused = 0;
    int32_t controlType = 0;
    int32_t number = 0;
    int32_t wantsIdle = 0;
    int32_t followsResize = 0;
    int32_t acceptsCommands = 0;
    int32_t fontNumber = 0;
    int32_t fontSize = 9;
    int32_t ascent = 9;
    int32_t descent = 2;
    int32_t fontLocked = 0;
    int32_t sizeLocked = 0;
    int32_t id = 0;
    int32_t group = 0;
    int32_t framed = 1;
    int32_t titlePlacement = 0;
    int32_t referenceNumber = 0;
    double captionNumbers[3] = {};
    RGB16 backColour = {0xFFFF, 0xFFFF, 0xFFFF};
    PointerStack* clipStack = nullptr;
    RgnHandle savedClip = nullptr;
    HostRect bounds{};
    HostRect innerRect{};
    HostRect titleRect{};

protected:
    // The layout of BasicControl, which the other classes share: a control
    // of move mode 0 grows with the window, others move with it; what
    // changes is marked for repainting, then PlaceParts.
    void LayoutBounds(int32_t dx, int32_t dy);

private:
    // The control's on/off value, or null for a class that carries none.
    int32_t* OnOffValue();
    int32_t OwnAnswer(int32_t code, void* parameter);
};

// The plain control that most classes derive from: it paints its bounds in
// its background colour, the Windows 3-D light colour.
class BasicControl : public Control {
public:
    BasicControl();

    void Draw() override;
    int32_t Click() override;
    int32_t Key(KeyParam* parameter) override;
    int32_t AfterConfigure() override;
    int32_t ReservedOperation(int32_t a, int32_t b) override;
    // The normal cursor while the mouse is over the control (1), else 0.
    int32_t AdjustCursor() override;
    void FocusLost() override;
    int32_t EditCommand(int32_t code) override;
    int32_t SelectAll() override;
    // Grows with the window (move mode 0) or moves with it, marking what
    // changes for repainting.
    void Layout(int32_t dx, int32_t dy) override;
    void TakeFocus() override;
};

// Draws the text at the place the two-digit code fixes relative to the
// rectangle (tens: the horizontal place, units: the baseline) and stores the
// rectangle the text covers in `outRect` when it is given.
void DrawTitleAligned(const char* text, int32_t code, const HostRect* rect, int32_t ascent, int32_t descent,
                      HostRect* outRect);
// Draws the text centred between the rectangle's sides on its bottom edge.
void DrawCentredTitle(const char* text, const HostRect* rect);

// The rectangle inset by d on every side (grown for a negative d).
HostRect InsetHostRect(const HostRect& r, int32_t d);

// A Windows system colour (GetSysColor) as the host's 16-bit components.
RGB16 SystemColor(int32_t index);

}  // namespace dalvex
