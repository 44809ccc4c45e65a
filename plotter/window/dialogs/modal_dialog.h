// The base of every dialog of the plug-in: one dialog procedure for all of
// them, the OK and Cancel flow, context help for each item from the plug-in's
// help file, and the operations that read and write items by number.
#pragma once

#include "host_allocated.h"

#include <orvik/data_folders.h>
#include <orvik_host.h>

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace dalvex {

struct RGB16;
struct SourceSlot;

class ModalDialog {
public:
    DALVEX_HOST_ALLOCATED

    explicit ModalDialog(int32_t templateNumber) : templateId(templateNumber) {}
    // Ends the dialog with the stored result while its window exists.
    virtual ~ModalDialog();

    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // ---- the virtual operations, in the order of their slots ----
    // The command message goes to Command; a non-zero answer ends the dialog.
    virtual int32_t FilterMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Keeps the window; each dialog fills its items here.
    virtual int32_t Init(HWND window);
    virtual int32_t Command(HWND window, WPARAM wParam, LPARAM lParam) = 0;
    // Item 1 (the default button) validates and ends, item 2 cancels and
    // ends, others keep the dialog open (0).
    virtual int32_t HandleButton(HWND window, WPARAM wParam);
    // 0, or the item whose content cannot be taken.
    virtual int32_t Validate();
    virtual void ShowBadItem(int32_t item);
    virtual void UpdateItems() = 0;
    virtual int32_t DrawItem(int32_t item, LPARAM data);
    virtual void Cancel();

    // ---- items ----
    void SetCheck(int32_t item, int32_t state);
    int32_t GetCheck(int32_t item, int32_t* out);
    void ShowItem(int32_t item);
    void HideItem(int32_t item);
    void EnableItem(int32_t item);
    void DisableItem(int32_t item);
    void FocusItem(int32_t item);
    // At most 255 characters, into a buffer of 256 bytes.
    void GetItemText(int32_t item, char* buffer);
    void SetItemText(int32_t item, const char* text);
    // The number the user typed into the item: its whole text (blanks
    // around it allowed). A field that still holds the text the dialog
    // wrote into it (SetLongItem, SetDoubleItem) stands for the value
    // written, every digit, whatever its text shows: nothing is read. So
    // does an empty text, one that is no number as a whole ("12abc", "2.5
    // deg"), NaN or an infinity. True, with `out` set, when a number was
    // read; false with `out` as it was. GetIntItem cuts the number toward
    // zero ("1e5" is 100000, "-2.5" is -2) and holds one beyond 32 bits to
    // the range's end.
    bool GetIntItem(int32_t item, int32_t* out);
    bool GetFiniteItem(int32_t item, double* out);
    void SetLongItem(int32_t item, int32_t value);
    void SetDoubleItem(int32_t item, double value);
    int32_t AddComboString(int32_t item, const char* text);
    void ClearCombo(int32_t item);
    int32_t SelectComboString(int32_t item, const char* text);
    void GetComboSelection(int32_t item, int32_t* out);
    void SetComboSelection(int32_t item, int32_t index);
    int32_t GetComboSelectedText(int32_t item, char* buffer);
    void GetComboItemText(int32_t item, int32_t index, char* buffer, int32_t maximum);
    // The item's rectangle on the screen (item 0: the dialog); either output
    // may be null. 0, or -1 without the item.
    int32_t GetItemRect(int32_t item, HWND* windowOut, HostRect* rectOut);
    // The dialog's child windows.
    int32_t CountItems();
    // The host's colour tables' names appended to a drop-down list.
    void FillColorTableCombo(int32_t item);
    // The waves of the folder (null: the current one) that suit a purpose,
    // appended to a drop-down list, the first selected; "_none_" when none
    // suits. A number type suits with a bit in common with the mask (text,
    // type 0, only with mask 0; complex only with the mask's bit 1); a
    // non-zero `dimensions` must match; `sizes`, ended by a negative entry,
    // gives each dimension's wanted size, 0 for any. A host error ends the
    // list where it is. The current folder stays.
    void FillWaveCombo(int32_t item, DataFolderHandle folder, int32_t typeMask, int32_t dimensions,
                       const int32_t* sizes);
    // Selects the list's entry that is exactly the name of the slot's wave
    // (any case); nothing when the slot is empty or no entry is its name, so
    // that "w" is never taken for a "w10" listed before it. 0, or -1. A
    // wave the list cannot show (it lives in another data folder, or does
    // not suit the list) stays the slot's until the user chooses in the
    // list (KeepsSlotWave); the list then shows no entry selected.
    int32_t SelectSlotWave(int32_t item, const SourceSlot& slot);
    // True while the list stands for a wave of the window it could not show
    // (SelectSlotWave) and the user has not chosen in it since: "Do It"
    // leaves that slot as it is. Filling the list again ends it.
    bool KeepsSlotWave(int32_t item) const;
    // True when the list's selected entry is the "_none_" that FillWaveCombo
    // puts in a list of no wave: it stands for no wave, even when a wave of
    // that name exists (one that does not suit).
    bool SelectedEntryIsPlaceholder(int32_t item);
    // The wave named by the list's selected entry, looked for in the current
    // data folder, goes into the slot with that folder; the slot is emptied
    // when nothing is selected, the entry is the placeholder or the name
    // gives no wave. A list that keeps the slot's wave (KeepsSlotWave)
    // leaves the slot as it is.
    void TakeSelectedWave(int32_t item, SourceSlot* slot);
    // Paints an owner-drawn button as a colour swatch, through the host port
    // of the button's window with the current plot window's palette
    // realised; the button is framed in black. Nothing while it is hidden.
    void PaintSwatch(int32_t item, const RGB16& colour);
    // Draws in an owner-drawn item the same way: `draw` gets the port of the
    // item's window, made current with the plot window's palette realised,
    // and the item's client rectangle; the current port is the same
    // afterwards. Nothing while the item is hidden.
    void DrawInItem(int32_t item, const std::function<void(GrafPtr port, const RECT& client)>& draw);
    // A swatch shown and painted, or hidden.
    void ShowSwatch(int32_t item, int32_t shown, const RGB16& colour);
    // The host's colour menu at the mouse, over the swatch button: a chosen
    // colour replaces `colour` and the swatch is painted again. The menu's
    // answer, -1 when nothing was chosen.
    int32_t PickSwatchColor(int32_t item, RGB16* colour);

    int32_t itemCount = 0;
    HWND hwnd = nullptr;
    int32_t result = 0;
    int32_t templateId = 0;

protected:
    HWND Item(int32_t item) const { return hwnd != nullptr ? GetDlgItem(hwnd, item) : nullptr; }
    // The value a dialog writes for a setting its controls stand for: the
    // stored value itself while the controls say what they said when the
    // dialog opened, so that a value they cannot show (out of their range,
    // bits no control has) stays as it was; else what they say now.
    template <class T, class U>
    static T Kept(T stored, U shownAtOpening, U shownNow) {
        return shownNow == shownAtOpening ? stored : T(shownNow);
    }
    // Runs the dialog of the template over the host's client window; called
    // by the most derived constructor, so that the dialog's own operations
    // answer. Returns when the dialog has ended.
    void RunModal();

private:
    // The text each number field was given and the value it stands for.
    struct ShownNumber {
        std::string text;
        double value = 0;
    };
    std::map<int32_t, ShownNumber> shownNumbers_;
    // The lists whose selection the user changed, and those that stand for
    // a wave of the window they cannot show.
    std::set<int32_t> chosenLists_;
    std::set<int32_t> listsKeepingSlot_;
    // The number of an item's text, as GetIntItem and GetFiniteItem read it.
    bool ReadTypedNumber(int32_t item, double* value);
    // The text into the field, standing for the value.
    void ShowNumber(int32_t item, const char* text, double value);
};

// Makes a dialog of class D (whose constructor runs it) and answers its
// result, or `failed` when it cannot be allocated.
template <class D>
int32_t RunDialog(int32_t failed) {
    D* dialog = new D;
    if (dialog == nullptr) return failed;
    const int32_t answer = dialog->result;
    delete dialog;
    return answer;
}

// The dialog procedure of every dialog; the object travels in the creation
// data and is kept in the window's user long.
INT_PTR CALLBACK ModalDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The help file next to the plug-in's module: the module's path with its
// file name replaced by "Dalvex.hlp"; the bare name when the path has no
// folder or is longer than 1000 characters.
void GetHelpFilePath(char* buffer /* 1024 bytes */);

// The hidden modeless dialog of the panel template, read for its items'
// places and texts only. No object is bound to its window.
class PanelTemplateDialog : public ModalDialog {
public:
    explicit PanelTemplateDialog(int32_t templateNumber);
    // Destroys the dialog window.
    ~PanelTemplateDialog() override;

    int32_t FilterMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    int32_t Init(HWND window) override;
    int32_t Command(HWND window, WPARAM wParam, LPARAM lParam) override;
    int32_t Validate() override;
    void ShowBadItem(int32_t item) override;
    void UpdateItems() override;
};

}  // namespace dalvex
