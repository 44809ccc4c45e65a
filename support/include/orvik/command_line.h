// Reading the command of a running operation: the host keeps the command's
// text and hands it out item by item, one request per item (the next flag,
// a flag's value, a name, a number, a string, a wave, a symbol, the end).
// Local routines combine them: keywords from a list, flag bits with an
// optional value, names checked against existing objects. No routine prints
// anything; a parser stops at the first non-zero code and returns it.
#pragma once

#include <orvik/host_record.h>

// References to host objects, valid within one message.
typedef Handle WaveHandle;
typedef Handle DataFolderHandle;

// The delimiters request 60 accepts after a number of a list.
enum : int32_t {
    kDelimiterComma = 1,
    kDelimiterParenthesis = 2,  // ')'
    kDelimiterBracket = 8,      // ']'
    kDelimiterBrace = 16,       // '}'
};

// Codes of the parsing routines: the host's answer when no name follows, and
// what the local routines report for their own findings.
enum : int32_t {
    kParseExpectedName = 59,
    kParseNoSuchWave = 2,             // GetWaveNameArgument
    kParseNotAKeyword = 83,           // GetKeywordArgument
    kParseUnknownName = 95,           // GetExistingNameArgument
    kParseExpectedQualifiedName = 458,  // GetQualifiedNameArgument on old hosts
};

// Request 10: the character code of the next symbol (a punctuation character
// such as '=', ',', '(') without taking it; -1 when a name, number or string
// comes next.
int32_t PeekNextSymbol();
// Request 11: takes the next symbol and returns its code.
int32_t TakeNextSymbol();
// Request 12: the letter of the next flag when it is one of the allowed
// letters (the host answers its 1-based position among them); 0 when no
// further flag follows; the host's negative answer for a letter not allowed
// or a malformed flag (-1 too when the host names a position beyond them).
int32_t GetNextFlag(const char* allowedLetters);
// Request 13: the number after a flag's '='.
int32_t GetFlagNumberValue(double* value);
// Request 14: the next name into a 32-byte buffer; 59 when none follows.
int32_t GetNameArgument(char* name);
// Request 16: the next numeric expression.
int32_t GetNumberArgument(double* value);
// Request 17: the next number as a 32-bit integer.
int32_t GetLongArgument(int32_t* value);
// Request 18: the next string expression into a 256-byte buffer, which is
// emptied first, so that a failure leaves it empty.
int32_t GetStringArgument(char* text);
// Request 19: the wave named next; null when there is none.
WaveHandle GetWaveArgument();
// Request 21: 0 when nothing is left of the command, else the host's code.
int32_t CheckEndOfCommand();
// Request 23: the 16-bit reference of the symbolic path named next (after a
// /P flag's '='): negative when valid, else the code of the failure.
int16_t GetSymbolicPathArgument();
// Request 60: one number of a bracketed list and the delimiter that must
// follow it (kDelimiter... bits).
int32_t GetDelimitedNumber(double* value, int32_t delimiters);
// Request 73: the next string expression as a new block of exactly its
// characters, which the caller disposes; null on a failure.
Handle GetStringArgumentHandle();
// Request 124 on hosts of version 300 or later: a name with an optional
// data-folder path; the folder and the name (32-byte buffer). The mode is
// passed as given (callers pass 1). Older hosts know no data folders: the
// folder is 0 and a plain name is read, with 59 (no name) reported as 458.
int32_t GetQualifiedNameArgument(DataFolderHandle* folder, char* name, int32_t mode);
// Request 156: non-zero when a string expression comes next; flag 1 where an
// optional file name may follow a set of flags, 0 after a flag's '='.
int32_t StringArgumentFollows(int32_t flag);

// A keyword list: upper-case words ended by an empty word. Upper-cases the
// word in place (ASCII a-z) and gives the index of the first keyword equal to
// it, or -1.
int32_t FindKeywordIndex(const char* const* keywords, char* word);
// Reads a name and finds it in the keyword list: 0 with the index; 59 when
// no name follows (the end of a keyword loop; the index is left alone); 83
// for a word not in the list or a name that cannot be read.
int32_t GetKeywordArgument(const char* const* keywords, int32_t* index);
// Reads a name (32-byte buffer) and checks that a wave of that name exists:
// 0, or 2 when no name could be read or no such wave exists.
int32_t GetWaveNameArgument(char* name);
// Reads a name (32-byte buffer) and checks that it is a numeric variable:
// -1 when no name could be read, else the answer of the variable request.
int32_t GetNumVarNameArgument(char* name);
// Reads a name (32-byte buffer) and checks that the host knows it: 0, or 95
// when no name could be read or the host does not know it.
int32_t GetExistingNameArgument(char* name);
// For a flag just read: sets the bit; when '=' and a number follow, a value
// of 0 (or NaN) clears it again. A failure to read the number is returned
// with the bit set. So /D and /D=1 set the bit and /D=0 clears it.
int32_t GetFlagValueBit(int32_t bit, int32_t* flags);
