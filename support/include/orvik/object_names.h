// Object names: legal, non-clashing names for waves, variables and data
// folders made from whatever text a file provides, through the host's name
// requests and the library's own repair.
//
// Names hold at most 31 characters (32-byte buffers). A standard name is an
// ASCII letter followed by letters, digits and underscores; waves and data
// folders may also have liberal names, which command text writes in quotes.
#pragma once

#include <orvik/data_folders.h>

#include <cstdint>

constexpr int32_t kMaxObjectNameLength = 31;
constexpr int32_t kObjectNameBufferSize = kMaxObjectNameLength + 1;
// A name in quotes: two characters more.
constexpr int32_t kQuotedNameBufferSize = kObjectNameBufferSize + 2;

// Name spaces of MakeUniqueName.
enum : int32_t {
    kNameSpaceWaves = 1,
    kNameSpaceWindows = 4,  // the plot plug-in's window names
};

// Request 22: the host turns any text (a column title, say) into a legal
// name that no object uses, into a 32-byte buffer.
int32_t TextToLegalName(const char* text, char* name);
// Request 76: a name made of the base and a number that is not in use yet;
// the suffix counter is read and advanced by the host.
int32_t MakeUniqueName(int32_t nameSpace, const char* baseName, char* name, int32_t* suffix);
// Request 150: non-zero when the name conflicts with a name the host already
// uses for something else.
int32_t CheckNameConflict(DataFolderHandle folder, int32_t kind, const char* name);
// Request 151: quotes a liberal name in place (the buffer must hold
// kQuotedNameBufferSize bytes). Hosts before 300 quote nothing: 0 without a
// request.
int32_t QuoteNameIfNeeded(char* name);
// Request 152: the host makes the name legal in place, liberal when
// `liberal` is set, at most `maximumLength` characters. Hosts before 300:
// 163 without a request.
int32_t CleanupNameByHost(int32_t liberal, char* name, int32_t maximumLength);

// Appends the name to the path text, quoted where command syntax needs it
// (CommandObjectName, which asks QuoteNameIfNeeded); a name no path can hold
// is not appended and answers its code.
int32_t AppendQuotedName(char* path, const char* name);

// Makes a legal standard name in place without asking the host: an empty
// name becomes "NoName<number>"; a name that does not start with an ASCII
// letter gets an 'X' in front; the name is cut to 31 characters; every later
// byte that is not a letter or digit becomes '_'. 1 when anything counted as
// a change (an underscore that was there already counts too), else 0. The
// buffer holds at least 32 bytes; the result always fits in 32.
int32_t RepairWaveName(char* name, int32_t number);

// A legal name, free for an object of the kind (1 wave, 3 numeric variable,
// 4 string variable, 11 data folder) in the folder (null: the current one),
// made from the wished name:
// - with `numbering`, the wished name is a base: with `overwrite` the name is
//   the base, made legal and shortened so that the counter fits after it
//   within 31 characters, followed by the counter ("%s%d", the counter then
//   advanced), without it the host's unique name for the base;
// - the host cleans the name (liberal only for waves and folders when
//   `liberal` is set; 31 characters at most); its failure is returned;
// - an existing object of the kind with `overwrite` is to be overwritten
//   (*willOverwrite = 1); any other object of that name, or a name the host
//   reserves, is replaced by the host's unique name, and with `print` the
//   history gets "<Kind> '<wished>' changed to '<final>' because of a
//   conflict.\r".
// *nameChanged tells whether the final name differs from the wished one. The
// output buffer (32 bytes) may be the wished name's own; it is written only
// on success.
int32_t CreateValidDataObjectName(DataFolderHandle folder, const char* name, char* nameOut,
                                  int32_t* suffix, int32_t kind, int32_t liberal,
                                  int32_t overwrite, int32_t numbering, int32_t print,
                                  int32_t* nameChanged, int32_t* willOverwrite);
