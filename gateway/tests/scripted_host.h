// An in-process stand-in for the host's side of the DDE conversation: a
// top-level window on a thread of its own (so that what the gateway posts to
// it is handled while the gateway waits, as another program would), whose
// answers to the initiate broadcast, to each poked block and to each request
// for the reply are scripted, and which records what it received.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gateway_test {

enum class PokeAnswer { Ack, Nack, Silence };

// One answer to a request for "PPCResults".
struct ReplyScript {
    enum class Kind { Data, Refuse, Silence };
    Kind kind = Kind::Data;
    std::string itemName;          // the reply's item ("PutWave reply"...); empty: no atom
    std::vector<uint8_t> payload;  // after the 8-byte header
    std::optional<uint32_t> lengthField;  // the header's length, when not the payload's size
    bool noDataHandle = false;

    static ReplyScript Data(std::string itemName, std::vector<uint8_t> payload);
    static ReplyScript Refuse();
    static ReplyScript Silence();
};

struct PokedBlock {
    std::string itemName;
    uint16_t flags = 0;
    uint16_t format = 0;
    uint32_t lengthField = 0;
    std::vector<uint8_t> payload;
};

class ScriptedHost {
public:
    // Creates the host's window; it answers the broadcast unless told not to.
    explicit ScriptedHost(HINSTANCE instance, bool answersInitiate = true);
    ~ScriptedHost();
    ScriptedHost(const ScriptedHost&) = delete;
    ScriptedHost& operator=(const ScriptedHost&) = delete;

    HWND window() const { return window_; }

    // Answers in order; once they run out, pokes are acknowledged and
    // requests answered with a PutWave reply of error 0.
    std::deque<PokeAnswer> pokeAnswers;
    std::deque<ReplyScript> replies;
    // Called at each initiate broadcast, with the window that broadcast.
    std::function<void(HWND client)> onInitiate;

    // What it received.
    int initiates = 0;
    int initiateAnswers = 0;
    int requests = 0;
    int terminates = 0;
    std::vector<PokedBlock> pokes;
    // Poked blocks it kept without acknowledging (silence).
    std::vector<HGLOBAL> keptBlocks;

    // The order in which hosts answered initiate broadcasts, across hosts.
    static std::vector<HWND>& AnswerOrder();

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnInitiate(HWND client, LPARAM lParam);
    void OnPoke(HWND client, LPARAM lParam);
    void OnRequest(HWND client, LPARAM lParam);

    HWND window_ = nullptr;
    bool answersInitiate_ = true;
};

// Payloads of the host's replies.
std::vector<uint8_t> PutWaveReplyPayload(int32_t error, size_t size = 40);
struct CommandReplyFields {
    int32_t version = 1;
    int32_t historyLines = 0;
    int32_t error = 0;
    std::string errorName;
    std::string errorText;
    std::string history;
    std::vector<uint8_t> data;
    std::optional<int32_t> dataOffset;  // else right after the history's zero
    std::optional<int32_t> dataLength;  // else the data's size
};
std::vector<uint8_t> CommandReplyPayload(const CommandReplyFields& fields);
std::vector<uint8_t> DoubleBytes(double value);

}  // namespace gateway_test
