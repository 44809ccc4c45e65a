// The "Source Selection" dialog: the kind of source, its wave or waves and
// the marker and path colour waves of the current window, each chosen from
// the waves of the current data folder that fit, with the type and size of
// the chosen wave beside each list.
#include "source_dialog.h"

#include "data_source.h"
#include "dialog_openers.h"
#include "dialog_run.h"
#include "dalvex_resource_ids.h"

#include <orvik/data_folders.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace dalvex {

namespace {

// Lets the user choose what a plot window draws. The whole dialog runs inside the SourceDialog
// constructor: Init fills the lists and selects the window's present waves, and Command follows
// each click, showing or hiding lists and refreshing the info texts. The choices reach the window
// in Validate, which works on copies of the three source slots and writes the marker and path
// colour slots last, once the sources are accepted. The functions at the end look up a selected
// wave, describe it and store it in a slot.
constexpr int32_t kNumericTypes = 0xFFFF;
constexpr int32_t kUnsignedBit = 0x40;
constexpr int32_t kComplexBit = 1;
constexpr int32_t kStringBit = 0x2000;
constexpr size_t kLongestInfo = 249;

// The labels and info texts beside the lists.
constexpr int32_t kLabelX = 11;
constexpr int32_t kLabelY = 12;
constexpr int32_t kLabelZ = 13;
constexpr int32_t kInfoX = 14;
constexpr int32_t kInfoY = 15;
constexpr int32_t kInfoZ = 16;
constexpr int32_t kInfoMarkers = 19;
constexpr int32_t kInfoPathColors = 20;

// The entries of the source-type list, in the order of their source kinds.
constexpr const char* kSourceTypeNames[] = {"Matrix of Z-Values", "Matrix of X, Y, Z-Values", "X, Y, and Z Waves"};

// The type names, padded to five characters, by number type without the
// complex bit.
const char* TypeName(int32_t type) {
    // FormatWaveTypeAndSize takes the unsigned bit off as well, so an unsigned complex SP type,
    // 0x43, arrives here as 2. A type outside the table gives an empty name.
    switch (type) {
        case 2: return "SP   ";
        case 4: return "DP   ";
        case 8: return "I8   ";
        case 16: return "I16  ";
        case 32: return "I32  ";
        default: return "";
    }
}

// 0 stands for no info text, which UpdateWaveInfo tests before it touches an item.
int32_t InfoOf(int32_t list) {
    switch (list) {
        case SOURCE_X: return kInfoX;
        case SOURCE_Y: return kInfoY;
        case SOURCE_Z: return kInfoZ;
        case SOURCE_MARKERS: return kInfoMarkers;
        case SOURCE_PATH_COLORS: return kInfoPathColors;
        default: return 0;
    }
}

class SourceDialog : public ModalDialog {
public:
    // The base and all fields are set up before the body runs, so the handlers can use window and
    // the flags during the run. Overrides in a class derived from this one would not be called,
    // since the run happens in this constructor.
    explicit SourceDialog(PlotWindow& plotWindow) : ModalDialog(SOURCE_DIALOG), window(plotWindow) {
        RunModalDialog(this);
    }

    int32_t Init(HWND dialog) override {
        ModalDialog::Init(dialog);
        for (const char* name : kSourceTypeNames) AddComboString(SOURCE_TYPE, name);
        // Fills the X list, and for three waves Y and Z too, so it has to come before the loop
        // that selects the window's waves in them.
        ApplySourceType(window.settings.srcType);
        // The boxes start checked exactly where a slot holds a wave, so a dialog confirmed without
        // a click on them does not empty a slot in use.
        useMarkerWave = window.sources[kSlotMarker].wave != nullptr ? 1 : 0;
        usePathColorWave = window.sources[kSlotPathColor].wave != nullptr ? 1 : 0;
        SetCheck(SOURCE_USE_MARKERS, useMarkerWave);
        SetCheck(SOURCE_USE_PATH_COLORS, usePathColorWave);
        ShowOptionalList(SOURCE_MARKERS, useMarkerWave);
        ShowOptionalList(SOURCE_PATH_COLORS, usePathColorWave);
        FillWaveCombo(SOURCE_MARKERS, nullptr, kNumericTypes, 2, nullptr);
        FillWaveCombo(SOURCE_PATH_COLORS, nullptr, kNumericTypes, 2, nullptr);
        // Each list opens on the window's own wave, so that "Do It" changes
        // only what the user changed.
        const int32_t lists[] = {SOURCE_X, SOURCE_Y, SOURCE_Z, SOURCE_MARKERS, SOURCE_PATH_COLORS};
        // Runs parallel to lists: the same position in both arrays belongs to the same wave.
        const int32_t slots[] = {kSlotSource, kSlotSourceY, kSlotSourceZ, kSlotMarker, kSlotPathColor};
        for (size_t k = 0; k < std::size(lists); ++k) {
            SelectSlotWave(lists[k], window.sources[slots[k]]);
            // ApplySourceType may have written these texts already, but before the window's own
            // wave was selected, so they are written again here.
            UpdateWaveInfo(lists[k]);
        }
        return 1;
    }

    int32_t Command(HWND dialog, WPARAM wParam, LPARAM) override {
        const int32_t item = LOWORD(wParam);
        switch (item) {
            case SOURCE_TYPE: {
                int32_t entry = -1;
                GetComboSelection(SOURCE_TYPE, &entry);
                // Any entry other than 0 and 1, the starting -1 included, counts as three waves.
                // Validate reads the list the same way.
                const int32_t kind = entry == 0 ? kSourceMatrixZ : entry == 1 ? kSourceMatrixXYZ : kSourceThreeWaves;
                if (kind != sourceType) {
                    sourceType = kind;
                    ApplySourceType(kind);
                }
                break;
            }
            case SOURCE_USE_MARKERS:
                // Validate goes by this field and does not read the box again, so the field has to
                // follow each click.
                GetCheck(SOURCE_USE_MARKERS, &useMarkerWave);
                ShowOptionalList(SOURCE_MARKERS, useMarkerWave);
                break;
            case SOURCE_USE_PATH_COLORS:
                GetCheck(SOURCE_USE_PATH_COLORS, &usePathColorWave);
                ShowOptionalList(SOURCE_PATH_COLORS, usePathColorWave);
                break;
            case SOURCE_X:
            case SOURCE_Y:
            case SOURCE_Z:
            case SOURCE_MARKERS:
            case SOURCE_PATH_COLORS: UpdateWaveInfo(item); break;
            default: break;
        }
        // The cases above only break, so their items pass through HandleButton as well.
        return HandleButton(dialog, wParam);
    }

    int32_t Validate() override {
        int32_t entry = -1;
        GetComboSelection(SOURCE_TYPE, &entry);
        WaveHandle wave = nullptr;
        // These are copies: the selections are worked into them first, and the window's slots are
        // written only after that.
        SourceSlot chosen[3] = {window.sources[kSlotSource], window.sources[kSlotSourceY],
                                window.sources[kSlotSourceZ]};
        // The window's own kind survives in one case: a matrix entry is chosen, but the X list
        // neither stands for the window's wave nor has anything selected.
        int16_t type = window.settings.srcType;
        // A list that stands for the window's own wave (one of another data
        // folder, which it cannot show) keeps it.
        if (entry == 0 || entry == 1) {
            // Both matrix kinds use the first slot alone, so waves left in the Y and Z slots from
            // three separate waves must go.
            StoreSlotWave(chosen[1], nullptr);
            StoreSlotWave(chosen[2], nullptr);
            if (KeepsSlotWave(SOURCE_X)) {
                type = int16_t(entry == 0 ? kSourceMatrixZ : kSourceMatrixXYZ);
            } else if (SelectedWave(*this, SOURCE_X, &wave)) {
                StoreSlotWave(chosen[0], wave);
                type = int16_t(entry == 0 ? kSourceMatrixZ : kSourceMatrixXYZ);
            }
        } else {
            // The lists stand in the order of chosen, so slot indexes both. A selected entry that
            // names no wave empties its copy, while a list with nothing selected leaves the
            // window's wave in it.
            const int32_t lists[] = {SOURCE_X, SOURCE_Y, SOURCE_Z};
            for (int32_t slot = 0; slot < 3; ++slot)
                if (!KeepsSlotWave(lists[slot]) && SelectedWave(*this, lists[slot], &wave))
                    StoreSlotWave(chosen[slot], wave);
            type = int16_t(kSourceThreeWaves);
        }
        if (chosen[0].wave != nullptr) {
            // A source the source keyword refuses is refused here too: the
            // dialog stays open on the first list and the plot keeps its own.
            if (window.TakeSources(chosen, type) != 0) return SOURCE_X;
        } else {
            // With no first wave the slots are written directly, without TakeSources. Counting up
            // from kSlotSource relies on the Y and Z slots following it in that order.
            for (int32_t k = 0; k < 3; ++k) window.sources[kSlotSource + k] = chosen[k];
            window.settings.srcType = type;
        }
        // Comes after the sources on purpose: when they are refused above, the marker and path
        // colour slots stay as they were too.
        TakeOptionalWave(useMarkerWave, SOURCE_MARKERS, window.sources[kSlotMarker]);
        TakeOptionalWave(usePathColorWave, SOURCE_PATH_COLORS, window.sources[kSlotPathColor]);
        // This is the answer OpenSourceDialog passes on. The 0 returned below is a separate value:
        // it names no item to go back to.
        result = window.sources[kSlotSource].wave != nullptr ? 1 : 0;
        return 0;
    }

    void UpdateItems() override {}

private:
    // Shows the items of a source kind and lists the waves that fit it.
    void ApplySourceType(int32_t kind) {
        static const int32_t kMatrixSizes[] = {0, 3, -1};
        switch (kind) {
            case kSourceMatrixZ:
            case kSourceMatrixXYZ:
                SetComboSelection(SOURCE_TYPE, kind == kSourceMatrixZ ? 0 : 1);
                ShowItem(SOURCE_X);
                // The X list serves as the matrix list here, so its info text stays while its
                // label goes.
                for (int32_t item : {SOURCE_Y, SOURCE_Z, kInfoY, kInfoZ, kLabelX, kLabelY, kLabelZ}) HideItem(item);
                // The list is filled anew on each change of kind, so the entries that fitted the
                // former kind have to go first.
                ClearCombo(SOURCE_X);
                FillWaveCombo(SOURCE_X, nullptr, kNumericTypes, 2, kind == kSourceMatrixZ ? nullptr : kMatrixSizes);
                UpdateWaveInfo(SOURCE_X);
                break;
            case kSourceThreeWaves:
                SetComboSelection(SOURCE_TYPE, 2);
                for (int32_t item : {SOURCE_X, SOURCE_Y, SOURCE_Z, kInfoY, kInfoZ, kLabelX, kLabelY, kLabelZ})
                    ShowItem(item);
                for (int32_t list : {SOURCE_X, SOURCE_Y, SOURCE_Z}) {
                    ClearCombo(list);
                    FillWaveCombo(list, nullptr, kNumericTypes, 1, nullptr);
                }
                for (int32_t list : {SOURCE_X, SOURCE_Y, SOURCE_Z, SOURCE_MARKERS, SOURCE_PATH_COLORS})
                    UpdateWaveInfo(list);
                break;
            default: break;
        }
    }

    void UpdateWaveInfo(int32_t list) {
        if (const int32_t info = InfoOf(list)) ShowSelectedWaveInfo(*this, list, info);
    }

    // The list of an auxiliary wave and its info text, shown while its box
    // is checked.
    void ShowOptionalList(int32_t list, int32_t shown) {
        // The list and its info text go together, so no type and size stay behind beside a hidden
        // list.
        for (int32_t item : {list, InfoOf(list)}) shown != 0 ? ShowItem(item) : HideItem(item);
    }

    // A checked box takes the list's selection into the slot; an unchecked
    // one empties it.
    void TakeOptionalWave(int32_t used, int32_t list, SourceSlot& slot) {
        // The slot is left alone when the list stands for the window's own wave or has nothing
        // selected. A selected entry that names no wave empties it although the box is checked.
        WaveHandle wave = nullptr;
        if (used == 0)
            StoreSlotWave(slot, nullptr);
        else if (!KeepsSlotWave(list) && SelectedWave(*this, list, &wave))
            StoreSlotWave(slot, wave);
    }

    PlotWindow& window;
    int32_t sourceType = 0;
    // This flag and the next mirror the two check boxes: Init sets them, Command keeps them
    // current and Validate reads them.
    int32_t useMarkerWave = 0;
    int32_t usePathColorWave = 0;
};

}  // namespace

void FormatWaveTypeAndSize(char* text, WaveHandle wave) {
    // An unsigned 8-bit wave of 640 by 480 has type 0x48: 0x40 gives "U" and is taken off, 8 gives
    // "I8   ", and the sizes follow. A complex DP wave, type 5, starts with "CDP   ".
    int32_t type = GetWaveNumType(wave);
    std::string info;
    if (type & kUnsignedBit) {
        info = "U";
        type &= ~kUnsignedBit;
    }
    if (type & kStringBit) {
        info += "STR";
    } else {
        if (type & kComplexBit) info += "C";
        // No number type left means a text wave. The text is assigned, not added, which drops a
        // "U" or "C" written before.
        if ((type & ~kComplexBit) == 0)
            info = "Text ";
        else
            info += TypeName(type & ~kComplexBit);
    }
    int32_t dimensions = 0;
    WaveDimensionSizes sizes{};
    ReadWaveDimensions(wave, &dimensions, &sizes);
    std::string size;
    if (dimensions == 1) {
        size = std::to_string(sizes.size[0]);
    } else if (dimensions > 1) {
        size = "(";
        // Ends at the dimension count or the size array's end, whichever comes first, so a larger
        // count cannot read past the array.
        for (int32_t d = 0; d < dimensions && d < kDimensionSizeEntries; ++d)
            size += (d > 0 ? ", " : "") + std::to_string(sizes.size[d]);
        size += ")";
    }
    info += size;
    // 249 characters and the closing zero take 250 bytes, which fit the caller's kWaveInfoBytes.
    if (info.size() > kLongestInfo) info.resize(kLongestInfo);
    std::memcpy(text, info.c_str(), info.size() + 1);
}

bool SelectedWave(ModalDialog& dialog, int32_t list, WaveHandle* wave) {
    // *wave is written only when the answer is true, so callers may read it only then. The
    // placeholder test comes before FindWave, so such an entry is not looked up as a wave name.
    char name[kWaveInfoBytes] = "";
    if (dialog.GetComboSelectedText(list, name) != 0) return false;
    *wave = dialog.SelectedEntryIsPlaceholder(list) ? nullptr : FindWave(name);
    return true;
}

void ShowSelectedWaveInfo(ModalDialog& dialog, int32_t list, int32_t info) {
    // Starts empty and is written to the item in every case, so the text of an earlier selection
    // does not linger.
    char text[kWaveInfoBytes] = "";
    WaveHandle wave = nullptr;
    if (SelectedWave(dialog, list, &wave) && wave != nullptr) FormatWaveTypeAndSize(text, wave);
    dialog.SetItemText(info, text);
}

void StoreSlotWave(SourceSlot& slot, WaveHandle wave) {
    slot.wave = wave;
    slot.folder = nullptr;
    slot.stamp = 0;
    // Records the folder current at this moment, where the lists found their waves. A wave kept
    // from another folder must therefore not pass through here, or its slot would name the wrong
    // folder.
    if (wave != nullptr) QueryCurrentFolder(&slot.folder);
}

int32_t OpenSourceDialog() {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) return 0;
    SourceDialog* dialog = new SourceDialog(*window);
    if (dialog == nullptr) return 0;
    const int32_t answer = dialog->result;
    delete dialog;
    return answer;
}

}  // namespace dalvex
