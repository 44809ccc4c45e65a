// A plug-in's menus: the host adds the plug-in's items and menus from its
// resources and reports a choice with the host's menu id and item number;
// these routines map them back to the plug-in's resource items, enable and
// rename items, and fill menus from ';'-separated lists of names. Items are
// counted from 1.
#pragma once

#include <orvik/host_record.h>

// An item of a list is cut to this many characters.
constexpr int32_t kMenuItemTextLimit = 255;
// An "after item" above this appends at the end of the menu.
constexpr int32_t kMenuAppendThreshold = 10000;

// Request 72: the host menu that holds the plug-in's menu resource, null
// when there is none.
MenuHandle HostMenuForResourceMenu(int32_t resourceMenuID);
// Request 62: the plug-in's resource id of a host menu (the id a menu
// message gives).
int32_t ResourceMenuOfHostMenu(int32_t hostMenuID);
// Request 63: the host's item number of item `resourceItem` of the plug-in's
// resource menu, for the menu id a menu message gives; compared with the
// chosen item.
int32_t HostItemForResourceItem(int32_t menuID, int32_t resourceItem);
// Request 69: enables (or disables) a host menu command for the plug-in's
// active window and renames its item when a text is given.
int32_t SetHostCommandItem(int32_t command, int32_t enable, const char* text, int32_t reserved);
// Requests 56 and 57: the names of the matching waves (57: of another kind
// of object), each followed by the separator, into the block.
int32_t ListWaveNames(Handle list, const char* match, const char* separator, const char* options);
int32_t ListNames57(Handle list, const char* match, const char* separator, const char* options);

// A menu of the plug-in's own resources, loaded by the host.
MenuHandle LoadModuleMenu(int32_t resourceID);
// The item of the current menu message (the record's menu id and item):
// enabled or disabled, or given a new text. Nothing is done when the menu
// id is 0 or the host has no such menu. 0 always.
int32_t EnableOwnMenuItem(int32_t enable);
int32_t SetOwnMenuItemText(const char* text);

// The items of a ';'-separated list of `length` bytes (no terminator needed;
// a ';' at the end ends the last item), each inserted with the host's item
// text rules after item `afterItem`, `afterItem` + 1, and so on.
void InsertMenuItemsFromList(MenuHandle menu, const char* list, int32_t length, int32_t afterItem);
// The same, but each item shown exactly as it is (cut to 255 characters), as
// items afterItem + 1, afterItem + 2...; past item 10000 they are appended.
void FillMenuFromList(MenuHandle menu, const char* list, int32_t length, int32_t afterItem);
// The names of the host's waves (request 56), symbolic paths (58) or the
// other kind of object (57) that match, filled into the menu after the item;
// the request's result (the menu gets whatever the host delivered).
int32_t FillMenuWithWaveNames(MenuHandle menu, const char* match, const char* options, int32_t afterItem);
int32_t FillMenuWithPathNames(MenuHandle menu, const char* match, const char* options, int32_t afterItem);
int32_t FillMenuWithList57(MenuHandle menu, const char* match, const char* options, int32_t afterItem);
// Deletes every item after item n (0: all of them).
void DeleteMenuItemsAfter(MenuHandle menu, int32_t n);
