// The level-5 reader (the default) through the MATLAB libraries, on files
// written by scipy.io.savemat, compressed and not.
#include "marvo_errors.h"
#include "mat5_reader.h"
#include "test_support.h"

namespace marvo::testing {
namespace {

// The value of each cube element spells out its position, with the layer in the hundreds, the
// column in the tens and the row in the units. Element (1, 2, 3) holds 321, so a misplaced element
// tells where it came from.
class Mat5ReaderTest : public MarvoTest {
protected:
    // Element (r, c, l) of the 2 x 3 x 4 fixture array a.
    static double Cube(int r, int c, int l) { return 100.0 * l + 10.0 * c + r; }
};

TEST_F(Mat5ReaderTest, A2x3x4ArrayGivesThePartsWavesForEachOrientation) {
    for (const char* fixture : {"m5-cube.mat", "m5-cube-z.mat"}) {
        SCOPED_TRACE(fixture);
        struct Case { const char* flags; size_t waves; std::vector<int32_t> shape; };
        // All cases account for the same 24 elements: 12 columns of 2, 8 rows of 3, 4 layers of 6,
        // or one wave of 24. /M=3 swaps rows and columns but leaves the four layers as the last
        // size.
        const Case cases[] = {
            {"/C", 12, {2}},
            {"/R", 8, {3}},
            {"/M=1", 4, {6}},
            {"/M=2", 1, {2, 3, 4}},
            {"/M=3", 1, {3, 2, 4}},
        };
        for (const Case& c : cases) {
            host->Clear();
            ASSERT_EQ(Run(std::string("/O") + c.flags + " \"F:" + fixture + "\""), 0) << c.flags;
            ASSERT_EQ(host->waves.size(), c.waves) << c.flags;
            for (const FakeWave& w : host->waves) EXPECT_EQ(w.sizes, c.shape) << c.flags;
            EXPECT_EQ(Number("V1_Flag"), 1);
            // The array counts once in V1_Flag however many waves it is split into; V2_Flag
            // follows the split.
            EXPECT_EQ(Number("V2_Flag"), double(c.waves));
        }
    }
}

TEST_F(Mat5ReaderTest, SplitWavesHoldTheColumnsRowsAndLayersOfEachLayer) {
    ASSERT_EQ(Run("/O/C \"F:m5-cube.mat\""), 0);
    // Waves a0 .. a11: layer l, column c is wave 3 l + c.
    for (int l = 0; l < 4; ++l)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(host->waves[size_t(3 * l + c)].Values(),
                      (std::vector<double>{Cube(0, c, l), Cube(1, c, l)}));
    EXPECT_EQ(host->waves[11].name, "a11");
    host->Clear();
    ASSERT_EQ(Run("/O/R \"F:m5-cube.mat\""), 0);
    // By rows there are two waves to a layer, so layer 3, row 1 is wave 2 * 3 + 1 = 7, the last of
    // eight.
    for (int l = 0; l < 4; ++l)
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(host->waves[size_t(2 * l + r)].Values(),
                      (std::vector<double>{Cube(r, 0, l), Cube(r, 1, l), Cube(r, 2, l)}));
    host->Clear();
    ASSERT_EQ(Run("/O/M=1 \"F:m5-cube.mat\""), 0);
    // One wave holds one layer, column after column: wave 2 is 200, 201, 210, 211, 220, 221.
    EXPECT_EQ(host->waves[2].Values(),
              (std::vector<double>{Cube(0, 0, 2), Cube(1, 0, 2), Cube(0, 1, 2), Cube(1, 1, 2),
                                   Cube(0, 2, 2), Cube(1, 2, 2)}));
}

TEST_F(Mat5ReaderTest, MatrixWavesKeepTheArrayOrTransposeEachLayer) {
    ASSERT_EQ(Run("/O/M=2 \"F:m5-cube.mat\""), 0);
    // Both lists keep the layer as the outermost loop and differ only in the order of the inner
    // two. The first layer reads 0, 1, 10, 11, 20, 21 as stored and 0, 10, 20, 1, 11, 21
    // transposed.
    std::vector<double> same, transposed;
    for (int l = 0; l < 4; ++l)
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 2; ++r) same.push_back(Cube(r, c, l));
    for (int l = 0; l < 4; ++l)
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c) transposed.push_back(Cube(r, c, l));
    EXPECT_EQ(host->waves[0].Values(), same);
    EXPECT_NE(host->HistoryText().find("Created wave a, data length: (2,3,4)\r"), std::string::npos);
    host->Clear();
    ASSERT_EQ(Run("/O/M=3 \"F:m5-cube.mat\""), 0);
    EXPECT_EQ(host->waves[0].Values(), transposed);
    EXPECT_NE(host->HistoryText().find("Created wave a, data length: (3,2,4)\r"), std::string::npos);
}

TEST_F(Mat5ReaderTest, TheLoadingNoteNamesDimensionsKindAndSizes) {
    // No orientation flag is given, and the note of waves a0 through a11 with 2 points each shows
    // that splitting into columns is the default.
    ASSERT_EQ(Run("/O \"F:m5-cube.mat\""), 0);
    EXPECT_NE(host->HistoryText().find("Loading 3D data a; rows: 2; columns: 3; layers: 4\r"),
              std::string::npos);
    EXPECT_NE(host->HistoryText().find("Data length: 2, waves: a0 through a11\r"),
              std::string::npos);
    host->Clear();
    ASSERT_EQ(Run("/O \"F:m5-complex.mat\""), 0);
    EXPECT_NE(host->HistoryText().find("Loading 3D complex data z; rows: 2; columns: 3; layers: 4\r"),
              std::string::npos);
    host->Clear();
    ASSERT_EQ(Run("/O/S=3 \"F:m5-text.mat\""), 0);
    // The sizes in this note are those of the character array in the file, not of the 3 x 2 text
    // wave made from it.
    EXPECT_NE(host->HistoryText().find("Loading 3D string data s; rows: 3; columns: 10; layers: 2\r"),
              std::string::npos);
}

TEST_F(Mat5ReaderTest, A3x10x2CharArrayGivesSixStringsOrA3x2TextWave) {
    for (const char* fixture : {"m5-text.mat", "m5-text-z.mat"}) {
        SCOPED_TRACE(fixture);
        // These commands have no /O, so the results of the previous fixture have to be cleared
        // first.
        host->Clear();
        ASSERT_EQ(Run(std::string("/S=2 \"F:") + fixture + "\""), 0);
        // The string of row r, layer l: character c is element (r, c, l).
        auto expected = [](int r, int l) {
            std::string s;
            // In layer 0 the letters rise along the row, starting one later in each row: row 2 is
            // "CDEFGHIJKL". In layer 1 a row repeats a single letter: row 1 is ten times "b".
            // Exchanged rows, columns or layers therefore give different strings.
            for (int c = 0; c < 10; ++c) s.push_back(l == 0 ? char('A' + r + c) : char('a' + r));
            return s;
        };
        for (int r = 0; r < 3; ++r)
            for (int l = 0; l < 2; ++l)
                EXPECT_EQ(Text("s" + std::to_string(r) + "_" + std::to_string(l)), expected(r, l));
        EXPECT_NE(host->HistoryText().find("Data length: 6, strings: s0_0 through s2_1\r"),
                  std::string::npos);

        host->Clear();
        ASSERT_EQ(Run(std::string("/S=3 \"F:") + fixture + "\""), 0);
        const FakeWave* s = host->Wave("s");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->numType, 0);
        // The columns dimension goes into the strings themselves, which leaves rows and layers as
        // the sizes of the wave.
        EXPECT_EQ(s->sizes, (std::vector<int32_t>{3, 2}));
        // The wave is column-major over rows and layers, so the string of row 2, layer 1 is point
        // 2 + 3 * 1 = 5.
        for (int r = 0; r < 3; ++r)
            for (int l = 0; l < 2; ++l) EXPECT_EQ(s->texts[size_t(r + 3 * l)], expected(r, l));
    }
}

TEST_F(Mat5ReaderTest, TwoDimensionalTextKeepsTheRowNames) {
    ASSERT_EQ(Run("\"F:m5-text.mat\""), 0);
    EXPECT_EQ(Text("w"), "hello");
    // A text array of two dimensions has no layer to name, so its strings carry the row number
    // only, and a single row such as w carries none.
    EXPECT_EQ(Text("t0"), "ab");
    EXPECT_EQ(Text("t1"), "cd");
    // Six strings come from the 3 x 10 x 2 array s, two from t and one from w.
    EXPECT_EQ(Number("V4_Flag"), 9);
}

TEST_F(Mat5ReaderTest, UnsupportedArraysAreSkippedWithTheirNotesAndLoadingGoesOn) {
    ASSERT_EQ(Run("/O \"F:m5-skipped.mat\""), 0);
    const std::string history = host->HistoryText();
    for (const char* note : {
             "Skipping c, unsupported data type (cell data)\r",
             "Skipping st, unsupported data type (structure data)\r",
             "Skipping i64, unsupported data type (64 bit signed integer data)\r",
             "Skipping u64, unsupported data type (64 bit unsigned integer data)\r",
             "Skipping five, unsupported number of dimensions (5)\r",
         })
        EXPECT_NE(history.find(note), std::string::npos) << note;
    // The waves of m show that a skipped array does not end the load. V1_Flag counts m only, not
    // the arrays passed over.
    EXPECT_EQ(host->WaveNames(), (std::vector<std::string>{"m0", "m1"}));
    EXPECT_EQ(Number("V1_Flag"), 1);
    host->Clear();
    ASSERT_EQ(Run("/O/Q \"F:m5-skipped.mat\""), 0);
    // /Q silences the skipping notes too, so the history must stay quite empty.
    EXPECT_TRUE(host->history.empty());
}

TEST_F(Mat5ReaderTest, SparseLogicalArraysAsMatlabStoresThemAreSkippedAndLoadingGoesOn) {
    // Their values are a byte each in an element tagged as doubles, five of
    // them in b and two (in the element's small form) in t.
    for (const char* orientation : {"/M=1", "/M=2", "/M=3", "/C", "/R"}) {
        SCOPED_TRACE(orientation);
        host->Clear();
        ASSERT_EQ(Run(std::string("/O") + orientation + " \"F:m5-sparse-logical.mat\""), 0);
        const std::string history = host->HistoryText();
        for (const char* note : {"Skipping b, unsupported data type (sparse data)\r",
                                 "Skipping t, unsupported data type (sparse data)\r"})
            EXPECT_NE(history.find(note), std::string::npos) << note << history;
        // The two skipped arrays are not counted; the two are the ordinary arrays m and v in the
        // same file. Reading them correctly depends on stepping over the sparse ones by the right
        // length.
        EXPECT_EQ(Number("V1_Flag"), 2);
    }
    host->Clear();
    ASSERT_EQ(Run("/O/M=2 \"F:m5-sparse-logical.mat\""), 0);
    EXPECT_EQ(host->WaveNames(), (std::vector<std::string>{"m", "v"}));
}

TEST_F(Mat5ReaderTest, ValuesEqualWhatScipyReads) {
    // The last two fixtures are level-4 files. They are read without /D=0, so the level-5 reader
    // has to manage both levels.
    for (const char* fixture : {"m5-cube.mat", "m5-cube-z.mat", "m5-complex.mat", "m5-kinds.mat",
                                "m5-kinds-z.mat", "m5-text.mat", "m5-skipped.mat", "m5-sparse-logical.mat",
                                "m4-kinds.mat", "m4-kinds-be.mat"}) {
        host->Clear();
        ASSERT_EQ(Run(std::string("/O/M=2/S=3 \"F:") + fixture + "\""), 0) << fixture;
        const auto references = ReadReference(fixture);
        ASSERT_FALSE(references.empty()) << fixture;
        for (const ReferenceArray& ref : references) {
            SCOPED_TRACE(std::string(fixture) + " " + ref.name);
            // These are the arrays the reader passes over: 64-bit integers and arrays of more than
            // four dimensions. They have no wave to compare.
            if (ref.classname == "int64" || ref.classname == "uint64" || ref.sizes.size() > 4)
                continue;
            // A single element becomes a variable and not a wave, whatever number of dimensions it
            // has, so it is looked up there.
            if (ref.real.size() == 1) {
                EXPECT_EQ(host->variables[ref.name].real, ref.real[0]);
                if (ref.complex) {
                    EXPECT_EQ(host->variables[ref.name].imaginary, ref.imaginary[0]);
                }
                continue;
            }
            const FakeWave* w = host->Wave(ref.name);
            ASSERT_NE(w, nullptr);
            if (ref.classname == "char") {
                // Text wave element (r, layer): characters along the columns.
                const int32_t rows = ref.sizes[0], columns = ref.sizes[1];
                for (size_t e = 0; e < w->texts.size(); ++e) {
                    // The points of the text wave run over the rows first and then the layers. In
                    // the 3 x 10 x 2 array, point 4 is row 1 of layer 1, and its character c is
                    // reference element 30 + 3 c + 1. An array of two dimensions has only layer 0.
                    int32_t r = int32_t(e) % rows, layer = int32_t(e) / rows;
                    std::string expected;
                    for (int32_t c = 0; c < columns; ++c)
                        expected.push_back(char(ref.real[size_t(layer * rows * columns + c * rows + r)]));
                    EXPECT_EQ(w->texts[e], expected);
                }
                continue;
            }
            // Points() counts a complex pair once, whereas Values() lists both of its parts, so
            // the list below can be twice as long.
            EXPECT_EQ(w->Points(), int64_t(ref.real.size()));
            std::vector<double> expected;
            for (size_t i = 0; i < ref.real.size(); ++i) {
                expected.push_back(ref.real[i]);
                if (ref.complex) expected.push_back(ref.imaginary[i]);
            }
            EXPECT_EQ(w->Values(), expected);
        }
    }
}

TEST_F(Mat5ReaderTest, IntegerAndComplexScalarsBecomeVariables) {
    ASSERT_EQ(Run("\"F:m5-kinds.mat\""), 0);
    EXPECT_EQ(host->variables["k"].kind, FakeVariable::Numeric);
    EXPECT_EQ(host->variables["k"].real, -7);
    EXPECT_EQ(host->variables["q"].kind, FakeVariable::Complex);
    EXPECT_EQ(host->variables["q"].imaginary, 4);
    EXPECT_EQ(Number("V3_Flag"), 2);
}

TEST_F(Mat5ReaderTest, AComplex2x2MatrixLoadedByRowsGivesTwoWavesOfPairs) {
    ASSERT_EQ(Run("/O/R \"F:m5-complex.mat\""), 0);
    const FakeWave* m0 = host->Wave("m0");
    const FakeWave* m1 = host->Wave("m1");
    ASSERT_NE(m0, nullptr);
    ASSERT_NE(m1, nullptr);
    EXPECT_EQ(m0->numType, 5);
    // Row 0 of m is 1+1i and 2-2i. The array is stored by columns, so the points of a row wave lie
    // two elements apart in it.
    EXPECT_EQ(m0->Values(), (std::vector<double>{1, 1, 2, -2}));
    EXPECT_EQ(m1->Values(), (std::vector<double>{3, 3, 4, -4}));
}

TEST_F(Mat5ReaderTest, EmptyArraysAreSkippedWithE) {
    ASSERT_EQ(Run("/O/E \"F:m5-kinds.mat\""), 0);
    EXPECT_NE(host->HistoryText().find("Skipping empty matrix e\r"), std::string::npos);
    EXPECT_EQ(host->Wave("e"), nullptr);
    host->Clear();
    ASSERT_EQ(Run("/O/M=2 \"F:m5-kinds.mat\""), 0);
    // Without /E the same array is not passed over: it gives a wave that exists but has no points.
    ASSERT_NE(host->Wave("e"), nullptr);
    EXPECT_EQ(host->Wave("e")->Points(), 0);
}

TEST_F(Mat5ReaderTest, AFileThatCannotBeOpenedGives10012AndCountsNothingLoaded) {
    // The level-5 reader reports its own error here, where the level-4 reader passes on the
    // host's.
    EXPECT_EQ(Run("\"F:missing.mat\""), kMatOpenReturnedNull);
    EXPECT_EQ(Number("V1_Flag"), 0);
    EXPECT_EQ(Number("V2_Flag"), 0);
    // The load sequence is begun only once the file is open, so a failed open leaves none to be
    // ended.
    EXPECT_EQ(host->sequencesBegun, 0);
}

TEST_F(Mat5ReaderTest, AFileInASymbolicPathIsFoundThroughTheFoldersPath) {
    host->AddSymbolicPath("fix", -3, "F:");
    ASSERT_EQ(Run("/O/P=fix \"m5-cube.mat\""), 0);
    EXPECT_EQ(host->waves.size(), 12u);
    host->Clear();
    // /I takes the file from the scripted dialog, which answers with a bare name and the folder
    // number -3, the same number the symbolic path was given.
    host->ScriptChosenFile("m5-cube-z.mat", -3);
    ASSERT_EQ(Run("/O/I"), 0);
    EXPECT_EQ(host->waves.size(), 12u);
}

TEST_F(Mat5ReaderTest, ABusyCursorAndALoadSequenceFrameTheLoad) {
    ASSERT_EQ(Run("/O \"F:m5-cube.mat\""), 0);
    // Each of these must come in pairs: a busy cursor is set back to normal and a sequence begun
    // is ended, exactly once for a load.
    EXPECT_EQ(host->busyCursors, 1);
    EXPECT_EQ(host->normalCursors, 1);
    EXPECT_EQ(host->sequencesBegun, 1);
    EXPECT_EQ(host->sequencesEnded, 1);
}

TEST_F(Mat5ReaderTest, TheClassTableGivesElementsAndDescriptions) {
    struct Case { int32_t classID; int32_t size; const char* description; };
    // A size of 0 marks a class whose elements the table gives no width for, among them the 64-bit
    // integers, although their description is known. Numbers just outside the range, 0 and 16, get
    // a description as well, so a note can be written for any class.
    const Case cases[] = {
        {1, 0, "cell data"},       {2, 0, "structure data"},
        {3, 0, "object data"},     {4, 2, "string character data"},
        {5, 0, "sparse data"},     {6, 8, "double-precision data"},
        {7, 4, "single-precision data"}, {8, 1, "8 bit signed integer data"},
        {13, 4, "32 bit unsigned integer data"}, {14, 0, "64 bit signed integer data"},
        {15, 0, "64 bit unsigned integer data"}, {0, 0, "unknown type of data"},
        {16, 0, "unknown type of data"},
    };
    for (const Case& c : cases) {
        Mat5ClassType t = Mat5ClassToType(c.classID);
        EXPECT_EQ(t.size, c.size) << c.classID;
        EXPECT_STREQ(t.description, c.description);
    }
}

TEST_F(Mat5ReaderTest, AZeroSizeMakesAnEmptyCount) {
    const int32_t sizes[4] = {0, 5, 0, 0};
    // The second argument limits how many sizes are multiplied. The cube's unused fourth entry is
    // 0 and would otherwise turn 24 into 0.
    EXPECT_EQ(CountElements(sizes, 2), 0);
    const int32_t cube[4] = {2, 3, 4, 0};
    EXPECT_EQ(CountElements(cube, 3), 24);
    const int32_t huge[4] = {65536, 65536, 1, 0};
    // 65536 * 65536 is 2^32, which does not fit in 32 bits. Wrapped, it would come out as 0 and
    // look like an empty array, so the overflow has its own answer, -1.
    EXPECT_EQ(CountElements(huge, 2), -1);
}

TEST_F(Mat5ReaderTest, StaleWaveAddressesAreNeverUsedWhenTheHostMovesBlocks) {
    host->scramble = true;
    ASSERT_EQ(Run("/O/R \"F:m5-complex.mat\""), 0);
    EXPECT_EQ(host->Wave("m1")->Values(), (std::vector<double>{3, 3, 4, -4}));
    ASSERT_EQ(Run("/O/M=3/S=3 \"F:m5-text.mat\""), 0);
    // Point 0 is row 0 of layer 0, whose letters run from A to J.
    EXPECT_EQ(host->Wave("s")->texts[0], "ABCDEFGHIJ");
}

}  // namespace
}  // namespace marvo::testing
