// The host's named FIFOs: the record and channel description as made,
// requests 67 and 68, and the reader that takes the scans written, wrapping
// where the writer wraps.
#include <orvik/request_catalogue.h>

#include <standin/fifos.h>
#include <standin/host.h>
#include <standin/waves.h>

#include "script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <sstream>

namespace {

using standin::TheHost;
namespace L = standin::fifo_layout;
namespace num_type = standin::num_type;

// Plays the plug-in side against the host's FIFO store: Put and EndScan write into the record
// directly, as a data source does, and the tests read the scans back through the host.
class FifoStore : public ::testing::Test {
protected:
    void SetUp() override {
        TheHost().Reset();
        // The request calls work through the bound record, so one has to be attached and bound
        // again after every reset.
        BindHostRecord(TheHost().Attach("self", {}).record);
    }
    void TearDown() override { TheHost().Reset(); }

    // What a writer puts into the FIFO: the value at the write offset,
    // starting again at 0 when it would not fit.
    template <class T>
    void Put(Handle fifo, T value) {
        // The size of the data area alone, without the header in front of it; offsets count from
        // kData.
        const uint32_t size = uint32_t(standin::FifoField32(fifo, L::kDataSize));
        uint32_t offset = uint32_t(standin::FifoField32(fifo, L::kWriteOffset));
        // The check is made for each value, not for each scan, so a scan may be split across the
        // end but a value may not. An offset equal to the size also wraps here.
        if (offset + sizeof value > size) offset = 0;
        std::memcpy(*fifo + L::kData + offset, &value, sizeof value);
        standin::SetFifoField32(fifo, L::kWriteOffset, int32_t(offset + sizeof value));
    }
    // Comes after the scan's values: the reader goes by this count, so raising it earlier would
    // offer a scan that is not complete.
    void EndScan(Handle fifo) {
        standin::SetFifoField32(fifo, L::kScansWritten, standin::FifoField32(fifo, L::kScansWritten) + 1);
    }
};

TEST_F(FifoStore, ARecordAndItsDescriptionAsMade) {
    Handle fifo = standin::MakeFifo("scans", 1000, {num_type::kInt16, num_type::kFloat64, num_type::kFloat32}, 2e-3);
    ASSERT_NE(fifo, nullptr);
    // A header of 88 bytes, then the data area of the size asked for.
    EXPECT_EQ(TheHost().Memory().HandleSize(fifo), 88 + 1000);
    EXPECT_EQ(*reinterpret_cast<uint8_t*>(*fifo + L::kVersion), 3);
    EXPECT_EQ(standin::FifoField16(fifo, L::kRunning), 1);
    EXPECT_EQ(standin::FifoField16(fifo, L::kFed), 0);
    // One scan holds a value of each channel without padding: 2 + 8 + 4 bytes.
    EXPECT_EQ(standin::FifoField32(fifo, L::kBytesPerScan), 14);
    // 993 / 14 in whole numbers is 70.
    EXPECT_EQ(standin::FifoField32(fifo, L::kCapacityScans), (1000 - 8 + 1) / 14);
    EXPECT_EQ(standin::FifoField16(fifo, L::kFreeSpaceRule), 1);
    Handle d = standin::FifoDescription(fifo);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(uint32_t(standin::FifoField32(d, 0)), 0x63687274u);
    EXPECT_EQ(standin::FifoField16(d, L::kDescriptionVersion), 1);
    EXPECT_EQ(standin::FifoField32(d, L::kChannelCount), 3);
    // Channel entries are 76 bytes apart, so the second one's type is at 76 and the third one's at
    // 152.
    EXPECT_EQ(standin::FifoField16(d, L::kChannelTypes + 76), num_type::kFloat64);
    EXPECT_EQ(standin::FifoField16(d, L::kChannelTypes + 152), num_type::kFloat32);
    EXPECT_EQ(standin::FifoInterval(fifo), 2e-3);
}

TEST_F(FifoStore, Request67FindsByNameAnd68AcceptsOnlyAFifo) {
    Handle fifo = standin::MakeFifo("scans", 100, {num_type::kInt16});
    char name[] = "scans";
    char other[] = "Scans2";
    EXPECT_EQ(FindFifoByName(name), fifo);
    EXPECT_EQ(FindFifoByName(other), nullptr);
    EXPECT_EQ(NotifyFifoDataAdded(fifo), 0);
    // A valid handle, larger than the FIFO's header, that is no FIFO: having a handle of some size
    // is not enough to be accepted.
    Handle notFifo = NewHandle(100);
    EXPECT_NE(NotifyFifoDataAdded(notFifo), 0);
    EXPECT_NE(NotifyFifoDataAdded(nullptr), 0);
    DisposeHandle(notFifo);
    EXPECT_EQ(TheHost().RequestLog().back().code, 68);
    // A host reset forgets them.
    TheHost().Reset();
    // The reset dropped the attached record, so the look-up below needs a new one to go through.
    BindHostRecord(TheHost().Attach("self", {}).record);
    EXPECT_EQ(FindFifoByName(name), nullptr);
    EXPECT_TRUE(standin::FifoNames().empty());
}

TEST_F(FifoStore, TheReaderTakesScansWhereTheWriterPutThem) {
    // 26 bytes hold two scans of 10 bytes, the third starts over.
    Handle fifo = standin::MakeFifo("ring", 26, {num_type::kInt16, num_type::kFloat64});
    // The capacity comes out as 1 although two scans fit from the start of the buffer; the loop
    // below writes both.
    EXPECT_EQ(standin::FifoField32(fifo, L::kCapacityScans), 1);  // (26 - 8 + 1) / 10
    for (int k = 0; k < 2; ++k) {
        Put<int16_t>(fifo, int16_t(k));
        Put<double>(fifo, k + 0.5);
        EndScan(fifo);
    }
    // With false as the last argument the read leaves the scans in place, so the next call starts
    // again at scan 0.
    auto scans = standin::ReadFifoScans(fifo, 10, false);
    ASSERT_EQ(scans.size(), 2u);
    EXPECT_EQ(scans[1], (std::vector<double>{1, 1.5}));
    // At most one scan, and this time it is taken: the count of scans read goes to 1.
    scans = standin::ReadFifoScans(fifo, 1, true);
    EXPECT_EQ(scans, (std::vector<std::vector<double>>{{0, 0.5}}));
    EXPECT_EQ(standin::FifoField32(fifo, L::kScansRead), 1);
    // The third scan: the 16-bit value at 20, the double from 0.
    Put<int16_t>(fifo, 2);
    // After the 16-bit value the offset is 22, and 22 + 8 is more than 26, so the double goes to 0
    // and the offset ends at 8. That overwrites scan 0, which was already read; scan 1, at 10 to
    // 19, is still whole.
    Put<double>(fifo, 2.5);
    EndScan(fifo);
    EXPECT_EQ(standin::FifoField32(fifo, L::kWriteOffset), 8);
    scans = standin::ReadFifoScans(fifo, 10, true);
    // The reader has to wrap at the same value as the writer; otherwise it would look for the
    // double at 22.
    EXPECT_EQ(scans, (std::vector<std::vector<double>>{{1, 1.5}, {2, 2.5}}));
    EXPECT_TRUE(standin::ReadFifoScans(fifo, 10, true).empty());
}

TEST_F(FifoStore, ScriptDirectivesMakeDumpAndExpect) {
    std::ostringstream out, errors;
    // The runner reports failures on std::cerr, so the stream is borrowed for the run and put back
    // before anything is asserted.
    std::streambuf* saved = std::cerr.rdbuf(errors.rdbuf());
    standin::ScriptRunner runner({}, out);
    const bool ok = runner.RunText("@fifo-make s 100 0.002 int16 float32\n"
                                   "@expect-fifo-scans s 0\n",
                                   "script");
    std::cerr.rdbuf(saved);
    ASSERT_TRUE(ok) << errors.str();
    Handle fifo = standin::FindFifo("s");
    ASSERT_NE(fifo, nullptr);
    EXPECT_EQ(standin::FifoInterval(fifo), 0.002);
    // Values are written behind the runner's back, so the directives that follow have a scan to
    // count and dump.
    Put<int16_t>(fifo, -3);
    Put<float>(fifo, 1.5f);
    EndScan(fifo);
    // Drops what the first script printed, so the comparison covers the dumps alone.
    out.str("");
    EXPECT_TRUE(runner.RunText("@expect-fifo-scans s 1\n@fifo-dump s\n@fifo-dump s\n", "script"));
    // The first dump takes the scan and the second finds nothing new, while the count of scans
    // written stays at 1.
    EXPECT_EQ(out.str(), "fifo s: 1 scans written, 1 read now, fed 0\n| -3 1.5\n"
                         "fifo s: 1 scans written, 0 read now, fed 0\n");
    const struct {
        const char* line;
        const char* message;
    } refused[] = {
        {"@fifo-make s 100 0.002 int64", "usage: @fifo-make"},
        {"@fifo-make s 100 0 int16", "usage: @fifo-make"},
        {"@fifo-make s 100 0.002", "usage: @fifo-make"},
        {"@fifo-dump nosuch", "no FIFO named nosuch"},
        {"@expect-fifo-scans s 2", "expected 2 scans written in s, got 1"},
    };
    // The runner and the FIFO are shared by all rows. The last row gets 1 because the refused
    // @fifo-make lines left the existing FIFO s as it was.
    for (const auto& r : refused) {
        std::ostringstream e;
        saved = std::cerr.rdbuf(e.rdbuf());
        const bool passed = runner.RunText(std::string(r.line) + "\n", "script");
        std::cerr.rdbuf(saved);
        EXPECT_FALSE(passed) << r.line;
        EXPECT_NE(e.str().find(r.message), std::string::npos) << r.line << ": " << e.str();
    }
}

}  // namespace
