// The control that shows the plot inside a plot window: the plot area, the
// window's colour table, the source waves in the engine's form, the engine
// and the offscreen image the plot is drawn into.
#pragma once

#include "color_table.h"
#include "control.h"
#include "draw_objects.h"
#include "label_items.h"
#include "offscreen_image.h"
#include "plot_engine.h"
#include "text_items.h"

#include <orvik/module_window.h>
#include <orvik/waves.h>
#include <orvik_host.h>

#include <cstdint>

namespace dalvex {

class DataSource;
class MacroText;
class TextItemList;

class PlotView : public BasicControl {
public:
    // A view with a new 256-entry colour table laid out from "Grays".
    // Without memory for the table it sounds the warning beep and stays
    // without one.
    PlotView();
    ~PlotView() override;

    // Full drawing: the plot rendered by the engine into the image and
    // copied into the window, with the overlays; without an engine the
    // erased plot area. A drawing error is thrown as its code after the
    // plot area was erased and framed.
    //
    // A plot type the source cannot give (a surface of scattered points, a
    // scatter of a matrix) leaves the plot area erased and framed. The point
    // cloud of CLOUDCOLOR 0 or below is drawn by the engine alone, without
    // axes, labels or annotations. With bit 0 of the debug mode the plot is
    // drawn straight into the window, without an image.
    void Draw() override;
    // A repaint: the kept image (the point cloud's palette handed to the
    // window first) with the overlays, else a full drawing; after a drawing
    // that left the area erased, the erased and framed area again.
    void RedrawIfVisible() override;
    // The window was resized: the view grows with it, the engine's pane
    // follows and the image is dropped.
    void Layout(int32_t dx, int32_t dy) override;

    // A click inside the view (1; 0 outside it, for the other controls):
    // the view takes the focus, an annotation or picture under the mouse
    // takes the click, and otherwise the plot turns with the mouse.
    int32_t Click() override;
    // Keys: annotations and pictures first (1 when they took the key); then
    // Home puts both angles back to 33 degrees and the arrows turn the plot
    // by 1 degree, 10 with Shift (0).
    int32_t Key(KeyParam* parameter) override;
    // 2 while the mouse is over the view of the front window (the plot's
    // cursor is then asked for), else 0.
    int32_t AdjustCursor() override;
    // Theta turns by dTheta, then phi by dPhi (see PlotEngine::RotatePhi);
    // nothing without an engine.
    void Rotate(double dTheta, double dPhi) {
        if (engine == nullptr) return;
        engine->RotateTheta(dTheta);
        engine->RotatePhi(dPhi);
    }
    // A plot the view has drawn, while the view has the focus.
    int32_t HasImage() const { return (image != nullptr || shownPicture != nullptr) && focused; }
    int32_t HasTextSelection() const { return textItems != nullptr && textItems->HasSelection(); }

    // The panel's commands the view answers (the source, Update, recompute,
    // clear, spin, home, palette, label counts, colours, reload, Z limits and
    // the auxiliary waves); every other code is left to the other controls.
    void Command(int32_t code, void* data) override;
    // THETA and PHI back to 33 degrees and any background rotation stopped;
    // with both line directions drawn the point cloud is left.
    void ResetViewAngles();
    // NUMXTICKS, NUMYTICKS and NUMZTICKS from the X-, Y- and Z-Labels
    // fields (truncated); a missing field leaves its setting. 0, or -1 when
    // the Z-Labels field is missing.
    int32_t ReadLabelCountFields();
    // The engine reads the panel again, the window's palette is made again
    // and the image dropped: the palette's answer.
    int32_t ApplyPanelSettings();
    // A full drawing when the window updates automatically; otherwise the
    // picture is only marked out of date.
    void RedrawOrMark();

    // Completes the view once it has its rectangle in the current window:
    // the plot rectangle, the window's port and the list of annotations and
    // pictures over the plot, placed against the bounds. 0, or -2 without a
    // window or without memory for the list.
    int32_t AfterConfigure();
    // The annotations and pictures, clipped to the plot rectangle.
    void DrawOverlays();
    // plotRect is the bounds inset by 1; innerRect the bounds grown by 2.
    void ComputeRects();
    void SetPortToView();
    // Realises the window's palette again and drops the image; the next
    // drawing makes a new one.
    void ReleaseImage();

    // Binds the waves (none with `reuse` 1: the data source reloads its own)
    // and prepares a data source and, unless `reuse` is 1, a new engine.
    // 0, or the code; a failure leaves the plot cleared (see
    // ReadSourceAgain for the window's own waves read again).
    int32_t SetSource(WaveHandle wave1, WaveHandle wave2, WaveHandle wave3, int32_t reuse);
    // Whether the window's source waves make a source of that type: 0, or
    // the code an assignment of them would answer. The waves are read into
    // a data source of the check's own; nothing of the plot changes.
    int32_t CheckSource(int32_t type);
    // Prepares the data again from the same waves; draws, or marks the
    // picture out of date when the window does not update automatically.
    // A plot cleared by the user is left as it is: 0. A plot whose waves
    // had stopped making one is built from them again.
    int32_t ReloadSource();
    // The window's own source waves read again: into a new data source and
    // engine with `rebuild` (or without a data source), else into the ones
    // the plot has. 0, or the code; a failure leaves the plot empty, but
    // the window keeps its waves and annotations (sourceUnreadable).
    int32_t ReadSourceAgain(bool rebuild);
    // The window's source waves stopped making a plot when they were read
    // again: the plot has no engine until they make one again.
    bool sourceUnreadable = false;
    // The code the source waves answered then (10014 for flat data, 10017
    // ...): the outputs a plot would have made (exports, prints, the
    // clipboard's picture) answer it while the plot stays empty.
    int32_t unreadableCode = 0;
    // 0, or the code of the kept source that makes no plot now.
    int32_t UnreadableSourceCode() const { return engine == nullptr && sourceUnreadable ? unreadableCode : 0; }
    // What the last source assignment answered: 0, or the code it failed
    // with (the plot was then emptied). The panel's commands that assign
    // the source (8194, 8196 when a wave changed, 8222) drop their codes;
    // a keyword that sent one reads it here.
    int32_t sourceResult = 0;
    // Prepares the data again with the window's user limits; answers -1.
    int32_t ApplyDataLimits(int32_t limitMask);
    // Gives the engine theta (bit 1) and phi (bit 2), shows them in the
    // panel and draws or marks; with kAnglesOnly it leaves the drawing to
    // the caller's update. Nothing without an engine.
    enum AngleDrawing { kAnglesDrawn, kAnglesOnly };
    void SetViewAngles(double theta, double phi, int32_t which, AngleDrawing drawing = kAnglesDrawn);
    // The engine's axis labels and contour levels go; the next drawing makes
    // them again.
    void ResetAxisLabels();
    // Makes a data source when there is none and hands it the window's
    // marker wave. 0 or -2.
    int32_t EnsureDataSource();
    // The data source takes the window's waves besides the source again
    // when a dialog or keyword changed one: the plot never reads a wave the
    // window let go of, which the host may have deleted since. Every
    // drawing (the window's, an export's, a print's) does this first; the
    // view's colour table takes the colours given since it was filled.
    void FollowWindowWaves();
    // Drops the engine and the image; the data source stays.
    void DropEngine();
    // The window has no source wave any more: the data source goes with the
    // engine and the image, so that the view holds no wave the window let
    // go of.
    void DropSource();

    // One text item of an experiment's window record (kind 1 picture, 2
    // older annotation, 5 annotation), in the current window's byte order,
    // appended to the list; an older annotation gets a fresh "Lable%d"
    // name. 0; -2 for another kind or without memory, or the item's own
    // answer (nothing is appended then).
    int32_t ReadTextItems(const uint8_t* data, int32_t size, int32_t kind);
    // The Annotation button: a new annotation in the last confirmed style at
    // the plot's top-left corner, kept when its edit dialog is confirmed
    // with a text (its style then remembered for the next one). The
    // dialog's answer.
    int32_t AddAnnotationInteractive();
    // The lines of the recreation macro that make the view's annotations
    // again: 0, or the first failure to add a line.
    int32_t WriteRecreation(MacroText& macro);

    // The engine's hooks for drawing objects: the transform and drawing by
    // order (0x400 behind the surface, 0x800 in front); nothing without a list.
    void SetDrawObjectTransform(const ObjectTransform& transform);
    void DrawDrawObjects(int32_t orderMask);

    // The drawing-object operations, answered by the list. Those that make
    // objects make the list first (1 when it cannot be had); without a list
    // a kill answers 0, an attribute change 10032, the names report sets
    // V_NumDrawObjects to 0 and S_DrawObjects to "", and the description
    // report sets S_DrawObjectSpecs to "" and answers 0.
    int32_t SetLineObject(const char* name, const double points[6]);
    int32_t SetShapeObject(const char* name, const double points[12], int32_t kind);
    int32_t SetTriangleObject(const char* name, const double points[9]);
    // One object from the data of a drawing-object item of that size.
    int32_t ReadDrawObject(const void* item, int32_t size);
    // Throws 1 when the list cannot be had.
    void MakeDrawObjectName(char* name, int32_t kind);
    int32_t KillDrawObjects(const char* name, int32_t kinds);
    int32_t SetDrawObjectAttribute(const char* name, int32_t code, const DrawObjectValue& value);
    int32_t ReportDrawObjectNames(int32_t kinds);
    // The number of the query is not used.
    int32_t ReportDrawObjectSpec(const char* name, int32_t number);

    // The annotation keywords on the text-item list, with the plot rectangle
    // as the origin of positions: 10032 without a list. A new name, or the
    // names report: 1 without a list.
    int32_t SetAnnotationAttribute(const char* name, int32_t code, const TextItemAttribute& data);
    int32_t MakeAnnotationName(char* name);
    int32_t ReportAnnotationNames();
    // The picture item of that name takes the picture file a wave of bytes
    // (unsigned or signed 8-bit, one dimension) holds; an item made for it
    // lies at the plot's top-left. 0; 10029 for a wave that holds no picture
    // file the plug-in reads; 10031 when an annotation has the name; 1
    // without memory; 10032 without a list.
    int32_t SetPictureItem(const char* name, WaveHandle wave);

    // A new 8-bit image of the plot at screen size for an output (no
    // selection frames), the view's colour table its palette: the picture
    // the window shows, its colours the table's nearest. The caller owns
    // it. Failures are thrown as codes (-2 when memory runs out).
    void RenderOffscreen(OffscreenImage** image, HostRect* rect);
    // The depth of the image the window draws its plot in: 8 bits for the
    // point cloud, else BPP.
    int32_t ImageDepth() const;
    // Whether the window draws the axes, labels, drawing objects in front
    // and annotations over its plot: all but the grey point cloud.
    bool ShowsOverlays() const;
    HostRect GetImageRect() const { return bounds; }
    // The plot as a TIFF file of that name (the dialog asks for one unless a
    // complete name was given): 0 or the error, shown in an alert.
    int32_t ExportTiff(const char* fileName);
    // The export the settings' kind asks for: 0 (2-D waves), 1, 2, 4
    // (picture files), 3 (TIFF). 0 without effect while blocked, without an
    // engine or for another kind; 0 also when the wave name's dialog was
    // cancelled. Otherwise the export's code.
    int32_t Export(ExportSettings& settings);
    // The plot as an unsigned 8-bit wave of colour indices, image width by
    // height, named from the base in the current data folder: 0 or the code.
    int32_t ExportAsWave(const char* base);
    // The window's palette as a 256 x 3 unsigned 16-bit wave "<base>_cmap".
    int32_t ExportColorMapWave(const char* base);
    // The plot as a picture file (kind 1 metafile, 2 bitmap, 4 PNG) at the
    // window's resolution factor: 0, -1 when the save dialog was cancelled,
    // the code of the picture that could not be made (MakePicture), or the
    // host's file error.
    int32_t ExportPicture(const char* fileName, int32_t kind);
    // A host picture of the plot with its overlays, `factor` times the plot's
    // size, of the host picture kind that fits the export kind (6 for 2, 7
    // for 4, else 2), into *picture (the caller kills it). 0; the drawing's
    // own code when the plot cannot be drawn (10014 for flat data...); -2
    // without an engine, in point-cloud mode, for a frame past the host's
    // 16-bit coordinates or when the host gives no picture (*picture then
    // stays null).
    int32_t MakePicture(int32_t factor, int32_t kind, PicHandle* picture);
    // The plot on one page of the printer (`direct`: without the print
    // dialog, with the window's copy count), drawn as the window draws it
    // whether or not the window has drawn it since its last change; the
    // view is drawn again afterwards. 0 (also when the print dialog was
    // cancelled, or the view has no plot to print); the code of a failure
    // that left no page (a printing error, -2 without memory for the
    // page's picture of the plot, 10023 without a print record); else the
    // code of the drawing afterwards. Kept in printResult as well.
    int32_t Print(int32_t direct);
    // What the last Print answered: the print command (8221) drops it; the
    // operation and the host's Print command read it here.
    int32_t printResult = 0;

    // Cut deletes the selected annotations and pictures, Copy puts a
    // picture of the plot on the clipboard, Paste waits for the mouse button
    // and pastes at the press; other commands nothing. 0; a Copy that found
    // no picture to copy throws the code that says why.
    int32_t EditCommand(int32_t code) override;
    // 1 when selected items were deleted, 0 when none was selected, 10032
    // without a list.
    int32_t DeleteSelectedItems();
    // The plot's picture (the export's resolution and kind) put on the
    // clipboard by the host (CopyGraphics): 0 or the host's code. Without a
    // plot, and for the point cloud, nothing is copied (0); a plot that
    // cannot be drawn copies nothing and answers the drawing's code.
    int32_t CopyPicture();
    // The clipboard's data at the press of the mouse button inside the view:
    // the plug-in's own 'vlPD' items, else a picture, else text. 0, or the
    // code of the item that could not be made.
    int32_t Paste();
    // A picture item (kind 1, a copy of the picture) or a Geneva 12
    // annotation (kind 2, the zero-terminated text) at (h, v), appended to
    // the view's items. 0, -2 without memory, or the code of the failure.
    int32_t PasteItem(Handle data, int32_t kind, int32_t h, int32_t v);

    double printResolutionH = 0;
    double printResolutionV = 0;
    GrafPtr windowPort = nullptr;
    OffscreenImage* image = nullptr;
    HostRect plotRect{};
    ColorTable colorTable = nullptr;
    DataSource* dataSource = nullptr;
    PlotEngine* engine = nullptr;
    TextItemList* textItems = nullptr;
    // Made by the first operation that needs it.
    DrawObjectList* drawObjects = nullptr;
    // The last drawing left the plot area erased and framed (it failed, or
    // the source cannot give the plot type): a repaint shows it so, not
    // what the kept image held before or got half-way.
    bool areaErased = false;
    // The plot as the last full drawing showed it, the axes, labels and
    // drawing objects in front included (not the annotations and pictures,
    // which keep their own places): while the plot is out of date a
    // repaint shows this, not the image or the overlays of settings the
    // plot has not been drawn with. None after a drawing that left the
    // area erased, drew straight into the window or had no engine.
    OffscreenImage* shownPicture = nullptr;
    // Whether the annotations and pictures are drawn over the shown picture
    // (not over the grey point cloud).
    bool shownWithItems = false;

private:
    // While the window's own waves are read again: a failure keeps them.
    bool readingAgain = false;
    // The plot without its overlays, drawn by the engine as the window draws
    // it (into an image of the window's depth, the view's colour table its
    // palette) over the engine's pane as its caller set it for an output: a
    // new image, which the caller copies into the output and deletes. Thrown
    // codes; the window's port is current afterwards.
    OffscreenImage* RenderPlotImage();
    // Overlays of plotRect recorded as a picture of that resolution (dots
    // per inch), with the engine's pane at plotRect and factor 1: the front
    // frame edges and the axis labels, or the annotations. None when the
    // host gives no picture. The drawing objects in front are in neither:
    // an output draws them at its own scale between the two.
    enum class OverlayLayer { Labels, Annotations };
    PicHandle RecordOverlays(int32_t resolution, OverlayLayer layer);
    // The drawing-object list, made when there is none: null when it cannot
    // be had.
    DrawObjectList* EnsureDrawObjects();
    // An image of plotRect at the window's depth with the view's colour
    // table; stays null when it cannot be made.
    void MakeImage();
    // The grey point cloud rendered by the engine into the view's image and
    // copied to the window.
    void RenderPointCloud();
    // The frame around the plot and, with the focus, the focus frame.
    void FrameView();
    // The drag in the plot and what it leaves shown: the plot turned with
    // the mouse (and thrown), then the annotations over it.
    void TurnWithMouse();
    // The plot just drawn into the window, kept as shown: the image and,
    // unless `imageOnly`, the engine's overlays drawn over it as over the
    // window.
    void KeepShownPicture(bool imageOnly);
    void DropShownPicture();
    // The picture last shown, when the plot is out of date and one of the
    // view's size is kept: shown again with the annotations, and true.
    bool ShowKeptPicture();
};

// The name of an exported wave from the base, by the current window's export
// flags: numbered names without /O a unique name from the host; numbered
// names with /O the base followed by "0"; without either 10019 when a wave of
// the base's name exists in the current data folder; else the base. `out`
// holds at least 40 bytes. 0 or the code.
int32_t ResolveExportWaveName(const char* base, char* out, int32_t* suffix);
// The colour-map wave of a 2-D wave export is named after the image's base
// with this after it.
constexpr char kColorMapSuffix[] = "_cmap";
// 0 when every wave a 2-D wave export of that base makes (the image and,
// when asked, its colour map) has a name the host takes and, without
// overwriting, is free; else the code the export gives before it writes.
int32_t CheckExportWaveNames(const char* base, bool withColorMap);

}  // namespace dalvex
