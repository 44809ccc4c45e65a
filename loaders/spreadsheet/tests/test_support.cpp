// Shared helpers of the Tabrin tests.
#include "test_support.h"

#include "biff_constants.h"
#include "command_state.h"

#include <orvik/host_record.h>
#include <orvik/waves.h>
#include <standin/host.h>
#include <standin/waves.h>
#include <standin/ole32.h>
#include <standin/win32.h>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace tabrin::test {

namespace {

// Turns pairs of hex digits into bytes, "4361" into 0x43 0x61. A lone "-" stands for an empty
// text, which could not be read as a word of its own from a line split at blanks.
std::vector<uint8_t> Unhex(const std::string& hex) {
    std::vector<uint8_t> out;
    if (hex == "-") return out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Gives what the command wrote to its standard output; error output is included when the command
// redirects it. The exit status is dropped, and a command that could not be started looks like one
// that printed nothing.
std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    ::pclose(p);
    return out;
}

}  // namespace

std::string FixturePath(const std::string& name) { return std::string(TABRIN_FIXTURES) + "/" + name; }

// A file that cannot be opened gives an empty vector, as an empty file does, so callers check for
// that.
std::vector<uint8_t> ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    // Made anew rather than cut to nothing: the file system writes a
    // truncated file out to the disk when it is closed, which the damaged
    // copies written in a row would each wait for.
    std::error_code ignored;
    fs::remove(path, ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The ASSERT leaves this function but not the test that called it. Streams are written in the
// order given, and each child is closed before the next is begun and before the root is closed.
void WriteCompoundDocument(const fs::path& path,
                           const std::vector<std::pair<std::string, std::vector<uint8_t>>>& streams) {
    GError* error = nullptr;
    GsfOutput* sink = gsf_output_stdio_new(path.c_str(), &error);
    ASSERT_NE(sink, nullptr);
    GsfOutfile* root = gsf_outfile_msole_new(sink);
    for (const auto& [name, bytes] : streams) {
        GsfOutput* child = gsf_outfile_new_child(root, name.c_str(), FALSE);
        gsf_output_write(child, bytes.size(), bytes.data());
        gsf_output_close(child);
        g_object_unref(child);
    }
    gsf_output_close(GSF_OUTPUT(root));  // closes the file too
    g_object_unref(root);
    g_object_unref(sink);
}

// An unreadable file, one that is not a compound document, a missing stream and a stream of no
// bytes all give the same empty result.
std::vector<uint8_t> ReadCompoundStream(const fs::path& path, const std::string& name) {
    std::vector<uint8_t> out;
    GError* error = nullptr;
    GsfInput* input = gsf_input_stdio_new(path.c_str(), &error);
    if (input == nullptr) return out;
    GsfInfile* root = gsf_infile_msole_new(input, &error);
    // The compound document holds its own reference to the input, so this one can go at once, also
    // when opening it failed.
    g_object_unref(input);
    if (root == nullptr) return out;
    GsfInput* child = gsf_infile_child_by_name(root, name.c_str());
    if (child != nullptr) {
        out.resize(size_t(gsf_input_size(child)));
        if (!out.empty()) gsf_input_read(child, out.size(), out.data());
        g_object_unref(child);
    }
    g_object_unref(root);
    return out;
}

// Data gathers in pending_ and reaches out_ when Record is called. The wider writers are built on
// this one, which keeps the low 8 bits, so U16(0x0809) writes 09 08.
BiffWriter& BiffWriter::U8(uint32_t v) {
    pending_.push_back(uint8_t(v));
    return *this;
}
BiffWriter& BiffWriter::U16(uint32_t v) { return U8(v).U8(v >> 8); }
BiffWriter& BiffWriter::U32(uint32_t v) { return U16(v).U16(v >> 16); }
// The double's bits are copied unchanged and written low half first: 1.5, 0x3FF8000000000000,
// becomes six zero bytes, then F8 3F.
BiffWriter& BiffWriter::F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return U32(uint32_t(bits)).U32(uint32_t(bits >> 32));
}
BiffWriter& BiffWriter::Bytes(const std::string& text) {
    pending_.insert(pending_.end(), text.begin(), text.end());
    return *this;
}
// The type comes after the data because the header needs the length: U16(5).Record(0x0A) writes 0A
// 00 02 00 05 00. The length field has 16 bits and long data is not split, so a record must stay
// below 65536 bytes. Clearing pending_ starts the next record.
BiffWriter& BiffWriter::Record(uint16_t type) {
    out_.push_back(uint8_t(type));
    out_.push_back(uint8_t(type >> 8));
    out_.push_back(uint8_t(pending_.size()));
    out_.push_back(uint8_t(pending_.size() >> 8));
    out_.insert(out_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    return *this;
}
// The offset counts from the start of out_, headers included, and the record must already be
// ended. The first data byte of a record is at the RecordStart() taken before its Record call,
// plus 4.
void BiffWriter::Patch32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out_[at + size_t(i)] = uint8_t(v >> (8 * i));
}
void BiffWriter::Patch16(size_t at, uint32_t v) {
    out_[at] = uint8_t(v);
    out_[at + 1] = uint8_t(v >> 8);
}

// Parses the script's output word by word: B gives the book, S a sheet, C a cell. Error output is
// merged in, so a Python traceback arrives here too. Without a B line ok stays false, with problem
// empty if there was no traceback.
XlrdBook ReadWithXlrd(const fs::path& path) {
    XlrdBook book;
    std::string out = RunCommand("/usr/bin/python3 " + std::string(TABRIN_TEST_SCRIPTS) +
                                 "/xlrd_cells.py '" + path.string() + "' 2>&1");
    std::istringstream lines(out);
    std::string kind;
    while (lines >> kind) {
        if (kind == "B") {
            lines >> book.version >> book.datemode;
            book.ok = true;
        } else if (kind == "S") {
            XlrdSheet sheet;
            int index;
            std::string name;
            // The index is read and dropped: sheets are stored in the order of their S lines, and
            // a C line finds its sheet by that position. Names and texts come in hex so that
            // blanks inside them do not split a word.
            lines >> index >> sheet.rows >> sheet.columns >> name;
            std::vector<uint8_t> bytes = Unhex(name);
            sheet.name.assign(bytes.begin(), bytes.end());
            book.sheets.push_back(sheet);
        } else if (kind == "Traceback") {
            // Clears ok even if a B line came before, and takes the rest of the output as the
            // complaint.
            book.ok = false;
            std::getline(lines, kind, '\0');
            book.problem = kind;
            return book;
        } else if (kind == "C") {
            int s, r, c;
            XlrdCell cell;
            std::string value;
            lines >> s >> r >> c >> cell.type >> value;
            if (cell.type == 1) {
                std::vector<uint8_t> bytes = Unhex(value);
                cell.text.assign(bytes.begin(), bytes.end());
            } else {
                cell.number = std::strtod(value.c_str(), nullptr);
            }
            book.sheets.at(size_t(s)).cells[{r, c}] = cell;
        }
    }
    return book;
}

std::string XlrdDump(const fs::path& path) {
    return RunCommand("/usr/bin/python3 -c \"import sys, xlrd; xlrd.dump(sys.argv[1])\" '" +
                      path.string() + "' 2>/dev/null");
}

// The host is reset before the plug-in is attached, and the record bound is that plug-in's. The
// directory must exist before drive C is mapped to it.
void TabrinTest::SetUp() {
    standin::TheHost().Reset();
    standin::Plugin& plugin = standin::TheHost().Attach("tabrintest", {});
    BindHostRecord(plugin.record);
    // The process number separates test programs running side by side, the serial the tests of one
    // program. A directory left by an earlier process with the same number is removed first.
    static int serial = 0;
    dir_ = fs::temp_directory_path() /
           ("tabrin_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    standin::win32::MapDrive('C', dir_.string());
    standin::ole32::ResetAll();
    standin::win32::ClearRecords();
    ResetCommandState();
}

// The counts are checked after the test body's locals are gone, so an OpenWorkbook has already
// closed its stream. EXPECT lets the cleanup run after a failed check.
void TabrinTest::TearDown() {
    EXPECT_EQ(standin::ole32::OpenStorageCount(), 0) << "a compound document was left open";
    EXPECT_EQ(standin::ole32::OpenStreamCount(), 0);
    EXPECT_EQ(standin::ole32::OleInitializeDepth(), 0) << "OLE initialised and not released";
    standin::win32::UnmapDrives();
    fs::remove_all(dir_);
}

std::string TabrinTest::CopyFixture(const std::string& name) {
    fs::copy_file(FixturePath(name), dir_ / name, fs::copy_options::overwrite_existing);
    return WindowsPath(name);
}

std::vector<std::string> TabrinTest::History() const { return standin::TheHost().HistoryLines(); }
void TabrinTest::ClearHistory() { standin::TheHost().ClearHistory(); }

int TabrinTest::OleAlerts() {
    int n = 0;
    for (const auto& box : standin::win32::MessageBoxes()) n += box.caption == "Tabrin Error";
    return n;
}
int TabrinTest::Beeps() { return int(standin::win32::Beeps().size()); }

// Needs waveType and points already set, so LoadSheet calls it between AssignColumnTypes and
// LoadCellData.
void PrepareTextColumns(ColumnTable& columns) {
    for (ColumnInfo& c : columns)
        if (c.waveType == kTextWave) c.texts.assign(size_t(c.points), std::string());
}

std::string TextPoint(const ColumnInfo& column, int32_t point) {
    if (point < 0 || size_t(point) >= column.texts.size()) return "<none>";
    return column.texts[size_t(point)];
}

SheetContents LoadSheet(BiffStream& stream, const SheetInfo& sheet, int32_t mode,
                        int32_t extraFlags, int32_t maxRows, int32_t fromRow) {
    SheetContents out;
    SheetLoadOptions options;
    SetTabrinDefaults(options);
    options.columnTypeMode = mode;
    ClipRangeToSheet(options, sheet);
    // Set after the clipping, so a row past the sheet's end leaves an empty range, answered below
    // with -2.
    if (fromRow >= 0) options.firstRow = fromRow;
    // Rows 0 to 65535 with maxRows 100 end at row 99. With the default INT32_MAX the test fails
    // and the sum, which could overflow, is not formed.
    if (options.lastRow - options.firstRow >= maxRows) options.lastRow = options.firstRow + maxRows - 1;
    if (options.lastRow < options.firstRow || options.lastColumn < options.firstColumn) {
        out.error = -2;  // nothing to load
        return out;
    }
    const int32_t flags = kFlagDouble | extraFlags;
    const size_t count = size_t(options.lastColumn - options.firstColumn + 1);
    const int32_t points = options.lastRow - options.firstRow + 1;
    ColumnTable columns(count);
    // NaN marks points that no cell fills, so they differ from cells holding 0.
    out.numbers.assign(count, std::vector<double>(size_t(points), std::nan("")));
    out.texts.assign(count, std::vector<std::string>(size_t(points)));
    out.error = AssignColumnTypes(stream, sheet, options, flags, columns);
    if (out.error != 0) return out;
    for (size_t i = 0; i < count; ++i) {
        ColumnInfo& c = columns[i];
        std::snprintf(c.name, sizeof c.name, "c%d", int(i));
        c.points = points;
        // The load writes straight into out.numbers, whose vectors must not be resized from here
        // on.
        c.data = out.numbers[i].data();
    }
    PrepareTextColumns(columns);
    // An error here does not return early: whatever was loaded before it is still handed back with
    // the error.
    out.error = LoadCellData(stream, sheet, options, flags, columns);
    out.firstRow = options.firstRow;
    out.firstColumn = options.firstColumn;
    for (size_t i = 0; i < count; ++i) {
        ColumnInfo& c = columns[i];
        if (c.waveType != kTextWave) continue;
        if (c.texts.size() >= size_t(points)) {
            // The column's texts themselves, not copies: the table goes.
            c.texts.resize(size_t(points));
            out.texts[i] = std::move(c.texts);
            continue;
        }
        for (int32_t p = 0; p < points; ++p) out.texts[i][size_t(p)] = TextPoint(c, p);
    }
    return out;
}

// Stops at the first step that fails and leaves its code in book.error, so callers check that
// before using the catalog. The detected version goes into the shared command state, which SetUp
// resets for each test.
void Open(const std::string& windowsPath, OpenWorkbook& book, int32_t flags) {
    book.error = DetectBiffVersion(windowsPath.c_str(), Command().version);
    if (book.error != 0) return;
    book.error = OpenBiffStream(windowsPath.c_str(), book.stream, true);
    if (book.error != 0) return;
    book.error = BuildWorkbookCatalog(book.stream, "book.xls", book.catalog, flags);
}

}  // namespace tabrin::test
