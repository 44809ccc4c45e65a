// What the Tabrin tests share: a host with an attached plug-in record so
// that history lines can be read, a drive C over a scratch directory, a
// writer of BIFF records and compound documents, and python3-xlrd's reading of a file.
#pragma once

#include "biff_stream.h"
#include "column_loading.h"
#include "workbook_catalog.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tabrin::test {

namespace fs = std::filesystem;

std::string FixturePath(const std::string& name);
std::vector<uint8_t> ReadFileBytes(const fs::path& path);
void WriteFileBytes(const fs::path& path, const std::vector<uint8_t>& bytes);

// A compound document holding the given streams (name, bytes).
void WriteCompoundDocument(const fs::path& path,
                           const std::vector<std::pair<std::string, std::vector<uint8_t>>>& streams);
// The bytes of one stream of a compound document; empty when it has none.
std::vector<uint8_t> ReadCompoundStream(const fs::path& path, const std::string& name);

// BIFF records, little-endian.
class BiffWriter {
public:
    BiffWriter& U8(uint32_t v);
    BiffWriter& U16(uint32_t v);
    BiffWriter& U32(uint32_t v);
    BiffWriter& F64(double v);
    BiffWriter& Bytes(const std::string& text);
    // Ends the current record: its header goes before the data written
    // since the last record.
    BiffWriter& Record(uint16_t type);
    size_t Size() const { return out_.size() + pending_.size(); }
    size_t RecordStart() const { return out_.size(); }
    // Writes a 32-bit value into a record already written.
    void Patch32(size_t at, uint32_t v);
    void Patch16(size_t at, uint32_t v);
    const std::vector<uint8_t>& Data() const { return out_; }

private:
    std::vector<uint8_t> out_;
    std::vector<uint8_t> pending_;
};

// A cell as xlrd reads it.
struct XlrdCell {
    int type = 0;  // 1 text, 2 number, 3 date, 4 boolean, 5 error
    double number = 0;
    std::string text;
};
struct XlrdSheet {
    std::string name;
    int rows = 0;
    int columns = 0;
    std::map<std::pair<int, int>, XlrdCell> cells;
};
struct XlrdBook {
    bool ok = false;
    std::string problem;  // xlrd's complaint when it refused the file
    int version = 0;
    int datemode = 0;
    std::vector<XlrdSheet> sheets;
};
XlrdBook ReadWithXlrd(const fs::path& path);
// The output of xlrd.dump for the file.
std::string XlrdDump(const fs::path& path);

// A fresh host with a record bound, a scratch directory as drive C and the
// Windows records cleared; every test of Tabrin's reading code runs in one.
class TabrinTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The scratch directory and the Windows path of a file in it.
    const fs::path& Dir() const { return dir_; }
    static std::string WindowsPath(const std::string& name) { return "C:\\" + name; }
    // Copies a fixture into the scratch directory under its own name.
    std::string CopyFixture(const std::string& name);
    std::vector<std::string> History() const;
    void ClearHistory();

public:
    // The OLE alerts shown ("Tabrin Error" message boxes) and the warning
    // beeps sounded since the test began.
    static int OleAlerts();
    static int Beeps();

private:
    fs::path dir_;
};

// Gives every text column its points' texts, empty, for the loading loop
// to write.
void PrepareTextColumns(ColumnTable& columns);
// The text of a point of a text column ("<none>" when there is no such
// point).
std::string TextPoint(const ColumnInfo& column, int32_t point);

// Reads every cell of a sheet's used range with the load loop: per column,
// values (mode 1, doubles) or texts (mode 3), or converted dates (mode 2).
struct SheetContents {
    int32_t error = 0;
    int32_t firstRow = 0;
    int32_t firstColumn = 0;
    std::vector<std::vector<double>> numbers;     // [column][point]
    std::vector<std::vector<std::string>> texts;  // [column][point]
};
// maxRows limits the rows read (damaged files may claim 65536 of them);
// fromRow, when not -1, is the range's first row (counted from 0).
SheetContents LoadSheet(BiffStream& stream, const SheetInfo& sheet, int32_t mode,
                        int32_t extraFlags = 0, int32_t maxRows = INT32_MAX,
                        int32_t fromRow = -1);

// Detects the version, opens the stream and builds the catalog.
struct OpenWorkbook {
    int32_t error = 0;
    BiffStream stream;
    Catalog catalog;
    ~OpenWorkbook() { CloseBiffStream(stream); }
};
void Open(const std::string& windowsPath, OpenWorkbook& book, int32_t flags = 0);

struct FixtureCase {
    const char* file;
    int32_t version;
};

// "%.15g", as numbers are written into text columns.
std::string NumberText(double v);
// Equal bit for bit, or both NaN.
bool SameNumber(double a, double b);
// Seconds since 1904 of a serial date, by the rule stated independently.
double ExpectedSeconds(double days, bool date1904);
// Compares every cell of every sheet of an open workbook with xlrd's reading
// in the numeric, text and date modes; gives the number of cells compared.
// longLabels counts BIFF5 labels that xlrd cut at the end of their record.
size_t ExpectSameAsXlrd(OpenWorkbook& book, const XlrdBook& reference, int32_t version,
                        int& longLabels);

}  // namespace tabrin::test
