// The Tabrin plug-in in a fresh host.
#include "operation_fixture.h"

#include "workbook_builder.h"

#include <orvik/object_names.h>
#include <standin/data_folder.h>
#include <standin/waves.h>

#include <unistd.h>

#include <cstring>
#include <sstream>

namespace tabrin::test {

// Each test gets a reset host, cleared win32 records and answers, an empty scratch directory
// mapped as drive C, and a newly loaded plug-in; TearDown undoes this.
void TabrinOperationTest::SetUp() {
    standin::TheHost().Reset();
    standin::win32::ClearRecords();
    standin::win32::ClearAnswers();
    static int serial = 0;
    // The process ID keeps test programs running at once apart, and the serial keeps tests of one
    // process apart: the second test of process 4711 gets tabrin_op_4711_2.
    dir_ = fs::temp_directory_path() /
           ("tabrin_op_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    // Process IDs are reused, so a directory left by an earlier run may already have this name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    standin::win32::MapDrive('C', dir_.string());
    plugin_ = &standin::TheHost().Load("tabrin", ORVIK_PLUGIN_DIR);
    // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
    ASSERT_EQ(plugin_->startupResult, 0);
}

void TabrinOperationTest::TearDown() {
    // This must precede ClearAnswers, which drops what is being counted. EXPECT rather than ASSERT
    // lets the cleanup below run after a failure.
    EXPECT_EQ(standin::win32::PendingAnswers(), 0u) << "an answer was not taken";
    standin::win32::ClearAnswers();
    standin::TheHost().Reset();
    standin::win32::UnmapDrives();
    fs::remove_all(dir_);
}

// The file goes into the scratch directory, but the result is its path on drive C, ready to be
// quoted in a command.
std::string TabrinOperationTest::CopyFixture(const std::string& name) {
    fs::copy_file(FixturePath(name), dir_ / name, fs::copy_options::overwrite_existing);
    return "C:\\" + name;
}

// The name may include a folder, as in data/small.xls, which the test must create first.
void TabrinOperationTest::WriteSmallBook(const std::string& name) {
    auto number = [](int row, int column, double v) {
        BuilderCell c;
        c.kind = BuilderCell::Number;
        c.row = row;
        c.column = column;
        c.number = v;
        return c;
    };
    auto label = [](int row, int column, const std::u16string& text) {
        BuilderCell c;
        c.kind = BuilderCell::Label;
        c.row = row;
        c.column = column;
        c.text = text;
        return c;
    };
    // Column C's texts are shared strings, as spreadsheet programs write
    // them.
    auto shared = [](int row, int column, uint32_t index) {
        BuilderCell c;
        c.kind = BuilderCell::SharedText;
        c.row = row;
        c.column = column;
        // For a shared text, rk carries the index into the book's sharedStrings.
        c.rk = index;
        return c;
    };
    BuilderBook book;
    // The order matters: column C refers to these by position, 0 for Label up to 3 for c.
    for (const char16_t* text : {u"Label", u"a", u"b", u"c"}) {
        BuilderString s;
        s.text = text;
        book.sharedStrings.push_back(s);
    }
    BuilderSheet sheet;
    sheet.name = "Small";
    sheet.cells = {label(0, 0, u"x"),   label(0, 1, u"y"),    shared(0, 2, 0),
                   number(1, 0, 1),     number(1, 1, 10),     shared(1, 2, 1),
                   number(2, 0, 2),     number(2, 1, 20),     shared(2, 2, 2),
                   number(3, 0, 3),     number(3, 1, 30),     shared(3, 2, 3)};
    book.sheets.push_back(sheet);
    WriteCompoundDocument(dir_ / name, {{"Workbook", BuildWorkbook(book)}});
}

int32_t TabrinOperationTest::Run(const std::string& command) {
    return standin::TheHost().Execute(command).code;
}

std::string TabrinOperationTest::Dump() const {
    std::ostringstream out;
    out << "history:\n";
    for (const std::string& line : standin::TheHost().HistoryLines()) out << "  | " << line << "\n";
    out << "requests:\n";
    for (const auto& entry : standin::TheHost().RequestLog())
        out << "  " << entry.code << " -> " << entry.result << " " << entry.note << "\n";
    return out.str();
}

bool TabrinOperationTest::HasHistory(const std::string& line, bool anywhere) const {
    for (const std::string& l : standin::TheHost().HistoryLines())
        if (anywhere ? l.find(line) != std::string::npos : l == line) return true;
    return false;
}

// A missing variable and a string variable both give -12345, so a comparison fails without a null
// pointer being read.
double TabrinOperationTest::NumberVariable(const std::string& name) const {
    standin::Variable* v = standin::TheHost().CurrentFolder().FindVariable(name);
    return v != nullptr && v->IsNumeric() ? v->real : -12345;
}

// The marker keeps a missing or numeric variable distinct from an empty string, which S_waveNames
// holds after a failed load.
std::string TabrinOperationTest::StringVariable(const std::string& name) const {
    standin::Variable* v = standin::TheHost().CurrentFolder().FindVariable(name);
    return v != nullptr && !v->IsNumeric() ? v->text : "<none>";
}

bool TabrinOperationTest::HasVariable(const std::string& name) const {
    return standin::TheHost().CurrentFolder().FindVariable(name) != nullptr;
}

// A missing wave gives an empty vector, so an empty result does not show that the wave exists.
std::vector<double> TabrinOperationTest::WaveValues(const std::string& name) const {
    standin::Wave* w = standin::LookUpWave(name);
    return w != nullptr ? w->Values() : std::vector<double>{};
}

std::vector<std::string> TabrinOperationTest::WaveNameList() const {
    std::vector<std::string> names;
    std::istringstream list(StringVariable("S_waveNames"));
    std::string name;
    // The list ends in a separator: "col0;col1;" gives two names, and empty pieces are dropped.
    while (std::getline(list, name, ';'))
        if (!name.empty()) names.push_back(name);
    return names;
}

std::vector<std::string> TabrinOperationTest::TableCommands() const {
    return standin::TheHost().WindowCommands();
}

// The repair changes the caller's buffer in place.
void RepairWaveNameForTest(char* name) { RepairWaveName(name, 0); }

}  // namespace tabrin::test
