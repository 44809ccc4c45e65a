// How the plot's named things are looked up: drawing objects, annotations
// and pictures, and the plot windows.
#pragma once

#include <orvik/object_names.h>

#include <cstdint>

namespace dalvex {

// Two names are one name as the host compares names: a-z count as A-Z, and
// only the first 31 characters count, as many as a name holds. Drawing
// objects keep their names in upper case, annotations, pictures and windows
// as given, so a name typed in any case finds its object, and an object's
// name as the recreation macro writes it finds the same object again.
inline bool SameObjectName(const char* a, const char* b) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    for (int32_t i = 0; i < kMaxObjectNameLength; ++i) {
        if (upper(a[i]) != upper(b[i])) return false;
        if (a[i] == '\0') return true;
    }
    return true;
}

}  // namespace dalvex
