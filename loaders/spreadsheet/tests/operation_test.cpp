// The Tabrin operation as the host runs it: the command text through the
// host's command language into the plug-in, and the waves, output
// variables, history lines and table commands that come out.
#include "operation_fixture.h"

#include "biff_constants.h"
#include "workbook_builder.h"

#include <standin/waves.h>

#include <cmath>

namespace tabrin::test {
namespace {

// The host's error for a symbolic path it does not know.
constexpr int32_t kNoSuchSymbolicPath = 734;

TEST_F(TabrinOperationTest, TheGnumericWorkbookLoadsWithNamesFromItsFirstRow) {
    const std::string file = CopyFixture("gnumeric_biff5.xls");
    ASSERT_EQ(Run("Tabrin/W=1/O \"" + file + "\""), 0) << Dump();
    const XlrdBook reference = ReadWithXlrd(Dir() / "gnumeric_biff5.xls");
    ASSERT_TRUE(reference.ok);
    const XlrdSheet& sheet = reference.sheets.at(0);
    // Every column whose first row holds a text is a wave of that name
    // holding the column's numbers below it.
    int compared = 0;
    for (int c = 0; c < sheet.columns; ++c) {
        auto head = sheet.cells.find({0, c});
        auto first = sheet.cells.find({1, c});
        if (head == sheet.cells.end() || head->second.type != 1) continue;
        if (first == sheet.cells.end() || first->second.type != 2) continue;
        char name[256] = {};
        std::snprintf(name, sizeof name, "%s", head->second.text.c_str());
        RepairWaveNameForTest(name);
        standin::Wave* wave = standin::LookUpWave(name);
        ASSERT_NE(wave, nullptr) << name << "\n" << Dump();
        for (int r = 1; r < sheet.rows && r - 1 < wave->PointCount(); ++r) {
            auto cell = sheet.cells.find({r, c});
            if (cell == sheet.cells.end() || cell->second.type != 2) continue;
            EXPECT_EQ(float(wave->Real(r - 1)), float(cell->second.number)) << name << " row " << r;
            ++compared;
        }
    }
    EXPECT_GT(compared, 10);
    EXPECT_EQ(NumberVariable("V_flag"), double(WaveNameList().size()));
    EXPECT_EQ(StringVariable("S_fileName"), "gnumeric_biff5.xls");
}

TEST_F(TabrinOperationTest, AWorkbookWhoseNameHasLettersBeyondAsciiLoadsAsItsCopyDoes) {
    // The command text is the script's bytes (here UTF-8), which name the
    // machine's file; Latin-1 and Greek letters both.
    WriteSmallBook("plain.xls");
    ASSERT_EQ(Run("Tabrin/W=1/Q \"C:\\plain.xls\""), 0) << Dump();
    const std::vector<double> expected = WaveValues("x");
    ASSERT_EQ(expected, (std::vector<double>{1, 2, 3}));
    for (const std::string name : {"M\xC3\xA4.xls", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1.xls"}) {
        SCOPED_TRACE(name);
        fs::copy_file(Dir() / "plain.xls", Dir() / name, fs::copy_options::overwrite_existing);
        ASSERT_EQ(Run("Tabrin/W=1/O/Q \"C:\\" + name + "\""), 0) << Dump();
        EXPECT_EQ(WaveValues("x"), expected);
        EXPECT_EQ(StringVariable("S_fileName"), name);
    }
}

TEST_F(TabrinOperationTest, FlagsChooseTheRangeTypesNamesAndTable) {
    WriteSmallBook("small.xls");
    ASSERT_EQ(Run("Tabrin/R=(a2,c4)/D/T/N=col \"C:\\small.xls\""), 0) << Dump();
    EXPECT_EQ(WaveValues("col0"), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(WaveValues("col1"), (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(standin::LookUpWave("col0")->NumType(), kFloat64Wave);
    // The text column C is numeric here: its texts are blanks and it is too
    // short to keep.
    EXPECT_EQ(standin::LookUpWave("col2"), nullptr);
    EXPECT_TRUE(HasHistory("col2 not loaded, has less than 2 points"));
    EXPECT_EQ(StringVariable("S_waveNames"), "col0;col1;");
    EXPECT_EQ(NumberVariable("V_flag"), 2);
    EXPECT_EQ(TableCommands(), (std::vector<std::string>{"Edit col0, col1 as \"Small\""}));

    standin::TheHost().ClearHistory();
    ASSERT_EQ(Run("Tabrin/C=\"t\"/W=1/Q \"C:\\small.xls\""), 0) << Dump();
    standin::Wave* text = standin::LookUpWave("Label");
    ASSERT_NE(text, nullptr) << Dump();
    ASSERT_TRUE(text->IsText());
    EXPECT_EQ(text->Texts(), (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_NE(standin::LookUpWave("x"), nullptr);
    EXPECT_EQ(standin::LookUpWave("x")->Texts(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(StringVariable("S_waveNames"), "x;y;Label;");
    EXPECT_EQ(StringVariable("S_worksheetName"), "");
    EXPECT_TRUE(standin::TheHost().HistoryLines().empty()) << "/Q prints nothing";
}

TEST_F(TabrinOperationTest, NamesFromTheNamesRowAreMadeLegalAndApart) {
    auto cell = [](int row, int column, double v, const std::u16string& text = u"") {
        BuilderCell c;
        c.kind = text.empty() ? BuilderCell::Number : BuilderCell::Label;
        c.row = row;
        c.column = column;
        c.number = v;
        c.text = text;
        return c;
    };
    BuilderBook book;
    BuilderSheet sheet;
    sheet.name = "Names";
    sheet.cells = {cell(0, 0, 0, u"Temp"), cell(0, 1, 0, u"temp"), cell(0, 2, 0, u"1st run"),
                   cell(1, 0, 1),          cell(1, 1, 2),          cell(1, 2, 3),
                   cell(2, 0, 4),          cell(2, 1, 5),          cell(2, 2, 6)};
    book.sheets.push_back(sheet);
    WriteCompoundDocument(Dir() / "sheet_names.xls", {{"Workbook", BuildWorkbook(book)}});
    // A text wave holds the first name: a numeric column cannot overwrite
    // it, even with /O.
    ASSERT_EQ(Run("Make/T/N=2 Temp"), 0);
    ASSERT_EQ(Run("Tabrin/W=1/O/T \"C:\\sheet_names.xls\""), 0) << Dump();
    EXPECT_TRUE(standin::LookUpWave("Temp")->IsText());
    EXPECT_EQ(WaveValues("Temp0"), (std::vector<double>{1, 4}));
    EXPECT_EQ(WaveValues("B_temp"), (std::vector<double>{2, 5}));
    EXPECT_EQ(WaveValues("X1st_run"), (std::vector<double>{3, 6}));
    EXPECT_TRUE(HasHistory("Name conflict making temp, name changed to B_temp"));
    EXPECT_TRUE(HasHistory("Name conflict making Temp, name changed to Temp0"));
    EXPECT_EQ(TableCommands(),
              (std::vector<std::string>{"Edit Temp0, B_temp, X1st_run as \"Names\""}));
}

TEST_F(TabrinOperationTest, NumberedNamesThatWouldNotFitANameAreRefusedBeforeAnyWaveIsMade) {
    WriteSmallBook("small.xls");
    // 30 characters and one digit fit; 31 and a digit would be cut to one
    // name for every column.
    const std::string fits(30, 'b'), cut(31, 'c');
    ASSERT_EQ(Run("Tabrin/R=(a2,c4)/N=" + fits + " \"C:\\small.xls\""), 0) << Dump();
    EXPECT_EQ(WaveValues(fits + "1"), (std::vector<double>{10, 20, 30})) << Dump();
    EXPECT_EQ(Run("Tabrin/R=(a2,c4)/N=" + cut + " \"C:\\small.xls\""), 10004) << Dump();
    EXPECT_EQ(standin::LookUpWave(cut), nullptr);
    EXPECT_EQ(standin::LookUpWave(cut.substr(0, 30) + "0"), nullptr);
}

TEST_F(TabrinOperationTest, ARangeOfTheNamesRowAloneLoadsNoValuesAndReadsNothingOutsideIt) {
    // The columns have no values under their names: nothing is copied
    // from a block they do not have.
    fs::copy_file(fs::path(TABRIN_FIXTURES) / "../../../../examples/data/tabrin_demo.xls", Dir() / "demo.xls");
    ASSERT_EQ(Run("Tabrin/W=1/R=(A1,C1) \"C:\\demo.xls\""), 0) << Dump();
    EXPECT_TRUE(HasHistory("Time not loaded, has less than 2 points")) << Dump();
    ASSERT_EQ(Run("Tabrin/O/K=0/W=1/R=(A1,C1) \"C:\\demo.xls\""), 0) << Dump();
}

TEST_F(TabrinOperationTest, ANamesRowBeyondTheSheetLeavesTheDefaultNamesAndTheLoadGoesOn) {
    // The demo workbook (BIFF8, written by Gnumeric) and the same cells as
    // an Excel 2.1 worksheet (BIFF2): a names row 50 lies beyond both.
    fs::copy_file(fs::path(TABRIN_FIXTURES) / "../../../../examples/data/tabrin_demo.xls", Dir() / "demo.xls");
    fs::copy_file(FixturePath("biff2_demo.xls"), Dir() / "demo2.xls");
    const double times[] = {0, 1.5, 3, 4.5}, temperatures[] = {20.5, 21.25, 19.75, 22};
    for (const char* file : {"demo.xls", "demo2.xls"}) {
        SCOPED_TRACE(file);
        standin::TheHost().ClearHistory();
        ASSERT_EQ(Run(std::string("Tabrin/W=50 \"C:\\") + file + "\""), 0) << Dump();
        EXPECT_TRUE(HasHistory("name row not defined")) << Dump();
        // Column A's first point is its heading, a text in a numeric column.
        const std::vector<double> a = WaveValues("ColumnA"), b = WaveValues("ColumnB");
        ASSERT_EQ(a.size(), 5u) << Dump();
        ASSERT_EQ(b.size(), 5u) << Dump();
        EXPECT_TRUE(std::isnan(a[0]));
        EXPECT_EQ(std::vector<double>(a.begin() + 1, a.end()), std::vector<double>(times, times + 4));
        EXPECT_EQ(std::vector<double>(b.begin() + 1, b.end()),
                  std::vector<double>(temperatures, temperatures + 4));
        EXPECT_TRUE(HasHistory("ColumnC not loaded, has less than 2 points"));
        EXPECT_EQ(StringVariable("S_waveNames"), "ColumnA;ColumnB;");
        EXPECT_EQ(NumberVariable("V_flag"), 2);
        Run("KillWaves ColumnA, ColumnB");
    }
}

TEST_F(TabrinOperationTest, TypesRowsRangesAndNamesRowsBelowTheFirstRowOfTheDemoWorkbook) {
    // The demo workbook was written by Gnumeric, whose DBCELL records do not
    // point at the rows' cells: rows below the first are found all the same.
    fs::copy_file(fs::path(TABRIN_FIXTURES) / "../../../../examples/data/tabrin_demo.xls", Dir() / "demo.xls");
    const std::vector<std::string> sites = {"north", "south", "east", "west"};
    for (int row = 2; row <= 5; ++row) {
        const std::string command = "Tabrin/O/W=1/C=" + std::to_string(row) + " \"C:\\demo.xls\"";
        SCOPED_TRACE(command);
        ASSERT_EQ(Run(command), 0) << Dump();
        EXPECT_EQ(StringVariable("S_waveNames"), "Time;Temp;Site;") << Dump();
        standin::Wave* site = standin::LookUpWave("Site");
        ASSERT_NE(site, nullptr) << Dump();
        ASSERT_TRUE(site->IsText());
        EXPECT_EQ(site->Texts(), sites);
        EXPECT_EQ(WaveValues("Temp"), (std::vector<double>{20.5, 21.25, 19.75, 22}));
        Run("KillWaves Time, Temp, Site");
    }
    struct Case {
        const char* flags;
        std::vector<double> a;
        std::vector<double> b;
    } cases[] = {
        {"/R=(A3,B5)", {1.5, 3, 4.5}, {21.25, 19.75, 22}},
        {"/R=(A4,B5)", {3, 4.5}, {19.75, 22}},
        {"/R=(A2,B5)", {0, 1.5, 3, 4.5}, {20.5, 21.25, 19.75, 22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        ASSERT_EQ(Run(std::string("Tabrin/O") + c.flags + " \"C:\\demo.xls\""), 0) << Dump();
        EXPECT_EQ(WaveValues("ColumnA"), c.a) << Dump();
        EXPECT_EQ(WaveValues("ColumnB"), c.b) << Dump();
    }
    // Row 3 as the names row: its numbers give no names, so the columns keep
    // the default ones, and the load starts below it.
    ASSERT_EQ(Run("Tabrin/O/W=3/R=(A3,B5) \"C:\\demo.xls\""), 0) << Dump();
    EXPECT_EQ(WaveValues("ColumnA"), (std::vector<double>{1.5, 3, 4.5})) << Dump();
}

TEST_F(TabrinOperationTest, CommandErrorsComeBeforeTheFileIsRead) {
    WriteSmallBook("small.xls");
    struct Case {
        const char* command;
        int32_t result;
    } cases[] = {
        {"Tabrin/S=\"abcdefghijklmnopqrstuvwxyz012345\" \"C:\\small.xls\"", 10012},
        {"Tabrin/R=(A0,B2) \"C:\\small.xls\"", 10007},
        {"Tabrin/R=(A1,IW1) \"C:\\small.xls\"", 10007},
        {"Tabrin/R=(B2,A1) \"C:\\small.xls\"", 10015},
        {"Tabrin/R=A1 \"C:\\small.xls\"", 98},
        {"Tabrin/R=(A1,B2 \"C:\\small.xls\"", 79},
        {"Tabrin/K \"C:\\small.xls\"", 11},
        {"Tabrin/A= \"C:\\small.xls\"", 10004},
        {"Tabrin/X \"C:\\small.xls\"", 9},
        {"Tabrin/S=\"Other\" \"C:\\small.xls\"", 10013},
        {"Tabrin/C=\"0N\" \"C:\\small.xls\"", 10029},
        {"Tabrin/C=9 \"C:\\small.xls\"", 10028},
        {"Tabrin/W=NaN \"C:\\small.xls\"", 716},
        {"Tabrin/K=NaN \"C:\\small.xls\"", 716},
        {"Tabrin/V=NaN \"C:\\small.xls\"", 716},
        {"Tabrin/B=NaN \"C:\\small.xls\"", 716},
        {"Tabrin/C=NaN \"C:\\small.xls\"", 716},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.command), c.result) << c.command;
    }
    // The ranges the flag accepts at its limits.
    EXPECT_EQ(Run("Tabrin/R=(A1,IV65536)/Q \"C:\\small.xls\""), 0) << Dump();
}

TEST_F(TabrinOperationTest, AFailedLoadLeavesNothingLoadedInTheOutputVariables) {
    WriteSmallBook("small.xls");
    ASSERT_EQ(Run("Tabrin/Q \"C:\\small.xls\""), 0);
    EXPECT_EQ(NumberVariable("V_flag"), 2);
    // A sheet that is not there is found missing after the variables were
    // reset.
    ASSERT_EQ(Run("Tabrin/S=\"Missing\" \"C:\\small.xls\""), kSheetNotFound);
    EXPECT_EQ(NumberVariable("V_flag"), 0);
    EXPECT_EQ(StringVariable("S_waveNames"), "");
}

TEST_F(TabrinOperationTest, AMissingFileOpensTheFileDialogAndACancelEndsQuietly) {
    standin::win32::AnswerOpenFile(standin::win32::FileAnswer::Cancel());
    EXPECT_EQ(Run("Tabrin \"C:\\nothing.xls\""), -1);
    ASSERT_EQ(standin::win32::FileDialogs().size(), 1u);
    EXPECT_EQ(standin::win32::FileDialogs()[0].title, "Looking for an Excel worksheet or workbook file");
    EXPECT_EQ(standin::win32::FileDialogs()[0].filters,
              (std::vector<std::pair<std::string, std::string>>{{"Excel Files (*.xls)", "*.xls"},
                                                                {"All Files (*.*)", "*.*"}}));
    EXPECT_FALSE(HasHistory("Excel"));
}

TEST_F(TabrinOperationTest, AFileNamedWithinASymbolicPathLoadsFromItsFolder) {
    fs::create_directories(Dir() / "data");
    WriteSmallBook("data/small.xls");
    ASSERT_EQ(standin::TheHost().Files().AddSymbolicPath("data", "C:\\data", true), 0);
    ASSERT_EQ(Run("Tabrin/P=data/Q \"small.xls\""), 0) << Dump();
    EXPECT_EQ(NumberVariable("V_flag"), 2);
    EXPECT_EQ(StringVariable("S_fileName"), "small.xls");
    EXPECT_NE(StringVariable("S_path"), "<none>");
    // An unknown symbolic path ends the command with the host's error.
    EXPECT_EQ(Run("Tabrin/P=nowhere \"small.xls\""), kNoSuchSymbolicPath);
}

TEST_F(TabrinOperationTest, DamagedWorkbooksEndTheCommandWithAnErrorOrLoadWhatIsThere) {
    const std::vector<uint8_t> whole = ReadFileBytes(FixturePath("gnumeric_biff5.xls"));
    const std::vector<uint8_t> stream = ReadCompoundStream(FixturePath("gnumeric_biff5.xls"), "Book");
    ASSERT_FALSE(stream.empty());
    int failures = 0;
    for (size_t cut : {size_t(0), size_t(100), whole.size() / 2, whole.size() - 1}) {
        WriteFileBytes(Dir() / "cut.xls", std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)));
        failures += Run("Tabrin/Q \"C:\\cut.xls\"") != 0;
    }
    // The workbook stream cut or with a byte changed here and there, as a
    // compound document that opens.
    for (size_t cut : {stream.size() / 4, stream.size() / 2, stream.size() - 3}) {
        WriteCompoundDocument(Dir() / "cut.xls",
                              {{"Book", std::vector<uint8_t>(stream.begin(), stream.begin() + long(cut))}});
        failures += Run("Tabrin/Q/W=1/C=\"T\" \"C:\\cut.xls\"") != 0;
    }
    for (size_t at = 7; at < stream.size(); at += stream.size() / 9) {
        std::vector<uint8_t> changed = stream;
        changed[at] ^= 0xA5;
        WriteCompoundDocument(Dir() / "cut.xls", {{"Book", changed}});
        Run("Tabrin/Q/T \"C:\\cut.xls\"");
    }
    EXPECT_GE(failures, 4) << "the files cut short of their first sheet fail";
}

TEST_F(TabrinOperationTest, WithoutSTheFirstSheetThatIsNoChartLoadsAndAChartWithoutDimensionsHindersNone) {
    auto numbers = [](std::initializer_list<double> values) {
        std::vector<BuilderCell> cells;
        int row = 0;
        for (double v : values) {
            BuilderCell c;
            c.kind = BuilderCell::Number;
            c.row = row++;
            c.number = v;
            cells.push_back(c);
        }
        return cells;
    };
    BuilderSheet chart;
    chart.name = "Chart1";
    chart.sheetType = 2;
    chart.cells = numbers({100, 101, 102});  // the series' cached values
    BuilderSheet sheet;
    sheet.name = "Sheet1";
    sheet.cells = numbers({1, 2, 3});
    // The chart first: a command without /S loads the worksheet; the chart
    // still loads by its name.
    BuilderBook chartFirst;
    chartFirst.sheets = {chart, sheet};
    WriteCompoundDocument(Dir() / "charts.xls", {{"Workbook", BuildWorkbook(chartFirst)}});
    ASSERT_EQ(Run("Tabrin/N=a/Q \"C:\\charts.xls\""), 0) << Dump();
    EXPECT_EQ(WaveValues("a0"), (std::vector<double>{1, 2, 3}));
    ASSERT_EQ(Run("Tabrin/N=b/Q/S=\"Chart1\" \"C:\\charts.xls\""), 0) << Dump();
    EXPECT_EQ(WaveValues("b0"), (std::vector<double>{100, 101, 102}));

    // The chart last, its records without DIMENSIONS (as a chart sheet's
    // may be): the worksheet loads, with /S and without; the chart is a
    // sheet without cells.
    BuilderBook chartLast;
    chartLast.sheets = {sheet, chart};
    std::vector<uint8_t> stream = BuildWorkbook(chartLast);
    size_t at = 0, bofs = 0;
    for (; at + 4 <= stream.size(); at += 4 + size_t(stream[at + 2] | stream[at + 3] << 8)) {
        const uint16_t type = uint16_t(stream[at] | stream[at + 1] << 8);
        bofs += IsBof(type) ? 1 : 0;
        if (bofs == 3 && type == kDimensions) break;
    }
    ASSERT_LT(at, stream.size());
    stream.erase(stream.begin() + long(at), stream.begin() + long(at + 4 + size_t(stream[at + 2])));
    WriteCompoundDocument(Dir() / "chart_last.xls", {{"Workbook", stream}});
    ASSERT_EQ(Run("Tabrin/N=c/Q \"C:\\chart_last.xls\""), 0) << Dump();
    EXPECT_EQ(WaveValues("c0"), (std::vector<double>{1, 2, 3}));
    ASSERT_EQ(Run("Tabrin/N=d/Q/S=\"Sheet1\" \"C:\\chart_last.xls\""), 0) << Dump();
    EXPECT_EQ(WaveValues("d0"), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Run("Tabrin/N=e/Q/S=\"Chart1\" \"C:\\chart_last.xls\""), kEmptyRange) << Dump();
}

TEST_F(TabrinOperationTest, ATextThatIsANumberGivesTheSameValueInBiff5AndBiff8) {
    // Column A holds the texts 12, abc and 1e3 (BIFF5 LABEL records, BIFF8
    // shared strings), column B numbers; each command gives column A the
    // same points in both versions.
    for (int version : {5, 8}) {
        BuilderBook book;
        book.version = version;
        BuilderSheet sheet;
        sheet.name = "Texts";
        const char16_t* texts[] = {u"12", u"abc", u"1e3"};
        for (int row = 0; row < 3; ++row) {
            BuilderCell text;
            text.row = row;
            if (version == 8) {
                BuilderString s;
                s.text = texts[row];
                book.sharedStrings.push_back(s);
                text.kind = BuilderCell::SharedText;
                text.rk = uint32_t(row);
            } else {
                text.kind = BuilderCell::Label;
                text.text = texts[row];
            }
            BuilderCell number;
            number.row = row;
            number.column = 1;
            number.number = row + 0.5;
            sheet.cells.push_back(text);
            sheet.cells.push_back(number);
        }
        book.sheets.push_back(sheet);
        const std::string name = "texts" + std::to_string(version) + ".xls";
        WriteCompoundDocument(Dir() / name, {{version == 8 ? "Workbook" : "Book", BuildWorkbook(book)}});
        const double nan = std::nan("");
        // Serial days 12 and 1000 of the 1900 date base, in seconds since 1904.
        const double day12 = (12 - 1461) * 86400.0, day1000 = (1000 - 1462) * 86400.0;
        struct Case {
            const char* types;
            std::vector<double> column;
        } cases[] = {
            {"N", {nan, nan, nan}},
            {"D", {day12, nan, day1000}},
            {"1N", {12, nan, 1000}},
            {"1n1t", {12, nan, 1000}},
            {"1D1N", {day12, nan, day1000}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(name + " /C=" + c.types);
            ASSERT_EQ(Run(std::string("Tabrin/O/V=0/D/N=t/C=\"") + c.types + "\" \"C:\\\\" + name + "\""), 0) << Dump();
            const std::vector<double> got = WaveValues("t0");
            ASSERT_EQ(got.size(), c.column.size());
            for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(SameNumber(got[i], c.column[i])) << i << ": " << got[i];
        }
    }
}

TEST_F(TabrinOperationTest, TheRecordDumpSetsNoVariable) {
    const std::string file = CopyFixture("libreoffice.xls");
    ASSERT_EQ(Run("Tabrin/B=-1 \"" + file + "\""), 0);
    EXPECT_TRUE(HasHistory("BOF", true));
    EXPECT_FALSE(HasVariable("V_flag"));
}

}  // namespace
}  // namespace tabrin::test
