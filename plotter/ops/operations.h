// The plug-in's operations, in the order of its operation list: the host
// sends the index with the run-operation message.
#pragma once

#include <cstdint>

namespace dalvex {

class PlotWindowManager;

enum OperationIndex : int32_t {
    kCreateVelmar = 0,
    kModifyVelmar = 1,
    kGetVelmar = 2,
    kExportVelmar = 3,
    kPrintVelmar = 4,
};

// Runs the operation of that index around the front plot window, with the
// busy cursor and the current port kept; its code (2003 for an index the
// plug-in does not run).
int32_t RunOperation(PlotWindowManager& manager, int32_t index);

// CreateVelmar [/N=name] [/T=title] [/K=n]: a new plot window.
int32_t CreateVelmar(PlotWindowManager& manager);

// ModifyVelmar [/N=name] [/T=title] [/Z] [/K=n] keywords: the keywords on the
// current window, which is marked modified afterwards. 10004 without one.
int32_t ModifyVelmar();
// GetVelmar keywords: the keywords, reports among them, without marking the
// window. Without a window S_Value becomes "" and the answer is 0.
int32_t GetVelmar();
// ExportVelmar [/P=path] [/O] [/I] [/Q] keywords, then the export. 10004
// without a window.
int32_t ExportVelmar();
// PrintVelmar [/C=n]: the window prints without the print dialog, n copies
// (1 unless n > 0). 10004 without a window; the integer reader's code for an
// n it refuses (nothing printed); else what the print answered: 0, or the
// code of the failure that left no page.
int32_t PrintVelmar();

}  // namespace dalvex
