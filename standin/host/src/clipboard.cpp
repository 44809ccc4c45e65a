// The clipboard, kept by the host: one type of data at a time.
#include <standin/host.h>

#include <cstring>

extern "C" {

// A length of 0 is allowed, even with null data: the clipboard then holds an empty item of that
// type, for which GetScrapData answers 0, not noTypeErr.
OSErr SetScrapData(int32_t length, ResType type, const void* data) {
    if (length < 0 || (length > 0 && data == nullptr)) return paramErr;
    standin::Clipboard& scrap = standin::TheHost().Scrap();
    auto* bytes = static_cast<const uint8_t*>(data);
    scrap.holdsData = true;
    scrap.type = type;
    scrap.data.assign(bytes, bytes + length);
    return noErr;
}

int32_t GetScrapData(Handle destination, ResType type, int32_t* offset) {
    standin::Host& host = standin::TheHost();
    const standin::Clipboard& scrap = host.Scrap();
    if (offset != nullptr) *offset = 0;
    if (!scrap.holdsData || scrap.type != type) return noTypeErr;
    int32_t size = int32_t(scrap.data.size());
    if (destination != nullptr) {
        // The resize may move the block, so *destination is read only after it. A null destination
        // only asks for the size.
        if (!host.Memory().ResizeHandle(destination, size)) return host.Memory().LastError();
        if (size > 0) std::memcpy(*destination, scrap.data.data(), size_t(size));
    }
    return size;
}

}  // extern "C"
