// What the host keeps for the rest of its toolbox: the answers the user
// gives to popup menus and what each popup offered, the text-edit records.
// Plain state that the routines fill and tests and scripts read or script.
#pragma once

#include <orvik_host.h>
#include <orvik/host_rect.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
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

// An array menu as the host keeps it: the record plug-ins see first.
struct HostArrayMenu {
    ArrayMenuRecord record{};
    Handle block = nullptr;          // the host's memory for the menu
    std::vector<RGBColor> colours;   // of the cells, for a colour menu
    HPALETTE ownPalette = nullptr;   // the palette the host made for it
};

// One page a print job printed: its pixels as a PNG file's bytes, and the
// file it was written to (empty when the host has no folder for pages).
struct PrintedPage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> png;
    std::string path;
};

// One document printed (PrOpenDoc to PrCloseDoc).
struct PrintJobRecord {
    int32_t number = 0;  // from 1
    int16_t resolutionH = 0;
    int16_t resolutionV = 0;
    std::vector<PrintedPage> pages;
    bool closed = false;
};

// The printer and the print manager's answers. The dialogs are answered
// from the queues (true: confirmed); without an answer they are cancelled.
// A code queued for a routine ("PrOpen", "PrOpenDoc", "PrOpenPage",
// "PrClosePage", "PrCloseDoc", "PrStlDialog", "PrJobDialog", "PrValidate",
// "PrintDefault") makes its next call fail with that code, which PrError
// then reports, and do nothing else.
struct PrintManager {
    int16_t resolutionH = 72;  // dots per inch
    int16_t resolutionV = 72;
    std::deque<bool> styleDialogAnswers;
    std::deque<bool> jobDialogAnswers;
    std::map<std::string, std::deque<int16_t>> failures;
    // Where each page is written as PRINT-JOB-PAGE.png (print-1-1.png);
    // empty: kept in memory only.
    std::string pageDirectory;

    int16_t error = 0;      // what PrError answers
    int32_t openCount = 0;  // PrOpen less PrClose
    std::vector<std::string> calls;  // every routine called, in order
    int32_t styleDialogs = 0;
    int32_t jobDialogs = 0;
    std::vector<PrintJobRecord> jobs;

    // A document being printed: the page's offscreen port, and its job.
    struct OpenDocument {
        OffscreenPortRecord offscreen{};
        size_t job = 0;
        bool pageOpen = false;
    };
    std::map<GrafPtr, std::shared_ptr<OpenDocument>> documents;
};

struct ToolboxState {
    PopupMenus popups;
    std::map<HWND, TextEditRecord> textEdits;
    std::vector<BalloonRecord> balloons;
    std::map<ArrayMenuRecord*, std::unique_ptr<HostArrayMenu>> arrayMenus;
    PrintManager printing;
    // What PurgeSpace reports: free memory in all and in the largest block.
    int32_t freeMemory = 64 << 20;
    int32_t largestFreeBlock = 16 << 20;
    // A press queued for a loop that waits for the mouse button after the
    // mouse samples are spent: Button lets this many of its looks that find
    // no sample waiting pass, and the next one finds the button pressed; -1
    // when none is queued.
    int32_t buttonLooksBeforePress = -1;
};

}  // namespace standin
