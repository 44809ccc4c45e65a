// The control that shows the plot inside a plot window: the plot area, the
// window's colour table, the source waves in the engine's form, the engine
// and the offscreen image the plot is drawn into.
#pragma once

#include "color_table.h"
#include "control.h"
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
    // window first) with the overlays, else a full drawing.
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
    int32_t HasImage() const { return image != nullptr && focused; }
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
    // 0, or the code; a failure leaves the plot cleared.
    int32_t SetSource(WaveHandle wave1, WaveHandle wave2, WaveHandle wave3, int32_t reuse);
    // Prepares the data again from the same waves; draws, or marks the
    // picture out of date when the window does not update automatically.
    // A plot without an engine (cleared) is left as it is: 0.
    int32_t ReloadSource();
    // Prepares the data again with the window's user limits; answers -1.
    int32_t ApplyDataLimits(int32_t limitMask);
    // Gives the engine theta (bit 1) and phi (bit 2), shows them in the
    // panel and draws or marks. Nothing without an engine.
    void SetViewAngles(double theta, double phi, int32_t which);
    // The engine's axis labels and contour levels go; the next drawing makes
    // them again.
    void ResetAxisLabels();
    // Makes a data source when there is none and hands it the window's
    // marker wave. 0 or -2.
    int32_t EnsureDataSource();
    // Drops the engine and the image; the data source stays.
    void DropEngine();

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
    // order. The view keeps no drawing objects yet, so it draws none.
    void SetDrawObjectTransform(const ObjectTransform& transform);
    void DrawDrawObjects(int32_t orderMask);

    // A new 8-bit image of the plot at screen size, the view's colour table
    // its palette; the caller owns it. Failures are thrown as codes (-2 when
    // memory runs out).
    void RenderOffscreen(OffscreenImage** image, HostRect* rect);
    HostRect GetImageRect() const { return bounds; }
    // The plot as a TIFF file of that name (the dialog asks for one unless a
    // complete name was given): 0 or the error, shown in an alert.
    int32_t ExportTiff(const char* fileName);
    // The export the settings ask for; 0 while blocked or without a plot.
    int32_t Export(const ExportSettings& settings);

    double printResolutionH = 0;
    double printResolutionV = 0;
    GrafPtr windowPort = nullptr;
    OffscreenImage* image = nullptr;
    HostRect plotRect{};
    ColorTable colorTable = nullptr;
    DataSource* dataSource = nullptr;
    PlotEngine* engine = nullptr;
    TextItemList* textItems = nullptr;

private:
    // An image of plotRect at the window's depth with the view's colour
    // table; stays null when it cannot be made.
    void MakeImage();
    // The grey point cloud rendered by the engine into the view's image and
    // copied to the window.
    void RenderPointCloud();
    // The frame around the plot and, with the focus, the focus frame.
    void FrameView();
};

}  // namespace dalvex
