// The binary operations over the simulated instrument: replies made by
// Python's struct (fixtures/make_binary_replies.py), byte order, sizes and
// formats, terminators, strings, /Q, test mode, and Busmo's flag codes.
#include "busmo_test_host.h"

#include <gpib_driver.h>

#include <fstream>
#include <iterator>

namespace busmo_test {
namespace {

// Runs Busmo's binary read and write operations as command lines against a simulated instrument
// and compares values, raw bytes, error codes and V_Flag. Replies go one way: bytes queued at
// address 5 come back through the driver calls into waves, variables or strings. Writes go the
// other way and are checked in the instrument's list of received messages. The fixture's set-up
// has to start Busmo, add the instrument and select its descriptor before a command can reach it.
// Fixture files hold the packed replies, and one that cannot be opened reads as an empty string.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(ORVIK_SOURCE_DIR) + "/acquisition/gpib/tests/fixtures/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Starts each test with the instrument at bus address 5 opened through IBDEV and its descriptor ud
// selected. The variables start at -1 and the string at "before", so a read that stores nothing
// does not look like a result of 0 or an empty text.
class Binary : public BusmoHost {
protected:
    void SetUp() override {
        BusmoHost::SetUp();
        ASSERT_EQ(Start(), 0);
        sg::AddInstrument(5);
        ASSERT_EQ(Run("Variable ud, v = -1, w = -1; String s = \"before\""), 0);
        ASSERT_EQ(Run("NI488 IBDEV 0, 5, 0, 11, 1, 0, ud; GPIB BOARD 0 DEVICE ud"), 0);
    }
    std::vector<double> Values(const std::string& wave) {
        return host().CurrentFolder().FindWave(wave)->Values();
    }
    // Gives the last message the instrument took. At least one write must have arrived first,
    // because back() on an empty list is undefined.
    std::string LastReceived() { return sg::FindInstrument(5)->received.back().bytes; }
};

TEST_F(Binary, ABigEndianReplyFillsAWaveWithTheValuesPackedIntoIt) {
    sg::QueueOutput(5, Fixture("int16_be.bin"));
    ASSERT_EQ(Run("Make/N=6 ints; GPIBReadBinaryWave/W ints"), 0);
    // With /W each item is two bytes taken as signed, high byte first: 0x1234 gives 4660 and
    // 0xFFFE gives -2.
    EXPECT_EQ(Values("ints"), (std::vector<double>{1, -2, 300, -32768, 32767, 4660}));
    EXPECT_EQ(Number("V_Flag"), 1);
    // Into a 16-bit wave in place, and as unsigned.
    sg::QueueOutput(5, Fixture("int16_be.bin"));
    ASSERT_EQ(Run("Make/W/U/N=6 u16; GPIBReadBinaryWave/W/F=2 u16"), 0);
    // The same bytes read as unsigned: -2 becomes 65536 - 2 = 65534 and -32768 becomes 32768,
    // while values from 0 to 32767 stay as they were.
    EXPECT_EQ(Values("u16"), (std::vector<double>{1, 65534, 300, 32768, 32767, 4660}));
    // Doubles with the scaling of /Y.
    sg::QueueOutput(5, Fixture("float64_be.bin"));
    ASSERT_EQ(Run("Make/D/N=3 d; GPIBReadBinaryWave/F=3/L=64/Y={1, 2} d"), 0);
    EXPECT_EQ(Values("d"), (std::vector<double>{5, 1.5, 2e10 + 2}));
    // Written back, a wave gives the same bytes.
    ASSERT_EQ(Run("GPIBWriteBinaryWave/W ints"), 0);
    // The bytes match only if the write converts the wave's values to 16 bits and puts the high
    // byte first, undoing the read above.
    EXPECT_EQ(LastReceived(), Fixture("int16_be.bin"));
    ASSERT_EQ(Run("GPIBWriteBinaryWave/L=64/F=3 d"), 0);
    // Only the size is compared, 3 points of 64 bits being 24 bytes. The wave now holds the values
    // scaled by /Y, so its bytes differ from those in the fixture.
    EXPECT_EQ(LastReceived().size(), 24u);
}

TEST_F(Binary, YLeavesBothHalvesOfAComplexWaveAsRead) {
    // The explicit length of 4 is needed because the reply contains zero bytes, which would end a
    // plain literal early. One complex point takes two 16-bit items, real part first.
    sg::QueueOutput(5, std::string("\x00\x04\x00\x05", 4));
    ASSERT_EQ(Run("Make/C/W/N=1 zi; GPIBReadBinaryWave/W/Y={1, 10} zi"), 0);
    standin::Wave* zw = host().CurrentFolder().FindWave("zi");
    ASSERT_NE(zw, nullptr);
    // Applying the 1 and the 10 in either order would change the 4, to 50 or to 41, so finding 4
    // and 5 proves the scaling was skipped.
    EXPECT_EQ(zw->Real(0), 4);
    EXPECT_EQ(zw->Imaginary(0), 5);
}

// Each row queues one reply and reads one item. 0x12 0x34 is 0x1234 = 4660 by default and 0x3412 =
// 13330 with /B. The byte 0xFF is -1 signed and 255 with /F=2. /L alone takes 4 bytes, whereas
// /L=32 gives the size in bits.
TEST_F(Binary, ItemsTravelHighByteFirstUnlessB) {
    const struct {
        const char* command;
        std::string bytes;
        double value;
    } cases[] = {
        {"GPIBReadBinary/W v", "\x12\x34", 4660},
        {"GPIBReadBinary/W/B v", "\x12\x34", 13330},
        {"GPIBReadBinary v", "\xff", -1},
        {"GPIBReadBinary/F=2 v", "\xff", 255},
        {"GPIBReadBinary/L v", std::string("\x00\x01\x00\x00", 4), 65536},
        {"GPIBReadBinary/L=32/F=3 v", std::string("\x3f\xc0\x00\x00", 4), 1.5},
        {"GPIBReadBinary/O=2/W v", std::string("\x00\x07", 2), 7},
    };
    for (const auto& c : cases) {
        sg::QueueOutput(5, c.bytes);
        ASSERT_EQ(Run(c.command), 0) << c.command;
        EXPECT_EQ(Number("v"), c.value) << c.command;
        EXPECT_EQ(Number("V_Flag"), 1) << c.command;
    }
    ASSERT_EQ(Run("GPIBWriteBinary/W 4660, -2"), 0);
    EXPECT_EQ(sg::FindInstrument(5)->received.back().bytes, "\xff\xfe");
    // Each item of a GPIBWriteBinary goes out as a message of its own, so 4660 is the message
    // before the last. V_Flag counts the items written, here 2.
    EXPECT_EQ(sg::FindInstrument(5)->received.rbegin()[1].bytes, "\x12\x34");
    EXPECT_EQ(Number("V_Flag"), 2);
    ASSERT_EQ(Run("GPIBWriteBinary/W/B 4660"), 0);
    EXPECT_EQ(LastReceived(), "\x34\x12");
}

TEST_F(Binary, StringsEndAtATerminatorOrWhereTheMessageEnded) {
    sg::QueueOutput(5, "hello\rrest");
    // The doubled backslash passes the two characters \r on to the command language, which turns
    // them into a carriage return.
    ASSERT_EQ(Run("GPIBReadBinary/S=10/T=\"\\r\" s"), 0);
    EXPECT_EQ(Text("s"), "hello");
    // The terminator is gone, the rest stays for the next read.
    ASSERT_EQ(Run("GPIBReadBinary/S=4 s"), 0);
    EXPECT_EQ(Text("s"), "rest");
    // Without terminators a message shorter than the string keeps what came.
    sg::QueueOutput(5, "abc");
    ASSERT_EQ(Run("GPIBReadBinary/S=10 s"), 0);
    EXPECT_EQ(Text("s"), "abc");
    ASSERT_EQ(Run("GPIBWriteBinary/S \"ab\", \"cd\""), 0);
    EXPECT_EQ(LastReceived(), "cd");
    EXPECT_EQ(Number("V_Flag"), 2);
}

TEST_F(Binary, FlagErrorsAreBusmosCodesAndSetVFlagTo0) {
    // In the wave rows w is a numeric variable, not a wave. They still expect the flag's error, so
    // flags must be checked before the wave is looked up.
    const struct {
        const char* command;
        int32_t code;
    } cases[] = {
        {"GPIBReadBinary/F=4 v", busmo::kBadDataFormat},
        {"GPIBReadBinary/L=0 v", busmo::kBadByteCount},
        {"GPIBReadBinary/S=0 s", busmo::kBadByteCount},
        {"GPIBReadBinary/F v", busmo::kExpectedEquals},
        {"GPIBReadBinary/X v", busmo::kBadFlag},
        {"GPIBWriteBinary/T=\"x\" 1", busmo::kBadFlag},
        {"GPIBWriteBinary/Y={0, 1} 1", busmo::kBadFlag},
        {"GPIBReadBinaryWave/S w", busmo::kBadFlag},
        {"GPIBWriteBinaryWave/S w", busmo::kBadFlag},
        {"GPIBReadBinaryWave/T=\"x\" w", busmo::kBadFlag},
        {"GPIBReadBinaryWave/Y=(0, 1) w", 150},
    };
    for (const auto& c : cases) {
        // V_Flag is set to 9 before each command, so the 0 found afterwards must have been stored
        // by the failing operation itself.
        ASSERT_EQ(Run("Variable V_Flag = 9"), 0);
        EXPECT_EQ(Run(c.command), c.code) << c.command;
        EXPECT_EQ(Number("V_Flag"), 0) << c.command;
    }
    // A 2-byte float cannot be converted: the first item fails.
    sg::QueueOutput(5, std::string("\x00\x01", 2));
    EXPECT_EQ(Run("GPIBReadBinary/W/F=3 v"), busmo::kBadNumberSize);
    EXPECT_EQ(Run("GPIBWriteBinary/W/F=3 1"), busmo::kBadNumberSize);
    EXPECT_EQ(host().ErrorText(&plugin(), busmo::kBadNumberSize),
              "Integers must be 1, 2 or 4 bytes; floats must be 4 or 8 bytes.");
    EXPECT_EQ(Run("GPIBReadBinary s"), busmo::kNotNumericVariable);
    EXPECT_EQ(Run("GPIBReadBinary/S=2 v"), busmo::kNotStringVariable);
    EXPECT_EQ(Run("Make/T texts; GPIBReadBinaryWave texts"), busmo::kTextWave);
}

TEST_F(Binary, TimeOutsCountWhatWasDoneAndQuietOnesSucceed) {
    sg::QueueOutput(5, "\x01");
    // One byte is queued for two items: v receives it, w times out, and V_Flag reports the one
    // item done. With /Q the same shortage returns 0, so V_Flag is then the way to see that w was
    // not read.
    EXPECT_EQ(Run("GPIBReadBinary v, w"), busmo::kReadTimedOut);
    EXPECT_EQ(Number("v"), 1);
    EXPECT_EQ(Number("V_Flag"), 1);
    sg::QueueOutput(5, "\x02");
    EXPECT_EQ(Run("GPIBReadBinary/Q v, w"), 0);
    EXPECT_EQ(Number("v"), 2);
    EXPECT_EQ(Number("V_Flag"), 1);
    // The fault is injected once and must hold for both writes below, the plain one and the quiet
    // one. The quiet one succeeds but leaves V_Flag at 0, as nothing was written.
    sg::InjectFault("ibwrt", gpib::kStatusErr | gpib::kStatusTimo, gpib::kEabo);
    ASSERT_EQ(Run("Make/N=2 two"), 0);
    EXPECT_EQ(Run("GPIBWriteBinaryWave two"), busmo::kWriteTimedOut);
    EXPECT_EQ(Run("GPIBWriteBinaryWave/Q two"), 0);
    EXPECT_EQ(Number("V_Flag"), 0);
}

// After the failed choice of 0x7FFF a read reports kNoDevice, so the device from the set-up is no
// longer in use and what follows can come only from the loop-back. The values -5 and 70000 return
// intact because both directions use the 4-byte /L.
TEST_F(Binary, TestModeLoopsBinaryItemsBackAndNeedsNoDevice) {
    ASSERT_EQ(Run("GPIB DEVICE 0x7FFF"), busmo::kDeviceDoesNotExist);
    EXPECT_EQ(Run("GPIBReadBinary v"), busmo::kNoDevice);
    ASSERT_EQ(Run("GPIB TESTMODE=1"), 0);
    sg::ClearLog();
    ASSERT_EQ(Run("GPIBWriteBinary/L -5, 70000"), 0);
    ASSERT_EQ(Run("GPIBReadBinary/L v, w"), 0);
    EXPECT_EQ(Number("v"), -5);
    EXPECT_EQ(Number("w"), 70000);
    // Reading past what was written cannot wait for a device.
    EXPECT_EQ(Run("GPIBReadBinary v"), busmo::kNoDevice);
    // The log was cleared after the mode was switched on, so an empty one proves that neither the
    // writes nor the reads, even the failing one, called the driver.
    EXPECT_TRUE(sg::Log().empty());
}

}  // namespace
}  // namespace busmo_test
