// Window, dialog and control styles for dalvex.rc: the resource compiler here
// has no platform headers. Plain #defines with the platform's values.
#pragma once

#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_SYSMENU 0x00080000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L

#define DS_MODALFRAME 0x80L
#define DS_CONTEXTHELP 0x2000L
#define DS_SETFONT 0x40L

#define BS_PUSHBUTTON 0x0L
#define BS_DEFPUSHBUTTON 0x1L
#define BS_AUTOCHECKBOX 0x3L
#define BS_GROUPBOX 0x7L
#define BS_AUTORADIOBUTTON 0x9L
#define BS_OWNERDRAW 0xBL

#define ES_MULTILINE 0x4L
#define ES_AUTOHSCROLL 0x80L
#define ES_NUMBER 0x2000L

#define CBS_DROPDOWNLIST 0x3L
#define CBS_SORT 0x100L
#define WS_VSCROLL 0x00200000L

#define SS_LEFT 0x0L
#define SS_BITMAP 0xEL
#define SS_BLACKFRAME 0x7L
