// The record layer: binding the record at start-up, reading the host's
// version, typed access to the record's fields and the request calls.
#include <orvik/host_record.h>

#include <windows.h>

#include <initializer_list>

namespace {

// Set by BindHostRecord, which must run before any field access or request, because Rec
// dereferences it unchecked.
Handle gRecord = nullptr;

// Follows the handle afresh on each call, since resizing or a request can move the block. Do not
// keep the pointer across SetRecHandle or CallHost.
HostRecord* Rec() { return reinterpret_cast<HostRecord*>(*gRecord); }

// The record is sized before the item pointer is taken, as resizing may move it. A non-zero answer
// is thus either a memory error, with no request made, or the host's result.
int32_t RequestWithItems(int16_t code, std::initializer_list<RequestItem> items) {
    int32_t error = SetRecHandle(int32_t(items.size()));
    if (error != 0) return error;
    int32_t* slot = Rec()->items;
    for (const RequestItem& item : items) *slot++ = item.value;
    return CallHost(code);
}

}  // namespace

int32_t HostVersion = 0;

int32_t BindHostRecord(Handle recordHandle) {
    gRecord = recordHandle;
    HostVersion = ReadHostVersion();
    return HostVersion;
}

Handle GetRecordHandle() { return gRecord; }

// Gives 0 on each failure, so version comparisons then treat the host as older than any real
// version.
int32_t ReadHostVersion() {
    HMODULE host = GetOrvikModule();
    if (host == nullptr) return 0;
    char path[256];
    if (GetModuleFileNameA(host, path, sizeof path) == 0) return 0;
    DWORD ignored;
    DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    if (size == 0) return 0;
    Ptr block = NewPtr(Size(size));
    if (block == nullptr) return 0;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoA(path, 0, size, block) ||
        !VerQueryValueA(block, "\\", reinterpret_cast<LPVOID*>(&info), &length) || info == nullptr) {
        DisposePtr(block);
        return 0;
    }
    // info points into block, so the numbers are copied out before the block is disposed.
    int32_t major = HIWORD(info->dwFileVersionMS);
    int32_t minor = LOWORD(info->dwFileVersionMS);
    int32_t third = HIWORD(info->dwFileVersionLS);
    DisposePtr(block);
    // Version 3.1.4 becomes 314, and 2.0.0 becomes 200, the form that checks on HostVersion
    // compare with.
    return major * 100 + minor * 10 + third;
}

void SetMessageEntry(MessageEntry entry) { Rec()->messageEntry = entry; }
void SetPluginModeFlags(int32_t flags) { Rec()->modeFlags = flags; }
void SetRecordResult(int32_t result) { Rec()->result = result; }
int32_t GetRecordResult() { return Rec()->result; }
void SetRecordMessage(int16_t message) { Rec()->message = message; }
int16_t GetRecordMessage() { return Rec()->message; }
void SetRecordRefValue(int32_t value) { Rec()->refValue = value; }
int32_t GetRecordRefValue() { return Rec()->refValue; }
int32_t GetRecordHostValue() { return Rec()->hostValue; }
int16_t GetRecordMenuID() { return Rec()->menuID; }
int16_t GetRecordMenuItem() { return Rec()->menuItem; }

int32_t GetRecordItem(int32_t index) {
    HostRecord* r = Rec();
    // itemCount is the count last written to the record. An index outside it gives 0, which looks
    // the same as an item holding 0.
    if (index < 0 || index >= r->itemCount) return 0;
    return r->items[index];
}

int32_t SetRecHandle(int32_t itemCount) {
    SetHandleSize(gRecord, kHostRecordFullSize);
    if (MemError() != noErr) {
        // The fallback asks only for what this request needs: three items take 12 bytes past the
        // fixed part. MemError reports on the latest memory call, so it is read right after each
        // resize.
        SetHandleSize(gRecord, kHostRecordFixedSize + 4 * itemCount);
        // With neither size the items would land past the block: the request
        // is not made.
        if (OSErr error = MemError(); error != noErr) return error;
    }
    Rec()->itemCount = int16_t(itemCount);
    return 0;
}

int32_t CallHost(int16_t code) {
    HostRecord* r = Rec();
    // Cleared so that a result left from an earlier request is not returned as this one's.
    r->result = 0;
    // This replaces the message the record held, so a handler that still needs the incoming one
    // must read it before its first request.
    r->message = code;
    HostCallback callback = r->hostCallback;
    callback(gRecord);
    return Rec()->result;  // the block may have moved during the request
}

// With no items the record is still sized and its itemCount set to 0, so items of an earlier
// request are not counted again.
int32_t HostCall0(int16_t code) { return RequestWithItems(code, {}); }
int32_t HostCall1(int16_t code, RequestItem a) { return RequestWithItems(code, {a}); }
int32_t HostCall2(int16_t code, RequestItem a, RequestItem b) {
    return RequestWithItems(code, {a, b});
}
int32_t HostCall3(int16_t code, RequestItem a, RequestItem b, RequestItem c) {
    return RequestWithItems(code, {a, b, c});
}
int32_t HostCall4(int16_t code, RequestItem a, RequestItem b, RequestItem c, RequestItem d) {
    return RequestWithItems(code, {a, b, c, d});
}
int32_t HostCall5(int16_t code, RequestItem a, RequestItem b, RequestItem c, RequestItem d,
                  RequestItem e) {
    return RequestWithItems(code, {a, b, c, d, e});
}
int32_t HostCall6(int16_t code, RequestItem a, RequestItem b, RequestItem c, RequestItem d,
                  RequestItem e, RequestItem f) {
    return RequestWithItems(code, {a, b, c, d, e, f});
}
