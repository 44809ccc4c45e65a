// Annotations and pictures from the forms they leave the plot view in: the
// clipboard's blocks and the records of experiments, in either byte order.
// Every part is checked against the size it came with before it is read.
#include "label_items.h"

#include "dalvex_errors.h"
#include "draw_objects.h"
#include "drawing_helpers.h"
#include "macro_text.h"
#include "plot_object_names.h"
#include "plot_view.h"
#include "plot_window.h"
#include "plot_window_manager.h"
#include "popup_alerts.h"
#include "settings_records.h"
#include "shared_routines.h"
#include "text_escape.h"

#include <orvik/data_folders.h>
#include <orvik/numeric_conversion.h>
#include <orvik/object_names.h>
#include <orvik/waves.h>
#include <orvik_host.h>
#include <orvik_host_drawing.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace dalvex {

namespace {

template <class T>
T Load(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// A place in whole pixels, held to the 32-bit range (NaN, which no place
// is, to 0).
int32_t HeldToInt32(double position) {
    if (!(position == position)) return 0;
    return int32_t(std::trunc(std::clamp(position, double(INT32_MIN), double(INT32_MAX))));
}

// Relative positions beyond this many plot widths are damage.
constexpr double kFarthestRelative = 1000;

// Parts of the records.
constexpr int32_t kNarrowTextOffset = kItemHeadSize + int32_t(sizeof(AnnotationStyle));       // 152
constexpr int32_t kWideTextOffset = kWideItemHeadSize + int32_t(sizeof(AnnotationStyle));     // 188
// A narrow annotation from the other byte order: its text starts after the
// short style and four bytes more.
constexpr int32_t kSwappedNarrowTextOffset = 92;
// A wide one: a count at 188, that many bytes passed over, then the text.
constexpr int32_t kSwappedWideCountOffset = kWideTextOffset;
// A picture from the other byte order: its frame's four 16-bit values.
constexpr int32_t kSwappedPictureFrameOffset = 98;
// The clipboard's annotation: style words at 44, the colours at 60 and 66,
// the text's length at 72 and the text at 76.
constexpr int32_t kClipStyleOffset = 44;
constexpr int32_t kClipTextLengthOffset = 72;
constexpr int32_t kClipTextOffset = 76;
constexpr int32_t kClipItemHeaderSize = 12;

// A name field of a wide head holds its terminating zero.
bool NameTerminated(const uint8_t* head) {
    return std::memchr(head + kWideHeadNameOffset, 0, kTextItemNameSize) != nullptr;
}

// The head turned to this machine's order in `out` (60 or 96 bytes).
void SwappedHead(const uint8_t* data, uint8_t* out, bool wide) {
    std::memcpy(out, data, wide ? kWideItemHeadSize : kItemHeadSize);
    SwapRecord(out, wide ? kSwapWideTextItemHead : kSwapTextItemHead);
}

// The short style of the other byte order turned around, in a full style
// record that takes `stored` bytes (at least the short style's) as they are.
AnnotationStyle SwappedStyle(const uint8_t* data, int32_t stored) {
    AnnotationStyle style{};
    std::memcpy(&style, data, size_t(stored));
    SwapRecord(&style, kSwapAnnotationStyle);
    return style;
}

// "{a,b,c}" of a colour.
std::string ColorText(const RGBColor& c) {
    return "{" + std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + "}";
}

}  // namespace

AnnotationStyle& RememberedAnnotationStyle() {
    static AnnotationStyle style{};
    return style;
}

// ---- heads ------------------------------------------------------------------------

bool TextItem::ReadHead(const uint8_t* head) {
    const double x = Load<double>(head + 44), y = Load<double>(head + 52);
    if (!(std::fabs(x) <= kFarthestRelative && std::fabs(y) <= kFarthestRelative)) return false;
    std::memcpy(carried, head, sizeof carried);
    kind = Load<int32_t>(head + 8);
    visible = Load<int32_t>(head + 12);
    selected = Load<int32_t>(head + 16);
    rect = Load<HostRect>(head + 20);
    frameRect = Load<HostRect>(head + 28);
    plotRect = Load<HostRect>(head + 36);
    relX = x;
    relY = y;
    return true;
}

bool TextItem::PlacePasted(const uint8_t* head, Point* mouse, int32_t first, const HostRect& plot) {
    const double x = Load<double>(head + 12);
    const double y = Load<double>(head + 20);
    if (!(std::fabs(x) <= INT16_MAX && std::fabs(y) <= INT16_MAX)) return false;
    std::memcpy(carried, head, sizeof carried);
    kind = Load<int32_t>(head + 8);
    rect = Load<HostRect>(head + 28);
    frameRect = Load<HostRect>(head + 36);
    if (first) {
        SetPosition(mouse->h, mouse->v, &plot);
        // The others' place: the first's offset taken back from the mouse,
        // at the edge of the coordinates when it reaches past them.
        mouse->h = ClampToInt16(int64_t(mouse->h) - TruncateToInt64(x));
        mouse->v = ClampToInt16(int64_t(mouse->v) - TruncateToInt64(y));
    } else {
        SetPosition(mouse->h + x, mouse->v + y, &plot);
    }
    return true;
}

// ---- annotations ------------------------------------------------------------------

void Annotation::SetStyle(const AnnotationStyle& s) {
    if (s.font == 0) return;
    font = s.font;
    size = s.size;
    style = s.style;
    flags = s.flags;
    fontDescription = s.description;
    textColor = s.textColor;
    backColor = s.backColor;
}

void Annotation::GetStyle(AnnotationStyle* s) const {
    s->font = font;
    s->size = size;
    s->style = style;
    s->flags = flags;
    s->textColor = textColor;
    s->backColor = backColor;
    s->descriptionSize = int32_t(sizeof fontDescription);
    s->description = fontDescription;
}

int32_t Annotation::TakeText(const uint8_t* bytes, int32_t n) {
    char* copy = new (std::nothrow) char[size_t(n) + 1];
    if (copy == nullptr) return 1;
    std::memcpy(copy, bytes, size_t(n));
    copy[n] = '\0';
    delete[] text;
    text = copy;
    return 0;
}

int32_t Annotation::ReadClipboard(const uint8_t* data, int32_t dataSize, Point* mouse, int32_t first,
                                  const HostRect& plot) {
    if (dataSize < kClipTextOffset) return -1;
    const int32_t length = Load<int32_t>(data + kClipTextLengthOffset);
    if (length < 0 || length > dataSize - kClipTextOffset) return -1;
    if (!PlacePasted(data, mouse, first, plot)) return -1;
    font = Load<int32_t>(data + kClipStyleOffset);
    size = Load<int32_t>(data + kClipStyleOffset + 4);
    style = Load<int32_t>(data + kClipStyleOffset + 8);
    flags = Load<int32_t>(data + kClipStyleOffset + 12);
    textColor = Load<RGBColor>(data + kClipStyleOffset + 16);
    backColor = Load<RGBColor>(data + kClipStyleOffset + 22);
    if (TakeText(data + kClipTextOffset, length) != 0) return 1;
    // Set again to be measured as a new text is.
    char* taken = text;
    text = nullptr;
    const int32_t result = SetText(taken);
    delete[] taken;
    return result;
}

int32_t Annotation::ReadRecord(const uint8_t* data, int32_t dataSize, bool swapped) {
    if (!swapped) {
        if (dataSize < kNarrowTextOffset) return -1;
        if (!ReadHead(data)) return -1;
        SetStyle(Load<AnnotationStyle>(data + kItemHeadSize));
        return TakeText(data + kNarrowTextOffset, dataSize - kNarrowTextOffset);
    }
    if (dataSize < kSwappedNarrowTextOffset) return -1;
    uint8_t head[kItemHeadSize];
    SwappedHead(data, head, false);
    if (!ReadHead(head)) return -1;
    // The style's 28 bytes, the rest of the record's style area being text
    // already: only they are taken.
    AnnotationStyle s = SwappedStyle(data + kItemHeadSize, kSwappedStyleSize);
    s.font = gGenevaFontNumber;
    SetStyle(s);
    SetFont(font, size, style, &textColor, &backColor);
    return TakeText(data + kSwappedNarrowTextOffset, dataSize - kSwappedNarrowTextOffset);
}

int32_t Annotation::ReadRecordWide(const uint8_t* data, int32_t dataSize, bool swapped) {
    if (dataSize < kWideTextOffset || !NameTerminated(data)) return -1;
    int32_t textOffset = kWideTextOffset;
    if (!swapped) {
        if (!ReadHead(data)) return -1;
        SetName(reinterpret_cast<const char*>(data + kWideHeadNameOffset));
        SetStyle(Load<AnnotationStyle>(data + kWideItemHeadSize));
    } else {
        if (dataSize < kSwappedWideCountOffset + 4) return -1;
        const int32_t skipped = int32_t(SwapWord(Load<uint32_t>(data + kSwappedWideCountOffset)));
        if (skipped < 0 || skipped > dataSize - kSwappedWideCountOffset - 4) return -1;
        textOffset = kSwappedWideCountOffset + 4 + skipped;
        uint8_t head[kWideItemHeadSize];
        SwappedHead(data, head, true);
        if (!ReadHead(head)) return -1;
        SetName(reinterpret_cast<const char*>(head + kWideHeadNameOffset));
        AnnotationStyle s = SwappedStyle(data + kWideItemHeadSize, int32_t(sizeof s));
        s.font = getfnum("Arial");
        SetStyle(s);
    }
    kind = kTextItemAnnotation;
    return TakeText(data + textOffset, dataSize - textOffset);
}

int32_t Annotation::RecreationText(std::string* out) {
    // The keyword's string holds at most 255 characters once the language
    // has taken its escapes out: a longer text comes back cut rather than
    // stopping the rest of the macro.
    std::string escaped;
    EscapeText(text != nullptr ? text : "", 100, &escaped, kLongestCommandString);
    // Positions are written from the inner plot rectangle's corner.
    HostRect inner{};
    PlotWindow* window = CurrentWindow();
    if (window != nullptr && window->plotView != nullptr) {
        inner = window->plotView->GetImageRect();
        InsetRect(&inner, 1, 1);
    }
    char fontName[256] = "";
    getfontname(int16_t(font), fontName);
    const std::string n = CommandName(name);
    std::string font;
    EscapeText(fontName, INT32_MAX, &font, kLongestCommandString);
    // The place is held to the 32-bit range first and the offset taken in
    // 64 bits: a place as far out as a number can move it is written as the
    // nearest one a place holds, and the macro puts it back there.
    const int64_t x = int64_t(HeldToInt32(posX)) - inner.left;
    const int64_t y = int64_t(HeldToInt32(posY)) - inner.top;
    *out = "AddAnnotation(" + n + ")=\"" + escaped + "\",MoveAnnotation(" + n + ")={" + std::to_string(x) + "," +
           std::to_string(y) + "},";
    *out += "AnnotationSize(" + n + ")=" + std::to_string(size) + ",AnnotationFont(" + n + ")=\"" + font + "\",";
    // A new annotation is plain: only another style is written.
    if (style != 0) *out += "AnnotationStyle(" + n + ")=" + std::to_string(style) + ",";
    *out += "AnnotationColorMode(" + n + ")=" + std::to_string(flags) + ",";
    *out += "AnnotationBackRGB(" + n + ")=" + ColorText(backColor) + ",";
    *out += "AnnotationRGB(" + n + ")=" + ColorText(textColor) + ",";
    return 0;
}

// ---- pictures ---------------------------------------------------------------------

int32_t PictureItem::TakePictureBytes(const uint8_t* bytes, int32_t n) {
    const int32_t read = TakePictureFile(bytes, n);
    if (read != -1) return read;
    // Bytes of a picture in another form: its frame after its size.
    if (n < int32_t(sizeof(Picture))) return -1;
    return TakeGreyBox(Load<Picture>(bytes).picFrame);
}

int32_t PictureItem::ReadClipboard(const uint8_t* data, int32_t dataSize, Point* mouse, int32_t first,
                                   const HostRect& plot) {
    if (dataSize < kClipboardHeadSize) return -1;
    if (dataSize > kClipboardHeadSize && dataSize - kClipboardHeadSize < int32_t(sizeof(Picture))) return -1;
    if (!PlacePasted(data, mouse, first, plot)) return -1;
    if (dataSize == kClipboardHeadSize) return 0;
    return TakePictureBytes(data + kClipboardHeadSize, dataSize - kClipboardHeadSize);
}

int32_t PictureItem::ReadRecord(const uint8_t* data, int32_t dataSize, bool swapped) {
    if (!swapped) {
        if (dataSize < kItemHeadSize) return -1;
        if (!ReadHead(data)) return -1;
        return TakePictureBytes(data + kItemHeadSize, dataSize - kItemHeadSize);
    }
    if (dataSize < kSwappedPictureFrameOffset + 8 || !NameTerminated(data)) return -1;
    uint8_t head[kWideItemHeadSize];
    SwappedHead(data, head, true);
    if (!ReadHead(head)) return -1;
    SetName(reinterpret_cast<const char*>(head + kWideHeadNameOffset));
    int16_t edges[4];
    std::memcpy(edges, data + kSwappedPictureFrameOffset, sizeof edges);
    for (int16_t& e : edges) e = int16_t(uint16_t(e) >> 8 | uint16_t(e) << 8);
    // The picture itself is in a form this machine cannot draw: a grey box
    // of its frame stands in for it.
    return TakeGreyBox(HostRect{edges[0], edges[1], edges[2], edges[3]});
}

namespace {

constexpr int32_t kNumTypeUnsigned8 = 72;
// Where the pictures of the recreation macros are kept: a folder of the
// plug-in's own in the root's package folder, one folder per window.
constexpr const char* kPictureFolders[] = {"Packages", "Dalvex"};

// The names of the waves one recreation macro writes its pictures into:
// the names its window's pictures bear (a picture's own name is its wave's)
// and the names already written, which no other picture's wave may take.
struct PictureWaveNames {
    std::vector<std::string> pictures;
    std::vector<std::string> made;
};
PictureWaveNames* gPictureWaveNames = nullptr;

bool Listed(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
        if (SameObjectName(n.c_str(), name.c_str())) return true;
    return false;
}

// The name followed by the number, cut so that the whole keeps to 31
// characters.
std::string Numbered(const std::string& name, int32_t number) {
    const std::string digits = std::to_string(number);
    return name.substr(0, size_t(kMaxObjectNameLength) - digits.size()) + digits;
}

// The kind of the object of that name in the folder; 0 when there is none.
int32_t KindIn(DataFolderHandle folder, const std::string& name) {
    int32_t kind = 0;
    return LookUpFolderObject(folder, name.c_str(), &kind, 0) == 0 ? kind : 0;
}

// The picture folder each window's macro wrote into last (folder, window),
// so that no other window's pictures go there while that window is open or
// its macro kept.
std::vector<std::pair<std::string, std::string>> gPictureFolderOwners;

// Whether the window's pictures must not go into the folder of that name:
// it bears another plot window's name (or a kept macro's), whose own folder
// it is, or another such window's pictures went there.
bool OtherWindowsFolder(const std::string& folder, const char* windowName) {
    PlotWindowManager* manager = TheWindowManager();
    if (manager == nullptr) return false;
    if (!SameObjectName(folder.c_str(), windowName) && manager->WindowNameTaken(folder.c_str())) return true;
    for (const auto& [claimed, owner] : gPictureFolderOwners)
        if (SameObjectName(claimed.c_str(), folder.c_str()) && !SameObjectName(owner.c_str(), windowName) &&
            manager->WindowNameTaken(owner.c_str()))
            return true;
    return false;
}

void ClaimPictureFolder(const std::string& folder, const char* windowName) {
    for (auto& [claimed, owner] : gPictureFolderOwners)
        if (SameObjectName(claimed.c_str(), folder.c_str())) {
            claimed = folder;
            owner = windowName;
            return;
        }
    gPictureFolderOwners.emplace_back(folder, windowName);
}

// The folder of that name in the parent, made when there is none. A name
// another kind of object holds there is left alone: the folder takes the
// first of the name followed by 0, 1 ... that is a folder or free. With a
// window's name, a folder of another window is passed over as well.
int32_t ChildFolder(DataFolderHandle parent, const char* name, DataFolderHandle* child,
                    const char* windowName = nullptr) {
    std::string candidate = name;
    for (int32_t n = 0;; ++n) {
        if (windowName != nullptr && OtherWindowsFolder(candidate, windowName)) {
            candidate = Numbered(name, n);
            continue;
        }
        const int32_t kind = KindIn(parent, candidate);
        if (kind == 0) {
            const int32_t code = CreateDataFolder(parent, candidate.c_str(), child);
            if (code == 0 && windowName != nullptr) ClaimPictureFolder(candidate, windowName);
            return code;
        }
        if (kind == kObjectDataFolder) {
            char path[kQuotedNameBufferSize] = "";
            std::snprintf(path, sizeof path, "%s", candidate.c_str());
            QuoteNameIfNeeded(path);
            if (FindFolderByPath(parent, path, child) == 0 && *child != nullptr) {
                if (windowName != nullptr) ClaimPictureFolder(candidate, windowName);
                return 0;
            }
        }
        candidate = Numbered(name, n);
    }
}

// The path of the wave of that name in the folder, or empty.
std::string WavePathIn(DataFolderHandle folder, const std::string& name) {
    std::string path;
    WaveHandle wave = FindWaveInFolder(folder, name.c_str());
    if (wave == nullptr || MacroText::FormatWavePath(wave, folder, &path) != 0) return std::string();
    return path;
}

// The picture file's bytes (a host block) into the unsigned 8-bit wave
// named after the item in the window's folder of root:Packages:Dalvex
// (replacing a wave it held): its path, or the host's code. A name another
// kind of object holds there, another picture's name, or a wave this macro
// wrote already is left alone: the wave then takes the first of the item's
// name followed by 0, 1 ... that is none of them. A numbered name replaces
// no wave but the picture's own (`ownWave`, the one it came from or was last
// written into): a wave of the user's under it keeps its points.
int32_t WritePictureWave(const char* windowName, const char* itemName, Handle bytes, const std::string& ownWave,
                         std::string* path) {
    const int32_t n = int32_t(GetHandleSize(bytes));
    DataFolderHandle folder = nullptr;
    if (int32_t code = QueryRootFolder(0, &folder)) return code;
    for (const char* name : kPictureFolders)
        if (int32_t code = ChildFolder(folder, name, &folder)) return code;
    if (int32_t code = ChildFolder(folder, windowName, &folder, windowName)) return code;
    const std::string own = itemName;
    std::string name = own;
    for (int32_t k = 0;; ++k) {
        const int32_t kind = KindIn(folder, name);
        const bool numbered = !SameObjectName(name.c_str(), own.c_str());
        const bool taken = (kind != 0 && kind != kObjectWave) ||
                           (kind == kObjectWave && numbered && WavePathIn(folder, name) != ownWave) ||
                           (gPictureWaveNames != nullptr &&
                            ((!SameObjectName(name.c_str(), own.c_str()) && Listed(gPictureWaveNames->pictures, name)) ||
                             Listed(gPictureWaveNames->made, name)));
        if (!taken) break;
        name = Numbered(own, k);
    }
    WaveHandle wave = nullptr;
    const int32_t sizes[4] = {n, 0, 0, 0};
    if (int32_t code = CreateWaveWithDimensions(&wave, name.c_str(), folder, sizes, kNumTypeUnsigned8, 1)) return code;
    if (gPictureWaveNames != nullptr) gPictureWaveNames->made.push_back(name);
    int32_t offset = 0;
    if (int32_t code = GetWaveDataOffset(wave, 0, &offset)) return code;
    // Both blocks are read where they are now, after the wave was made.
    std::memcpy(reinterpret_cast<uint8_t*>(*wave) + offset, *bytes, size_t(n));
    MarkWaveModified(wave);
    return MacroText::FormatWavePath(wave, folder, path);
}

}  // namespace

std::string PictureItem::RecreationWave() const { return recreationWave_; }

void PictureItem::NoteSourceWave(WaveHandle wave) {
    DataFolderHandle folder = nullptr;
    ownWave_.clear();
    if (GetFolderOfWave(wave, &folder) == 0) MacroText::FormatWavePath(wave, folder, &ownWave_);
}

int32_t PictureItem::RecreationText(std::string* out) {
    out->clear();
    recreationWave_.clear();
    PlotWindow* window = CurrentWindow();
    // A grey box stands for a picture there is nothing of to bring back.
    if (fileBytes_ == nullptr || window == nullptr || window->plotView == nullptr) return 0;
    // A wave that cannot be written costs the macro this picture alone,
    // never the window.
    std::string path;
    if (WritePictureWave(window->settings.name, name, fileBytes_, ownWave_, &path) != 0) return 0;
    recreationWave_ = path;
    ownWave_ = path;
    HostRect inner = window->plotView->GetImageRect();
    InsetRect(&inner, 1, 1);
    const std::string item = CommandName(name);
    const int64_t x = int64_t(HeldToInt32(posX)) - inner.left;
    const int64_t y = int64_t(HeldToInt32(posY)) - inner.top;
    *out = "AddPicture(" + item + ")=" + path + ",MoveAnnotation(" + item + ")={" + std::to_string(x) + "," +
           std::to_string(y) + "},";
    return 0;
}

// ---- the list ---------------------------------------------------------------------

int32_t TextItemList::Paste(Handle block, Point mouse, const HostRect& plot) {
    if (block == nullptr) return -1;
    const int32_t blockSize = GetHandleSize(block);
    if (blockSize < 1 || uint8_t((*block)[0]) != 1) {
        ShowAlertMessage("Attempt to paste data of wrong internal version number.");
        return -1;
    }
    HLock(block);
    const BlockReader reader(*block, blockSize, false);
    Point at = mouse;
    int32_t first = 1;
    int32_t previousEnd = 0;
    int32_t position = 4;
    while (previousEnd < blockSize - 8) {
        int32_t kind = 0, dataSize = 0, end = 0;
        if (!reader.Int32(position, &kind) || !reader.Int32(position + 4, &dataSize) ||
            !reader.Int32(position + 8, &end))
            break;
        const int32_t data = position + kClipItemHeaderSize;
        if (!reader.Has(data, dataSize)) break;
        if (kind == 1 || kind == 2) {
            TextItem* item = kind == 1 ? static_cast<TextItem*>(new (std::nothrow) PictureItem)
                                       : static_cast<TextItem*>(new (std::nothrow) Annotation);
            if (item == nullptr) break;
            if (item->ReadClipboard(reader.At(data), dataSize, &at, first, plot) != 0) {
                delete item;
                break;
            }
            // Named as pasted items are, so that the recreation macro and
            // the keywords can reach it.
            char fresh[kTextItemNameSize];
            MakeUniqueName(fresh);
            item->SetName(fresh);
            if (Append(item) != 0) {
                delete item;
                break;
            }
            first = 0;
            item->Draw(0);
        } else if (kind != 3) {
            break;
        }
        previousEnd = end;
        position = data + dataSize;
    }
    HUnlock(block);
    return 0;
}

int32_t TextItemList::WriteRecreation(MacroText& macro) {
    // The pictures' waves are named for this macro as a whole.
    PictureWaveNames names;
    for (TextItemNode* p = head.next; p != nullptr; p = p->next)
        if (p->item->kind == kTextItemPicture) names.pictures.push_back(p->item->name);
    struct Scope {
        explicit Scope(PictureWaveNames* n) { gPictureWaveNames = n; }
        ~Scope() { gPictureWaveNames = nullptr; }
    } scope(&names);
    for (TextItemNode* p = head.next; p != nullptr; p = p->next) {
        std::string keywords;
        if (int32_t error = p->item->RecreationText(&keywords)) return error;
        if (keywords.empty()) continue;
        // A line that reads a wave runs only when the wave came back: one
        // missing costs that item alone, not the rest of the macro.
        const std::string wave = p->item->RecreationWave();
        std::string literal;
        EscapeText(wave.c_str(), INT32_MAX, &literal, kLongestCommandString);
        if (!wave.empty())
            if (int32_t error = macro.AppendLine(("\tif ((exists(\"" + literal + "\") != 1) != 1)").c_str()))
                return error;
        if (int32_t error = macro.AppendLine(("\tModifyVelmar " + keywords).c_str())) return error;
        if (!wave.empty())
            if (int32_t error = macro.AppendLine("\tendif")) return error;
    }
    return 0;
}

// ---- the plot view ----------------------------------------------------------------

int32_t PlotView::ReadTextItems(const uint8_t* data, int32_t size, int32_t kind) {
    if (textItems == nullptr) return kOutOfMemory;
    PlotWindow* window = CurrentWindow();
    const bool swapped = window != nullptr && window->recordSwapped != 0;
    TextItem* item = nullptr;
    int32_t result = 0;
    if (kind == kTextItemPicture) {
        item = new (std::nothrow) PictureItem;
        if (item == nullptr) return kOutOfMemory;
        result = item->ReadRecord(data, size, swapped);
    } else if (kind == 2 || kind == kTextItemAnnotation) {
        Annotation* annotation = new (std::nothrow) Annotation;
        if (annotation == nullptr) return kOutOfMemory;
        item = annotation;
        result = kind == 2 ? annotation->ReadRecord(data, size, swapped)
                           : annotation->ReadRecordWide(data, size, swapped);
    } else {
        return kOutOfMemory;
    }
    if (result == 0 && (kind == 2 || !IsStandardName(item->name) || textItems->HasName(item->name))) {
        // Older records may repeat names or (pictures) hold none, a stored
        // name that is no standard one would not survive the recreation
        // macro, and of two items of one name the recreation macro would
        // keep only the last: a fresh one.
        char name[kTextItemNameSize];
        textItems->MakeUniqueName(name);
        item->SetName(name);
    }
    if (result == 0 && textItems->Append(item) != 0) result = kOutOfMemory;
    if (result != 0) delete item;
    return result;
}

int32_t PlotView::AddAnnotationInteractive() {
    Annotation* annotation = new (std::nothrow) Annotation;
    if (annotation == nullptr) return 0;
    annotation->SetText("");
    annotation->SetStyle(RememberedAnnotationStyle());
    annotation->SetPosition(plotRect.left, plotRect.top, &bounds);
    const int32_t answer = annotation->EditDialog();
    if (answer != 0 && annotation->text != nullptr && annotation->text[0] != '\0' && textItems != nullptr) {
        annotation->GetStyle(&RememberedAnnotationStyle());
        char name[kTextItemNameSize];
        textItems->MakeUniqueName(name);
        annotation->SetName(name);
        if (textItems->Append(annotation) == 0) {
            annotation->RedrawIfVisible();
            return answer;
        }
    }
    delete annotation;
    return answer;
}

int32_t PlotView::WriteRecreation(MacroText& macro) {
    // The drawing objects first, then the annotations.
    if (drawObjects != nullptr)
        if (const int32_t code = drawObjects->WriteRecreation(macro)) return code;
    return textItems != nullptr ? textItems->WriteRecreation(macro) : 0;
}

}  // namespace dalvex
