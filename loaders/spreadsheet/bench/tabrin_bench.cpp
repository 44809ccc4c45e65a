// Tabrin reading a workbook of 65536 rows by 20 numeric columns (the catalog
// and the load of every cell) beside python3-xlrd reading the same file, and
// beside the structured-storage stand-in reading the workbook stream alone.
//
// Tabrin, the host stand-in and the storage stand-in are i386 only (the
// record and the wave headers hold 32-bit addresses), so this program runs
// under the emulator where the kernel cannot run i386 programs: its ratio to
// xlrd (native) is labelled so. The stream read runs in this process, under
// the same emulator: it is the least any reader of the file must spend.
#include "test_support.h"
#include "workbook_builder.h"

#include "biff_constants.h"
#include "command_state.h"

#include <bench_harness.h>
#include <python_peer.h>

#include <orvik/host_record.h>
#include <standin/host.h>
#include <standin/win32.h>

#include <ole2.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace tabrin;
using namespace tabrin::test;
using namespace orvik_bench;

namespace {

constexpr int kRows = 65536;
constexpr int kColumns = 20;

double Value(int row, int column) { return row * 0.5 + column / 3.0; }

}  // namespace

int main() {
    const int rounds = Rounds();
    ScratchFolder scratch;
    PythonPeer xlrd;
    BuilderBook book;
    BuilderSheet sheet;
    sheet.name = "Numbers";
    sheet.cells.reserve(size_t(kRows) * kColumns);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            BuilderCell cell;
            cell.row = r;
            cell.column = c;
            cell.number = Value(r, c);
            sheet.cells.push_back(cell);
        }
    book.sheets.push_back(std::move(sheet));
    const std::vector<uint8_t> bytes = BuildWorkbook(book);
    WriteCompoundDocument(scratch.File("numbers.xls"), {{"Workbook", bytes}});

    standin::TheHost().Reset();
    BindHostRecord(standin::TheHost().Attach("tabrinbenchmark", {}).record);
    standin::win32::MapDrive('C', scratch.Path());

    SheetContents got;
    auto tabrin = [&] {
        ResetCommandState();
        const auto start = Clock::now();
        OpenWorkbook opened;
        Open("C:\\numbers.xls", opened);
        if (opened.error == 0) got = LoadSheet(opened.stream, opened.catalog[0], kAllNumeric);
        CloseBiffStream(opened.stream);
        const double seconds = SecondsSince(start);
        if (opened.error != 0) got.error = opened.error;
        return seconds;
    };
    // The workbook stream read whole, in large pieces, by the storage stand-in.
    std::vector<uint8_t> buffer(1 << 20);
    size_t streamBytes = 0;
    auto streamRead = [&] {
        const auto start = Clock::now();
        IStorage* storage = nullptr;
        IStream* stream = nullptr;
        streamBytes = 0;
        if (OleInitialize(nullptr) >= 0 && OpenStorageStream("C:\\numbers.xls", "Workbook", &storage, &stream) == 0) {
            ULONG got = 0;
            while (stream->Read(buffer.data(), ULONG(buffer.size()), &got) >= 0 && got > 0) streamBytes += got;
            stream->Release();
            storage->Release();
        }
        OleUninitialize();
        return SecondsSince(start);
    };
    std::vector<double> answer;
    const std::string request = "xlrd " + scratch.File("numbers.xls");
    auto python = [&] {
        xlrd.Ask(request, &answer);
        return answer.empty() ? -1.0 : answer[0];
    };
    std::vector<Side> sides{tabrin, streamRead};
    if (xlrd.Ready()) sides.push_back(python);
    const std::vector<Timing> t = Alternate(rounds, sides);

    double sum = 0;
    size_t wrong = got.error == 0 ? 0 : 1;
    for (int c = 0; c < kColumns && got.error == 0; ++c)
        for (int r = 0; r < kRows; ++r) {
            sum += got.numbers[size_t(c)][size_t(r)];
            wrong += got.numbers[size_t(c)][size_t(r)] != Value(r, c);
        }
    const std::string size = std::to_string(kRows) + "x" + std::to_string(kColumns);
    const bool ok = wrong == 0 && streamBytes == bytes.size();
    char note[96];
    std::snprintf(note, sizeof note, "%zu values differ; both emulated, stream of %zu bytes", wrong, streamBytes);
    PrintRow({"Tabrin workbook load", size, t[0], "storage stand-in stream read", t[1], ok, note});
    if (!xlrd.Ready() || answer.size() < 4) {
        std::printf("xlrd: /usr/bin/python3 with xlrd is needed for the comparison\n");
        return 1;
    }
    // Both sums add the same values in the same order: equal to the last bit.
    const bool same = ok && answer[1] == sum && answer[2] == kRows && answer[3] == kColumns;
    char compared[160];
    std::snprintf(compared, sizeof compared, "sum %.17g, xlrd's %.17g; xlrd read %g x %g; Tabrin emulated, xlrd native",
                  sum, answer[1], answer[2], answer[3]);
    PrintRow({"Tabrin workbook load", size, t[0], "xlrd", t[2], same, compared});
    return ok && same ? 0 : 1;
}
