// The plot view's drawing objects and annotations as the keywords and the
// engine reach them: the view's members over its two lists, and the window's
// forwarders to its view.
#include "dalvex_errors.h"
#include "draw_objects.h"
#include "label_items.h"
#include "plot_view.h"
#include "plot_window.h"
#include "shared_routines.h"
#include "text_items.h"

#include <orvik/variables.h>
#include <orvik/waves.h>

#include <new>
#include <vector>

namespace dalvex {

// Makes the list on first use. The setters, the reader and the name maker come through here;
// drawing, killing, attributes and reports test drawObjects themselves, so that they create no
// list.
DrawObjectList* PlotView::EnsureDrawObjects() {
    if (drawObjects == nullptr) drawObjects = new DrawObjectList;
    return drawObjects;
}

// Without a list the transform is not kept for one made later.
void PlotView::SetDrawObjectTransform(const ObjectTransform& transform) {
    if (drawObjects != nullptr) drawObjects->SetTransform(transform);
}

void PlotView::DrawDrawObjects(int32_t orderMask) {
    if (drawObjects != nullptr) drawObjects->DrawAll(orderMask);
}

// The array size in the parameter is not enforced: the caller must pass six readable doubles, as
// twelve and nine for the shape and the triangle.
int32_t PlotView::SetLineObject(const char* name, const double points[6]) {
    DrawObjectList* list = EnsureDrawObjects();
    return list != nullptr ? list->SetLine(name, points) : kObjectNoMemory;
}

int32_t PlotView::SetShapeObject(const char* name, const double points[12], int32_t kind) {
    DrawObjectList* list = EnsureDrawObjects();
    return list != nullptr ? list->SetShape(name, points, kind) : kObjectNoMemory;
}

int32_t PlotView::SetTriangleObject(const char* name, const double points[9]) {
    DrawObjectList* list = EnsureDrawObjects();
    return list != nullptr ? list->SetTriangle(name, points) : kObjectNoMemory;
}

int32_t PlotView::ReadDrawObject(const void* item, int32_t size) {
    DrawObjectList* list = EnsureDrawObjects();
    return list != nullptr ? list->ReadItem(item, size) : kObjectNoMemory;
}

// With no return value to carry a code, failure leaves as a thrown int32_t, which callers have to
// catch. The buffer's size is not passed, so the caller must provide enough room for the name.
void PlotView::MakeDrawObjectName(char* name, int32_t kind) {
    DrawObjectList* list = EnsureDrawObjects();
    if (list == nullptr) throw int32_t(kObjectNoMemory);
    list->MakeUniqueName(kind, name);
}

// Nothing to kill counts as success, whereas setting an attribute without a list is
// kErrorNoSuchObject.
int32_t PlotView::KillDrawObjects(const char* name, int32_t kinds) {
    return drawObjects != nullptr ? drawObjects->Kill(name, kinds) : 0;
}

int32_t PlotView::SetDrawObjectAttribute(const char* name, int32_t code, const DrawObjectValue& value) {
    return drawObjects != nullptr ? drawObjects->SetAttribute(name, code, value) : kErrorNoSuchObject;
}

// A view without a list still sets both outputs, to 0 and an empty string, so that values of an
// earlier report do not linger.
int32_t PlotView::ReportDrawObjectNames(int32_t kinds) {
    if (drawObjects != nullptr) return drawObjects->ReportNames(kinds);
    // Both variables are checked before either is set: a failed check returns before this method
    // writes a count without its names.
    if (const int32_t code = CheckOutputVariables({{"V_NumDrawObjects", false}, {"S_DrawObjects", true}}))
        return code;
    if (const int32_t code = SetOrMakeNumericVariable("V_NumDrawObjects", 0, 1)) return code;
    return SetOrMakeStringVariable("S_DrawObjects", "", 1);
}

int32_t PlotView::ReportDrawObjectSpec(const char* name, int32_t) {
    if (drawObjects != nullptr) return drawObjects->ReportSpec(name);
    return SetOrMakeStringVariable("S_DrawObjectSpecs", "", 1);
}

int32_t PlotView::SetAnnotationAttribute(const char* name, int32_t code, const TextItemAttribute& data) {
    return textItems != nullptr ? textItems->SetAttribute(name, code, data, plotRect) : kErrorNoSuchObject;
}

// Returns 1 and leaves the buffer untouched when there is no annotation list; unlike the draw
// object counterpart, it does not throw.
int32_t PlotView::MakeAnnotationName(char* name) {
    if (textItems == nullptr) return 1;
    textItems->MakeUniqueName(name);
    return 0;
}

int32_t PlotView::ReportAnnotationNames() { return textItems != nullptr ? textItems->ReportNames() : 1; }

// Makes a picture under the name, or gives new bytes to the picture already there. The wave is
// checked and copied before the list is touched, so a wave refused here changes no annotation.
int32_t PlotView::SetPictureItem(const char* name, WaveHandle wave) {
    // The unsigned code is the signed one plus 64 (8 + 64 = 72). Signed points serve as well,
    // because the copy reads them as uint8_t: a point of -1 is the byte 255.
    constexpr int32_t kBytesUnsigned = 72, kBytesSigned = 8;
    if (textItems == nullptr) return kErrorNoSuchObject;
    // The wave holds a picture file's bytes, one a point.
    const int32_t type = GetWaveNumType(wave);
    int32_t dimensions = 0;
    WaveDimensionSizes sizes{};
    // The order matters: dimensions holds a result only once ReadWaveDimensions has returned 0. A
    // 10 by 10 wave is refused even though it holds 100 bytes.
    if ((type != kBytesUnsigned && type != kBytesSigned) || ReadWaveDimensions(wave, &dimensions, &sizes) != 0 ||
        dimensions != 1)
        return kErrorBadImageWave;
    int32_t offset = 0;
    if (const int32_t code = GetWaveDataOffset(wave, 0, &offset)) return code;
    // Copied out first: the wave's block may move while the picture is made.
    const auto* data = reinterpret_cast<const uint8_t*>(*wave) + offset;
    // The first size is the whole length only because the wave was found to have one dimension.
    const std::vector<uint8_t> bytes(data, data + sizes.size[0]);
    // The name of an annotation is not the picture's to take.
    TextItem* named = textItems->Named(name);
    // The cast gives null both for a free name and for an item of another kind; named tells the
    // two apart.
    auto* picture = dynamic_cast<PictureItem*>(named);
    if (named != nullptr && picture == nullptr) return kErrorDuplicateName;
    // Marks who owns the item: a new one belongs to this method until Append succeeds, an existing
    // one belongs to the list and must not be deleted here.
    const bool made = picture == nullptr;
    if (made) {
        picture = new (std::nothrow) PictureItem;
        if (picture == nullptr) return 1;
    }
    const int32_t read = picture->TakePictureFile(bytes.data(), int32_t(bytes.size()));
    if (read == 0 && made) {
        // A failed SetName skips Append, so the item deleted below was not put in the list.
        if (picture->SetName(name) != 0 || textItems->Append(picture) != 0) {
            delete picture;
            return 1;
        }
        // Only a new picture is placed at the plot's top left corner; new bytes for an existing
        // one do not reposition it here.
        picture->SetPosition(plotRect.left, plotRect.top, &plotRect);
    }
    // A failed read also skipped the Append above, so a new picture is still this method's to
    // delete. Only -1 is reported as a bad wave; other failures become 1.
    if (read != 0) {
        if (made) delete picture;
        return read == -1 ? kErrorBadImageWave : 1;
    }
    picture->NoteSourceWave(wave);
    picture->Draw(0);
    return 0;
}

// ---- the window's forwarders ------------------------------------------------------------------

void PlotWindow::MakeDrawObjectName(char* name, int32_t kind) {
    // Throws like the view's own method, so one catch of int32_t covers both a missing view and a
    // missing list.
    if (plotView == nullptr) throw int32_t(kErrorNotInitialized);
    plotView->MakeDrawObjectName(name, kind);
}

// As in the forwarders below, a missing view has its own code, kept apart from the view's answers.
int32_t PlotWindow::SetLineObject(const char* name, const double points[6]) {
    return plotView != nullptr ? plotView->SetLineObject(name, points) : kErrorNotInitialized;
}

int32_t PlotWindow::SetShapeObject(const char* name, const double points[12], int32_t kind) {
    return plotView != nullptr ? plotView->SetShapeObject(name, points, kind) : kErrorNotInitialized;
}

int32_t PlotWindow::SetTriangleObject(const char* name, const double points[9]) {
    return plotView != nullptr ? plotView->SetTriangleObject(name, points) : kErrorNotInitialized;
}

int32_t PlotWindow::SetDrawObjectAttribute(const char* name, int32_t code, const DrawObjectValue& value) {
    return plotView != nullptr ? plotView->SetDrawObjectAttribute(name, code, value) : kErrorNotInitialized;
}

// Killing without a view is an error, though a view without a list answers 0.
int32_t PlotWindow::KillDrawObjects(const char* name, int32_t kinds) {
    return plotView != nullptr ? plotView->KillDrawObjects(name, kinds) : kErrorNotInitialized;
}

int32_t PlotWindow::ReportDrawObjectNames(int32_t kinds) {
    return plotView != nullptr ? plotView->ReportDrawObjectNames(kinds) : kErrorNotInitialized;
}

int32_t PlotWindow::ReportDrawObjectSpec(const char* name, int32_t number) {
    return plotView != nullptr ? plotView->ReportDrawObjectSpec(name, number) : kErrorNotInitialized;
}

int32_t PlotWindow::ReadDrawObject(const void* item, int32_t size) {
    return plotView != nullptr ? plotView->ReadDrawObject(item, size) : kErrorNotInitialized;
}

// The caller must tell apart kErrorNotInitialized for no view, 1 for no annotation list and 0 for
// a name written.
int32_t PlotWindow::MakeAnnotationName(char* name) {
    return plotView != nullptr ? plotView->MakeAnnotationName(name) : kErrorNotInitialized;
}

int32_t PlotWindow::SetAnnotationAttribute(const char* name, int32_t code, const TextItemAttribute& data) {
    return plotView != nullptr ? plotView->SetAnnotationAttribute(name, code, data) : kErrorNotInitialized;
}

int32_t PlotWindow::SetPictureItem(const char* name, WaveHandle wave) {
    return plotView != nullptr ? plotView->SetPictureItem(name, wave) : kErrorNotInitialized;
}

int32_t PlotWindow::ReportAnnotationNames() {
    return plotView != nullptr ? plotView->ReportAnnotationNames() : kErrorNotInitialized;
}

}  // namespace dalvex
