// winmm: multimedia file I/O (the mmio calls) for RIFF files, and media
// control command strings (the mci string calls). Names, types,
// layouts and numeric values are those of the Windows API.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdio>

typedef UINT MMRESULT;
typedef DWORD FOURCC;
typedef char* HPSTR;
typedef HANDLE HTASK;

struct HMMIO__;
typedef HMMIO__* HMMIO;

typedef LRESULT(CALLBACK MMIOPROC)(LPSTR message, UINT msg, LPARAM param1, LPARAM param2);
typedef MMIOPROC* LPMMIOPROC;

// ---- results -----------------------------------------------------------------

#define MMSYSERR_BASE 0
#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_INVALHANDLE 5
#define MMSYSERR_NOMEM 7
#define MMSYSERR_NOTSUPPORTED 8
#define MMSYSERR_INVALFLAG 10
#define MMSYSERR_INVALPARAM 11

#define MMIOERR_BASE 256
#define MMIOERR_FILENOTFOUND (MMIOERR_BASE + 1)
#define MMIOERR_OUTOFMEMORY (MMIOERR_BASE + 2)
#define MMIOERR_CANNOTOPEN (MMIOERR_BASE + 3)
#define MMIOERR_CANNOTCLOSE (MMIOERR_BASE + 4)
#define MMIOERR_CANNOTREAD (MMIOERR_BASE + 5)
#define MMIOERR_CANNOTWRITE (MMIOERR_BASE + 6)
#define MMIOERR_CANNOTSEEK (MMIOERR_BASE + 7)
#define MMIOERR_CANNOTEXPAND (MMIOERR_BASE + 8)
#define MMIOERR_CHUNKNOTFOUND (MMIOERR_BASE + 9)
#define MMIOERR_UNBUFFERED (MMIOERR_BASE + 10)
#define MMIOERR_PATHNOTFOUND (MMIOERR_BASE + 11)
#define MMIOERR_ACCESSDENIED (MMIOERR_BASE + 12)
#define MMIOERR_SHARINGVIOLATION (MMIOERR_BASE + 13)
#define MMIOERR_NETWORKERROR (MMIOERR_BASE + 14)
#define MMIOERR_TOOMANYOPENFILES (MMIOERR_BASE + 15)
#define MMIOERR_INVALIDFILE (MMIOERR_BASE + 16)

// ---- flags ---------------------------------------------------------------------

// mmioOpen: access, sharing and creation.
#define MMIO_READ 0x00000000
#define MMIO_WRITE 0x00000001
#define MMIO_READWRITE 0x00000002
#define MMIO_RWMODE 0x00000003
#define MMIO_COMPAT 0x00000000
#define MMIO_EXCLUSIVE 0x00000010
#define MMIO_DENYWRITE 0x00000020
#define MMIO_DENYREAD 0x00000030
#define MMIO_DENYNONE 0x00000040
#define MMIO_SHAREMODE 0x00000070
#define MMIO_CREATE 0x00001000
#define MMIO_ALLOCBUF 0x00010000

// Chunk state kept in MMCKINFO.dwFlags: the chunk was created here and its
// size is written when it is ascended from.
#define MMIO_DIRTY 0x10000000

// mmioDescend searches; mmioCreateChunk kinds.
#define MMIO_FINDCHUNK 0x0010
#define MMIO_FINDRIFF 0x0020
#define MMIO_FINDLIST 0x0040
#define MMIO_CREATERIFF 0x0020
#define MMIO_CREATELIST 0x0040

// mmioStringToFOURCC.
#define MMIO_TOUPPER 0x0010

// mmioClose.
#define MMIO_FHOPEN 0x0010

#define MMIO_DEFAULTBUFFER 8192

#define mmioFOURCC(ch0, ch1, ch2, ch3)                                        \
    ((DWORD)(BYTE)(ch0) | ((DWORD)(BYTE)(ch1) << 8) | ((DWORD)(BYTE)(ch2) << 16) | \
     ((DWORD)(BYTE)(ch3) << 24))

#define FOURCC_RIFF mmioFOURCC('R', 'I', 'F', 'F')
#define FOURCC_LIST mmioFOURCC('L', 'I', 'S', 'T')

// ---- structures ------------------------------------------------------------------

typedef struct _MMIOINFO {
    DWORD dwFlags;
    FOURCC fccIOProc;
    LPMMIOPROC pIOProc;
    UINT wErrorRet;
    HTASK htask;
    LONG cchBuffer;
    HPSTR pchBuffer;
    HPSTR pchNext;
    HPSTR pchEndRead;
    HPSTR pchEndWrite;
    LONG lBufOffset;
    LONG lDiskOffset;
    DWORD adwInfo[3];
    DWORD dwReserved1;
    DWORD dwReserved2;
    HMMIO hmmio;
} MMIOINFO, *LPMMIOINFO;
typedef const MMIOINFO* LPCMMIOINFO;

static_assert(sizeof(MMIOINFO) == 72);
static_assert(offsetof(MMIOINFO, wErrorRet) == 12);
static_assert(offsetof(MMIOINFO, cchBuffer) == 20);
static_assert(offsetof(MMIOINFO, lDiskOffset) == 44);
static_assert(offsetof(MMIOINFO, adwInfo) == 48);
static_assert(offsetof(MMIOINFO, hmmio) == 68);

// One chunk: its id and size as stored, the form or list type of a "RIFF" or
// "LIST" chunk, and the file offset where its data begins (for "RIFF" and
// "LIST", the form type is the first four bytes of the data).
typedef struct _MMCKINFO {
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;
    DWORD dwDataOffset;
    DWORD dwFlags;
} MMCKINFO, *LPMMCKINFO;
typedef const MMCKINFO* LPCMMCKINFO;

static_assert(sizeof(MMCKINFO) == 20);
static_assert(offsetof(MMCKINFO, cksize) == 4);
static_assert(offsetof(MMCKINFO, fccType) == 8);
static_assert(offsetof(MMCKINFO, dwDataOffset) == 12);
static_assert(offsetof(MMCKINFO, dwFlags) == 16);

// ---- functions ---------------------------------------------------------------------

extern "C" {
HMMIO WINAPI mmioOpenA(LPSTR fileName, LPMMIOINFO info, DWORD flags);
MMRESULT WINAPI mmioClose(HMMIO mmio, UINT flags);
LONG WINAPI mmioRead(HMMIO mmio, HPSTR buffer, LONG count);
LONG WINAPI mmioWrite(HMMIO mmio, const char* buffer, LONG count);
LONG WINAPI mmioSeek(HMMIO mmio, LONG offset, int origin);
MMRESULT WINAPI mmioDescend(HMMIO mmio, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags);
MMRESULT WINAPI mmioAscend(HMMIO mmio, LPMMCKINFO chunk, UINT flags);
MMRESULT WINAPI mmioCreateChunk(HMMIO mmio, LPMMCKINFO chunk, UINT flags);
FOURCC WINAPI mmioStringToFOURCCA(LPCSTR text, UINT flags);
}  // extern "C"

#define mmioOpen mmioOpenA
#define mmioStringToFOURCC mmioStringToFOURCCA

// ---- media control command strings -----------------------------------------------

typedef DWORD MCIERROR;

#define MCIERR_BASE 256
#define MCIERR_INVALID_DEVICE_ID (MCIERR_BASE + 1)
#define MCIERR_UNRECOGNIZED_COMMAND (MCIERR_BASE + 5)
#define MCIERR_HARDWARE (MCIERR_BASE + 6)
#define MCIERR_INVALID_DEVICE_NAME (MCIERR_BASE + 7)
#define MCIERR_OUT_OF_MEMORY (MCIERR_BASE + 8)
#define MCIERR_MISSING_COMMAND_STRING (MCIERR_BASE + 11)
#define MCIERR_PARAM_OVERFLOW (MCIERR_BASE + 12)
#define MCIERR_UNSUPPORTED_FUNCTION (MCIERR_BASE + 18)
#define MCIERR_FILE_NOT_FOUND (MCIERR_BASE + 19)
#define MCIERR_DEVICE_NOT_READY (MCIERR_BASE + 20)
#define MCIERR_EXTENSION_NOT_FOUND (MCIERR_BASE + 25)

extern "C" {
MCIERROR WINAPI mciSendStringA(LPCSTR command, LPSTR returnString, UINT returnLength, HWND callback);
BOOL WINAPI mciGetErrorStringA(MCIERROR error, LPSTR text, UINT length);
}  // extern "C"

#define mciSendString mciSendStringA
#define mciGetErrorString mciGetErrorStringA
