// msacm32: the audio compression manager's stream conversion calls. Names,
// layouts and values are those of the Windows API.
#pragma once

#include <mmreg.h>
#include <mmsystem.h>

#include <cstddef>

// Declares the calls that turn encoded audio into PCM through a stream, with the handles, flags,
// result codes and request header they share. A caller opens a stream for one pair of formats,
// asks acmStreamSize how large the buffers must be, prepares a header around them, converts as
// often as needed, then unprepares the header and closes the stream. Each handle is a pointer to
// its own incomplete struct, so the compiler refuses one kind where another is expected. The
// header carries both the caller's request and the manager's record of the preparation, so the
// same header must go through all three header calls.
struct HACMDRIVERID__;
typedef HACMDRIVERID__* HACMDRIVERID;
struct HACMDRIVER__;
typedef HACMDRIVER__* HACMDRIVER;
struct HACMSTREAM__;
typedef HACMSTREAM__* HACMSTREAM;
struct HACMOBJ__;
typedef HACMOBJ__* HACMOBJ;
typedef HACMSTREAM* LPHACMSTREAM;

struct wavefilter_tag;
typedef wavefilter_tag* LPWAVEFILTER;

// ---- results -------------------------------------------------------------------

#define ACMERR_BASE 512
#define ACMERR_NOTPOSSIBLE (ACMERR_BASE + 0)
#define ACMERR_BUSY (ACMERR_BASE + 1)
#define ACMERR_UNPREPARED (ACMERR_BASE + 2)
#define ACMERR_CANCELED (ACMERR_BASE + 3)

// ---- acmMetrics ------------------------------------------------------------------

#define ACM_METRIC_COUNT_DRIVERS 1
#define ACM_METRIC_COUNT_CODECS 2
#define ACM_METRIC_COUNT_CONVERTERS 3
#define ACM_METRIC_COUNT_FILTERS 4
#define ACM_METRIC_COUNT_DISABLED 5
#define ACM_METRIC_COUNT_HARDWARE 6
#define ACM_METRIC_MAX_SIZE_FORMAT 50
#define ACM_METRIC_MAX_SIZE_FILTER 51

// ---- acmFormatSuggest --------------------------------------------------------------

#define ACM_FORMATSUGGESTF_WFORMATTAG 0x00010000L
#define ACM_FORMATSUGGESTF_NCHANNELS 0x00020000L
#define ACM_FORMATSUGGESTF_NSAMPLESPERSEC 0x00040000L
#define ACM_FORMATSUGGESTF_WBITSPERSAMPLE 0x00080000L
#define ACM_FORMATSUGGESTF_TYPEMASK 0x00FF0000L

// ---- streams -------------------------------------------------------------------------

#define ACM_STREAMOPENF_QUERY 0x00000001
#define ACM_STREAMOPENF_ASYNC 0x00000002
#define ACM_STREAMOPENF_NONREALTIME 0x00000004

// The callback kind is one value in a three-bit field, not a set of separate flags:
// CALLBACK_FUNCTION (0x30000) contains the bit of CALLBACK_WINDOW (0x10000). Mask first, then
// compare for equality.
#define CALLBACK_TYPEMASK 0x00070000L
#define CALLBACK_NULL 0x00000000L
#define CALLBACK_WINDOW 0x00010000L
#define CALLBACK_FUNCTION 0x00030000L
#define CALLBACK_EVENT 0x00050000L

// ACM_STREAMSIZEF_SOURCE is zero, so it cannot be tested with a bitwise and; compare the value, as
// acmStreamSize does in its switch.
#define ACM_STREAMSIZEF_SOURCE 0x00000000L
#define ACM_STREAMSIZEF_DESTINATION 0x00000001L
#define ACM_STREAMSIZEF_QUERYMASK 0x0000000FL

#define ACM_STREAMCONVERTF_BLOCKALIGN 0x00000004
#define ACM_STREAMCONVERTF_START 0x00000010
#define ACM_STREAMCONVERTF_END 0x00000020

#define ACMSTREAMHEADER_STATUSF_DONE 0x00010000L
#define ACMSTREAMHEADER_STATUSF_PREPARED 0x00020000L
#define ACMSTREAMHEADER_STATUSF_INQUEUE 0x00100000L

// One conversion request: the caller's source and destination buffers, and
// after a conversion how much of each was used. dwReservedDriver belongs to
// the manager while the header is prepared.
typedef struct tACMSTREAMHEADER {
    // Set by the caller before any header call; a value below sizeof(ACMSTREAMHEADER) is refused.
    DWORD cbStruct;
    DWORD fdwStatus;
    DWORD_PTR dwUser;
    LPBYTE pbSrc;
    DWORD cbSrcLength;
    DWORD cbSrcLengthUsed;
    DWORD_PTR dwSrcUser;
    LPBYTE pbDst;
    DWORD cbDstLength;
    DWORD cbDstLengthUsed;
    DWORD_PTR dwDstUser;
    DWORD dwReservedDriver[10];
} ACMSTREAMHEADER, *LPACMSTREAMHEADER;

// Eleven four-byte fields make 44 bytes and the ten reserved slots 40 more, 84 in all. This holds
// only where pointers and DWORD_PTR are four bytes wide, so a 64-bit build stops here.
static_assert(sizeof(ACMSTREAMHEADER) == 84);
static_assert(offsetof(ACMSTREAMHEADER, pbSrc) == 12);
static_assert(offsetof(ACMSTREAMHEADER, cbSrcLengthUsed) == 20);
static_assert(offsetof(ACMSTREAMHEADER, pbDst) == 28);
static_assert(offsetof(ACMSTREAMHEADER, cbDstLengthUsed) == 36);
static_assert(offsetof(ACMSTREAMHEADER, dwReservedDriver) == 44);

extern "C" {
MMRESULT WINAPI acmMetrics(HACMOBJ object, UINT metric, LPVOID value);
MMRESULT WINAPI acmFormatSuggest(HACMDRIVER driver, LPWAVEFORMATEX source,
                                 LPWAVEFORMATEX destination, DWORD destinationSize, DWORD flags);
MMRESULT WINAPI acmStreamOpen(LPHACMSTREAM stream, HACMDRIVER driver, LPWAVEFORMATEX source,
                              LPWAVEFORMATEX destination, LPWAVEFILTER filter,
                              DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
MMRESULT WINAPI acmStreamSize(HACMSTREAM stream, DWORD inputBytes, LPDWORD outputBytes,
                              DWORD flags);
MMRESULT WINAPI acmStreamPrepareHeader(HACMSTREAM stream, LPACMSTREAMHEADER header, DWORD flags);
MMRESULT WINAPI acmStreamUnprepareHeader(HACMSTREAM stream, LPACMSTREAMHEADER header, DWORD flags);
MMRESULT WINAPI acmStreamConvert(HACMSTREAM stream, LPACMSTREAMHEADER header, DWORD flags);
MMRESULT WINAPI acmStreamClose(HACMSTREAM stream, DWORD flags);
}  // extern "C"
