// Readers of the dialog resources a module carries: the RT_DIALOG template,
// in its classic (DIALOG) and extended (DIALOGEX) layouts, and the RT_DLGINIT
// block of initial list entries that goes with it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace standin::win32 {

// A name field of a template: absent, a number (0xFFFF then the number), or
// a zero-terminated UTF-16 text.
struct TemplateName {
    bool present = false;
    bool isNumber = false;
    uint16_t number = 0;
    std::string text;
};

struct DialogItemTemplate {
    uint32_t helpId = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint32_t id = 0;
    TemplateName className;  // a number names a predefined class (0x80 Button...)
    TemplateName title;
    std::vector<uint8_t> creationData;
};

struct DialogTemplate {
    bool extended = false;
    uint32_t helpId = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    TemplateName menu;
    TemplateName className;
    std::string caption;
    bool hasFont = false;
    uint16_t pointSize = 0;
    uint16_t weight = 0;
    uint8_t italic = 0;
    uint8_t charset = 0;
    std::string typeface;
    std::vector<DialogItemTemplate> items;
};

// nullopt for a template that is truncated or malformed.
std::optional<DialogTemplate> ParseDialogTemplate(std::span<const uint8_t> bytes);

// The class name a template's class number stands for ("Button" for 0x80),
// or null for an unknown number.
const char* PredefinedClassName(uint16_t number);

// One initial entry: the control, the message that adds it (a list or combo
// box's add-string message) and the text.
struct DlgInitEntry {
    uint16_t control = 0;
    uint16_t message = 0;
    std::string text;
};

// nullopt for a block that is truncated or malformed.
std::optional<std::vector<DlgInitEntry>> ParseDlgInit(std::span<const uint8_t> bytes);

}  // namespace standin::win32
