// Times the reading of a workbook of 65536 rows by 20 numeric columns: the
// catalog and the load of every cell, beside python3-xlrd reading the same
// file. The file is written here and removed afterwards; nothing is kept.
//
// i386 programs run under qemu's user-mode emulator on kernels that cannot
// run them natively, as on the development machines; python3 runs natively.
// The two times are therefore not a fair race: they show the order of
// magnitude and catch a reader that became much slower.
#include "test_support.h"
#include "workbook_builder.h"

#include "biff_constants.h"
#include "command_state.h"

#include <orvik/host_record.h>
#include <standin/host.h>
#include <standin/win32.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace tabrin;
using namespace tabrin::test;

namespace {

constexpr int kRows = 65536;
constexpr int kColumns = 20;

double Value(int row, int column) { return row * 0.5 + column / 3.0; }

}  // namespace

int main() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tabrin_benchmark_" + std::to_string(::getpid()));
    fs::create_directories(dir);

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
    WriteCompoundDocument(dir / "numbers.xls", {{"Workbook", bytes}});
    std::printf("workbook: %d rows x %d numeric columns, %zu bytes of BIFF8 records\n", kRows,
                kColumns, bytes.size());

    standin::TheHost().Reset();
    BindHostRecord(standin::TheHost().Attach("tabrinbenchmark", {}).record);
    standin::win32::MapDrive('C', dir.string());
    ResetCommandState();

    const auto start = std::chrono::steady_clock::now();
    OpenWorkbook opened;
    Open("C:\\numbers.xls", opened);
    if (opened.error != 0) {
        std::printf("Tabrin could not open the workbook: %d\n", int(opened.error));
        return 1;
    }
    SheetContents got = LoadSheet(opened.stream, opened.catalog[0], kAllNumeric);
    const double tabrinSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (got.error != 0) {
        std::printf("Tabrin could not load the sheet: %d\n", int(got.error));
        return 1;
    }
    double sum = 0;
    size_t wrong = 0;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            sum += got.numbers[size_t(c)][size_t(r)];
            wrong += got.numbers[size_t(c)][size_t(r)] != Value(r, c);
        }
    std::printf("Tabrin (i386, under qemu-user here): %.3f s, sum %.6g, %zu values differ\n",
                tabrinSeconds, sum, wrong);
    CloseBiffStream(opened.stream);

    const std::string command =
        "/usr/bin/python3 -c \"import sys, time, xlrd\n"
        "t = time.time()\n"
        "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
        "total = sum(sum(s.col_values(c)) for c in range(s.ncols))\n"
        "print('python3-xlrd (native): %.3f s, sum %.6g' % (time.time() - t, total))\" '" +
        (dir / "numbers.xls").string() + "'";
    std::fflush(stdout);
    int status = std::system(command.c_str());
    fs::remove_all(dir);
    return status == 0 && wrong == 0 ? 0 : 1;
}
