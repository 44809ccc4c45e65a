// The host's services that Tabrin's reading code calls through the plug-in
// around it: the plug-in binds them at start-up to the support library's
// routines, and tests bind them to their own. An unbound service does
// nothing (or, for a file, fails to open).
#pragma once

#include "biff_stream.h"

#include <cstdint>

namespace tabrin {

struct ColumnInfo;

struct HostServices {
    // Opens a file for reading (the host's buffered file stream); 606 when
    // it cannot.
    int32_t (*openPlainFile)(const char* path, PlainFile** file) = nullptr;
    // The message box that says OLE could not be initialised.
    void (*showOleInitAlert)() = nullptr;
    // The exclamation beep.
    void (*warningBeep)() = nullptr;
    // The next frame of the busy cursor, sent at most every 6 ticks.
    void (*advanceBusyCursor)() = nullptr;
    // Makes a name legal in place (at most 31 characters); an empty name
    // becomes "NoName" and the number.
    void (*repairWaveName)(char* name, int32_t number) = nullptr;
    // Hands the text (without terminator) to the host as one point of the
    // column's text wave; an error code ends the load.
    int32_t (*writeTextPoint)(ColumnInfo& column, int32_t point, const char* text,
                              int32_t length) = nullptr;
};

HostServices& Services();

}  // namespace tabrin
