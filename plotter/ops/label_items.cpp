#include "label_items.h"

#include "drawing_helpers.h"
#include "font_convert.h"
#include "held_lines.h"
#include "offscreen_image.h"
#include "picture_files.h"
#include "shared_routines.h"
#include "plot_view.h"
#include "plot_window.h"
#include "tick_arithmetic.h"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace dalvex {

namespace {

bool HavePort() {
    GrafPtr port = nullptr;
    GetPort(&port);
    return port != nullptr;
}

class ClipToPlotView {
public:
    ClipToPlotView() : region_(NewRgn()) {
        if (region_ != nullptr) GetClip(region_);
        PlotWindow* window = CurrentWindow();
        if (window != nullptr && window->plotView != nullptr) {
            HostRect r = window->plotView->GetImageRect();
            InsetRect(&r, 1, 1);
            ClipRect(&r);
        }
    }
    ~ClipToPlotView() {
        if (region_ == nullptr) return;
        SetClip(region_);
        DisposeRgn(region_);
    }
    ClipToPlotView(const ClipToPlotView&) = delete;
    ClipToPlotView& operator=(const ClipToPlotView&) = delete;

private:
    RgnHandle region_;
};

void ForeBlack() {
    const RGBColor black{0, 0, 0};
    RGBForeColor(&black);
}

}  // namespace

// ---- annotations ---------------------------------------------------------------------------

Annotation::Annotation() {
    kind = kTextItemAnnotation;
    font = gGenevaFontNumber;
    MakeFontDescription();
}

namespace {

// The LOGFONT height of a size in points at the screen's horizontal
// resolution: the nearest whole pixels, as the font chooser gives them, so
// that the dialog's way back, which rounds to the nearest point, gives the
// same size again (10 points are 13.3 pixels at 96 dots per inch: 13, which
// reads 9.75, 10). Negative: the character height, as the font chooser
// writes it. Held to what a LONG holds.
LONG LogFontHeight(int32_t size) {
    // The horizontal resolution is the upper half.
    const int64_t dpi = int64_t(uint32_t(GetScreenDpi()) >> 16);
    const int64_t points = size;
    int64_t pixels = points >= 0 ? (points * dpi + 36) / 72 : -((-points * dpi + 36) / 72);
    pixels = std::clamp<int64_t>(pixels, -INT32_MAX, INT32_MAX);
    return LONG(-pixels);
}

}  // namespace

void Annotation::MakeFontDescription() {
    // The default character set and the clip precision the font chooser
    // expects of a screen font.
    constexpr BYTE kDefaultCharSet = 1;
    constexpr BYTE kClipPrecision = 16;
    std::memset(&fontDescription, 0, sizeof fontDescription);
    fontDescription.lfCharSet = kDefaultCharSet;
    fontDescription.lfClipPrecision = kClipPrecision;
    HostFontToLogFont(&fontDescription, font, 0, style);
    fontDescription.lfHeight = LogFontHeight(size);
}

void Annotation::SetFontNumber(int32_t fontNumber) {
    font = fontNumber;
    // Only the face changes: a font chosen in the dialog keeps its weight,
    // character set and the rest. The face is the host's name of the
    // number, Geneva's for a number without one, as a new annotation's.
    LOGFONTA face{};
    HostFontToLogFont(&face, font, 0, 0);
    std::memcpy(fontDescription.lfFaceName, face.lfFaceName, sizeof face.lfFaceName);
}

void Annotation::SetFontSize(int32_t fontSize) {
    size = fontSize;
    fontDescription.lfHeight = LogFontHeight(size);
}

void Annotation::SetFontStyle(int32_t fontStyle) {
    style = fontStyle;
    constexpr LONG kBold = 700;
    fontDescription.lfWeight = (style & 1) ? kBold : 0;
    fontDescription.lfItalic = (style & 2) ? 1 : 0;
    fontDescription.lfUnderline = (style & 4) ? 1 : 0;
}

Annotation::~Annotation() { delete[] text; }

void Annotation::UseFont() const {
    TextFont(int16_t(font));
    TextSize(HostTextSize(size));
    // The host's text face is 16 bits: a style beyond is drawn as the
    // nearest it holds, as the size is.
    TextFace(ClampToInt16(style));
}

int32_t Annotation::SetText(const char* newText) {
    delete[] text;
    text = nullptr;
    if (newText == nullptr) newText = "";
    const size_t n = std::strlen(newText);
    text = new (std::nothrow) char[n + 1];
    if (text == nullptr) return 1;
    std::memcpy(text, newText, n + 1);
    if (HavePort()) {
        UseFont();
        FontInfo info{};
        GetFontInfo(&info);
        rect.right = Held16(int64_t(rect.left) + stringwidth(text));
        rect.bottom = Held16(int64_t(rect.top) + info.ascent + info.descent);
        FollowFrame();
    }
    return 0;
}

void Annotation::SetFont(int32_t fontNumber, int32_t fontSize, int32_t fontStyle, const RGBColor* textColour,
                         const RGBColor* backColour) {
    font = fontNumber;
    size = fontSize;
    style = fontStyle;
    textColor = textColour != nullptr ? *textColour : RGBColor{0, 0, 0};
    backColor = backColour != nullptr ? *backColour : RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    if (backColour != nullptr) flags |= 1;
    MakeFontDescription();
    if (text != nullptr && HavePort()) {
        UseFont();
        FontInfo info{};
        GetFontInfo(&info);
        rect.right = Held16(int64_t(rect.left) + stringwidth(text));
        rect.bottom = Held16(int64_t(rect.top) + info.ascent + info.descent);
    }
}

void Annotation::Draw(int32_t measure) {
    if (!HavePort()) return;
    ClipToPlotView clip;
    if (text != nullptr) {
        UseFont();
        FontInfo info{};
        GetFontInfo(&info);
        if (flags & 1) {
            RGBForeColor(&backColor);
            PaintRect(&rect);
        }
        const Point corner = PenCorner();
        const int32_t x = corner.h, y = corner.v;
        int64_t baseline = y + info.ascent;
        MoveTo(int16_t(x), ClampToInt16(baseline));
        RGBForeColor(&textColor);
        int32_t widest = x, breaks = 0;
        for (const char* c = text; *c != 0; ++c) {
            if (*c == '\r') {
                ++breaks;
                baseline = y + info.ascent + int64_t(breaks) * (info.ascent * 4 / 3);
                MoveTo(int16_t(x), ClampToInt16(baseline));
                continue;
            }
            QZDrawText(c, 0, 1);
            GrafPtr port = nullptr;
            GetPort(&port);
            widest = std::max<int32_t>(widest, port->pnLoc.h);
        }
        if (measure) {
            rect.right = ClampToInt16(widest + 1);
            rect.bottom = ClampToInt16(breaks == 0 ? rect.top + info.ascent + info.descent : baseline + info.descent);
            FollowFrame();
        }
    }
    if (selected) DrawSelectionFrame();
    ForeBlack();
}

int32_t Annotation::GetBounds(HostRect* out) {
    if (text == nullptr) return -1;
    *out = rect;
    return 0;
}

void Annotation::RedrawIfVisible() {
    if (visible) Draw(0);
}

// ---- number labels ----------------------------------------------------------------------------

NumberLabel::NumberLabel() { kind = kTextItemNumber; }

void NumberLabel::UseFont() const {
    TextFont(int16_t(font));
    TextSize(HostTextSize(size < 0 ? AutoLabelFontSize() : size));
    TextFace(int16_t(style < 0 ? 0 : style));
}

std::string NumberLabel::Format(int32_t decimals) const {
    const double shown = exponent != 0 ? value / IntegerPower(10.0, exponent) : value;
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", int(std::clamp(decimals, -1, 300)), shown);
    // Zero has no sign: a tick at -0 (a falling axis' multiple of its
    // step) or a small negative value rounded to zero shows "0", not "-0".
    const char* digits = buffer[0] == '-' ? buffer + 1 : buffer;
    if (digits != buffer && std::strspn(digits, "0.") == std::strlen(digits)) return digits;
    return buffer;
}

void NumberLabel::Layout(const std::string& shown, int16_t* penH, int16_t* penV, HostRect* r) const {
    UseFont();
    FontInfo info{};
    GetFontInfo(&info);
    const int32_t w = stringwidth(shown.c_str());
    const int32_t a = info.ascent, d = info.descent;
    const int32_t g = Held32((a + d) * spacing);
    const int32_t m = (flags & 2) != 0 && !(value < 0) ? stringwidth("-0") - stringwidth("0") : 0;
    // A tick's end far off the port stays off it: held to the guard band,
    // from where no label reaches into an output.
    const int32_t x = HeldPixel(posX), y = HeldPixel(posY);
    // Beside its tick a number must not read as signed: the tick is a short
    // stroke at the height of the digits' middle, as a minus sign is. Left
    // of the tick, the ink ends g + 1 pixels before the tick's end (the text
    // ends g before it, and its last character cell ends in the blank column
    // that spaces the characters); right of it the text starts past the
    // tick's end pixel (the pen hangs right of the point) and past as wide a
    // blank, so that the ink stands as far off on either side.
    constexpr int32_t kTickEndPixel = 1, kCharacterSpacing = 1;
    int32_t h = x, v = y + a + g;
    switch (placement) {
        case kPlaceBelow: h = x - w / 2; v = y + a + g; break;
        case kPlaceRight: h = x + kTickEndPixel + kCharacterSpacing + g + m; v = y + a / 2; break;
        case kPlaceAbove: h = x - w / 2; v = y - g; break;
        case kPlaceLeft: h = x - w - g; v = y + a / 2; break;
        default: break;
    }
    *penH = Held16(h);
    *penV = Held16(v);
    *r = {Held16(int64_t(v) - a), Held16(h), Held16(int64_t(v) + d), Held16(int64_t(h) + w)};
}

void NumberLabel::ComputeBounds() {
    int16_t h, v;
    Layout(Format(digits - exponent), &h, &v, &rect);
    frameRect = rect;
}

void NumberLabel::Draw(int32_t) {
    if (!HavePort()) return;
    ClipToPlotView clip;
    const std::string shown = Format(digits - exponent);
    int16_t h, v;
    Layout(shown, &h, &v, &rect);
    MoveTo(h, v);
    RGBForeColor(&textColor);
    drawstring(shown.c_str());
    FollowFrame();
    ForeBlack();
    if (selected) DrawSelectionFrame();
}

int32_t NumberLabel::TextWidth() const {
    UseFont();
    int64_t w = stringwidth(Format(digits).c_str());
    if ((flags & 2) != 0 && !(value < 0)) w += stringwidth("-");
    // A margin in the port's 16-bit pixels: a font size beyond them asks
    // for the widest margin there is.
    return ClampToInt16(w + (size < 0 ? AutoLabelFontSize() : size));
}

void NumberLabel::Place(double x, double y, int32_t side) {
    if (side != 0) {
        UseFont();
        if (side == -1) x -= stringwidth(Format(digits).c_str());
        placement = kPlaceAtPoint;
    }
    SetPosition(x, y, nullptr);
}

// ---- pictures --------------------------------------------------------------------------------

namespace {

// The pixels drawn into a new host picture of their size, at 72 dots per
// inch: null when the image or the picture cannot be had.
PicHandle RecordImage(const PictureImage& image) {
    const HostRect frame{0, 0, int16_t(image.height), int16_t(image.width)};
    GrafPtr saved = nullptr;
    GetPort(&saved);
    auto* pixels = new OffscreenImage;
    PicHandle picture = nullptr;
    if (pixels != nullptr && pixels->Allocate(nullptr, &frame, nullptr, 32) == 0) {
        auto* top = reinterpret_cast<uint8_t*>(pixels->GetPixelBase());
        if (top != nullptr) {
            // Rows of 32-bit pixels, blue in the lowest byte.
            for (int32_t y = 0; y < image.height; ++y) {
                uint8_t* row = top + ptrdiff_t(y) * pixels->RowBytes();
                for (int32_t x = 0; x < image.width; ++x) {
                    const uint32_t rgb = image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
                    const uint8_t bgrx[4] = {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16), 0};
                    std::memcpy(row + 4 * x, bgrx, 4);
                }
            }
            SetPort(saved);
            picture = OpenPlotPicture(&frame);
            if (picture != nullptr) {
                GrafPtr recording = nullptr;
                GetPort(&recording);
                pixels->CopyToPort(recording, &frame);
                QZClosePicture();
            }
        }
    }
    delete pixels;
    SetPort(saved);
    return picture;
}

}  // namespace

PictureItem::PictureItem() { kind = kTextItemPicture; }

PictureItem::~PictureItem() { DropPicture(); }

void PictureItem::DropPicture() {
    if (picture != nullptr) QZKillPicture(picture);
    picture = nullptr;
    if (fileBytes_ != nullptr) DisposeHandle(fileBytes_);
    fileBytes_ = nullptr;
}

int32_t PictureItem::GetBounds(HostRect* out) {
    if (picture == nullptr) return -1;
    const HostRect f = (*picture)->picFrame;
    *out = {rect.top, rect.left, Held16(int64_t(rect.top) + f.bottom - f.top),
            Held16(int64_t(rect.left) + f.right - f.left)};
    return 0;
}

int32_t PictureItem::TakePicture(PicHandle p) {
    if (p == nullptr) return -1;
    DropPicture();
    picture = p;
    GetBounds(&rect);
    FollowFrame();
    return 0;
}

int32_t PictureItem::TakePictureFile(const uint8_t* bytes, int32_t n) {
    PictureImage image;
    if (n <= 0 || !ReadPictureFile(bytes, size_t(n), &image)) return -1;
    Handle copy = NewHandle(n);
    if (copy == nullptr) return 1;
    std::memcpy(*copy, bytes, size_t(n));
    PicHandle drawn = RecordImage(image);
    if (drawn == nullptr) {
        DisposeHandle(copy);
        return 1;
    }
    TakePicture(drawn);
    fileBytes_ = copy;
    return 0;
}

const uint8_t* PictureItem::FileBytes(int32_t* n) const {
    *n = fileBytes_ != nullptr ? int32_t(GetHandleSize(fileBytes_)) : 0;
    return fileBytes_ != nullptr ? reinterpret_cast<const uint8_t*>(*fileBytes_) : nullptr;
}

int32_t PictureItem::TakeGreyBox(const HostRect& frame) {
    if (frame.bottom <= frame.top || frame.right <= frame.left) return -1;
    PicHandle box = OpenPlotPicture(&frame);
    if (box == nullptr) return 1;
    const RGBColor grey{0xAAAA, 0xAAAA, 0xAAAA}, black{0, 0, 0};
    RGBForeColor(&grey);
    PaintRect(&frame);
    RGBForeColor(&black);
    QZFrameRect(&frame);
    QZClosePicture();
    TakePicture(box);
    return 0;
}

void PictureItem::Draw(int32_t) {
    if (!HavePort()) return;
    if (picture != nullptr) {
        HostRect r{};
        GetBounds(&r);
        QZDrawPicture(picture, &r);
    }
    if (selected) DrawSelectionFrame();
}

void PictureItem::RedrawIfVisible() {
    if (visible) Draw(0);
}

// ---- leader labels ------------------------------------------------------------------------------

LeaderLabel::LeaderLabel() { kind = kTextItemLeader; }

LeaderLabel::~LeaderLabel() { delete attached; }

void LeaderLabel::Attach(TextItem* item) {
    delete attached;
    attached = item;
}

void LeaderLabel::MoveBy(double dx, double dy) {
    TextItem::MoveBy(dx, dy);
    if (attached != nullptr) attached->MoveBy(dx, dy);
}

void LeaderLabel::Draw(int32_t) {
    if (!HavePort()) return;
    RGBForeColor(&colour);
    const int16_t pen = Held16(Held32(penWidth));
    PenSize(pen, pen);
    HeldLine(posX, posY, endX, endY);
    PenSize(1, 1);
    if (attached != nullptr) attached->Draw(0);
}

void LeaderLabel::Place(double x, double y, double ex, double ey) {
    endX = ex;
    endY = ey;
    SetPosition(x, y, nullptr);
    auto* number = dynamic_cast<NumberLabel*>(attached);
    if (number == nullptr) return;
    int32_t side = 0;
    if (tickStyle == 3) {
        if (edgeBit == 1 || edgeBit == 16 || edgeBit == 256 || edgeBit == 1024) side = 1;
        if (edgeBit == 2 || edgeBit == 8 || edgeBit == 512 || edgeBit == 2048) side = -1;
    }
    number->Place(ex, ey, side);
}

void LeaderLabel::SetPlacement(int32_t edge, int32_t axisNumber, int32_t style, double length, double along) {
    edgeBit = edge;
    axis = axisNumber;
    tickStyle = style;
    tickLength = length;
    fraction = along;
}

void LeaderLabel::GetPlacement(int32_t* edge, int32_t* axisNumber, int32_t* style, double* length,
                               double* along) const {
    *edge = edgeBit;
    *axisNumber = axis;
    *style = tickStyle;
    *length = tickLength;
    *along = fraction;
}

}  // namespace dalvex
