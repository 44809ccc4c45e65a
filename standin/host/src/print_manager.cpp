// The print manager. There is no printer: a document draws into an
// offscreen page of the printer's resolution, and each page that ends is
// kept as a PNG image (and written into the page folder when there is one).
// The dialogs and the errors come from the script (ToolboxState::printing).
#include <orvik_host.h>

#include <standin/host.h>
#include <standin/win32_gdi.h>

#include <gfx/image_file.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace standin {

namespace {

PrintManager& Printing() { return TheHost().Toolbox().printing; }

// The host's print record: a version, the resolution, the page and paper
// rectangles in dots, the copies and how often page setup was confirmed.
constexpr int16_t kRecordVersion = 3;
constexpr size_t kVersionAt = 0, kResolutionVAt = 2, kResolutionHAt = 4, kPageAt = 6, kPaperAt = 14,
                 kCopiesAt = 22, kSetupsAt = 24;
// A page of 8.5 by 11 inches, in tenths of an inch.
constexpr int32_t kPaperWidthTenths = 85, kPaperHeightTenths = 110;

int16_t Get16(Handle record, size_t at) {
    int16_t v;
    std::memcpy(&v, *record + at, 2);
    return v;
}
void Put16(Handle record, size_t at, int16_t v) { std::memcpy(*record + at, &v, 2); }

HostRect PageRect() {
    const PrintManager& p = Printing();
    return HostRect{0, 0, int16_t(kPaperHeightTenths * p.resolutionV / 10),
                    int16_t(kPaperWidthTenths * p.resolutionH / 10)};
}

// A record the host can use: a block of the record's size.
bool IsRecord(THPrint record) {
    return record != nullptr && TheHost().Memory().IsHandle(record) &&
           TheHost().Memory().HandleSize(record) >= kPrintRecordSize;
}

// The call is noted; a failure queued for it is taken and set as the error
// (true: the call must do nothing else). Otherwise the error is cleared.
bool Failed(const char* routine) {
    PrintManager& p = Printing();
    p.calls.push_back(routine);
    auto it = p.failures.find(routine);
    if (it != p.failures.end() && !it->second.empty()) {
        p.error = it->second.front();
        it->second.pop_front();
        return true;
    }
    p.error = 0;
    return false;
}

void FillDefaults(THPrint record) {
    std::memset(*record, 0, size_t(kPrintRecordSize));
    Put16(record, kVersionAt, kRecordVersion);
    Put16(record, kResolutionVAt, Printing().resolutionV);
    Put16(record, kResolutionHAt, Printing().resolutionH);
    HostRect page = PageRect();
    std::memcpy(*record + kPageAt, &page, sizeof page);
    std::memcpy(*record + kPaperAt, &page, sizeof page);
    Put16(record, kCopiesAt, 1);
}

bool Dialog(std::deque<bool>& answers) {
    if (answers.empty()) return false;
    bool confirmed = answers.front();
    answers.pop_front();
    return confirmed;
}

PrintManager::OpenDocument* DocumentOf(TPPrPort port) {
    auto& documents = Printing().documents;
    auto it = documents.find(port);
    return it == documents.end() ? nullptr : it->second.get();
}

}  // namespace

}  // namespace standin

using standin::Printing;

extern "C" {

void PrOpen(void) {
    if (standin::Failed("PrOpen")) return;
    ++Printing().openCount;
}

void PrClose(void) {
    Printing().calls.push_back("PrClose");
    if (Printing().openCount > 0) --Printing().openCount;
}

int16_t PrError(void) { return Printing().error; }

void PrintDefault(THPrint record) {
    if (standin::Failed("PrintDefault")) return;
    if (!standin::IsRecord(record)) {
        Printing().error = paramErr;
        return;
    }
    standin::FillDefaults(record);
}

int16_t PrValidate(THPrint record) {
    if (standin::Failed("PrValidate")) return 0;
    if (!standin::IsRecord(record)) {
        Printing().error = paramErr;
        return 0;
    }
    if (standin::Get16(record, standin::kVersionAt) == standin::kRecordVersion &&
        standin::Get16(record, standin::kResolutionHAt) == Printing().resolutionH &&
        standin::Get16(record, standin::kResolutionVAt) == Printing().resolutionV)
        return 0;
    // Made for another printer (or not the host's): the host's defaults.
    int16_t setups = standin::Get16(record, standin::kSetupsAt);
    standin::FillDefaults(record);
    standin::Put16(record, standin::kSetupsAt, setups);
    return 1;
}

int16_t PrStlDialog(THPrint record) {
    if (standin::Failed("PrStlDialog")) return 0;
    ++Printing().styleDialogs;
    if (!standin::IsRecord(record) || !standin::Dialog(Printing().styleDialogAnswers)) return 0;
    standin::Put16(record, standin::kSetupsAt, int16_t(standin::Get16(record, standin::kSetupsAt) + 1));
    return 1;
}

int16_t PrJobDialog(THPrint record) {
    if (standin::Failed("PrJobDialog")) return 0;
    ++Printing().jobDialogs;
    if (!standin::IsRecord(record) || !standin::Dialog(Printing().jobDialogAnswers)) return 0;
    standin::Put16(record, standin::kCopiesAt, 1);
    return 1;
}

TPPrPort PrOpenDoc(THPrint record, TPPrPort, Ptr) {
    if (standin::Failed("PrOpenDoc")) return nullptr;
    standin::PrintManager& p = Printing();
    if (!standin::IsRecord(record)) {
        p.error = paramErr;
        return nullptr;
    }
    auto document = std::make_shared<standin::PrintManager::OpenDocument>();
    HostRect page = standin::PageRect();
    if (int32_t error = NewInitOSPortWin(&document->offscreen, &page, nullptr, 0, 32, nullptr)) {
        p.error = int16_t(error);
        return nullptr;
    }
    standin::PrintJobRecord job;
    job.number = int32_t(p.jobs.size()) + 1;
    job.resolutionH = p.resolutionH;
    job.resolutionV = p.resolutionV;
    p.jobs.push_back(job);
    document->job = p.jobs.size() - 1;
    TPPrPort port = document->offscreen.port;
    p.documents[port] = document;
    return port;
}

void PrOpenPage(TPPrPort port, const HostRect*) {
    if (standin::Failed("PrOpenPage")) return;
    standin::PrintManager::OpenDocument* d = standin::DocumentOf(port);
    if (d == nullptr) {
        Printing().error = paramErr;
        return;
    }
    // A new sheet: white all over.
    GrafPtr was = nullptr;
    GetPort(&was);
    SetPort(port);
    RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBBackColor(&white);
    EraseRect(&port->portRect);
    SetPort(was);
    d->pageOpen = true;
}

void PrClosePage(TPPrPort port) {
    if (standin::Failed("PrClosePage")) return;
    standin::PrintManager::OpenDocument* d = standin::DocumentOf(port);
    if (d == nullptr || !d->pageOpen) {
        Printing().error = paramErr;
        return;
    }
    d->pageOpen = false;
    standin::PrintManager& p = Printing();
    standin::PrintJobRecord& job = p.jobs[d->job];
    std::shared_ptr<gfx::Surface> pixels = standin::win32::BitmapSurface(d->offscreen.image);
    standin::PrintedPage page;
    if (pixels == nullptr || !gfx::EncodePng(*pixels, page.png).empty()) {
        p.error = iPrSavPFil;
        return;
    }
    page.width = pixels->width();
    page.height = pixels->height();
    if (!p.pageDirectory.empty()) {
        std::filesystem::path path = std::filesystem::path(p.pageDirectory) /
                                     ("print-" + std::to_string(job.number) + "-" +
                                      std::to_string(job.pages.size() + 1) + ".png");
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(page.png.data()), std::streamsize(page.png.size()));
        if (!out) p.error = iPrSavPFil;
        else page.path = path.string();
    }
    job.pages.push_back(std::move(page));
}

void PrCloseDoc(TPPrPort port) {
    if (standin::Failed("PrCloseDoc")) return;
    auto& documents = Printing().documents;
    auto it = documents.find(port);
    if (it == documents.end()) {
        Printing().error = paramErr;
        return;
    }
    std::shared_ptr<standin::PrintManager::OpenDocument> d = it->second;
    documents.erase(it);
    Printing().jobs[d->job].closed = true;
    DisposOSPort(&d->offscreen);
    DisposOSImage(d->offscreen.image);
}

void GetPrintingResolution(THPrint, int16_t* horizontal, int16_t* vertical) {
    if (horizontal != nullptr) *horizontal = Printing().resolutionH;
    if (vertical != nullptr) *vertical = Printing().resolutionV;
}

}  // extern "C"
