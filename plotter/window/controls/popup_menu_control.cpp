// The popup menu control.
#include "popup_menu_control.h"

#include "drawing_helpers.h"
#include "plot_window.h"
#include "shared_routines.h"

#include <orvik/history.h>
#include <orvik/module_window.h>

#include <cstring>
#include <string>

namespace dalvex {

namespace {

constexpr RGB16 kBlack = {0, 0, 0};
// A popup with number 3 reads its items from menu resource 1103 and gives its own menu the ID
// 1104.
constexpr int32_t kMenuResourceBase = 1100;
// The menu's title is never shown.
constexpr char kMenuTitle[] = "ddd";
constexpr char kNoItems[] = "_none_";
constexpr char kEllipsis[] = "...";
constexpr size_t kItemTextBytes = 256;
// Texts of this length or more are not looked for.
constexpr size_t kSelectTextLimit = 255;
// The triangle and the space it takes at the right end of the box.
constexpr int32_t kTriangleSpace = 15;

constexpr int32_t kPlotTypePopup = 14;
constexpr int32_t kCommandSourceChanged = 8194;
// Items of the plot-type popup.
enum : int32_t {
    kItemPointCloud = 1,
    kItemWireFrame = 2,
    kItemScatter = 5,
    kItemPath = 6,
    kItemTriangleObject = 9,
};
// Source types of the settings.
enum : int32_t { kSourceZMatrix = 1, kSourceXYZWaves = 4 };

}  // namespace

PopupMenuControl::~PopupMenuControl() {
    if (menu != nullptr) DisposeMenu(menu);
}

// Without a menu the count is 0, so loops over the items do nothing and no item number passes a
// range check.
int32_t PopupMenuControl::ItemCount() const { return menu != nullptr ? CountMItems(menu) : 0; }

int32_t PopupMenuControl::AfterConfigure() {
    // Items count from 1, and -1 means that none is selected. A newly configured popup starts that
    // way.
    currentItem = -1;
    const int32_t resource = kMenuResourceBase + number;
    menu = newmenu(int16_t(resource + 1), kMenuTitle);
    if (menu == nullptr) return -1;
    MenuHandle source = QZGetMenuFromModule(GetOwnModuleHandle(), int16_t(resource));
    // The placeholder item goes into the menu, but the configuration still reports failure.
    if (source == nullptr) {
        appendmenu(menu, kNoItems);
        return -1;
    }
    char text[kItemTextBytes];
    // The items are copied into the control's own menu, so the source can be released right
    // afterwards and later enabling or disabling touches only this control.
    for (int32_t i = 1; i <= CountMItems(source); ++i) {
        getmenuitemtext(source, i, text);
        appendmenu(menu, text);
    }
    ReleaseMenu(source);
    menuId = int16_t(resource + 1);
    return 0;
}

void PopupMenuControl::Draw() {
    PushClip();
    // A negative inset grows the rectangle by 2 pixels on each side. The clip holds for the box
    // and its item text and is lifted before the title, which may lie outside the box.
    const HostRect grown = InsetHostRect(bounds, -2);
    ClipRect(&grown);
    EraseRect(&bounds);

    // With bounds.right 100 and bounds.top 10 the corners are (85, 13), (97, 13) and (91, 19), a
    // triangle pointing down.
    MoveTo(int16_t(bounds.right - kTriangleSpace), int16_t(bounds.top + 3));
    PolyHandle triangle = OpenPoly();
    Line(12, 0);
    Line(-6, 6);
    Line(-6, -6);
    ClosePoly();
    if (triangle != nullptr) {
        PaintPoly(triangle);
        KillPoly(triangle);
    }

    char text[kItemTextBytes + sizeof kEllipsis];
    // A selection outside the menu, such as -1, shows the fixed text for no item.
    if (currentItem >= 1 && currentItem <= ItemCount()) GetItemText(currentItem, text);
    else std::strcpy(text, kPopupNoItem);
    // A hook receives the text buffer and takes the place of the whole font and colour setup
    // below.
    if (textHook != nullptr) {
        textHook(text);
    } else {
        TextFont(int16_t(fontNumber));
        TextSize(int16_t(fontSize));
        TextFace(0);
        gSetForegroundColor(&kBlack);
    }
    MoveTo(int16_t(bounds.left + 3), int16_t(bounds.bottom - descent - 2));
    // With a box from 10 to 110 this gives 94 - 12 - 2 = 80 pixels, which leaves the triangle's
    // space free.
    const int32_t available = (bounds.right - 16) - (bounds.left + 2) - 2;
    if (stringwidth(text) > available) {
        size_t length = std::strlen(text);
        while (length > 0 && stringwidth(text) >= available) text[--length] = '\0';
        std::strcat(text, kEllipsis);
    }
    drawstring(text);
    UpdateFontMetrics();
    PopClip();

    if (title[0] != '\0') {
        TextFont(int16_t(fontNumber));
        TextSize(int16_t(fontSize));
        TextFace(0);
        // The title either goes beside the box as its placement says or is centred in the part
        // left of the triangle. In both cases titleRect records where, because Show and Hide
        // invalidate that area.
        if (titlePlacement != 0) {
            DrawTitleAligned(title, titlePlacement, &bounds, ascent, descent, &titleRect);
        } else {
            HostRect box = bounds;
            box.right = int16_t(box.right - kTriangleSpace);
            DrawCentredTitle(title, &box);
            titleRect = box;
        }
    }
    QZFrameRect(&bounds);
    MoveTo(int16_t(bounds.left + 1), bounds.bottom);
    QZLineTo(bounds.right, bounds.bottom);
    QZLineTo(bounds.right, int16_t(bounds.top + 1));
}

int32_t PopupMenuControl::Click() {
    const Point p = PressPoint();
    if (QZPtInRect(p, &bounds) == 0) return 0;
    const int32_t old = currentItem;
    QZInvertRect(&innerRect);
    // PopUpMenuSelect needs the menu in the host's menu list, so it is inserted just for the call
    // and removed by its ID afterwards.
    QZInsertMenu(menu, -1);
    Point corner = {bounds.top, bounds.left};
    // The menu is placed in screen coordinates, while bounds are relative to the port.
    LocalToGlobal(&corner);
    const int32_t answer =
        PopUpMenuSelect(menu, corner.v, corner.h, int16_t(currentItem > 0 ? currentItem : 1));
    QZDeleteMenu(menuId);
    QZInvertRect(&innerRect);
    // The low 16 bits hold the item and the high 16 bits the menu ID, so 0x04500003 is item 3 of
    // menu 1104. The item is 0 when the menu was dismissed.
    const int32_t chosen = answer & 0xFFFF;
    // An answer that names no item of the menu chooses nothing.
    if (chosen > 0 && chosen <= ItemCount()) {
        currentItem = int16_t(chosen);
        EraseRect(&bounds);
        Draw();
        // The new item is stored and drawn first, so the handler sees the control in its final
        // state. Choosing the same item again calls it only when notifyUnchanged is set. A
        // non-zero answer has the box redrawn.
        if (changeHandler != nullptr && (currentItem != old || notifyUnchanged)) {
            char text[kItemTextBytes];
            GetItemText(currentItem, text);
            if (changeHandler(currentItem, text) != 0) InvalidatePortRect(&bounds);
        }
    }
    return 1;
}

int32_t PopupMenuControl::Key(KeyParam*) { return 0; }
int32_t PopupMenuControl::ReservedOperation(int32_t, int32_t) { return 0; }
int32_t PopupMenuControl::AdjustCursor() { return 0; }
void PopupMenuControl::FocusLost() {}
int32_t PopupMenuControl::EditCommand(int32_t) { return 0; }
int32_t PopupMenuControl::SelectAll() { return 0; }
void PopupMenuControl::TakeFocus() {}

void PopupMenuControl::Layout(int32_t dx, int32_t dy) { LayoutBounds(dx, dy); }

void PopupMenuControl::Show() {
    visible = 1;
    const HostRect grown = InsetHostRect(bounds, -2);
    // Nothing is drawn here; the areas are marked for the next update. The grown rectangle also
    // covers the shadow lines on the right and bottom edges of the box.
    InvalidatePortRect(&grown);
    // The title's area stays empty until Draw has placed a title, and an empty area is not
    // invalidated.
    if (titleRect.right > titleRect.left && titleRect.bottom > titleRect.top) InvalRect(&titleRect);
}

void PopupMenuControl::Hide() {
    visible = 0;
    const HostRect grown = InsetHostRect(bounds, -2);
    InvalidatePortRect(&grown);
    if (titleRect.right > titleRect.left && titleRect.bottom > titleRect.top) InvalRect(&titleRect);
}

void PopupMenuControl::Command(int32_t code, void*) {
    // Only the control with ID 14 reacts, and only to the changed source. It disables all items,
    // enables those that suit the source, and moves the selection if it no longer fits.
    if (code != kCommandSourceChanged || id != kPlotTypePopup) return;
    int32_t item = currentItem;
    DisableAllItems();
    PlotWindow* window = CurrentWindow();
    if (window == nullptr || window->sources[0].wave == nullptr) {
        // Without a source wave all items stay disabled and the box shows that none is selected.
        item = -1;
    } else if (window->settings.srcType == kSourceZMatrix) {
        // Enables items 1 to 4. A selected item 6 does not suit a matrix and becomes 2, while a
        // selection of 1 to 4 is kept.
        for (int32_t i = kItemPointCloud; i < kItemScatter; ++i) EnableItem(i);
        if (currentItem >= kItemScatter) item = kItemWireFrame;
    } else if (window->settings.srcType == kSourceXYZWaves) {
        EnableItem(kItemScatter);
        EnableItem(kItemPath);
        // Anything below 5, including -1 for no selection, becomes the scatter item.
        if (currentItem < kItemScatter) item = kItemScatter;
    } else {
        // X, Y, Z rows: the point cloud is one of their types, and stays
        // shown as the plot keeps drawing it.
        EnableItem(kItemPointCloud);
        // Enables items 5 to 9 besides item 1. A selected item 2 becomes 5, while item 1 is kept.
        for (int32_t i = kItemScatter; i <= kItemTriangleObject; ++i) EnableItem(i);
        if (currentItem < kItemScatter && currentItem != kItemPointCloud) item = kItemScatter;
    }
    // The comparison must come before SetCurrentItem, which overwrites the old selection.
    const bool changed = item != currentItem;
    // The zero keeps the change handler from running, since the user chose nothing here.
    SetCurrentItem(item, 0);
    // The box shows the item the plot is drawn as.
    if (changed) RedrawIfVisible();
}

void PopupMenuControl::SetCurrentItem(int32_t item, int32_t notify) {
    // The item is stored without a range check or a redraw: -1 is a valid way to clear the
    // selection, and callers redraw when they need to.
    currentItem = int16_t(item);
    if (!notify || changeHandler == nullptr) return;
    char text[kItemTextBytes] = "";
    GetItemText(currentItem, text);
    changeHandler(currentItem, text);
}

int32_t PopupMenuControl::SelectItemByText(char* text) {
    if (text == nullptr) return -1;
    const size_t length = std::strlen(text);
    if (length == 0 || length >= kSelectTextLimit) {
        HistoryPrint("Error String for item selection\r");
        return -1;
    }
    // The comparison ignores the case of the letters a to z by raising both sides. The caller's
    // own buffer is changed, so it must be writable.
    UpcaseText(text, int32_t(length));
    char item[kItemTextBytes];
    for (int32_t i = 1; i <= ItemCount(); ++i) {
        GetItemText(i, item);
        UpcaseText(item, int32_t(std::strlen(item)));
        if (std::strcmp(item, text) == 0) {
            // The first matching item wins. The selection changes without a redraw or a handler
            // call, and a text that matches nothing leaves it as it was.
            currentItem = int16_t(i);
            return 0;
        }
    }
    return -1;
}

void PopupMenuControl::GetItemText(int32_t item, char* buffer, MenuHandle from) {
    // Reads from the given menu, or from the control's own when `from` is null.
    getmenuitemtext(from != nullptr ? from : menu, item, buffer);
}

int32_t PopupMenuControl::GetCurrentItemText(std::string* text) {
    // Without a selection the caller's string is left untouched.
    if (currentItem <= 0) return -1;
    char buffer[256] = "";
    GetItemText(currentItem, buffer);
    *text = buffer;
    return 0;
}

// The leading :: reaches the host's function; without it the name would find this method instead.
void PopupMenuControl::EnableItem(int32_t item) { ::EnableItem(menu, item); }

void PopupMenuControl::DisableAllItems() {
    for (int32_t i = 1; i <= ItemCount(); ++i) DisableItem(menu, i);
}

void PopupMenuControl::ClearItems(MenuHandle) {}
void PopupMenuControl::AppendItem(const char*, MenuHandle) {}

}  // namespace dalvex
