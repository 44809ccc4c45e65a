// Dialog items of the plug-ins' Windows dialogs: enabling, showing, check
// boxes and radio groups, text and number fields, rectangles, combo boxes
// used as popup menus filled from ';'-separated lists, and telling the
// user's actions on controls from the notifications the program causes.
// A dialog is addressed by its window handle and an item by its id.
#pragma once

#include <orvik/host_record.h>
#include <orvik/module_window.h>

#include <windows.h>

#include <string>

// Text fields are read into buffers of this size; numbers are written from
// buffers of kDialogNumberBuffer bytes.
constexpr int32_t kDialogTextBuffer = 256;
constexpr int32_t kDialogNumberBuffer = 32;
// A popup position at or beyond this appends.
constexpr int32_t kPopupAppend = 10000;

// ---- items ---------------------------------------------------------------------

// The item's rectangle in the dialog's client coordinates; an empty one when
// the item does not exist.
void GetDialogItemRect(HWND dialog, int item, HostRect* rect);
void EnableDialogItem(HWND dialog, int item);
void DisableDialogItem(HWND dialog, int item);
void SetDialogItemEnabled(HWND dialog, int item, int32_t enable);
void HideDialogControl(HWND dialog, int item);
void ShowDialogControl(HWND dialog, int item);
void ShowDialogBox(HWND dialog);
// Checks `chosen` and unchecks every other item from first to last.
void SetRadioGroup(HWND dialog, int first, int last, int chosen);
// True when the button's check state is 1 (checked).
int32_t IsDialogItemChecked(HWND dialog, int item);
int32_t GetCheckBoxState(HWND dialog, int item);
// Sets the check state; returns it.
int32_t SetCheckBoxState(HWND dialog, int item, int32_t state);
// Inverts the check box; returns the new state.
int32_t FlipCheckBoxItem(HWND dialog, int item);

// The item's text, at most 255 characters, into a 256-byte buffer (empty
// when the item does not exist); returns its length.
int32_t GetDialogItemText(HWND dialog, int item, char* buffer);
// The item's whole text, however long (empty when the item does not exist):
// for a text a dialog hands a command as it was typed (a file's path),
// which cut to a buffer would name another file.
std::string GetDialogItemWholeText(HWND dialog, int item);
// Sets the text as the program's own change, which IsControlHitEvent does
// not count as the user's; non-zero on success.
int32_t SetDialogItemText(HWND dialog, int item, const char* text);
int32_t ForwardSetDialogItemText(HWND dialog, int item, const char* text);
// The value is set to 0, then the text is read as a decimal integer (after
// blanks, with a sign); 1 when the text is no such number as a whole (no
// number, or other characters than blanks after it: "12abc", "3.9"), and
// the value stays 0; else 0.
int32_t GetDialogItemInt(HWND dialog, int item, int32_t* value);
int32_t GetDialogItemLong(HWND dialog, int item, int32_t* value);
// The same for a floating-point number.
int32_t GetDialogItemDouble(HWND dialog, int item, double* value);
// Write the value as text ("%d", "%ld", "%g").
void SetDialogItemInt(HWND dialog, int item, int32_t value);
void SetDialogItemLong(HWND dialog, int item, int32_t value);
void SetDialogItemDouble(HWND dialog, int item, double value);
// Selects the whole text of an edit item and gives it the focus; item 0 does
// nothing.
void SelectEditText(HWND dialog, int item);

// Whether a notification from the item is a user's action the dialog
// procedure should act on: a button or check box clicked; an edit's text
// changed other than by SetDialogItemText; a combo box's list closed, or its
// selection changed while the list is not dropped down.
int32_t IsControlHitEvent(HWND dialog, int item, int notification);

HWND ReturnDialogHandle(HWND dialog);
// Routines without effect that dialog code calls at fixed points (when a
// dialog opens and closes).
void DialogNoOp1(HWND dialog);
void DialogNoOp2(HWND dialog);
void DialogNoOp3(HWND dialog);
void DialogNoOp4(HWND dialog);
void DialogNoOp5(HWND dialog);

// ---- popup menus (combo boxes) ------------------------------------------------------
// Selections are numbered from 1.

// True for a combo box (simple, drop-down or drop-down list).
int32_t IsPopupMenuControl(HWND dialog, int item);
// Appends the list's items and selects item `selection`; 0.
int32_t InitPopupMenuControl(HWND dialog, int item, const char* list, int32_t selection);
// The form with the popup's title item, which a Windows dialog does not use.
int32_t InitPopupMenuControl(HWND dialog, int item, int titleItem, const char* list, int32_t selection);
void AddPopupItemsFromList(HWND dialog, int item, const char* list);
// Inserts each ';'-separated item of the first `length` bytes of the list
// (each cut to 255 bytes) at the position (from 0), the position moving on
// with each; at kPopupAppend or beyond they are appended. Nothing happens
// when the item does not exist.
void InsertPopupItemsFromList(HWND dialog, int item, const char* list, int32_t length, int32_t position);
// The host's lists of wave names (request 56), symbolic path names (request
// 58) and request 57's names, inserted at the position; the request's
// result.
int32_t FillPopupWithWaveNames(HWND dialog, int item, const char* match, const char* options,
                               int32_t position);
int32_t FillPopupWithPathNames(HWND dialog, int item, const char* match, const char* options,
                               int32_t position);
int32_t FillPopupWithList57(HWND dialog, int item, const char* match, const char* options,
                            int32_t position);
// The selection (1 when nothing is selected) and, with a 256-byte buffer,
// its text (empty when nothing is selected); returns the selection.
int32_t GetPopupMenuSelection(HWND dialog, int item, int32_t* selection, char* text);
// Selects the item whose text is exactly the text (letter case counts);
// its number, or 0 (the selection unchanged) when there is none.
int32_t SelectPopupItemByText(HWND dialog, int item, const char* text);
void SetPopupSelection(HWND dialog, int item, int32_t number);
// Deletes the items after the first n, the last first: -1 when the count
// cannot be read, else the last delete's answer (the items left) or, when
// nothing was deleted, the count minus n.
int32_t DeletePopupItemsAfter(HWND dialog, int item, int32_t n);
