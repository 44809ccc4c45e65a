// SRCWAVE and the other wave keywords.
#include "wave_keywords.h"

#include "dalvex_errors.h"
#include "data_source.h"
#include "keyword_parser.h"
#include "keyword_table.h"
#include "plot_view.h"
#include "plot_window.h"

#include <orvik/command_line.h>
#include <orvik/data_folders.h>
#include <orvik/waves.h>

#include <cstdint>

namespace dalvex {

namespace {

enum : int32_t {
    kExpectedClosing = 79,  // three source waves without ")"
    kNoSuchWave = 2,
};

// The wave named next into the slot, with the folder it lives in; a name
// that is no wave empties the slot. True when a wave was found.
bool ReadWaveInto(SourceSlot& slot) {
    slot.wave = GetWaveArgument();
    slot.folder = nullptr;
    slot.stamp = 0;
    if (slot.wave == nullptr) return false;
    GetFolderOfWave(slot.wave, &slot.folder);
    return true;
}

int32_t SourceWave(KeywordParse& parse, int32_t) {
    PlotWindow& w = parse.window;
    // The waves are read aside: a source refused leaves the window's own.
    SourceSlot chosen[3] = {};
    int16_t type = kSourceMatrixZ;
    int32_t found = 0;
    if (PeekNextSymbol() == '(') {
        TakeNextSymbol();
        for (int slot = 0; slot < 3; ++slot) {
            found += ReadWaveInto(chosen[slot]) ? 1 : 0;
            if (PeekNextSymbol() == ',') TakeNextSymbol();
        }
        if (PeekNextSymbol() != ')') return kExpectedClosing;
        TakeNextSymbol();
        if (found < 3) return kNoSuchWave;
        type = kSourceThreeWaves;
    } else {
        // A matrix is the whole source: the Y and Z waves of an earlier
        // three-wave source are no longer the window's.
        if (!ReadWaveInto(chosen[0])) return kNoSuchWave;
        if (ValueRunsOn()) return kKeywordNotTaken;
    }
    if (w.plotView == nullptr) return kOutOfMemory;
    if (const int32_t code = w.TakeSources(chosen, type)) return code;
    const int32_t code = w.plotView->SetSource(w.sources[0].wave, w.sources[1].wave, w.sources[2].wave, 0);
    if (code != 0) return code;
    SelectSourceHandler();
    parse.settingsChanged = 1;
    return 0;
}

// The source type alone; a negative one is left out and the source is
// selected again. A type the source waves cannot take answers their code,
// as one past the setting's 16 bits does (65537 is no type, not type 1).
int32_t SourceTypeKeyword(KeywordParse& parse, int32_t) {
    int32_t value = 0;
    if (const int32_t code = GetLongArgument(&value)) return code;
    if (value > INT16_MAX) return kErrorUnsupportedWave;
    if (value >= 0) {
        if (const int32_t code = parse.window.SetSourceType(value)) return code;
    } else {
        SelectSourceHandler();
    }
    parse.settingsChanged = 1;
    return 0;
}

// The number type of a text wave: it holds no numbers.
constexpr int32_t kTextNumType = 0;

// Slots of the waves the plot draws besides its source.
int32_t SlotOf(int32_t index) {
    switch (index) {
    case kKwMarkerwave: return 3;
    case kKwPathrgbwave: return 4;
    case kKwContourlevelwave: return 5;
    case kKwTextmarkerwave: return 6;
    case kKwTwave: return 7;
    case kKwCwave: return 8;
    case kKwSecondwave: return 9;
    default: return -1;
    }
}

int32_t SideWave(KeywordParse& parse, int32_t index) {
    PlotWindow& w = parse.window;
    SourceSlot& slot = w.sources[SlotOf(index)];
    // The wave is read aside: a value refused leaves the window's own.
    SourceSlot read{};
    const bool found = ReadWaveInto(read);
    if (index == kKwTextmarkerwave) {
        // Only a text wave gives the markers their texts; anything else is
        // refused whatever /Z says, and the markers keep the texts they had.
        if (!found || GetWaveNumType(read.wave) != kTextNumType) {
            parse.returnDirectly = 1;
            return kNoSuchWave;
        }
    }
    if (ValueRunsOn()) return kKeywordNotTaken;
    slot = read;
    switch (index) {
    case kKwTextmarkerwave: return 0;
    case kKwMarkerwave:
        if (w.plotView != nullptr)
            if (const int32_t code = w.plotView->EnsureDataSource()) return code;
        parse.settingsChanged = 1;
        return 0;
    case kKwTwave:
        if (found) w.SetPlotType(256);
        if (w.plotView != nullptr) return w.plotView->ReloadSource();
        return 0;
    case kKwCwave:
        if (w.plotView != nullptr) return w.plotView->ReloadSource();
        return 0;
    default:
        parse.settingsChanged = 1;
        return 0;
    }
}

}  // namespace

bool IsWaveKeyword(int32_t index) { return index == kKwSrcwave || index == kKwSrctype || SlotOf(index) >= 0; }

bool RunWaveKeyword(KeywordParse& parse, int32_t index, int32_t* code) {
    switch (index) {
    case kKwSrcwave: *code = SourceWave(parse, index); return true;
    case kKwSrctype: *code = SourceTypeKeyword(parse, index); return true;
    default: break;
    }
    if (SlotOf(index) < 0) return false;
    *code = SideWave(parse, index);
    return true;
}

}  // namespace dalvex
