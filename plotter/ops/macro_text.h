// The growing text of a window recreation macro: command lines of the host's
// language, each ended by a carriage return alone, in a host block that
// grows as the text does. A finished text is handed over as a handle shrunk
// to the text's length (no terminating zero); the writer keeps nothing.
#pragma once

#include "plot_settings.h"

#include <orvik/data_folders.h>
#include <orvik/waves.h>
#include <orvik_host.h>

#include <cstdint>
#include <string>

namespace dalvex {

// A finite number as command text that reads back as the very same number:
// as "%g" writes it when that keeps every digit (33, 0.5, 1e+300), else
// with the 15 to 17 significant digits it needs (2147483647, 0.1 as
// 0.10000000000000001). Macros and object descriptions are read back by the
// language, and six digits would change a setting on every reopening.
std::string ExactNumberText(double value);

class MacroText {
public:
    MacroText() = default;
    ~MacroText();
    MacroText(const MacroText&) = delete;
    MacroText& operator=(const MacroText&) = delete;

    // A fresh, empty text of 512 bytes: 0, or 1 when the host has no block.
    int32_t Begin();
    // The text's bytes added at the end: 0, or 1 when the block cannot grow.
    int32_t Append(const char* text);
    int32_t Append(const char* bytes, int32_t length);
    // The text and a carriage return; the open keyword line is left as it is.
    int32_t AppendLine(const char* text);
    // Closes the open keyword line: a trailing comma goes, and a carriage
    // return follows unless the text already ends a line.
    int32_t EndLine();
    // One keyword of a ModifyVelmar line ("\tModifyVelmar " opens the line
    // when none is open): the bare name or "name=" and ExactNumberText, then
    // a comma (`comma`)
    // or a blank. A value that is NaN or infinite writes nothing.
    int32_t AppendNumberKeyword(const char* name, double value, bool comma, bool hasValue);
    // The same for a colour: "name={r,g,b}" with unsigned components.
    int32_t AppendRGBKeyword(const char* name, const RGB16& color, bool comma);
    // "name=%d" (or " name" without a value) with a comma or blank, no line
    // prefix, the open line left as it is.
    int32_t AppendIntItem(const char* name, int32_t value, bool comma, bool hasValue);
    // "\tModifyVelmar name=path" without a line end: 0, 1 without memory, or
    // the host's code when the wave's path cannot be formed.
    int32_t AppendWaveKeyword(const char* name, WaveHandle wave, DataFolderHandle folder);

    // The wave's full path: its data folder's path (ending in ':') and its
    // name, quoted where command text needs it (CommandObjectName). 0, the
    // host's code, or that routine's for a name no command can hold.
    static int32_t FormatWavePath(WaveHandle wave, DataFolderHandle folder, std::string* path);

    // printf-style text added at the end, as long as it comes out.
    int32_t AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The finished text: the block shrunk to the text and handed over (the
    // caller owns it); null before Begin.
    Handle Finish();

    int32_t Length() const { return length_; }
    bool LinePending() const { return pendingLine_; }
    // The text so far (for the writer's own checks and for tests).
    std::string Text() const;

private:
    // Room for `more` bytes past the text, in 512-byte steps: 0 or 1.
    int32_t Grow(int32_t more);
    // The prefix a keyword of the line starts with.
    const char* KeywordPrefix(bool withBlank) const;

    Handle text_ = nullptr;
    int32_t capacity_ = 0;
    int32_t length_ = 0;
    bool pendingLine_ = false;
};

}  // namespace dalvex
