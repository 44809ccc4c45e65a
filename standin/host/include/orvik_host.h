// The routines the host program exports by name to its plug-ins, in the
// manner of the classic toolbox, and the types they use.
#pragma once

#include <windows.h>

#include <cstdint>

typedef char* Ptr;
typedef Ptr* Handle;
typedef int32_t Size;
typedef int16_t OSErr;
typedef int8_t SignedByte;
// A four-character type code such as 'TEXT', first character in the high byte.
typedef uint32_t ResType;

constexpr ResType MakeResType(const char (&code)[5]) {
    return ResType(uint8_t(code[0])) << 24 | ResType(uint8_t(code[1])) << 16 |
           ResType(uint8_t(code[2])) << 8 | ResType(uint8_t(code[3]));
}

// A point of the toolbox: vertical, then horizontal.
struct Point {
    int16_t v;
    int16_t h;
};

// Clipboard types.
constexpr ResType kScrapTypeText = MakeResType("TEXT");
constexpr ResType kScrapTypePicture = MakeResType("PICT");

// Memory manager results.
enum : OSErr {
    noErr = 0,
    memFullErr = -108,
    nilHandleErr = -109,
    memWZErr = -111,
    paramErr = -50,
    noTypeErr = -102,  // no clipboard data of that type
};

extern "C" {

// Relocatable blocks (handles) and fixed blocks (pointers). A block that is
// not locked may move whenever memory is allocated or resized.
Handle NewHandle(Size size);
void DisposeHandle(Handle h);
Size GetHandleSize(Handle h);
void SetHandleSize(Handle h, Size size);
void HLock(Handle h);
void HUnlock(Handle h);
SignedByte HGetState(Handle h);
void HSetState(Handle h, SignedByte state);
void MoveHHi(Handle h);
OSErr PtrAndHand(const void* source, Handle h, Size size);
Ptr NewPtr(Size size);
void DisposePtr(Ptr p);
Size GetPtrSize(Ptr p);
void BlockMove(const void* source, void* destination, Size count);
OSErr MemError(void);
// The free memory the host reports: in all, and in the largest block it
// could give.
void PurgeSpace(int32_t* total, int32_t* contiguous);

// Time: 60 ticks per second.
uint32_t TickCount(void);

// Modules: the host program's own, and a plug-in's from its record handle.
HMODULE GetOrvikModule(void);
HMODULE GetQelModule(Handle recordHandle);

// The host's MDI client window, parent of the plug-ins' windows.
HWND GetOrvikClientHWND(void);
// Centres a window over its owner, or over the host's frame when it has
// none (never above or left of the screen).
void CenterHWND(HWND window);
// Lets the host process a message of a plug-in window: phase 0 before the
// plug-in's own handling (non-zero: the host handled it), phase 1 after.
int32_t HandleQelWinMessage(HMODULE module, HWND window, UINT message, WPARAM wParam,
                            LPARAM lParam, int32_t phase);

// Item `index` (from 1) of string list `listID` ('STR#') of the module, as a
// zero-terminated text of at most 255 characters (a 256-byte buffer); the
// buffer is left as it is when there is no such item.
void GetWinIndString(HMODULE module, char* buffer, int32_t listID, int32_t index);

// The clipboard. SetScrapData replaces what the clipboard holds with `length`
// bytes of one type. GetScrapData gives the size of the data of that type and,
// when `destination` is a handle, resizes it to the data and copies them;
// noTypeErr when the clipboard holds no such type. *offset is set to 0.
OSErr SetScrapData(int32_t length, ResType type, const void* data);
int32_t GetScrapData(Handle destination, ResType type, int32_t* offset);

// ---- files ----------------------------------------------------------------------
// The host's file routines in the manner of the classic file API. A file is
// named by a path (a Windows path, or the host's own colon syntax
// "C:data:x.tif") that is full or relative to a folder reference: a
// negative 16-bit number the host gives a folder (a symbolic path's folder,
// the folder a get-file dialog chose; 0 for none). An open file is a
// positive 16-bit file reference. Each routine answers 0 or a host error
// code: the file-system codes below, or a converted Windows error.

typedef ResType OSType;

enum : OSErr {
    dskFulErr = -34,     // the disk is full
    nsvErr = -35,        // no such volume (folder reference)
    ioErr = -36,         // an input or output error
    bdNamErr = -37,      // a bad file name
    eofErr = -39,        // the end of the file was reached
    posErr = -40,        // a position before the start of the file
    tmfoErr = -42,       // too many files open
    fnfErr = -43,        // file not found
    fBsyErr = -47,       // the file is in use
    dupFNErr = -48,      // the file exists
    rfNumErr = -51,      // not an open file reference
    permErr = -54,       // access refused
    dirNFErr = -120,     // directory not found
    wrPermErr = -61,     // the file is not open for writing
    notAFileErr = -1302, // a folder where a file is needed
};

// SetFPos modes.
enum : int16_t {
    fsFromStart = 0,
    fsFromMark = 1,
    fsFromLEOF = 2,
};

// A file's type, creator and finder fields (getfinfo).
#pragma pack(push, 1)
struct FInfo {
    OSType fdType;
    OSType fdCreator;
    uint16_t fdFlags;
    Point fdLocation;
    int16_t fdFldr;
};
// The answer of the get-file and put-file dialogs: good is 1 when a file was
// chosen; its name (length-prefixed, without folder) is in the folder
// vRefNum.
struct SFReply {
    uint8_t good;
    uint8_t copy;
    OSType fType;
    int16_t vRefNum;
    int16_t version;
    unsigned char fName[256];
};
// The answer of WinSaveFileDialog.
struct WinSaveReply {
    int32_t good;
    int16_t vRefNum;
    unsigned char fName[256];
};
#pragma pack(pop)
static_assert(sizeof(FInfo) == 16);
static_assert(sizeof(SFReply) == 266);
static_assert(sizeof(WinSaveReply) == 262);

// Routines a dialog could call back; the host's dialogs here run none.
typedef void* FileFilterProcPtr;
typedef void* DlgHookProcPtr;
typedef void* ModalFilterProcPtr;

// Opens a file with the Windows access rights `permission` (GENERIC_READ
// 0x80000000, GENERIC_WRITE); *refNum receives its file reference.
int32_t WinFSOpen(const char* path, int16_t vRefNum, uint32_t permission, int16_t* refNum);
// Opens a file for reading and writing.
int32_t fsopen(const char* path, int16_t vRefNum, int16_t* refNum);
// Creates an empty file (dupFNErr when it exists) with a type and creator
// that getfinfo reports.
int32_t create(const char* path, int16_t vRefNum, OSType creator, OSType fileType);
int32_t fsdelete(const char* path, int16_t vRefNum);
// *count bytes in, the count done out. A read that meets the end of the
// file answers eofErr with the bytes it could read.
int32_t FSRead(int16_t refNum, int32_t* count, void* buffer);
int32_t FSWrite(int16_t refNum, int32_t* count, const void* buffer);
int32_t FSClose(int16_t refNum);
int32_t GetFPos(int16_t refNum, int32_t* position);
// Mode fsFromStart, fsFromMark or fsFromLEOF; a mark past the end stays at
// the end with eofErr, one before the start answers posErr unchanged.
int32_t SetFPos(int16_t refNum, int16_t mode, int32_t offset);
int32_t GetEOF(int16_t refNum, int32_t* length);
// Makes the file `length` bytes long: cut, or grown with zero bytes. A mark
// past the new end moves to it. paramErr for a negative length, wrPermErr
// for a file not open for writing.
int32_t SetEOF(int16_t refNum, int32_t length);
int32_t getfinfo(const char* path, int16_t vRefNum, FInfo* info);

// The host's get-file and put-file dialogs (over the Windows common
// dialogs), listing files of the types given ('????': every file).
void sfpgetfile(Point where, const char* prompt, FileFilterProcPtr fileFilter, int16_t numTypes,
                const OSType* typeList, DlgHookProcPtr dialogHook, SFReply* reply, int16_t dialogID,
                ModalFilterProcPtr filterProc);
void sfpputfile(Point where, const char* prompt, const char* originalName,
                DlgHookProcPtr dialogHook, SFReply* reply, int16_t dialogID,
                ModalFilterProcPtr filterProc);
int32_t WinSaveFileDialog(const char* prompt, int16_t numTypes, const OSType* typeList,
                          const char* proposedName, WinSaveReply* reply);

// The directory the file dialogs start in (a Windows path ending in '\'),
// into a 260-byte buffer; setting takes a directory or a file's path (then
// its directory).
int32_t GetStandardFileWinPath(char* path);
int32_t SetStandardFileWinPath(const char* path);
// The same directory as a folder reference and directory id.
int32_t GetStandardFileVRefNumAndDirID(int16_t* vRefNum, int32_t* dirID);
int32_t SetStandardFileVRefNumAndDirID(int16_t vRefNum, int32_t dirID);
// The colon path of a folder (ending in ':'), at most `maximum` characters;
// a directory id of 0 stands for the folder of the reference.
int32_t GetFullMacPathToDirectory(int16_t vRefNum, int32_t dirID, char* path, int32_t maximum);

// Windows errors as host error codes: the last error of the calling thread,
// and any code.
int32_t QZGetLastError(void);
int32_t WindowsErrorToOrvikError(uint32_t windowsError);

// A length-prefixed text turned into a zero-terminated one in place.
char* p2cstr(unsigned char* text);

}  // extern "C"

// The menu routines.
#include <orvik_host_menus.h>
// Ports, drawing, text, the mouse, windows, pictures and offscreen images.
#include <orvik_host_drawing.h>

// ---- the dialog manager -------------------------------------------------------
// The host's emulation of a classic dialog manager for the dialogs of older
// plug-ins: a dialog resource of the plug-in becomes a dialog whose items are
// its controls (item numbers are the control ids). The program runs its own
// event loop: HelpfulDialog waits for the user's next action and answers the
// item it hit. Check boxes and radio buttons change only when the program
// sets them. A popup is a drop-down list filled from a menu the host keeps
// until KillQelPopMenus.

typedef HWND DialogPtr;

extern "C" {

// The dialog made from DIALOG resource `dialogID` of the module, hidden until
// ShowDialogWindow; null when the module has no such resource.
DialogPtr GetHelpfulDialog(HMODULE module, int16_t dialogID);
void DisposeHelpfulDialog(DialogPtr dialog);
// The next item the user hits in the front dialog (the one opened last), also
// stored in *itemHit; the filter is not called. When the user will do
// nothing more (the dialog is left to itself), the answer is -1.
int16_t HelpfulDialog(ModalFilterProcPtr filter, int16_t* itemHit);

void EnableButton(DialogPtr dialog, int16_t item, int16_t enable);
// Of `count` radio buttons from `firstItem`, turns on `selectedItem` only.
void SetRadButGroup(DialogPtr dialog, int16_t firstItem, int16_t count, int16_t selectedItem);
int16_t GetCheckBox(DialogPtr dialog, int16_t item);
void SetCheckBox(DialogPtr dialog, int16_t item, int16_t state);
// Turns the box over; answers its new state.
int16_t ToggleCheckBox(DialogPtr dialog, int16_t item);
// Gives the edit item the focus with its whole text selected.
void SelectEditItem(DialogPtr dialog, int16_t item);
void SetDText(DialogPtr dialog, int16_t item, const char* text);
// The item's text, at most 255 characters (a 256-byte buffer); answers its
// length.
int32_t GetDText(DialogPtr dialog, int16_t item, char* text);
void ShowDialogItem(DialogPtr dialog, int16_t item);
void HideDialogItem(DialogPtr dialog, int16_t item);
void ShowDialogWindow(DialogPtr dialog);

// Popups: the menu's items fill the item's list; the host takes the menu.
void InitQelPopMenus(DialogPtr dialog);
void SetQelPopMenu(DialogPtr dialog, int16_t item, MenuHandle menu, int16_t selection);
// The item chosen when the user used the popup (from 1); 0 when none is.
int16_t DoQelPopMenu(DialogPtr dialog, int16_t item);
// The chosen item number and, when `text` is given, its text (256 bytes).
void GetQelPopMenu(DialogPtr dialog, int16_t item, int16_t* selection, char* text);
// Chooses the first item with this text (compared exactly); answers its
// number, 0 (the choice unchanged) when there is none.
int16_t SetQelPopMatch(DialogPtr dialog, int16_t item, const char* text);
void SetQelPopItem(DialogPtr dialog, int16_t item, int16_t selection);
// Releases the dialog's popup menus.
void KillQelPopMenus(DialogPtr dialog);

}  // extern "C"

// Text editing.
#include <orvik_host_textedit.h>

// Byte swapping by table, key events and help balloons.
#include <orvik_host_byteswap.h>
#include <orvik_host_events.h>

// Menus of cells (colours, markers), picture files and printing.
#include <orvik_host_array_menus.h>
#include <orvik_host_printing.h>
