// The host's menu routines, exported by name like the rest of the toolbox.
// Items are counted from 1. A menu handle names one of the host's menus or
// a loose menu a plug-in made; routines given anything else do nothing.
#pragma once

#include <windows.h>

#include <cstdint>

struct OpaqueHostMenu;
typedef OpaqueHostMenu* MenuHandle;

extern "C" {

// One of the host's menus (its own, or one made from a plug-in's menu
// resource) by its host menu id; null when there is none.
MenuHandle GetMenuHandle(int16_t menuID);
// A new, empty loose menu; the caller releases it.
MenuHandle newmenu(int16_t menuID, const char* title);
// A loose menu made from MENU resource `resourceID` of the module; null when
// the module has no such resource or it cannot be read.
MenuHandle QZGetMenuFromModule(HMODULE module, int16_t resourceID);
// Frees a loose menu; the host's menus stay.
void ReleaseMenu(MenuHandle menu);

int32_t CountMItems(MenuHandle menu);
// Item 0 stands for the whole menu.
void EnableItem(MenuHandle menu, int32_t item);
void DisableItem(MenuHandle menu, int32_t item);
// The text is read as item text: several items separated by ';', a leading
// '(' disables an item, "-" is a separator. Inserted after item `afterItem`
// (0: at the top; past the last item: at the end).
void insertmenuitem(MenuHandle menu, const char* text, int32_t afterItem);
void appendmenu(MenuHandle menu, const char* text);
// Shown exactly as given.
void setmenuitemtext(MenuHandle menu, int32_t item, const char* text);
// At most 255 characters and a terminator (a 256-byte buffer); empty for an
// item that does not exist.
void getmenuitemtext(MenuHandle menu, int32_t item, char* text);
void DeleteMenuItem(MenuHandle menu, int32_t item);
// Frees a loose menu, as ReleaseMenu does.
void DisposeMenu(MenuHandle menu);

// The host's list of menus shown as popups: a menu goes in before it pops
// up and comes out after (the list is recorded; nothing else depends on
// it). beforeID -1 puts it among the popup menus.
void QZInsertMenu(MenuHandle menu, int16_t beforeID);
void QZDeleteMenu(int16_t menuID);
// Pops the menu up with item `popUpItem` under the point (global
// coordinates) and answers the user's choice: the menu's id in the high
// 16 bits and the item in the low 16 bits, 0 when nothing was chosen. A
// disabled item or a separator cannot be chosen.
int32_t PopUpMenuSelect(MenuHandle menu, int16_t top, int16_t left, int16_t popUpItem);

}  // extern "C"
