// What the host keeps for the rest of its toolbox: the answers the user
// gives to popup menus and what each popup offered, the text-edit records.
// Plain state that the routines fill and tests and scripts read or script.
#pragma once

#include <orvik_host.h>
#include <orvik/host_rect.h>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace standin {

// The host's rectangle as a Windows one.
inline RECT WinRect(const HostRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// The user's choice in the next popup menu: an item by number (from 1; 0
// chooses nothing, as a release outside the menu does) or, when `text` is
// not empty, the first item of exactly that text.
struct PopupAnswer {
    int32_t item = 0;
    std::string text;

    static PopupAnswer Item(int32_t item) { return {item, {}}; }
    static PopupAnswer Text(std::string text) { return {0, std::move(text)}; }
};

struct PopupItem {
    std::string text;
    bool enabled = true;
};

// One popup the host showed, in order.
struct PopupRecord {
    std::string routine;  // "PopUpMenuSelect" or "MyPopUpSelect"
    int16_t menuID = 0;
    std::vector<PopupItem> items;  // what was offered
    int32_t markedItem = 0;        // the item put under the mouse
    int16_t top = 0;               // where, in global coordinates
    int16_t left = 0;
    int32_t chosen = 0;  // the item chosen, 0 for none
    bool scripted = false;
    std::string note;  // why nothing was chosen, when an answer could not be
};

struct PopupMenus {
    // The answers of the next popups, taken one per popup; without one the
    // user chooses nothing.
    std::deque<PopupAnswer> answers;
    std::vector<PopupRecord> shown;
    // Menu ids in the host's menu list as popups (QZInsertMenu), in order.
    std::vector<int16_t> inserted;
};

// A text-edit record: the edit window is the record's handle; the host
// keeps a block of its memory for each record.
struct TextEditRecord {
    Handle block = nullptr;
    RECT destination{};  // in the port's coordinates
    RECT view{};
    bool active = false;
    bool autoView = false;
    size_t anchor = 0;     // where a click's selection began
    int32_t idleCalls = 0; // caret blinks asked for while active
    int32_t updates = 0;   // TEUpdate calls
};

// A help balloon the host showed.
struct BalloonRecord {
    std::string text;
    RECT rect{};
    int32_t placement = 0;
};

struct ToolboxState {
    PopupMenus popups;
    std::map<HWND, TextEditRecord> textEdits;
    std::vector<BalloonRecord> balloons;
    // What PurgeSpace reports: free memory in all and in the largest block.
    int32_t freeMemory = 64 << 20;
    int32_t largestFreeBlock = 16 << 20;
};

}  // namespace standin
