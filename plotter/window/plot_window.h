// One plot window: its MDI child and port, its settings record with the side
// block, its export settings, the wave slots the plot is made from and the
// plot view. The window manager makes windows with CreatePlotWindow, routes
// the host's window messages to HandleWindowMessage and runs Idle on every
// idle message.
#pragma once

#include "color_table.h"
#include "panel_link.h"
#include "platform_window.h"
#include "plot_settings.h"

#include <orvik/command_line.h>

#include <windows.h>

#include <cstdint>
#include <string>

namespace dalvex {

class BlockReader;
class Control;
class PlotView;
struct DrawObjectValue;
struct TextItemAttribute;

// One wave the plot is made from: the wave, the data folder it lives in and
// the modification stamp it had when it was read.
struct SourceSlot {
    WaveHandle wave;
    DataFolderHandle folder;
    int32_t stamp;
};

// The slots in order: 0 to 2 the source waves, 3 marker wave, 4 path colour
// wave, 5 contour level wave, 6 text marker wave, 7 triangle wave, 8 colour
// wave, 9 second wave.
constexpr int kSourceSlotCount = 10;

class PlotWindowBase {
public:
    DALVEX_HOST_ALLOCATED

    PlotWindowBase();
    virtual ~PlotWindowBase();

    virtual int32_t HandleWindowMessage(int32_t code, int32_t* items) = 0;
    // The control factory: a new, unconfigured control of the caption's type
    // code, owned by the caller; null for an unknown type or without memory.
    virtual Control* CreateControl(int32_t type, int32_t item) = 0;
    virtual int32_t Idle() = 0;
    // After the panel is built: how much narrower the window is collapsed
    // (panelExtraWidth).
    virtual void MeasurePanel() = 0;
    // The base part of the preferences record: the controls' font, the
    // restore flags and the saved rectangle. 0, or non-zero when there was
    // none to read.
    virtual int32_t LoadPreferences();
    virtual int32_t SavePreferences() = 0;

    // One panel item's control from its caption code and rectangle,
    // configured; `parentId` gets the id of the control that is to contain
    // it (0, the root, unless the caption names one). The caption's closing
    // quote and parenthesis are overwritten with zero bytes. Null when the
    // caption makes no control.
    Control* CreateControlFromCaption(char* caption, const HostRect* rect, int32_t* parentId, int32_t item);

    // The control panel from the panel template (whatever the number says):
    // the root and one control per captioned item, ids equal to the item
    // numbers, the window sized to the template and then placed at (50, 50).
    // 0; -2 without memory, a caption that makes no control, or no platform
    // window; -1 without a plot view (id 2); 10003 or 10001 when a
    // control's container is missing.
    int32_t BuildPanel(int32_t templateNumber);
    // Appends the control to the parent's children: 0, or 10001 without a
    // parent.
    int32_t AttachControl(Control* control, Control* parent);
    // The same under the control of that id (0, the root): 10003 when there
    // is none.
    int32_t AttachControlById(Control* control, int32_t parentId);
    // The plot view is the panel's control 2: 0, or -1 without one.
    int32_t FindPlotView();

    // Empties the update region without drawing; the next idle repaints.
    void FlushUpdate();
    // With the preferences' size restored: the window as large as the
    // stored one and the panel told how much larger than its template.
    void ApplySavedSize();

    // A control's notification: the window keeps `data` (a host block),
    // freeing the previous one's; flags with bit 0x2000 go to NotifyFlagged.
    void OnControlNotify(int32_t flags, void* data);
    virtual int32_t NotifyFlagged(int32_t flags, void* data) = 0;

    GrafPtr Port() const { return platformWindow ? platformWindow->port : nullptr; }
    HWND Hwnd() const { return platformWindow ? platformWindow->hwnd : nullptr; }

    int32_t needsFullRedraw = 0;
    int32_t savedExtraWidth = 0;
    int32_t savedExtraHeight = 0;
    int32_t controlFontNumber = 0;
    int32_t controlFontSize = 0;
    int32_t restorePosition = 0;
    int32_t restoreSize = 0;
    int32_t panelWidth = 0;
    int32_t panelHeight = 0;
    HostRect savedRect{};
    PlotPlatformWindow* platformWindow = nullptr;
    Control* rootControl = nullptr;
    void* notifyData = nullptr;

protected:
    // Writes the base part (bytes 0 to 23) into the record and hands it to
    // the host. 0 or the host's code.
    int32_t StorePreferences(Handle record);
};

class PlotWindow : public PlotWindowBase {
public:
    PlotWindow();
    ~PlotWindow() override;

    int32_t HandleWindowMessage(int32_t code, int32_t* items) override;
    Control* CreateControl(int32_t type, int32_t item) override;
    int32_t Idle() override;
    // The settings a window of an experiment's settings block waits for its
    // first idle to take (name and title included), taken now: anything
    // that writes the window's recreation macro first takes them, so that
    // a save before that idle keeps the window as it was stored. True when
    // there were any.
    bool ApplyPendingRecord();
    void MeasurePanel() override;
    int32_t LoadPreferences() override;
    int32_t SavePreferences() override;
    // Answers the flags unchanged.
    int32_t NotifyFlagged(int32_t flags, void* data) override;

    // The event to the panel's root: its answer, 0 without a panel.
    int32_t RootEvent(int32_t code, void* parameter);
    // The host's resize message: items {hwnd, width | height << 16}, or
    // {hwnd, 0} to zoom; the items are rewritten to the change the panel is
    // told.
    void Resize(int32_t* items);
    // A click in the window: 0 unless a control answers otherwise.
    int32_t MouseDown();
    // The help text of the control under the mouse in a balloon: the
    // control's id (its string resource), or the hit test's answer.
    int32_t ShowHelpBalloon();

    void SetPortToWindow() {
        if (platformWindow != nullptr) platformWindow->SetPortToWindow();
    }

    // Tab in a number field: the focus goes to the next field of the current
    // panel view's tab order, from the last to the first; views without a
    // tab order keep it where it is.
    void FocusNextField(Control* field);

    // The factory defaults into the given record; with null into the
    // window's own record, and then also the window's own fields: the side
    // block, the mask factor, the copy count and the tick-label font.
    void SetDefaults(PlotSettings* record);
    // A new window starts expanded, without equal axes, scaled automatically,
    // without user limits and without an image on the base plane.
    void InitViewState();

    void SetName(const char* name);
    void SetTitle(const char* title);

    // The update event: draws the window, or, while a record is pending,
    // only empties the update region.
    void Refresh(int32_t* items);
    // `items` null: the panel drawn in full; items[0] the window's port: a
    // repaint of what is there inside the update; another port: nothing.
    void UpdateControls(int32_t* items);

    // After the panel is built: the controls placed for the window's size,
    // their handlers bound, and the panel view shown.
    void LayoutControls() { PlaceControls(); }
    // panelArea: the port right of the plot view, from the view's top down.
    void PlaceControls();
    int32_t BindPanelHandlers();
    // Panel view 1 (Tools) to 6 (Colors): the previous view's controls are
    // hidden and the view's shown; -1 shows the current view again, -2 also
    // the panel's fixed part. A collapsed window shows only the source
    // button, the plot, the expand toggle and the info field. The panel area
    // is then repainted. Nothing when the view is already the current one.
    void ShowView(int32_t view);
    // The panel's values become the settings and, when they could be read,
    // the stored defaults.
    void SaveSettingsAsDefaults();

    // Host window state.
    void Select();
    void ShowAndSelect();
    int32_t CanCopyPicture();
    int32_t HasTextSelection();

    // Fills labelLogFont from the settings' tick-label font number, height
    // 10 and the settings' style.
    void FillLabelLogFont();

    // Loads the named colour table the window shows when its choice changed,
    // fills the plot table from it, and makes and realises the window's
    // palette from the plot table. 0, or -2 when the named table cannot be
    // loaded (the previous palette stays).
    int32_t RealizePalette(ColorTable plotTable);
    // The window's palette made from the table and realised, as the grey
    // point cloud shows its grey ramp on a screen of 256 colours; marked
    // changed, so that the next plot drawn realises its own table again.
    void OnPaletteHandle(ColorTable table);
    // The palette becomes the window's (none: the window has none) and is
    // realised in its device context; the one it had is deleted.
    void SelectWindowPalette(HPALETTE made);

    // The keywords of ModifyVelmar (mode 2), GetVelmar (3) and ExportVelmar
    // (4) on this window, which must be the current one (else -2): the code.
    int32_t ParseKeywords(int32_t mode);

    // The plot view prepares its data again with limitMask and the limits.
    void ApplyDataLimits();
    // The engine's axis labels and contour levels go; the next drawing
    // makes them again.
    void ResetAxisLabels();
    // A label at the value on the edge (an edge bit), kept through the
    // engine's rebuilds: the engine's answer, 10004 without an engine.
    int32_t AddTickLabel(double value, int32_t edge);
    // No user limits: the mask 0, the six limits NaN, the data prepared
    // again.
    void ClearDataLimits();
    // The limits equal axes wrote (equalisedLimits) go, values and mask
    // bits: they were never the user's.
    void DropEqualisedLimits();
    // ZMAX and ZMIN from the panel's Z-Max and Z-Min fields; unless scaling
    // automatically, each one that is a number sets its bit of the limit
    // mask and the data is prepared again.
    void SyncLimitsFromPanel();
    // Source waves whose modification stamp changed since they were read
    // have the plot view read its source again (and, with a forced colour
    // wave, the image and the colour bar made again). 0, or the code of a
    // source that could no longer be read (the plot is then emptied; the
    // window keeps its waves).
    int32_t CheckSourceWaves();
    // What the plot is made from: "Z Matrix: name", "X, Y, Z Matrix: name",
    // "X, Y, Z Waves: " with each wave's name and "; ", or "Source not
    // selected".
    std::string BuildInfoText() const;
    // That text in the panel's info field.
    void ShowInfoText();
    // The export file name: the source wave's name (the Z wave's of three
    // waves), or "Untitled".
    void SetDefaultExportName();
    // V_Theta and V_Phi from the engine's angles, in whole degrees toward
    // zero; nothing without an engine. 0 or the host's code.
    int32_t ReportViewAngles();
    // The port's rectangle in screen coordinates.
    void GetGlobalRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
    // The box's frame lines from the engine: 0, or -1 without an engine.
    int32_t GetFrameLines(double h[15][2], double v[15][2]);
    // V_Left, V_Top, V_Right, V_Bottom: the window's content, or the plot
    // view's rectangle inset by one pixel, in screen coordinates.
    int32_t ReportWindowRect();
    int32_t ReportPlotRect();
    // The plot type as its single-bit flag (1 Point Cloud ... 256 Triangle
    // Object), made to fit the source (SyncSourceControls): the type, its
    // menu item and the triangulation mode the type needs; a change to a
    // triangulated mode has the surface rebuilt.
    void SetPlotType(int32_t flag);
    // The plot type fitted to the source type: a Z matrix takes no type from
    // Scatter on (WireFrame instead), waves and X, Y, Z matrices none below
    // Scatter (Scatter instead), except that an X, Y, Z matrix keeps the
    // point cloud. For waves and X, Y, Z matrices the point-cloud flag is
    // set exactly for the point cloud. The Plot popup and the switches the
    // engine draws with follow.
    void SyncSourceControls();
    // The source type (SRCTYPE) a user gives by keyword. The window's source
    // waves must make a source of that type first: when they do not, the
    // window keeps its type, its plot and its picture and the answer is the
    // code the source gives (-2 without the waves the type needs, 10017 for
    // a wave of another kind or shape, 10028 for waves of unequal length,
    // 10026 for a type no source has). Otherwise the plot is made again
    // from the same waves read as that type: 0, or that assignment's code.
    // A window without a source keeps the type for its next source.
    int32_t SetSourceType(int32_t type);
    // Makes the waves (source, Y and Z slots) and the type the window's
    // source when a plot can be built from them, as the source keyword and
    // the Source dialog both ask: 0, or the code the assignment would give
    // (10017, 10028, -2 ...), with the window's source left as it was.
    int32_t TakeSources(const SourceSlot (&chosen)[3], int16_t type);
    // Sends the panel a command that may read the source waves again
    // (8196 Update, 8222 the full update): 0, or the code the source
    // answered when it could not be read (the plot is then emptied), or
    // the code of a source the idle turn had to empty since the last such
    // command (lostSourceCode).
    int32_t RunSourceCommand(int32_t code);
    // 0 when the plot type can draw the source type, else -1.
    int32_t SourceUnsuitable() const;
    // The bits per pixel of the colour bar (1, 8 or 32); a change has the
    // source prepared again.
    void SetBitsPerPixel(int32_t bits);

    // The plot view prints; `direct` skips the print dialog. What the
    // printing answered (PlotView::Print).
    int32_t Print(int32_t direct);

    // The drawing-object and annotation keywords reach the plot view's lists
    // through these; each answers the view's answer (10004 without a view).
    // MakeDrawObjectName throws 1 when the list cannot be had.
    void MakeDrawObjectName(char* name, int32_t kind);
    int32_t SetLineObject(const char* name, const double points[6]);
    int32_t SetShapeObject(const char* name, const double points[12], int32_t kind);
    int32_t SetTriangleObject(const char* name, const double points[9]);
    int32_t SetDrawObjectAttribute(const char* name, int32_t code, const DrawObjectValue& value);
    int32_t KillDrawObjects(const char* name, int32_t kinds);
    int32_t ReportDrawObjectNames(int32_t kinds);
    int32_t ReportDrawObjectSpec(const char* name, int32_t number);
    // The data of a drawing-object item of a settings record.
    int32_t ReadDrawObject(const void* item, int32_t size);
    int32_t MakeAnnotationName(char* name);
    int32_t SetAnnotationAttribute(const char* name, int32_t code, const TextItemAttribute& data);
    int32_t ReportAnnotationNames();
    int32_t SetPictureItem(const char* name, WaveHandle wave);
    // Tells the panel that the port grew by dx, dy pixels.
    void PortSizeChanged(int32_t dx, int32_t dy);

    // One window's data of an experiment's settings block, from the entry
    // at *position: copied into pendingRecord with the entry's count of text
    // items; *position becomes the next entry's offset (0 after the last).
    // 0; -2 when memory is short; -1 for an entry that does not fit the
    // block (nothing queued).
    int32_t QueueRecordForLoad(Handle block, int32_t* position);
    // The queued data applied: settings, sources, items, placement and
    // title; with `show` the window is shown and selected. A damaged part
    // ends the reading quietly; what was applied before stays.
    void ReadRecord(Handle record, int32_t show);
    // The items after the record's text items, from `position` of the
    // queued copy: text items, the side block, drawing objects and the
    // print record, until a kind it does not know or a damaged header.
    void ReadRecordItems(const BlockReader& reader, int32_t position);
    // At the rectangle's top-left, sized to it; minimised when it has no
    // width or no height.
    void PlaceFromRecord(const HostRect& rect);
    // True when no other window bears the name.
    bool NameIsOwn(const char* name);
    // Fields added since the settings' version set to their defaults; the
    // settings then carry the current version word.
    void UpgradeSettings();

    // Every panel control from the settings: 0, or -2 at the first needed
    // control that is missing (the Controls or Plot popup, the Show Labels,
    // Show Fill Frame or Reverse Ctab box); what was set before it stays.
    int32_t SyncPanel();
    // The settings from the panel's controls: 0, or -2 at the first control
    // that must be there and is not (what was read before it stays).
    int32_t ReadPanel();
    // Shows the panel (1) or only the plot with Source, the info field and
    // the expand toggle (0): the window grows or shrinks by panelExtraWidth
    // and the expand toggle follows.
    void SetExpanded(int32_t expanded);
    // Collapsing (dx the negative panelExtraWidth) moves the expand toggle
    // beside Source and ends the info field under both where the toggle
    // ends, so that a collapsed window shows them; expanding (dx positive)
    // puts both back.
    void FoldCollapsedControls(int32_t dx);
    // Behind every other window.
    void SendToBack();
    // 1000 turns of phi by 0.36 degrees, each drawn; a failed drawing
    // throws its code.
    void RunSpinTest();

    PlotView* plotView = nullptr;
    int32_t currentView = 0;
    Handle pendingRecord = nullptr;
    // The number of text items in pendingRecord.
    int32_t pendingTextItems = 0;
    HFONT labelFont = nullptr;
    LOGFONTA labelLogFont{};
    Handle printRecord = nullptr;
    int32_t recordSwapped = 0;
    int32_t modified = 0;
    int32_t colourIndexBase = 0;
    int32_t contoursChanged = 0;
    int32_t triangulationChanged = 0;
    int32_t typeClassChanged = 0;
    int32_t sourceChanged = 0;
    int32_t quickDraw = 0;
    int32_t loading = 0;
    SourceSlot sources[kSourceSlotCount]{};
    HostRect panelArea{};
    int32_t liveUpdate = 0;
    int32_t paletteChanged = 0;
    int32_t maskFactor = 4;
    int32_t printCopies = 0;
    int32_t collapseOnIdle = 0;
    // The code of a source that the idle turn read again and could not make
    // a plot of, so that it emptied the plot: the next update or full
    // update answers it, as it would have had it read the source itself. A
    // source that makes a plot forgets it.
    int32_t lostSourceCode = 0;
    // The limit-mask bits of the limits equal axes wrote last.
    int32_t equalisedLimits = 0;
    int32_t panelExtraWidth = 0;
    int32_t ready = 0;
    // The smallest content the window may be sized to (0 until the panel
    // lays the window out).
    int32_t minimumWidth = 0;
    int32_t minimumHeight = 0;
    int32_t closeRequested = 0;
    PlotSettings settings{};
    ExtraSettingsBlock extra{};
    ExportSettings exportSettings{};
    // The plot view's export with these settings; 0 without a view.
    int32_t Export();
    // The window as command text that rebuilds it (a procedure named after
    // the window): 0 and a new block in *macro, which the caller owns; or
    // the error code and no block. Takes the engine's view angles into the
    // settings first.
    int32_t WriteRecreationMacro(Handle* macro);
    // That text handed to the host to keep under the name: 0 or the code.
    int32_t KeepRecreationMacro(const char* name);
    Control* progressControl = nullptr;
    HPALETTE palette = nullptr;
    Handle colorTable = nullptr;
    int32_t lastColorTableItem = 0;
    // What was sent to the panel, which this window does not have.
    PanelRecord panelRecord;
};

// The smallest client size a plot window may be given: three quarters of the
// panel template's, set by the panel built last (0 before any).
int32_t MinimumClientWidth();
void SetMinimumClientSize(int32_t width, int32_t height);
int32_t MinimumClientHeight();

// The current plot window: the one operations, keywords, drawing and the
// window procedure work on. None is allowed everywhere.
PlotWindow* CurrentWindow();
void SetCurrentWindow(PlotWindow* window);

// Makes a plot window and makes it current; unless `hidden` is set it is
// shown and selected. 0; 1 when the host has too little free memory (nothing
// made); 10004 when the window could not be built (nothing left, no current
// window).
int32_t CreatePlotWindow(int32_t hidden);

// Invalidates the rectangle of the current port's window for repainting.
void InvalidatePortRect(const HostRect* rect);

// The switches the engine draws a plot type (item 1 to 9) with, in the
// current window: x and y lines, point cloud, fill and smoothing, and the
// triangulation mode of the triangle types.
void SetPlotTypeControls(int32_t type);
// Whether the plot type of the item (1 to 9) draws the X and Y lines of a
// matrix (1: WireFrame, Fill, Smoother Fill), as choosing it sets them.
int32_t LinesOfPlotType(int32_t type);

// Command 8201 to the current window's controls: recompute and redraw when
// automatic update is on.
void RequestPlotUpdate();

// Ends the window's background rotation: its idle steps stop.
void StopBackgroundRotation(PlotWindow& window);

// The panel's handlers; button handlers are also called by the keywords
// that do the same.
// With Alt held the first real numeric matrix of the current data folder
// larger than 2 x 2 is plotted (made first when there is none); otherwise
// the source dialog.
void OnSourceButton();
// The first such matrix becomes the source and is plotted: 0, -1 when the
// folder has none, or the code of the plot that could not be made.
int32_t PickFirstMatrixWave();
void OnShowLabels(int32_t value);
// The factory settings, keeping the source type and the plot type.
void OnFactorySettingsButton();
// Both angles back to 33 degrees, any rotation stopped.
void OnHomeButton();
// The panel's values become the stored defaults: the panel's read result.
int32_t OnSetDefaultButton();
// Theta by 180 degrees, phi by 90, drawn and shown.
void OnPlus180Button();
void OnPlus90Button();
void OnAnnotationButton();
// The tick-label font from the font dialog; Cancel changes nothing.
void OnFontButton();
// "Auto" sizes labels automatically, "Other" opens the size choice, a
// number above 0 is the size. 1.
int32_t OnLabelSizeChosen(int32_t item, char* text);
// Item 1 plain, item n toggles style bit n - 2. 1.
int32_t OnLabelStyleChosen(int32_t item, char* text);
void OnShowGrids();
void OnShowFillFrame(int32_t value);
// The user limits go and the plot is drawn.
void OnAutoscaleButton();
void OnScatterButton();
void OnContourButton();
void OnTrianglePrefsButton();
void OnImageSettingsButton();
void OnAxesLabelsButton();
void OnLabelScalingButton();
// The Rotate button's press: (id, unused).
void OnRotateButton(int32_t id, int32_t unused);
// Export, Rotate and Home are enabled exactly while the view has an engine.
void UpdateEngineButtons();
// Show Grids, Show Fill Frame and the settings buttons of the plot types
// enabled for the plot type.
void UpdateFillControls();

// The panel's rotate button reads "Stop" while running, else "Rotate".
void SetRotateButtonTitle(int32_t running);
// The swatches' colours into the window's colour settings; the palette is
// made again before the next drawing.
void ReadColorSwatches();
// A colour changed: the swatches are read and, updating automatically, the
// plot redrawn.
void OnColorChanged();
// The colour table reversed (1) or not, rebuilt, and the plot updated.
void OnReverseColorMap(int32_t flag);
// The Update button: a recompute and redraw now.
void OnUpdateButton();
// The Always Update box shows the state, the Update button is enabled for
// the other one.
void ShowUpdateState(int32_t on);
// Automatic update on (1) or off; on draws the plot at once.
void OnAlwaysUpdate(int32_t value);
// The panel shown (1) or hidden (0), and the panel view that fits.
void OnExpandWindow(int32_t flag);
// The colour table of the Ctab popup's item (a window without panel: the
// host's table at that position) becomes the window's: 0 or -2.
int32_t SetPaletteByIndex(int32_t item, const char* name);
// The source or its type changed: the panel is told (command 8194). 1.
int32_t SelectSourceHandler();
// The position (from 1) of the host's colour table of that name, any case;
// 0 when there is none.
int32_t ColorTableItemNamed(const char* name);
// The Frame popup's item for the box and frame settings, and back.
int32_t FrameItem(const PlotSettings& settings);
void SetFrameFromItem(PlotSettings& settings, int32_t item);

// Empties the plot: with `ask`, only after the user confirms. The view drops
// its image and source slots 0 to 4 are emptied.
void ClearPlot(int32_t ask);

}  // namespace dalvex
