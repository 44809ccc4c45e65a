// Pictures leaving the host: written into a file, and printed through the
// host's print manager in the manner of the classic toolbox. Included by
// orvik_host.h.
#pragma once

#include <orvik_host.h>

// A print record: a relocatable block of kPrintRecordSize bytes that the
// plug-in keeps and hands to the host; its contents are the host's.
typedef Handle THPrint;
constexpr Size kPrintRecordSize = 166;
// The printing port: a port drawing into the page.
typedef GrafPtr TPPrPort;

// Printing errors.
enum : int16_t {
    iPrAbort = 128,   // the job was stopped
    iPrSavPFil = -1,  // the page could not be kept
};

extern "C" {

// Writes the picture into the open file at its mark, in the form its kind
// gives: 6 a BMP file, 7 a PNG file, any other kind an enhanced metafile
// holding the picture as one image. The picture is drawn at its frame's
// size. paramErr for a picture the host did not make; the file's error when
// writing fails.
int32_t WritePICT(int16_t refNum, PicHandle picture);

void PrOpen(void);
void PrClose(void);
// The error of the last printing call, 0 when it succeeded.
int16_t PrError(void);
// Fills the record with the printer's defaults (its resolution, a page of
// 8.5 by 11 inches, one copy).
void PrintDefault(THPrint record);
// Makes a record that is not the host's valid (as PrintDefault); answers 1
// when it changed it, 0 when it was valid.
int16_t PrValidate(THPrint record);
// The page-setup and print dialogs on the record: 1 when the user
// confirmed, 0 when cancelled.
int16_t PrStlDialog(THPrint record);
int16_t PrJobDialog(THPrint record);
// Opens a document: the printing port (its rectangle the page at the
// printer's resolution, white), or null with PrError set. The current port
// stays; closing the document makes the port current again that was current
// when it opened.
TPPrPort PrOpenDoc(THPrint record, TPPrPort port, Ptr buffer);
// A page begins (white) and ends (kept as a PNG image of the page).
void PrOpenPage(TPPrPort port, const HostRect* pageFrame);
void PrClosePage(TPPrPort port);
void PrCloseDoc(TPPrPort port);
// The printer's resolution in dots per inch.
void GetPrintingResolution(THPrint record, int16_t* horizontal, int16_t* vertical);

}  // extern "C"
