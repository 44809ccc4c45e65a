// The panel's drop-down list: a framed box with the current item's text and a
// small downward triangle. A click pops up the control's host menu at the
// box; choosing an item makes it current and tells the panel through the
// change handler. The items are copied from the plug-in's menu resource
// 1100 + the caption number S.
#pragma once

#include "control.h"

#include <orvik_host_menus.h>

#include <cstdint>
#include <string>

namespace dalvex {

// Called with the item number and its text when the current item changes;
// a non-zero answer marks the control for repainting.
typedef int32_t (*PopupChangeHandler)(int32_t item, char* text);
// Called with the current item's text before it is drawn, in place of the
// control's own font set-up.
typedef void (*PopupTextHook)(const char* text);

class PopupMenuControl : public Control {
public:
    // Disposes the menu.
    ~PopupMenuControl() override;

    void Draw() override;
    int32_t Click() override;
    int32_t Key(KeyParam* parameter) override;
    // Builds the menu from the resource; -1 when the menu or the resource is
    // missing.
    int32_t AfterConfigure() override;
    int32_t ReservedOperation(int32_t a, int32_t b) override;
    int32_t AdjustCursor() override;
    void FocusLost() override;
    int32_t EditCommand(int32_t code) override;
    int32_t SelectAll() override;
    void Layout(int32_t dx, int32_t dy) override;
    void Show() override;
    void Hide() override;
    // Command 8194 (the source changed) on the plot-type popup: the items
    // that fit the window's source are enabled and a fitting item made
    // current (the point cloud stays for X, Y, Z rows), without calling the
    // handler; a new current item is drawn at once.
    void Command(int32_t code, void* data) override;
    void TakeFocus() override;

    // Sets the current item (nothing is redrawn); with `notify` the change
    // handler is told.
    void SetCurrentItem(int32_t item, int32_t notify);
    int32_t GetCurrentItem() const { return currentItem; }
    // Makes the item whose text equals `text`, ignoring case, current: 0, or
    // -1 when none does. The caller's text is upper-cased in place.
    int32_t SelectItemByText(char* text);
    // The text of the item of `from`, or of the control's menu when null,
    // into a 256-byte buffer.
    void GetItemText(int32_t item, char* buffer, MenuHandle from = nullptr);
    // The current item's text: 0, or -1 (the text untouched) when no item
    // is current.
    int32_t GetCurrentItemText(std::string* text);
    void EnableItem(int32_t item);
    void DisableAllItems();
    // The panel asks to replace the colour-table popup's items by the host's
    // colour tables; the popup keeps the items of its resource, whose names
    // the window's palette looks up, so both leave the menu as it is.
    void ClearItems(MenuHandle from);
    void AppendItem(const char* text, MenuHandle to);

    void SetChangeHandler(PopupChangeHandler handler) { changeHandler = handler; }
    void SetTextHook(PopupTextHook hook) { textHook = hook; }

    MenuHandle menu = nullptr;
    int16_t currentItem = -1;
    int16_t menuId = 0;
    int32_t notifyUnchanged = 0;
    PopupChangeHandler changeHandler = nullptr;
    PopupTextHook textHook = nullptr;

private:
    int32_t ItemCount() const;
};

// The text shown when no item is current.
constexpr char kPopupNoItem[] = "None";

}  // namespace dalvex
