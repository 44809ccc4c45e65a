// comdlg32: the common open and save file dialogs and the font dialog.
#pragma once

#include <win32/base.h>
#include <win32/gdi32.h>
#include <win32/user32.h>

extern "C" {
// Hook procedures run inside the dialog's message handling and have the shape of a dialog
// procedure, but return UINT_PTR.
typedef UINT_PTR(CALLBACK* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR(CALLBACK* LPCFHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
}  // extern "C"

// The caller fills this in and the dialog writes its answer back into the same structure and
// buffers, so both must outlive the call. lpstrFilter holds description and pattern strings in
// pairs, ended by an extra null, and nFilterIndex counts those pairs from 1.
typedef struct tagOFNA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    // Both are character offsets into lpstrFile: for C:\dir\file.ext they are 7 (the f of file)
    // and 12 (the e of ext).
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
} OPENFILENAMEA, *LPOPENFILENAMEA;

// The size of the structure before the three fields of newer systems;
// callers may pass either size.
#define OPENFILENAME_SIZE_VERSION_400A 76

// The header comes first so that a hook can receive this as a WM_NOTIFY lParam, look at hdr.code,
// and only then cast to the full type.
typedef struct tagOFNOTIFYA {
    NMHDR hdr;
    LPOPENFILENAMEA lpOFN;
    LPSTR pszFile;
} OFNOTIFYA, *LPOFNOTIFYA;

typedef struct tagCHOOSEFONTA {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LPLOGFONTA lpLogFont;
    // In tenths of a point, so 80 means 8 points.
    INT iPointSize;
    DWORD Flags;
    COLORREF rgbColors;
    LPARAM lCustData;
    LPCFHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    HINSTANCE hInstance;
    LPSTR lpszStyle;
    WORD nFontType;
    WORD alignment;
    INT nSizeMin;
    INT nSizeMax;
} CHOOSEFONTA, *LPCHOOSEFONTA;

// Callers built against the Windows layout depend on these offsets, and they hold only with 4-byte
// pointers. The last check ties the older structure size to the first newer field: everything
// before pvReserved takes 76 bytes.
static_assert(sizeof(OPENFILENAMEA) == 88 && offsetof(OPENFILENAMEA, nFilterIndex) == 24 &&
              offsetof(OPENFILENAMEA, lpstrInitialDir) == 44 && offsetof(OPENFILENAMEA, Flags) == 52 &&
              offsetof(OPENFILENAMEA, nFileOffset) == 56 &&
              offsetof(OPENFILENAMEA, nFileExtension) == 58 &&
              offsetof(OPENFILENAMEA, lpfnHook) == 68 &&
              offsetof(OPENFILENAMEA, pvReserved) == OPENFILENAME_SIZE_VERSION_400A);
static_assert(sizeof(OFNOTIFYA) == 20 && offsetof(OFNOTIFYA, pszFile) == 16);
static_assert(sizeof(CHOOSEFONTA) == 60 && offsetof(CHOOSEFONTA, iPointSize) == 16 &&
              offsetof(CHOOSEFONTA, lpszStyle) == 44 && offsetof(CHOOSEFONTA, nFontType) == 48 &&
              offsetof(CHOOSEFONTA, nSizeMin) == 52);

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_ENABLETEMPLATEHANDLE 0x00000080
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_NOTESTFILECREATE 0x00010000
#define OFN_EXPLORER 0x00080000
#define OFN_NODEREFERENCELINKS 0x00100000
#define OFN_LONGNAMES 0x00200000
#define OFN_ENABLESIZING 0x00800000

// The unsigned subtraction wraps on purpose: notification codes are negative numbers kept in a
// UINT, so CDN_FIRST is 4294966695 and CDN_FILEOK, five lower, is 4294966690. Compare them as
// UINT, not as a wider signed type.
#define CDN_FIRST (0U - 601U)
#define CDN_INITDONE (CDN_FIRST - 0x0000)
#define CDN_SELCHANGE (CDN_FIRST - 0x0001)
#define CDN_FOLDERCHANGE (CDN_FIRST - 0x0002)
#define CDN_FILEOK (CDN_FIRST - 0x0005)
#define CDN_TYPECHANGE (CDN_FIRST - 0x0006)

#define CDERR_DIALOGFAILURE 0xFFFF
#define CDERR_STRUCTSIZE 0x0001
#define CDERR_INITIALIZATION 0x0002
#define CDERR_NOTEMPLATE 0x0003
#define CDERR_NOHINSTANCE 0x0004
#define CDERR_FINDRESFAILURE 0x0006
#define CDERR_MEMALLOCFAILURE 0x0009
#define CDERR_NOHOOK 0x000B
// The leading hex digit tells the source: 0x2 for the font dialog, 0x3 for the file dialogs, while
// the small codes above are common to both.
#define CFERR_NOFONTS 0x2001
#define CFERR_MAXLESSTHANMIN 0x2002
#define FNERR_SUBCLASSFAILURE 0x3001
#define FNERR_INVALIDFILENAME 0x3002
#define FNERR_BUFFERTOOSMALL 0x3003

#define CF_SCREENFONTS 0x00000001
#define CF_PRINTERFONTS 0x00000002
#define CF_SHOWHELP 0x00000004
#define CF_ENABLEHOOK 0x00000008
#define CF_ENABLETEMPLATE 0x00000010
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_USESTYLE 0x00000080
#define CF_EFFECTS 0x00000100
// nSizeMin and nSizeMax count only with this flag; a maximum below the minimum is what
// CFERR_MAXLESSTHANMIN reports.
#define CF_LIMITSIZE 0x00002000
#define CF_FORCEFONTEXIST 0x00010000

extern "C" {
BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn);
BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA ofn);
// FALSE from a dialog call covers both a cancel and a failure; this tells them apart, with 0 for a
// cancel. Ask right after the call, before another dialog replaces the answer.
DWORD WINAPI CommDlgExtendedError(void);
BOOL WINAPI ChooseFontA(LPCHOOSEFONTA chooseFont);
}  // extern "C"

#define OPENFILENAME OPENFILENAMEA
#define CHOOSEFONT CHOOSEFONTA
#define GetOpenFileName GetOpenFileNameA
#define GetSaveFileName GetSaveFileNameA
// The macro replaces the bare word wherever it appears later, members and enumerators included, so
// files sharing such a name must agree on including this header.
#define ChooseFont ChooseFontA
