/*
 * Checks the mmio calls against real files: RIFF bytes are built by hand, stored in a scratch
 * folder, and read or rewritten through handles opened on drive C, which the fixture maps to that
 * folder. Test data goes in and results come out through standard streams on native paths, so the
 * drive walk and the chunk code are compared with something independent of them. The drive map
 * outlives a fixture object, so it is set before a test body runs and cleared after it. Written
 * files are closed before they are read back, because bytes may sit in the stdio buffer until
 * then.
 */
#include <mmsystem.h>
#include <standin/win32.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class MmioTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "mmio_test_XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so pattern names the real folder only
        // after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        standin::win32::MapDrive('C', dir_.string());
    }
    void TearDown() override {
        // Unmapped first, so that no drive points at a folder already removed.
        standin::win32::UnmapDrives();
        fs::remove_all(dir_);
    }

    std::string Native(const std::string& name) const { return (dir_ / name).string(); }

    // The stream is flushed and closed on return, so an opening that follows sees the whole
    // content. An existing file is replaced, but its folder must already exist.
    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(Native(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // A file that cannot be opened gives an empty vector, just as an empty file does.
    std::vector<uint8_t> ReadFile(const std::string& name) const {
        std::ifstream in(Native(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // mmioOpenA takes a modifiable string, hence the local copy. The error code of a failed
    // opening is visible only to a caller that passes info.
    HMMIO Open(const std::string& name, DWORD flags, LPMMIOINFO info = nullptr) const {
        std::string path = "C:\\" + name;
        return mmioOpenA(path.data(), info, flags);
    }

    fs::path dir_;
};

// Lowest byte first, the order LoadLE32 expects: 38 becomes 0x26, 0, 0, 0.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}
// Reads exactly four characters, so a shorter id must carry its blanks, as in "fmt ".
void PutId(std::vector<uint8_t>& v, const char* id) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(id[i]));
}

// RIFF WAVE holding "LIST"(3 bytes, padded), "fmt "(4 bytes), "data"(2 bytes),
// and a "junk" chunk after the RIFF chunk's end.
std::vector<uint8_t> SampleRiff() {
    std::vector<uint8_t> v;
    PutId(v, "RIFF");
    // The form type (4), LIST (8 + 3 + 1 pad), "fmt " (8 + 4) and "data" (8 + 2) make 38. The data
    // begins at offset 8, so the RIFF chunk ends at 46, where "junk" starts.
    Put32(v, 4 + 12 + 12 + 10);
    PutId(v, "WAVE");
    PutId(v, "LIST");
    // The stored size leaves out the pad byte, though the enclosing RIFF size counts it.
    Put32(v, 3);
    v.insert(v.end(), {1, 2, 3, 0});
    PutId(v, "fmt ");
    Put32(v, 4);
    v.insert(v.end(), {4, 5, 6, 7});
    PutId(v, "data");
    Put32(v, 2);
    v.insert(v.end(), {8, 9});
    PutId(v, "junk");
    Put32(v, 0);
    return v;
}

TEST_F(MmioTest, EveryNameGoesThroughTheDriveMapAndNoneReachesAFileOutsideIt) {
    // The drive C is a folder of its own inside the scratch folder; beside
    // it, outside the drive, lie machine files of the same paths.
    const fs::path drive = dir_ / "c";
    fs::create_directories(drive / "data");
    standin::win32::MapDrive('C', drive.string());
    const fs::path machine = dir_ / "data";  // <drive>\..\data, outside C
    fs::create_directories(machine);
    // The lengths tell the files apart: three bytes on the drive, five outside it.
    WriteFile("c/data/a.bin", {1, 2, 3});
    WriteFile("data/a.bin", {9, 9, 9, 9, 9});
    // The machine's own spelling of the outside file, rooted on drive C.
    const std::string rooted = (dir_ / "data" / "a.bin").string();
    // relative_path drops the leading slash; appending an absolute path would replace drive
    // instead of extending it. The copy below it lets the rooted name resolve inside C.
    fs::create_directories(drive / dir_.relative_path() / "data");
    WriteFile("c" + (dir_ / "data" / "a.bin").string(), {1, 2, 3});

    for (std::string name : {std::string("C:\\data\\a.bin"), std::string("C:/data/a.bin"), std::string("\\data\\a.bin"),
                             std::string("/data/a.bin"), std::string("data\\a.bin"), std::string("C:data\\a.bin"),
                             std::string("C:\\data\\..\\..\\data\\a.bin"), std::string("../data/a.bin"), rooted}) {
        HMMIO h = mmioOpenA(name.data(), nullptr, MMIO_READ | MMIO_ALLOCBUF);
        ASSERT_NE(h, nullptr) << name;
        char buffer[8];
        EXPECT_EQ(mmioRead(h, buffer, 8), 3) << name;  // the drive's file, never the outside one
        EXPECT_EQ(mmioClose(h, 0), 0u);
    }
    // Made, written and truncated on the drive only.
    for (std::string name : {std::string("/data/a.bin"), rooted, std::string("C:\\..\\data\\new.bin")}) {
        // MMIO_CREATE empties an existing file, so the three-byte a.bin must hold just the new 'x'
        // afterwards.
        HMMIO h = mmioOpenA(name.data(), nullptr, MMIO_CREATE | MMIO_READWRITE);
        ASSERT_NE(h, nullptr) << name;
        EXPECT_EQ(mmioWrite(h, "x", 1), 1);
        EXPECT_EQ(mmioClose(h, 0), 0u);
    }
    EXPECT_EQ(ReadFile("data/a.bin"), (std::vector<uint8_t>{9, 9, 9, 9, 9}));
    EXPECT_FALSE(fs::exists(machine / "new.bin"));
    EXPECT_EQ(ReadFile("c/data/a.bin"), (std::vector<uint8_t>{'x'}));
    EXPECT_EQ(ReadFile("c/data/new.bin"), (std::vector<uint8_t>{'x'}));
    // A machine path whose folder the drive lacks is not found.
    std::string missing = (dir_ / "data" / "only.bin").string();
    WriteFile("data/only.bin", {7});
    MMIOINFO info{};
    // The mirrored folder was made on the drive above and only the file is absent from it, so the
    // code is file not found rather than path not found.
    EXPECT_EQ(mmioOpenA(missing.data(), &info, MMIO_READ), nullptr);
    EXPECT_EQ(info.wErrorRet, UINT(MMIOERR_FILENOTFOUND));
}

// The flag rows name a file that does not exist and still expect the flag error, because flags are
// checked before the name is opened. The bare root is a folder, not a regular file, and so cannot
// be opened.
TEST_F(MmioTest, OpenFailuresAreReportedInTheInfoBlock) {
    struct Case {
        const char* path;
        DWORD flags;
        UINT error;
    } cases[] = {
        {"Q:\\unmapped.wav", MMIO_READ, MMIOERR_PATHNOTFOUND},
        {"C:\\missing.wav", MMIO_READ, MMIOERR_FILENOTFOUND},
        {"C:\\", MMIO_READ, MMIOERR_CANNOTOPEN},
        {"C:\\x.wav", MMIO_READ | 0x100 /* MMIO_PARSE */, MMSYSERR_INVALFLAG},
        {"C:\\x.wav", MMIO_RWMODE, MMSYSERR_INVALFLAG},
    };
    for (const Case& c : cases) {
        // Must start zeroed: a nonzero fccIOProc or pIOProc is refused as not supported before
        // flags or path are looked at.
        MMIOINFO info{};
        std::string path = c.path;
        EXPECT_EQ(mmioOpenA(path.data(), &info, c.flags), nullptr) << c.path;
        EXPECT_EQ(info.wErrorRet, c.error) << c.path;
    }
}

TEST_F(MmioTest, DescendFindsTheRiffFormAndChunksInsideItSkippingPaddedChunks) {
    WriteFile("s.wav", SampleRiff());
    HMMIO h = Open("s.wav", MMIO_READ | MMIO_ALLOCBUF);
    ASSERT_NE(h, nullptr);
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), 0u);
    EXPECT_EQ(riff.ckid, FOURCC_RIFF);
    EXPECT_EQ(riff.cksize, 38u);
    EXPECT_EQ(riff.dwDataOffset, 8u);
    // The data offset is 8, but finding a container also reads its four-byte form type, which
    // leaves the position at 12, the first inner chunk.
    EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 12);

    MMCKINFO chunk{};
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    // The search steps from LIST at 12 over its pad byte to "fmt " at 24, then to "data" at 36,
    // whose data begins at 44.
    ASSERT_EQ(mmioDescend(h, &chunk, &riff, MMIO_FINDCHUNK), 0u);
    EXPECT_EQ(chunk.cksize, 2u);
    EXPECT_EQ(chunk.dwDataOffset, 44u);
    char data[2];
    EXPECT_EQ(mmioRead(h, data, 2), 2);
    EXPECT_EQ(data[1], 9);
    EXPECT_EQ(mmioAscend(h, &chunk, 0), 0u);

    // "junk" lies after the RIFF chunk's end: it is not found inside it.
    MMCKINFO junk{};
    junk.ckid = mmioFOURCC('j', 'u', 'n', 'k');
    // The ascent left the position at 46, the parent's end. A header would need 46 + 8 = 54, so
    // the search stops before reading one.
    EXPECT_EQ(mmioDescend(h, &junk, &riff, MMIO_FINDCHUNK), UINT(MMIOERR_CHUNKNOTFOUND));
    EXPECT_EQ(mmioClose(h, 0), 0u);
}

TEST_F(MmioTest, DescendWithoutSearchWalksEveryChunkInOrder) {
    WriteFile("s.wav", SampleRiff());
    HMMIO h = Open("s.wav", MMIO_READ);
    ASSERT_NE(h, nullptr);
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), 0u);
    std::vector<std::string> ids;
    MMCKINFO chunk{};
    while (mmioDescend(h, &chunk, &riff, 0) == 0) {
        // The first character is kept in the lowest byte, so on a little-endian machine the id's
        // memory spells its text.
        ids.emplace_back(reinterpret_cast<const char*>(&chunk.ckid), 4);
        // Without the ascent the next descent would start inside this chunk's data and take it for
        // a header.
        ASSERT_EQ(mmioAscend(h, &chunk, 0), 0u);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"LIST", "fmt ", "data"}));
    mmioClose(h, 0);
}

TEST_F(MmioTest, ImpossibleSizesEndTheWalkInsteadOfWrapping) {
    std::vector<uint8_t> v;
    PutId(v, "RIFF");
    Put32(v, 0xFFFFFFFF);
    PutId(v, "WAVE");
    PutId(v, "big ");
    Put32(v, 0xFFFFFFFF);
    v.insert(v.end(), {1, 2});
    WriteFile("big.wav", v);
    HMMIO h = Open("big.wav", MMIO_READ);
    ASSERT_NE(h, nullptr);
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), 0u);
    MMCKINFO chunk{};
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    // The parent's end is 8 + 0xFFFFFFFF, which would wrap to 7 in 32 bits and hide the first
    // chunk. The chunk's own size then puts the next header beyond LONG_MAX, which ends the
    // search.
    EXPECT_EQ(mmioDescend(h, &chunk, &riff, MMIO_FINDCHUNK), UINT(MMIOERR_CHUNKNOTFOUND));

    ASSERT_EQ(mmioSeek(h, 12, SEEK_SET), 12);
    MMCKINFO any{};
    ASSERT_EQ(mmioDescend(h, &any, &riff, 0), 0u);
    // Descending accepts the size as stored; only moving past the chunk fails.
    EXPECT_EQ(mmioAscend(h, &any, 0), UINT(MMIOERR_CANNOTSEEK));
    mmioClose(h, 0);
}

TEST_F(MmioTest, TruncatedHeadersAreNotFound) {
    std::vector<uint8_t> full = SampleRiff();
    // Cuts at 0 and 4 break the RIFF header and 10 breaks the form type. At 14 and 18 the RIFF
    // chunk is found, but 2 and 6 bytes are too few for the inner header.
    for (size_t cut : {0u, 4u, 10u, 14u, 18u}) {
        WriteFile("cut.wav", std::vector<uint8_t>(full.begin(), full.begin() + long(cut)));
        HMMIO h = Open("cut.wav", MMIO_READ);
        ASSERT_NE(h, nullptr);
        MMCKINFO riff{};
        riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
        MMRESULT r = mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF);
        if (r == 0) {
            MMCKINFO chunk{};
            r = mmioDescend(h, &chunk, &riff, 0);
        }
        EXPECT_EQ(r, UINT(MMIOERR_CHUNKNOTFOUND)) << cut;
        mmioClose(h, 0);
    }
}

TEST_F(MmioTest, CreatedChunksGetTheirSizesAndPadBytesWhenAscended) {
    HMMIO h = Open("new.wav", MMIO_CREATE | MMIO_READWRITE | MMIO_EXCLUSIVE | MMIO_ALLOCBUF);
    ASSERT_NE(h, nullptr);
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(mmioCreateChunk(h, &riff, MMIO_CREATERIFF), 0u);
    MMCKINFO odd{};
    odd.ckid = mmioFOURCC('o', 'd', 'd', ' ');
    odd.cksize = 100;  // a wrong guess is corrected
    ASSERT_EQ(mmioCreateChunk(h, &odd, 0), 0u);
    ASSERT_EQ(mmioWrite(h, "abc", 3), 3);
    // The position is 23 and the data began at 20, so size 3 replaces 100 in the header, a zero
    // goes to 23, and the next chunk starts at 24.
    ASSERT_EQ(mmioAscend(h, &odd, 0), 0u);
    EXPECT_EQ(odd.cksize, 3u);
    MMCKINFO empty{};
    empty.ckid = mmioFOURCC('d', 'a', 't', 'a');
    ASSERT_EQ(mmioCreateChunk(h, &empty, 0), 0u);
    ASSERT_EQ(mmioAscend(h, &empty, 0), 0u);
    // Parents are ascended from last, since their size is measured from the position: 32 - 8 = 24.
    ASSERT_EQ(mmioAscend(h, &riff, 0), 0u);
    EXPECT_EQ(riff.cksize, 24u);
    EXPECT_EQ(mmioClose(h, 0), 0u);

    std::vector<uint8_t> expected;
    PutId(expected, "RIFF");
    Put32(expected, 24);
    PutId(expected, "WAVE");
    PutId(expected, "odd ");
    Put32(expected, 3);
    expected.insert(expected.end(), {'a', 'b', 'c', 0});
    PutId(expected, "data");
    Put32(expected, 0);
    EXPECT_EQ(ReadFile("new.wav"), expected);
}

TEST_F(MmioTest, CreateReplacesAnExistingFile) {
    WriteFile("old.wav", std::vector<uint8_t>(100, 7));
    HMMIO h = Open("old.wav", MMIO_CREATE | MMIO_READWRITE);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(mmioSeek(h, 0, SEEK_END), 0);
    mmioClose(h, 0);
    EXPECT_TRUE(ReadFile("old.wav").empty());
}

TEST_F(MmioTest, SeeksReportTheNewPositionAndRefuseNegativeOnes) {
    WriteFile("s.bin", std::vector<uint8_t>(10, 1));
    HMMIO h = Open("s.bin", MMIO_READWRITE);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(mmioSeek(h, 0, SEEK_END), 10);
    EXPECT_EQ(mmioSeek(h, -4, SEEK_CUR), 6);
    // 6 - 7 is negative; the refused seek leaves the position alone.
    EXPECT_EQ(mmioSeek(h, -7, SEEK_CUR), -1);
    EXPECT_EQ(mmioSeek(h, 2, 9), -1);
    EXPECT_EQ(mmioSeek(h, 3, SEEK_SET), 3);
    // Reads and writes alternate on one handle.
    char c = 0;
    EXPECT_EQ(mmioRead(h, &c, 1), 1);
    // Overwrites index 4, between reads of 3 and 5. SwitchTo repositions the stream at each change
    // of direction, as stdio requires.
    EXPECT_EQ(mmioWrite(h, "x", 1), 1);
    EXPECT_EQ(mmioRead(h, &c, 1), 1);
    EXPECT_EQ(c, 1);
    mmioClose(h, 0);
    EXPECT_EQ(ReadFile("s.bin")[4], 'x');
}

TEST_F(MmioTest, AccessModeIsEnforced) {
    WriteFile("r.bin", {1, 2});
    HMMIO h = Open("r.bin", MMIO_READ);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(mmioWrite(h, "x", 1), -1);
    MMCKINFO ck{};
    EXPECT_EQ(mmioCreateChunk(h, &ck, 0), UINT(MMIOERR_CANNOTWRITE));
    mmioClose(h, 0);
    HMMIO w = Open("r.bin", MMIO_WRITE);
    ASSERT_NE(w, nullptr);
    char c;
    // The file underneath is opened for reading too, so the refusal comes from the handle's own
    // mode.
    EXPECT_EQ(mmioRead(w, &c, 1), -1);
    mmioClose(w, 0);
}

// The locks belong to separate openings, so they conflict even within one process. A plain opening
// takes a shared lock, which is enough to keep an exclusive one out, and closing releases it.
TEST_F(MmioTest, AnExclusiveFileCannotBeOpenedTwice) {
    WriteFile("x.wav", {1});
    HMMIO shared = Open("x.wav", MMIO_READ);
    ASSERT_NE(shared, nullptr);
    MMIOINFO info{};
    EXPECT_EQ(Open("x.wav", MMIO_READWRITE | MMIO_EXCLUSIVE, &info), nullptr);
    EXPECT_EQ(info.wErrorRet, UINT(MMIOERR_SHARINGVIOLATION));
    mmioClose(shared, 0);

    HMMIO exclusive = Open("x.wav", MMIO_READWRITE | MMIO_EXCLUSIVE);
    ASSERT_NE(exclusive, nullptr);
    EXPECT_EQ(Open("x.wav", MMIO_READ, &info), nullptr);
    EXPECT_EQ(info.wErrorRet, UINT(MMIOERR_SHARINGVIOLATION));
    mmioClose(exclusive, 0);
}

TEST_F(MmioTest, UnknownHandlesAreRefused) {
    // Handles are looked up by value before being followed, so this address is never dereferenced.
    HMMIO bogus = reinterpret_cast<HMMIO>(uintptr_t(0x1234));
    char c;
    MMCKINFO ck{};
    EXPECT_EQ(mmioClose(bogus, 0), UINT(MMSYSERR_INVALHANDLE));
    EXPECT_EQ(mmioRead(bogus, &c, 1), -1);
    EXPECT_EQ(mmioWrite(bogus, &c, 1), -1);
    EXPECT_EQ(mmioSeek(bogus, 0, SEEK_SET), -1);
    EXPECT_EQ(mmioDescend(bogus, &ck, nullptr, 0), UINT(MMSYSERR_INVALHANDLE));
    EXPECT_EQ(mmioAscend(bogus, &ck, 0), UINT(MMSYSERR_INVALHANDLE));
    EXPECT_EQ(mmioCreateChunk(bogus, &ck, 0), UINT(MMSYSERR_INVALHANDLE));
}

// Text past the fourth character is ignored, so "riffle" gives "riff".
TEST(MmioFourcc, TextsArePaddedWithBlanksAndMayBeRaised) {
    EXPECT_EQ(mmioStringToFOURCCA("WAVE", 0), mmioFOURCC('W', 'A', 'V', 'E'));
    EXPECT_EQ(mmioStringToFOURCCA("fmt", 0), mmioFOURCC('f', 'm', 't', ' '));
    EXPECT_EQ(mmioStringToFOURCCA("data", MMIO_TOUPPER), mmioFOURCC('D', 'A', 'T', 'A'));
    EXPECT_EQ(mmioStringToFOURCCA("riffle", 0), mmioFOURCC('r', 'i', 'f', 'f'));
}

}  // namespace
