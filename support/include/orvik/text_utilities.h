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

// The host's tick counter (TickCount) counts milliseconds x 60 / 1000 in 32
// bits: after tick kTickCounterTicks - 1 (257698037, some 49.7 days after
// it started) comes 0. Ticks are compared by the time between them, never
// by their values.
constexpr uint32_t kTickCounterTicks = 257698038;
// The longest wait a deadline tick can tell: half the counter's turn (some
// 24.8 days), so that a deadline is never taken for one already past.
constexpr uint32_t kLongestTickWait = kTickCounterTicks / 2 - 1;
// The ticks from `since` to `now`, across the wrap.
uint32_t TicksBetween(uint32_t since, uint32_t now);
// The deadline tick `ticks` from now for PollAbortKeys: 0 (none) for 0; a
// wait longer than kLongestTickWait waits that long.
uint32_t TickDeadline(uint32_t ticks);
// Whether the deadline tick has passed at `now`: `now` lies after it, by
// less than half the counter's turn. A deadline made as now + ticks without
// the wrap counts as the tick it wraps to.
bool TickDeadlinePassed(uint32_t deadline, uint32_t now);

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
