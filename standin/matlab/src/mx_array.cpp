// The array library over matio's variables: sizes as 32-bit values, classes
// by the MAT-file's numbers, characters as 2-byte units.
#include "library_state.h"

#include <cstring>
#include <limits>

namespace standin::matlab {
namespace {

// Bytes per element of each class with plain elements; 0 for the others.
size_t ElementSize(mxClassID classID) {
    switch (classID) {
    case mxCHAR_CLASS: return 2;
    case mxDOUBLE_CLASS: return 8;
    case mxSINGLE_CLASS: return 4;
    case mxINT8_CLASS:
    case mxUINT8_CLASS: return 1;
    case mxINT16_CLASS:
    case mxUINT16_CLASS: return 2;
    case mxINT32_CLASS:
    case mxUINT32_CLASS: return 4;
    case mxINT64_CLASS:
    case mxUINT64_CLASS: return 8;
    default: return 0;
    }
}

// The cast relies on matio numbering these classes as mxClassID does. A class outside the range
// becomes mxUNKNOWN_CLASS, for which ElementSize gives 0, so WrapVariable delivers such an array
// without data.
mxClassID ClassOf(enum matio_classes matioClass) {
    if (matioClass >= MAT_C_CELL && matioClass <= MAT_C_UINT64) return mxClassID(matioClass);
    return mxUNKNOWN_CLASS;
}

// An empty array's data: a valid address that holds nothing.
alignas(8) uint8_t gNoElements[16];

// One character must stay one unit, or the units would no longer line up with the array's sizes.
// So a code above 0xFFFF becomes '?' and not a surrogate pair.
uint16_t CharacterUnit(uint32_t code) { return code > 0xFFFF ? uint16_t('?') : uint16_t(code); }

// Decodes UTF-8 into 2-byte units until `count` units are made or the bytes
// end; a malformed sequence gives '?' for its first byte.
void DecodeUtf8(const uint8_t* bytes, size_t length, std::vector<uint16_t>& out, size_t count) {
    size_t i = 0;
    while (i < length && out.size() < count) {
        uint8_t lead = bytes[i];
        // The lead byte's high bits give the number of bytes that follow: 0xC3 >> 5 is 6, so one
        // more. A stray continuation byte such as 0x80 matches no pattern and gets 4, the mark for
        // malformed.
        size_t extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 :
                       (lead >> 3) == 30 ? 3 : 4;
        // Since i < length, the subtraction cannot wrap. The test keeps the loop below from
        // reading past the end when the last sequence is cut short.
        if (extra == 4 || extra > length - i - 1) {
            out.push_back('?');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits. For 0xC3 0xA9 it is 0x1F, leaving 3, and 3
        // << 6 | 0x29 gives 0xE9.
        uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        bool good = true;
        for (size_t k = 1; k <= extra; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) good = false;
            code = code << 6 | (bytes[i + k] & 0x3F);
        }
        if (!good) {
            out.push_back('?');
            // Only the lead byte is skipped, so 0xC3 0x41 gives '?' and then 'A'.
            ++i;
            continue;
        }
        out.push_back(CharacterUnit(code));
        i += extra + 1;
    }
}

// Bytes of each stored character; 0 for a type characters are not stored
// in. UTF-8 takes one byte or more.
size_t StoredCharacterSize(enum matio_types type) {
    switch (type) {
    case MAT_T_UTF8:
    case MAT_T_INT8:
    case MAT_T_UINT8: return 1;
    case MAT_T_INT16:
    case MAT_T_UINT16:
    case MAT_T_UTF16: return 2;
    case MAT_T_INT32:
    case MAT_T_UINT32:
    case MAT_T_UTF32:
    case MAT_T_SINGLE: return 4;
    case MAT_T_DOUBLE: return 8;
    default: return 0;
    }
}

// The characters of a character variable as `count` 2-byte units, whatever
// type the file stored them in; units the data do not supply are 0.
void ReadCharacters(const matvar_t* var, size_t count, std::vector<uint16_t>& out) {
    out.clear();
    out.reserve(count);
    const void* data = var->data;
    size_t bytes = data != nullptr ? var->nbytes : 0;
    // Calls `unit` on whole stored characters only: 5 bytes of 2-byte units give two, and the odd
    // byte is ignored. With null data `bytes` is 0 and nothing is read.
    auto each = [&](size_t size, auto unit) {
        for (size_t i = 0; i < bytes / size && out.size() < count; ++i)
            out.push_back(unit(static_cast<const uint8_t*>(data) + i * size));
    };
    switch (var->data_type) {
    case MAT_T_UTF8: DecodeUtf8(static_cast<const uint8_t*>(data), bytes, out, count); break;
    case MAT_T_INT8:
    case MAT_T_UINT8: each(1, [](const uint8_t* p) { return uint16_t(*p); }); break;
    case MAT_T_INT16:
    case MAT_T_UINT16:
    case MAT_T_UTF16:
        each(2, [](const uint8_t* p) { uint16_t v; std::memcpy(&v, p, 2); return v; });
        break;
    case MAT_T_INT32:
    case MAT_T_UINT32:
    case MAT_T_UTF32:
        each(4, [](const uint8_t* p) { uint32_t v; std::memcpy(&v, p, 4); return CharacterUnit(v); });
        break;
    case MAT_T_DOUBLE:
        each(8, [](const uint8_t* p) {
            double v; std::memcpy(&v, p, 8);
            // The range is tested before the conversion, which is undefined for values that do not
            // fit. NaN fails both comparisons and also gives '?'.
            return v >= 0 && v < 65536 ? uint16_t(v) : uint16_t('?');
        });
        break;
    case MAT_T_SINGLE:
        each(4, [](const uint8_t* p) {
            float v; std::memcpy(&v, p, 4);
            return v >= 0 && v < 65536 ? uint16_t(v) : uint16_t('?');
        });
        break;
    default: break;
    }
    // UTF-8 can run out early although WrapVariable found a byte for every element: five bytes
    // holding "caf" and a two-byte 0xE9 make four units, so a count of 5 ends with a 0.
    out.resize(count, 0);
}

}  // namespace

// The array owns the variable from the start, so the one failure exit frees both through
// mxDestroyArray. Classes without plain elements need only sound sizes and leave with null data
// pointers.
mxArray* WrapVariable(matvar_t* var) {
    auto array = new mxArray_tag;
    array->var = var;
    array->name = var->name != nullptr ? var->name : "";
    array->classID = ClassOf(var->class_type);
    array->complex = var->isComplex != 0;

    bool good = var->rank >= 0 && (var->rank == 0 || var->dims != nullptr);
    uint64_t count = 1;
    constexpr uint64_t kCountLimit = uint64_t(std::numeric_limits<int32_t>::max());
    for (int i = 0; good && i < var->rank; ++i) {
        size_t size = var->dims[i];
        array->dimensions.push_back(size > kCountLimit ? int32_t(kCountLimit) : int32_t(size));
        // Both factors are at most 2^31 - 1 when multiplied, so the product fits 64 bits. Once the
        // count passes the limit it stays above it and the array is refused below; a clamped size
        // can therefore reach a caller only for a class without plain elements.
        count = count > kCountLimit || size > kCountLimit ? kCountLimit + 1 : count * size;
    }
    // The product over no sizes would be 1, but an array of rank 0 holds nothing.
    if (var->rank == 0) count = 0;

    size_t elementSize = ElementSize(array->classID);
    if (good && elementSize != 0) {
        if (count == 0) {
            // Shared by all empty arrays and owned by none, so it must not be freed through an
            // array.
            array->real = gNoElements;
            array->imaginary = array->complex ? gNoElements : nullptr;
        } else if (array->classID == mxCHAR_CLASS) {
            // The data must hold a stored character for every element.
            size_t stored = StoredCharacterSize(var->data_type);
            // The zero test must come before the division. Dividing the bytes, rather than
            // multiplying the count, avoids any overflow: 10 bytes of UTF-16 back 5 characters.
            good = count <= kCountLimit && var->data != nullptr && stored != 0 &&
                   var->nbytes / stored >= count;
            if (good) {
                ReadCharacters(var, size_t(count), array->characters);
                // Taken only after the vector is filled, since growing it could move its storage.
                array->real = array->characters.data();
            }
        } else {
            // The data must hold every element of the class's size.
            good = count <= kCountLimit && size_t(var->data_size) == elementSize &&
                   var->data != nullptr && var->nbytes / elementSize >= count;
            if (good && array->complex) {
                // For a complex variable matio's data is a pair of pointers and not the elements
                // themselves, so both blocks must be present.
                auto split = static_cast<mat_complex_split_t*>(var->data);
                good = split->Re != nullptr && split->Im != nullptr;
                if (good) {
                    array->real = split->Re;
                    array->imaginary = split->Im;
                }
            } else if (good) {
                // Points into matio's buffer without a copy, so it is valid only until the array
                // is destroyed.
                array->real = var->data;
            }
        }
    }
    if (!good) {
        mxDestroyArray(array);
        return nullptr;
    }
    return array;
}

}  // namespace standin::matlab

extern "C" {

const char* mxGetName(const mxArray* array) { return array->name.c_str(); }
mxClassID mxGetClassID(const mxArray* array) { return array->classID; }

int32_t mxGetM(const mxArray* array) {
    return array->dimensions.empty() ? 0 : array->dimensions[0];
}

// Folds all sizes after the first into one column count, so 3 x 10 x 2 gives 20 columns beside
// mxGetM's 3. A product beyond 32 bits is capped, and the early return keeps the 64-bit product
// from overflowing.
int32_t mxGetN(const mxArray* array) {
    if (array->dimensions.size() < 2) return array->dimensions.empty() ? 0 : 1;
    int64_t columns = 1;
    for (size_t i = 1; i < array->dimensions.size(); ++i) {
        columns *= array->dimensions[i];
        if (columns > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    }
    return int32_t(columns);
}

int mxIsComplex(const mxArray* array) { return array->complex ? 1 : 0; }
int mxIsChar(const mxArray* array) { return array->classID == mxCHAR_CLASS ? 1 : 0; }
int32_t mxGetNumberOfDimensions(const mxArray* array) {
    return int32_t(array->dimensions.size());
}
const int32_t* mxGetDimensions(const mxArray* array) { return array->dimensions.data(); }
void* mxGetData(const mxArray* array) { return array->real; }
void* mxGetImagData(const mxArray* array) { return array->imaginary; }

// Accepts null. Freeing the variable also ends the numeric data that mxGetData handed out; the
// name, sizes and characters go with the array.
void mxDestroyArray(mxArray* array) {
    if (array == nullptr) return;
    if (array->var != nullptr) Mat_VarFree(array->var);
    delete array;
}

}  // extern "C"
