// The record shared by the host and a plug-in, the messages the host sends
// through it and the requests the plug-in makes through it.
#pragma once

#include <orvik_host.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The host's request routine, called with the record handle; the answer is
// left in the record's result.
typedef void (*HostCallback)(Handle recordHandle);
// The plug-in's routine the host calls for every message.
typedef void (*MessageEntry)(void);

#pragma pack(push, 1)
struct HostRecord {
    int16_t reserved0;
    int32_t modeFlags;
    int32_t result;
    int32_t hostValue;
    HostCallback hostCallback;
    MessageEntry messageEntry;
    int32_t reserved1;
    int32_t refValue;
    int16_t message;
    int16_t menuID;
    int16_t menuItem;
    int16_t reserved2;
    int16_t itemCount;
    // Only the first itemCount items exist: the block may be sized for fewer
    // than 16.
    int32_t items[16];
};
#pragma pack(pop)

constexpr int32_t kHostRecordFixedSize = 40;
constexpr int32_t kHostRecordFullSize = 104;

static_assert(offsetof(HostRecord, modeFlags) == 2);
static_assert(offsetof(HostRecord, result) == 6);
static_assert(offsetof(HostRecord, hostValue) == 10);
static_assert(offsetof(HostRecord, hostCallback) == 14);
static_assert(offsetof(HostRecord, messageEntry) == 18);
static_assert(offsetof(HostRecord, refValue) == 26);
static_assert(offsetof(HostRecord, message) == 30);
static_assert(offsetof(HostRecord, menuID) == 32);
static_assert(offsetof(HostRecord, menuItem) == 34);
static_assert(offsetof(HostRecord, itemCount) == 38);
static_assert(offsetof(HostRecord, items) == kHostRecordFixedSize);
static_assert(sizeof(HostRecord) == kHostRecordFullSize);

// The codes the host puts in the record's message field.
enum HostMessage : int16_t {
    MessageIdle = 2,
    MessageRunOperation = 3,
    MessageNewExperiment = 4,
    MessageLoadExperiment = 5,
    MessageSaveExperiment = 6,
    MessageSaveSettings = 7,
    MessageLoadSettings = 8,
    MessageQueryModified = 9,
    MessageMenuItem = 10,
    MessageMenuEnable = 11,
    MessageCleanup = 12,
    MessageObjectInUse = 13,
    MessageCallFunction = 14,
    MessageFunctionAddress = 15,
    MessageWindowBase = 0x200,
    MessageCloseWindow = 533,
};

// Plug-in error n (from 1) is reported as this base plus n; its text is item
// n of the plug-in's string list 1100.
constexpr int32_t kPluginErrorBase = 10000;

// The error the library reports when the host is too old for a request.
constexpr int32_t kHostTooOld = 163;

// One 32-bit item of a request: an integer, or an address (32-bit on this
// platform).
struct RequestItem {
    int32_t value;
    template <class T>
        requires std::is_integral_v<T> || std::is_enum_v<T>
    RequestItem(T v) : value(int32_t(v)) {}
    RequestItem(const volatile void* p) : value(int32_t(reinterpret_cast<uintptr_t>(p))) {}
    RequestItem(std::nullptr_t) : value(0) {}
    template <class R, class... A>
    RequestItem(R (*f)(A...)) : value(int32_t(reinterpret_cast<uintptr_t>(f))) {}
};
static_assert(sizeof(void*) == 4, "the record holds 32-bit addresses: build for i386");

// The host's version: major x 100 + minor x 10 + third part of its file
// version, read once by BindHostRecord; 0 when unreadable.
extern int32_t HostVersion;

int32_t BindHostRecord(Handle recordHandle);
int32_t ReadHostVersion();
Handle GetRecordHandle();

void SetMessageEntry(MessageEntry entry);
void SetPluginModeFlags(int32_t flags);
void SetRecordResult(int32_t result);
int32_t GetRecordResult();
void SetRecordMessage(int16_t message);
int16_t GetRecordMessage();
void SetRecordRefValue(int32_t value);
int32_t GetRecordRefValue();
int32_t GetRecordHostValue();
int32_t GetRecordItem(int32_t index);
int16_t GetRecordMenuID();
int16_t GetRecordMenuItem();

// Sizes the record for n items and sets its item count; 0, or the memory
// manager's error when the block cannot hold the items (nothing written).
int32_t SetRecHandle(int32_t itemCount);
int32_t CallHost(int16_t code);

int32_t HostCall0(int16_t code);
int32_t HostCall1(int16_t code, RequestItem a);
int32_t HostCall2(int16_t code, RequestItem a, RequestItem b);
int32_t HostCall3(int16_t code, RequestItem a, RequestItem b, RequestItem c);
int32_t HostCall4(int16_t code, RequestItem a, RequestItem b, RequestItem c, RequestItem d);
int32_t HostCall5(int16_t code, RequestItem a, RequestItem b, RequestItem c, RequestItem d,
                  RequestItem e);
int32_t HostCall6(int16_t code, RequestItem a, RequestItem b, RequestItem c, RequestItem d,
                  RequestItem e, RequestItem f);

// Declares a plug-in's exported entry. C++ reserves the name main, so the
// routine gets it through an assembler label.
#define ORVIK_PLUGIN_MAIN(function)                                                  \
    extern "C" __attribute__((visibility("default"))) void function(Handle recordHandle) \
        __asm__("main")
