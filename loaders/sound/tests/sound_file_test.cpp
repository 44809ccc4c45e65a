// Opening WAVE files: the chunks found, the warning about chunks that run
// past the RIFF chunk, and damaged files of every kind.
#include "sound_test_support.h"

#include "sonel_errors.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>

namespace {

using namespace soundtest;

// A copy of a fixture with edits, written to a scratch file.
class EditedFile {
public:
    // The fixture is read into memory once, so every edit below works on this copy and the fixture
    // on disk stays as it was.
    explicit EditedFile(const std::string& fixture) : bytes(ReadAll(FixturePath(fixture))) {}
    std::string Write(const ScratchDir& dir, const std::string& name = "edited.wav") const {
        WriteAll(dir.Path(name), bytes);
        return dir.Path(name);
    }
    // Walks the current bytes again on each call, so offsets stay right after an earlier Remove or
    // InsertBefore. The first chunk with the id wins. A missing id marks the test as failed but
    // does not stop it: the caller goes on with offset 0 and size 0.
    ChunkInfo Chunk(const std::string& id) const {
        for (const ChunkInfo& c : Chunks(bytes))
            if (c.id == id) return c;
        ADD_FAILURE() << "no chunk " << id;
        return {id, 0, 0};
    }
    void Remove(const std::string& id) {
        ChunkInfo c = Chunk(id);
        // A chunk takes 8 header bytes, its payload, and one pad byte when the size is odd. A fact
        // chunk of 4 bytes therefore takes 12. The RIFF size at offset 4 drops by the same length,
        // so the missing chunk is the only damage.
        size_t length = 8 + c.size + (c.size & 1);
        bytes.erase(bytes.begin() + long(c.offset), bytes.begin() + long(c.offset + length));
        SetLe32(bytes, 4, Le32(bytes, 4) - uint32_t(length));
    }
    // The chunk must come complete with header and padding, as MakeChunk builds it, because its
    // whole length is added to the RIFF size.
    void InsertBefore(const std::string& id, const std::vector<uint8_t>& chunk) {
        size_t at = Chunk(id).offset;
        bytes.insert(bytes.begin() + long(at), chunk.begin(), chunk.end());
        SetLe32(bytes, 4, Le32(bytes, 4) + uint32_t(chunk.size()));
    }
    // The field is a byte offset into the format payload, after the 8 header bytes: 0 is the
    // format tag, 12 the block align, 16 the extra size. The value is stored low byte first.
    void SetFormat16(size_t field, uint16_t value) {
        size_t at = Chunk("fmt ").offset + 8 + field;
        bytes[at] = uint8_t(value);
        bytes[at + 1] = uint8_t(value >> 8);
    }
    std::vector<uint8_t> bytes;
};

// The size field states the payload without its padding. Three payload bytes give a stated size of
// 3 and a chunk of 4 + 4 + 3 + 1 = 12 bytes.
std::vector<uint8_t> MakeChunk(const char* id, std::vector<uint8_t> payload) {
    std::vector<uint8_t> c(id, id + 4);
    uint32_t n = uint32_t(payload.size());
    for (int i = 0; i < 4; ++i) c.push_back(uint8_t(n >> (8 * i)));
    c.insert(c.end(), payload.begin(), payload.end());
    if (n & 1) c.push_back(0);
    return c;
}

// Closing runs after a failed open too, and its result is dropped, so the caller sees the code of
// the open alone.
int32_t OpenCode(const std::string& path) {
    sonel::SoundFile file;
    int32_t code = sonel::wioFileOpen(&file, path.c_str(), 0);
    sonel::CloseSoundFile(&file);
    return code;
}

TEST(SoundFileOpening, FindsFormatDataAndFactChunksAndStopsAtTheSamples) {
    sonel::SoundFile file;
    ASSERT_EQ(sonel::wioFileOpen(&file, FixturePath("ima_adpcm.wav").c_str(), 0), 0);
    EXPECT_EQ(file.Format().wFormatTag, WAVE_FORMAT_IMA_ADPCM);
    EXPECT_EQ(file.format.size(), 20u);
    // The offsets point at payloads, not at chunk headers: 12 bytes of RIFF header, 8 + 20 of
    // format and 8 + 4 of fact end at 52, and the data header's 8 bytes bring the samples to 60.
    // The fact payload at 48 follows from the same sum.
    EXPECT_EQ(file.dataOffset, 60u);
    EXPECT_EQ(file.dataSize, 3072u);
    EXPECT_EQ(file.factOffset, 48u);
    EXPECT_EQ(file.frames, 2756);
    EXPECT_EQ(file.fileSize, 3132u);
    // A seek by 0 from the current position only reports it. The open has to leave the file at the
    // first sample byte.
    EXPECT_EQ(mmioSeek(file.mmio, 0, SEEK_CUR), 60);
    EXPECT_EQ(sonel::CloseSoundFile(&file), 0);
    EXPECT_EQ(file.mmio, nullptr);
    EXPECT_EQ(sonel::CloseSoundFile(nullptr), sonel::kWioNoRecord);
    EXPECT_EQ(sonel::wioFileOpen(nullptr, "x", 0), sonel::kWioNoRecord);
}

TEST(SoundFileOpening, AListChunkBeforeTheFormatIsPassedOver) {
    sonel::SoundFile file;
    ASSERT_EQ(sonel::wioFileOpen(&file, FixturePath("list_before_fmt.wav").c_str(), 0), 0);
    EXPECT_EQ(file.Format().nChannels, 2);
    EXPECT_EQ(file.frames, 2205);
    sonel::CloseSoundFile(&file);
}

TEST(SoundFileOpening, ADataChunkLongerThanTheRiffChunkAsksAndYesLoadsWhatIsThere) {
    // The script is shared by all tests in the process, so questions left by an earlier test would
    // spoil the count below.
    Platform().questions.clear();
    Platform().answerYes = true;
    LoadedSound s = LoadSound(FixturePath("data_longer_than_riff.wav"));
    ASSERT_EQ(s.error, 0);
    ASSERT_EQ(Platform().questions.size(), 1u);
    // The id is printed as a little-endian number, so the letters of "data" appear in reverse: 61
    // 'a', 74 't', 61 'a', 64 'd'. The RIFF chunk ends at 8 + 8856 = 8864, while the data chunk
    // claims to reach 44 + 9820 = 9864.
    EXPECT_EQ(Platform().questions[0],
              "This wave file might be corrupt. The RIFF chunk.ckid '61746164' (data offset at 44) "
              "specifies a cksize of 9820 that extends beyond what the RIFF header cksize of 8856 "
              "allows. Attempt to load?");
    // Up to the end of the RIFF chunk there are 8864 - 44 = 8820 bytes, which at 4 bytes a stereo
    // frame make 2205 frames.
    EXPECT_EQ(s.frames, 2205);
    LoadedSound whole = LoadSound(FixturePath("stereo16.wav"));
    EXPECT_EQ(s.values, whole.values);

    Platform().answerYes = false;
    EXPECT_EQ(OpenCode(FixturePath("data_longer_than_riff.wav")), sonel::kWioDeclined);
    // Later tests expect the answer to be yes, so it is put back.
    Platform().answerYes = true;
}

TEST(SoundFileOpening, AnEmptyDataChunkOpensWithNoFramesAndLoadsNothing) {
    LoadedSound s = LoadSound(FixturePath("empty_data.wav"));
    // Opening succeeds here; the error arises in the planning or conversion that follows.
    EXPECT_EQ(s.openError, 0);
    EXPECT_EQ(s.frames, 0);
    EXPECT_EQ(s.error, sonel::kNoSoundData);
}

TEST(SoundFileOpening, APcmFrameCountComesFromTheDataSizeWhateverTheFactChunkSays) {
    ScratchDir dir;
    EditedFile f("stereo16.wav");
    // The added chunk claims 5 frames, yet the count must stay 2205, the data size divided by the
    // block align.
    f.InsertBefore("data", MakeChunk("fact", {5, 0, 0, 0}));
    LoadedSound s = LoadSound(f.Write(dir));
    ASSERT_EQ(s.error, 0);
    EXPECT_EQ(s.frames, 2205);
}

TEST(SoundFileOpening, DamagedHeadersGiveTheirCodes) {
    struct Case {
        const char* name;
        const char* fixture;
        // The edits capture nothing, so each lambda converts to this plain function pointer.
        void (*edit)(EditedFile&);
        int32_t code;
    } cases[] = {
        {"compressed without fact", "ima_adpcm.wav", [](EditedFile& f) { f.Remove("fact"); },
         sonel::kWioNoFormatOrFrames},
        {"fact too short for its count", "ima_adpcm.wav",
         [](EditedFile& f) {
             // The offset is that of the chunk header, so 4 further on lies the size field. A
             // stated size of 2 cannot hold the 4-byte frame count.
             size_t at = f.Chunk("fact").offset;
             SetLe32(f.bytes, at + 4, 2);
         },
         sonel::kWioNoFormatOrFrames},
        {"no format", "stereo16.wav", [](EditedFile& f) { f.Remove("fmt "); }, sonel::kWioNoFormatOrFrames},
        {"zero block align", "stereo16.wav", [](EditedFile& f) { f.SetFormat16(12, 0); },
         sonel::kWioCannotOpen},
        {"zero block align, compressed", "ms_adpcm.wav", [](EditedFile& f) { f.SetFormat16(12, 0); },
         sonel::kWioCannotOpen},
        {"extra bytes beyond the format chunk", "ms_adpcm.wav", [](EditedFile& f) { f.SetFormat16(16, 34); },
         sonel::kWioCannotOpen},
        {"format larger than the file", "alaw.wav",
         [](EditedFile& f) { SetLe32(f.bytes, f.Chunk("fmt ").offset + 4, 5000); }, sonel::kWioCannotOpen},
        {"not RIFF", "alaw.wav", [](EditedFile& f) { f.bytes[3] = 'X'; }, sonel::kWioCannotOpen},
        {"not WAVE", "alaw.wav", [](EditedFile& f) { f.bytes[8] = 'A'; }, sonel::kWioCannotOpen},
        {"empty file", "alaw.wav", [](EditedFile& f) { f.bytes.clear(); }, sonel::kWioCannotOpen},
    };
    ScratchDir dir;
    for (Case& c : cases) {
        // Each case starts from a fresh copy of its fixture, so no damage carries over to the next
        // one.
        EditedFile f(c.fixture);
        c.edit(f);
        EXPECT_EQ(OpenCode(f.Write(dir)), c.code) << c.name;
    }
    EXPECT_EQ(OpenCode(dir.Path("missing.wav")), sonel::kWioCannotOpen);
    // What is no file that can be opened (a folder put in the file's place,
    // a named pipe) is told apart from a file that is no WAVE file.
    std::filesystem::create_directory(dir.Path("folder.wav"));
    EXPECT_EQ(OpenCode(dir.Path("folder.wav")), sonel::kWioRefused);
    // Opening a pipe for reading normally waits for a writer, and there is none here. The open
    // must turn it down without waiting, or the test would hang.
    ASSERT_EQ(mkfifo(dir.Path("pipe.wav").c_str(), 0644), 0);
    EXPECT_EQ(OpenCode(dir.Path("pipe.wav")), sonel::kWioRefused);
}

TEST(SoundFileOpening, AFactCountBeyondTheDataLoadsOnlyTheFramesThere) {
    ScratchDir dir;
    EditedFile f("ms_adpcm.wav");
    // The frame count is the first payload field, 8 bytes past the chunk header. All ones is the
    // largest count it can state.
    SetLe32(f.bytes, f.Chunk("fact").offset + 8, 0xFFFFFFFF);
    LoadedSound s = LoadSound(f.Write(dir));
    ASSERT_EQ(s.error, 0);
    EXPECT_EQ(s.frames, 6 * 500);
}

TEST(SoundFileOpening, AFormatWithoutACodecIsNotASoundFile) {
    ScratchDir dir;
    EditedFile f("alaw.wav");
    f.SetFormat16(0, 0x31);  // GSM 6.10
    LoadedSound s = LoadSound(f.Write(dir));
    // The unknown tag does not stop the open. The refusal comes from the steps after it.
    EXPECT_EQ(s.openError, 0);
    EXPECT_EQ(s.error, sonel::kNotSoundFile);
}

// Every fixture cut at each chunk boundary and with each size (and the
// format's counts) set to 0 and to all ones: an error code or a load of what
// is there, never a read or write out of bounds.
TEST(SoundFileOpening, TruncatedAndCorruptedCopiesOfEveryFixtureFailCleanly) {
    const char* fixtures[] = {"mono16.wav", "stereo16.wav", "unsigned8.wav", "mulaw.wav",
                              "alaw.wav", "ima_adpcm.wav", "ms_adpcm.wav", "pcm24.wav",
                              "float32.wav", "list_before_fmt.wav", "data_longer_than_riff.wav",
                              "empty_data.wav"};
    ScratchDir dir;
    int variants = 0, failures = 0;
    // Loads one damaged copy twice, once for each answer to a possible warning, so the count of
    // variants is a count of loads, not of files. An error code is an accepted outcome; a load
    // that succeeds must also pass the size check.
    auto check = [&](const std::vector<uint8_t>& bytes, const std::string& what) {
        WriteAll(dir.Path("v.wav"), bytes);
        for (bool yes : {true, false}) {
            Platform().answerYes = yes;
            LoadedSound s = LoadSound(dir.Path("v.wav"));
            ++variants;
            if (s.error != 0) {
                ++failures;
                continue;
            }
            // What loads comes from the bytes that are there.
            int64_t samples = s.plan.rows * std::max(1, s.plan.columns) * ((s.plan.numType & 1) ? 2 : 1);
            // Four-bit ADPCM, the densest coding among the fixtures, gives about two samples a
            // byte, so four a byte leaves room. A frame count taken from a damaged header without
            // regard to the data would go far beyond it.
            EXPECT_LE(samples, int64_t(4 * bytes.size())) << what;
        }
        Platform().answerYes = true;
    };
    for (const char* name : fixtures) {
        const std::vector<uint8_t> original = ReadAll(FixturePath(name));
        // These cuts fall at and inside the 12-byte RIFF header, just past the first chunk's id,
        // and one byte short of the whole file. The set drops those repeated by the chunk loop,
        // such as 12 and 16.
        std::set<size_t> cuts = {0, 4, 8, 11, 12, 16, original.size() - 1};
        for (const ChunkInfo& c : Chunks(original)) {
            // Cuts before the header, between id and size, after the header, and a little way into
            // the payload. A first chunk at 12 gives 12, 16, 20, 22, 24 and 32.
            for (size_t k : {0u, 4u, 8u, 10u, 12u, 20u}) cuts.insert(c.offset + k);
            cuts.insert(c.offset + 8 + c.size / 2);
        }
        for (size_t cut : cuts) {
            // Small chunks near the end push some cuts past the file, where nothing would be cut
            // off.
            if (cut >= original.size()) continue;
            check(std::vector<uint8_t>(original.begin(), original.begin() + long(cut)),
                  std::string(name) + " cut at " + std::to_string(cut));
        }
        std::vector<size_t> sizeFields = {4};
        for (const ChunkInfo& c : Chunks(original)) sizeFields.push_back(c.offset + 4);
        for (size_t field : sizeFields)
            for (uint32_t value : {0u, 0xFFFFFFFFu}) {
                std::vector<uint8_t> bytes = original;
                SetLe32(bytes, field, value);
                check(bytes, std::string(name) + " size at " + std::to_string(field) + " = " +
                                 std::to_string(value));
            }
        // The format's own counts: channels, rate, bytes per second, block
        // align, bits, extra size, and what ADPCM formats keep after them.
        for (const ChunkInfo& c : Chunks(original)) {
            if (c.id != "fmt " && c.id != "fact") continue;
            // Steps through the payload in 16-bit pieces, so 32-bit values are damaged one half at
            // a time. A 16-byte format gives eight positions, and with two values each, sixteen
            // copies. Payload beyond 24 bytes is left alone.
            for (size_t k = 0; k + 2 <= std::min<size_t>(c.size, 24); k += 2)
                for (uint16_t value : {uint16_t(0), uint16_t(0xFFFF)}) {
                    std::vector<uint8_t> bytes = original;
                    bytes[c.offset + 8 + k] = uint8_t(value);
                    bytes[c.offset + 9 + k] = uint8_t(value >> 8);
                    check(bytes, std::string(name) + " " + c.id + " field " + std::to_string(k));
                }
        }
    }
    // Both outcomes have to occur. Otherwise the loop would also pass if every copy were refused,
    // or if none were.
    EXPECT_GT(failures, 0);
    EXPECT_GT(variants - failures, 0);
}

}  // namespace
