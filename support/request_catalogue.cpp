// The host requests that belong to no family of their own.
#include <orvik/read_write_engine.h>
#include <orvik/request_catalogue.h>

#include <cstring>

// The first argument is the request code, and the items follow in parameter order. The digit in
// HostCall2 counts the items and has nothing to do with the code: HostRequest20(a, b) sends code
// 20 with two items. A new request has to get all three right: code, item count and order.
int32_t HostRequest20(RequestItem a, RequestItem b) { return HostCall2(20, a, b); }
int32_t HostRequest24(RequestItem a) { return HostCall1(24, a); }
int32_t HostRequest38() { return HostCall0(38); }
// The block's address is the request's single item, so the host works on the caller's own block.
// That is how RunReadWriteEngine can read itemCount from it after the call.
int32_t HostReadWriteEngine(ReadWriteEngineBlock* block) { return HostCall1(39, block); }

// Packs the mode and the channel's four callbacks into a block, sends it with HostReadWriteEngine
// and hands back two things: the host's code as the return value and the number of items through
// itemCount. itemCount is written whatever the code is, so it must not be null.
int32_t RunReadWriteEngine(ReadWriteMode mode, const ReadWriteChannel& channel, int32_t* itemCount) {
    ReadWriteEngineBlock block;
    // Clears the fields not set below, itemCount among them, so a request that stops before
    // counting leaves 0 there and not stack contents.
    std::memset(&block, 0, sizeof block);
    block.mode = mode;
    block.recordHandle = GetRecordHandle();
    block.one = 1;
    block.charsAvailable = channel.charsAvailable;
    block.readChars = channel.readChars;
    block.writeChars = channel.writeChars;
    block.returnChars = channel.returnChars;
    // The block lives on this stack frame, so its address is good only until this function
    // returns. The code is kept in a local because the count still has to be copied out.
    const int32_t result = HostReadWriteEngine(&block);
    *itemCount = block.itemCount;
    return result;
}
int32_t HostRequest40(RequestItem a) { return HostCall1(40, a); }
int32_t HostRequest41(RequestItem a) { return HostCall1(41, a); }
int32_t HostWaveRequest47(RequestItem a, RequestItem b, RequestItem c, RequestItem d) {
    return HostCall4(47, a, b, c, d);
}
int32_t HostMenuRequest61(RequestItem a) { return HostCall1(61, a); }
int32_t HostMenuRequest64(RequestItem a, RequestItem b) { return HostCall2(64, a, b); }
int32_t HostRequest65(RequestItem a, RequestItem b, RequestItem c, RequestItem d) {
    return HostCall4(65, a, b, c, d);
}

// The answer is a signed 32-bit number that stands for a handle. Going through uint32_t first
// prevents sign extension where pointers are wider: an answer with the bits 0x80000000 stays
// 0x80000000 and does not become 0xFFFFFFFF80000000. An answer of 0 becomes a null handle.
Handle FindFifoByName(const char* name) {
    return reinterpret_cast<Handle>(uintptr_t(uint32_t(HostCall1(67, name))));
}

int32_t NotifyFifoDataAdded(Handle fifo) { return HostCall1(68, fifo); }
int32_t HostRequest74(RequestItem a, RequestItem b, RequestItem c, RequestItem d) {
    return HostCall4(74, a, b, c, d);
}
int32_t HostRequest75(RequestItem a, RequestItem b, RequestItem c) { return HostCall3(75, a, b, c); }

int32_t HostFolderRequest101(RequestItem a, RequestItem b) { return HostCall2(101, a, b); }
int32_t HostFolderRequest102(RequestItem a, RequestItem b) { return HostCall2(102, a, b); }
int32_t HostFolderRequest103(RequestItem a, RequestItem b) { return HostCall2(103, a, b); }
int32_t HostFolderRequest104(RequestItem a, RequestItem b, RequestItem c) {
    return HostCall3(104, a, b, c);
}
int32_t HostFolderRequest109(RequestItem a, RequestItem b) { return HostCall2(109, a, b); }
int32_t HostFolderRequest110(RequestItem a, RequestItem b) { return HostCall2(110, a, b); }
int32_t HostFolderRequest111(RequestItem a, RequestItem b) { return HostCall2(111, a, b); }
int32_t HostFolderRequest112(RequestItem a, RequestItem b, RequestItem c) {
    return HostCall3(112, a, b, c);
}
int32_t HostFolderRequest115(RequestItem a) { return HostCall1(115, a); }
int32_t HostFolderRequest116(RequestItem a, RequestItem b, RequestItem c) {
    return HostCall3(116, a, b, c);
}
int32_t HostFolderRequest117(RequestItem a, RequestItem b) { return HostCall2(117, a, b); }
int32_t HostFolderRequest118(RequestItem a, RequestItem b) { return HostCall2(118, a, b); }
int32_t HostFolderRequest121(RequestItem a, RequestItem b, RequestItem c) {
    return HostCall3(121, a, b, c);
}
int32_t HostFolderRequest122(RequestItem a, RequestItem b, RequestItem c, RequestItem d) {
    return HostCall4(122, a, b, c, d);
}
int32_t HostFolderRequest123(RequestItem a, RequestItem b, RequestItem c, RequestItem d) {
    return HostCall4(123, a, b, c, d);
}
int32_t HostFolderRequest125() { return HostCall0(125); }
int32_t HostFolderRequest126() { return HostCall0(126); }
int32_t HostFolderRequest127(RequestItem a, RequestItem b) { return HostCall2(127, a, b); }
int32_t HostFolderRequest128(RequestItem a, RequestItem b, RequestItem c, RequestItem d,
                             RequestItem e, RequestItem f) {
    return HostCall6(128, a, b, c, d, e, f);
}

int32_t HostRequest153(RequestItem a, RequestItem b, RequestItem c) { return HostCall3(153, a, b, c); }
int32_t HostRequest154(RequestItem a, RequestItem b, RequestItem c, RequestItem d) {
    return HostCall4(154, a, b, c, d);
}
int32_t HostRequest155(RequestItem a, RequestItem b, RequestItem c) { return HostCall3(155, a, b, c); }
int32_t HostRequest158(RequestItem a) { return HostCall1(158, a); }

// The pointer must be valid, because it is written here before the host sees it.
int32_t HostRequest163(int32_t* value) {
    *value = 1;
    // The host gets the address and not the number, so the caller finds 1 in value afterwards
    // unless the host stored something else.
    return HostCall1(163, value);
}

int32_t HostRequest177(RequestItem a, RequestItem b) { return HostCall2(177, a, b); }
int32_t HostRequest178(RequestItem a, RequestItem b, RequestItem c) { return HostCall3(178, a, b, c); }

// Gives the host's code unchanged and makes sure that a failed request leaves an empty string in
// text, which therefore needs room for at least one character.
int32_t HostRequest180(int32_t value, char* text) {
    int32_t result = HostCall2(180, value, text);
    // A code of either sign counts as failure. Only the first character is cleared; what follows
    // it in the buffer stays.
    if (result != 0) text[0] = '\0';
    return result;
}

int32_t HostRequest181(RequestItem a, RequestItem b, RequestItem c) { return HostCall3(181, a, b, c); }
