// The MAT-file libraries over matio, on files written by scipy.io.savemat.
#include <mat.h>
#include <standin/win32.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the file and array calls on fixture files and on damaged copies of them. Each test sees two
// mapped drives, F: for the fixtures and T: for a scratch folder of its own. ReadAll drains a file
// and returns what its arrays say of themselves together with the error state, while OneArray
// stops at a named array and holds it open so that its data can be read. The damage tests load a
// fixture's bytes, cut or alter them, write them under T: and pass the result to ReadAll.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MatlabLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts with no drives, so that only F: and T: are mapped and a path on Q: cannot open.
        standin::win32::UnmapDrives();
        standin::win32::MapDrive('F', MATLAB_FIXTURES);
        // A folder of this test's own: two runs on one machine never meet.
        std::string pattern = (fs::temp_directory_path() / "orvikmatlab_XXXXXX").string();
        // mkdtemp writes the folder's real name over the X's in place, which is why the pattern is
        // a mutable string and is copied to scratch_ only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch_ = pattern;
        standin::win32::MapDrive('T', scratch_.string());
    }
    void TearDown() override {
        standin::win32::UnmapDrives();
        fs::remove_all(scratch_);
    }
    // A copy of a fixture cut to `length` bytes (or with a byte changed),
    // under T:\.
    std::string WriteScratch(const std::vector<uint8_t>& bytes, size_t length) {
        // Each call overwrites the same file, so a returned path stands for the latest bytes only.
        // `length` must not exceed the vector's size. The stream closes on return, so the bytes
        // are written out before the caller opens the path.
        std::ofstream out(scratch_ / "copy.mat", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(length));
        return "T:\\copy.mat";
    }
    fs::path scratch_;
};

// Holds copies, so the facts outlive the array they came from.
struct Delivered {
    std::string name;
    int classID;
    std::vector<int32_t> dimensions;
    bool complex;
};

// Every array of the file, and whether the library reported damage.
std::vector<Delivered> ReadAll(const char* path, int* error) {
    std::vector<Delivered> out;
    MATFile* file = matOpen(path, "r");
    // -1 tells a file that did not open from one that opened and then ended soundly (0) or in
    // damage (1).
    if (file == nullptr) {
        *error = -1;
        return out;
    }
    // Null ends the loop both at the end of the file and at damage. Only matGetErrno tells them
    // apart, and it must be asked before matClose deletes the handle.
    while (mxArray* array = matGetNextArray(file)) {
        const int32_t* dims = mxGetDimensions(array);
        out.push_back({mxGetName(array), mxGetClassID(array),
                       std::vector<int32_t>(dims, dims + mxGetNumberOfDimensions(array)),
                       mxIsComplex(array) != 0});
        // Safe only after the push above, which copied the name and sizes out of the array's own
        // storage.
        mxDestroyArray(array);
    }
    *error = matGetErrno(file);
    EXPECT_EQ(matClose(file), 0);
    return out;
}

TEST_F(MatlabLibrary, EveryArrayComesWithItsClassNumberAndSizes) {
    // Both files must give the same table, in the same order.
    for (const char* path : {"F:\\classes.mat", "F:\\classes-z.mat"}) {
        SCOPED_TRACE(path);
        int error = 0;
        auto arrays = ReadAll(path, &error);
        EXPECT_EQ(error, 0);
        struct Expected { const char* name; int classID; std::vector<int32_t> dims; };
        // The classes are plain numbers rather than enumerators, so a changed enumerator value
        // fails here instead of being followed.
        const Expected expected[] = {
            {"d", 6, {2, 3}},       {"f", 7, {2, 3}},       {"i8", 8, {1, 3}},
            {"u8", 9, {1, 3}},      {"i16", 10, {1, 3}},    {"u16", 11, {1, 3}},
            {"i32", 12, {1, 3}},    {"u32", 13, {1, 3}},    {"i64", 14, {1, 2}},
            {"u64", 15, {1, 2}},    {"z", 6, {2, 2}},       {"word", 4, {1, 5}},
            {"accent", 4, {1, 4}},  {"cube", 4, {3, 10, 2}}, {"empty", 6, {0, 3}},
            {"five", 6, {1, 2, 1, 2, 2}}, {"cel", 1, {1, 2}}, {"st", 2, {1, 1}},
        };
        // Must stop the test on a mismatch, because the loop indexes `expected` by the number of
        // arrays read.
        ASSERT_EQ(arrays.size(), std::size(expected));
        for (size_t i = 0; i < arrays.size(); ++i) {
            EXPECT_EQ(arrays[i].name, expected[i].name);
            EXPECT_EQ(arrays[i].classID, expected[i].classID) << expected[i].name;
            EXPECT_EQ(arrays[i].dimensions, expected[i].dims) << expected[i].name;
            EXPECT_EQ(arrays[i].complex, std::string(expected[i].name) == "z");
        }
    }
}

// The named array of a fixture, for a look at its data.
class OneArray {
public:
    // Leaves the array null when the file does not open or no array has the name, so callers check
    // get() before use.
    OneArray(const char* path, const char* name) {
        file_ = matOpen(path, "r");
        if (file_ == nullptr) return;
        while ((array_ = matGetNextArray(file_)) != nullptr) {
            // Leaves the loop before the destroy below, so the match stays alive while the arrays
            // ahead of it are freed.
            if (std::strcmp(mxGetName(array_), name) == 0) break;
            mxDestroyArray(array_);
        }
    }
    // Destroys the array before closing its file; after a failed search the array is null, which
    // mxDestroyArray accepts.
    ~OneArray() {
        mxDestroyArray(array_);
        if (file_ != nullptr) matClose(file_);
    }
    mxArray* get() const { return array_; }

private:
    MATFile* file_ = nullptr;
    mxArray* array_ = nullptr;
};

TEST_F(MatlabLibrary, NumericDataAreColumnMajorInTheClassElementSize) {
    OneArray d("F:\\classes.mat", "d");
    ASSERT_NE(d.get(), nullptr);
    const double* values = static_cast<const double*>(mxGetData(d.get()));
    // Listed column by column: element (r, c) of the 2 x 3 matrix is at r + 2 * c, so (1, 2) is
    // value 5, -6.75.
    const double expected[] = {1.5, 4.0, -2.0, 5.5, 3.25, -6.75};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(values[i], expected[i]);
    EXPECT_EQ(mxGetImagData(d.get()), nullptr);
    EXPECT_EQ(mxGetM(d.get()), 2);
    EXPECT_EQ(mxGetN(d.get()), 3);

    OneArray u32("F:\\classes-z.mat", "u32");
    ASSERT_NE(u32.get(), nullptr);
    const uint32_t* words = static_cast<const uint32_t*>(mxGetData(u32.get()));
    // Both values lie above the signed 32-bit maximum, so they come through only if the full
    // unsigned range is kept.
    EXPECT_EQ(words[1], 3000000000u);
    EXPECT_EQ(words[2], 4294967295u);

    OneArray i16("F:\\classes.mat", "i16");
    ASSERT_NE(i16.get(), nullptr);
    const int16_t* shorts = static_cast<const int16_t*>(mxGetData(i16.get()));
    // The two ends of the 16-bit range.
    EXPECT_EQ(shorts[0], -32768);
    EXPECT_EQ(shorts[2], 32767);
}

TEST_F(MatlabLibrary, ComplexArraysHaveSeparateRealAndImaginaryBlocks) {
    OneArray z("F:\\classes.mat", "z");
    ASSERT_NE(z.get(), nullptr);
    const double* re = static_cast<const double*>(mxGetData(z.get()));
    const double* im = static_cast<const double*>(mxGetImagData(z.get()));
    ASSERT_NE(im, nullptr);
    // Paired by index, the blocks give 1+2i, -5+0.5i, 3-4i and 0-1i, in column order.
    const double expectedRe[] = {1, -5, 3, 0}, expectedIm[] = {2, 0.5, -4, -1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(re[i], expectedRe[i]);
        EXPECT_EQ(im[i], expectedIm[i]);
    }
}

TEST_F(MatlabLibrary, CharactersAreTwoByteUnitsWhateverTheFileStored) {
    struct Case { const char* path; const char* name; std::vector<uint16_t> units; };
    // The accented letter must be the single unit 0xE9, not the two bytes it takes in UTF-8.
    const Case cases[] = {
        {"F:\\classes.mat", "word", {'h', 'e', 'l', 'l', 'o'}},
        {"F:\\classes.mat", "accent", {'c', 'a', 'f', 0xE9}},
        {"F:\\level4.mat", "word", {'h', 'e', 'l', 'l', 'o'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.name);
        OneArray a(c.path, c.name);
        ASSERT_NE(a.get(), nullptr);
        EXPECT_TRUE(mxIsChar(a.get()));
        const uint16_t* units = static_cast<const uint16_t*>(mxGetData(a.get()));
        EXPECT_EQ(std::vector<uint16_t>(units, units + c.units.size()), c.units);
    }
    // Column-major over 3 x 10 x 2: element (r, c, l) is character l of the
    // string of row r, column c.
    OneArray cube("F:\\classes-z.mat", "cube");
    ASSERT_NE(cube.get(), nullptr);
    // Element (r, c, l) is at r + 3 * c + 30 * l, so (2, 9, 1) is 2 + 27 + 30 = 59, the last of
    // the 60 units.
    const uint16_t* units = static_cast<const uint16_t*>(mxGetData(cube.get()));
    EXPECT_EQ(units[0], 'A');
    EXPECT_EQ(units[1], 'B');
    EXPECT_EQ(units[3], 'A');           // (0, 1, 0)
    EXPECT_EQ(units[30], 'a');          // (0, 0, 1)
    EXPECT_EQ(units[30 + 2 + 3 * 9], 'j');  // (2, 9, 1)
}

TEST_F(MatlabLibrary, AnEmptyArrayHasDataThatHoldNothing) {
    OneArray empty("F:\\classes.mat", "empty");
    ASSERT_NE(empty.get(), nullptr);
    // The address is not null so that callers can tell an empty array from one whose class has no
    // plain elements; there is nothing to read behind it.
    EXPECT_NE(mxGetData(empty.get()), nullptr);
    EXPECT_EQ(mxGetM(empty.get()), 0);
}

TEST_F(MatlabLibrary, ArraysWithoutPlainElementsHaveNoData) {
    // A cell array and a structure are still delivered, but ElementSize is 0 for them and
    // WrapVariable sets no data pointer.
    for (const char* name : {"cel", "st"}) {
        OneArray a("F:\\classes.mat", name);
        ASSERT_NE(a.get(), nullptr) << name;
        EXPECT_EQ(mxGetData(a.get()), nullptr) << name;
    }
}

// Level-4 files take their own survey in matOpen but come through the same calls, and must end
// without an error.
TEST_F(MatlabLibrary, LevelFourFilesReadAsDoubleArrays) {
    int error = 0;
    auto arrays = ReadAll("F:\\level4.mat", &error);
    EXPECT_EQ(error, 0);
    ASSERT_EQ(arrays.size(), 2u);
    EXPECT_EQ(arrays[0].name, "d");
    EXPECT_EQ(arrays[0].classID, mxDOUBLE_CLASS);
    EXPECT_EQ(arrays[1].classID, mxCHAR_CLASS);
}

TEST_F(MatlabLibrary, FilesThatAreNoMatFilesDoNotOpen) {
    // Longer than the 128-byte level-5 header, so the file is refused for what it holds and not
    // for being short.
    std::vector<uint8_t> text(200, 'x');
    std::string scratch = WriteScratch(text, text.size());
    EXPECT_EQ(matOpen(scratch.c_str(), "r"), nullptr);
    EXPECT_EQ(matOpen("F:\\missing.mat", "r"), nullptr);
    EXPECT_EQ(matOpen("Q:\\classes.mat", "r"), nullptr);  // no such drive
    EXPECT_EQ(matOpen("F:\\classes.mat", "w"), nullptr);  // reading only
}

TEST_F(MatlabLibrary, ACutFileEndsInAnErrorUnlessItEndsBetweenArrays) {
    for (const char* name : {"classes.mat", "classes-z.mat", "level4.mat", "sparse-logical-double-tag.mat"}) {
        SCOPED_TRACE(name);
        std::string full = std::string("F:\\") + name;
        int fullError = 0;
        // The uncut file sets the mark: any cut, even of the last byte, must lose at least one
        // array.
        size_t fullCount = ReadAll(full.c_str(), &fullError).size();
        auto bytes = ReadBytes(fs::path(MATLAB_FIXTURES) / name);
        size_t clean = 0;
        // Every length through the level-5 header, then a sample of the rest.
        for (size_t length = 0; length < bytes.size(); length += length < 136 ? 1 : 7) {
            // Replaces the previous copy, which ReadAll has already closed.
            std::string path = WriteScratch(bytes, length);
            int error = 0;
            size_t count = ReadAll(path.c_str(), &error).size();
            EXPECT_LT(count, fullCount) << length;
            // A copy that does not open gives -1 and so is not counted.
            if (error == 0) ++clean;
        }
        // Only the cuts at the ends of arrays (and, at level 4, within the
        // first 19 bytes of a header) read without an error.
        EXPECT_LT(clean, fullCount * 20 + 1);
    }
}

TEST_F(MatlabLibrary, SizesTheDataDoNotBackEndInAnErrorBeforeTheArrayIsRead) {
    auto bytes = ReadBytes(fs::path(MATLAB_FIXTURES) / "classes.mat");
    // The first array's first size, after the file header, the element tag,
    // the array flags and the sizes' tag.
    constexpr size_t kFirstSize = 128 + 8 + 16 + 8;
    // Confirms the offset of 128 + 8 + 16 + 8 = 160 before anything is changed there: the first
    // array is 2 x 3, stored low byte first.
    ASSERT_EQ(bytes[kFirstSize], 2);
    // The high byte makes the first size 3, then 0x7F000003, which overflows 32 bits once
    // multiplied by the 3 columns, then 0xFF000003, which is negative as a signed value.
    for (uint8_t high : {uint8_t(0x00), uint8_t(0x7F), uint8_t(0xFF)}) {
        auto damaged = bytes;
        damaged[kFirstSize] = 3;  // 3 x 3 where 6 values are stored
        damaged[kFirstSize + 3] = high;
        int error = 0;
        // The damaged array is the first in the file, so nothing may be delivered before the
        // error.
        EXPECT_TRUE(ReadAll(WriteScratch(damaged, damaged.size()).c_str(), &error).empty());
        EXPECT_NE(error, 0) << int(high);
    }
}

TEST_F(MatlabLibrary, DamagedBytesNeverCrashTheLibrary) {
    for (const char* name : {"classes.mat", "classes-z.mat", "level4.mat", "sparse-logical-double-tag.mat"}) {
        SCOPED_TRACE(name);
        auto bytes = ReadBytes(fs::path(MATLAB_FIXTURES) / name);
        // Changes one byte at a time, every eleventh, always from a fresh copy of the fixture.
        for (size_t at = 0; at < bytes.size(); at += 11) {
            // One value sets all bits and the other flips the top bit, which turns small sizes and
            // tags into very large ones. For a byte of 0x7F the two are the same.
            for (uint8_t value : {uint8_t(0xFF), uint8_t(bytes[at] ^ 0x80)}) {
                auto damaged = bytes;
                damaged[at] = value;
                std::string path = WriteScratch(damaged, damaged.size());
                int error = 0;
                auto arrays = ReadAll(path.c_str(), &error);
                // Some changes hit only data and leave a readable file, so neither the error nor
                // the number of arrays is fixed here. ReadAll also expects the close to succeed.
                for (const Delivered& a : arrays)
                    EXPECT_LE(a.dimensions.size(), 64u);
            }
        }
    }
}

TEST_F(MatlabLibrary, ACompressedArrayClaimingMoreThanItsStreamHoldsIsDamage) {
    // A level-5 file of one compressed element whose inflated matrix tag
    // claims 400 MiB (and then 1 KiB) while the stream holds 16 bytes.
    for (uint32_t claim : {uint32_t(400) << 20, uint32_t(1) << 10}) {
        SCOPED_TRACE(claim);
        // The 8-byte tag and 16 zero bytes, which are all the stream will inflate to.
        std::vector<uint8_t> inner(24, 0);
        const uint32_t matrixTag[2] = {14, claim};  // miMATRIX
        // Copied in the host's byte order, which has to be little-endian to agree with the header
        // written below.
        std::memcpy(inner.data(), matrixTag, sizeof matrixTag);
        uLongf packedSize = compressBound(uLong(inner.size()));
        std::vector<uint8_t> packed(packedSize);
        ASSERT_EQ(compress(packed.data(), &packedSize, inner.data(), uLong(inner.size())), Z_OK);
        // compress has replaced the upper bound with the real length. The element's tag and the
        // file's size are both taken from it, so the only false size is the claim inside the
        // stream.
        packed.resize(packedSize);

        // File header, element tag and packed stream; the blanks fill the header's text.
        std::vector<uint8_t> file(128 + 8 + packed.size(), ' ');
        file[124] = 0x00;  // version 0x0100, little-endian "IM"
        file[125] = 0x01;
        file[126] = 'I';
        file[127] = 'M';
        const uint32_t element[2] = {15, uint32_t(packed.size())};  // miCOMPRESSED
        std::memcpy(file.data() + 128, element, sizeof element);
        std::memcpy(file.data() + 136, packed.data(), packed.size());

        int error = 0;
        EXPECT_TRUE(ReadAll(WriteScratch(file, file.size()).c_str(), &error).empty());
        // The value 1 and not -1: the header is good, so matOpen succeeds and the damage shows
        // only when the first array is asked for.
        EXPECT_EQ(error, 1);  // opened, then stopped at the damage
    }
}

TEST_F(MatlabLibrary, LibsndfileFilesInEitherByteOrderGiveTheSampleRateAndTheSamples) {
    // libsndfile stores the rate as a double array of 16-bit data and says
    // its last array runs 8 bytes past the end of the file.
    std::vector<double> samples[2];
    int i = 0;
    for (const char* path : {"F:\\sndfile-le.mat", "F:\\sndfile-be.mat"}) {
        SCOPED_TRACE(path);
        int error = 0;
        auto arrays = ReadAll(path, &error);
        EXPECT_EQ(error, 0);
        // The overrun of the last array must not count as damage, so both arrays arrive and the
        // error stays 0.
        ASSERT_EQ(arrays.size(), 2u);
        EXPECT_EQ(arrays[0].name, "samplerate");
        EXPECT_EQ(arrays[0].classID, mxDOUBLE_CLASS);
        EXPECT_EQ(arrays[1].name, "wavedata");
        EXPECT_EQ(arrays[1].classID, mxDOUBLE_CLASS);
        EXPECT_EQ(arrays[1].dimensions, (std::vector<int32_t>{2, 80}));
        OneArray rate(path, "samplerate");
        ASSERT_NE(rate.get(), nullptr);
        EXPECT_EQ(*static_cast<const double*>(mxGetData(rate.get())), 8000.0);
        OneArray wave(path, "wavedata");
        ASSERT_NE(wave.get(), nullptr);
        const double* values = static_cast<const double*>(mxGetData(wave.get()));
        ASSERT_NE(values, nullptr);
        // Copies the 2 x 80 = 160 values, because `wave` and its data are gone at the end of this
        // round.
        samples[i++].assign(values, values + 160);
    }
    // The same sound in both orders: 16-bit samples, the two channels as rows.
    EXPECT_EQ(samples[0], samples[1]);
    // Whole numbers within the 16-bit range show that the samples arrive as stored, not scaled to
    // fractions of 1.
    for (double v : samples[0]) {
        EXPECT_EQ(v, std::trunc(v));
        EXPECT_LE(std::fabs(v), 32768.0);
    }
}

TEST_F(MatlabLibrary, SparseLogicalMatricesAsMatlabSavesThemReadAndTheNextArrayToo) {
    struct Case {
        const char* path;
        std::vector<Delivered> sparse;
    };
    const Case cases[] = {
        // Room beyond its values, which are in a byte element.
        {"F:\\sparse-logical.mat", {{"b", mxSPARSE_CLASS, {3, 3}, false}}},
        // The values a byte each in an element tagged as doubles, five of
        // them, then two in the element's small form.
        {"F:\\sparse-logical-double-tag.mat",
         {{"b", mxSPARSE_CLASS, {4, 3}, false}, {"t", mxSPARSE_CLASS, {2, 2}, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int error = 0;
        auto arrays = ReadAll(c.path, &error);
        EXPECT_EQ(error, 0);
        // The sparse arrays and the plain array "d" that follows them.
        ASSERT_EQ(arrays.size(), c.sparse.size() + 1);
        for (size_t i = 0; i < c.sparse.size(); ++i) {
            EXPECT_EQ(arrays[i].name, c.sparse[i].name);
            EXPECT_EQ(arrays[i].classID, c.sparse[i].classID);
            EXPECT_EQ(arrays[i].dimensions, c.sparse[i].dimensions);
        }
        // Reaching "d" means reading past each sparse array, so its values also show that the file
        // position is right after them.
        OneArray d(c.path, "d");
        ASSERT_NE(d.get(), nullptr);
        const double* values = static_cast<const double*>(mxGetData(d.get()));
        EXPECT_EQ(std::vector<double>(values, values + 3), (std::vector<double>{1, 2, 3}));
    }
}

}  // namespace
