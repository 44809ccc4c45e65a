// The items that show text: annotations (boxes of one or more lines), the
// number labels of the axes and the leader labels that carry them at the
// end of a tick line.
#pragma once

#include "text_items.h"

#include <orvik/waves.h>
#include <orvik_host.h>
#include <orvik_host_drawing.h>

#include <string>

namespace dalvex {

// The value an annotation keyword hands over: a colour (codes 1, 2), a text
// (the font name of code 3, the text of code 8) or numbers (4, 5, 9).
struct TextItemAttribute {
    RGBColor colour{0, 0, 0};
    std::string text;
    double values[2]{};
};

// An annotation's look as records keep it and as the next new annotation
// takes it: 92 bytes.
#pragma pack(push, 2)
struct AnnotationStyle {
    int32_t font;           // host font number; 0: no style
    int32_t size;
    int32_t style;
    int32_t flags;          // bit 0: opaque
    RGBColor textColor;
    RGBColor backColor;
    int32_t descriptionSize;  // 60
    LOGFONTA description;
};
#pragma pack(pop)
static_assert(sizeof(AnnotationStyle) == 92);
// The part of the style a machine of the other byte order keeps.
constexpr int32_t kSwappedStyleSize = 28;

// The style the Annotation button's last confirmed annotation had, for the
// next one; shared by every window.
AnnotationStyle& RememberedAnnotationStyle();

class Annotation : public LabelBase {
public:
    Annotation();
    ~Annotation() override;

    // Clipboard data: the head, font, size, style, flags, both colours and
    // the text (the font description stays a new annotation's).
    int32_t ReadClipboard(const uint8_t* data, int32_t size, Point* mouse, int32_t first,
                          const HostRect& plot) override;
    // The older record form: head, style and text; the item keeps its
    // stored kind.
    int32_t ReadRecord(const uint8_t* data, int32_t size, bool swapped) override;
    // The newer form: wide head with the name, style and text; kind 5.
    int32_t ReadRecordWide(const uint8_t* data, int32_t size, bool swapped);
    // The ModifyVelmar keywords that make the annotation again in the
    // current window, each followed by a comma.
    int32_t RecreationText(std::string* text) override;

    // Font, size, style, flags, font description and colours in and out;
    // a style with font number 0 changes nothing.
    void SetStyle(const AnnotationStyle& s);
    void GetStyle(AnnotationStyle* s) const;

    // Draws the text line by line (a carriage return starts a line four
    // thirds of the ascent further down); with `measure` set the rectangle
    // becomes what was drawn.
    void Draw(int32_t measure) override;
    // The text's rectangle: 0, or -1 without text.
    int32_t GetBounds(HostRect* out) override;
    void RedrawIfVisible() override;
    // The "Annotation Editing" dialog on the item: 1 after "Do It" (the item
    // takes the edited text, font and colours), 0 after Cancel or when the
    // dialog cannot be made. The item is drawn again either way and its old
    // place repainted.
    int32_t EditDialog() override;

    // 0, or 1 when the copy cannot be made (the item then has no text). The
    // rectangle takes the width of the whole text and one line's height.
    int32_t SetText(const char* text);
    const char* Text() const { return text; }
    // Font, size and style; a given background colour makes the item
    // opaque. Missing colours are black text and white background. The
    // LOGFONT is made anew.
    void SetFont(int32_t fontNumber, int32_t fontSize, int32_t fontStyle, const RGBColor* textColour,
                 const RGBColor* backColour);
    // The font number or the size alone, the LOGFONT the edit dialog starts
    // from following it (its face name, its height), so that "Do It" with
    // nothing changed gives the item its font and size back.
    void SetFontNumber(int32_t fontNumber);
    void SetFontSize(int32_t fontSize);
    // The style bits (1 bold, 2 italic, 4 underline), the LOGFONT's weight,
    // italic and underline following them.
    void SetFontStyle(int32_t fontStyle);
    void SetTextColor(const RGBColor& c) { textColor = c; }
    void SetBackColor(const RGBColor& c) { backColor = c; }
    void SetSideFlags(int32_t f) { flags = f; }
    int32_t GetSideFlags() const { return flags; }

    char* text = nullptr;
    int32_t font = 0;
    int32_t size = 9;
    int32_t style = 0;
    // Bit 0: opaque. Number labels keep their side flags here (value 2: room
    // for a minus sign).
    int32_t flags = 0;
    RGBColor textColor{0, 0, 0};
    RGBColor backColor{0xFFFF, 0xFFFF, 0xFFFF};
    // The font as Windows describes it, for the edit dialog: made from the
    // font, size and style by the constructor and by SetFont, and kept in
    // step by SetFontNumber and SetFontSize.
    LOGFONTA fontDescription{};

protected:
    // Sets the port's font, size and style from the item.
    virtual void UseFont() const;
    // The text from n bytes (a terminated copy): 0, or 1 without memory.
    int32_t TakeText(const uint8_t* bytes, int32_t n);

private:
    // The LOGFONT of the font, size (in points, at the screen's resolution)
    // and style.
    void MakeFontDescription();
};

// Placements of a number label around its reference point.
enum NumberPlacement : int32_t {
    kPlaceBelow = 0,
    kPlaceRight = 1,
    kPlaceAbove = 2,
    kPlaceLeft = -1,
    kPlaceAtPoint = 42,
};

class NumberLabel : public Annotation {
public:
    NumberLabel();

    // Number labels stay where the engine put them.
    void MoveBy(double, double) override {}
    void Draw(int32_t measure) override;
    int32_t GetBounds(HostRect*) override { return 0; }
    // Number labels are the engine's: no recreation text.
    int32_t RecreationText(std::string* text) override { return TextItem::RecreationText(text); }

    // The rectangle the text takes at its placement; the frame rectangle
    // equals it.
    void ComputeBounds();
    // The text's width, with room for a minus sign when asked, plus the
    // font size: what margins are computed from.
    int32_t TextWidth() const;
    // The reference point at (x, y); with a side (1 right, -1 left) the
    // text starts at x or ends at it and the placement becomes 42.
    void Place(double x, double y, int32_t side);
    // Number labels are edited through the axis settings: no dialog, 0.
    int32_t EditDialog() override { return 0; }

    // The text as shown with that many decimals.
    std::string Format(int32_t decimals) const;

    double value = 0;
    int32_t exponent = 0;
    int32_t digits = 1;
    int32_t placement = kPlaceBelow;
    double spacing = 0.4;

protected:
    void UseFont() const override;

private:
    // Pen position (baseline) and the rectangle for the text.
    void Layout(const std::string& shown, int16_t* penH, int16_t* penV, HostRect* r) const;
};

// A picture pasted into the plot, drawn in its frame at the item's
// position.
class PictureItem : public LabelBase {
public:
    PictureItem();
    ~PictureItem() override;
    void Draw(int32_t measure) override;
    // The picture's frame at the position: 0, or -1 without a picture.
    int32_t GetBounds(HostRect* out) override;
    void RedrawIfVisible() override;
    // The item takes the picture (killed with the item, its file bytes
    // dropped); the rectangle takes the frame's size from its top-left
    // corner. -1 without one.
    int32_t TakePicture(PicHandle p);
    // The picture of a picture file as the host writes one into a file or
    // onto the clipboard (PNG, BMP, or an enhanced metafile of one bitmap):
    // drawn at its size, the file's bytes kept for writing the picture out.
    // 0; 1 without memory; -1, the item left as it was, for bytes that are
    // no such file or do not hold what they announce.
    int32_t TakePictureFile(const uint8_t* bytes, int32_t n);
    // Stored picture bytes (a record's, or an item of the plug-in's own
    // clipboard block): a picture file as above; else, when they begin
    // with a picture's size and frame, a grey box of that frame stands in
    // for a picture this machine cannot draw. The same answers.
    int32_t TakePictureBytes(const uint8_t* bytes, int32_t n);
    // The picture file the item was made from: its bytes and their count
    // (none for a grey box), where they lie until host memory next moves.
    const uint8_t* FileBytes(int32_t* n) const;

    // Clipboard data: the head, then the picture's bytes.
    int32_t ReadClipboard(const uint8_t* data, int32_t size, Point* mouse, int32_t first,
                          const HostRect& plot) override;
    // A record: the head and the picture's bytes; from the other byte
    // order, whose pictures cannot be read, a grey box of the stored frame.
    int32_t ReadRecord(const uint8_t* data, int32_t size, bool swapped) override;
    // AddPicture and MoveAnnotation for the picture, its file's bytes
    // written into the wave the keyword reads back,
    // root:Packages:Dalvex:WINDOW:NAME; nothing for a grey box, or when the
    // wave cannot be written. 0.
    int32_t RecreationText(std::string* text) override;
    // The wave the last RecreationText wrote the picture into: its path,
    // empty for a grey box.
    std::string RecreationWave() const override;
    // The wave the picture was read from (AddPicture): the macro may write
    // the picture into it again, as into one it wrote itself.
    void NoteSourceWave(WaveHandle wave);

    PicHandle picture = nullptr;

private:
    void DropPicture();
    // A grey box of the frame, framed in black.
    int32_t TakeGreyBox(const HostRect& frame);
    // The picture file's bytes (a host block), or null.
    Handle fileBytes_ = nullptr;
    std::string recreationWave_;
    // The path of the wave that holds the picture for the experiment (the
    // one it came from or was last written into), empty when none.
    std::string ownWave_;
};

class LeaderLabel : public LabelBase {
public:
    LeaderLabel();
    ~LeaderLabel() override;

    void MoveBy(double dx, double dy) override;
    // The line from the position to the end point, then the attached item.
    void Draw(int32_t measure) override;

    // The line from (x, y) to (endX, endY); the attached number goes to the
    // end point, beside it for the parallel tick style.
    void Place(double x, double y, double endX, double endY);
    void SetPlacement(int32_t edge, int32_t axisNumber, int32_t tickStyle, double length, double along);
    void GetPlacement(int32_t* edge, int32_t* axisNumber, int32_t* tickStyle, double* length, double* along) const;
    // The label takes the item; it is deleted with the label.
    void Attach(TextItem* item);
    TextItem* Attached() const { return attached; }

    double tickLength = 0;
    int32_t edgeBit = 0;
    int32_t axis = 0;
    int32_t tickStyle = 0;
    double penWidth = 1.0;
    double fraction = 0;
    RGBColor colour{0, 0, 0};
    TextItem* attached = nullptr;
    double endX = 0, endY = 0;
};

}  // namespace dalvex
