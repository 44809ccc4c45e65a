// The drawing-object and annotation keywords: each reads its own
// "(name)" part, its "=" and its value, and hands them to the current
// window's lists.
#include "object_keywords.h"

#include "draw_objects.h"
#include "keyword_parser.h"
#include "keyword_table.h"
#include "label_items.h"
#include "plot_window.h"
#include "settings_keywords.h"

#include <orvik/command_line.h>
#include <orvik/numeric_conversion.h>

#include <cstring>

namespace dalvex {

namespace {

// Codes of the readers.
enum : int32_t {
    kExpectedSymbol = 3,         // a missing "=" or ")"
    kExpectedList = 150,         // a list or colour without "{"
    kExpectedClosing = 1004,     // a new object's name without ")"
    kNoSuchWave = 2,             // a name that is no wave where a wave is due
};

// The "(name)" part after the keyword.
enum class NamePart : uint8_t {
    None,      // the keyword takes no name
    Optional,  // "()" gives no name; ")" taken when present
    Closed,    // a name, and ")" must follow (else 3)
    New,       // a name, and ")" must follow (else 1004); none: a new name
    Open,      // a name always read after "("; ")" taken when present
};

// What follows the name part.
enum class Form : uint8_t {
    NewLine,
    NewShape,
    NewTriangle,
    Number,       // attribute, a number
    Order,        // attribute, a number; "=" optional without a name part
    Integer,      // attribute, a 32-bit integer
    Pair,         // attribute, {a,b}
    Color,        // attribute, {r,g,b}
    Alone,        // attribute, no "=" and no value
    Kill,
    NameList,
    Specs,
    AddAnnotation,
    AnnotationPair,
    AnnotationText,
    AnnotationNumber,
    AnnotationColor,
    AnnotationFrame,
    AnnotationAlone,
    AnnotationList,
    AddPicture,
};

struct ObjectKeyword {
    int32_t index;
    Form form;
    NamePart name;
    int32_t code;  // the object kind, attribute code or annotation code
};

constexpr ObjectKeyword kObjectKeywords[] = {
    {kKwDrawline, Form::NewLine, NamePart::New, kObjectLine},
    {kKwDrawlinewidth, Form::Number, NamePart::Optional, kAttrPenWidth},
    {kKwDrawlinergb, Form::Color, NamePart::Open, kAttrFrameColor},
    {kKwDrawlinearrow, Form::Integer, NamePart::Closed, kAttrArrows},
    {kKwKillline, Form::Kill, NamePart::Closed, kObjectLine},
    {kKwDrawlineorder, Form::Order, NamePart::Open, kAttrOrder},
    {kKwDrawrect, Form::NewShape, NamePart::New, kObjectRect},
    {kKwRectlinewidth, Form::Number, NamePart::Optional, kAttrPenWidth},
    {kKwRectframergb, Form::Color, NamePart::Open, kAttrFrameColor},
    {kKwRectfillrgb, Form::Color, NamePart::Closed, kAttrFillColor},
    {kKwKillrect, Form::Kill, NamePart::Closed, kObjectRect},
    {kKwRectorder, Form::Order, NamePart::Open, kAttrOrder},
    {kKwDrawrrect, Form::NewShape, NamePart::New, kObjectRoundRect},
    {kKwRrectlinewidth, Form::Number, NamePart::Optional, kAttrPenWidth},
    {kKwRrectframergb, Form::Color, NamePart::Open, kAttrFrameColor},
    {kKwRrectfillrgb, Form::Color, NamePart::Closed, kAttrFillColor},
    {kKwKillrrect, Form::Kill, NamePart::Closed, kObjectRoundRect},
    {kKwRrectorder, Form::Order, NamePart::Open, kAttrOrder},
    {kKwDrawoval, Form::NewShape, NamePart::New, kObjectOval},
    {kKwOvallinewidth, Form::Number, NamePart::Optional, kAttrPenWidth},
    {kKwOvalframergb, Form::Color, NamePart::Open, kAttrFrameColor},
    {kKwOvalfillrgb, Form::Color, NamePart::Closed, kAttrFillColor},
    {kKwKilloval, Form::Kill, NamePart::Closed, kObjectOval},
    {kKwOvalorder, Form::Order, NamePart::Open, kAttrOrder},
    {kKwObjectfilltype, Form::Number, NamePart::Closed, kAttrFillType},
    {kKwLinenamelist, Form::NameList, NamePart::None, kObjectLine},
    {kKwRectnamelist, Form::NameList, NamePart::None, kObjectRect},
    {kKwRrectnamelist, Form::NameList, NamePart::None, kObjectRoundRect},
    {kKwOvalnamelist, Form::NameList, NamePart::None, kObjectOval},
    {kKwDrawobjectspecs, Form::Specs, NamePart::None, 0},
    {kKwAddannotation, Form::AddAnnotation, NamePart::New, 8},
    {kKwMoveannotation, Form::AnnotationPair, NamePart::Optional, 5},
    {kKwAnnotationfont, Form::AnnotationText, NamePart::Closed, 3},
    {kKwAnnotationsize, Form::AnnotationNumber, NamePart::Optional, 4},
    {kKwAnnotationrgb, Form::AnnotationColor, NamePart::Optional, 2},
    {kKwAnnotationbackrgb, Form::AnnotationColor, NamePart::Optional, 1},
    {kKwAnnotationframe, Form::AnnotationFrame, NamePart::Closed, 6},
    {kKwKillannotation, Form::AnnotationAlone, NamePart::Closed, 7},
    {kKwAnnotationlist, Form::AnnotationList, NamePart::None, 0},
    {kKwAnnotationcolormode, Form::AnnotationNumber, NamePart::Optional, 9},
    {kKwAnnotationstyle, Form::AnnotationNumber, NamePart::Optional, 10},
    {kKwArrowspecs, Form::Pair, NamePart::Closed, kAttrArrowSpecs},
    {kKwStartarrowrgb, Form::Color, NamePart::Open, kAttrStartArrowColor},
    {kKwEndarrowrgb, Form::Color, NamePart::Open, kAttrEndArrowColor},
    {kKwDrawtriangle, Form::NewTriangle, NamePart::New, kObjectTriangle},
    {kKwTrianglelinewidth, Form::Number, NamePart::Open, kAttrTrianglePenWidth},
    {kKwTriangleframergb, Form::Color, NamePart::Open, kAttrTriangleFrameColor},
    {kKwTrianglefillrgb, Form::Color, NamePart::Open, kAttrTriangleFillColor},
    {kKwKilltriangle, Form::Alone, NamePart::Open, kAttrKillTriangle},
    {kKwTriangleorder, Form::Number, NamePart::Open, kAttrTriangleOrder},
    {kKwTrianglenamelist, Form::NameList, NamePart::None, kObjectTriangle},
    {kKwAddpicture, Form::AddPicture, NamePart::New, 0},
};

// ---- pieces -------------------------------------------------------------------------------

bool Takes(int32_t symbol) {
    if (PeekNextSymbol() != symbol) return false;
    TakeNextSymbol();
    return true;
}

// The name part: `named` tells whether a name was read; without one the
// name is "*", every object.
int32_t ReadNamePart(NamePart part, char name[kNameBufferSize], bool* named) {
    std::strcpy(name, "*");
    *named = false;
    if (part == NamePart::None || !Takes('(')) return 0;
    // "()" gives no name: the next symbol is a character, not a name.
    if (part != NamePart::Optional || PeekNextSymbol() == -1) {
        if (const int32_t code = GetNameArgument(name)) return code;
        *named = true;
    }
    const bool closed = Takes(')');
    if (closed || part == NamePart::Optional || part == NamePart::Open) return 0;
    return part == NamePart::New ? kExpectedClosing : kExpectedSymbol;
}

int32_t ReadEquals() { return Takes('=') ? 0 : kExpectedSymbol; }

// "{" and `count` numbers separated by commas, the last one closed by "}".
// Points, sizes and offsets must be finite; a colour's components take
// any number, each cut to 16 bits.
int32_t ReadNumberList(double* values, int32_t count, bool finite = true) {
    if (!Takes('{')) return kExpectedList;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t delimiters = i + 1 < count ? kDelimiterComma : kDelimiterBrace;
        if (const int32_t code = finite ? ReadFiniteDelimitedNumber(&values[i], delimiters)
                                        : GetDelimitedNumber(&values[i], delimiters))
            return code;
    }
    return 0;
}

int32_t ReadColor(RGB16* color) {
    double parts[3];
    if (const int32_t code = ReadNumberList(parts, 3, false)) return code;
    *color = {ColorComponent(parts[0]), ColorComponent(parts[1]), ColorComponent(parts[2])};
    return 0;
}

// ---- objects --------------------------------------------------------------------------------

int32_t NewObject(PlotWindow& window, const ObjectKeyword& k, const char* given, bool named) {
    if (const int32_t code = ReadEquals()) return code;
    double points[12];
    const int32_t count = k.form == Form::NewLine ? 6 : k.form == Form::NewShape ? 12 : 9;
    if (const int32_t code = ReadNumberList(points, count)) return code;
    char name[kNameBufferSize];
    if (named)
        std::strcpy(name, given);
    else
        window.MakeDrawObjectName(name, k.code);
    switch (k.form) {
    case Form::NewLine: return window.SetLineObject(name, points);
    case Form::NewShape: return window.SetShapeObject(name, points, k.code);
    default: return window.SetTriangleObject(name, points);
    }
}

int32_t ObjectAttribute(PlotWindow& window, const ObjectKeyword& k, const char* name, bool named) {
    DrawObjectValue value;
    if (k.form != Form::Alone) {
        // The order keywords take their number without "=" when no name
        // was given.
        if (k.form != Form::Order || named || PeekNextSymbol() == '=')
            if (const int32_t code = ReadEquals()) return code;
        int32_t code = 0;
        switch (k.form) {
        case Form::Integer: code = GetLongArgument(&value.integer); break;
        case Form::Pair: code = ReadNumberList(value.pair, 2); break;
        case Form::Color: code = ReadColor(&value.color); break;
        default: code = ReadFiniteNumber(&value.number); break;
        }
        if (code != 0) return code;
    }
    return window.SetDrawObjectAttribute(name, k.code, value);
}

// The number of DRAWOBJECTSPECS: after "(name)", an optional "=" and
// number; 6 when none is given.
int32_t ObjectSpecs(PlotWindow& window) {
    char name[kNameBufferSize] = "";
    int32_t number = 6;
    if (Takes('(')) {
        if (const int32_t code = GetNameArgument(name)) return code;
        Takes(')');
        if (Takes('=')) {
            double value = 0;
            if (const int32_t code = ReadFiniteNumber(&value)) return code;
            number = TruncateHeldToInt32(value);
        }
    }
    return window.ReportDrawObjectSpec(name, number);
}

// ---- annotations --------------------------------------------------------------------------

int32_t AnnotationKeyword(PlotWindow& window, const ObjectKeyword& k, const char* given, bool named) {
    char name[kNameBufferSize];
    std::strcpy(name, given);
    TextItemAttribute data;
    if (k.form == Form::AddAnnotation) {
        if (!named)
            if (const int32_t code = window.MakeAnnotationName(name)) return code;
        Takes('=');
    } else if (k.form != Form::AnnotationAlone) {
        if (const int32_t code = ReadEquals()) return code;
    }
    int32_t code = 0;
    switch (k.form) {
    case Form::AddAnnotation:
    case Form::AnnotationText: {
        char text[kTitleBufferSize] = "";
        code = GetStringArgument(text);
        data.text = text;
        break;
    }
    case Form::AnnotationPair: code = ReadNumberList(data.values, 2); break;
    case Form::AnnotationColor: {
        RGB16 color{};
        code = ReadColor(&color);
        data.colour = {color.red, color.green, color.blue};
        break;
    }
    case Form::AnnotationNumber:
    case Form::AnnotationFrame:
        code = ReadFiniteNumber(&data.values[0]);
        if (code == 0 && k.form == Form::AnnotationFrame && !(data.values[0] >= 0 && data.values[0] <= 1))
            code = kExpectedSymbol;
        break;
    default: break;
    }
    if (code != 0) return code;
    return window.SetAnnotationAttribute(name, k.code, data);
}

// ADDPICTURE(name)=wave: the picture item of that name (a new one at the
// plot's top-left, named as an annotation is without a name) takes the
// picture file the wave holds.
int32_t PictureKeyword(PlotWindow& window, const char* given, bool named) {
    char name[kNameBufferSize];
    std::strcpy(name, given);
    if (!named)
        if (const int32_t code = window.MakeAnnotationName(name)) return code;
    if (const int32_t code = ReadEquals()) return code;
    WaveHandle wave = GetWaveArgument();
    if (wave == nullptr) return kNoSuchWave;
    return window.SetPictureItem(name, wave);
}

}  // namespace

int32_t RunObjectKeyword(KeywordParse& parse, int32_t index) {
    const ObjectKeyword* k = nullptr;
    for (const ObjectKeyword& candidate : kObjectKeywords)
        if (candidate.index == index) k = &candidate;
    if (k == nullptr) return kKeywordNotTaken;
    PlotWindow& window = parse.window;

    // The reports are queries of GetVelmar.
    if (k->form == Form::NameList || k->form == Form::Specs || k->form == Form::AnnotationList) {
        if (parse.mode != kGetMode) return kKeywordNotTaken;
        if (k->form == Form::NameList) return window.ReportDrawObjectNames(k->code);
        if (k->form == Form::AnnotationList) return window.ReportAnnotationNames();
        return ObjectSpecs(window);
    }

    char name[kNameBufferSize];
    bool named = false;
    if (const int32_t code = ReadNamePart(k->name, name, &named)) return code;
    // The kills and the other keywords without a value take none: "=" or
    // anything else run on is refused before an object goes.
    if ((k->form == Form::Kill || k->form == Form::AnnotationAlone || k->form == Form::Alone) && ValueRunsOn())
        return kKeywordNotTaken;
    switch (k->form) {
    case Form::NewLine:
    case Form::NewShape:
    case Form::NewTriangle: return NewObject(window, *k, name, named);
    case Form::Kill: return window.KillDrawObjects(name, k->code);
    case Form::Number:
    case Form::Order:
    case Form::Integer:
    case Form::Pair:
    case Form::Color:
    case Form::Alone: return ObjectAttribute(window, *k, name, named);
    case Form::AddPicture: return PictureKeyword(window, name, named);
    default: return AnnotationKeyword(window, *k, name, named);
    }
}

}  // namespace dalvex
