/*
 * Carries the DDE conversation from the first broadcast to the closing terminate. Everything turns
 * on Gateway().serverWindow: it is filled while an initiate broadcast runs, stays set as long as
 * the conversation stands, and is cleared by EndConversation. A poke connects by itself when
 * needed, whereas a fetch only works on a standing conversation, so the poke comes first. Waits
 * take just the wanted DDE messages from the queue and give up after a fixed time. Much of the
 * code settles who frees each global block, atom and packed lParam.
 */
#include "dde_client.h"

#include "dde_blocks.h"
#include "gateway_limits.h"
#include "gateway_state.h"
#include "host_path.h"
#include "status_pages.h"
#include "status_window.h"

#include <cstring>
#include <limits>

namespace orvikcgi {

namespace {

constexpr const char* kDdeApplication = "Orvik";
constexpr const char* kDdeTopic = "VERIriroz";
// The item the host keeps its prepared reply under.
constexpr const char* kResultsItem = "PPCResults";
// The positive bit of an acknowledgement's status word.
constexpr UINT_PTR kDdeAckPositive = 0x8000;
// WinExec answers above this on success.
constexpr UINT kWinExecFailureLimit = 31;

void BroadcastInitiate(HWND window, ATOM application, ATOM topic) {
    GatewayState& g = Gateway();
    // The hosts answer while the broadcast runs, through the window procedure.
    g.initiating = true;
    // SendMessage returns only when the top-level windows have handled the message, so callers can
    // test serverWindow right after this.
    SendMessageA(HWND_BROADCAST, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(window),
                 MAKELPARAM(application, topic));
    g.initiating = false;
}

// Takes the next DDE message in [first, last] for the window from the
// queue, waiting at most the conversation's time on the tick count. Other
// messages stay queued.
bool WaitForDdeMessage(HWND window, UINT first, UINT last, MSG& message) {
    DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
    // it is 512 milliseconds.
    while (GetTickCount() - start < kDdeWaitMilliseconds)
        if (PeekMessageA(&message, window, first, last, PM_REMOVE)) return true;
    return false;
}

// Unpacks and frees an acknowledgement's lParam and deletes its item atom;
// answers the status word.
UINT_PTR TakeAcknowledgement(const MSG& message) {
    UINT_PTR status = 0, item = 0;
    // Unpacked before it is freed: FreeDDElParam releases the memory that may hold both values.
    UnpackDDElParam(WM_DDE_ACK, message.lParam, &status, &item);
    FreeDDElParam(WM_DDE_ACK, message.lParam);
    if (item != 0) GlobalDeleteAtom(ATOM(item));
    return status;
}

}  // namespace

int ConnectToHost(HWND window) {
    GatewayState& g = Gateway();
    // A standing conversation is reused, which lets every poke call this function first.
    if (g.serverWindow != nullptr) return 0;
    ATOM application = GlobalAddAtomA(kDdeApplication);
    ATOM topic = GlobalAddAtomA(kDdeTopic);
    // Stays -1 when an atom can't be made, when the launch fails, and when nobody answers the
    // second broadcast.
    int answer = -1;
    if (application != 0 && topic != 0) {
        BroadcastInitiate(window, application, topic);
        if (g.serverWindow == nullptr) {
            LogStatus("Couldn't connect to Orvik; attempting launch...");
            std::string commandLine = HostCommandLine(g.hostPath);
            UINT started = WinExec(commandLine.c_str(), g.debug ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE);
            if (started <= kWinExecFailureLimit) {
                // Nothing is starting: a starting-up page would send the
                // browser back for ever.
                LogStatus("Couldn't launch %s (WinExec answered %u)", commandLine.c_str(), started);
            } else if (g.delay) {
                LogStatus("Abandoning DDE because of Orvik launch, requested by DELAY query parameter...");
                answer = 1;
            } else {
                LogStatus("Attempting DDE after launch...");
                BroadcastInitiate(window, application, topic);
            }
        }
    }
    // The atoms must live until the last broadcast is over, since the hosts read the names from
    // them.
    if (application != 0) GlobalDeleteAtom(application);
    if (topic != 0) GlobalDeleteAtom(topic);
    // The window decides, not the answer: after a successful second broadcast the answer is still
    // -1.
    if (g.serverWindow == nullptr) return answer;
    LogStatus("DDE link established.");
    return 0;
}

void EndConversation(HWND window) {
    GatewayState& g = Gateway();
    if (g.serverWindow == nullptr) return;
    PostMessageA(g.serverWindow, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(window), 0);
    // Forgetting the window makes a second call do nothing and a later fetch answer
    // kFetchNotConnected.
    g.serverWindow = nullptr;
}

void FinishConversation(HWND window) {
    // Kept aside because EndConversation clears it, and the loop below needs it to pass over a
    // terminate from some other window.
    HWND server = Gateway().serverWindow;
    if (server == nullptr) return;
    EndConversation(window);
    MSG message;
    while (WaitForDdeMessage(window, WM_DDE_TERMINATE, WM_DDE_TERMINATE, message))
        if (reinterpret_cast<HWND>(message.wParam) == server) return;
}

int StartConnect(HWND window) {
    int result = ConnectToHost(window);
    if (result == 1) WriteStartingPage();
    return result;
}

int PokeOrvikDDE(HWND window, const void* data, uint32_t length, uint32_t blockType) {
    // A result of 1, the host just started under DELAY, counts as not connected too: there is no
    // window to post to yet.
    if (ConnectToHost(window) != 0) return kPokeNotConnected;
    GatewayState& g = Gateway();
    const char* itemName = BlockTypeToItemName(blockType);
    if (itemName == nullptr) return kPokeNotPosted;
    // The block is 8 bytes longer than its data. A length of 0xFFFFFFF8 would add up to 0 in 32
    // bits; 0xFFFFFFF7 is the longest accepted.
    if (length > std::numeric_limits<uint32_t>::max() - kDdeBlockHeaderSize) return kPokeNoMemory;

    HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, length + kDdeBlockHeaderSize);
    auto* bytes = block != nullptr ? static_cast<uint8_t*>(GlobalLock(block)) : nullptr;
    if (bytes == nullptr) {
        if (block != nullptr) GlobalFree(block);
        return kPokeNoMemory;
    }
    DdeBlockHeader{kPokeFlags, kDdeBlockFormat, length}.write(bytes);
    if (length > 0) std::memcpy(bytes + kDdeBlockHeaderSize, data, length);
    // Unlocked before posting, since from then on the block is for the host to lock and, by the
    // release bit, to free.
    GlobalUnlock(block);

    ATOM item = GlobalAddAtomA(itemName);
    LPARAM lParam = item != 0 ? PackDDElParam(WM_DDE_POKE, reinterpret_cast<UINT_PTR>(block), item) : 0;
    // Until the post succeeds, the block, the item atom and the packed lParam all still belong to
    // the gateway, so a failure gives back whichever of them were made.
    if (lParam == 0 ||
        !PostMessageA(g.serverWindow, WM_DDE_POKE, reinterpret_cast<WPARAM>(window), lParam)) {
        if (lParam != 0) FreeDDElParam(WM_DDE_POKE, lParam);
        GlobalFree(block);
        if (item != 0) GlobalDeleteAtom(item);
        return kPokeNotPosted;
    }

    MSG message;
    bool answered = WaitForDdeMessage(window, WM_DDE_ACK, WM_DDE_ACK, message);
    // Silence counts as status 0, which lacks the positive bit, so it ends in the same result as a
    // refusal.
    UINT_PTR status = answered ? TakeAcknowledgement(message) : 0;
    if (status & kDdeAckPositive) return 0;
    // A host that refuses a block leaves it to its sender; one that stays
    // silent may still be using it.
    if (answered) GlobalFree(block);
    EndConversation(window);
    return kPokeRefused;
}

// Clears the view along with the handle, so that payload() never points into freed memory; a
// second call finds no handle and does nothing.
void HostReply::Free() {
    if (handle_ == nullptr) return;
    GlobalUnlock(handle_);
    GlobalFree(handle_);
    handle_ = nullptr;
    payload_ = {};
    blockType_ = 0;
}

int FetchOrvikDDEResults(HWND window, HostReply& reply) {
    // A reply object used again gives up its earlier block first, even when this fetch then fails.
    reply.Free();
    GatewayState& g = Gateway();
    if (g.serverWindow == nullptr) return kFetchNotConnected;
    ATOM results = GlobalAddAtomA(kResultsItem);
    // A request carries its two values directly, the format in the low word and the item atom in
    // the high word, unlike a poke, whose lParam is packed.
    if (results == 0 || !PostMessageA(g.serverWindow, WM_DDE_REQUEST, reinterpret_cast<WPARAM>(window),
                                      MAKELPARAM(kDdeBlockFormat, results))) {
        if (results != 0) GlobalDeleteAtom(results);
        return kFetchNotPosted;
    }

    MSG message;
    // The two message numbers are adjacent, so the range lets through just the data or a refusal.
    // Neither a timeout nor a refusal ends the conversation here.
    if (!WaitForDdeMessage(window, WM_DDE_ACK, WM_DDE_DATA, message)) return kFetchTimedOut;
    if (message.message == WM_DDE_ACK) {
        TakeAcknowledgement(message);
        return kFetchRefused;
    }

    UINT_PTR dataHandle = 0, itemAtom = 0;
    UnpackDDElParam(WM_DDE_DATA, message.lParam, &dataHandle, &itemAtom);
    FreeDDElParam(WM_DDE_DATA, message.lParam);
    auto data = reinterpret_cast<HGLOBAL>(dataHandle);
    ATOM item = ATOM(itemAtom);

    char itemName[kItemNameFieldSize + 1] = "";
    uint32_t blockType = 0;
    const uint8_t* bytes = nullptr;
    DdeBlockHeader header;
    int result = 0;
    // The order matters: bytes becomes non-null only once the lock has succeeded, and the cleanup
    // below relies on that to know whether to unlock.
    if (item == 0 || GlobalGetAtomNameA(item, itemName, int(sizeof itemName)) == 0) {
        result = kFetchNoItemName;
    } else if ((blockType = ItemNameToBlockType(itemName)) == 0) {
        result = kFetchUnknownItem;
    } else if (data == nullptr) {
        result = kFetchNoData;
    } else if ((bytes = static_cast<const uint8_t*>(GlobalLock(data))) == nullptr) {
        result = kFetchNotLocked;
    } else {
        // The length field comes from the host: a block shorter than it
        // says is an error, never read past.
        size_t size = GlobalSize(data);
        // The header read comes first: it fails below 8 bytes, so the subtraction can't wrap. A
        // block of 40 bytes may claim a length of 32, not 33; spare bytes at the end are allowed.
        if (!DdeBlockHeader::read({bytes, size}, header) || size - kDdeBlockHeaderSize < header.length)
            result = kFetchShortBlock;
    }
    if (item != 0) GlobalDeleteAtom(item);
    if (result != 0) {
        if (bytes != nullptr) GlobalUnlock(data);
        if (data != nullptr) GlobalFree(data);
        return result;
    }
    // From here the reply owns the block, still locked because payload_ points into it.
    reply.handle_ = data;
    reply.blockType_ = blockType;
    reply.payload_ = {bytes + kDdeBlockHeaderSize, header.length};
    return 0;
}

}  // namespace orvikcgi
