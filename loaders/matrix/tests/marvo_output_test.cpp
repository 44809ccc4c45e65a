// The output side: history listings, tables, wave names, the wave-name
// list and the reordering of wave data.
#include "marvo_errors.h"
#include "marvo_output.h"
#include "test_support.h"

#include <standin/host.h>

#include <cstring>

namespace marvo::testing {
namespace {

// Calls the output functions directly, without parsing a command or reading a file. Most of them
// work on a SplitWaveEntries array: Make sizes it, MakeSplitWaves fills in names and waves, and
// the listing, table and row-reordering functions read it. The listings and tables need only
// names, which the Name helper supplies. Wave-making calls depend on ResetCommandState, which
// empties the wave-name list and starts the numbering again.
class MarvoOutputTest : public MarvoTest {
protected:
    // Entries named w0 .. w<count-1>, without waves.
    void Name(SplitWaveEntries& entries, int32_t count) {
        // ASSERT_EQ returns from the function it stands in, so this helper must return void, and a
        // failure here ends only the helper.
        ASSERT_EQ(entries.Make(count), 0);
        for (int32_t i = 0; i < count; ++i)
            std::snprintf(entries[i].name, sizeof entries[i].name, "w%d", int(i));
    }
};

TEST_F(MarvoOutputTest, AListingOfTwelveWavesNamesTheFirstThroughTheLast) {
    SplitWaveEntries entries;
    Name(entries, 12);
    PrintWaveListing(*host, entries.begin(), 12, 3, 0);
    EXPECT_EQ(host->history, (std::vector<std::string>{"Data length: 3, waves: w0 through w11\r"}));
}

TEST_F(MarvoOutputTest, AListingOfUpToFourNamesNamesEachSeparatedByCommas) {
    struct Case { int32_t count; const char* line; };
    // Four names are still written out; from five on, only the first and the last appear.
    const Case cases[] = {
        {1, "Data length: 3, waves: w0\r"},
        {3, "Data length: 3, waves: w0, w1, w2\r"},
        {4, "Data length: 3, waves: w0, w1, w2, w3\r"},
        {5, "Data length: 3, waves: w0 through w4\r"},
    };
    for (const Case& c : cases) {
        host->Clear();
        SplitWaveEntries entries;
        Name(entries, c.count);
        PrintWaveListing(*host, entries.begin(), c.count, 3, 0);
        EXPECT_EQ(host->history, (std::vector<std::string>{c.line})) << c.count;
    }
    host->Clear();
    SplitWaveEntries entries;
    Name(entries, 3);
    PrintWaveListing(*host, entries.begin(), 3, 3, kFlagQuiet);
    EXPECT_TRUE(host->history.empty());
}

TEST_F(MarvoOutputTest, ALineThatWouldReach80CharactersBreaksBeforeTheName) {
    HistoryListing listing(*host, 0);
    // Each name is counted with its comma and space, but the test against 80 uses the name alone.
    // When the line breaks, the separator after the last name is dropped, and the next line starts
    // with "and: ".
    listing.Start("Data length: 1, strings: ");  // 25 characters
    const std::string a(30, 'a'), b(20, 'b'), c(10, 'c');
    listing.ListNameInHistory(a.c_str(), 0, 3);  // 25 + 30 + 2
    listing.ListNameInHistory(b.c_str(), 1, 3);  // 57 + 20 = 77 < 80
    listing.ListNameInHistory(c.c_str(), 2, 3);  // 79 + 10 reaches 80
    EXPECT_EQ(host->history,
              (std::vector<std::string>{"Data length: 1, strings: " + a + ", " + b + "\r",
                                        "and: " + c + "\r"}));
}

TEST_F(MarvoOutputTest, TwentyWavesInATableAreOneEditAndTwoAppendCommands) {
    SplitWaveEntries entries;
    Name(entries, 20);
    ASSERT_EQ(ShowWavesInTable(*host, entries.begin(), 20, 0), 0);
    // A command takes at most 8 waves, so 20 are split 8 + 8 + 4. Only the first command opens a
    // table.
    EXPECT_EQ(host->commands,
              (std::vector<std::string>{"Edit w0,w1,w2,w3,w4,w5,w6,w7",
                                        "AppendToTable w8,w9,w10,w11,w12,w13,w14,w15",
                                        "AppendToTable w16,w17,w18,w19"}));
    host->Clear();
    // The last argument tells how the table stands: with 1 there is already one, so even the first
    // command appends.
    ASSERT_EQ(ShowWavesInTable(*host, entries.begin(), 2, 1), 0);
    EXPECT_EQ(host->commands, (std::vector<std::string>{"AppendToTable w0,w1"}));
    host->Clear();
    ASSERT_EQ(ShowWaveInTable(*host, "t", 0), 0);
    ASSERT_EQ(ShowWaveInTable(*host, "u", 1), 0);
    // The form for one wave writes its command differently, with two spaces before the name and a
    // carriage return at the end.
    EXPECT_EQ(host->commands, (std::vector<std::string>{"Edit  t\r", "AppendToTable  u\r"}));
}

TEST_F(MarvoOutputTest, ATableCommandThatFailsStopsTheTable) {
    SplitWaveEntries entries;
    Name(entries, 20);
    // Lets the first command through and answers the second with 704. The third is then not sent,
    // and the code comes back unchanged.
    host->FailRequest("ExecuteCommandText", 704, 2);
    EXPECT_EQ(ShowWavesInTable(*host, entries.begin(), 20, 0), 704);
    EXPECT_EQ(host->commands.size(), 1u);
}

TEST_F(MarvoOutputTest, TwoMatricesUnderOneBaseNameWithOverwriteAreNumberedOn) {
    // The second matrix's waves take the numbers after the first's, so that
    // neither replaces the other; a second command starts again from 0 and
    // overwrites the first command's waves.
    for (int command = 0; command < 2; ++command) {
        ASSERT_EQ(ResetCommandState(*state), 0);
        for (const char* matrix : {"m", "n"}) {
            SplitWaveEntries entries;
            ASSERT_EQ(entries.Make(3), 0);
            // The base name is given, so the matrix names m and n do not show in the wave names.
            // Numbering continues across calls through the command state, not through the entries,
            // which are new for each matrix.
            ASSERT_EQ(MakeSplitWaves(*state, entries, 2, "base", matrix, kFlagOverwrite, 4), 0);
        }
        EXPECT_EQ(host->WaveNames(),
                  (std::vector<std::string>{"base0", "base1", "base2", "base3", "base4", "base5"}));
        EXPECT_STREQ(*state->waveNames, "base0;base1;base2;base3;base4;base5;");
    }
}

TEST_F(MarvoOutputTest, NumberedNamesKeepTheirNumbersWithinThirtyOneCharacters) {
    const std::string longest(31, 'x');
    // The base gives way to the number: 31 - 2 = 29 characters are kept before "12", and 30 before
    // a single digit. Cutting the end instead would make the numbered names alike.
    EXPECT_EQ(NumberedName(longest.c_str(), "12"), std::string(29, 'x') + "12");
    EXPECT_EQ(NumberedName("s", "0_1"), "s0_1");
    ASSERT_EQ(ResetCommandState(*state), 0);
    SplitWaveEntries entries;
    ASSERT_EQ(entries.Make(3), 0);
    // An empty base name makes the matrix name the base.
    ASSERT_EQ(MakeSplitWaves(*state, entries, 2, "", longest.c_str(), kFlagOverwrite, 4), 0);
    EXPECT_EQ(host->WaveNames(),
              (std::vector<std::string>{std::string(30, 'x') + "0", std::string(30, 'x') + "1",
                                        std::string(30, 'x') + "2"}));
}

TEST_F(MarvoOutputTest, AFailureWhileMakingSplitWavesRemovesTheWavesItMadeNew) {
    ASSERT_EQ(ResetCommandState(*state), 0);
    SplitWaveEntries entries;
    ASSERT_EQ(entries.Make(3), 0);
    // The third wave cannot be made. The two before it did not exist earlier, so they are removed
    // again, and the host's error 1 is returned.
    host->FailRequest("CreateWaveWithDimensions", 1, 3);
    EXPECT_EQ(MakeSplitWaves(*state, entries, 2, "", "m", kFlagOverwrite, 4), 1);
    EXPECT_TRUE(host->waves.empty());
}

TEST_F(MarvoOutputTest, TheWaveNameListGrowsByEachNameAndASemicolon) {
    ASSERT_EQ(ResetCommandState(*state), 0);
    ASSERT_EQ(AppendWaveName(*state, "a"), 0);
    ASSERT_EQ(AppendWaveName(*state, "bb"), 0);
    EXPECT_STREQ(*state->waveNames, "a;bb;");
    // The size counts the terminating zero: 2 for "a;", 3 for "bb;" and 1 more.
    EXPECT_EQ(GetHandleSize(state->waveNames), 6);
    ASSERT_EQ(ResetCommandState(*state), 0);
    EXPECT_STREQ(*state->waveNames, "");
    standin::TheHost().Memory().FailAllocations(0, 1);
    EXPECT_EQ(AppendWaveName(*state, "c"), 1);
    // A failed append leaves the list as it was, still terminated and readable.
    EXPECT_STREQ(*state->waveNames, "");
}

TEST_F(MarvoOutputTest, InterleavingPairsRealAndImaginaryValues) {
    for (int32_t size : {1, 2, 4, 8}) {
        std::vector<uint8_t> data;
        // Every byte of an element holds the element's index, so a split or misplaced element
        // shows. Elements 0 to 2 are the real parts and 3 to 5 the imaginary ones; paired up they
        // become 0 3 1 4 2 5.
        for (int32_t i = 0; i < 6 * size; ++i) data.push_back(uint8_t(i / size));
        ASSERT_EQ(InterleaveComplex(data.data(), 3, size), 0);
        std::vector<uint8_t> expected;
        for (int v : {0, 3, 1, 4, 2, 5})
            for (int32_t k = 0; k < size; ++k) expected.push_back(uint8_t(v));
        EXPECT_EQ(data, expected) << size;
    }
    // Room for two pairs of 3-byte elements, a size the function must refuse.
    uint8_t bytes[12] = {};
    EXPECT_EQ(InterleaveComplex(bytes, 2, 3), kBadDataType);
}

TEST_F(MarvoOutputTest, DeinterleavingTurnsColumnRunsIntoRows) {
    ASSERT_EQ(ResetCommandState(*state), 0);
    // A 2 x 3 matrix read as two runs of three: 1 4 2 | 5 3 6 (column-major
    // 1 4 2 5 3 6, rows 1 2 3 and 4 5 6).
    SplitWaveEntries entries;
    ASSERT_EQ(entries.Make(2), 0);
    ASSERT_EQ(MakeSplitWaves(*state, entries, 3, "", "r", kFlagOverwrite, 4), 0);
    // With two rows, element i of the joined runs belongs to row i % 2 at position i / 2. The 5 is
    // element 3, so it moves to row 1, position 1. Values cross from one wave to the other, so the
    // waves cannot be reordered one at a time.
    const double runs[2][3] = {{1, 4, 2}, {5, 3, 6}};
    for (int i = 0; i < 2; ++i) std::memcpy(*entries[i].wave, runs[i], sizeof runs[i]);
    ASSERT_EQ(DeinterleaveRows(*host, entries.begin(), 2, 3, 8, false), 0);
    EXPECT_EQ(host->Wave("r0")->Values(), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(host->Wave("r1")->Values(), (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(DeinterleaveRows(*host, entries.begin(), 2, 3, 3, false), kBadDataType);
}

TEST_F(MarvoOutputTest, CreatedWaveListsItsSizesUpToTheFirstZero) {
    // The remaining sizes are zero-initialized, and the first of them ends the printed list.
    const int32_t sizes[kSizeListLength] = {3, 2, 4};
    PrintCreatedWave(*host, "a", sizes, 0);
    EXPECT_EQ(host->history, (std::vector<std::string>{"Created wave a, data length: (3,2,4)\r"}));
}

}  // namespace
}  // namespace marvo::testing
