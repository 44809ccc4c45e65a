/*
 * Builds a macro's text piece by piece in one resizable host block. Text must be started with
 * Begin, because the appending methods return 1 while there is no block. Each piece goes through
 * Grow, which makes room before the bytes are written, and length_ marks where the next one lands.
 * The keyword methods share pendingLine_: the first one opens a command line, later ones continue
 * it, and EndLine closes it. Finish gives the block away and leaves the object as it was before
 * Begin.
 */
#include "macro_text.h"

#include <orvik/command_text.h>
#include <orvik/object_names.h>
#include <orvik/text_utilities.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dalvex {

namespace {

constexpr int32_t kGrowStep = 512;
constexpr char kLineEnd = 13;

}  // namespace

MacroText::~MacroText() {
    if (text_ != nullptr) DisposeHandle(text_);
}

int32_t MacroText::Begin() {
    // An earlier text that was not handed over is discarded, so the object can be started again.
    if (text_ != nullptr) DisposeHandle(text_);
    length_ = 0;
    pendingLine_ = false;
    text_ = NewHandle(kGrowStep);
    if (text_ == nullptr) {
        capacity_ = 0;
        return 1;
    }
    capacity_ = kGrowStep;
    return 0;
}

int32_t MacroText::Grow(int32_t more) {
    if (text_ == nullptr) return 1;
    // Keeping a whole step below INT32_MAX means the loop's capacity cannot overflow, since it
    // ends at most one step above length_ + more.
    if (more < 0 || more > INT32_MAX - length_ - kGrowStep) return 1;
    // Grown while the piece would reach the end, so one byte always stays
    // free past the text.
    int32_t capacity = capacity_;
    while (length_ + more >= capacity) capacity += kGrowStep;
    // With 500 bytes held in 512, 11 more fit as they are, while 12 more would reach 512 and raise
    // the capacity to 1024.
    if (capacity == capacity_) return 0;
    SetHandleSize(text_, capacity);
    if (MemError() != 0) return 1;
    // Recorded only once the resize has succeeded, so after a failure the old text and its
    // capacity still agree.
    capacity_ = capacity;
    return 0;
}

int32_t MacroText::Append(const char* bytes, int32_t length) {
    if (length <= 0) return text_ == nullptr ? 1 : 0;
    if (Grow(length) != 0) return 1;
    std::memcpy(*text_ + length_, bytes, size_t(length));
    length_ += length;
    return 0;
}

int32_t MacroText::Append(const char* text) {
    return Append(text, int32_t(std::strlen(text)));
}

int32_t MacroText::AppendFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up args, so the writing pass needs its own copy, taken beforehand.
    va_copy(again, args);
    const int needed = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    int32_t result = 1;
    // The text is formatted straight into the block: one byte more for the
    // formatter's zero, which the next piece overwrites.
    if (needed >= 0 && Grow(needed + 1) == 0) {
        std::vsnprintf(*text_ + length_, size_t(needed) + 1, format, again);
        // The formatter's zero is not counted: "abc" writes four bytes and adds three.
        length_ += needed;
        result = 0;
    }
    va_end(again);
    return result;
}

int32_t MacroText::AppendLine(const char* text) {
    if (Append(text) != 0) return 1;
    return Append(&kLineEnd, 1);
}

int32_t MacroText::EndLine() {
    pendingLine_ = false;
    if (text_ == nullptr) return 1;
    // The last keyword may have been written with a comma to separate it from a next one that
    // never came.
    if (length_ > 0 && (*text_)[length_ - 1] == ',') --length_;
    // A line already ended (a group that wrote nothing) gets no empty line.
    if (length_ > 0 && (*text_)[length_ - 1] == kLineEnd) return 0;
    return Append(&kLineEnd, 1);
}

std::string ExactNumberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    // 2147483647 comes out of "%g" as 2.14748e+09, which reads back differently, so 15 digits are
    // tried and suffice; 1/3 needs 16. Seventeen digits identify any finite double.
    for (int digits = 15; digits <= 17 && std::strtod(text, nullptr) != value; ++digits)
        std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

const char* MacroText::KeywordPrefix(bool withBlank) const {
    if (pendingLine_) return " ";
    return withBlank ? "\tModifyVelmar " : "\tModifyVelmar";
}

int32_t MacroText::AppendNumberKeyword(const char* name, double value, bool comma, bool hasValue) {
    // The language reads no NaN or infinity back: such a value is left out,
    // keyword and all, and the window rebuilt keeps its factory value.
    if (hasValue && !std::isfinite(value)) return 0;
    const char* prefix = KeywordPrefix(true);
    const char end = comma ? ',' : ' ';
    int32_t result;
    if (!hasValue)
        result = AppendFormat("%s %s%c", prefix, name, end);
    else
        result = AppendFormat("%s %s=%s%c", prefix, name, ExactNumberText(value).c_str(), end);
    // Set after the prefix was chosen, so only the first keyword of a line carries the command
    // name.
    pendingLine_ = true;
    return result;
}

int32_t MacroText::AppendRGBKeyword(const char* name, const RGB16& color, bool comma) {
    const char* prefix = KeywordPrefix(false);
    const int32_t result = AppendFormat("%s %s={%d,%d,%d}%c", prefix, name, int(color.red), int(color.green),
                                        int(color.blue), comma ? ',' : ' ');
    pendingLine_ = true;
    return result;
}

int32_t MacroText::AppendIntItem(const char* name, int32_t value, bool comma, bool hasValue) {
    const char end = comma ? ',' : ' ';
    if (!hasValue) return AppendFormat(" %s%c", name, end);
    return AppendFormat("%s=%d%c", name, int(value), end);
}

int32_t MacroText::FormatWavePath(WaveHandle wave, DataFolderHandle folder, std::string* path) {
    char folderPath[kMaxFolderPathLength + 1] = {};
    const int32_t code = GetFolderPathText(folder, kFolderPathFull, folderPath);
    if (code != 0) return code;
    char name[kObjectNameBufferSize] = {};
    GetWaveName(wave, name);
    orvik::Result<std::string> quoted = CommandObjectName(name);
    if (!quoted) return quoted.error();
    *path = folderPath;
    *path += *quoted;
    return 0;
}

int32_t MacroText::AppendWaveKeyword(const char* name, WaveHandle wave, DataFolderHandle folder) {
    std::string path;
    const int32_t code = FormatWavePath(wave, folder, &path);
    if (code != 0) return code;
    return AppendFormat("\tModifyVelmar %s=%s", name, path.c_str());
}

Handle MacroText::Finish() {
    if (text_ == nullptr) return nullptr;
    SetHandleSize(text_, length_);
    Handle text = text_;
    // Forgetting the handle passes ownership on: the destructor and a later Begin would otherwise
    // dispose the caller's block.
    text_ = nullptr;
    capacity_ = 0;
    length_ = 0;
    pendingLine_ = false;
    return text;
}

std::string MacroText::Text() const {
    if (text_ == nullptr) return std::string();
    return std::string(*text_, size_t(length_));
}

}  // namespace dalvex
