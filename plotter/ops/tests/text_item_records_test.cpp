// Annotations and pictures pasted from clipboard blocks, the recreation
// lines of annotations, and the Annotation button's new annotation.
#include "dalvex_test_host.h"
#include "experiment_block_builder.h"
#include "macro_text.h"

#include <orvik_host_drawing.h>

#include <cmath>
#include <cstring>
#include <string>

namespace dalvex_test {
namespace {

using dalvex::Annotation;
using dalvex::TextItem;

// Feeds hand-built clipboard blocks, attributes and a cancelled dialog to the text item list of a
// plot window, then checks the resulting items and the macro text written for them. Paste puts a
// block in a handle and passes it to the list, At picks an item by its position, and Lines runs
// the view's recreation writer. The list belongs to the window's plot view and lasts for a whole
// test, so cases that share a test must empty it between runs.
class TextItemRecords : public DalvexWindowHost {
protected:
    dalvex::TextItemList& List() { return *window_->plotView->textItems; }
    int32_t Paste(const Bytes& block, Point mouse = {200, 100}) {
        Handle h = NewHandle(int32_t(block.size()));
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!block.empty()) std::memcpy(*h, block.data(), block.size());
        const int32_t result = List().Paste(h, mouse, window_->plotView->plotRect);
        // The handle is freed as soon as Paste returns, so pasted items must not depend on it.
        DisposeHandle(h);
        return result;
    }
    // Walks on from the first node and gives null past the end, so check Count before using the
    // result.
    TextItem* At(int index) {
        dalvex::TextItemNode* n = List().First();
        while (n != nullptr && index-- > 0) n = n->next;
        return n != nullptr ? n->item : nullptr;
    }
    // The annotation lines of the window's recreation macro.
    std::string Lines() {
        dalvex::MacroText macro;
        // EXPECT, because ASSERT returns without a value and does not compile in a function that
        // returns a string.
        EXPECT_EQ(macro.Begin(), 0);
        EXPECT_EQ(window_->plotView->WriteRecreation(macro), 0);
        return macro.Text();
    }
};

TEST_F(TextItemRecords, AnotherClipboardVersionAddsNothing) {
    EXPECT_EQ(Paste(BuildClipboardBlock({ClipItem{}}, 2)), -1);
    EXPECT_EQ(Paste({}), -1);
    EXPECT_EQ(List().Count(), 0);
}

TEST_F(TextItemRecords, PastedItemsKeepTheirOffsetsFromTheFirstWhichLandsAtTheMouse) {
    ClipItem a{2, 10, 10, "one"}, b{2, 30, 10, "two"}, skip{3}, c{2, 10, 50, "three"}, picture{1, 40, 20};
    // Kind 3 is passed over with its 30 bytes and the paste goes on, while kind 7 in the next test
    // ends it.
    skip.raw = Bytes(30, 0xCC);
    ASSERT_EQ(Paste(BuildClipboardBlock({a, b, skip, c, picture}), Point{100, 200}), 0);
    ASSERT_EQ(List().Count(), 4);
    // Point holds the vertical part first, so the mouse is at x 200, y 100. The picture at (40,
    // 20) lies (30, 10) from the first item's (10, 10) and lands at (230, 110).
    const double expected[4][2] = {{200, 100}, {220, 100}, {200, 140}, {230, 110}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(At(i)->posX, expected[i][0]) << i;
        EXPECT_EQ(At(i)->posY, expected[i][1]) << i;
        EXPECT_EQ(At(i)->rect.left, int(expected[i][0])) << i;
    }
    EXPECT_STREQ(static_cast<Annotation*>(At(2))->Text(), "three");
    EXPECT_EQ(static_cast<Annotation*>(At(0))->size, 10);
    HostRect frame{};
    ASSERT_EQ(At(3)->GetBounds(&frame), 0);
    EXPECT_EQ(frame.right - frame.left, 30);
    EXPECT_EQ(frame.bottom - frame.top, 20);
}

TEST_F(TextItemRecords, AClipboardBlockThatDoesNotHoldWhatItSaysStopsThePasteKeepingTheItemsBefore) {
    const size_t handles = host().Memory().LiveHandleCount();
    struct Case {
        const char* what;
        ClipItem bad;
        int32_t textLength;  // written over the bad item's length when >= 0
    } cases[] = {
        {"text longer than the data", ClipItem{2, 0, 0, "abc"}, 1000},
        {"negative text length", ClipItem{2, 0, 0, "abc"}, -5},
        {"annotation shorter than its head", ClipItem{2}, -1},
        {"picture without a frame", ClipItem{1}, -1},
        {"unknown kind", ClipItem{7}, -1},
        {"a position beyond the port's pixels", ClipItem{2, 1e12, 0, "far"}, -1},
        {"a position that is no number", ClipItem{2, 0, std::nan(""), "nan"}, -1},
    };
    cases[2].bad.raw = Bytes(50, 0);
    cases[3].bad.raw = Bytes(48, 0);
    cases[4].bad.raw = Bytes(80, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes block = BuildClipboardBlock({ClipItem{2, 0, 0, "kept"}, c.bad, ClipItem{2, 5, 5, "after"}});
        // Only -1 leaves the length as built; -5 is written too, as the negative case needs.
        if (c.textLength != -1) {
            // The leading 4 bytes, then the first item's 12 byte header, 76 byte head and the 4
            // characters of "kept", then the second header: 108. The length is the last field of
            // the head, at 108 + 72 = 180.
            const size_t secondData = 4 + 12 + 76 + 4 + 12;
            std::memcpy(&block[secondData + 72], &c.textLength, 4);
        }
        // A paste that stops early still returns 0, so only the count shows that "after" was not
        // reached.
        EXPECT_EQ(Paste(block), 0);
        ASSERT_EQ(List().Count(), 1);
        EXPECT_STREQ(static_cast<Annotation*>(At(0))->Text(), "kept");
        List().DeleteAll();
    }
    // A block cut short anywhere reads nothing beyond itself.
    const Bytes whole = BuildClipboardBlock({ClipItem{2, 0, 0, "first"}, ClipItem{1, 3, 3}, ClipItem{2, 1, 1, "x"}});
    // Every cut takes at least the last byte of the third item, so at most two items can be
    // complete.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        Bytes part(whole.begin(), whole.begin() + long(cut));
        Paste(part);
        EXPECT_LE(List().Count(), 2);
        List().DeleteAll();
    }
    EXPECT_EQ(host().Memory().LiveHandleCount(), handles);
}

TEST_F(TextItemRecords, AnAnnotationsLineEscapesItsTextAndGivesItsPlaceFromThePlotsCorner) {
    // The annotation keywords' own codes, with the view's inner plot
    // rectangle as the origin.
    HostRect origin = window_->plotView->GetImageRect();
    // The same origin has to serve here and in the recreation writer, or the {20,30} set below
    // would not come back as {20,30}.
    InsetRect(&origin, 1, 1);
    auto set = [&](int32_t code, dalvex::TextItemAttribute a) {
        // A failed ASSERT leaves only this lambda; the test itself goes on.
        ASSERT_EQ(List().SetAttribute("A1", code, a, origin), 0) << code;
    };
    dalvex::TextItemAttribute text, move, size, font, mode, back, fore;
    // After C++ unescaping this is a backslash and r, then two backslashes. Setting it turns them
    // into a carriage return and one backslash, and the recreation line escapes them again.
    text.text = "a\\rb\\\\c";
    move.values[0] = 20;
    move.values[1] = 30;
    size.values[0] = 14;
    font.text = "Courier";
    mode.values[0] = 1;
    back.colour = {1, 2, 3};
    fore.colour = {4, 5, 6};
    set(8, text);
    set(5, move);
    set(4, size);
    set(3, font);
    set(9, mode);
    set(1, back);
    set(2, fore);
    ASSERT_STREQ(static_cast<Annotation*>(At(0))->Text(), "a\rb\\c");
    EXPECT_EQ(Lines(),
              "\tModifyVelmar AddAnnotation(A1)=\"a\\rb\\\\c\",MoveAnnotation(A1)={20,30},AnnotationSize(A1)=14,"
              "AnnotationFont(A1)=\"Courier\",AnnotationColorMode(A1)=1,AnnotationBackRGB(A1)={1,2,3},"
              "AnnotationRGB(A1)={4,5,6},\r");
}

TEST_F(TextItemRecords, AfterAHundredEscapesFurtherQuotesBecomeQuestionMarks) {
    auto* a = new Annotation;
    a->SetName("Q");
    // One quote more than the 100 that get a backslash, so the last one shows the limit.
    a->SetText(std::string(101, '"').c_str());
    ASSERT_EQ(List().Append(a), 0);
    std::string expected = "\tModifyVelmar AddAnnotation(Q)=\"";
    for (int i = 0; i < 100; ++i) expected += "\\\"";
    expected += "?\",";
    // Only the start of the line is compared; the default attributes after the text are left open.
    EXPECT_EQ(Lines().compare(0, expected.size(), expected), 0) << Lines();
}

// A picture in a form this machine cannot draw is a grey box with nothing
// to bring back: no line.
TEST_F(TextItemRecords, APictureOfAnotherFormGivesNoLine) {
    ASSERT_EQ(Paste(BuildClipboardBlock({ClipItem{1, 0, 0}})), 0);
    ASSERT_EQ(List().Count(), 1);
    // Not even the ModifyVelmar prefix is written when no item has anything to say.
    EXPECT_EQ(Lines(), "");
}

TEST_F(TextItemRecords, TheAnnotationButtonKeepsNothingWhenItsDialogIsCancelled) {
    // The dialog's first run makes what later runs reuse; from then on a
    // cancelled one leaves nothing behind.
    EXPECT_EQ(window_->plotView->AddAnnotationInteractive(), 0);
    const size_t handles = host().Memory().LiveHandleCount();
    const size_t ptrs = host().Memory().LivePtrCount();
    // Cancelling is reported as 0, not as an error.
    EXPECT_EQ(window_->plotView->AddAnnotationInteractive(), 0);
    EXPECT_EQ(List().Count(), 0);
    EXPECT_EQ(host().Memory().LiveHandleCount(), handles);
    EXPECT_EQ(host().Memory().LivePtrCount(), ptrs);
}

}  // namespace
}  // namespace dalvex_test
