// Configuration text files: the export compared with a file checked by
// hand, the four line endings read back, and files that may not be stored.
#include "acqor_fixture.h"

#include "auto_configuration.h"
#include "configuration_files.h"
#include "configuration_store.h"

#include <standin/testing/scratch_drive.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace acqor_test {
namespace {

using standin::testing::ScratchDrive;
using win32::FileAnswer;

// Binary mode keeps every '\r' and '\n' of the fixture as it is on disk, which the line ending
// tests depend on. A fixture that can't be opened yields an empty string, so a wrong name shows up
// as a failed comparison or load rather than as an error here.
std::string Fixture(const std::string& name) {
    std::ifstream in(ORVIK_SOURCE_DIR "/acquisition/daq/tests/fixtures/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// In a record's commands '\r' stands between two calls and not after the last one. The expected
// lengths further down count on this.
const std::vector<uint8_t> kLabRig = ConfigurationRecordBytes(
    "Lab rig", "fAcqor_BoardReset(1)\rfAcqor_SetInputChans(1, 16, 12, 1, 1)\rfAcqor_SetCounters(1, 0, 0, 0)", 204);
const std::vector<uint8_t> kDemoCurrent =
    ConfigurationRecordBytes("Current", "fAcqor_SetDemoMode(1)\rfAcqor_BoardReset(1)", -2);

// Joins records back to back with nothing between them, the layout the stored preference is
// compared with byte for byte. The order of the arguments therefore matters.
std::vector<uint8_t> Concat(const std::vector<std::vector<uint8_t>>& records) {
    std::vector<uint8_t> bytes;
    for (const auto& r : records) bytes.insert(bytes.end(), r.begin(), r.end());
    return bytes;
}

// Runs the export and import against a scratch drive C: and scripted answers to the file dialogs,
// so a test picks a path without a user. Results are checked in three places: the returned code,
// the bytes under the "acqor" preference, and the recorded dialogs and message boxes.
class ConfigurationFiles : public AcqorTest {
protected:
    // The drive is in place before StartAndIdle, so the code under test starts with C: already
    // there.
    void SetUp() override {
        AcqorTest::SetUp();
        drive_ = std::make_unique<ScratchDrive>('C');
        StartAndIdle();
    }
    // The reverse of SetUp: the base class shuts down first, while the drive still exists, and
    // only then is the drive removed.
    void TearDown() override {
        AcqorTest::TearDown();
        drive_.reset();
    }
    // The answer has to be set before the call, because the dialog is answered from it while
    // SaveConfigurationsToFile runs.
    int32_t Save(const std::string& path) {
        win32::AnswerSaveFile(FileAnswer::Choose(path));
        return acqor::SaveConfigurationsToFile();
    }
    int32_t Load(const std::string& path) {
        win32::AnswerOpenFile(FileAnswer::Choose(path));
        return acqor::LoadConfigurationsFromFile();
    }
    // Returns a reference to the live entry, so a test that compares before and after has to take
    // a copy first. With nothing stored it gives an empty vector, which is how the tests check
    // that a load kept nothing.
    std::vector<uint8_t>& Stored() { return TheHost().Preferences()["acqor"]; }
    std::unique_ptr<ScratchDrive> drive_;
};

// The second record carries a call after "\r\r" that must not reach the file. The same fixture
// loads back as kDemoCurrent in the next test, without that call.
TEST_F(ConfigurationFiles, TheExportIsTheFileCheckedByHand) {
    // A "\r\r" ends a record's commands in the file.
    StoreConfigurations({kLabRig, ConfigurationRecordBytes("Current",
                                                           "fAcqor_SetDemoMode(1)\rfAcqor_BoardReset(1)\r\rfAcqor_Mode(2)", -2)});
    ASSERT_EQ(Save("C:\\AcqorConfiguration.txt"), 0);
    EXPECT_EQ(drive_->Read("AcqorConfiguration.txt"), Fixture("two_records_crlf.txt"));
    const std::vector<win32::FileDialogRecord> dialogs = win32::FileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Save Acqor Configurations as:");
    // The proposed name has no extension; "txt" is handed to the dialog separately.
    EXPECT_EQ(dialogs[0].initialFile, "AcqorConfiguration");
    EXPECT_EQ(dialogs[0].defaultExtension, "txt");
    EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(ConfigurationFiles, AllFourLineEndingsLoadTheSameRecordsIntoEmptyPreferences) {
    for (const char* name : {"two_records_crlf.txt", "two_records_lf.txt", "two_records_cr.txt", "two_records_lfcr.txt"}) {
        // Without this, records loaded in the previous round could make a line ending pass that
        // loads nothing.
        TheHost().Preferences().clear();
        drive_->Write(name, Fixture(name));
        EXPECT_EQ(Load(std::string("C:\\") + name), 0) << name;
        EXPECT_EQ(Stored(), Concat({kLabRig, kDemoCurrent})) << name;
    }
    const std::vector<win32::FileDialogRecord> dialogs = win32::FileDialogs();
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs[0].title, "Looking for a general binary file");
    EXPECT_EQ(dialogs[0].filters, (std::vector<std::pair<std::string, std::string>>{
                                      {"Text Files (*.txt)", "*.txt"}, {"All Files (*.*)", "*.*"}}));
}

// Covers the round trip first, including a record with no commands at all, and then a load of the
// same file over existing records.
TEST_F(ConfigurationFiles, SavedRecordsComeBackAndReplaceTheirNamesakes) {
    StoreConfigurations({kLabRig, kDemoCurrent, ConfigurationRecordBytes("Empty", "", 0)});
    ASSERT_EQ(Save("C:\\x.txt"), 0);
    // A copy, since the preferences are cleared on the next line.
    const std::vector<uint8_t> saved = Stored();
    TheHost().Preferences().clear();
    ASSERT_EQ(Load("C:\\x.txt"), 0);
    EXPECT_EQ(Stored(), saved);
    // Loading into preferences that hold "current" and another record
    // replaces the namesakes and keeps the other.
    StoreConfigurations({ConfigurationRecordBytes("current", "fAcqor_BoardReset(5)"),
                         ConfigurationRecordBytes("Other", "fAcqor_BoardReset(6)"),
                         ConfigurationRecordBytes("LAB RIG", "fAcqor_BoardReset(7)")});
    ASSERT_EQ(Load("C:\\x.txt"), 0);
    // Names match without regard to case: "current" and "LAB RIG" give way to the file's "Current"
    // and "Lab rig". The record that is kept comes first, and the loaded ones follow in the order
    // of the file.
    EXPECT_EQ(Stored(), Concat({ConfigurationRecordBytes("Other", "fAcqor_BoardReset(6)"), kLabRig, kDemoCurrent,
                                ConfigurationRecordBytes("Empty", "", 0)}));
}

// An array rather than a pointer, so that sizeof counts past the zero byte inside the text. Taking
// off 1 drops only the terminator; a std::string built from the bare literal would end at the
// embedded zero.
constexpr char kZeroLine[] = "BEGIN CONFIG\n1.20\nZero\nBoardID=0\nfAcqor_BoardReset(1)\0x\n";

TEST_F(ConfigurationFiles, AFileWithALineThatIsNoConfigurationCallKeepsNothing) {
    // An existing namesake-free record shows that a refused file leaves earlier configurations
    // alone, not merely that it adds none.
    StoreConfigurations({ConfigurationRecordBytes("Current", "fAcqor_BoardReset(2)")});
    const std::vector<uint8_t> before = Stored();
    // "fAcqor_BoardReset(1)" has 20 characters, so with 60 spaces the line reaches exactly 80. The
    // next case appends another 20: cut at 80, both pieces would look like valid calls, so the
    // line has to be refused as a whole.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"KillWaves", Fixture("killwaves_crlf.txt")},
        {"a line of 80 characters",
         "BEGIN CONFIG\r\n1.20\r\nWide\r\nBoardID=0000204\r\nfAcqor_BoardReset(1)" + std::string(60, ' ') +
             "\r\nEND CONFIG\r\n"},
        {"a long line whose pieces would each read as calls",
         "BEGIN CONFIG\r\n1.20\r\nWide\r\nBoardID=0000204\r\nfAcqor_BoardReset(1)" + std::string(60, ' ') +
             "fAcqor_BoardReset(1)\r\nEND CONFIG\r\n"},
        {"two statements on a line", "BEGIN CONFIG\n1.20\nTwo\nBoardID=0000204\nfAcqor_BoardReset(1); Make x\n"},
        {"a call with an argument too few", "BEGIN CONFIG\n1.20\nFew\nBoardID=0000204\nfAcqor_SetInputChans(1, 4, 12)\n"},
        {"a call without its argument", "BEGIN CONFIG\n1.20\nNone\nBoardID=0000204\nfAcqor_SetDemoMode()\n"},
        {"a file cut inside the first lines", "BEGIN CONFIG\r\n1.20\r\nCut\r\n"},
        {"a zero byte in a line", std::string(kZeroLine, sizeof kZeroLine - 1)},
        {"a ';' in a name, which the lists of names separate at",
         "BEGIN CONFIG\r\n1.20\r\nRig;B\r\nBoardID=0000204\r\nfAcqor_BoardReset(1)\r\nEND CONFIG\r\n"},
    };
    for (const Case& c : cases) {
        drive_->Write("bad.txt", c.text);
        EXPECT_EQ(Load("C:\\bad.txt"), acqor::kFileFailed) << c.what;
        EXPECT_EQ(Stored(), before) << c.what;
    }
    // The dialog's alert for that result.
    acqor::ShowLoadFromFileResult(acqor::kFileFailed);
    // One box in all: the failed loads above raise none themselves, and the alert comes from
    // ShowLoadFromFileResult alone.
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].caption, "Acqor Configuration Load Error");
    EXPECT_EQ(MessageBoxes()[0].text, "An error occurred while reading a Acqor configuration file");
}

TEST_F(ConfigurationFiles, ALoadStoresFieldsCutToTheirSizesAndSkipsOtherText) {
    // The first record is complete and only the second is cut, so this shows that a file is stored
    // as a whole or not at all.
    drive_->Write("odd.txt",
                 "no records here\r\nBEGIN CONFIG\r\n1.2000000\r\n" + std::string(40, 'N') +
                     "\r\nBoardID=000020400000\r\n\r\n// nothing\r\nEND CONFIG\r\nBEGIN CONFIG\r\n1.20\r\n");
    // The second record is cut inside its first lines: nothing is stored.
    EXPECT_EQ(Load("C:\\odd.txt"), acqor::kFileFailed);
    EXPECT_TRUE(Stored().empty());
    drive_->Write("odd.txt",
                 "no records here\r\nBEGIN CONFIG\r\n1.2000000\r\n" + std::string(40, 'N') +
                     "\r\nBoardID=000020400000\r\n\r\n// nothing\r\nEND CONFIG\r\n");
    ASSERT_EQ(Load("C:\\odd.txt"), 0);
    // Of the 40 letters in the name 31 are kept. The blank line and the "//" line add nothing, so
    // the commands are empty.
    std::vector<uint8_t> expected = ConfigurationRecordBytes(std::string(31, 'N'), "");
    // Puts the file's board text over the helper's default at offset 45. "BoardID=000020400000" is
    // cut to 16 characters, 8 for "BoardID=" and 8 digits; the copy leaves out the literal's
    // terminator.
    std::memcpy(expected.data() + 45, "BoardID=00002040", 16);
    EXPECT_EQ(Stored(), expected);
    // A file without any record is no configuration file.
    for (const std::string& text : {std::string(), std::string("// BEGIN CONFIG\r\nEND CONFIG\r\n"),
                                    std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)}) {
        // The texts are an empty file, one where "BEGIN CONFIG" does not start its line, and
        // binary data. The last is built with its length of 16 because it contains zero bytes.
        drive_->Write("other.txt", text);
        EXPECT_EQ(Load("C:\\other.txt"), acqor::kFileFailed);
        EXPECT_EQ(Stored(), expected);
    }
}

TEST_F(ConfigurationFiles, CancelIsSilentAndFailuresHaveTheirAlerts) {
    win32::AnswerOpenFile(FileAnswer::Cancel());
    EXPECT_EQ(acqor::LoadConfigurationsFromFile(), acqor::kFileCancelled);
    // Nothing stored, or all deleted: saving alerts and writes nothing.
    EXPECT_EQ(acqor::SaveConfigurationsToFile(), 0);
    StoreConfigurations({});
    EXPECT_EQ(acqor::SaveConfigurationsToFile(), 0);
    // Two boxes for three calls: the cancelled load is silent, and each save with nothing to write
    // raises one.
    ASSERT_EQ(MessageBoxes().size(), 2u);
    EXPECT_EQ(MessageBoxes()[1].text, MessageBoxes()[0].text);
    EXPECT_EQ(MessageBoxes()[0].caption, "Acqor Save configuration file error");
    EXPECT_EQ(MessageBoxes()[0].text, "There are no stored configurations to save to a file");
    // The single dialog is the cancelled open. Both saves gave up before asking for a file name,
    // which is why no answer was set for them.
    EXPECT_EQ(win32::FileDialogs().size(), 1u);

    StoreConfigurations({kLabRig});
    win32::AnswerSaveFile(FileAnswer::Cancel());
    EXPECT_EQ(acqor::SaveConfigurationsToFile(), acqor::kFileCancelled);
    EXPECT_EQ(Save("C:\\no such folder\\x.txt"), acqor::kFileNotOpened);
    EXPECT_EQ(Load("C:\\missing.txt"), acqor::kFileNotOpened);
    EXPECT_EQ(Stored(), kLabRig);
    for (int32_t r : {0, 3}) {
        acqor::ShowSaveToFileResult(r);
        acqor::ShowLoadFromFileResult(r);
    }
    // Still the two from before: neither the cancelled save, the two paths that could not be
    // opened, nor the results 0 and 3 raise an alert.
    EXPECT_EQ(MessageBoxes().size(), 2u);
    acqor::ShowSaveToFileResult(acqor::kFileNotOpened);
    acqor::ShowSaveToFileResult(acqor::kFileFailed);
    acqor::ShowLoadFromFileResult(acqor::kFileNotOpened);
    acqor::ShowLoadFromFileResult(acqor::kFileNoMemory);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Acqor Save Configuration to File Error", "An error occurred while trying to open a Acqor configuration file"},
        {"Acqor Save Configuration to File Error", "An error occurred while writing a Acqor configuration file"},
        {"Acqor Configuration Load Error", "An error occurred while trying to open a Acqor configuration file"},
        {"Acqor Configuration Load Error", "There was insufficient memory to load a Acqor configuration file"},
    };
    ASSERT_EQ(MessageBoxes().size(), 6u);
    // The offset of 2 skips the boxes about the empty store, which were recorded first.
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(MessageBoxes()[i + 2].caption, expected[i].first);
        EXPECT_EQ(MessageBoxes()[i + 2].text, expected[i].second);
    }
}

// The same fixture loads without error in another test, so the result here comes from the refused
// memory and not from the text.
TEST_F(ConfigurationFiles, NoMemoryForTheRecordBufferKeepsNothing) {
    drive_->Write("two.txt", Fixture("two_records_crlf.txt"));
    TheHost().Memory().FailAllocations(0, 1000);
    EXPECT_EQ(Load("C:\\two.txt"), acqor::kFileNoMemory);
    TheHost().Memory().FailAllocations(0, 0);
    EXPECT_TRUE(Stored().empty());
}

// A configuration of `lines` board resets, as a file holds it.
std::string LongConfiguration(size_t lines) {
    std::string text = "BEGIN CONFIG\r\n1.20\r\nLong\r\nBoardID=0000204\r\n";
    // Each line is 20 characters plus "\r\n", 22 bytes in the file, but takes 21 in the stored
    // commands, where a single '\r' separates the calls.
    for (size_t i = 0; i < lines; ++i) text += "fAcqor_BoardReset(1)\r\n";
    return text + "END CONFIG\r\n";
}

// A long configuration is read into a block that doubles as the text grows:
// some twenty resizes for 2 MB, where a growth by 1024 bytes each time made
// two thousand, each moving the whole text read so far (minutes for 10 MB,
// with the host blocked). Where the doubled block cannot be had, the block
// the line needs still serves.
TEST_F(ConfigurationFiles, ALongConfigurationIsReadWithAFewResizesOfItsBlock) {
    constexpr size_t kLines = 90000;  // 22 bytes each: nearly 2 MB
    drive_->Write("long.txt", LongConfiguration(kLines));
    size_t resizes = 0;
    // The policy only counts: returning false lets the request go ahead. It holds a reference to
    // the local counter, so it is taken off again as soon as the load is done.
    TheHost().Memory().SetFailurePolicy([&](const standin::AllocationRequest& r) {
        if (r.kind == standin::AllocationRequest::ResizeHandle) ++resizes;
        return false;
    });
    EXPECT_EQ(Load("C:\\long.txt"), 0);
    TheHost().Memory().SetFailurePolicy(nullptr);
    EXPECT_LE(resizes, 30u);
    std::vector<acqor::ConfigurationRecord> records = acqor::ReadConfigurationRecords(Stored());
    ASSERT_EQ(records.size(), 1u);
    // 90000 calls of 20 characters with 89999 separators make 1889999.
    EXPECT_EQ(records[0].commands.size(), kLines * 21 - 1);

    // No block larger than 64 KB to be had: a configuration that fits it
    // with a step to spare loads, the doubling refused near the limit.
    constexpr int32_t kLimit = 65536;
    // This gives 64447 / 21 = 3068 lines, or 64428 bytes with a '\r' for each, which leaves 1108
    // bytes below the limit.
    constexpr size_t kFitting = (kLimit - 1024 - 63 - 2) / 21;
    drive_->Write("fits.txt", LongConfiguration(kFitting));
    TheHost().Preferences().clear();
    // Only resizes above the limit are refused, so the block can still grow by smaller steps after
    // a doubling fails. The policy stays on for the larger file below.
    TheHost().Memory().SetFailurePolicy([&](const standin::AllocationRequest& r) {
        return r.kind == standin::AllocationRequest::ResizeHandle && r.size > kLimit;
    });
    EXPECT_EQ(Load("C:\\fits.txt"), 0);
    records = acqor::ReadConfigurationRecords(Stored());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].commands.size(), kFitting * 21 - 1);
    // One line more cannot be had.
    drive_->Write("over.txt", LongConfiguration(kFitting + 60));
    // The record from the previous load has to go, or the final check for an empty store would
    // find it.
    TheHost().Preferences().clear();
    // 3128 lines need 3128 * 21 = 65688 bytes, more than the 65536 to be had, so even the smaller
    // request is refused.
    EXPECT_EQ(Load("C:\\over.txt"), acqor::kFileNoMemory);
    TheHost().Memory().SetFailurePolicy(nullptr);
    EXPECT_TRUE(Stored().empty());
}

// Loads ever longer beginnings of two joined fixtures, each with bytes altered at fixed places.
// Nothing is random, so the length printed with a failure is enough to repeat it.
TEST_F(ConfigurationFiles, TruncatedAndCorruptedFilesNeverReadOutOfBounds) {
    const std::string whole = Fixture("two_records_lfcr.txt") + Fixture("killwaves_crlf.txt");
    for (size_t n = 0; n <= whole.size(); n += 7) {
        std::string text = whole.substr(0, n);
        // The conversion to char keeps the low 8 bits of the mask: position 3 is altered with 111,
        // position 14 with 518, which leaves 6.
        for (size_t i = 3; i < text.size(); i += 11) text[i] = char(text[i] ^ (i * 37));
        TheHost().Preferences().clear();
        drive_->Write("f.txt", text);
        const int32_t result = Load("C:\\f.txt");
        // Both results are allowed, because the damage may fall in text that a load skips.
        EXPECT_TRUE(result == 0 || result == acqor::kFileFailed) << n;
        // Whatever was stored is whole records of calls the host takes.
        auto found = TheHost().Preferences().find("acqor");
        // Looks the key up instead of using Stored(), since a refused file may leave no entry at
        // all.
        if (found == TheHost().Preferences().end()) continue;
        for (const acqor::ConfigurationRecord& r : acqor::ReadConfigurationRecords(found->second)) {
            size_t start = 0;
            while (start < r.commands.size()) {
                size_t stop = r.commands.find('\r', start);
                // The last call has no '\r' after it, so it runs to the end of the text. The step
                // past stop then ends the loop, and a record without commands doesn't enter it.
                if (stop == std::string::npos) stop = r.commands.size();
                EXPECT_TRUE(acqor::IsConfigurationCall(r.commands.substr(start, stop - start))) << n;
                start = stop + 1;
            }
        }
    }
}

}  // namespace
}  // namespace acqor_test
