// The panel's edit fields, over the host's text editing: the host's edit
// record is a Windows edit window inside the plot window, which the field
// subclasses so that typed characters come through the panel. The field
// draws its frame, title and focus frame itself. Committing a field (Tab, for
// number fields also Return and Enter, or leaving it) sends its command code
// to the panel with event 17; other parts of the plug-in put texts into the
// fields with the field-text commands.
#pragma once

#include "control.h"

#include <orvik_host_textedit.h>

#include <cstdint>
#include <string>

namespace dalvex {

// The window property through which the edit window finds its field.
constexpr char kFieldProperty[] = "KT_TEObject";

// Commands that carry field texts: a block of 32-byte slots, each holding a
// zero-terminated text.
constexpr int32_t kFieldTextSlotBytes = 32;

// A field holding text. Committed, it sends its command with a private
// zero-terminated copy of its text (null for an empty text), freed after the
// event.
// Non-zero while a field gives itself the focus: the edit window's focus
// notification then comes from the program, not from a click.
int32_t FieldTakingFocus();

class TextEditControl : public BasicControl {
public:
    // Removes the property and disposes the edit record.
    ~TextEditControl() override;

    void Draw() override;
    int32_t Click() override;
    int32_t Key(KeyParam* parameter) override;
    // Makes the edit record and subclasses its window; -1 without a record.
    int32_t AfterConfigure() override;
    int32_t AdjustCursor() override;
    void FocusLost() override;
    int32_t EditCommand(int32_t code) override;
    int32_t SelectAll() override;
    void UpdateFontMetrics() override;
    void Layout(int32_t dx, int32_t dy) override;
    void Activate() override;
    void Deactivate() override;
    void Show() override;
    void Hide() override;
    void Command(int32_t code, void* data) override;
    void TakeFocus() override;

    // Gives the field that rectangle: its edit window moves and takes the
    // new size; what the field covered is marked for repainting.
    void Reshape(const HostRect& rect);

    virtual void Commit();
    // A null text empties the field.
    virtual void SetText(const char* text);

    TEHandle editRecord = nullptr;
    int32_t commandCode = 0;

protected:
    // A private zero-terminated copy of the text (DisposePtr), or null for an
    // empty text or without memory.
    Ptr CopyText();
    void PutText(const char* text);
    void EndEditing();
    // Gives the edit window the keyboard (fields that take keys).
    void GiveKeyboard();
    // Moves and sizes the edit window by the change of the bounds.
    void FollowBounds(const HostRect& old);
};

// A field holding a number beside its text. Committed, it sends its command
// with {pointer to the value, id}; an empty field commits nothing, and so
// does a field whose text is still the one the program put there: the
// value it holds is the one it was given, every digit of it, not the few
// its text shows. Only finite numbers count as numbers: text that reads as
// NaN or an infinity (or overflows) is no number, so the value stays the
// last good one.
class NumberEditControl : public TextEditControl {
public:
    // Shows the value again before drawing.
    void RedrawIfVisible() override;
    int32_t Key(KeyParam* parameter) override;
    // Losing the focus commits, so a value typed and left is applied.
    void FocusLost() override;

    void Commit() override;
    // A cut, paste or clear is an edit, as a typed key is.
    int32_t EditCommand(int32_t code) override;
    // Text that does not read as a number is ignored; null empties the field
    // and sets the value to 0. A text that shows the value held, rounded as
    // the plot's numbers are shown (six significant digits, or an angle's
    // one decimal), leaves the value as it is.
    void SetText(const char* text) override;

    double numberValue = 0;

private:
    void ShowValue();
    // The text the program put into the field last; the user's edit is any
    // other text.
    std::string shownText;
    // Whether a key or an edit command changed the text since the program
    // put it there or the field was last committed.
    bool edited = false;
};

// The block a number field sends with its command.
struct NumberCommitData {
    double* value;
    int32_t id;
};
static_assert(sizeof(NumberCommitData) == 8);

}  // namespace dalvex
