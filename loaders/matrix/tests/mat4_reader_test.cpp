// The level-4 reader (/D=0) on files written by scipy.io.savemat and on the
// synthesised big-endian twins and VAX files.
#include "marvo_errors.h"
#include "test_support.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace marvo::testing {
namespace {

class Mat4ReaderTest : public MarvoTest {
protected:
    // Element (r, c) of the 3 x 4 fixture matrix a.
    static double A(int r, int c) { return 10.0 * r + c + 0.5; }

    // A copy of a fixture with one 32-bit header field of the first matrix
    // replaced (field 0 type, 1 rows, 2 columns, 3 imagf, 4 namlen).
    std::string Patched(const std::string& fixture, int field, int32_t value, size_t extra = 0) {
        auto bytes = FixtureBytes(fixture);
        // The header is five 32-bit numbers from byte 0, so field 3 lands at byte 12. The value is
        // written in the machine's order, so the fixture must be a little-endian file for it to be
        // read back as meant.
        std::memcpy(bytes.data() + 4 * field, &value, 4);
        bytes.resize(bytes.size() + extra, 0xAB);
        return WriteScratch("patched.mat", bytes);
    }
};

// Element (r, c) is 10 r + c + 0.5, so wave a1 holds 1.5, 11.5 and 21.5. A mix-up of rows and
// columns would show at once in the values.
TEST_F(Mat4ReaderTest, A3x4MatrixGivesFourColumnWavesOfThreePoints) {
    ASSERT_EQ(Run("/D=0/O \"F:m4-double.mat\""), 0);
    ASSERT_EQ(host->WaveNames(), (std::vector<std::string>{"a0", "a1", "a2", "a3"}));
    for (int c = 0; c < 4; ++c) {
        const FakeWave* w = &host->waves[size_t(c)];
        EXPECT_EQ(w->numType, 4);
        EXPECT_EQ(w->Values(), (std::vector<double>{A(0, c), A(1, c), A(2, c)}));
    }
    // V1_Flag counts the matrix once although it was split, and V2_Flag counts its four waves.
    // V3_Flag and V4_Flag count numeric and string variables, of which this file has none.
    EXPECT_EQ(Number("V1_Flag"), 1);
    EXPECT_EQ(Number("V2_Flag"), 4);
    EXPECT_EQ(Number("V3_Flag"), 0);
    EXPECT_EQ(Number("V4_Flag"), 0);
    EXPECT_EQ(Text("S_waveNames"), "a0;a1;a2;a3;");
    EXPECT_EQ(Text("S_Filename"), "m4-double.mat");
}

TEST_F(Mat4ReaderTest, OrientationFlagsGiveThePartsShapes) {
    struct Case {
        const char* flags;
        std::vector<std::vector<int32_t>> shapes;
    };
    // The 3 x 4 matrix has twelve elements in every case: four columns of 3, three rows of 4, one
    // wave of 12, or one matrix wave as stored or with its sizes swapped.
    const Case cases[] = {
        {"", {{3}, {3}, {3}, {3}}},
        {"/R", {{4}, {4}, {4}}},
        {"/M=1", {{12}}},
        {"/M=2", {{3, 4}}},
        {"/M=3", {{4, 3}}},
    };
    for (const Case& c : cases) {
        // Waves left from the previous flags would otherwise be listed among this round's shapes.
        host->Clear();
        ASSERT_EQ(Run(std::string("/D=0/O") + c.flags + " \"F:m4-double.mat\""), 0) << c.flags;
        std::vector<std::vector<int32_t>> shapes;
        for (const FakeWave& w : host->waves) shapes.push_back(w.sizes);
        EXPECT_EQ(shapes, c.shapes) << c.flags;
    }
}

TEST_F(Mat4ReaderTest, RowsWholeMatrixAndTransposedWavesHoldTheRightElements) {
    ASSERT_EQ(Run("/D=0/O/R \"F:m4-double.mat\""), 0);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(host->waves[size_t(r)].Values(),
                  (std::vector<double>{A(r, 0), A(r, 1), A(r, 2), A(r, 3)}));
    host->Clear();
    ASSERT_EQ(Run("/D=0/O/M=1 \"F:m4-double.mat\""), 0);
    // The file stores columns one after another: 0.5, 10.5, 20.5, then 1.5 and so on. /M=1 and
    // /M=2 therefore hold the same sequence and differ only in the wave's sizes.
    std::vector<double> columnMajor;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r) columnMajor.push_back(A(r, c));
    EXPECT_EQ(host->waves[0].Values(), columnMajor);
    host->Clear();
    ASSERT_EQ(Run("/D=0/O/M=2 \"F:m4-double.mat\""), 0);
    EXPECT_EQ(host->waves[0].Values(), columnMajor);
    EXPECT_EQ(host->HistoryText().find("Created wave a, data length: (3,4)\r") != std::string::npos, true);
    host->Clear();
    ASSERT_EQ(Run("/D=0/O/M=3 \"F:m4-double.mat\""), 0);
    // Transposed, the sequence runs along the rows of a instead: 0.5, 1.5, 2.5, 3.5, then 10.5.
    std::vector<double> transposed;  // 4 x 3, column-major: the rows of a
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) transposed.push_back(A(r, c));
    EXPECT_EQ(host->waves[0].Values(), transposed);
}

TEST_F(Mat4ReaderTest, WithoutOverwriteTheHostsConflictHandlingNamesTheWaves) {
    ASSERT_EQ(Run("/D=0 \"F:m4-double.mat\""), 0);
    // With /O the columns are named a0 to a3 by the reader. Without it the first column takes the
    // plain name a, and the next one, finding it in use, is renamed a0 by the host, so all the
    // numbers sit one column later.
    EXPECT_EQ(host->WaveNames(), (std::vector<std::string>{"a", "a0", "a1", "a2"}));
    EXPECT_NE(host->HistoryText().find("Wave 'a' changed to 'a0' because of a conflict.\r"),
              std::string::npos);
}

TEST_F(Mat4ReaderTest, ABigEndianTwinLoadsAtOnceAndALittleEndianFileAfterOneRetry) {
    // Each command starts with byte reversal: the big-endian file is read
    // straight away, the little-endian one after one move back over its
    // first header; /B starts in the machine's (little-endian) order.
    struct Case { const char* command; int retries; };
    const Case cases[] = {
        {"/D=0/O \"F:m4-double.mat\"", 1},
        {"/D=0/O \"F:m4-double-be.mat\"", 0},
        {"/D=0/O/B \"F:m4-double.mat\"", 0},
        {"/D=0/O/B \"F:m4-double-be.mat\"", 1},
        {"/D=0/O \"F:m4-kinds.mat\"", 1},
        {"/D=0/O \"F:m4-kinds-be.mat\"", 0},
    };
    for (const Case& c : cases) {
        host->Clear();
        ASSERT_EQ(Run(c.command), 0) << c.command;
        int retries = 0;
        // A retry moves the file position back over the header just read, five numbers of four
        // bytes, so each move of -20 counts as one. The second case expects none after the first
        // expected one, which holds only because Clear() also empties the list of moves.
        for (int32_t move : host->positionMoves) retries += move == -20;
        EXPECT_EQ(retries, c.retries) << c.command;
    }
    // Both files give the same objects.
    auto load = [&](const char* fixture) {
        host->Clear();
        EXPECT_EQ(Run(std::string("/D=0/O/M=2 \"F:") + fixture + "\""), 0);
        // Each wave and variable becomes one line of text, so a single comparison of two lists
        // covers names, values and strings. S_Filename is left out because it is bound to differ
        // between the two files.
        std::vector<std::string> objects;
        for (const FakeWave& w : host->waves) {
            std::string line = w.name + ":";
            for (double v : w.Values()) line += " " + std::to_string(v);
            for (const std::string& t : w.texts) line += " " + t;
            objects.push_back(line);
        }
        for (const auto& [name, v] : host->variables)
            if (name != "S_Filename")
                objects.push_back(name + "=" + std::to_string(v.real) + "," +
                                  std::to_string(v.imaginary) + "," + v.text);
        return objects;
    };
    // The waves are c, u, i, k, l, f and the empty e. The variables are x, q, s0, s1 and w. The
    // outputs are the four V flags and S_waveNames.
    auto little = load("m4-kinds.mat");
    EXPECT_EQ(little.size(), 17u);  // 7 waves, 5 variables, the 5 outputs
    EXPECT_EQ(load("m4-kinds-be.mat"), little);
}

// The real x and the complex q become variables of different kinds, and V3_Flag counts both.
TEST_F(Mat4ReaderTest, A1x1MatrixBecomesANumericVariable) {
    ASSERT_EQ(Run("/D=0 \"F:m4-kinds.mat\""), 0);
    EXPECT_EQ(host->variables["x"].kind, FakeVariable::Numeric);
    EXPECT_EQ(host->variables["x"].real, 2.5);
    EXPECT_EQ(host->variables["q"].kind, FakeVariable::Complex);
    EXPECT_EQ(host->variables["q"].real, 1.5);
    EXPECT_EQ(host->variables["q"].imaginary, -2.0);
    EXPECT_NE(host->HistoryText().find("Loading variable x\r"), std::string::npos);
    EXPECT_NE(host->HistoryText().find("Loading complex variable q\r"), std::string::npos);
    EXPECT_EQ(Number("V3_Flag"), 2);
}

TEST_F(Mat4ReaderTest, VSkipsNumericVariablesWithANote) {
    ASSERT_EQ(Run("/D=0/V \"F:m4-kinds.mat\""), 0);
    // count() looks a name up without adding it, whereas operator[] would create the very variable
    // that must be absent.
    EXPECT_EQ(host->variables.count("x"), 0u);
    EXPECT_EQ(host->variables.count("q"), 0u);
    EXPECT_NE(host->HistoryText().find("Skipping variable x\r"), std::string::npos);
    EXPECT_EQ(Number("V3_Flag"), 0);
    EXPECT_NE(host->Wave("c0"), nullptr);  // the data after them still load
}

// Each row of a text matrix is one string, read across the columns, so the 2 x 5 matrix s gives s0
// and s1. V4_Flag is 3 because w adds one more.
TEST_F(Mat4ReaderTest, A2x5TextMatrixGivesTwoStringVariablesOfFiveCharacters) {
    ASSERT_EQ(Run("/D=0 \"F:m4-kinds.mat\""), 0);
    EXPECT_EQ(Text("s0"), "hello");
    EXPECT_EQ(Text("s1"), "world");
    EXPECT_EQ(Text("w"), "abcde");  // one row keeps the matrix's own name
    EXPECT_EQ(Number("V4_Flag"), 3);
    EXPECT_NE(host->HistoryText().find("Loading string matrix s; rows: 2; columns: 5\r"),
              std::string::npos);
    EXPECT_NE(host->HistoryText().find("Data length: 2, strings: s0, s1\r"), std::string::npos);
}

TEST_F(Mat4ReaderTest, S3MakesTextWavesAndS1SkipsText) {
    // With /S=3 the rows of s become the points of one text wave that keeps the matrix's name, so
    // no numbered s0 and s1 are needed.
    ASSERT_EQ(Run("/D=0/S=3 \"F:m4-kinds.mat\""), 0);
    const FakeWave* s = host->Wave("s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->texts, (std::vector<std::string>{"hello", "world"}));
    EXPECT_NE(host->HistoryText().find("Data length: 2, text wave: s\r"), std::string::npos);
    host->Clear();
    // Here /S stands without a number and has the effect of skipping text: neither a wave nor
    // string variables may appear, only the note.
    ASSERT_EQ(Run("/D=0/S \"F:m4-kinds.mat\""), 0);
    EXPECT_EQ(host->Wave("s"), nullptr);
    EXPECT_EQ(host->variables.count("s0"), 0u);
    EXPECT_NE(host->HistoryText().find("Skipping string matrix s\r"), std::string::npos);
}

TEST_F(Mat4ReaderTest, EveryPrecisionLoadsTheValuesScipyReads) {
    for (const char* fixture : {"m4-kinds.mat", "m4-kinds-be.mat", "m4-double.mat"}) {
        host->Clear();
        // /M=2 and /S=3 keep each matrix whole in one wave under its own name, so a reference can
        // be found by name and compared in the file's order.
        ASSERT_EQ(Run(std::string("/D=0/O/M=2/S=3 \"F:") + fixture + "\""), 0) << fixture;
        const auto references = ReadReference(fixture);
        ASSERT_FALSE(references.empty()) << fixture;
        for (const ReferenceArray& ref : references) {
            if (ref.real.size() == 1) continue;  // variables, checked above
            SCOPED_TRACE(std::string(fixture) + " " + ref.name);
            const FakeWave* w = host->Wave(ref.name);
            ASSERT_NE(w, nullptr);
            if (ref.classname == "char") {
                std::vector<double> codes;
                // The text wave yields its characters row by row while the reference lists them
                // column by column, so the reference is reordered. In the 2 x 5 matrix s, row 1,
                // column 2 is reference element 2 * 2 + 1 = 5, the "r" of "world".
                for (int32_t r = 0; r < ref.sizes[0]; ++r)
                    for (char ch : w->texts[size_t(r)]) codes.push_back(uint8_t(ch));
                std::vector<double> rowMajor;  // the reference is column-major
                for (int32_t r = 0; r < ref.sizes[0]; ++r)
                    for (int32_t c = 0; c < ref.sizes[1]; ++c)
                        rowMajor.push_back(ref.real[size_t(c * ref.sizes[0] + r)]);
                EXPECT_EQ(codes, rowMajor);
                continue;
            }
            std::vector<double> expected;
            for (size_t i = 0; i < ref.real.size(); ++i) {
                expected.push_back(ref.real[i]);
                // A complex wave holds each real part followed by its imaginary part, so the two
                // separate reference lists are interleaved.
                if (ref.complex) expected.push_back(ref.imaginary[i]);
            }
            EXPECT_EQ(w->Values(), expected);
        }
    }
}

TEST_F(Mat4ReaderTest, OutputTypeConvertsAndTruncates) {
    ASSERT_EQ(Run("/D=0/O/Y=8 \"F:m4-double.mat\""), 0);
    EXPECT_EQ(host->waves[1].numType, 8);
    // Conversion to an integer type cuts the fraction off; rounding would give 2, 12 and 22 here.
    EXPECT_EQ(host->waves[1].Values(), (std::vector<double>{1, 11, 21}));  // 1.5, 11.5, 21.5
    host->Clear();
    ASSERT_EQ(Run("/D=0/O/Y=2/R \"F:m4-kinds.mat\""), 0);
    // Loaded by rows, u1 is the second row of the 2 x 3 matrix u, hence three points.
    const FakeWave* row = host->Wave("u1");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->numType, 2);
    EXPECT_EQ(row->Values(), (std::vector<double>{1, 2, 3}));
}

// The matrix waves are read into the wave's data as the column waves are:
// for every kind of element and every output type they hold the column
// waves' values, in the file's order for /M=2 and transposed for /M=3
// (complex values as pairs).
TEST_F(Mat4ReaderTest, MatrixWavesHoldTheColumnWavesValuesForEveryOutputType) {
    struct Matrix {
        const char* name;
        int rows, columns;
    };
    // The sizes are needed below to find the column waves and to tell pairs from single values.
    // The scalars, the text and the empty matrix are left out because they give no numbered column
    // waves.
    const Matrix matrices[] = {{"c", 2, 2}, {"u", 2, 3}, {"i", 2, 2}, {"k", 1, 3}, {"l", 1, 2}, {"f", 1, 3}};
    // The empty string leaves the output type to the reader; the other eight force one.
    for (const char* type : {"", "/Y=2", "/Y=4", "/Y=8", "/Y=16", "/Y=32", "/Y=72", "/Y=80", "/Y=96"}) {
        host->Clear();
        ASSERT_EQ(Run(std::string("/D=0/O") + type + " \"F:m4-kinds.mat\""), 0) << type;
        // Column c of each matrix, point by point (pairs for complex).
        std::map<std::string, std::vector<std::vector<double>>> columns;
        // The column waves serve as the yardstick. Their values are copied out here because the
        // Clear() in the next loop removes the waves.
        for (const Matrix& m : matrices)
            for (int c = 0; c < m.columns; ++c) {
                const FakeWave* w = host->Wave(m.name + std::to_string(c));
                ASSERT_NE(w, nullptr) << type << " " << m.name << c;
                columns[m.name].push_back(w->Values());
            }
        for (const char* orientation : {"/M=2", "/M=3"}) {
            host->Clear();
            ASSERT_EQ(Run(std::string("/D=0/O") + type + orientation + " \"F:m4-kinds.mat\""), 0) << type;
            for (const Matrix& m : matrices) {
                const auto& cols = columns[m.name];
                // For the complex c a column wave has 4 values over 2 rows, so the width is 2; for
                // u it has 2 values over 2 rows, so the width is 1.
                const size_t width = cols[0].size() / size_t(m.rows);  // 1, or 2 for a pair
                std::vector<double> expected;
                if (std::string(orientation) == "/M=2") {
                    for (const auto& col : cols) expected.insert(expected.end(), col.begin(), col.end());
                } else {
                    // Row by row, each pair must move as a unit. Without an output type c has the
                    // columns 1, 2, -5, 6 and 3, -4, 7, -8, so its transposed wave holds 1, 2, 3,
                    // -4, -5, 6, 7, -8.
                    for (int r = 0; r < m.rows; ++r)
                        for (int c = 0; c < m.columns; ++c)
                            for (size_t k = 0; k < width; ++k) expected.push_back(cols[size_t(c)][size_t(r) * width + k]);
                }
                const FakeWave* w = host->Wave(m.name);
                ASSERT_NE(w, nullptr) << type << orientation << " " << m.name;
                EXPECT_EQ(w->Values(), expected) << type << orientation << " " << m.name;
            }
        }
    }
}

TEST_F(Mat4ReaderTest, AComplexMatrixLoadedByRowsGivesComplexPairs) {
    ASSERT_EQ(Run("/D=0/O/R \"F:m4-kinds.mat\""), 0);
    const FakeWave* c0 = host->Wave("c0");
    const FakeWave* c1 = host->Wave("c1");
    ASSERT_NE(c0, nullptr);
    ASSERT_NE(c1, nullptr);
    // The complex double type is 5, one more than the 4 of real doubles.
    EXPECT_EQ(c0->numType, 5);
    // Row 0 of c is 1+2i and 3-4i. A level-4 file stores all real parts before the imaginary ones,
    // so each point is put together from two places in the file.
    EXPECT_EQ(c0->Values(), (std::vector<double>{1, 2, 3, -4}));
    EXPECT_EQ(c1->Values(), (std::vector<double>{-5, 6, 7, -8}));
}

TEST_F(Mat4ReaderTest, AnEmptyMatrixIsOneWaveOfNoPointsOrSkippedWithE) {
    ASSERT_EQ(Run("/D=0/O \"F:m4-kinds.mat\""), 0);
    // Even when columns are asked for, the empty matrix has none to number, so it gives a single
    // wave under its plain name.
    const FakeWave* e = host->Wave("e");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Points(), 0);
    host->Clear();
    ASSERT_EQ(Run("/D=0/O/M=2 \"F:m4-kinds.mat\""), 0);
    ASSERT_NE(host->Wave("e"), nullptr);
    EXPECT_EQ(host->Wave("e")->Points(), 0);
    host->Clear();
    ASSERT_EQ(Run("/D=0/O/E \"F:m4-kinds.mat\""), 0);
    EXPECT_EQ(host->Wave("e"), nullptr);
    EXPECT_NE(host->HistoryText().find("Skipping empty matrix e\r"), std::string::npos);
}

TEST_F(Mat4ReaderTest, VaxGNumbersAreConvertedAndVaxDIsRefused) {
    ASSERT_EQ(Run("/D=0/O/M=2 \"F:m4-vaxg.mat\""), 0);
    for (const ReferenceArray& ref : ReadReference("m4-vaxg.mat")) {
        const FakeWave* w = host->Wave(ref.name);
        ASSERT_NE(w, nullptr) << ref.name;
        // The comparison is exact: the converted numbers must equal the reference to the last bit,
        // not just nearly.
        EXPECT_EQ(w->Values(), ref.real) << ref.name;
    }
    host->Clear();
    EXPECT_EQ(Run("/D=0 \"F:m4-vaxd.mat\""), kVaxDFormat);
    // The D format is refused before any wave is made, so nothing half loaded is left behind.
    EXPECT_TRUE(host->waves.empty());
}

TEST_F(Mat4ReaderTest, InvalidHeadersGive10001AfterTheRetry) {
    struct Case { int field; int32_t value; const char* what; };
    // The type number is read by its decimal digits: thousands for the machine, hundreds for the
    // order, tens for the precision, units for the kind. So 60 has precision 6 and 4000 has
    // machine 4. Four rows by four columns ask for 16 doubles where the file holds 12, and
    // 0x7FFFFFFF rows times 4 columns times 8 bytes goes far past 32 bits.
    const Case cases[] = {
        {4, 19, "name length 19"},
        {4, 0, "name length 0"},
        {0, 60, "precision 6"},
        {0, 200, "order digit 2"},
        {0, 2, "kind digit 2"},
        {0, 4000, "machine digit 4"},
        {0, -1, "negative type"},
        {3, 2, "imagf 2"},
        {1, -3, "negative rows"},
        {2, -3, "negative columns"},
        {1, 4, "data beyond the end of the file"},
        {1, 0x7FFFFFFF, "rows that overflow the data size"},
    };
    for (const Case& c : cases) {
        host->Clear();
        std::string path = Patched("m4-double.mat", c.field, c.value);
        EXPECT_EQ(Run("/D=0 \"" + path + "\""), kNotMat4File) << c.what;
        EXPECT_TRUE(host->waves.empty()) << c.what;
        // The failed first try switches the byte order and the failed second try must restore it,
        // or the state would keep the other order after the command.
        EXPECT_FALSE(state->machineByteOrder) << c.what;  // toggled back
    }
}

TEST_F(Mat4ReaderTest, UpTo19StrayBytesAfterTheLastMatrixAreIgnored) {
    auto bytes = FixtureBytes("m4-double.mat");
    // A header takes 20 bytes, so a remainder of up to 19 cannot be another matrix and counts as
    // the end of the file.
    for (size_t stray : {1u, 7u, 19u}) {
        host->Clear();
        // The copy keeps the original length, so the lengths tried are 1, 7 and 19 extra bytes and
        // do not add up.
        auto copy = bytes;
        copy.resize(copy.size() + stray, 0x5A);
        EXPECT_EQ(Run("/D=0/O \"" + WriteScratch("stray.mat", copy) + "\""), 0) << stray;
        EXPECT_EQ(host->waves.size(), 4u);
    }
    host->Clear();
    // Twenty bytes are enough to be read as a header. Being all alike they give the same numbers
    // in either byte order, so the retry fails too.
    bytes.resize(bytes.size() + 20, 0x5A);
    EXPECT_EQ(Run("/D=0/O \"" + WriteScratch("stray.mat", bytes) + "\""), kNotMat4File);
    EXPECT_EQ(host->waves.size(), 4u);  // what loaded before stays
    EXPECT_EQ(Number("V2_Flag"), 4);
}

TEST_F(Mat4ReaderTest, AMissingFileIsTheHostsOpenErrorAndCountsNothingLoaded) {
    EXPECT_EQ(Run("/D=0 \"F:missing.mat\""), -43);
    // The outputs are set even though the command fails at the open, so a caller can rely on them
    // after an error.
    EXPECT_EQ(Number("V1_Flag"), 0);
    EXPECT_EQ(Number("V2_Flag"), 0);
    EXPECT_EQ(Text("S_waveNames"), "");
}

TEST_F(Mat4ReaderTest, TablesOpenForTheFirstMatrixAndGrowForTheNext) {
    ASSERT_EQ(Run("/D=0/O/T \"F:m4-kinds.mat\""), 0);
    ASSERT_GE(host->commands.size(), 2u);
    // The variables x and q open no table. The first matrix that gives waves is c, with two
    // columns, and the three columns of u are then appended to the same table.
    EXPECT_EQ(host->commands[0], "Edit c0,c1");
    EXPECT_EQ(host->commands[1], "AppendToTable u0,u1,u2");
}

TEST_F(Mat4ReaderTest, AFileInASymbolicPathOpensByItsName) {
    host->AddSymbolicPath("fix", -3, "F:");
    // The command gives a bare file name; the folder comes from the symbolic path, which must be
    // registered before the command runs.
    ASSERT_EQ(Run("/D=0/O/P=fix \"m4-double.mat\""), 0);
    EXPECT_EQ(host->waves.size(), 4u);
}

TEST_F(Mat4ReaderTest, StaleWaveAddressesAreNeverUsedWhenTheHostMovesBlocks) {
    // With scramble set the host moves its blocks, so an address taken before such a move no
    // longer points at the wave's data. The two loads cover rows of complex pairs, transposed
    // matrix waves and text waves.
    host->scramble = true;
    ASSERT_EQ(Run("/D=0/O/R \"F:m4-kinds.mat\""), 0);
    EXPECT_EQ(host->Wave("c1")->Values(), (std::vector<double>{-5, 6, 7, -8}));
    ASSERT_EQ(Run("/D=0/O/M=3/S=3 \"F:m4-kinds.mat\""), 0);
    EXPECT_EQ(host->Wave("s")->texts, (std::vector<std::string>{"hello", "world"}));
}

}  // namespace
}  // namespace marvo::testing
