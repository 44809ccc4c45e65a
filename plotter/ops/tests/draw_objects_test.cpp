// Drawing objects made, changed, deleted and reported by the keywords of
// ModifyVelmar and GetVelmar, the annotation keywords, the objects' texts and
// recreation lines, and objects read back from settings-record items.
#include "dalvex_test_host.h"

#include "dalvex_errors.h"
#include "draw_objects.h"
#include "label_items.h"
#include "macro_text.h"
#include "plot_view.h"
#include "text_items.h"

#include <cstring>
#include <string>
#include <vector>

namespace dalvex_test {
namespace {

using dalvex::DrawObject;
using dalvex::DrawObjectList;

class DrawObjectKeywords : public DalvexWindowHost {
protected:
    DrawObjectList* List() { return window_->plotView->drawObjects; }
    std::vector<std::string> NamesInList() {
        std::vector<std::string> names;
        if (List() != nullptr)
            for (DrawObject* o = List()->First(); o != nullptr; o = o->next) names.push_back(o->name);
        return names;
    }
    template <class T>
    T* Object(const char* name) {
        return List() != nullptr ? dynamic_cast<T*>(List()->Find(name)) : nullptr;
    }
    // Every object's recreation text, in list order.
    std::string AllSpecs() {
        std::string all;
        if (List() != nullptr)
            for (DrawObject* o = List()->First(); o != nullptr; o = o->next) {
                std::string text;
                o->WriteDescription(&text);
                all += text + "|";
            }
        return all;
    }
    std::vector<dalvex::Annotation*> Annotations() {
        std::vector<dalvex::Annotation*> out;
        for (auto* n = window_->plotView->textItems->First(); n != nullptr; n = n->next)
            if (auto* a = dynamic_cast<dalvex::Annotation*>(n->item)) out.push_back(a);
        return out;
    }
    // One object of each kind: LINE0, RECT0, RRECT0, OVAL0, TRIANGLE0.
    void OneOfEach() {
        ASSERT_EQ(Run("ModifyVelmar drawLine={0,0,0,1,1,1}, drawRect={0,0,0,1,0,0,1,1,0,0,1,0}"), 0);
        ASSERT_EQ(Run("ModifyVelmar drawRRect={0,0,0,1,0,0,1,1,0,0,1,0}, drawOval={0,0,0,1,0,0,1,1,0,0,1,0}"), 0);
        ASSERT_EQ(Run("ModifyVelmar drawTriangle={0,0,0,1,0,0,0,1,0}"), 0);
        ASSERT_EQ(NamesInList(), (std::vector<std::string>{"LINE0", "RECT0", "RRECT0", "OVAL0", "TRIANGLE0"}));
    }
};

TEST_F(DrawObjectKeywords, UnnamedObjectsAreNumberedFromTheCountOfTheirKind) {
    EXPECT_EQ(Run("ModifyVelmar drawLine={0,0,0,1,1,1}"), 0);
    EXPECT_EQ(Run("ModifyVelmar drawLine={0,0,0,1,1,1}"), 0);
    EXPECT_EQ(NamesInList(), (std::vector<std::string>{"LINE0", "LINE1"}));
    // One line is left, so the count gives LINE1, which is taken.
    EXPECT_EQ(Run("ModifyVelmar killLine(LINE0)"), 0);
    EXPECT_EQ(Run("ModifyVelmar drawLine={0,0,0,1,1,1}, drawTriangle={0,0,0,1,0,0,0,1,0}"), 0);
    EXPECT_EQ(NamesInList(), (std::vector<std::string>{"LINE1", "LINE2", "TRIANGLE0"}));
    const auto* line = Object<dalvex::LineObject>("LINE2");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::vector<double>(line->ends, line->ends + 6), (std::vector<double>{0, 0, 0, 1, 1, 1}));

    EXPECT_EQ(Run("GetVelmar lineNameList"), 0);
    EXPECT_EQ(StringVariable("S_DrawObjects"), "LINE1;LINE2;");
    EXPECT_EQ(NumberVariable("V_NumDrawObjects"), 2);
    EXPECT_EQ(Run("GetVelmar ovalNameList"), 0);
    EXPECT_EQ(StringVariable("S_DrawObjects"), "");
    EXPECT_EQ(NumberVariable("V_NumDrawObjects"), 0);
}

TEST_F(DrawObjectKeywords, ReportsWithoutAnyObjectAreEmptyAndReportsBelongToGetVelmar) {
    ASSERT_EQ(Run("String S_DrawObjects = \"old\", S_DrawObjectSpecs = \"old\""), 0);
    EXPECT_EQ(Run("GetVelmar triangleNameList"), 0);
    EXPECT_EQ(StringVariable("S_DrawObjects"), "");
    EXPECT_EQ(NumberVariable("V_NumDrawObjects"), 0);
    EXPECT_EQ(Run("GetVelmar drawObjectSpecs(LINE0)=3"), 0);
    EXPECT_EQ(StringVariable("S_DrawObjectSpecs"), "");
    EXPECT_EQ(List(), nullptr);
    for (const char* report : {"lineNameList", "rectNameList", "rRectNameList", "ovalNameList",
                               "triangleNameList", "drawObjectSpecs(LINE0)", "annotationList"}) {
        EXPECT_EQ(Run(std::string("ModifyVelmar ") + report), 83) << report;
        EXPECT_EQ(Run(std::string("ModifyVelmar/Z ") + report), 0) << report;
    }
    EXPECT_EQ(Run("ModifyVelmar drawLine={0,0,0,1,1,1}"), 0);
    EXPECT_EQ(Run("GetVelmar drawObjectSpecs"), dalvex::kErrorNoSuchObject);
    EXPECT_EQ(Run("GetVelmar drawObjectSpecs(nobody)"), dalvex::kErrorNoSuchObject);
}

// Each bad keyword ends the command with its code and no object changes.
TEST_F(DrawObjectKeywords, AMalformedKeywordGivesItsCodeAndChangesNoObject) {
    ASSERT_NO_FATAL_FAILURE(OneOfEach());
    const struct {
        const char* keyword;
        int32_t code;
    } cases[] = {
        {"drawLine(a={0,0,0,1,1,1}", 1004},
        {"drawTriangle(t=1", 1004},
        {"drawLine(A)=(0,0,0,1,1,1)", 150},
        {"rectFillRGB=(0,0,65535)", 150},
        {"arrowSpecs=5", 150},
        {"moveAnnotation=5", 150},
        {"drawLine(A)", 3},
        {"drawLine(A) {0,0,0,1,1,1}", 3},
        {"drawRect", 3},
        {"drawRRect(R9)", 3},
        {"drawOval,theta=5", 3},
        {"drawLineArrow(LINE0=1", 3},
        {"drawLineWidth(LINE0) 2", 3},
        {"triangleOrder(TRIANGLE0) 1", 3},
        {"annotationFrame(a1)=2", 3},
        {"annotationFrame=-0.5", 3},
        {"drawLineWidth(line9)=2", 10032},
        {"drawLineArrow(nobody)=1", 10032},
        {"killTriangle(nobody)", 10032},
        {"drawRect(LINE0)={1,1,1,2,2,2,3,3,3,4,4,4}", 10031},
        {"drawLine(RECT0)={1,1,1,2,2,2}", 10031},
        {"drawTriangle(OVAL0)={1,1,1,2,2,2,3,3,3}", 10031},
        {"drawOval(TRIANGLE0)={1,1,1,2,2,2,3,3,3,4,4,4}", 10031},
    };
    const std::string before = AllSpecs();
    for (const auto& c : cases) {
        EXPECT_EQ(Run(std::string("ModifyVelmar ") + c.keyword), c.code) << c.keyword;
        EXPECT_EQ(AllSpecs(), before) << c.keyword;
    }
    // A list one number short is the host's error of the missing comma.
    EXPECT_NE(Run("ModifyVelmar drawLine={0,0,0,1,1}"), 0);
    EXPECT_EQ(AllSpecs(), before);
}

TEST_F(DrawObjectKeywords, NamesAreStoredInUpperCaseAndFoundInAnyCase) {
    EXPECT_EQ(Run("ModifyVelmar drawLine(line0)={0,0,0,1,1,1}"), 0);
    EXPECT_EQ(NamesInList(), (std::vector<std::string>{"LINE0"}));
    EXPECT_EQ(Run("ModifyVelmar drawLineWidth(line0)=2"), 0);
    EXPECT_EQ(Object<dalvex::LineObject>("LINE0")->penWidth, 2);
    // The name in another case is the same object: it is moved, not made again.
    EXPECT_EQ(Run("ModifyVelmar drawLine(Line0)={0,0,0,2,2,2}"), 0);
    EXPECT_EQ(NamesInList(), (std::vector<std::string>{"LINE0"}));
    EXPECT_EQ(static_cast<dalvex::LineObject*>(List()->First())->ends[3], 2);
    // A name of another kind's object is taken in any case.
    EXPECT_EQ(Run("ModifyVelmar drawRect(line0)={1,1,1,2,2,2,3,3,3,4,4,4}"), dalvex::kErrorDuplicateName);
    EXPECT_EQ(Run("ModifyVelmar killRect(line0)"), 0);
    EXPECT_EQ(NamesInList().size(), 1u);
    EXPECT_EQ(Run("ModifyVelmar killLine(lInE0)"), 0);
    EXPECT_TRUE(NamesInList().empty());
}

TEST_F(DrawObjectKeywords, AttributesWithoutANameGoToEveryObjectOfTheirKinds) {
    ASSERT_NO_FATAL_FAILURE(OneOfEach());
    EXPECT_EQ(Run("ModifyVelmar drawLineWidth=2"), 0);
    for (DrawObject* o = List()->First(); o != nullptr; o = o->next) EXPECT_EQ(o->penWidth, 2) << o->name;
    EXPECT_EQ(Run("ModifyVelmar rectFillRGB={0,0,65535}, ovalFrameRGB={70000,1.9,-1}"), 0);
    for (const char* shape : {"RECT0", "RRECT0", "OVAL0"}) {
        const auto* s = Object<dalvex::ShapeObject>(shape);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->fillColor.blue, 65535) << shape;
        // Each component keeps the low 16 bits of its integer part.
        EXPECT_EQ(s->frameColor.red, 70000 - 65536) << shape;
        EXPECT_EQ(s->frameColor.green, 1) << shape;
        EXPECT_EQ(s->frameColor.blue, 65535) << shape;
    }
    EXPECT_EQ(Object<dalvex::TriangleObject>("TRIANGLE0")->fillColor.blue, 0);
    // The line's colour keyword also colours both arrow heads.
    const auto* line = Object<dalvex::LineObject>("LINE0");
    EXPECT_EQ(line->frameColor.red, 4464);
    EXPECT_EQ(line->startArrowColor.red, 4464);
    EXPECT_EQ(line->endArrowColor.green, 1);

    // Line-only and triangle-only attributes by "*".
    EXPECT_EQ(Run("ModifyVelmar drawLineArrow=3, arrowSpecs={12.9,4}, triangleLineWidth=5, objectFillType=3"), 0);
    EXPECT_EQ(line->arrows, 3);
    EXPECT_EQ(line->arrowLength, 12);
    EXPECT_EQ(line->arrowHalfWidth, 4);
    EXPECT_EQ(line->penWidth, 2);
    EXPECT_EQ(Object<dalvex::TriangleObject>("TRIANGLE0")->penWidth, 5);
    EXPECT_EQ(Object<dalvex::TriangleObject>("TRIANGLE0")->fillType, 3);
    EXPECT_EQ(Object<dalvex::ShapeObject>("OVAL0")->fillType, 3);
    // A named object of another kind is left alone without an error.
    EXPECT_EQ(Run("ModifyVelmar rectFillRGB(TRIANGLE0)={1,2,3}, drawLineArrow(RECT0)=1"), 0);
    EXPECT_EQ(Object<dalvex::TriangleObject>("TRIANGLE0")->fillColor.red, 0);
}

TEST_F(DrawObjectKeywords, OrdersAndKillsFollowTheirNamePart) {
    ASSERT_NO_FATAL_FAILURE(OneOfEach());
    // Without a name the "=" of an order keyword may be left out.
    EXPECT_EQ(Run("ModifyVelmar rectOrder 1"), 0);
    for (DrawObject* o = List()->First(); o != nullptr; o = o->next)
        EXPECT_EQ(dalvex::OrderOfFlags(o->flags), 1) << o->name;
    EXPECT_EQ(Run("ModifyVelmar drawLineOrder(LINE0)=0, ovalOrder(OVAL0)=2, triangleOrder(TRIANGLE0)=7"), 0);
    EXPECT_EQ(Object<dalvex::LineObject>("LINE0")->flags, dalvex::kObjectLine);
    EXPECT_EQ(Object<dalvex::ShapeObject>("OVAL0")->flags, dalvex::kObjectOval | dalvex::kOrderInFront);
    EXPECT_EQ(Object<dalvex::TriangleObject>("TRIANGLE0")->flags, dalvex::kObjectTriangle);

    // killTriangle needs no "=", and the next keyword follows.
    EXPECT_EQ(Run("ModifyVelmar killTriangle(TRIANGLE0), killRect(LINE0), drawLineWidth=4"), 0);
    EXPECT_EQ(NamesInList(), (std::vector<std::string>{"LINE0", "RECT0", "RRECT0", "OVAL0"}));
    EXPECT_EQ(Object<dalvex::LineObject>("LINE0")->penWidth, 4);
    EXPECT_EQ(Run("ModifyVelmar drawLine={0,0,0,1,1,1}, killLine"), 0);
    EXPECT_EQ(NamesInList(), (std::vector<std::string>{"RECT0", "RRECT0", "OVAL0"}));
    EXPECT_EQ(Run("ModifyVelmar killRRect(RRECT0), killOval"), 0);
    EXPECT_EQ(NamesInList(), (std::vector<std::string>{"RECT0"}));
}

TEST_F(DrawObjectKeywords, AnotherShapeKindKeepsTheObjectAndNewTriangleVerticesResetIt) {
    ASSERT_NO_FATAL_FAILURE(OneOfEach());
    ASSERT_EQ(Run("ModifyVelmar rectFrameRGB(RECT0)={1,2,3}, rectFillRGB(RECT0)={4,5,6}, rectOrder(RECT0)=1"), 0);
    ASSERT_EQ(Run("ModifyVelmar drawOval(RECT0)={9,9,9,8,8,8,7,7,7,6,6,6}"), 0);
    const auto* oval = Object<dalvex::ShapeObject>("RECT0");
    ASSERT_NE(oval, nullptr);
    EXPECT_EQ(oval->flags, dalvex::kObjectOval | dalvex::kOrderBehind);
    EXPECT_EQ(oval->frameColor.blue, 3);
    EXPECT_EQ(oval->fillColor.red, 4);
    EXPECT_EQ(oval->x[0], 9);
    EXPECT_EQ(oval->z[3], 6);
    EXPECT_EQ(NamesInList()[1], "RECT0");

    ASSERT_EQ(Run("ModifyVelmar triangleLineWidth(TRIANGLE0)=3, triangleFrameRGB(TRIANGLE0)={1,1,1}"), 0);
    ASSERT_EQ(Run("ModifyVelmar triangleFillRGB(TRIANGLE0)={2,2,2}, objectFillType(TRIANGLE0)=2"), 0);
    ASSERT_EQ(Run("ModifyVelmar triangleOrder(TRIANGLE0)=0, drawTriangle(TRIANGLE0)={1,2,3,4,5,6,7,8,9}"), 0);
    const auto* t = Object<dalvex::TriangleObject>("TRIANGLE0");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->flags, dalvex::kObjectTriangle | dalvex::kOrderInFront);
    EXPECT_EQ(t->frameColor.red, 0);
    EXPECT_EQ(t->fillColor.red, 0);
    EXPECT_EQ(t->fillType, dalvex::kFillFrame);
    EXPECT_EQ(t->penWidth, 3);
    EXPECT_EQ(t->y[2], 8);
}

TEST_F(DrawObjectKeywords, TheDescriptionOfALineHasNineItemsWithTheArrowTwice) {
    ASSERT_EQ(Run("ModifyVelmar drawLine(L)={0,0.5,0,1,1e-07,100000}, drawLineArrow(L)=2, arrowSpecs(L)={10,4}"), 0);
    ASSERT_EQ(Run("ModifyVelmar startArrowRGB(L)={65535,0,0}, drawLineWidth(L)=1.5"), 0);
    ASSERT_EQ(Run("GetVelmar drawObjectSpecs(L)"), 0);
    EXPECT_EQ(StringVariable("S_DrawObjectSpecs"),
              "drawLine(L)={0,0.5,0,1,1e-07,100000};drawLineWidth(L)=1.5;drawLineRGB(L)={0,0,0};"
              "drawLineArrow(L)=2;startArrowRGB(L)={65535,0,0};endArrowRGB(L)={0,0,0};arrowSpecs(L)={10,4};"
              "drawLineArrow(L)=2;drawLineOrder(L)=2;");
    ASSERT_EQ(Run("ModifyVelmar drawRRect(R)={1,2,3,4,5,6,7,8,9,10,11,12}, rrectOrder(R)=1"), 0);
    ASSERT_EQ(Run("GetVelmar drawObjectSpecs(R)"), 0);
    EXPECT_EQ(StringVariable("S_DrawObjectSpecs"),
              "drawRRect(R)={1,2,3,4,5,6,7,8,9,10,11,12};rrectLineWidth(R)=1;rrectFrameRGB(R)={0,0,0};"
              "rrectFillRGB(R)={0,0,0};OBJECTFILLTYPE(R)=1;rRectOrder(R)=1;");
    ASSERT_EQ(Run("ModifyVelmar drawTriangle(T)={1,2,3,4,5,6,7,8,9}"), 0);
    ASSERT_EQ(Run("GetVelmar drawObjectSpecs(T)"), 0);
    EXPECT_EQ(StringVariable("S_DrawObjectSpecs"),
              "drawTriangle(T)={1,2,3,4,5,6,7,8,9};TriangleLineWidth(T)=1;triangleFrameRGB(T)={0,0,0};"
              "triangleFillRGB(T)={0,0,0};objectFillType(T)=1;triangleOrder(T)=2;");

    // Nine items repeating a long name make a long text, which is kept whole.
    const std::string n(31, 'Q'), x = "-1.23457e-07", white = "{65535,65535,65535}", most = "-2147483648";
    const std::string ends = "{" + x + "," + x + "," + x + "," + x + "," + x + "," + x + "}";
    ASSERT_EQ(Run("ModifyVelmar drawLine(" + n + ")=" + ends + ", drawLineRGB(" + n + ")=" + white), 0);
    ASSERT_EQ(Run("ModifyVelmar drawLineWidth(" + n + ")=" + x + ", drawLineArrow(" + n + ")=" + most), 0);
    ASSERT_EQ(Run("ModifyVelmar arrowSpecs(" + n + ")={" + most + "," + most + "}"), 0);
    ASSERT_EQ(Run("GetVelmar drawObjectSpecs(" + n + ")"), 0);
    const std::string text = "drawLine(" + n + ")=" + ends + ";drawLineWidth(" + n + ")=" + x + ";drawLineRGB(" + n +
                             ")=" + white + ";drawLineArrow(" + n + ")=" + most + ";startArrowRGB(" + n + ")=" + white +
                             ";endArrowRGB(" + n + ")=" + white + ";arrowSpecs(" + n + ")={" + most + "," + most +
                             "};drawLineArrow(" + n + ")=" + most + ";drawLineOrder(" + n + ")=2;";
    EXPECT_GT(text.size(), 600u);
    EXPECT_EQ(StringVariable("S_DrawObjectSpecs"), text);
}

// Arrow sizes past 32 bits stay as large as they go, not wrapped round to a
// small or negative head (1e10 would wrap to 1410065408, 3e9 to a negative
// length); a line far too short for such heads is drawn as its square.
TEST_F(DrawObjectKeywords, ArrowSpecsPast32BitsAreHeldToTheirEnds) {
    const struct {
        const char* specs;
        const char* kept;
    } cases[] = {
        {"{1e10,-1e10}", "{2147483647,-2147483648}"},
        {"{3e9,4294967299}", "{2147483647,2147483647}"},
        {"{-2147483648.5,2147483647.9}", "{-2147483648,2147483647}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.specs);
        ASSERT_EQ(Run(std::string("ModifyVelmar drawLine(A)={0,0,0,1,1,1}, arrowSpecs(A)=") + c.specs), 0);
        ASSERT_EQ(Run("GetVelmar drawObjectSpecs(A)"), 0);
        const std::string specs = StringVariable("S_DrawObjectSpecs");
        EXPECT_NE(specs.find(std::string("arrowSpecs(A)=") + c.kept + ";"), std::string::npos) << specs;
    }
}

// A fill type, annotation size or colour mode past 32 bits stays as large
// (or as low) as 32 bits go, not wrapped round to a small number that means
// something else: 4294967298 is not fill type 2, 4294967306 not size 10,
// 4294967297 not the opaque mode 1.
TEST_F(DrawObjectKeywords, NumbersPast32BitsAreHeldToTheEndsOfTheRange) {
    ASSERT_EQ(Run("ModifyVelmar drawRect={0,0,0,1,0,0,1,1,0,0,1,0}, drawTriangle={0,0,0,1,0,0,0,1,0}"), 0);
    ASSERT_EQ(Run("ModifyVelmar addAnnotation(A1)=\"one\""), 0);
    auto notes = Annotations();
    ASSERT_EQ(notes.size(), 1u);
    dalvex::Annotation* a = notes[0];
    const struct {
        const char* number;
        int32_t held;
    } cases[] = {
        {"4294967298", INT32_MAX}, {"1e300", INT32_MAX},      {"-4294967295", INT32_MIN},
        {"-1e300", INT32_MIN},     {"2147483647.9", INT32_MAX}, {"3.9", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const std::string n = c.number;
        ASSERT_EQ(Run("ModifyVelmar objectFillType(RECT0)=" + n + ", objectFillType(TRIANGLE0)=" + n), 0);
        EXPECT_EQ(Object<dalvex::ShapeObject>("RECT0")->fillType, c.held);
        EXPECT_EQ(Object<dalvex::TriangleObject>("TRIANGLE0")->fillType, c.held);
        ASSERT_EQ(Run("GetVelmar drawObjectSpecs(RECT0)"), 0);
        EXPECT_NE(StringVariable("S_DrawObjectSpecs").find("OBJECTFILLTYPE(RECT0)=" + std::to_string(c.held) + ";"),
                  std::string::npos)
            << StringVariable("S_DrawObjectSpecs");
        ASSERT_EQ(Run("ModifyVelmar annotationSize(A1)=" + n + ", annotationColorMode(A1)=" + n), 0);
        EXPECT_EQ(a->size, c.held);
        EXPECT_EQ(a->flags, c.held);
    }
}

// An annotation is drawn at a size the host's text routines take: one past
// their 16 bits is drawn at the largest, not at the size its low bits give.
TEST_F(DrawObjectKeywords, AnAnnotationSizePast16BitsIsDrawnAtTheLargestTextSize) {
    ASSERT_EQ(Run("ModifyVelmar addAnnotation(A1)=\"one\""), 0);
    auto notes = Annotations();
    ASSERT_EQ(notes.size(), 1u);
    auto height = [&](const char* size) {
        EXPECT_EQ(Run(std::string("ModifyVelmar annotationSize(A1)=") + size), 0);
        return notes[0]->rect.bottom - notes[0]->rect.top;
    };
    const int small = height("10"), largest = height("32767");
    EXPECT_LT(small, largest);
    for (const char* size : {"65546", "2147483647", "4294967306"}) EXPECT_EQ(height(size), largest) << size;
}

TEST_F(DrawObjectKeywords, RecreationLinesRebuildTheObjectsInAnotherWindow) {
    ASSERT_NO_FATAL_FAILURE(OneOfEach());
    ASSERT_EQ(Run("ModifyVelmar drawLineArrow(LINE0)=1, endArrowRGB(LINE0)={9,8,7}, drawLineOrder(LINE0)=0"), 0);
    ASSERT_EQ(Run("ModifyVelmar ovalOrder(OVAL0)=1, objectFillType(RECT0)=3, triangleFillRGB(TRIANGLE0)={5,5,5}"), 0);
    ASSERT_EQ(Run("ModifyVelmar drawLine(" + std::string(31, 'N') + ")={1,2,3,4,5,6}"), 0);
    dalvex::MacroText macro;
    ASSERT_EQ(macro.Begin(), 0);
    ASSERT_EQ(List()->WriteRecreation(macro), 0);
    const std::string text = macro.Text();
    EXPECT_EQ(text.substr(0, text.find('\r')),
              "\tModifyVelmar drawLine(LINE0)={0,0,0,1,1,1},drawLineWidth(LINE0)=1,drawLineRGB(LINE0)={0,0,0},"
              "drawLineArrow(LINE0)=1,startArrowRGB(LINE0)={0,0,0},endArrowRGB(LINE0)={9,8,7},"
              "arrowSpecs(LINE0)={8,3},drawLineArrow(LINE0)=1,drawLineOrder(LINE0)=0,");

    // The lines run in a new window make the same objects.
    const std::string before = AllSpecs();
    ASSERT_EQ(Run("CreateVelmar"), 0);
    dalvex::PlotWindow* second = dalvex::CurrentWindow();
    ASSERT_NE(second, window_);
    size_t lines = 0;
    for (size_t at = 0; at < text.size(); ++lines) {
        const size_t end = text.find('\r', at);
        ASSERT_NE(end, std::string::npos);
        ASSERT_EQ(Run(text.substr(at + 1, end - at - 1)), 0) << text.substr(at, end - at);
        at = end + 1;
    }
    EXPECT_EQ(lines, 6u);
    window_ = second;
    EXPECT_EQ(AllSpecs(), before);
}

// A settings record of a bytes holding the fields at their offsets.
std::vector<uint8_t> Record(size_t size, int32_t flags, const char* name) {
    std::vector<uint8_t> r(size, 0xEE);
    std::memcpy(r.data(), &flags, 4);
    std::memset(r.data() + 8, 0, 32);
    std::memcpy(r.data() + 8, name, std::strlen(name));
    return r;
}
template <class T>
void Put(std::vector<uint8_t>& r, size_t offset, const T& value) {
    std::memcpy(r.data() + offset, &value, sizeof value);
}
void PutDoubles(std::vector<uint8_t>& r, size_t offset, std::initializer_list<double> values) {
    for (double v : values) {
        Put(r, offset, v);
        offset += 8;
    }
}

TEST_F(DrawObjectKeywords, RecordsOfTheThreeLayoutsBecomeObjectsAtTheEnd) {
    ASSERT_EQ(Run("ModifyVelmar drawLine(first)={0,0,0,1,1,1}"), 0);
    dalvex::PlotView* view = window_->plotView;

    std::vector<uint8_t> line = Record(184, dalvex::kObjectLine | dalvex::kOrderBehind, "first");
    Put(line, 40, 2.5);
    Put(line, 48, dalvex::RGB16{1, 2, 3});
    PutDoubles(line, 96, {1, 2, 3, 4, 5, 6});
    Put(line, 144, int32_t(3));
    Put(line, 148, int32_t(11));
    Put(line, 152, int32_t(5));
    Put(line, 156, dalvex::RGB16{7, 8, 9});
    Put(line, 162, dalvex::RGB16{10, 11, 12});
    // Read from a place no double is aligned at.
    std::vector<uint8_t> shifted(1, 0);
    shifted.insert(shifted.end(), line.begin(), line.end());
    EXPECT_EQ(window_->ReadDrawObject(shifted.data() + 1, 184), 0);

    std::vector<uint8_t> shape = Record(224, dalvex::kObjectRoundRect | dalvex::kOrderInFront, "Box 1");
    PutDoubles(shape, 96, {1, 2, 3, 4});
    PutDoubles(shape, 128, {5, 6, 7, 8});
    PutDoubles(shape, 160, {9, 10, 11, 12});
    Put(shape, 196, int32_t(2));
    Put(shape, 200, dalvex::RGB16{0, 0, 65535});
    EXPECT_EQ(view->ReadDrawObject(shape.data(), 224), 0);

    std::vector<uint8_t> triangle = Record(200, dalvex::kObjectTriangle, "tri");
    PutDoubles(triangle, 96, {1, 2, 3});
    PutDoubles(triangle, 120, {4, 5, 6});
    PutDoubles(triangle, 144, {7, 8, 9});
    Put(triangle, 168, int32_t(3));
    Put(triangle, 172, dalvex::RGB16{4, 4, 4});
    // An item shorter than its kind's record is damaged: no object comes
    // from it (it answers 0, as the block reader goes on with the rest).
    EXPECT_EQ(view->ReadDrawObject(triangle.data(), 160), 0);
    EXPECT_EQ(NamesInList(), (std::vector<std::string>{"FIRST", "LINE1", "RRECT0"}));
    EXPECT_EQ(view->ReadDrawObject(triangle.data(), 200), 0);
    // A word of no kind makes nothing; two kinds give the first.
    std::vector<uint8_t> none = Record(200, 0x800, "none");
    EXPECT_EQ(view->ReadDrawObject(none.data(), 200), 0);
    std::vector<uint8_t> both = Record(224, dalvex::kObjectOval | dalvex::kObjectRect | 0x4000, "both");
    EXPECT_EQ(view->ReadDrawObject(both.data(), 224), 0);

    // Names as stored; a stored name that is no standard one ("Box 1"), or
    // that another object has in any case ("first" beside FIRST), gives way
    // to a fresh one.
    EXPECT_EQ(NamesInList(), (std::vector<std::string>{"FIRST", "LINE1", "RRECT0", "tri", "both"}));
    const auto* l = Object<dalvex::LineObject>("LINE1");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->flags, dalvex::kObjectLine | dalvex::kOrderBehind);
    EXPECT_EQ(l->penWidth, 2.5);
    EXPECT_EQ(l->frameColor.blue, 3);
    EXPECT_EQ(std::vector<double>(l->ends, l->ends + 6), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(l->arrows, 3);
    EXPECT_EQ(l->arrowLength, 11);
    EXPECT_EQ(l->arrowHalfWidth, 5);
    EXPECT_EQ(l->startArrowColor.green, 8);
    EXPECT_EQ(l->endArrowColor.blue, 12);
    const auto* s = Object<dalvex::ShapeObject>("RRECT0");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->flags, dalvex::kObjectRoundRect | dalvex::kOrderInFront);
    EXPECT_EQ(s->y[3], 8);
    EXPECT_EQ(s->z[0], 9);
    EXPECT_EQ(s->fillType, 2);
    EXPECT_EQ(s->fillColor.blue, 65535);
    const auto* t = Object<dalvex::TriangleObject>("tri");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->flags, dalvex::kObjectTriangle);
    EXPECT_EQ(t->z[1], 8);
    EXPECT_EQ(t->z[2], 9);
    EXPECT_EQ(t->fillType, 3);
    EXPECT_EQ(t->fillColor.red, 4);
    EXPECT_EQ(Object<dalvex::ShapeObject>("both")->flags, dalvex::kObjectRect);

    // A second object of a stored name gets a name of its own, so that a
    // change by either name reaches its own object.
    EXPECT_EQ(view->ReadDrawObject(triangle.data(), 200), 0);
    EXPECT_EQ(NamesInList().back(), "TRIANGLE1");
    dalvex::DrawObjectValue two;
    two.number = 2;
    two.integer = 2;
    EXPECT_EQ(view->drawObjects->SetAttribute("TRI", dalvex::kAttrFillType, two), 0);
    EXPECT_EQ(Object<dalvex::TriangleObject>("tri")->fillType, 2);
    EXPECT_EQ(Object<dalvex::TriangleObject>("triangle1")->fillType, 3);
}

TEST_F(DrawObjectKeywords, AnObjectThatCannotBeHadGivesOneAndTheListStaysAsItWas) {
    ASSERT_EQ(Run("ModifyVelmar drawLine={0,0,0,1,1,1}"), 0);
    const std::string before = AllSpecs();
    FailPtrOfSize(int32_t(sizeof(dalvex::ShapeObject)));
    EXPECT_EQ(Run("ModifyVelmar drawRect={0,0,0,1,0,0,1,1,0,0,1,0}"), 1);
    ServeAllocations();
    EXPECT_EQ(AllSpecs(), before);
}

// The LOGFONT the edit dialog starts from follows the font and size
// keywords; what else a font chosen in the dialog set stays.
TEST_F(DrawObjectKeywords, AnnotationFontKeywordsKeepTheDialogsFontInStep) {
    ASSERT_EQ(Run("ModifyVelmar addAnnotation(A1)=\"one\""), 0);
    auto notes = Annotations();
    ASSERT_EQ(notes.size(), 1u);
    dalvex::Annotation* a = notes[0];
    a->fontDescription.lfWeight = 600;
    a->fontDescription.lfCharSet = 0;
    EXPECT_EQ(Run("ModifyVelmar annotationFont(A1)=\"Courier New\", annotationSize(A1)=10"), 0);
    EXPECT_STREQ(a->fontDescription.lfFaceName, "Courier New");
    // 10 points at 96 dots per inch: 13.3 pixels, the nearest 13.
    EXPECT_EQ(a->fontDescription.lfHeight, -13);
    EXPECT_EQ(a->fontDescription.lfWeight, 600);
    EXPECT_EQ(a->fontDescription.lfCharSet, 0);
    // A name the host has no font for gives number 0, shown as Geneva.
    EXPECT_EQ(Run("ModifyVelmar annotationFont(A1)=\"No Such Face\""), 0);
    EXPECT_EQ(a->font, 0);
    EXPECT_STREQ(a->fontDescription.lfFaceName, "Geneva");
    // Sizes at the ends of the range are held to what a height holds.
    EXPECT_EQ(Run("ModifyVelmar annotationSize(A1)=2147483647"), 0);
    EXPECT_EQ(a->fontDescription.lfHeight, -INT32_MAX);
    EXPECT_EQ(Run("ModifyVelmar annotationSize(A1)=-2147483648"), 0);
    EXPECT_EQ(a->fontDescription.lfHeight, INT32_MAX);
    EXPECT_EQ(Run("ModifyVelmar annotationSize(A1)=-9"), 0);
    EXPECT_EQ(a->fontDescription.lfHeight, 12);
}

TEST_F(DrawObjectKeywords, AnnotationKeywordsNameMoveAndCheckTheirItems) {
    ASSERT_EQ(Run("ModifyVelmar addAnnotation(A1)=\"one\", addAnnotation \"x\\ty\""), 0);
    auto notes = Annotations();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_STREQ(notes[0]->Name(), "A1");
    EXPECT_STREQ(notes[1]->Name(), "Lable1");
    EXPECT_STREQ(notes[1]->Text(), "x\ty");
    EXPECT_EQ(Run("ModifyVelmar annotationFrame(A1)=2"), 3);
    EXPECT_EQ(Run("ModifyVelmar annotationFrame(A1)=1, annotationSize(A1)=14, annotationRGB={1,2,3}"), 0);
    EXPECT_EQ(notes[0]->size, 14);
    EXPECT_EQ(notes[1]->size, 9);
    EXPECT_EQ(notes[1]->textColor.blue, 3);
    EXPECT_EQ(Run("ModifyVelmar annotationFont(nobody)=\"Courier\""), dalvex::kErrorNoSuchObject);

    // "()" names no annotation: every one moves.
    const HostRect r = window_->plotView->plotRect;
    EXPECT_EQ(Run("ModifyVelmar moveAnnotation()={5,6}"), 0);
    for (auto* a : notes) {
        EXPECT_DOUBLE_EQ(a->posX, r.left + 5) << a->Name();
        EXPECT_DOUBLE_EQ(a->posY, r.top + 6) << a->Name();
    }
    EXPECT_EQ(Run("ModifyVelmar moveAnnotation(Lable1)={20,30}"), 0);
    EXPECT_DOUBLE_EQ(notes[1]->posX, r.left + 20);
    EXPECT_DOUBLE_EQ(notes[0]->posX, r.left + 5);

    EXPECT_EQ(Run("GetVelmar annotationList"), 0);
    EXPECT_EQ(StringVariable("S_LabelNames"), "A1;Lable1;");
    EXPECT_EQ(Run("ModifyVelmar killAnnotation(A1)"), 0);
    EXPECT_EQ(Annotations().size(), 1u);
    // Annotations are no drawing objects.
    EXPECT_EQ(List(), nullptr);
}

// Moves past the host's 16-bit coordinates: the item keeps the position it
// was given, and its rectangle stops at the edge of the range (less the room
// of its frame) with its size kept, on whichever side the move went; a move
// back puts it where its position is again.
TEST_F(DrawObjectKeywords, AnAnnotationMovedFarOutStopsAtTheEdgeOfTheCoordinates) {
    ASSERT_EQ(Run("ModifyVelmar addAnnotation(A1)=\"far\""), 0);
    dalvex::Annotation* a = Annotations().at(0);
    const HostRect r = window_->plotView->plotRect;
    const int width = a->rect.right - a->rect.left, height = a->rect.bottom - a->rect.top;
    constexpr int16_t kLowest = INT16_MIN + 2, kHighest = INT16_MAX - 2;
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    const double nearLargest = 2147483640.0 - r.top;  // a position just short of the largest 32-bit integer
    const struct {
        std::string move;
        double dx, dy;
        int16_t left, top;  // where the rectangle ends
    } cases[] = {
        {"{0,-2147483649}", 0, -2147483649.0, int16_t(r.left), kLowest},
        {"{2147483648,10}", 2147483648.0, 10, int16_t(kHighest - width), int16_t(r.top + 10)},
        {"{-40000,40000}", -40000, 40000, kLowest, int16_t(kHighest - height)},
        {"{30,20}", 30, 20, int16_t(r.left + 30), int16_t(r.top + 20)},
        {"{0," + std::to_string(int64_t(nearLargest)) + "}", 0, nearLargest, int16_t(r.left), int16_t(kHighest - height)},
        // Beyond a 64-bit integer (and past where a double keeps the
        // pixels of a move back).
        {"{-1e300,1e300}", -1e300, 1e300, kLowest, int16_t(kHighest - height)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.move);
        ASSERT_EQ(Run("ModifyVelmar moveAnnotation(A1)=" + c.move), 0);
        EXPECT_DOUBLE_EQ(a->posX, r.left + c.dx);
        EXPECT_DOUBLE_EQ(a->posY, r.top + c.dy);
        EXPECT_EQ(a->rect.left, c.left);
        EXPECT_EQ(a->rect.top, c.top);
        EXPECT_EQ(a->rect.right - a->rect.left, width);
        EXPECT_EQ(a->rect.bottom - a->rect.top, height);
        // The frame goes with it, 2 pixels round it.
        EXPECT_EQ(a->frameRect.left, a->rect.left - 2);
        EXPECT_EQ(a->frameRect.top, a->rect.top - 2);
        EXPECT_EQ(a->frameRect.right, a->rect.right + 2);
        EXPECT_EQ(a->frameRect.bottom, a->rect.bottom + 2);
    }
}

}  // namespace
}  // namespace dalvex_test
