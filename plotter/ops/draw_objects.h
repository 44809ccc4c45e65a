// The drawing objects of a plot view: lines with optional arrow heads,
// rectangles, rounded rectangles, ovals and triangles, their corners in the
// plot's data coordinates, so that they turn with the surface. Each render
// projects them through the engine's ObjectTransform and draws those behind
// the surface before it and those in front after the axes and labels.
//
// Names are compared byte for byte (they are stored in upper case, so a name
// given in lower case never matches), and "*" stands for every object.
#pragma once

#include "host_allocated.h"
#include "plot_engine.h"
#include "plot_settings.h"

#include <cstdint>
#include <string>

namespace dalvex {

class MacroText;

// The kind bits, of which an object has exactly one, and the order bits of
// its flags word: 0x400 drawn behind the surface (order 1), 0x800 in front
// (order 2), neither: kept, listed and written, never drawn (order 0).
enum DrawObjectKind : int32_t {
    kObjectLine = 1,
    kObjectRect = 2,
    kObjectRoundRect = 4,
    kObjectOval = 8,
    kObjectTriangle = 16,
    kObjectShapes = kObjectRect | kObjectRoundRect | kObjectOval,
    kObjectKinds = kObjectLine | kObjectShapes | kObjectTriangle,
    kOrderBehind = 0x400,
    kOrderInFront = 0x800,
    kOrderBits = kOrderBehind | kOrderInFront,
};

// The start of the name a new object of the kind gets when none is given:
// LINE, RECT, RRECT, OVAL or TRIANGLE, followed by a number.
const char* KindPrefix(int32_t kind);

// What SetAttribute changes.
enum DrawObjectAttribute : int32_t {
    kAttrPenWidth = 0,
    kAttrFrameColor = 1,   // a line's arrow colours too
    kAttrArrows = 2,
    kAttrOrder = 3,
    kAttrFillColor = 4,
    kAttrFillType = 5,
    kAttrArrowSpecs = 6,
    kAttrStartArrowColor = 7,
    kAttrEndArrowColor = 8,
    kAttrTrianglePenWidth = 9,
    kAttrTriangleFrameColor = 10,
    kAttrTriangleFillColor = 11,
    kAttrKillTriangle = 12,
    kAttrTriangleOrder = 13,
};

// The value of an attribute change: a number (codes 0, 3, 5, 9, 13), an
// integer (2), two numbers (6) or a colour.
struct DrawObjectValue {
    double number = 0;
    int32_t integer = 0;
    double pair[2]{};
    RGB16 color{0, 0, 0};
};

// Fill type bits of shapes and triangles (a triangle is always framed).
enum : int32_t {
    kFillFrame = 1,
    kFillPaint = 2,
};

// The bytes of a drawing-object record in a settings record, by kind.
enum : int32_t {
    kLineRecordSize = 184,
    kShapeRecordSize = 224,
    kTriangleRecordSize = 200,
};

constexpr int32_t kObjectNameSize = 32;

// The answer when an object or the list cannot be had.
constexpr int32_t kObjectNoMemory = 1;

// The order number keywords and texts use for a flags word.
int32_t OrderOfFlags(int32_t flags);

class DrawObject {
public:
    DALVEX_HOST_ALLOCATED

    explicit DrawObject(int32_t kindAndOrder) : flags(kindAndOrder) {}
    DrawObject(const DrawObject&) = delete;
    DrawObject& operator=(const DrawObject&) = delete;
    virtual ~DrawObject() = default;

    // Draws the object through the transform in the current port.
    virtual void Draw(const ObjectTransform& transform) const = 0;
    // The keywords that rebuild the object, each item followed by the
    // separator (";" for S_DrawObjectSpecs, "," for a recreation line).
    virtual std::string SpecText(char separator) const = 0;
    // Takes every field the object has from a record of its kind (the name
    // as stored); the record holds at least the kind's size.
    virtual void ReadRecord(const uint8_t* record);
    // Whether every number of the object (its points and its pen width) is
    // finite: an object that is not can be neither drawn nor written back.
    virtual bool NumbersFinite() const;

    // Without a buffer the description (";" separators) goes to
    // S_DrawObjectSpecs and that call's result is answered; with one it is
    // copied there (with "," separators) and the answer is 0.
    int32_t WriteDescription(std::string* buffer) const;

    // Upper case (ASCII a-z), at most 31 characters.
    void SetName(const char* text);
    const char* GetName() const { return name; }
    int32_t Kind() const { return flags & kObjectKinds; }
    void SetOrder(double order);

    int32_t flags;
    char name[kObjectNameSize]{};
    double penWidth = 1.0;
    RGB16 frameColor{0, 0, 0};
    DrawObject* next = nullptr;

protected:
    // The pen of the frame or line: the pen width scaled by the output
    // factors, each truncated.
    void SetPen(const ObjectTransform& transform) const;
};

class LineObject : public DrawObject {
public:
    LineObject() : DrawObject(kObjectLine | kOrderInFront) {}
    void Draw(const ObjectTransform& transform) const override;
    std::string SpecText(char separator) const override;
    void ReadRecord(const uint8_t* record) override;
    bool NumbersFinite() const override;

    double ends[6]{};  // x1, y1, z1, x2, y2, z2
    int32_t arrows = 0;  // 1 at the start, 2 at the end
    int32_t arrowLength = 8;
    int32_t arrowHalfWidth = 3;
    RGB16 startArrowColor{0, 0, 0};
    RGB16 endArrowColor{0, 0, 0};
};

class ShapeObject : public DrawObject {
public:
    explicit ShapeObject(int32_t kind) : DrawObject(kind | kOrderInFront) {}
    void Draw(const ObjectTransform& transform) const override;
    std::string SpecText(char separator) const override;
    void ReadRecord(const uint8_t* record) override;
    bool NumbersFinite() const override;
    // x, y, z of corners 1 to 4, as the keyword gives them.
    void SetCorners(const double points[12]);

    double x[4]{}, y[4]{}, z[4]{};
    int32_t fillType = kFillFrame;
    RGB16 fillColor{0, 0, 0};
};

class TriangleObject : public DrawObject {
public:
    TriangleObject() : DrawObject(kObjectTriangle | kOrderInFront) {}
    void Draw(const ObjectTransform& transform) const override;
    std::string SpecText(char separator) const override;
    void ReadRecord(const uint8_t* record) override;
    bool NumbersFinite() const override;
    // New vertices, and the colours, fill and order of a new triangle.
    void SetVertices(const double points[9]);

    double x[3]{}, y[3]{}, z[3]{};
    int32_t fillType = kFillFrame;
    RGB16 fillColor{0, 0, 0};
};

class DrawObjectList {
public:
    DALVEX_HOST_ALLOCATED

    DrawObjectList() = default;
    DrawObjectList(const DrawObjectList&) = delete;
    DrawObjectList& operator=(const DrawObjectList&) = delete;
    virtual ~DrawObjectList();

    // Creates the object or changes the one of that name: 0, 10031 when the
    // name belongs to an object of a kind that cannot be changed so, or 1
    // when memory runs out.
    int32_t SetLine(const char* name, const double points[6]);
    int32_t SetShape(const char* name, const double points[12], int32_t kind);
    int32_t SetTriangle(const char* name, const double points[9]);
    // 0, or 10032 when no object has the name ("*": every object).
    int32_t SetAttribute(const char* name, int32_t code, const DrawObjectValue& value);
    // Deletes the objects of the kinds with the name ("*": all of them): 0.
    int32_t Kill(const char* name, int32_t kinds);
    // The first free "LINE%d", "RECT%d" ... counting from the number of
    // objects of the kind.
    void MakeUniqueName(int32_t kind, char out[kObjectNameSize]) const;
    // V_NumDrawObjects and S_DrawObjects ("NAME;" per object of the kinds).
    int32_t ReportNames(int32_t kinds) const;
    // S_DrawObjectSpecs: 0, 10032 without such an object, or the host's code.
    int32_t ReportSpec(const char* name) const;
    // One "\tModifyVelmar ..." line per object: 0 or the first failure.
    int32_t WriteRecreation(MacroText& macro) const;
    // One object from a drawing-object record of `size` bytes, appended
    // without a look at its name: 0, or 1 when memory runs out. A record of
    // no known kind, or one holding a point or pen width that is NaN or
    // infinite, makes nothing.
    int32_t ReadItem(const void* data, int32_t size);

    void SetTransform(const ObjectTransform& t) { transform = t; }
    // Black on white, then every object whose flags share a bit with the
    // mask, in list order.
    void DrawAll(int32_t orderMask) const;

    DrawObject* First() const { return first; }
    DrawObject* Find(const char* name) const;
    void Append(DrawObject* object);

    ObjectTransform transform{};

private:
    DrawObject* first = nullptr;
};

// The projection of a data point to the pixels of the plot port, as
// doubles, through the 25-value transform.
void ProjectPoint(const ObjectTransform& t, double x, double y, double z, double* h, double* v);

// The drawing code's own rounding: up only when the fraction is above one
// half (2.5 gives 2, 2.51 gives 3); negative values are truncated. Calls in
// this namespace find it before the C library's.
int32_t round(double x);

}  // namespace dalvex
