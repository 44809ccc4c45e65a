// The row-pointer matrix.
#include "row_matrix.h"

#include <orvik_host.h>

namespace dalvex {

void RowMatrix::Dispose() {
    if (rowPointers != nullptr) {
        // The block goes first because its address is read from rowPointers[0], which is gone once
        // the array is freed.
        if (rows > 0 && rowPointers[0] != nullptr) DisposePtr(reinterpret_cast<Ptr>(rowPointers[0]));
        DisposePtr(reinterpret_cast<Ptr>(rowPointers));
    }
    rowPointers = nullptr;
    rows = 0;
    columns = 0;
}

}  // namespace dalvex
