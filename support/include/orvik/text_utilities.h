// Text utilities, missing values, relocatable-block locking, waiting and
// stopping, and the busy cursor.
#pragma once

#include <orvik/host_record.h>

#include <cstdint>

// ---- text and memory --------------------------------------------------------

// Changes a-z to A-Z in place; every other byte stays.
void MakeUpperCase(char* text);
// Compares byte by byte as unsigned bytes after mapping a-z to A-Z: -1, 0 or
// 1 at the first difference, 0 at the common end.
int32_t CompareNoCase(const char* a, const char* b);
// The first (last) place of the character in the text, or null. Hosts of
// version 313 and later search themselves (requests 173 and 174), since they
// know multibyte character sets; older hosts get a plain byte search.
char* FindCharInText(const char* text, int32_t character);
char* FindLastCharInText(const char* text, int32_t character);
// Fills count bytes with zero; returns the block.
void* ClearMemory(void* block, int32_t count);
// Saves the block's state, moves it to the top of the heap and locks it;
// returns the saved state for HSetState.
SignedByte LockHandleHigh(Handle h);

// ---- missing values -----------------------------------------------------------

// The patterns the library stores: every bit of a 32-bit float; every bit but
// the sign of a 64-bit float.
constexpr uint32_t kNanFloat32Bits = 0xFFFFFFFFu;
constexpr uint64_t kNanFloat64Bits = 0x7FFFFFFFFFFFFFFFull;

// True for a NaN of either sign (values are read byte-wise: no alignment is
// needed).
bool IsNanFloat32(const void* value);
bool IsNanFloat64(const void* value);
// Store the patterns above; return the address.
void* StoreNanFloat32(void* value);
void* StoreNanFloat64(void* value);

// ---- waiting and stopping ----------------------------------------------------------

// Looks at most once every 6 ticks (0 without looking when called sooner):
// 1 when a deadline tick is given and has passed, -1 when Ctrl+Break is down
// (or was pressed since the last look) while Alt is up, else 0.
int32_t PollAbortKeys(uint32_t deadline);
// Request 48: non-zero when the user has asked the host to stop the running
// command. Long loops ask every so many iterations.
int32_t PollHostAbort();

// ---- the cursor (request 33 with the cursor kind) -------------------------------

void SetNormalCursor();  // when work ends
void SetBusyCursor();    // when work starts
void SetCursorKind3();
void SetCursorKind4();
// The next frame of the busy cursor, sent only when more than 6 ticks have
// passed since it was last sent.
void AdvanceBusyCursor();
