// A window's data from an experiment's settings block: queued when the
// window is made, applied at its next idle. Every record version the
// experiments may hold is read into the current layout first; every count,
// size and offset is checked against the queued copy before use.
#include "plot_window.h"
#include "settings_keywords.h"

#include "control.h"
#include "dalvex_errors.h"
#include "data_source.h"
#include "plot_view.h"
#include "plot_window_manager.h"
#include "settings_records.h"
#include "shared_routines.h"
#include "text_escape.h"

#include <orvik/data_folders.h>
#include <orvik/history.h>
#include <orvik/numeric_conversion.h>
#include <orvik/text_utilities.h>
#include <orvik/waves.h>
#include <orvik_host_drawing.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace dalvex {

namespace {

constexpr char kOlderVersionNote[] = "Experiment was saved with an older version of the Dalvex.\r";
constexpr char kOtherVersionNote[] = "Experiment saved with a different version of the Dalvex.\r";
constexpr char kSourceFailedNote[] = "Failed to load a source wave.\r";

// One wave of the record: its name and the path of its data folder.
struct WaveReference {
    char name[kReferenceNameSize];
    char path[kRecordPathSize];
};

// A record of any version in the current form.
struct DecodedRecord {
    WaveReference source{};
    WaveReference references[kReferenceCount]{};
    HostRect rect{};
    bool hasSettings = false;
    PlotSettings settings{};
    int32_t itemStart = 0;
};

// The stored rectangle's four 16-bit values (top, left, bottom, right).
HostRect RectAt(const uint8_t* bytes) {
    HostRect r{};
    std::memcpy(&r, bytes, sizeof r);
    return r;
}

void TakeReference(WaveReference* out, const uint8_t* name, int32_t nameSize, const uint8_t* path) {
    CopyField(out->name, sizeof out->name, name, nameSize);
    CopyField(out->path, sizeof out->path, path, kRecordPathSize);
}

// The record of its version from the copy: false when the copy is too
// short for it.
bool DecodeRecord(const BlockReader& block, int32_t version, DecodedRecord* out) {
    const bool swapped = block.Swapped();
    if (version <= kLastOldVersion) {
        uint8_t bytes[kRecordSizeOld];
        if (!block.Copy(0, bytes, kRecordSizeOld)) return false;
        if (swapped) SwapRecord(bytes, kSwapOldRecord);
        TakeReference(&out->source, bytes + kOldNameOffset, kRecordNameSize, bytes + kOldPathOffset);
        out->rect = RectAt(bytes + kOldRectOffset);
        return true;
    }
    std::vector<uint8_t> bytes(kRecordSizeCurrent, 0);
    int32_t settingsOffset = kRecordSettingsOffset;
    if (version <= kLastMiddleVersion) {
        if (!block.Copy(0, bytes.data(), kRecordSizeMiddle)) return false;
        if (swapped) SwapRecord(bytes.data(), kSwapMiddleRecord);
        settingsOffset = kMiddleSettingsOffset;
        out->itemStart = kRecordSizeMiddle;
    } else if (!swapped) {
        if (!block.Copy(0, bytes.data(), kRecordSizeCurrent)) return false;
        out->itemStart = kRecordSizeCurrent;
    } else {
        // The other byte order keeps 31-byte names in the references:
        // widened to 32 before the record is turned around.
        if (!block.Has(0, StoredRecordSize(version, swapped))) return false;
        block.Copy(0, bytes.data(), kRecordReferencesOffset);
        for (int32_t k = 0; k < kReferenceCount; ++k) {
            const int32_t from = kRecordReferencesOffset + k * kSwappedReferenceSize;
            uint8_t* to = bytes.data() + kRecordReferencesOffset + k * kReferenceSize;
            block.Copy(from, to, kReferenceNameSize - 1);
            block.Copy(from + kReferenceNameSize - 1, to + kReferenceNameSize, kRecordPathSize);
        }
        block.Copy(kSwappedSettingsOffset, bytes.data() + kRecordSettingsOffset, sizeof(PlotSettings));
        SwapRecord(bytes.data(), kSwapCurrentRecord);
        out->itemStart = kRecordSizeSwapped;
    }
    const uint8_t* b = bytes.data();
    TakeReference(&out->source, b + kRecordNameOffset, kRecordNameSize, b + kRecordPathOffset);
    out->rect = RectAt(b + kRecordRectOffset);
    if (version > kLastMiddleVersion) {
        for (int32_t k = 0; k < kReferenceCount; ++k) {
            const uint8_t* at = b + kRecordReferencesOffset + k * kReferenceSize;
            TakeReference(&out->references[k], at, kReferenceNameSize, at + kReferenceNameSize);
        }
    }
    std::memcpy(&out->settings, b + settingsOffset, sizeof(PlotSettings));
    out->settings.name[kNameBufferSize - 1] = '\0';
    out->settings.title[kTitleBufferSize - 1] = '\0';
    out->settings.textMarkerFont[sizeof out->settings.textMarkerFont - 1] = '\0';
    out->hasSettings = true;
    return true;
}

// The wave of the reference into the slot, its folder made current on the
// way: false when the folder or the wave cannot be found.
bool FindReferencedWave(const WaveReference& reference, SourceSlot* slot) {
    DataFolderHandle folder = nullptr;
    if (FindFolderByPath(nullptr, reference.path, &folder) != 0 || folder == nullptr) return false;
    if (MakeFolderCurrent(folder) != 0) return false;
    WaveHandle wave = FindWave(reference.name);
    if (wave == nullptr) return false;
    *slot = {wave, folder, 0};
    return true;
}

}  // namespace

bool PlotWindow::NameIsOwn(const char* name) {
    PlotWindowManager* manager = TheWindowManager();
    for (int32_t i = 0; manager != nullptr && i < manager->Count(); ++i) {
        PlotWindow* other = manager->WindowAt(i);
        if (other != nullptr && other != this && CompareNoCase(other->settings.name, name) == 0) return false;
    }
    return true;
}

int32_t PlotWindow::QueueRecordForLoad(Handle block, int32_t* position) {
    if (block == nullptr || position == nullptr) return -1;
    const BlockReader reader(*block, GetHandleSize(block), recordSwapped != 0);
    WindowEntry entry{};
    if (!ReadWindowEntry(reader, *position, &entry)) return -1;
    Handle copy = NewHandle(entry.size);
    if (copy == nullptr) return kOutOfMemory;
    if (entry.size > 0) std::memcpy(*copy, reader.At(entry.dataOffset), size_t(entry.size));
    if (pendingRecord != nullptr) DisposeHandle(pendingRecord);
    pendingRecord = copy;
    pendingTextItems = std::max(entry.textItemCount, 0);
    *position = entry.nextOffset;
    return 0;
}

void PlotWindow::UpgradeSettings() {
    PlotSettings& s = settings;
    bool marked = false;
    int32_t version = VersionOfWord(uint32_t(s.version), &marked);
    if (marked || version < 0) version = s.version;  // a word without the mark is the version itself
    const RGB16 black{0, 0, 0}, red{0xFFFF, 0, 0}, green{0, 0xFFFF, 0}, blue{0, 0, 0xFFFF};
    if (version < 2) {
        s.lineWidth = 1.0;
        s.frame = 895;
        s.ticks = 255;
        s.ticksStyle = 1;
        s.frameBase = -1.0;
        s.ticksLength = 5;
        s.numXTicks = s.numYTicks = s.numZTicks = 5;
        s.reserved536 = 4;
        s.ticksMode = 0;
        s.frameFactor = 1.0;
        s.noTicksRegion = 5;
    }
    if (version < 4) {
        s.highTripX = s.highTripY = s.highTripZ = 10000.0;
        s.lowTripX = s.lowTripY = s.lowTripZ = 0.1;
        s.axesRGB = s.labelsRGB = black;
        s.grids = 0;
        s.gridRGB = black;
        s.numGrids = -1;
        s.drawFrame = 0;
        s.reverseColorMap = 0;
    }
    if (version < 6) s.expandWindow = 1;
    if (version < 8) {
        s.limitMask = 0;
        std::memset(s.name, 0, sizeof s.name);
    }
    if (version < 9) {
        s.plotTypeItem = 2;
        s.marker = 0;
        s.markerSize = 4;
        s.markerColorType = 1;
        s.markerRGB = blue;
        s.srcType = 1;
        s.scatterDepthCue = 0;
        s.colorTolerance = 8192;
        s.dropLines = 0;
        s.dropLinesRGB = black;
        s.dropLinesType = 0;
        s.dropLinesOn = 0;
        for (double* limit : {&s.zMax, &s.zMin, &s.xMax, &s.xMin, &s.yMax, &s.yMin}) StoreNanFloat64(limit);
        s.contour = 0;
        s.numContourLevels = 10;
        s.bottomContourRGB = s.topContourRGB = green;
        s.useContourLevelWave = 0;
        s.shadow = 0;
        s.reservedRGB384 = s.reservedRGB390 = green;
    }
    if (version < 10) {
        s.triangulationMode = 0;
        // The popup's item 1 to 9 as its bit; an item out of range keeps
        // the type the item stands for by default.
        const int32_t item = s.plotTypeItem >= 1 && s.plotTypeItem <= 9 ? s.plotTypeItem : 2;
        s.plotType = int16_t(1 << (item - 1));
    }
    if (version < 11) {
        s.triangleColorMode = 16;
        s.triangleRGB = red;
        s.triangulationLevel = -1;
    }
    if (version < 12) s.cloudColor = 0;
    if (version < 13) s.secondaryMode = s.forceColorWave = 0;
    if (version < 14) s.BPP = 8;
    if (version < 15) s.frameLineWidth = 2;
    if (version < 16) {
        s.colorMinZ = -1.0f;
        s.colorMaxZ = 1.0f;
    }
    if (version < 17) {
        s.colorScale = 1;
        s.colorClip = 0;
        s.printFrame = 1;
    }
    if (version < 18) {
        extra.size = sizeof(ExtraSettingsBlock);
        std::memset(extra.tickLabelFontName, 0, sizeof extra.tickLabelFontName);
        std::strcpy(extra.tickLabelFontName, "Arial");
        extra.reserved36 = 0;
    }
    if (version < 19) {
        std::memset(s.textMarkerFont, 0, sizeof s.textMarkerFont);
        std::strcpy(s.textMarkerFont, "Arial");
        s.textMarkerFontSize = 12;
        s.textMarkerFontStyle = 0;
        s.textMarkerRGB = black;
        s.textMarkerVOffset = s.textMarkerHOffset = 0;
        s.arrowSize = 0;
    }
    if (version < 20) s.xCenter = s.yCenter = 0.0f;
    if (version < 21) {
        s.waterFall = s.imageType = 0;
        s.lineColor = 0;
        s.imageInterpolation = 0;
        s.labelFormat = s.axisLabels = s.axisLabelUnits = 0;
        s.noTicksX = s.noTicksY = s.noTicksZ = 5;
        s.xLabelsPosition = s.yLabelsPosition = 0;
        s.lightSource[0] = 10;
        s.lightSource[1] = 10;
        s.lightSource[2] = 0;
    }
    if (version < 22) {
        s.equalAxes = 0;
        s.autoScale = 1;
        s.closeQuietly = 0;
    }
    s.version = kSettingsVersionWord;
}

void PlotWindow::ReadRecord(Handle record, int32_t show) {
    if (record == nullptr) return;
    HLock(record);
    loading = 1;
    const int32_t size = GetHandleSize(record);
    uint32_t word = 0;
    bool swapped = false;
    int32_t version = -1;
    if (size >= 4) {
        std::memcpy(&word, *record, 4);
        version = VersionOfWord(word, &swapped);
    }
    // A record that shows no version in either byte order is left alone.
    DecodedRecord decoded;
    const BlockReader reader(*record, size, swapped);
    if (version < 0 || !DecodeRecord(reader, version, &decoded)) {
        HUnlock(record);
        loading = 0;
        return;
    }
    recordSwapped = swapped ? 1 : 0;
    if (version <= kLastOldVersion) HistoryPrint(kOlderVersionNote);
    else if (version != kSettingsVersion) HistoryPrint(kOtherVersionNote);

    char ownName[kNameBufferSize];
    std::memcpy(ownName, settings.name, sizeof ownName);
    if (decoded.hasSettings) settings = decoded.settings;

    if (version > kLastOldVersion) {
        ReadRecordItems(reader, decoded.itemStart);
        if (swapped) settings.tickLabelFont = gGenevaFontNumber;
        int32_t font = getfnum(extra.tickLabelFontName);
        if (font == 0) font = getfnum("Arial");
        settings.tickLabelFont = font;
        FillLabelLogFont();
    }
    HUnlock(record);

    if (decoded.hasSettings && version < kSettingsVersion) UpgradeSettings();
    // A record may hold NaN or infinities where numbers belong, as the
    // preferences may: the window takes the factory values instead.
    if (decoded.hasSettings) KeepSettingsFinite(settings);
    // Numbers past what the keywords take would reach the panel's and the
    // engine's arithmetic: each is held to its keyword's range.
    if (decoded.hasSettings) HoldSettingsToRanges(settings);
    // A stored source type no source is read by would lose the stored waves:
    // the waves stored tell the type instead (a second and third wave make
    // three waves, else one matrix of Z values).
    if (settings.srcType != kSourceMatrixZ && settings.srcType != kSourceMatrixXYZ &&
        settings.srcType != kSourceThreeWaves) {
        const bool threeWaves = decoded.references[0].name[0] != '\0' && decoded.references[1].name[0] != '\0';
        settings.srcType = threeWaves ? kSourceThreeWaves : kSourceMatrixZ;
    }
    // The window keeps the name it was made with when none was stored,
    // another window bears the stored one, or it is no standard name.
    if (!IsStandardName(settings.name) || !NameIsOwn(settings.name))
        std::memcpy(settings.name, ownName, sizeof ownName);

    bool sourcesFound = true;
    if (decoded.source.name[0] == '\0') {
        SyncPanel();
    } else {
        DataFolderHandle remembered = nullptr;
        QueryCurrentFolder(&remembered);
        sourcesFound = FindReferencedWave(decoded.source, &sources[0]);
        for (int32_t k = 0; sourcesFound && k < kReferenceCount; ++k)
            if (decoded.references[k].name[0] != '\0')
                sourcesFound = FindReferencedWave(decoded.references[k], &sources[k + 1]);
        if (sourcesFound) {
            SyncPanel();
            // Waves that are there but cannot be plotted (a complex wave, a
            // missing second or third wave) fail the same way.
            if (plotView != nullptr) {
                sourcesFound = plotView->SetSource(sources[0].wave, sources[1].wave, sources[2].wave, 0) == 0;
                if (sourcesFound) plotView->SetViewAngles(settings.theta, settings.phi, 3);
            }
            ShowInfoText();
        }
        MakeFolderCurrent(remembered);
    }
    if (!sourcesFound) {
        HistoryPrint(kSourceFailedNote);
        loading = 0;
        modified = 0;
        return;
    }

    if (decoded.hasSettings && settings.expandWindow == 0) {
        settings.expandWindow = 1;
        collapseOnIdle = 1;
    }
    PlaceFromRecord(decoded.rect);
    if (settings.title[0] != '\0') {
        SetTitle(settings.title);
    } else {
        // No title stored: the window is titled by its stored name, not by
        // the name it was made with.
        settings.titleSet = 0;
        CopyTextCut(settings.title, sizeof settings.title, settings.name);
        platformWindow->SetTitle(settings.title);
    }
    if (show) ShowAndSelect();
    CommandParam command{kCommandColorBarShow, nullptr};
    RootEvent(EventCommand, &command);
    loading = 0;
    modified = 0;
}

void PlotWindow::ReadRecordItems(const BlockReader& reader, int32_t position) {
    for (int32_t i = 0; i < pendingTextItems; ++i) {
        ItemHeader header{};
        if (!reader.Words(position, &header)) return;
        position += kItemHeaderSize;
        if (!reader.Has(position, header.size)) return;
        if (plotView != nullptr) plotView->ReadTextItems(reader.At(position), header.size, header.kind);
        position += header.size;
    }
    while (reader.Size() - position >= kItemTrailer) {
        ItemHeader header{};
        if (!reader.Words(position, &header)) return;
        position += kItemHeaderSize;
        if (!reader.Has(position, header.size)) return;
        switch (header.kind) {
        case kItemExtraSettings:
            if (header.size < int32_t(sizeof extra)) return;
            reader.Copy(position, &extra, sizeof extra);
            if (reader.Swapped()) {
                extra.size = int32_t(SwapWord(uint32_t(extra.size)));
                extra.reserved36 = int32_t(SwapWord(uint32_t(extra.reserved36)));
            }
            extra.tickLabelFontName[sizeof extra.tickLabelFontName - 1] = '\0';
            break;
        case kItemDrawObject:
            // Stored as written, in either byte order of the block.
            ReadDrawObject(reader.At(position), header.size);
            break;
        case kItemPrintRecord: {
            // Only a whole print record is taken; a shorter one is passed over
            // and the first print makes a default one.
            if (header.size < kPrintRecordSize) break;
            Handle copy = NewHandle(kPrintRecordSize);
            if (copy == nullptr) return;
            std::memcpy(*copy, reader.At(position), size_t(kPrintRecordSize));
            if (printRecord != nullptr) DisposeHandle(printRecord);
            printRecord = copy;
            break;
        }
        default: return;
        }
        position += header.size;
    }
}

void PlotWindow::PlaceFromRecord(const HostRect& rect) {
    if (platformWindow == nullptr) return;
    platformWindow->MoveTo(rect.left, rect.top);
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) {
        ShowWindow(Hwnd(), SW_MINIMIZE);
        return;
    }
    // The window's own resize, with the panel told the change.
    int32_t items[2] = {int32_t(reinterpret_cast<uintptr_t>(Hwnd())),
                        int32_t(uint32_t(std::min(width, 0x7FFF)) | uint32_t(std::min(height, 0x7FFF)) << 16)};
    SetResizingByProgram(1);
    Resize(items);
    SetResizingByProgram(0);
}

}  // namespace dalvex
