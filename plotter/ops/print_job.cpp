// The print manager's runs for a plot window: the window's print record,
// page setup, and the document of one page the plot view prints on.
#include "print_job.h"

#include "dalvex_errors.h"
#include "plot_window.h"

#include <algorithm>

namespace dalvex {

// The print manager is open here only while the record is checked or filled, so a finished
// constructor leaves it closed and PageSetup or Open opens it again.
PrintJob::PrintJob() {
    PlotWindow* window = CurrentWindow();
    if (window == nullptr) throw int32_t(kErrorPrintingResources);
    if (window->printRecord != nullptr) {
        PrOpen();
        PrValidate(window->printRecord);
    } else {
        Handle made = NewHandle(kPrintRecordSize);
        if (made == nullptr) throw int32_t(kErrorPrintingResources);
        // The window takes the handle before it is filled: the record outlives the job, and the
        // next job finds it and validates it instead of making another.
        window->printRecord = made;
        PrOpen();
        PrintDefault(made);
    }
    PrClose();
    record = window->printRecord;
}

void PrintJob::PageSetup() {
    PrOpen();
    if (PrError() != 0) {
        PrClose();
        failed = 1;
        return;
    }
    PrStlDialog(record);
    PrClose();
}

int32_t PrintJob::Open(int32_t direct, int32_t copyCount) {
    // The port is saved before any step that can fail. Close belongs only to an answer of 0, as
    // the other paths have already closed the print manager.
    GetPort(&savedPort);
    PrOpen();
    if (const int16_t error = PrError()) {
        PrClose();
        return error;
    }
    if (direct) {
        // A copyCount of 0 or -3 becomes 1; 5 stays 5.
        copies = std::max(copyCount, int32_t(1));
        return 0;
    }
    if (!PrJobDialog(record)) {
        PrClose();
        return kPrintDialogCancelled;
    }
    copies = 1;
    return 0;
}

void PrintJob::GetResolution(int16_t* horizontal, int16_t* vertical) const {
    GetPrintingResolution(record, horizontal, vertical);
}

int32_t PrintJob::BeginPage() {
    printingPort = PrOpenDoc(record, nullptr, nullptr);
    pageError = PrError();
    if (pageError != 0 || printingPort == nullptr) {
        // A null port without a printing error still gets a code, so Error() is non-zero whenever
        // this answers 0.
        if (pageError == 0) pageError = kOutOfMemory;
        return 0;
    }
    PrOpenPage(printingPort, nullptr);
    pageError = PrError();
    if (pageError != 0) {
        // The document is closed again, so that nothing stays open.
        PrCloseDoc(printingPort);
        return 0;
    }
    // Drawing goes to the printer from here until Close restores the saved port; EndPage leaves
    // the port as it is.
    SetPort(printingPort);
    return 1;
}

void PrintJob::EndPage() {
    PrClosePage(printingPort);
    PrCloseDoc(printingPort);
}

void PrintJob::Close() {
    PrClose();
    SetPort(savedPort);
}

void PageSetupCommand() {
    try {
        PrintJob* job = new PrintJob;
        if (job == nullptr) return;
        job->PageSetup();
        delete job;
    } catch (int32_t) {
    }
}

}  // namespace dalvex
