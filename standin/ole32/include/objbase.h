// ole32 structured storage: the compound-document calls the system makes,
// with the Windows names, types and numeric values. The interfaces declare
// the methods the system calls.
#pragma once

#include <windows.h>

// Declares the types, result codes, mode flags and interfaces needed to open a compound document
// and read its streams. StgOpenStorage hands out an IStorage, whose OpenStream hands out an
// IStream to read and position. Both are reference-counted, and the caller gives them back with
// Release. Results are signed and failures negative, so S_FALSE still counts as a success.
typedef LONG HRESULT;
typedef unsigned long ULONG;
typedef long long LONGLONG;
typedef unsigned long long ULONGLONG;
typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
typedef LPOLESTR* SNB;

typedef union _LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    // Overlays the two halves, so that a 64-bit offset, negative ones included, can be set in one
    // assignment.
    LONGLONG QuadPart;
} LARGE_INTEGER;

typedef union _ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
} ULARGE_INTEGER;

#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
// Keeps the low 16 bits: STG_E_SHAREVIOLATION, 0x80030020, gives 0x20, which is 32.
#define HRESULT_CODE(hr) ((hr) & 0xFFFF)

#define S_OK ((HRESULT)0L)
#define S_FALSE ((HRESULT)1L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)

#define STG_E_INVALIDFUNCTION ((HRESULT)0x80030001L)
#define STG_E_FILENOTFOUND ((HRESULT)0x80030002L)
#define STG_E_PATHNOTFOUND ((HRESULT)0x80030003L)
#define STG_E_ACCESSDENIED ((HRESULT)0x80030005L)
#define STG_E_INSUFFICIENTMEMORY ((HRESULT)0x80030008L)
#define STG_E_INVALIDPOINTER ((HRESULT)0x80030009L)
#define STG_E_READFAULT ((HRESULT)0x8003001EL)
#define STG_E_SHAREVIOLATION ((HRESULT)0x80030020L)
#define STG_E_LOCKVIOLATION ((HRESULT)0x80030021L)
#define STG_E_INVALIDPARAMETER ((HRESULT)0x80030057L)
#define STG_E_INVALIDHEADER ((HRESULT)0x800300FBL)
#define STG_E_INVALIDNAME ((HRESULT)0x800300FCL)
#define STG_E_INVALIDFLAG ((HRESULT)0x800300FFL)
#define STG_E_FILEALREADYEXISTS ((HRESULT)0x80030050L)
#define STG_E_REVERTED ((HRESULT)0x80030102L)
#define STG_E_DOCFILECORRUPT ((HRESULT)0x80030109L)

// Access and sharing modes of StgOpenStorage and IStorage::OpenStream.
#define STGM_DIRECT 0x00000000L
// Being zero, read access cannot be found with a bit test; mask the low two bits and compare.
#define STGM_READ 0x00000000L
#define STGM_WRITE 0x00000001L
#define STGM_READWRITE 0x00000002L
// The sharing modes are values of one field, not separate bits: 0x30 equals 0x10 | 0x20. Mask with
// 0x70 and compare the whole value.
#define STGM_SHARE_EXCLUSIVE 0x00000010L
#define STGM_SHARE_DENY_WRITE 0x00000020L
#define STGM_SHARE_DENY_READ 0x00000030L
#define STGM_SHARE_DENY_NONE 0x00000040L
#define STGM_TRANSACTED 0x00010000L

// Origins of IStream::Seek.
typedef enum tagSTREAM_SEEK {
    STREAM_SEEK_SET = 0,
    STREAM_SEEK_CUR = 1,
    STREAM_SEEK_END = 2,
} STREAM_SEEK;

struct IUnknown {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Protected and not virtual, so that no caller can delete an object through an interface
    // pointer; its life ends through Release.
    ~IUnknown() = default;
};

struct ISequentialStream : IUnknown {
    // Reads up to cb bytes; fewer at the end of the stream, with S_OK.
    virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;

protected:
    ~ISequentialStream() = default;
};

struct IStream : ISequentialStream {
    virtual HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin,
                         ULARGE_INTEGER* plibNewPosition) = 0;

protected:
    ~IStream() = default;
};

struct IStorage : IUnknown {
    virtual HRESULT OpenStream(const OLECHAR* pwcsName, void* reserved1, DWORD grfMode,
                               DWORD reserved2, IStream** ppstm) = 0;

protected:
    ~IStorage() = default;
};

typedef IStorage* LPSTORAGE;
typedef IStream* LPSTREAM;

extern "C" {
// S_OK for a compound document, S_FALSE for another file.
HRESULT WINAPI StgIsStorageFile(const WCHAR* pwcsName);
HRESULT WINAPI StgOpenStorage(const WCHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode,
                              SNB snbExclude, DWORD reserved, IStorage** ppstgOpen);
}  // extern "C"
