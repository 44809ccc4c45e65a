// What the host keeps for the plug-ins besides their records and memory:
// handed-over command text, the clipboard, preferences, colour tables and the
// services around plug-in windows. Plain state that the request handlers
// fill and tests read or script.
#pragma once

#include <orvik_host.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace standin {

// Command text handed to the host: requests 9, 70 and 71, and request 49
// with the mode it came with.
struct CommandText {
    int code;
    std::string text;
    int32_t mode = 0;  // request 49 only
};

struct CommandTexts {
    std::vector<CommandText> handed;  // in order
    std::string commandLine;          // the text request 49 mode 1 placed last
};

// One type of data at a time: every store replaces what was there.
struct Clipboard {
    bool holdsData = false;
    ResType type = 0;
    std::vector<uint8_t> data;
};

// One of the host's named colour tables. The plug-ins' reference to it is
// the address of `entries` (a handle-shaped pointer to the entries in the
// 10-byte layout the host delivers), stable for the table's life.
struct NamedColorTable {
    std::string name;
    std::vector<uint8_t> bytes;  // 10 bytes per colour: value, red, green, blue
    char* entries = nullptr;     // bytes.data()

    int32_t Count() const { return int32_t(bytes.size() / 10); }
    Handle Reference() { return &entries; }
};

struct HelpRequest {
    std::string file;
    std::string topic;
    int32_t flag;
};

struct CloseAnswer {
    int32_t answer;
    std::optional<std::string> name;  // the name the user confirmed, when changed
};

struct WindowMessage {
    HMODULE module;
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int32_t phase;
};

struct WindowServices {
    std::vector<HelpRequest> helpRequests;
    // Answers to the close question, in the order the questions come; with
    // none left the question is cancelled (answer 0).
    std::deque<CloseAnswer> closeAnswers;
    std::vector<std::string> closeQuestions;  // the names asked about
    std::map<std::string, std::string> recreationMacros;
    std::vector<WindowMessage> windowMessages;
};

}  // namespace standin
