// The wave requests: finding, making, resizing and deleting waves, their
// header fields, units, labels, notes and points.
#include "host_codes.h"
#include "request_families.h"

#include <orvik/host_record.h>

#include <cstring>

namespace standin {

namespace {

// Names, units and labels go into 32-byte buffers.
constexpr size_t kNameBuffer = 32;

// Dimension -1 stands for the data (full scale, data units).
constexpr int kDataDimension = -1;

using Handler = void (*)(Host&, RequestCall&);

// A request answered with an error code: a scripted non-zero answer is the
// request's failure, and nothing is done.
void OnRequest(Host& host, int code, Handler handler) {
    // The handler is a plain function pointer, so it is copied into the stored lambda, while the
    // host is held by reference and must outlive its handlers. When the handler runs, the result
    // is still 0, so a handler that simply returns has answered success.
    host.SetRequestHandler(code, [&host, handler](RequestCall& call) {
        if (call.result != 0) return;
        handler(host, call);
    });
}

// A request answered with a value (a handle, a count, an address).
void OnValueRequest(Host& host, int code, Handler handler) {
    // Here a non-zero result would be read as a value and not as an error, so whatever result the
    // call came with is cleared. The handlers registered this way use FindWave directly and answer
    // 0 for an unknown wave; WaveItem would leave an error code where the caller expects a handle
    // or a count.
    host.SetRequestHandler(code, [&host, handler](RequestCall& call) {
        call.result = 0;
        handler(host, call);
    });
}

// The wave of item i; null, with the answer set, when the handle is none of
// the host's waves.
Wave* WaveItem(Host& host, RequestCall& call, size_t i) {
    // The code set below is the final answer: the handlers return on null without touching the
    // result again.
    Wave* wave = host.FindWave(call.HandleItem(i));
    if (wave == nullptr) {
        call.result = kHostNotAWave;
        return nullptr;
    }
    call.note = wave->Name();
    return wave;
}

// Item i as a folder: 0 is the current folder.
DataFolder* FolderItem(Host& host, RequestCall& call, size_t i) {
    // Tested before the lookup, so that 0 is not refused as an unknown folder.
    if (call.Item(i) == 0) return &host.CurrentFolder();
    DataFolder* folder = host.FindFolder(call.HandleItem(i));
    if (folder == nullptr) call.result = kHostNoSuchFolder;
    return folder;
}

// Waves are answered as the address of their block in a 32-bit result. An address from 2^31 up
// comes out negative, so an answer can be compared with 0 but not judged by its sign.
int32_t Address(const void* p) { return int32_t(reinterpret_cast<uintptr_t>(p)); }

// Four indices are read however many dimensions the wave has, so the caller's array must hold
// four.
WaveIndices IndicesAt(const int32_t* p) { return {p[0], p[1], p[2], p[3]}; }

// Version 0 has no dimensions beyond the first.
bool KnowsDimension(const Wave& wave, int dimension) {
    if (dimension == kDataDimension) return true;
    // The header version decides here, not the dimensions in use: dimension 3 of a one-dimensional
    // wave with a version 1 header passes, while dimension 1 of a version 0 wave does not.
    int last = wave.HeaderVersion() == 0 ? 0 : kMaxWaveDimensions - 1;
    return dimension >= 0 && dimension <= last;
}

// ---- finding and describing ----------------------------------------------------

void FindByName(Host& host, RequestCall& call) {
    const char* name = call.Text(0);
    // A missing name is answered like an unknown one, with 0.
    Wave* wave = name ? host.CurrentFolder().FindWave(name) : nullptr;
    call.note = name ? name : "";
    call.result = wave ? Address(wave->Block()) : 0;
}

// FolderItem may put an error code into the result, but the last line overwrites it in all cases,
// so an unknown folder also answers 0.
void FindInFolder(Host& host, RequestCall& call) {
    DataFolder* folder = FolderItem(host, call, 0);
    const char* name = call.Text(1);
    Wave* wave = folder && name ? folder->FindWave(name) : nullptr;
    call.result = wave ? Address(wave->Block()) : 0;
}

void NumTypeOf(Host& host, RequestCall& call) {
    Wave* wave = host.FindWave(call.HandleItem(0));
    call.result = wave ? wave->NumType() : 0;
}

// An unknown handle and an empty wave both answer 0; the caller cannot tell them apart by this
// request.
void PointCountOf(Host& host, RequestCall& call) {
    Wave* wave = host.FindWave(call.HandleItem(0));
    call.result = wave ? wave->PointCount() : 0;
}

// Text waves answer 0 because their strings are kept beside the block, which then holds no data
// after its header. For a numeric wave the address points into the block, so a resize can make it
// stale.
void DataAddressOf(Host& host, RequestCall& call) {
    Wave* wave = host.FindWave(call.HandleItem(0));
    call.result = wave && !wave->IsText() ? Address(wave->Data()) : 0;
}

void StampOf(Host& host, RequestCall& call) {
    Wave* wave = host.FindWave(call.HandleItem(0));
    call.result = wave ? wave->ModificationStamp() : 0;
}

void NameOf(Host& host, RequestCall& call) {
    Wave* wave = WaveItem(host, call, 0);
    if (wave == nullptr) return;
    char* buffer = call.Pointer<char>(1);
    if (buffer == nullptr) {
        call.result = kHostBadArgument;
        return;
    }
    // The caller's buffer must have room for all kNameBuffer bytes.
    CopyText(buffer, wave->Name(), kNameBuffer);
}

void MarkModified(Host& host, RequestCall& call) {
    if (Wave* wave = WaveItem(host, call, 0)) wave->MarkModified();
}

// ---- making, resizing, deleting ----------------------------------------------------

void Make(RequestCall& call, DataFolder* folder, const WaveSizes& sizes, int32_t numType,
          bool overwrite) {
    Handle* out = call.Pointer<Handle>(0);
    // Cleared before anything can fail, so that a refused request leaves the caller with a null
    // handle and not with an old one.
    if (out) *out = nullptr;
    const char* name = call.Text(1);
    if (name == nullptr) {
        call.result = kHostBadName;
        return;
    }
    // Set before the wave is made, so that the note names the wave even when the folder refuses
    // it.
    call.note = name;
    auto wave = folder->MakeWave(name, numType, sizes, overwrite);
    if (!wave) {
        call.result = wave.error();
        return;
    }
    // The address is optional: without it the wave is still made.
    if (out) *out = (*wave)->Block();
}

void Create(Host& host, RequestCall& call) {
    // The single size is padded with zeros, which end the list of dimensions, so the wave has one
    // dimension.
    Make(call, &host.CurrentFolder(), {call.Int(2), 0, 0, 0}, call.Int(3), call.Int(4) != 0);
}

void CreateWithDimensions(Host& host, RequestCall& call) {
    // Make clears this too, but a bad folder or a missing size list returns before Make is
    // reached. Make also relies on the folder being checked here, as it uses it without a test.
    if (Handle* out = call.Pointer<Handle>(0)) *out = nullptr;
    DataFolder* folder = FolderItem(host, call, 2);
    if (folder == nullptr) return;
    const int32_t* sizes = call.Pointer<const int32_t>(3);
    if (sizes == nullptr) {
        call.result = kHostBadArgument;
        return;
    }
    // All four sizes are read from the caller's array. The ones after the first zero are ignored
    // when the wave is laid out.
    Make(call, folder, {sizes[0], sizes[1], sizes[2], sizes[3]}, call.Int(4), call.Int(5) != 0);
}

void Resize(Host& host, RequestCall& call) {
    // Item 1 is the point count and item 2 the number type, the reverse of ResizeDimensions. The
    // wave ends up with one dimension: a 4 by 5 wave resized to 20 keeps its twenty values in
    // storage order. A number type of -1 keeps the type here too.
    if (Wave* wave = WaveItem(host, call, 0)) call.result = wave->Redimension(call.Int(2), {call.Int(1), 0, 0, 0});
}

// Number type -1 keeps the wave's type.
void ResizeDimensions(Host& host, RequestCall& call) {
    Wave* wave = WaveItem(host, call, 0);
    if (wave == nullptr) return;
    const int32_t* sizes = call.Pointer<const int32_t>(2);
    if (sizes == nullptr) {
        call.result = kHostBadArgument;
        return;
    }
    // Redimension does the check for -1 and refuses bad types and sizes; its code is passed on
    // unchanged.
    call.result = wave->Redimension(call.Int(1), {sizes[0], sizes[1], sizes[2], sizes[3]});
}

// Every other plug-in is asked first whether it holds the wave; the one
// asking is not, since its record is in the middle of this request.
void Delete(Host& host, RequestCall& call) {
    Wave* wave = WaveItem(host, call, 0);
    if (wave == nullptr) return;
    int32_t item = Address(wave->Block());
    // All the asking is done before the wave is touched. The first plug-in that answers 1 ends the
    // request and the wave stays; any other answer lets the deletion go on.
    for (Plugin* p : host.Plugins()) {
        if (p == &call.plugin) continue;
        if (host.Send(*p, MessageObjectInUse, {item, 1}) == 1) {
            call.result = kHostWaveInUse;
            return;
        }
    }
    wave->Folder().KillWave(*wave);
}

// ---- scaling, units, labels, notes -------------------------------------------------

void ReadXScaling(Host& host, RequestCall& call) {
    Wave* wave = WaveItem(host, call, 0);
    if (wave == nullptr) return;
    // Each address may be null, and its value is then skipped.
    if (double* delta = call.Pointer<double>(1)) *delta = wave->Delta(0);
    if (double* offset = call.Pointer<double>(2)) *offset = wave->Offset(0);
    if (double* top = call.Pointer<double>(3)) *top = wave->FullScaleTop();
    if (double* bottom = call.Pointer<double>(4)) *bottom = wave->FullScaleBottom();
}

// A null address leaves its value; the full scale changes only when both of
// its values are given.
void WriteXScaling(Host& host, RequestCall& call) {
    Wave* wave = WaveItem(host, call, 0);
    if (wave == nullptr) return;
    const double* delta = call.Pointer<const double>(1);
    const double* offset = call.Pointer<const double>(2);
    const double* top = call.Pointer<const double>(3);
    const double* bottom = call.Pointer<const double>(4);
    // SetScaling stores both values together, so the one not given is filled in with the wave's
    // present value. A delta of 0 or NaN is stored as 1.
    if (delta || offset) wave->SetScaling(0, delta ? *delta : wave->Delta(0), offset ? *offset : wave->Offset(0));
    if (top && bottom) wave->SetFullScale(*top, *bottom);
}

void ReadUnits(Host& host, RequestCall& call) {
    Wave* wave = WaveItem(host, call, 0);
    if (wave == nullptr) return;
    // Each buffer that is given must hold kNameBuffer bytes; a null one is skipped.
    if (char* x = call.Pointer<char>(1)) CopyText(x, wave->Units(0), kNameBuffer);
    if (char* data = call.Pointer<char>(2)) CopyText(data, wave->Units(kDataDimension), kNameBuffer);
}

void WriteUnits(Host& host, RequestCall& call) {
    Wave* wave = WaveItem(host, call, 0);
    if (wave == nullptr) return;
    // An empty text is not the same as a null one: it replaces the units with nothing, while null
    // leaves them as they are.
    if (const char* x = call.Text(1)) wave->SetUnits(0, x);
    if (const char* data = call.Text(2)) wave->SetUnits(kDataDimension, data);
}

void ReadNote(Host& host, RequestCall& call) {
    Wave* wave = host.FindWave(call.HandleItem(0));
    call.result = wave ? Address(wave->NoteHandle()) : 0;
}

void ReplaceNote(Host& host, RequestCall& call) {
    Wave* wave = WaveItem(host, call, 0);
    if (wave == nullptr) return;
    Handle note = call.HandleItem(1);
    // Null is allowed and takes the note away. A handle the memory manager does not know is
    // refused before the old note is given up.
    if (note != nullptr && !host.Memory().IsHandle(note)) {
        call.result = nilHandleErr;
        return;
    }
    // From here the wave owns the block and disposes of it when the note is replaced or the wave
    // dies, so the caller must not dispose of it.
    wave->TakeNoteHandle(note);
}

void ReadDimensionScaling(Host& host, RequestCall& call) {
    Wave* wave = WaveItem(host, call, 0);
    if (wave == nullptr) return;
    int dimension = call.Int(1);
    double* first = call.Pointer<double>(2);
    double* second = call.Pointer<double>(3);
    if (!KnowsDimension(*wave, dimension)) {
        call.result = kHostBadDimension;
        return;
    }
    // Both addresses are required here, unlike in ReadXScaling. For the data dimension they
    // receive the top and bottom of the full scale, otherwise the delta and the offset.
    if (first == nullptr || second == nullptr) {
        call.result = kHostBadArgument;
        return;
    }
    *first = dimension == kDataDimension ? wave->FullScaleTop() : wave->Delta(dimension);
    *second = dimension == kDataDimension ? wave->FullScaleBottom() : wave->Offset(dimension);
}

void WriteDimensionScaling(Host& host, RequestCall& call) {
    Wave* wave = WaveItem(host, call, 0);
    if (wave == nullptr) return;
    int dimension = call.Int(1);
    const double* first = call.Pointer<const double>(2);
    const double* second = call.Pointer<const double>(3);
    // Needed because SetScaling silently ignores a dimension the header has no room for; without
    // the test the caller would be told of success.
    if (!KnowsDimension(*wave, dimension)) {
        call.result = kHostBadDimension;
        return;
    }
    if (first == nullptr || second == nullptr) {
        call.result = kHostBadArgument;
        return;
    }
    if (dimension == kDataDimension)
        wave->SetFullScale(*first, *second);
    else
        wave->SetScaling(dimension, *first, *second);
}

void ReadDimensionUnits(Host& host, RequestCall& call) {
    Wave* wave = WaveItem(host, call, 0);
    if (wave == nullptr) return;
    int dimension = call.Int(1);
    char* buffer = call.Pointer<char>(2);
    // The dimension is judged before the buffer, so a call with both wrong answers
    // kHostBadDimension.
    if (!KnowsDimension(*wave, dimension)) {
        call.result = kHostBadDimension;
        return;
    }
    if (buffer == nullptr) {
        call.result = kHostBadArgument;
        return;
    }
    CopyText(buffer, wave->Units(dimension), kNameBuffer);
}

void WriteDimensionUnits(Host& host, RequestCall& call) {
    Wave* wave = WaveItem(host, call, 0);
    if (wave == nullptr) return;
    int dimension = call.Int(1);
    const char* units = call.Text(2);
    if (!KnowsDimension(*wave, dimension)) {
        call.result = kHostBadDimension;
        return;
    }
    if (units == nullptr) {
        call.result = kHostBadArgument;
        return;
    }
    // The wave itself does not check the dimension, so the test above is what keeps other keys out
    // of its units.
    wave->SetUnits(dimension, units);
}

// Labels: element -1 is the dimension's own label.
bool CheckLabelPlace(Wave& wave, RequestCall& call, int dimension, int32_t element) {
    // The data dimension passes KnowsDimension but has no labels, so negative dimensions are
    // refused first. This also protects the index into Sizes below.
    if (dimension < 0 || !KnowsDimension(wave, dimension)) {
        call.result = kHostBadDimension;
        return false;
    }
    // A dimension not in use has size 0, so just its own label, element -1, can be reached. With
    // size 3 the elements -1 to 2 pass.
    if (element < -1 || element >= wave.Sizes()[size_t(dimension)]) {
        call.result = kHostIndexOutOfRange;
        return false;
    }
    return true;
}

void ReadLabel(Host& host, RequestCall& call) {
    Wave* wave = WaveItem(host, call, 0);
    if (wave == nullptr || !CheckLabelPlace(*wave, call, call.Int(1), call.Int(2))) return;
    char* buffer = call.Pointer<char>(3);
    if (buffer == nullptr) {
        call.result = kHostBadArgument;
        return;
    }
    // A place without a label gives an empty text, not an error.
    CopyText(buffer, wave->Label(call.Int(1), call.Int(2)), kNameBuffer);
}

void WriteLabel(Host& host, RequestCall& call) {
    Wave* wave = WaveItem(host, call, 0);
    if (wave == nullptr || !CheckLabelPlace(*wave, call, call.Int(1), call.Int(2))) return;
    const char* label = call.Text(3);
    if (label == nullptr) {
        call.result = kHostBadArgument;
        return;
    }
    // An empty label removes the one that is there.
    wave->SetLabel(call.Int(1), call.Int(2), label);
}

// ---- data ------------------------------------------------------------------------------

// Mode 0 is the only one the host knows: the offset of the numeric data.
void DataOffset(Host& host, RequestCall& call) {
    Wave* wave = WaveItem(host, call, 0);
    if (wave == nullptr) return;
    int32_t* offset = call.Pointer<int32_t>(2);
    // The offset counts bytes from the start of the block. Unlike an address it stays right when
    // the block moves, but a resize from one dimension to several can change it, since a version 0
    // header is then replaced by a longer layout.
    if (call.Int(1) != 0 || offset == nullptr) {
        call.result = kHostBadArgument;
        return;
    }
    if (wave->IsText()) {
        call.result = kHostTextWave;
        return;
    }
    *offset = wave->DataOffset();
}

// The point the indices of item 1 name; -1, with the answer set, when none.
int32_t PointItem(Wave& wave, RequestCall& call) {
    const int32_t* indices = call.Pointer<const int32_t>(1);
    if (indices == nullptr) {
        call.result = kHostBadArgument;
        return -1;
    }
    // In a 3 by 4 wave the indices 2, 1 name point 2 + 1 * 3 = 5, as the first dimension runs
    // fastest.
    int32_t point = wave.PointAt(IndicesAt(indices));
    if (point < 0) call.result = kHostIndexOutOfRange;
    return point;
}

void ReadPoint(Host& host, RequestCall& call) {
    Wave* wave = WaveItem(host, call, 0);
    if (wave == nullptr) return;
    // The indices are checked before the kind of wave, so a bad index in a text wave answers
    // kHostIndexOutOfRange and not kHostTextWave.
    int32_t point = PointItem(*wave, call);
    if (point < 0) return;
    double* value = call.Pointer<double>(2);
    if (wave->IsText()) {
        call.result = kHostTextWave;
        return;
    }
    if (value == nullptr) {
        call.result = kHostBadArgument;
        return;
    }
    value[0] = wave->Real(point);
    // The second double is the caller's unless the wave is complex.
    if (wave->IsComplex()) value[1] = wave->Imaginary(point);
}

void WritePoint(Host& host, RequestCall& call) {
    Wave* wave = WaveItem(host, call, 0);
    if (wave == nullptr) return;
    int32_t point = PointItem(*wave, call);
    if (point < 0) return;
    const double* value = call.Pointer<const double>(2);
    if (wave->IsText()) {
        call.result = kHostTextWave;
        return;
    }
    if (value == nullptr) {
        call.result = kHostBadArgument;
        return;
    }
    // The second double is read for complex waves alone, so a caller with a real wave may pass the
    // address of a single double. The modification stamp does not move here; request 1 does that.
    wave->SetPoint(point, value[0], wave->IsComplex() ? value[1] : 0);
}

void AllAsDoubles(Host& host, RequestCall& call) {
    Wave* wave = WaveItem(host, call, 0);
    if (wave == nullptr) return;
    // The caller must provide one double per point, or two for a complex wave. Nothing in the call
    // tells the size of the buffer, so it cannot be checked.
    double* out = call.Pointer<double>(1);
    if (wave->IsText()) {
        call.result = kHostTextWave;
        return;
    }
    if (out == nullptr) {
        call.result = kHostBadArgument;
        return;
    }
    bool complex = wave->IsComplex();
    for (int32_t i = 0; i < wave->PointCount(); ++i) {
        if (complex) {
            // Complex values are interleaved: point 3 goes to elements 6 and 7.
            out[2 * i] = wave->Real(i);
            out[2 * i + 1] = wave->Imaginary(i);
        } else {
            out[i] = wave->Real(i);
        }
    }
}

void AllFromDoubles(Host& host, RequestCall& call) {
    Wave* wave = WaveItem(host, call, 0);
    if (wave == nullptr) return;
    const double* in = call.Pointer<const double>(1);
    if (wave->IsText()) {
        call.result = kHostTextWave;
        return;
    }
    if (in == nullptr) {
        call.result = kHostBadArgument;
        return;
    }
    // The input has the same layout AllAsDoubles writes. Values pass through SetPoint, so integer
    // waves truncate them toward zero.
    bool complex = wave->IsComplex();
    for (int32_t i = 0; i < wave->PointCount(); ++i)
        wave->SetPoint(i, complex ? in[2 * i] : in[i], complex ? in[2 * i + 1] : 0);
}

// The text wave, point and caller's block a text-point request names; null
// (with the result set) when one of them is not there.
Handle TextPointRequest(Host& host, RequestCall& call, Wave*& wave, int32_t& point) {
    // The wave and the point come back through the references and are meaningful just when the
    // returned block is not null.
    wave = WaveItem(host, call, 0);
    if (wave == nullptr) return nullptr;
    if (!wave->IsText()) {
        call.result = kHostNotATextWave;
        return nullptr;
    }
    point = PointItem(*wave, call);
    if (point < 0) return nullptr;
    Handle block = call.HandleItem(2);
    if (!host.Memory().IsHandle(block)) {
        call.result = nilHandleErr;
        return nullptr;
    }
    return block;
}

// The text of one point into the caller's block, resized to the text
// (without terminator).
void ReadText(Host& host, RequestCall& call) {
    Wave* wave = nullptr;
    int32_t point = 0;
    Handle block = TextPointRequest(host, call, wave, point);
    if (block == nullptr) return;
    // The size is taken from the string, so a text with zero bytes inside is copied whole.
    std::string text = wave->Text(point);
    if (!host.Memory().ResizeHandle(block, int32_t(text.size()))) {
        call.result = host.Memory().LastError();
        return;
    }
    // The block is dereferenced after the resize, because resizing may move its bytes.
    std::memcpy(*block, text.data(), text.size());
}

// The whole block is the text.
void WriteText(Host& host, RequestCall& call) {
    Wave* wave = nullptr;
    int32_t point = 0;
    Handle block = TextPointRequest(host, call, wave, point);
    if (block == nullptr) return;
    // The view covers every byte of the block, including a terminator if the caller put one there.
    // SetText copies it, so the block stays the caller's.
    wave->SetText(point, std::string_view(*block, size_t(host.Memory().HandleSize(block))));
}

}  // namespace

// Ties the request codes to their handlers. The wrapper chosen must fit the handler: one that
// answers a value goes through OnValueRequest, one that answers an error code through OnRequest.
// Swapping them would make a valid handle look like an error, or an error look like a value.
void RegisterWaveRequests(Host& host) {
    OnRequest(host, 1, MarkModified);
    OnValueRequest(host, 7, FindByName);
    OnValueRequest(host, 34, NumTypeOf);
    OnValueRequest(host, 35, PointCountOf);
    OnRequest(host, 36, NameOf);
    OnValueRequest(host, 37, DataAddressOf);
    OnRequest(host, 42, Create);
    OnRequest(host, 43, Resize);
    OnRequest(host, 44, Delete);
    OnRequest(host, 50, ReadXScaling);
    OnRequest(host, 51, WriteXScaling);
    OnRequest(host, 52, ReadUnits);
    OnRequest(host, 53, WriteUnits);
    OnValueRequest(host, 54, ReadNote);
    OnRequest(host, 55, ReplaceNote);
    OnRequest(host, 77, CreateWithDimensions);
    OnRequest(host, 78, [](Host& h, RequestCall& call) {
        Wave* wave = WaveItem(h, call, 0);
        if (wave == nullptr) return;
        int32_t* count = call.Pointer<int32_t>(1);
        int32_t* sizes = call.Pointer<int32_t>(2);
        WaveSizes s = wave->Sizes();
        // Counts up to the first zero size, so an empty wave answers 0 dimensions, whereas
        // DimensionCount gives at least 1.
        int32_t leading = 0;
        while (leading < kMaxWaveDimensions && s[size_t(leading)] != 0) ++leading;
        if (count) *count = leading;
        // All the sizes are copied, unused ones as 0, so the caller's array must have room for the
        // full set and not just for the count answered.
        if (sizes) std::memcpy(sizes, s.data(), sizeof s);
    });
    OnRequest(host, 79, ResizeDimensions);
    OnRequest(host, 80, ReadDimensionScaling);
    OnRequest(host, 81, WriteDimensionScaling);
    OnRequest(host, 82, ReadDimensionUnits);
    OnRequest(host, 83, WriteDimensionUnits);
    OnRequest(host, 84, ReadLabel);
    OnRequest(host, 85, WriteLabel);
    OnRequest(host, 86, DataOffset);
    OnRequest(host, 87, ReadPoint);
    OnRequest(host, 88, WritePoint);
    OnRequest(host, 89, AllAsDoubles);
    OnRequest(host, 90, AllFromDoubles);
    OnRequest(host, 91, ReadText);
    OnRequest(host, 92, WriteText);
    OnValueRequest(host, 93, StampOf);
    OnValueRequest(host, 157, FindInFolder);
}

}  // namespace standin
