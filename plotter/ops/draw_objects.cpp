// The list of drawing objects: creating, changing, deleting and naming
// objects, their description texts and recreation lines, and objects read
// back from the records of a settings record.
#include "draw_objects.h"

#include "dalvex_errors.h"
#include "macro_text.h"
#include "shared_routines.h"
#include "plot_object_names.h"
#include "text_escape.h"
#include "text_items.h"

#include <orvik/numeric_conversion.h>
#include <orvik/variables.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace dalvex {

namespace {

constexpr char kEveryObject[] = "*";

// The match is exact: only a lone "*" means every object, and text such as "RECT*" is looked up as
// an ordinary name.
bool IsEveryObject(const char* name) { return std::strcmp(name, kEveryObject) == 0; }

// printf-style text as long as it comes out.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring call below uses up args, so the writing call needs its own copy of the
    // argument list, made before either runs.
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(size_t(length > 0 ? length : 0), '\0');
    // The size passed is one more than the length because vsnprintf also writes a terminating
    // zero, which lands on the string's own terminator. When measuring fails (a negative length)
    // the result is an empty string.
    if (length > 0) std::vsnprintf(&text[0], size_t(length) + 1, format, again);
    va_end(again);
    return text;
}

std::string ColorText(const RGB16& c) { return Format("{%d,%d,%d}", c.red, c.green, c.blue); }

// "x,y,z" of each point, the points separated by commas.
std::string PointsText(const double* x, const double* y, const double* z, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ',';
        text += ExactNumberText(x[i]) + "," + ExactNumberText(y[i]) + "," + ExactNumberText(z[i]);
    }
    return text;
}

// The items of one object's description: each "word(NAME)=value" and the
// separator.
class SpecItems {
public:
    // The name goes through CommandName once here, so each item of the description bears the same
    // name text.
    SpecItems(const char* name, char separator) : name_(CommandName(name)), separator_(separator) {}
    // With the name text LINE0 and the separator ';', the word drawLineOrder and the value 2 give
    // "drawLineOrder(LINE0)=2;". The separator follows the last item too, so a description ends
    // with one.
    void Add(const char* word, const std::string& value) {
        text_ += word;
        text_ += '(';
        text_ += name_;
        text_ += ")=";
        text_ += value;
        text_ += separator_;
    }
    const std::string& Text() const { return text_; }

private:
    std::string name_;
    char separator_;
    std::string text_;
};

// Record fields, little-endian as stored, read without regard to alignment.
template <class T>
T At(const uint8_t* record, int32_t offset) {
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

// A colour takes six bytes, two each for red, green and blue. This is why the two arrow colours of
// a line record stand at 156 and 162.
RGB16 ColorAt(const uint8_t* record, int32_t offset) {
    return {At<uint16_t>(record, offset), At<uint16_t>(record, offset + 2), At<uint16_t>(record, offset + 4)};
}

// The points of a record: the x of each, then the y of each, then the z.
void PointsAt(const uint8_t* record, int32_t offset, double* x, double* y, double* z, int count) {
    for (int i = 0; i < count; ++i) {
        x[i] = At<double>(record, offset + 8 * i);
        y[i] = At<double>(record, offset + 8 * (count + i));
        z[i] = At<double>(record, offset + 8 * (2 * count + i));
    }
}

bool AllFinite(const double* values, int count) {
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

// The points of a keyword's list: x, y, z of each point in turn.
void SplitPoints(const double* points, double* x, double* y, double* z, int count) {
    for (int i = 0; i < count; ++i) {
        x[i] = points[3 * i];
        y[i] = points[3 * i + 1];
        z[i] = points[3 * i + 2];
    }
}

// The words of the shape keywords, by kind.
struct ShapeWords {
    int32_t kind;
    const char* draw;
    const char* lineWidth;
    const char* frame;
    const char* fill;
    const char* order;
};

constexpr ShapeWords kShapeWords[] = {
    {kObjectRect, "drawRect", "rectLineWidth", "rectFrameRGB", "rectFillRGB", "rectOrder"},
    {kObjectRoundRect, "drawRRect", "rrectLineWidth", "rrectFrameRGB", "rrectFillRGB", "rRectOrder"},
    {kObjectOval, "drawOval", "ovalLineWidth", "ovalFrameRGB", "ovalFillRGB", "ovalOrder"},
};

const ShapeWords& WordsOf(int32_t kind) {
    for (const ShapeWords& w : kShapeWords)
        if (w.kind == kind) return w;
    // Only a kind outside the table gets here, and it is given the rectangle words so that callers
    // always have a valid reference.
    return kShapeWords[0];
}

// The kinds each attribute code changes.
int32_t KindsOfAttribute(int32_t code) {
    switch (code) {
    case kAttrPenWidth:
    case kAttrFrameColor:
    case kAttrOrder: return kObjectKinds;
    case kAttrArrows:
    case kAttrArrowSpecs:
    case kAttrStartArrowColor:
    case kAttrEndArrowColor: return kObjectLine;
    case kAttrFillColor: return kObjectShapes;
    case kAttrFillType: return kObjectShapes | kObjectTriangle;
    case kAttrTrianglePenWidth:
    case kAttrTriangleFrameColor:
    case kAttrTriangleFillColor:
    case kAttrKillTriangle:
    case kAttrTriangleOrder: return kObjectTriangle;
    // An unknown code allows no kind, so SetAttribute changes nothing with it and still answers 0
    // when the name is found or is "*".
    default: return 0;
    }
}

// One attribute change on an object of an allowed kind (deletion aside).
void ApplyAttribute(DrawObject& object, int32_t code, const DrawObjectValue& value) {
    // At most one of these three pointers is set, following the kind bit. The cases that use one
    // without a null check depend on SetAttribute having filtered the object through
    // KindsOfAttribute first; the fill type, which two classes share, tests both.
    auto* line = object.Kind() == kObjectLine ? static_cast<LineObject*>(&object) : nullptr;
    auto* shape = (object.Kind() & kObjectShapes) != 0 ? static_cast<ShapeObject*>(&object) : nullptr;
    auto* triangle = object.Kind() == kObjectTriangle ? static_cast<TriangleObject*>(&object) : nullptr;
    switch (code) {
    case kAttrPenWidth:
    case kAttrTrianglePenWidth: object.penWidth = value.number; break;
    case kAttrFrameColor:
        object.frameColor = value.color;
        if (line != nullptr) line->startArrowColor = line->endArrowColor = value.color;
        break;
    case kAttrTriangleFrameColor: object.frameColor = value.color; break;
    case kAttrArrows: line->arrows = value.integer; break;
    case kAttrOrder:
    case kAttrTriangleOrder: object.SetOrder(value.number); break;
    case kAttrFillColor: shape->fillColor = value.color; break;
    case kAttrTriangleFillColor: triangle->fillColor = value.color; break;
    case kAttrFillType:
        // A number past 32 bits keeps its place at the range's end rather
        // than wrapping round to a small type (4294967298 is not 2).
        if (shape != nullptr) shape->fillType = TruncateHeldToInt32(value.number);
        if (triangle != nullptr) triangle->fillType = TruncateHeldToInt32(value.number);
        break;
    case kAttrArrowSpecs:
        // Sizes past 32 bits stay as large, not wrapped to a small or
        // negative head.
        line->arrowLength = TruncateHeldToInt32(value.pair[0]);
        line->arrowHalfWidth = TruncateHeldToInt32(value.pair[1]);
        break;
    case kAttrStartArrowColor: line->startArrowColor = value.color; break;
    case kAttrEndArrowColor: line->endArrowColor = value.color; break;
    default: break;
    }
}

}  // namespace

const char* KindPrefix(int32_t kind) {
    switch (kind) {
    case kObjectRect: return "RECT";
    case kObjectRoundRect: return "RRECT";
    case kObjectOval: return "OVAL";
    case kObjectTriangle: return "TRIANGLE";
    // A mask of several kinds also ends up here, so callers that want the right prefix must pass a
    // single kind bit.
    default: return "LINE";
    }
}

int32_t OrderOfFlags(int32_t flags) {
    // Behind wins when both bits are set, as a stored record may have them: flags 0xC02 give 1.
    if (flags & kOrderBehind) return 1;
    if (flags & kOrderInFront) return 2;
    return 0;
}

// ---- objects ------------------------------------------------------------------------------

void DrawObject::SetName(const char* text) {
    // Clearing the whole array first supplies the terminator, since the loop stops at 31
    // characters, and leaves no rest of a longer earlier name behind the new one.
    std::memset(name, 0, sizeof name);
    for (int32_t i = 0; i < kObjectNameSize - 1 && text[i] != 0; ++i) {
        const char c = text[i];
        name[i] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    }
}

void DrawObject::SetOrder(double order) {
    // Both order bits are cleared and the kind bits stay: flags 0x802 with order 1 become 0x402.
    // The comparisons are exact, so 0, 1.5, 3 or NaN set neither bit and the object is kept but
    // not drawn.
    flags &= ~kOrderBits;
    if (order == 1) flags |= kOrderBehind;
    if (order == 2) flags |= kOrderInFront;
}

int32_t DrawObject::WriteDescription(std::string* buffer) const {
    if (buffer != nullptr) {
        *buffer = SpecText(',');
        return 0;
    }
    return SetOrMakeStringVariable("S_DrawObjectSpecs", SpecText(';').c_str(), 1);
}

void DrawObject::ReadRecord(const uint8_t* record) {
    // At most 31 bytes are taken and the terminator is set by hand, so a stored name that fills
    // its field still ends. Unlike SetName, this does not change the case; ReadItem decides
    // afterwards whether the name can stay.
    std::memcpy(name, record + 8, kObjectNameSize - 1);
    name[kObjectNameSize - 1] = 0;
    penWidth = At<double>(record, 40);
    frameColor = ColorAt(record, 48);
}

bool DrawObject::NumbersFinite() const { return std::isfinite(penWidth); }

// The ends are six doubles in one array, so one check covers both points.
bool LineObject::NumbersFinite() const { return DrawObject::NumbersFinite() && AllFinite(ends, 6); }

bool ShapeObject::NumbersFinite() const {
    return DrawObject::NumbersFinite() && AllFinite(x, 4) && AllFinite(y, 4) && AllFinite(z, 4);
}

bool TriangleObject::NumbersFinite() const {
    return DrawObject::NumbersFinite() && AllFinite(x, 3) && AllFinite(y, 3) && AllFinite(z, 3);
}

std::string LineObject::SpecText(char separator) const {
    SpecItems items(name, separator);
    // The two ends lie one after the other as x, y, z, so each is passed as a single point with
    // pointers to its three coordinates.
    items.Add("drawLine", "{" + PointsText(ends, ends + 1, ends + 2, 1) + "," +
                              PointsText(ends + 3, ends + 4, ends + 5, 1) + "}");
    items.Add("drawLineWidth", ExactNumberText(penWidth));
    items.Add("drawLineRGB", ColorText(frameColor));
    items.Add("drawLineArrow", Format("%d", arrows));
    // The arrow colours must follow the line colour, because a frame colour change on a line
    // overwrites both. Written earlier, a black line with blue arrows would come back with black
    // ones.
    items.Add("startArrowRGB", ColorText(startArrowColor));
    items.Add("endArrowRGB", ColorText(endArrowColor));
    items.Add("arrowSpecs", Format("{%d,%d}", arrowLength, arrowHalfWidth));
    // The colour keyword above sets both arrow colours, so the arrow flags
    // stand once more after them.
    items.Add("drawLineArrow", Format("%d", arrows));
    items.Add("drawLineOrder", Format("%d", OrderOfFlags(flags)));
    return items.Text();
}

void LineObject::ReadRecord(const uint8_t* record) {
    DrawObject::ReadRecord(record);
    // The ends are stored point by point, in the order of the array, and not grouped by
    // coordinate, so PointsAt does not fit here.
    for (int i = 0; i < 6; ++i) ends[i] = At<double>(record, 96 + 8 * i);
    arrows = At<int32_t>(record, 144);
    arrowLength = At<int32_t>(record, 148);
    arrowHalfWidth = At<int32_t>(record, 152);
    startArrowColor = ColorAt(record, 156);
    endArrowColor = ColorAt(record, 162);
}

void ShapeObject::SetCorners(const double points[12]) { SplitPoints(points, x, y, z, 4); }

std::string ShapeObject::SpecText(char separator) const {
    // The kind is looked up on each call because SetShape can turn an existing rectangle into an
    // oval; the words then follow the new kind.
    const ShapeWords& words = WordsOf(Kind());
    SpecItems items(name, separator);
    items.Add(words.draw, "{" + PointsText(x, y, z, 4) + "}");
    items.Add(words.lineWidth, ExactNumberText(penWidth));
    items.Add(words.frame, ColorText(frameColor));
    items.Add(words.fill, ColorText(fillColor));
    items.Add("OBJECTFILLTYPE", Format("%d", fillType));
    items.Add(words.order, Format("%d", OrderOfFlags(flags)));
    return items.Text();
}

void ShapeObject::ReadRecord(const uint8_t* record) {
    DrawObject::ReadRecord(record);
    PointsAt(record, 96, x, y, z, 4);
    // The twelve coordinates fill bytes 96 to 191, and the fill type is read from 196, not
    // directly after them.
    fillType = At<int32_t>(record, 196);
    fillColor = ColorAt(record, 200);
}

void TriangleObject::SetVertices(const double points[9]) {
    SplitPoints(points, x, y, z, 3);
    // A triangle that already exists loses its colours, fill and order here too, while its name
    // and pen width stay. Attributes must therefore be set after the vertices.
    frameColor = fillColor = RGB16{0, 0, 0};
    fillType = kFillFrame;
    flags = kObjectTriangle | kOrderInFront;
}

std::string TriangleObject::SpecText(char separator) const {
    SpecItems items(name, separator);
    // The vertices come first because SetVertices resets the colours, fill and order that the
    // later items restore.
    items.Add("drawTriangle", "{" + PointsText(x, y, z, 3) + "}");
    items.Add("TriangleLineWidth", ExactNumberText(penWidth));
    items.Add("triangleFrameRGB", ColorText(frameColor));
    items.Add("triangleFillRGB", ColorText(fillColor));
    items.Add("objectFillType", Format("%d", fillType));
    items.Add("triangleOrder", Format("%d", OrderOfFlags(flags)));
    return items.Text();
}

void TriangleObject::ReadRecord(const uint8_t* record) {
    DrawObject::ReadRecord(record);
    PointsAt(record, 96, x, y, z, 3);
    // Three points take 72 bytes, so the fill type at 168 directly follows the last z value.
    fillType = At<int32_t>(record, 168);
    fillColor = ColorAt(record, 172);
}

// ---- the list -------------------------------------------------------------------------------

DrawObjectList::~DrawObjectList() {
    while (first != nullptr) {
        // The list owns its objects. The link is read before the delete, since it is part of the
        // object being freed.
        DrawObject* next = first->next;
        delete first;
        first = next;
    }
}

DrawObject* DrawObjectList::Find(const char* name) const {
    // The search runs in list order, so with equal names the earliest object is found.
    for (DrawObject* o = first; o != nullptr; o = o->next)
        if (SameObjectName(o->name, name)) return o;
    return nullptr;
}

void DrawObjectList::Append(DrawObject* object) {
    object->next = nullptr;
    // Following the address of each link lets an empty list and a filled one be handled alike. New
    // objects go to the end, which keeps the list in order of creation for drawing, listing and
    // recreation.
    DrawObject** end = &first;
    while (*end != nullptr) end = &(*end)->next;
    *end = object;
}

int32_t DrawObjectList::SetLine(const char* name, const double points[6]) {
    if (DrawObject* found = Find(name)) {
        // The kind must be checked before the cast below, which is valid only for a LineObject. An
        // existing line gets new ends only; its width, colours, arrows and order stay.
        if (found->Kind() != kObjectLine) return kErrorDuplicateName;
        std::memcpy(static_cast<LineObject*>(found)->ends, points, 6 * sizeof(double));
        return 0;
    }
    auto* line = new LineObject;
    if (line == nullptr) return kObjectNoMemory;
    line->SetName(name);
    std::memcpy(line->ends, points, 6 * sizeof(double));
    Append(line);
    return 0;
}

int32_t DrawObjectList::SetShape(const char* name, const double points[12], int32_t kind) {
    if (DrawObject* found = Find(name)) {
        if ((found->Kind() & kObjectShapes) == 0) return kErrorDuplicateName;
        // Another shape kind keeps the name, colours and order.
        found->flags = (found->flags & ~kObjectKinds) | kind;
        static_cast<ShapeObject*>(found)->SetCorners(points);
        return 0;
    }
    auto* shape = new ShapeObject(kind);
    if (shape == nullptr) return kObjectNoMemory;
    shape->SetName(name);
    shape->SetCorners(points);
    Append(shape);
    return 0;
}

int32_t DrawObjectList::SetTriangle(const char* name, const double points[9]) {
    if (DrawObject* found = Find(name)) {
        if (found->Kind() != kObjectTriangle) return kErrorDuplicateName;
        static_cast<TriangleObject*>(found)->SetVertices(points);
        return 0;
    }
    auto* triangle = new TriangleObject;
    if (triangle == nullptr) return kObjectNoMemory;
    triangle->SetName(name);
    triangle->SetVertices(points);
    Append(triangle);
    return 0;
}

int32_t DrawObjectList::SetAttribute(const char* name, int32_t code, const DrawObjectValue& value) {
    const bool every = IsEveryObject(name);
    DrawObject* named = every ? nullptr : Find(name);
    // This comes before the deletion below, so deleting a triangle by an unknown name is an error
    // here, although Kill itself answers 0 for it.
    if (!every && named == nullptr) return kErrorNoSuchObject;
    const int32_t kinds = KindsOfAttribute(code);
    if (code == kAttrKillTriangle) return Kill(name, kinds);
    // A name changes the first object that bears it, as every look-up finds.
    if (!every) {
        // An attribute that does not suit the object's kind, such as arrows on a rectangle, is
        // passed over without an error.
        if ((named->Kind() & kinds) != 0) ApplyAttribute(*named, code, value);
        return 0;
    }
    for (DrawObject* o = first; o != nullptr; o = o->next)
        if ((o->Kind() & kinds) != 0) ApplyAttribute(*o, code, value);
    return 0;
}

// Every match goes, not just the first, so objects of equal names are deleted together. An object
// of another kind stays even if it has the name, and finding nothing is no failure.
int32_t DrawObjectList::Kill(const char* name, int32_t kinds) {
    const bool every = IsEveryObject(name);
    // link points at whichever pointer leads to the current object, the list head or a next field,
    // so the first object needs no case of its own. After a deletion link stays put, as it already
    // leads to the following object.
    DrawObject** link = &first;
    while (*link != nullptr) {
        DrawObject* o = *link;
        if ((o->Kind() & kinds) != 0 && (every || SameObjectName(o->name, name))) {
            *link = o->next;
            delete o;
        } else {
            link = &o->next;
        }
    }
    return 0;
}

void DrawObjectList::MakeUniqueName(int32_t kind, char out[kObjectNameSize]) const {
    // Counting gives a likely free number, and the loop moves on from names in use. An empty list
    // gives LINE0; if only LINE1 is left, the count 1 gives LINE1, which is taken, so the result
    // is LINE2.
    int32_t number = 0;
    for (DrawObject* o = first; o != nullptr; o = o->next)
        if (o->Kind() == kind) ++number;
    for (;; ++number) {
        std::snprintf(out, kObjectNameSize, "%s%d", KindPrefix(kind), int(number));
        if (Find(out) == nullptr) return;
    }
}

int32_t DrawObjectList::ReportNames(int32_t kinds) const {
    TextList names;
    int32_t count = 0;
    for (DrawObject* o = first; o != nullptr; o = o->next) {
        if ((o->Kind() & kinds) == 0) continue;
        if (names.Append(o->name, 1) != 0) return kObjectNoMemory;
        ++count;
    }
    // Both variables are checked before either is written, so a problem found here does not leave
    // a new count beside an old list of names.
    if (const int32_t code = CheckOutputVariables({{"V_NumDrawObjects", false}, {"S_DrawObjects", true}}))
        return code;
    if (const int32_t code = SetOrMakeNumericVariable("V_NumDrawObjects", count, 1)) return code;
    return SetOrMakeStringVariable("S_DrawObjects", names.Text().c_str(), 1);
}

int32_t DrawObjectList::ReportSpec(const char* name) const {
    const DrawObject* found = Find(name);
    if (found == nullptr) return kErrorNoSuchObject;
    return found->WriteDescription(nullptr);
}

int32_t DrawObjectList::WriteRecreation(MacroText& macro) const {
    for (DrawObject* o = first; o != nullptr; o = o->next) {
        std::string text;
        // A buffer makes WriteDescription use commas and answer 0, so its result needs no check,
        // and S_DrawObjectSpecs is left alone.
        o->WriteDescription(&text);
        const std::string line = "\tModifyVelmar " + text;
        // Lines follow the list order, so running them creates the objects in the same order. On a
        // failure the lines already appended stay in the macro.
        if (const int32_t code = macro.AppendLine(line.c_str())) return code;
    }
    return 0;
}

int32_t DrawObjectList::ReadItem(const void* data, int32_t size) {
    // The first four bytes hold the kind and order bits, so a shorter item cannot be judged at
    // all. As with other unusable items the answer is 0, which means no failure rather than that
    // an object was made.
    if (data == nullptr || size < 4) return 0;
    const int32_t word = At<int32_t>(static_cast<const uint8_t*>(data), 0);
    // The first kind bit of the word decides; the object keeps that kind
    // alone, so that its class and its kind always agree.
    int32_t kind = 0, recordSize = 0;
    if (word & kObjectLine) {
        kind = kObjectLine;
        recordSize = kLineRecordSize;
    } else if (word & kObjectShapes) {
        // With several shape bits set, the rectangle comes before the rounded rectangle and the
        // oval last: a word of 12 makes a rounded rectangle.
        kind = word & kObjectRect ? kObjectRect : word & kObjectRoundRect ? kObjectRoundRect : kObjectOval;
        recordSize = kShapeRecordSize;
    } else if (word & kObjectTriangle) {
        kind = kObjectTriangle;
        recordSize = kTriangleRecordSize;
    } else {
        return 0;
    }
    // An item too short for its kind's record is damaged: no object comes
    // from it, rather than one of zeros the item never held.
    if (size < recordSize) return 0;
    // The buffer has the size of the shape record, the largest of the three kinds (224 bytes
    // against 184 and 200). A kind with a larger record would need a larger buffer.
    uint8_t record[kShapeRecordSize] = {};
    std::memcpy(record, data, size_t(recordSize));

    DrawObject* object = nullptr;
    if (kind == kObjectLine) object = new LineObject;
    else if (kind == kObjectTriangle) object = new TriangleObject;
    else object = new ShapeObject(kind);
    if (object == nullptr) return kObjectNoMemory;
    object->ReadRecord(record);
    // The check comes before the object joins the list, so a rejected one can simply be deleted
    // with no link to undo.
    if (!object->NumbersFinite()) {
        delete object;
        return 0;
    }
    // ReadRecord leaves the flags alone, so the order set by the constructor is replaced here,
    // even by none. A word of 0x411, with the line, triangle and behind bits, gives flags 0x401.
    object->flags = (word & kOrderBits) | kind;
    // A stored name that is no standard one would not survive the
    // recreation macro's command text, and one that another object has
    // (in any case) would make its line change that object: the object
    // gets a name of its own.
    if (!IsStandardName(object->name) || Find(object->name) != nullptr) MakeUniqueName(kind, object->name);
    // The object joins only after its name is settled, so the look-ups above compare it with the
    // other objects and not with itself. Each item read later is checked against this one in turn.
    Append(object);
    return 0;
}

}  // namespace dalvex
