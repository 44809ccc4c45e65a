// The client side of the DDE conversation with the host (application
// "Orvik", topic "VERIriroz"): finding or starting the host, poking a typed
// block, and fetching the host's reply block.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

namespace orvikcgi {

// 0 connected; 1 the host was started and the request is to be answered
// with the starting-up page (DELAY); -1 no connection.
int ConnectToHost(HWND window);
// Tells the host the conversation is over and forgets it.
void EndConversation(HWND window);
// Ends the conversation once its last reply is in, and waits (as long as
// any wait of the conversation) for the host's answering terminate: the
// host has seen the conversation end before the gateway's answer leaves,
// after which a web server may stop the program at once.
void FinishConversation(HWND window);
// ConnectToHost, writing the starting-up page on 1.
int StartConnect(HWND window);

// Poke results.
constexpr int kPokeNotConnected = -1;
constexpr int kPokeNoMemory = -2;
constexpr int kPokeNotPosted = -3;
constexpr int kPokeRefused = -4;  // a negative acknowledgement, or none in time

// Sends `length` bytes as a block of the type; 0 once the host acknowledged
// it. A refusal or silence also ends the conversation.
int PokeOrvikDDE(HWND window, const void* data, uint32_t length, uint32_t blockType);

// Fetch results.
constexpr int kFetchNotConnected = -1;
constexpr int kFetchNotPosted = -2;
constexpr int kFetchTimedOut = -3;
constexpr int kFetchRefused = -4;
constexpr int kFetchNoItemName = -5;
constexpr int kFetchUnknownItem = -6;
constexpr int kFetchNoData = -7;
constexpr int kFetchNotLocked = -8;
constexpr int kFetchShortBlock = -9;

// The host's reply block, locked while held; freed by Free or on
// destruction (the gateway owns the blocks the host delivers).
class HostReply {
public:
    HostReply() = default;
    HostReply(const HostReply&) = delete;
    HostReply& operator=(const HostReply&) = delete;
    ~HostReply() { Free(); }

    void Free();
    uint32_t blockType() const { return blockType_; }
    std::span<const uint8_t> payload() const { return payload_; }

private:
    friend int FetchOrvikDDEResults(HWND window, HostReply& reply);
    HGLOBAL handle_ = nullptr;
    uint32_t blockType_ = 0;
    std::span<const uint8_t> payload_;
};

// Asks the host for "PPCResults" and takes its reply block; 0 on success.
int FetchOrvikDDEResults(HWND window, HostReply& reply);

}  // namespace orvikcgi
