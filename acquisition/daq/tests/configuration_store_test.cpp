// Stored configurations in the preferences block: adding, replacing and
// deleting through the checked walk, and the record the dialog stores.
#include "acqor_fixture.h"

#include "configuration_store.h"

namespace acqor_test {
namespace {

// Copies the whole block, so a later resize or disposal of the handle does not change what was
// read. The handle is dereferenced unchecked and must not be null.
std::vector<uint8_t> Bytes(Handle h) {
    return std::vector<uint8_t>(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + GetHandleSize(h));
}

// Joins the pieces end to end without checking them, which lets a test build a block with a
// damaged tail. The caller disposes of the handle.
Handle BlockOf(const std::vector<std::vector<uint8_t>>& records) {
    std::vector<uint8_t> bytes;
    for (const auto& r : records) bytes.insert(bytes.end(), r.begin(), r.end());
    Handle h = NewHandle(Size(bytes.size()));
    // An empty vector may give a null data pointer, which memcpy must not get even for zero bytes.
    if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
    return h;
}

// Each name in the list ends with a semicolon, so two records read "Lab;Current;" and an empty
// block reads "".
std::string Names(Handle block) {
    std::string names;
    acqor::ListConfigurationNames(block, &names);
    return names;
}

class ConfigurationStore : public AcqorTest {
protected:
    // Every test of this fixture begins after StartAndIdle, so the bodies do not call it
    // themselves.
    void SetUp() override {
        AcqorTest::SetUp();
        StartAndIdle();
    }
};

TEST_F(ConfigurationStore, RecordsAreReplacedByNameIgnoringCaseAndAppended) {
    // A null block starts a new one. The result is assigned back each time, since the handle to go
    // on with is the returned one.
    Handle block = acqor::AddConfigurationRecord(nullptr, ConfigurationRecordBytes("Current", "fAcqor_BoardReset(1)"));
    ASSERT_NE(block, nullptr);
    block = acqor::AddConfigurationRecord(block, ConfigurationRecordBytes("Lab", "fAcqor_BoardReset(2)"));
    block = acqor::AddConfigurationRecord(block, ConfigurationRecordBytes("Spare", ""));
    EXPECT_EQ(Names(block), "Current;Lab;Spare;");
    EXPECT_EQ(acqor::CountConfigurations(block), 3);

    // 'current' takes the place of "Current" at the end.
    block = acqor::AddConfigurationRecord(block, ConfigurationRecordBytes("current", "fAcqor_BoardReset(9)", 204));
    EXPECT_EQ(Names(block), "Lab;Spare;current;");
    // A record takes 63 bytes plus its command text: 83 for Lab with 20 characters, 63 for Spare
    // with none, 83 for current.
    EXPECT_EQ(Bytes(block).size(), 83u + 63u + 83u);

    // The result is the size in bytes of what remains, here Spare and current. A name that is not
    // found gives the unchanged size, as the "Nothing" case below shows.
    EXPECT_EQ(acqor::DeleteConfigurationRecord("LAB", block), 63 + 83);
    EXPECT_EQ(Names(block), "Spare;current;");
    EXPECT_EQ(acqor::DeleteConfigurationRecord("Nothing", block), 63 + 83);
    // Comparing with freshly built records shows that the remaining ones moved together with their
    // contents intact.
    const std::vector<uint8_t> expected = [] {
        std::vector<uint8_t> b = ConfigurationRecordBytes("Spare", "");
        std::vector<uint8_t> c = ConfigurationRecordBytes("current", "fAcqor_BoardReset(9)", 204);
        b.insert(b.end(), c.begin(), c.end());
        return b;
    }();
    EXPECT_EQ(Bytes(block), expected);
    EXPECT_EQ(acqor::DeleteConfigurationRecord("spare", block), 83);
    EXPECT_EQ(acqor::DeleteConfigurationRecord("Current", block), 0);
    EXPECT_EQ(Names(block), "");
    DisposeHandle(block);
    EXPECT_EQ(acqor::CountConfigurations(nullptr), 0);
}

TEST_F(ConfigurationStore, ADamagedBlockLosesOnlyWhatTheWalkCannotReach) {
    std::vector<uint8_t> damaged = ConfigurationRecordBytes("Broken", "fAcqor_BoardReset(4)");
    // Overwrites the start of the record with a length of 9999, far more than the 83 bytes
    // present, so the walk cannot step over it.
    std::memcpy(damaged.data(), "9999\0", 5);
    for (const std::vector<uint8_t>& tail :
         {damaged, std::vector<uint8_t>{'7'}, std::vector<uint8_t>(100, 0xFF), std::vector<uint8_t>{}}) {
        Handle block = BlockOf({ConfigurationRecordBytes("Lab", "fAcqor_BoardReset(2)"), tail});
        // The new record comes right after the last readable one, where the
        // next walk finds it.
        block = acqor::AddConfigurationRecord(block, ConfigurationRecordBytes("Current", "fAcqor_BoardReset(1)"));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(Names(block), "Lab;Current;");
        // Lab and Current take 83 bytes each, so 83 left after deleting Lab means that the
        // unreadable tail was dropped when Current was added.
        EXPECT_EQ(acqor::DeleteConfigurationRecord("lab", block), 83);
        DisposeHandle(block);
    }
    // A record that is not one whole record is refused.
    Handle block = BlockOf({ConfigurationRecordBytes("Lab", "")});
    std::vector<uint8_t> two = ConfigurationRecordBytes("A", "");
    std::vector<uint8_t> b = ConfigurationRecordBytes("B", "");
    two.insert(two.end(), b.begin(), b.end());
    // The 62 bytes are one short of the smallest record, and two whole records joined are refused
    // as well. A null result leaves the block unchanged and still owned by the caller, which
    // disposes of it below.
    for (const std::vector<uint8_t>& bad : {damaged, two, std::vector<uint8_t>(62, '6'), std::vector<uint8_t>{}})
        EXPECT_EQ(acqor::AddConfigurationRecord(block, bad), nullptr);
    EXPECT_EQ(Names(block), "Lab;");
    DisposeHandle(block);
}

TEST_F(ConfigurationStore, MakingARecordCutsItsFieldsAndSavesThePreferences) {
    const std::string longName(40, 'n');
    ASSERT_EQ(acqor::MakeConfigurationRecord(longName.c_str(), "fAcqor_BoardReset(1)", 204), 0);
    ASSERT_EQ(acqor::MakeConfigurationRecord("Demo", "fAcqor_SetDemoMode(1)", -2), 0);
    // The lowest int is written as a subtraction because 2147483648 itself does not fit an int.
    ASSERT_EQ(acqor::MakeConfigurationRecord("Huge", "", -2147483647 - 1), 0);
    // Of the 40 characters of the name, 31 are kept.
    std::vector<uint8_t> expected = ConfigurationRecordBytes(longName.substr(0, 31), "fAcqor_BoardReset(1)", 204);
    for (const auto& r : {ConfigurationRecordBytes("Demo", "fAcqor_SetDemoMode(1)", -2)}) expected.insert(expected.end(), r.begin(), r.end());
    // "BoardID=-2147483648" does not fit: 16 characters are kept.
    std::vector<uint8_t> huge = ConfigurationRecordBytes("Huge", "");
    // The board text starts at byte 45 of a record. The cut loses the last three digits, 648.
    std::memcpy(huge.data() + 45, "BoardID=-2147483", 16);
    expected.insert(expected.end(), huge.begin(), huge.end());
    EXPECT_EQ(TheHost().Preferences()["acqor"], expected);
    // Skips the 83 bytes of the first record to reach the board text of Demo, where -2 is padded
    // with zeros to eight characters, sign included.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(expected.data()) + 45 + 83), "BoardID=-0000002");
}

TEST_F(ConfigurationStore, ARecordThatCannotBeStoredLeavesThePreferencesAsTheyWere) {
    ASSERT_EQ(acqor::MakeConfigurationRecord("Lab", "fAcqor_BoardReset(2)", 204), 0);
    // A copy, so the comparisons below are with the bytes as they were before the failing calls.
    const std::vector<uint8_t> before = TheHost().Preferences()["acqor"];
    // Only requests to resize a handle fail; other allocations still succeed.
    TheHost().Memory().SetFailurePolicy(
        [](const standin::AllocationRequest& r) { return r.kind == standin::AllocationRequest::ResizeHandle; });
    EXPECT_EQ(acqor::MakeConfigurationRecord("Current", "fAcqor_BoardReset(1)", 204), -1);
    // Lifted before the next call, so that the ten-million-character text is refused on its own
    // account and not by the injected failure.
    TheHost().Memory().SetFailurePolicy(nullptr);
    EXPECT_EQ(TheHost().Preferences()["acqor"], before);
    EXPECT_EQ(acqor::MakeConfigurationRecord("Current", std::string(10000000, 'x').c_str(), 204), -1);
    EXPECT_EQ(TheHost().Preferences()["acqor"], before);
}

}  // namespace
}  // namespace acqor_test
