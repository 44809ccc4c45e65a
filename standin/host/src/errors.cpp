// The texts the host shows for error results.
#include <standin/host.h>

#include <orvik/host_record.h>
#include <orvik_host.h>
#include <windows.h>

#include "lang/lang_errors.h"

#include <cstdio>

namespace standin {

namespace {

// Turns an error code into the text shown for it. ErrorText tries the code's range first: plug-in
// codes are looked up in the plug-in's own texts, and codes in the Windows range go to the system.
// The remaining codes are searched for in the table of these pairs, and one not found there gets a
// text with its number. So each code except 0 and -1 is given some wording by the host or its
// source, and the function keeps no state between calls.
struct HostErrorText {
    int32_t code;
    const char* text;
};

// The host's own texts. The real host's list is its own business; this one
// holds the codes the system produces or relies on.
constexpr HostErrorText kHostErrors[] = {
    {-2, "Out of memory."},
    {memFullErr, "Out of memory."},
    {nilHandleErr, "Not a memory handle of the host."},
    {memWZErr, "Not a memory pointer of the host."},
    {noTypeErr, "The clipboard holds no data of that type."},
    {1, "Out of memory."},
    {2, "Expected the name of an existing wave."},
    {3, "Expected \"=\" after the keyword."},
    {7, "Expected a number."},
    {9, "Bad flag."},
    {10, "A wave needs at least 2 points here."},
    {11, "Expected \"=\" after the flag."},
    {13, "The file could not be opened for reading and writing; another program may be using it."},
    {17, "Invalid number type."},
    {24, "Expected a string expression."},
    {59, "Expected a name."},
    {60, "Text line longer than the buffer."},
    {74, "Expected \"as\" before the file name."},
    {79, "Expected \")\"."},
    {62, "Name longer than 31 characters."},
    {77, "Expected the end of the command."},
    {83, "Not a keyword of this operation."},
    {94, "Expected the name of a numeric variable."},
    {95, "Expected the name of a string variable."},
    {98, "Expected \"(\"."},
    {101, "Complex waves are not allowed here."},
    {114, "Expected \"(\" or \"[\"."},
    {145, "A range limit is NaN."},
    {150, "Expected \"{\"."},
    {163, "This feature needs a newer version of Orvik."},
    {190, "Unknown number type."},
    // What a wave must be to be saved as sound.
    {224, "The wave has no sound rate: its x scaling must be the time between samples in seconds, "
          "from 1/64000 to 1/5000 (SetScale/P x 0, 1/8000, \"s\", wave), and it must hold numbers in "
          "1 or 2 dimensions."},
    {227, "Expected a base name."},
    {248, "Path too long."},
    {374, "Text waves are not allowed here."},
    {380, "Bad dimension."},
    {394, "Data folder path too long."},
    {412, "Text wave where numbers are needed."},
    {414, "Index out of range."},
    {458, "Expected a name."},
    {535, "The multimedia file or audio compression layer failed."},
    {603, "Error reading the file."},
    {604, "Error writing the file."},
    {605, "Error positioning in the file."},
    {606, "Cannot open the file."},
    {607, "Error closing the file."},
    {609, "The file already exists."},
    {610, "Unexpected end of file."},
    {1004, "Expected \")\" after the name."},
    {2003, "The plug-in has no operation, function or menu item of that number."},
    {2006, "The text is too long for its buffer."},
    {2011, "Not a legal name."},
    // The file side's (host_files.h, orvik_host.h).
    {dskFulErr, "The disk is full."},
    {nsvErr, "No such volume or folder."},
    {ioErr, "Input or output error."},
    {bdNamErr, "Bad file name."},
    {eofErr, "End of file."},
    {posErr, "Attempt to position before the start of the file."},
    {tmfoErr, "Too many files open."},
    {fnfErr, "File not found."},
    {fBsyErr, "The file is in use."},
    {dupFNErr, "A file of that name exists."},
    {paramErr, "Bad parameter."},
    {rfNumErr, "The file is not open."},
    {permErr, "Access to the file was refused."},
    {dirNFErr, "Directory not found."},
    {notAFileErr, "A folder where a file is needed."},
    {kHostSymbolicPathExists, "A symbolic path of that name exists."},
    {kHostBadExperimentFile, "Not an experiment file, or a damaged one."},
    {2012, "No such colour table."},
    {2013, "Not a wave."},
    {2014, "Expected a text wave."},
    {2015, "Invalid argument for the request."},
    {2016, "Not a text window of this plug-in."},
    // The command language's (lang/lang_errors.h).
    {lang::kErrSyntax, "Syntax error."},
    {lang::kErrExpectedNumber, "Expected a numeric expression."},
    {lang::kErrUnknownName, "Unknown variable or wave name."},
    {lang::kErrUnknownOperation, "Unknown operation."},
    {lang::kErrUnknownFunction, "Unknown function."},
    {lang::kErrArgumentCount, "Wrong number of function arguments."},
    {lang::kErrNameTooLong, "Name longer than 31 characters."},
    {lang::kErrMissingQuote, "Missing closing quote."},
    {lang::kErrExpectedComma, "Expected \",\"."},
    {lang::kErrExpectedParenthesis, "Expected \")\"."},
    {lang::kErrExpectedBracket, "Expected \"]\"."},
    {lang::kErrExpectedBrace, "Expected \"}\"."},
    {lang::kErrExtraText, "Unexpected text after the end of the command."},
    {lang::kErrExpectedEquals, "Expected \"=\"."},
    {lang::kErrExpectedWave, "Expected a wave name."},
    {lang::kErrNotAnInteger, "Expected a 32-bit integer."},
    {lang::kErrStringTooLong, "String longer than 255 characters."},
    {lang::kErrNestingTooDeep, "Commands nested too deeply."},
    {lang::kErrNoCommand, "No command is being parsed."},
    {lang::kErrExpressionTooDeep, "Expression too long or nested too deeply."},
    {lang::kErrBadLiberalName, "Illegal character in a quoted name."},
    {lang::kErrProcedureWithoutEnd, "The procedure has no End."},
    {lang::kErrIfWithoutEndif, "An if has no endif."},
    {lang::kErrEndifWithoutIf, "An endif has no if."},
    {lang::kErrEndWithoutProcedure, "An End has no procedure."},
    {lang::kErrBadAlertKind, "DoAlert takes 0 (OK), 1 (Yes, No) or 2 (Yes, No, Cancel)."},
    {lang::kErrScaleSpan, "The scaling's step from one point to the next is beyond the range of numbers."},
    {lang::kErrNameInUse, "Name already in use."},
    {lang::kErrNoSuchFolder, "No such data folder."},
    {lang::kErrFolderExists, "The data folder already exists."},
    {lang::kErrWaveInUse, "The wave is in use by a plug-in."},
    {lang::kErrNoSuchPath, "No such symbolic path."},
    {lang::kErrExpectedVariable, "Expected a variable name."},
    {lang::kErrNoSuchFileReference, "There is no open file with that reference number."},
    {lang::kErrCannotReadFile, "The file could not be read."},
    {lang::kErrNoWindow, "There is no window to act on."},
    {lang::kErrBadWindowRect, "The window rectangle is not valid."},
    {lang::kErrBadEngineBlock, "The read/write engine was given a bad mode or a missing routine."},
    {134, "Timeout while reading data."},
    {135, "Timeout while writing data."},
};

}  // namespace

std::string Host::ErrorText(const Plugin* plugin, int32_t code) const {
    // These two codes have no text; the caller gets an empty string. The test comes first, so a
    // table entry for 0 or -1 would never be reached.
    if (code == 0 || code == -1) return {};
    // Both ends are exclusive: the range runs from kPluginErrorBase + 1 to kPluginErrorBase +
    // 1999. A code in it never falls through to the table, so a table entry with such a code would
    // have no effect.
    if (code > kPluginErrorBase && code < kPluginErrorBase + 2000) {
        // The position within the plug-in's texts, counted from 1. It can't be 0, since the code
        // is above the base, and so n - 1 below doesn't wrap around.
        size_t n = size_t(code - kPluginErrorBase);
        // With three texts, base + 1 gives errorTexts[0] and base + 3 gives errorTexts[2], while
        // base + 4 goes on to the numbered text. So does every code when no plug-in is given.
        if (plugin != nullptr && n <= plugin->errorTexts.size()) return plugin->errorTexts[n - 1];
        char text[64];
        // Shows the whole code, base included, and not the position n. Even the longest 32-bit
        // number makes only 36 characters, so the buffer holds the full text.
        std::snprintf(text, sizeof text, "Plug-in error %d (no text).", int(code));
        return text;
    }
    // Here the upper end is inclusive: the 16 bits above the base carry Windows codes 1 to 65535.
    // Subtracting the base gives back the code that Windows knows.
    if (code > kHostWindowsErrorBase && code <= kHostWindowsErrorBase + 0xFFFF) {
        // The Windows layer's own text for its code, where it has one.
        DWORD windowsCode = DWORD(code - kHostWindowsErrorBase);
        // The length returned by FormatMessageA decides whether this buffer is used; it is 0 when
        // the system has no text for the code or the text doesn't fit.
        char system[256] = "";
        DWORD lastError = GetLastError();  // looking up a text is no failure of the caller's
        // IGNORE_INSERTS is needed because some system texts contain places such as %1 for
        // arguments, and none are passed here. With the flag they stay in the text as they are,
        // where without it the call would look for arguments.
        DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                      windowsCode, 0, system, sizeof system, nullptr);
        // Has to follow FormatMessageA directly or later, since a failed lookup sets an error of
        // its own. It runs for success and failure alike.
        SetLastError(lastError);
        while (length > 0 && (system[length - 1] == '\r' || system[length - 1] == '\n')) --length;
        // The number is always part of the text. Code 2 reads "Windows error 2: " and then the
        // system's sentence, whose closing line break was cut off above so that the text stays on
        // one line. Without a system text it is just "Windows error 2."
        std::string text = "Windows error " + std::to_string(windowsCode);
        return length > 0 ? text + ": " + std::string(system, length) : text + ".";
    }
    // The first match wins, so when two entries share a code the later one is never shown. The
    // order of the table matters only in that case, and new entries can otherwise go anywhere.
    for (const HostErrorText& e : kHostErrors)
        if (e.code == code) return e.text;
    char text[64];
    // Keeps the number visible for a code that neither range nor table covers, so it can still be
    // told apart from others.
    std::snprintf(text, sizeof text, "Orvik error %d.", int(code));
    return text;
}

}  // namespace standin
