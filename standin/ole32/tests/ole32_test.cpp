// The structured-storage stand-in: compound documents written with libgsf
// are opened, shared, read and positioned as the Windows calls do.
#include <ole2.h>
#include <standin/ole32.h>
#include <standin/win32.h>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks the storage calls against real files: each test gets its own directory, mapped as drive
// C, with a compound document of two streams and a sub-storage, and a plain text file. The storage
// tests open the document by its Windows path, take streams from it and release what they opened.
// TearDown then demands that no storage or stream is left open, so a forgotten Release fails the
// test. Wide copies each char to one UTF-16 unit, which suits the ASCII names used here.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }
// The pointer is valid only as long as the string. W(Wide(...)) works as a call argument because
// the temporary lasts to the end of the full expression; the result must not be kept beyond it.
const WCHAR* W(const std::u16string& text) { return reinterpret_cast<const WCHAR*>(text.c_str()); }

struct TestStream {
    std::string name;
    std::vector<uint8_t> bytes;
};

// A compound document with the given streams, and one sub-storage "Folder".
void WriteCompoundDocument(const fs::path& path, const std::vector<TestStream>& streams) {
    GError* error = nullptr;
    GsfOutput* sink = gsf_output_stdio_new(path.c_str(), &error);
    // Leaves only this helper, which has to return void for that; SetUp carries on after a failure
    // here.
    ASSERT_NE(sink, nullptr);
    GsfOutfile* root = gsf_outfile_msole_new(sink);
    for (const TestStream& s : streams) {
        GsfOutput* child = gsf_outfile_new_child(root, s.name.c_str(), FALSE);
        gsf_output_write(child, s.bytes.size(), s.bytes.data());
        gsf_output_close(child);
        g_object_unref(child);
    }
    // TRUE makes this child a directory, giving the tests a name that exists but is no stream.
    GsfOutput* folder = gsf_outfile_new_child(root, "Folder", TRUE);
    gsf_output_close(folder);
    g_object_unref(folder);
    gsf_output_close(GSF_OUTPUT(root));  // closes the file too
    g_object_unref(root);
    g_object_unref(sink);
}

// Without i / 256 the bytes would repeat every 256; with it byte 0 is 0 and byte 256 is 1, so data
// from a wrong block shows up. A shorter run equals the start of a longer one, which lets one
// expected array serve both streams.
std::vector<uint8_t> Counting(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i * 7 + i / 256);
    return v;
}

class Ole32Test : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // files.
        dir_ = fs::temp_directory_path() /
               ("ole32_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        standin::win32::MapDrive('C', dir_.string());
        standin::ole32::ResetAll();
        // The sizes lie on both sides of 4096 bytes, below which a compound document normally
        // keeps a stream in its small blocks, so both layouts are read.
        WriteCompoundDocument(dir_ / "book.xls",
                              {{"Workbook", Counting(10000)}, {"Small", Counting(100)}});
        std::ofstream(dir_ / "plain.txt") << "not a compound document";
    }
    void TearDown() override {
        standin::win32::UnmapDrives();
        fs::remove_all(dir_);
        EXPECT_EQ(standin::ole32::OpenStorageCount(), 0);
        EXPECT_EQ(standin::ole32::OpenStreamCount(), 0);
    }

    // On failure the test is marked as failed and null comes back; otherwise the caller owns one
    // reference and must release it.
    IStorage* Open(const char* path, DWORD mode = STGM_READ | STGM_SHARE_EXCLUSIVE) {
        IStorage* storage = nullptr;
        HRESULT hr = StgOpenStorage(W(Wide(path)), nullptr, mode, nullptr, 0, &storage);
        EXPECT_EQ(hr, S_OK);
        return storage;
    }

    fs::path dir_;
};

TEST_F(Ole32Test, OleInitializeAnswersSOkOnceThenSFalseUntilBalanced) {
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
    EXPECT_EQ(standin::ole32::OleInitializeDepth(), 2);
    OleUninitialize();
    // One initialisation is still pending, so this one is not the first.
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
    OleUninitialize();
    OleUninitialize();
    EXPECT_EQ(standin::ole32::OleInitializeDepth(), 0);
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    // ResetAll does not touch the depth, so a test has to leave it balanced for later ones on the
    // same thread.
    OleUninitialize();
}

TEST_F(Ole32Test, AFailingOleInitializeAnswersANegativeCode) {
    // Stays set when the test ends; ResetAll in the next SetUp clears it.
    standin::ole32::FailOleInitialize(true);
    EXPECT_TRUE(FAILED(OleInitialize(nullptr)));
    EXPECT_EQ(standin::ole32::OleInitializeDepth(), 0);
}

TEST_F(Ole32Test, StgIsStorageFileTellsCompoundDocumentsFromOtherFiles) {
    struct Case {
        const char* path;
        HRESULT expected;
    } cases[] = {
        {"C:\\book.xls", S_OK},
        {"c:/book.xls", S_OK},
        {"C:\\plain.txt", S_FALSE},
        {"C:\\missing.xls", STG_E_FILENOTFOUND},
        {"Q:\\book.xls", STG_E_PATHNOTFOUND},
    };
    // Only C is mapped, so a name on Q is a path that is not found, while a missing name on C is a
    // missing file.
    for (const Case& c : cases) EXPECT_EQ(StgIsStorageFile(W(Wide(c.path))), c.expected) << c.path;
}

TEST_F(Ole32Test, StgOpenStorageRefusesFilesThatAreNoStorage) {
    // Starts as a non-null value to prove that a failing call clears it.
    IStorage* storage = reinterpret_cast<IStorage*>(1);
    EXPECT_EQ(StgOpenStorage(W(Wide("C:\\plain.txt")), nullptr, STGM_SHARE_EXCLUSIVE, nullptr, 0,
                             &storage),
              STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(storage, nullptr);
    EXPECT_EQ(StgOpenStorage(W(Wide("C:\\missing.xls")), nullptr, STGM_SHARE_EXCLUSIVE, nullptr,
                             0, &storage),
              STG_E_FILENOTFOUND);
}

TEST_F(Ole32Test, ACorruptedCompoundDocumentIsRefusedWithoutACrash) {
    std::vector<char> bytes;
    {
        std::ifstream in(dir_ / "book.xls", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // 8 bytes are the bare signature, 100 a part of the 512-byte header, 512 the header with
    // nothing behind it, and 700 end inside the next sector. The test accepts a refusal as well as
    // an open.
    for (size_t cut : {size_t(8), size_t(100), size_t(512), size_t(700), bytes.size() / 2}) {
        // The temporary stream closes at the end of the statement, so the shortened file is
        // complete before it is opened.
        std::ofstream(dir_ / "cut.xls", std::ios::binary).write(bytes.data(), std::streamsize(cut));
        IStorage* storage = nullptr;
        HRESULT hr = StgOpenStorage(W(Wide("C:\\cut.xls")), nullptr, STGM_SHARE_EXCLUSIVE,
                                    nullptr, 0, &storage);
        if (SUCCEEDED(hr)) {
            // The header survived: whatever can be opened must read within bounds.
            IStream* stream = nullptr;
            if (storage->OpenStream(W(Wide("Workbook")), nullptr, STGM_SHARE_EXCLUSIVE, 0,
                                    &stream) == S_OK) {
                std::vector<uint8_t> buffer(20000);
                ULONG got = 0;
                // The result is left unchecked because reading damaged data may fail; the count is
                // then 0, which passes the bound below.
                stream->Read(buffer.data(), ULONG(buffer.size()), &got);
                EXPECT_LE(got, 10000u);
                stream->Release();
            }
            storage->Release();
        } else {
            EXPECT_EQ(storage, nullptr);
        }
    }
}

TEST_F(Ole32Test, ASecondExclusiveOpenIsASharingViolationUntilTheFirstIsReleased) {
    IStorage* first = Open("C:\\book.xls");
    ASSERT_NE(first, nullptr);
    IStorage* second = nullptr;
    // The lock belongs to the open file and not to the process, so two opens conflict even within
    // this one test.
    HRESULT hr = StgOpenStorage(W(Wide("C:\\book.xls")), nullptr,
                                STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &second);
    EXPECT_EQ(hr, STG_E_SHAREVIOLATION);
    EXPECT_EQ(HRESULT_CODE(hr), 32);
    EXPECT_EQ(second, nullptr);
    // A shared open is refused as well while the exclusive one holds the file.
    EXPECT_EQ(StgOpenStorage(W(Wide("C:\\book.xls")), nullptr,
                             STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &second),
              STG_E_SHAREVIOLATION);
    first->Release();
    second = Open("C:\\book.xls");
    ASSERT_NE(second, nullptr);
    second->Release();
}

TEST_F(Ole32Test, TheLockLastsWhileAStreamOfTheStorageIsOpen) {
    IStorage* storage = Open("C:\\book.xls");
    IStream* stream = nullptr;
    ASSERT_EQ(storage->OpenStream(W(Wide("Workbook")), nullptr, STGM_SHARE_EXCLUSIVE, 0, &stream),
              S_OK);
    // The stream shares ownership of the locked file, so releasing the storage alone does not end
    // the lock.
    storage->Release();
    IStorage* other = nullptr;
    EXPECT_EQ(StgOpenStorage(W(Wide("C:\\book.xls")), nullptr, STGM_SHARE_EXCLUSIVE, nullptr, 0,
                             &other),
              STG_E_SHAREVIOLATION);
    uint8_t b[4];
    ULONG got = 0;
    EXPECT_EQ(stream->Read(b, 4, &got), S_OK);
    EXPECT_EQ(got, 4u);
    stream->Release();
    other = Open("C:\\book.xls");
    other->Release();
}

TEST_F(Ole32Test, OpenStreamFindsStreamsWithoutCaseAndRefusesStoragesAndMissingNames) {
    IStorage* storage = Open("C:\\book.xls");
    struct Case {
        const char* name;
        DWORD mode;
        HRESULT expected;
    } cases[] = {
        {"Workbook", STGM_SHARE_EXCLUSIVE, S_OK},
        {"WORKBOOK", STGM_SHARE_EXCLUSIVE, S_OK},
        {"Book", STGM_SHARE_EXCLUSIVE, STG_E_FILENOTFOUND},
        {"Folder", STGM_SHARE_EXCLUSIVE, STG_E_FILENOTFOUND},
        {"Workbook", STGM_SHARE_DENY_WRITE, STG_E_INVALIDFLAG},
        {"Workbook", STGM_SHARE_EXCLUSIVE | STGM_READWRITE, STG_E_ACCESSDENIED},
    };
    // Folder exists but is a storage, and Book is only the end of a name; both count as not found.
    // The pointer starts as 1, so each refused call must be seen to clear it.
    for (const Case& c : cases) {
        IStream* stream = reinterpret_cast<IStream*>(1);
        EXPECT_EQ(storage->OpenStream(W(Wide(c.name)), nullptr, c.mode, 0, &stream), c.expected)
            << c.name;
        if (c.expected != S_OK) {
            EXPECT_EQ(stream, nullptr);
        } else if (stream != nullptr) {
            stream->Release();
        }
    }
    storage->Release();
}

TEST_F(Ole32Test, ReadAndSeekFollowTheStreamFromEveryOrigin) {
    const std::vector<uint8_t> expected = Counting(10000);
    IStorage* storage = Open("C:\\book.xls");
    for (const char* name : {"Workbook", "Small"}) {
        size_t size = std::string(name) == "Workbook" ? 10000 : 100;
        IStream* stream = nullptr;
        ASSERT_EQ(storage->OpenStream(W(Wide(name)), nullptr, STGM_SHARE_EXCLUSIVE, 0, &stream),
                  S_OK);
        // Room for 50 bytes more than the stream holds, so that the first read runs into its end.
        std::vector<uint8_t> got(size + 50);
        ULONG count = 0;
        ASSERT_EQ(stream->Read(got.data(), ULONG(got.size()), &count), S_OK);
        ASSERT_EQ(count, size) << "a read at the end gives what is left";
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + long(size), expected.begin()));

        LARGE_INTEGER move;
        ULARGE_INTEGER at;
        move.QuadPart = -10;
        ASSERT_EQ(stream->Seek(move, STREAM_SEEK_CUR, &at), S_OK);
        // For Workbook this is 9990, where the byte is 9990 * 7 + 39 = 69969, or 81 modulo 256.
        EXPECT_EQ(at.QuadPart, size - 10);
        uint8_t b = 0;
        ASSERT_EQ(stream->Read(&b, 1, &count), S_OK);
        EXPECT_EQ(b, expected[size - 10]);
        move.QuadPart = 3;
        ASSERT_EQ(stream->Seek(move, STREAM_SEEK_SET, &at), S_OK);
        ASSERT_EQ(stream->Read(&b, 1, &count), S_OK);
        EXPECT_EQ(b, expected[3]);
        move.QuadPart = -1;
        ASSERT_EQ(stream->Seek(move, STREAM_SEEK_END, &at), S_OK);
        EXPECT_EQ(at.QuadPart, size - 1);
        // Moving past the end is allowed, here to 10005 in Workbook; the read there succeeds with
        // a count of 0.
        move.QuadPart = 5;
        ASSERT_EQ(stream->Seek(move, STREAM_SEEK_END, &at), S_OK);
        ASSERT_EQ(stream->Read(&b, 1, &count), S_OK);
        EXPECT_EQ(count, 0u) << "past the end nothing is read";
        // A target before the start is refused, and 7 names no origin; both answer with the same
        // code.
        move.QuadPart = -1;
        EXPECT_EQ(stream->Seek(move, STREAM_SEEK_SET, &at), STG_E_INVALIDFUNCTION);
        EXPECT_EQ(stream->Seek(move, 7, &at), STG_E_INVALIDFUNCTION);
        stream->Release();
    }
    storage->Release();
}

}  // namespace
