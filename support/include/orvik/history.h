// History, command text and the plug-in's own indexed strings.
#pragma once

#include <orvik/host_record.h>

// Request 8: prints the text in the host's history area. Lines end in "\r";
// a text may hold several lines. The host's answer: 0, or its error.
int32_t HistoryPrint(const char* text);
// Prints item `index` (from 1) of the plug-in's own string list `listID`; an
// item beyond the list prints an empty text.
void HistoryPrintResString(int32_t listID, int32_t index);

// Item `index` (from 1) of the plug-in's own string list `listID` into a
// 256-byte buffer; the buffer is emptied first, so a missing item leaves it
// empty.
void GetOwnIndexedString(char* buffer, int32_t listID, int32_t index);

// Request 9: the host runs the command text.
int32_t ExecuteCommandText9(const char* command);
// Request 70: the host runs a generated command line.
int32_t ExecuteCommandText(const char* command);

// Modes of request 49.
enum : int32_t {
    kCommandLinePlace = 1,  // put the text into the host's command line
    kCommandLineRun = 3,    // run it
};
int32_t SendToCommandLine(const char* command, int32_t mode);

// Request 71 without items on hosts of version 200 or later; older hosts do
// not know it and get request 9 with an empty command text instead.
int32_t HostRequest71();

// The buttons of the plug-ins' command-building dialogs.
enum : int32_t {
    kDeliverDoIt = 1,       // "Do It": run the command
    kDeliverToCmdLine = 2,  // "To Cmd Line": put it into the command line
    kDeliverToClip = 3,     // "To Clip": put it on the clipboard as 'TEXT'
};
// Hands a dialog's command to its destination; any other destination does
// nothing. The answer of the request or of the clipboard routine, else 0.
int32_t DeliverDialogCommand(const char* command, int32_t destination);
