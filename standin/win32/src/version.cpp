// The version API: a module's VS_VERSIONINFO block and its fixed file
// information.
#include "state.h"

#include <standin/win32.h>

#include <cstring>

namespace standin::win32 {

namespace {

// Writes the low byte first, as the block's format needs whatever the host's byte order: 0x1234
// becomes 34 12.
void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, uint16_t(v));
    put16(out, uint16_t(v >> 16));
}

// The version block of a module: its own, or else its RT_VERSION resource 1.
const std::vector<uint8_t>* VersionBlockOf(const char* fileName, std::vector<uint8_t>& scratch) {
    // The result points either into the module or at `scratch`, so the caller must keep `scratch`
    // alive while using it. Null means an unknown module or one with no version data.
    Module* m = FindModuleByPath(fileName);
    if (m == nullptr) return nullptr;
    // A block set through SetModuleVersionInfo wins over the resources; setting an empty one
    // brings the resources back into use.
    if (!m->versionInfo.empty()) return &m->versionInfo;
    for (const ResEntry& e : m->resources)
        if (e.type.isNumber && e.type.number == 16 && !e.data.empty()) {
            scratch.assign(e.data.begin(), e.data.end());
            return &scratch;
        }
    return nullptr;
}

}  // namespace

// Builds a block with the root value only. The header takes 6 bytes and the key with its
// terminator 32, padding brings 38 to 40, and the 52 bytes of fixed information end it at 92.
std::vector<uint8_t> MakeVersionInfo(uint16_t major, uint16_t minor, uint16_t third,
                                     uint16_t fourth) {
    std::vector<uint8_t> out;
    const char* key = "VS_VERSION_INFO";
    put16(out, 0);  // length, patched below
    put16(out, sizeof(VS_FIXEDFILEINFO));
    put16(out, 0);  // binary data
    for (const char* p = key; *p; ++p) put16(out, uint16_t(*p));
    put16(out, 0);
    while (out.size() % 4) out.push_back(0);
    uint32_t ms = uint32_t(major) << 16 | minor;
    uint32_t ls = uint32_t(third) << 16 | fourth;
    const uint32_t fixed[13] = {VS_FFI_SIGNATURE, 0x00010000, ms, ls, ms, ls, 0x3F, 0, 0x40004, 1,
                                0, 0, 0};
    for (uint32_t v : fixed) put32(out, v);
    // The total is known only now; 92 is stored as 5C 00.
    out[0] = uint8_t(out.size());
    out[1] = uint8_t(out.size() >> 8);
    return out;
}

void SetModuleVersionInfo(HMODULE module, std::vector<uint8_t> versionInfo) {
    if (Module* m = FindModule(module)) m->versionInfo = std::move(versionInfo);
}

void FailVersionStep(VersionStep step, bool fail) { TheState().failVersion[int(step)] = fail; }

}  // namespace standin::win32

using namespace standin::win32;

extern "C" {

DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle) {
    if (handle) *handle = 0;
    std::vector<uint8_t> scratch;
    const auto* block = VersionBlockOf(fileName, scratch);
    // An unknown file, a module without a block and a failure set by FailVersionStep all give the
    // same error.
    if (block == nullptr || TheState().failVersion[int(VersionStep::InfoSize)]) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return 0;
    }
    return DWORD(block->size());
}

BOOL WINAPI GetFileVersionInfoA(LPCSTR fileName, DWORD, DWORD length, LPVOID data) {
    std::vector<uint8_t> scratch;
    const auto* block = VersionBlockOf(fileName, scratch);
    if (block == nullptr || data == nullptr || TheState().failVersion[int(VersionStep::Info)]) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    // Never writes more than `length` bytes; a shorter buffer gets the start of the block and the
    // call still succeeds.
    std::memcpy(data, block->data(), std::min<size_t>(length, block->size()));
    return TRUE;
}

BOOL WINAPI VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length) {
    // Only the root block is served: the fixed file information that follows
    // the header and its "VS_VERSION_INFO" key, aligned to 4 bytes.
    if (block == nullptr || subBlock == nullptr || std::strcmp(subBlock, "\\") != 0 ||
        TheState().failVersion[int(VersionStep::QueryValue)])
        return FALSE;
    auto* bytes = static_cast<const uint8_t*>(block);
    size_t total = bytes[0] | bytes[1] << 8;
    size_t valueLength = bytes[2] | bytes[3] << 8;
    // Starts past the three 16-bit header fields and steps by whole UTF-16 units to the key's
    // terminator. For a block from MakeVersionInfo that is offset 36, and (36 + 2 + 3) rounded
    // down to a multiple of 4 gives 40, where the value begins.
    size_t pos = 6;
    while (pos + 1 < total && (bytes[pos] | bytes[pos + 1]) != 0) pos += 2;
    pos = (pos + 2 + 3) & ~size_t(3);
    // The value may end exactly at the block's end: 40 + 52 = 92 passes for a total of 92.
    if (valueLength < sizeof(VS_FIXEDFILEINFO) || pos + valueLength > total) return FALSE;
    uint32_t signature;
    std::memcpy(&signature, bytes + pos, 4);
    if (signature != VS_FFI_SIGNATURE) return FALSE;
    *buffer = const_cast<uint8_t*>(bytes + pos);
    // `*buffer` points into the caller's own block, not at a copy, so it is valid only as long as
    // that block is.
    if (length) *length = UINT(valueLength);
    return TRUE;
}

}  // extern "C"
