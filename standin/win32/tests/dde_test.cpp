// DDE messages: data layouts and packed lParam values.
#include <standin/win32.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace standin::win32;

// Checks the bit layouts of the DDE structures, the packing of two values into one lParam, and a
// whole poke exchange built from both. Some messages carry their two values in a global memory
// block and others directly in the lParam, so the tests count global blocks to see which form was
// used and whether it was released. The fixture resets the layer around each test, which lets
// those counts start from zero. Packed values must be unpacked before they are freed or reused,
// since the block goes or takes new contents then.
class DdeTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }

    // Copies the first two bytes out with memcpy, so bit fields can be compared with the 16-bit
    // word they form.
    template <class T>
    static uint16_t FirstWord(const T& value) {
        uint16_t word;
        std::memcpy(&word, &value, 2);
        return word;
    }
};

TEST_F(DdeTest, MessageNumbersRunFromInitiateToExecute) {
    const UINT messages[] = {WM_DDE_INITIATE, WM_DDE_TERMINATE, WM_DDE_ADVISE, WM_DDE_UNADVISE, WM_DDE_ACK,
                             WM_DDE_DATA,     WM_DDE_REQUEST,   WM_DDE_POKE,   WM_DDE_EXECUTE};
    for (UINT i = 0; i < std::size(messages); ++i) EXPECT_EQ(messages[i], 0x3E0 + i);
    EXPECT_EQ(WM_DDE_LAST, 0x3E8);
}

TEST_F(DdeTest, StatusAndFlagBitsSitWhereTheWireHasThem) {
    DDEACK ack{};
    ack.fAck = 1;
    ack.bAppReturnCode = 0x12;
    // fAck is the top bit, 0x8000, and the return code fills the low byte: 0x8000 + 0x12 = 0x8012.
    EXPECT_EQ(FirstWord(ack), 0x8012);
    ack = {};
    ack.fBusy = 1;
    EXPECT_EQ(FirstWord(ack), 0x4000);

    // The flags word 0xA000 of a poked block: acknowledgement asked, release by the receiver.
    uint8_t block[8] = {0x00, 0xA0, 0x00, 0x02};
    // The bytes are little-endian: 00 A0 reads as 0xA000, which is bit 15 (fAckReq) and bit 13
    // (fRelease), and 00 02 reads as 0x0200, format 512.
    DDEDATA data;
    std::memcpy(&data, block, sizeof data);
    EXPECT_EQ(data.fAckReq, 1u);
    EXPECT_EQ(data.fRelease, 1u);
    EXPECT_EQ(data.fResponse, 0u);
    EXPECT_EQ(data.cfFormat, 512);
    DDEPOKE poke;
    std::memcpy(&poke, block, sizeof poke);
    EXPECT_EQ(poke.fRelease, 1u);
    EXPECT_EQ(poke.cfFormat, 512);

    DDEADVISE advise{};
    advise.fAckReq = 1;
    advise.fDeferUpd = 1;
    // fAckReq gives 0x8000 and fDeferUpd 0x4000, together 0xC000.
    EXPECT_EQ(FirstWord(advise), 0xC000);
}

TEST_F(DdeTest, PackedValuesComeBackWhole) {
    struct Case {
        UINT message;
        UINT_PTR low, high;
        UINT_PTR lowBack, highBack;
        size_t blocks;  // global blocks the packing takes
    };
    // ACK, DATA, POKE and ADVISE take one block and return both values at full width. INITIATE,
    // REQUEST, TERMINATE and UNADVISE keep 16 bits of each value, so 0x10200 comes back as 0x0200.
    // EXECUTE passes its high value alone as the whole lParam.
    const Case cases[] = {
        {WM_DDE_ACK, 0x8000, 0xC001, 0x8000, 0xC001, 1},
        {WM_DDE_DATA, 0x12345678, 0xC002, 0x12345678, 0xC002, 1},
        {WM_DDE_POKE, 0x87654321, 0xC003, 0x87654321, 0xC003, 1},
        {WM_DDE_ADVISE, 0xABCDEF01, 0xC004, 0xABCDEF01, 0xC004, 1},
        {WM_DDE_INITIATE, 0xC000, 0xC001, 0xC000, 0xC001, 0},
        {WM_DDE_REQUEST, 0x10200, 0xC005, 0x0200, 0xC005, 0},  // 16-bit halves only
        {WM_DDE_TERMINATE, 0, 0, 0, 0, 0},
        {WM_DDE_UNADVISE, 1, 0xC006, 1, 0xC006, 0},
        {WM_DDE_EXECUTE, 0, 0x55AA55AA, 0, 0x55AA55AA, 0},
    };
    for (const Case& c : cases) {
        LPARAM lParam = PackDDElParam(c.message, c.low, c.high);
        EXPECT_EQ(GlobalBlockCount(), c.blocks) << std::hex << c.message;
        // Starting from 1 shows that unpacking really writes the zeros expected for TERMINATE and
        // EXECUTE.
        UINT_PTR low = 1, high = 1;
        EXPECT_TRUE(UnpackDDElParam(c.message, lParam, &low, &high)) << std::hex << c.message;
        EXPECT_EQ(low, c.lowBack) << std::hex << c.message;
        EXPECT_EQ(high, c.highBack) << std::hex << c.message;
        // Freeing succeeds for the unpacked messages as well, so callers need not tell the two
        // kinds apart.
        EXPECT_TRUE(FreeDDElParam(c.message, lParam));
        EXPECT_EQ(GlobalBlockCount(), 0u);
    }
    // Without a block the low value fills the lower 16 bits and the high value the next 16: 0xC000
    // and 0xC001 make 0xC001C000.
    EXPECT_EQ(PackDDElParam(WM_DDE_INITIATE, 0xC000, 0xC001), LPARAM(0xC001C000));
    EXPECT_EQ(PackDDElParam(WM_DDE_EXECUTE, 0, 0x1234), LPARAM(0x1234));
}

TEST_F(DdeTest, AFreedPackedValueCannotBeUnpacked) {
    LPARAM lParam = PackDDElParam(WM_DDE_ACK, 0x8000, 0xC000);
    ASSERT_TRUE(FreeDDElParam(WM_DDE_ACK, lParam));
    UINT_PTR low = 7, high = 7;
    EXPECT_FALSE(UnpackDDElParam(WM_DDE_ACK, lParam, &low, &high));
    EXPECT_FALSE(FreeDDElParam(WM_DDE_ACK, lParam));
}

TEST_F(DdeTest, ReusingAPackedValueKeepsOrReleasesItsBlock) {
    LPARAM poke = PackDDElParam(WM_DDE_POKE, 0x1111, 0xC001);
    // A poke answered with an acknowledgement: the same block, new values.
    LPARAM ack = ReuseDDElParam(poke, WM_DDE_POKE, WM_DDE_ACK, 0x8000, 0xC001);
    EXPECT_EQ(ack, poke);
    UINT_PTR low, high;
    ASSERT_TRUE(UnpackDDElParam(WM_DDE_ACK, ack, &low, &high));
    EXPECT_EQ(low, 0x8000u);
    EXPECT_EQ(high, 0xC001u);
    // Into a message that is not packed: the block goes.
    LPARAM request = ReuseDDElParam(ack, WM_DDE_ACK, WM_DDE_REQUEST, 512, 0xC002);
    // 512 is 0x0200, placed below 0xC002.
    EXPECT_EQ(request, LPARAM(0xC0020200));
    EXPECT_EQ(GlobalBlockCount(), 0u);
    // And from one that is not packed into one that is: a new block.
    LPARAM data = ReuseDDElParam(request, WM_DDE_REQUEST, WM_DDE_DATA, 0x2222, 0xC002);
    EXPECT_EQ(GlobalBlockCount(), 1u);
    FreeDDElParam(WM_DDE_DATA, data);
}

// A client pokes a data block to a server, which takes the block over and
// acknowledges; at the end nothing of either side is left behind.
TEST_F(DdeTest, APokeAndItsAcknowledgementLeaveNoBlocksOrAtoms) {
    const char payload[] = "Variable/G x=1";
    // Eight header bytes come before the text; the 15 bytes of payload include its terminator, so
    // the block is 23 bytes long.
    HGLOBAL data = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, 8 + sizeof payload);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(data));
    // Flags 0xA000, format 512, then the payload size as a little-endian number. The release bit
    // hands the duty of freeing the block to the receiver.
    const uint8_t header[8] = {0x00, 0xA0, 0x00, 0x02, sizeof payload, 0, 0, 0};
    std::memcpy(bytes, header, 8);
    std::memcpy(bytes + 8, payload, sizeof payload);
    GlobalUnlock(data);
    ATOM item = GlobalAddAtomA("Commands");
    LPARAM lParam = PackDDElParam(WM_DDE_POKE, reinterpret_cast<UINT_PTR>(data), item);

    // The server's side.
    UINT_PTR hData, aItem;
    ASSERT_TRUE(UnpackDDElParam(WM_DDE_POKE, lParam, &hData, &aItem));
    char name[32];
    GlobalGetAtomNameA(ATOM(aItem), name, sizeof name);
    EXPECT_STREQ(name, "Commands");
    auto* received = static_cast<const uint8_t*>(GlobalLock(reinterpret_cast<HGLOBAL>(hData)));
    DDEPOKE poke;
    std::memcpy(&poke, received, sizeof poke);
    EXPECT_EQ(poke.fRelease, 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(received + 8), payload);
    GlobalUnlock(reinterpret_cast<HGLOBAL>(hData));
    // Only the data block is freed here. The packed block is still needed, because the
    // acknowledgement reuses it to carry the status and the item atom back.
    GlobalFree(reinterpret_cast<HGLOBAL>(hData));  // released by the receiver
    LPARAM ack = ReuseDDElParam(lParam, WM_DDE_POKE, WM_DDE_ACK, 0x8000, aItem);

    // The client's side.
    UINT_PTR status, ackItem;
    ASSERT_TRUE(UnpackDDElParam(WM_DDE_ACK, ack, &status, &ackItem));
    // The status and the atom are already copied into locals, so the packed block can go first.
    // Deleting the atom then drops the one reference taken when the client added it.
    FreeDDElParam(WM_DDE_ACK, ack);
    GlobalDeleteAtom(ATOM(ackItem));
    EXPECT_EQ(status & 0x8000, 0x8000u);
    EXPECT_EQ(GlobalBlockCount(), 0u);
    EXPECT_EQ(GlobalAtomCount(), 0u);
}

}  // namespace
