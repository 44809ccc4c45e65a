// One run of the host's print manager for the current plot window: printing
// the plot or its page setup. The window keeps the print record (166 bytes,
// the host's contents) from its first use on; a job only borrows it.
#pragma once

#include "host_allocated.h"

#include <orvik_host.h>

#include <cstdint>

namespace dalvex {

// What PrintJob::Open answers when the print dialog was cancelled.
constexpr int32_t kPrintDialogCancelled = 1;

class PrintJob {
public:
    DALVEX_HOST_ALLOCATED

    // The current window's print record checked by the host, or, on first
    // use, made and filled with the host's defaults and kept in the window.
    // Throws 10023 when there is no window or no memory for the record.
    PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;
    virtual ~PrintJob() = default;
    virtual void Reserved() {}

    // The host's page-setup dialog on the record; a printing error marks the
    // job failed and shows nothing.
    void PageSetup();
    // Starts printing: with `direct` without the print dialog and with
    // `copyCount` copies (at least 1); otherwise the print dialog decides
    // (confirmed: 1 copy). 0; the printing error; 1 when the dialog was
    // cancelled. Any non-zero answer leaves the print manager closed.
    int32_t Open(int32_t direct, int32_t copyCount);
    // The printer's resolution in dots per inch.
    void GetResolution(int16_t* horizontal, int16_t* vertical) const;
    // Opens the document and its page and makes the printing port current:
    // 1, or 0 after a printing error (nothing is left open; Error() tells
    // it).
    int32_t BeginPage();
    // The printing error that ended BeginPage.
    int32_t Error() const { return pageError; }
    void EndPage();
    // Closes the print manager and makes the port current again that was
    // when the job opened.
    void Close();

    int32_t failed = 0;
    int32_t copies = 0;
    GrafPtr printingPort = nullptr;
    GrafPtr savedPort = nullptr;

private:
    Handle record = nullptr;
    int32_t pageError = 0;
};

// The host's Page Setup command for the current window: a job runs the
// dialog. No failure leaves it.
void PageSetupCommand();

}  // namespace dalvex
