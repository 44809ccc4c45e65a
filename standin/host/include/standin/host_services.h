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
#include <utility>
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

// The recreation macros of plug-in windows, each under its window's name
// (names compare without case), in the order their windows were stacked
// from the back: an experiment makes its windows in this order, so that the
// one that was in front is made last and is in front again.
class RecreationMacros {
public:
    using Entry = std::pair<std::string, std::string>;  // name, macro text

    // Keeps `text` under `name`: a macro of that name gives way to it and its
    // name, in its place; a new name goes last (in front).
    void Keep(const std::string& name, std::string text);
    // The text kept under `name`, made empty and last when there is none.
    std::string& operator[](const std::string& name);
    // The text kept under `name`; std::out_of_range when there is none.
    const std::string& at(const std::string& name) const;
    // Puts the macros of these names last, in this order (back to front);
    // names without a macro are passed over.
    void StackLast(const std::vector<std::string>& backToFront);

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    std::vector<Entry>::iterator Find(const std::string& name);
    std::vector<Entry> entries_;
};

struct WindowServices {
    std::vector<HelpRequest> helpRequests;
    // Answers to the close question, in the order the questions come; with
    // none left the question is cancelled (answer 0).
    std::deque<CloseAnswer> closeAnswers;
    std::vector<std::string> closeQuestions;  // the names asked about
    RecreationMacros recreationMacros;
    std::vector<WindowMessage> windowMessages;
};

}  // namespace standin
