// The things that lie over a rendered plot: annotations, pasted pictures and
// the engine's tick labels. Each item sits at a pixel position in the plot
// view's port and remembers it as a fraction of the plot rectangle, so it
// follows the plot when the window changes size. Items are found by name,
// compared without regard to case.
#pragma once

#include <orvik/host_rect.h>
#include <orvik_host.h>

#include <cstdint>
#include <string>

namespace dalvex {

class MacroText;
struct TextItemAttribute;

// Item kinds as records store them.
enum TextItemKind : int32_t {
    kTextItemPicture = 1,
    kTextItemNumber = 3,
    kTextItemLeader = 4,
    kTextItemAnnotation = 5,
};

// Names hold at most 31 characters.
constexpr int32_t kTextItemNameSize = 32;
// A new annotation or picture without a name given gets this followed by
// the first free number from the count of items.
constexpr char kNewItemNameStem[] = "Lable";

// While one lives, the plot is drawn for an output (a 2-D wave, a picture or
// TIFF file, the clipboard, a printed page): a selection is the window's
// state, not the picture's, so no selection frame is drawn.
class DrawingForOutput {
public:
    DrawingForOutput();
    ~DrawingForOutput();
    DrawingForOutput(const DrawingForOutput&) = delete;
    DrawingForOutput& operator=(const DrawingForOutput&) = delete;
};

class TextItem {
public:
    TextItem() = default;
    TextItem(const TextItem&) = delete;
    TextItem& operator=(const TextItem&) = delete;
    virtual ~TextItem() = default;

    // Moves the anchor, the rectangle and the frame rectangle by (dx, dy)
    // and recomputes the relative position from the stored plot rectangle.
    virtual void MoveBy(double dx, double dy);
    // Draws the item; with `measure` set its rectangle is measured anew.
    virtual void Draw(int32_t measure) = 0;
    // The item's extent: 0, or -1 when it has nothing to show.
    virtual int32_t GetBounds(HostRect* out) = 0;
    virtual void RedrawIfVisible() = 0;
    // The item's edit dialog: its answer (0 for items without one).
    virtual int32_t EditDialog() = 0;
    // The item from its clipboard data (the 44-byte head and what follows),
    // placed for a paste at the mouse: the first item of a paste lands at
    // *mouse, which then becomes the point the others' stored positions are
    // counted from. 0; 1 when memory runs out; -1 for data shorter than
    // what it announces (the item then is not to be kept).
    virtual int32_t ReadClipboard(const uint8_t*, int32_t, Point*, int32_t, const HostRect&) { return 0; }
    // The item from its record in an experiment, written in the other byte
    // order when `swapped`: the same answers.
    virtual int32_t ReadRecord(const uint8_t*, int32_t, bool) { return 0; }
    // The item's keywords for the recreation macro (none for most): 0.
    virtual int32_t RecreationText(std::string* text) {
        text->clear();
        return 0;
    }
    // A wave the item's recreation line reads, by its full path: the line
    // runs only when the wave is there. Empty for none.
    virtual std::string RecreationWave() const { return std::string(); }

    // 0, or 10030 when the name has 32 characters or more (the old name
    // then stays).
    int32_t SetName(const char* name);
    void GetName(char out[kTextItemNameSize]) const;
    const char* Name() const { return name; }

    // The anchor at (x, y); the rectangle's top-left follows (truncated) and
    // the frame rectangle is the rectangle grown by 2. With a plot rectangle
    // it is stored and the relative position taken from it. The rectangle
    // stays inside the host's 16-bit coordinates with room for its frame: an
    // anchor beyond them leaves it held at their edge, its size kept.
    void SetPosition(double x, double y, const HostRect* plot);
    // Where drawing the item starts: the anchor in whole pixels, or, while
    // the rectangle is held at an edge of the coordinates, its corner there.
    Point PenCorner() const;
    // The anchor back at its relative position in the new plot rectangle.
    void Replace(const HostRect& plot);

    // Selected, with the selection frame drawn.
    void Select();
    // Deselected; the frame rectangle is asked to repaint.
    void Deselect();
    // A 2 by 2 frame in the system's highlight colour around the frame
    // rectangle, clipped to the current plot view.
    void DrawSelectionFrame() const;
    // The rectangle framed with the current pen.
    void FrameRectangle() const;
    void EraseFrame() const;
    int32_t IsSelected() const { return selected; }
    int32_t ContainsPoint(int16_t v, int16_t h) const;
    // Asks for the frame rectangle to be repainted.
    void Invalidate() const;
    HostRect GetTopLeft() const;

    char name[kTextItemNameSize]{};
    uint8_t carried[8]{};
    int32_t kind = 0;
    int32_t visible = 1;
    int32_t selected = 0;
    HostRect rect{};
    HostRect frameRect{};
    HostRect plotRect{};
    double relX = 0, relY = 0;
    double posX = 0, posY = 0;

protected:
    // The frame rectangle: the rectangle grown by 2 on every side.
    void FollowFrame();
    // The 60-byte head of a record: carried word, kind, marks, the three
    // rectangles and the relative position (native byte order). False,
    // with nothing taken, for a relative position far outside the plot.
    bool ReadHead(const uint8_t* head);
    // The head of a clipboard item: carried word, kind and rectangles taken,
    // the item placed as ReadClipboard tells. False, with nothing taken,
    // for a stored position beyond the port's 16-bit pixels.
    bool PlacePasted(const uint8_t* head, Point* mouse, int32_t first, const HostRect& plot);
};

// The 96-byte head of the newer records: the 60-byte head, its version and
// the item's name. Fixed sizes of the records' parts:
constexpr int32_t kItemHeadSize = 60;
constexpr int32_t kWideItemHeadSize = 96;
constexpr int32_t kWideHeadNameOffset = 64;
constexpr int32_t kClipboardHeadSize = 44;

// The plain item: every operation's default (draws nothing, its rectangle as
// its extent).
class LabelBase : public TextItem {
public:
    void Draw(int32_t) override {}
    int32_t GetBounds(HostRect* out) override;
    void RedrawIfVisible() override { Draw(0); }
    int32_t EditDialog() override { return 0; }
};

struct TextItemNode {
    TextItem* item = nullptr;
    TextItemNode* next = nullptr;
    TextItemNode* prev = nullptr;
};

class TextItemList {
public:
    TextItemList();
    TextItemList(const TextItemList&) = delete;
    TextItemList& operator=(const TextItemList&) = delete;
    virtual ~TextItemList();
    virtual void DeleteAll();

    // 0, or -1 when no node can be made (the item then stays the caller's).
    int32_t Append(TextItem* item);
    int32_t Count() const;

    void StorePlotRect(const HostRect& r) { plotRect = r; }
    // Every item invalidated and put back at its relative position in r,
    // which is then stored.
    void SetPlotRect(const HostRect& r);

    // "*" selects every item and answers the last; otherwise the first item
    // of the name is selected and answered, the items before it deselected.
    // None when no item bears the name.
    TextItem* FindByName(const char* name);
    // 0 when some item bears the name (the items before it are
    // deselected), 1 when the name is free.
    int32_t NameInUse(const char* name);
    // True when some item bears the name; the selection stays as it is.
    bool HasName(const char* name) const;
    // The first item that bears the name, the selection left as it is; none
    // when no item bears it.
    TextItem* Named(const char* name) const;
    // The first free "Lable%d" from the number of items upwards.
    void MakeUniqueName(char out[kTextItemNameSize]);
    // The annotation keywords on the item of the name, or every item for
    // "*": 1 background colour, 2 text colour, 3 font by name, 4 size,
    // 5 move to the origin's top-left plus (dx, dy), 6 nothing, 7 delete,
    // 8 set the text (a new annotation when the name is free), 9 the colour
    // mode (opaque bit). Codes 1 to 5, 8 and 9 change annotations only.
    // 0, 1 when memory runs out, or 10032 when no item bears the name.
    int32_t SetAttribute(const char* name, int32_t code, const TextItemAttribute& data, const HostRect& origin);
    // V_NumLabels and S_LabelNames (each name followed by ";").
    int32_t ReportNames();

    // Foreground black, background white, every item redrawn in order.
    void DrawAll();

    // The items of a clipboard block (version byte 1, then items each with
    // a 12-byte header {kind, data size, end offset}: 1 picture, 2
    // annotation, 3 passed over), appended and drawn, the first at the mouse
    // point and the others keeping their offsets from it. Another version
    // gives -1 and no item; an unknown kind or an item that does not fit
    // the block ends the paste, the items before it staying. 0.
    int32_t Paste(Handle block, Point mouse, const HostRect& plot);
    // One "\tModifyVelmar " line per item that has a recreation text, in
    // list order (guarded by an exists() of the wave it reads, when it reads
    // one); 0, or the first failure to add a line.
    int32_t WriteRecreation(MacroText& macro);

    // A click at p (port pixels) with the clip rectangle c: selects the
    // first item under p (Shift adds to the selection); a second click soon
    // enough and near enough runs the edit dialogs of the selection; else
    // the selection follows the mouse while the button is down, as long as
    // the mouse lies inside the plot rectangle. 1 when an item took the
    // click, else 0.
    int32_t TrackClick(int16_t v, int16_t h, const HostRect& clip);
    // The item under p selected (Shift keeps the others); none under p
    // deselects everything. The item taken, or none.
    TextItem* SelectAt(int16_t v, int16_t h);
    int32_t HasSelection() const;
    void DeselectAll();
    void MoveSelectionBy(double dx, double dy);
    // Every selected item's edit dialog, in list order.
    void EditSelection();
    void DeleteSelected();
    // 1 when something was selected and is now deleted, else 0.
    int32_t DeleteSelection();
    // Page Up/Down, the arrows and Delete act on the selection: 1 when the
    // key was one of them and something was selected, else 0.
    int32_t NudgeSelection(int32_t key);

    TextItemNode* First() const { return head.next; }

    TextItemNode head;
    HostRect plotRect{};
    int16_t lastClickV = 0, lastClickH = 0;
    uint32_t lastClickTicks = 0;
};

// Names gathered into one text, each followed by ";" (kind 1), "," (kind 2)
// or nothing (kind 0); empty texts add nothing.
class TextList {
public:
    // 0, or 1 when memory runs out.
    int32_t Append(const char* text, int32_t kind);
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

}  // namespace dalvex
