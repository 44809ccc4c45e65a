// The script directives for the simulated GPIB driver: what each one sets up
// or checks, and the usage line that stops a script at a malformed one.
#include <gpib_driver.h>
#include <standin/gpib.h>
#include <standin/host.h>

#include "script.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

namespace {

namespace sg = standin::gpib;

// Each Run() makes its own runner and so starts from a fresh driver. What a test wants to inspect
// must come from the latest Run().
class GpibDirectives : public ::testing::Test {
protected:
    void SetUp() override { standin::TheHost().Reset(); }
    // The bus outlives the test object, so it is emptied here to keep instruments and faults from
    // reaching the next test.
    void TearDown() override {
        standin::TheHost().Reset();
        sg::Reset();
    }

    bool Run(const std::string& text) {
        // The stream is shared by all runs of a test; text left from an earlier one could satisfy
        // a search for a usage line.
        out_.str("");
        standin::ScriptRunner runner({}, out_);
        const bool ok = runner.RunTextCapturingFailure(text, "script", &errors_);
        // Joins the failure text and the printed output, so a test need not know which of the two
        // carries a message.
        errors_ += out_.str();
        return ok;
    }
    const std::string& Errors() const { return errors_; }

private:
    std::ostringstream out_;
    std::string errors_;
};

TEST_F(GpibDirectives, InstrumentsRepliesServiceFaultsAndTheLibrary) {
    ASSERT_TRUE(Run("@gpib-device 5 \"MEAS?\" \"1.5\\n\"\n"
                    "@gpib-device 7\n"
                    "@gpib-output 7 \"ready\"\n"
                    "@gpib-service 7 on\n"
                    "@gpib-fault ibclr 0xC100 6\n"
                    "@gpib-remove ibtrg\n"))
        << Errors();
    ASSERT_NE(sg::FindInstrument(5), nullptr);
    // The script holds a backslash and an n; the directive turns them into one newline byte.
    EXPECT_EQ(sg::FindInstrument(5)->replies.at("MEAS?"), "1.5\n");
    EXPECT_EQ(sg::FindInstrument(5)->replies.at("*IDN?"), sg::kIdentityReply);
    // The request bit comes from the service directive, the message bit from the queued "ready".
    EXPECT_EQ(sg::FindInstrument(7)->SerialPollByte(), sg::kRequestService | sg::kMessageAvailable);
    HMODULE library = LoadLibraryA("GPIB-32.DLL");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(GetProcAddress(library, "ibtrg"), nullptr);
    auto clr = reinterpret_cast<gpib::UdRoutine>(reinterpret_cast<void (*)()>(GetProcAddress(library, "ibclr")));
    // The board's own descriptor is enough here, because the injected status comes back in place
    // of a real clear.
    EXPECT_EQ(clr(0), 0xC100);
    ASSERT_TRUE(Run("@gpib-remove library\n")) << Errors();
    EXPECT_EQ(LoadLibraryA("GPIB-32.DLL"), nullptr);
}

TEST_F(GpibDirectives, AMalformedDirectiveStopsTheScriptWithItsUsage) {
    // Several cases sit just past a limit: address 31, a query without its reply, and a status of
    // 0x10000, one more than 16 bits hold.
    const struct {
        const char* line;
        const char* usage;
    } cases[] = {
        {"@gpib-device 31", "usage: @gpib-device ADDRESS [\"QUERY\" \"REPLY\"]..."},
        {"@gpib-device 5 \"Q?\"", "usage: @gpib-device ADDRESS [\"QUERY\" \"REPLY\"]..."},
        {"@gpib-output 5", "usage: @gpib-output ADDRESS \"BYTES\""},
        {"@gpib-service 5 maybe", "usage: @gpib-service ADDRESS on|off"},
        {"@gpib-fault ibrd 0x10000 6", "usage: @gpib-fault ROUTINE STATUS ERROR or @gpib-fault none"},
        {"@gpib-remove", "usage: @gpib-remove library|ROUTINE"},
        {"@gpib-log extra", "usage: @gpib-log"},
        {"@expect-gpib-received x \"y\"", "usage: @expect-gpib-received ADDRESS \"BYTES\""},
    };
    for (const auto& c : cases) {
        // The second line is a probe: an instrument at address 9 would show that the script ran on
        // past the bad line.
        EXPECT_FALSE(Run(std::string(c.line) + "\n@gpib-device 9\n")) << c.line;
        EXPECT_NE(Errors().find(c.usage), std::string::npos) << c.line << ": " << Errors();
        // The script stopped at the bad line.
        EXPECT_EQ(sg::FindInstrument(9), nullptr) << c.line;
    }
    // This line is well formed, so it fails with a message about the address and not with a usage
    // line.
    EXPECT_FALSE(Run("@gpib-output 3 \"x\"\n"));
    EXPECT_NE(Errors().find("no instrument at address 3"), std::string::npos);
}

TEST_F(GpibDirectives, TheLogAndTheLastMessageReceived) {
    // A runner installs a fresh driver when it is made; its directives then
    // see the bus as the calls left it.
    std::ostringstream out;
    standin::ScriptRunner runner({}, out);
    // Added after the runner is made, since the fresh driver it installs would drop an earlier
    // instrument.
    sg::AddInstrument(5);
    HMODULE library = LoadLibraryA("GPIB-32.DLL");
    auto dev = reinterpret_cast<gpib::DevRoutine>(reinterpret_cast<void (*)()>(GetProcAddress(library, "ibdev")));
    auto wrt = reinterpret_cast<gpib::UdConstBufferRoutine>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "ibwrt")));
    // The board holds descriptor 0 and the device gets 1, which is why the log line below begins
    // with "ibwrt(1".
    wrt(dev(0, 5, 0, 13, 1, 0), "*RST\n", 5);
    EXPECT_TRUE(runner.RunText("@expect-gpib-received 5 \"*RST\\n\"\n@gpib-log\n", "script")) << out.str();
    EXPECT_NE(out.str().find("| ibwrt(1, \"*RST\\n\", 5) -> 0x0100"), std::string::npos) << out.str();
    std::ostringstream errors;
    // Catches what the failing directive writes to std::cerr. The old buffer is put back before
    // any check, as std::cerr must not keep pointing at a local stream.
    std::streambuf* saved = std::cerr.rdbuf(errors.rdbuf());
    const bool ok = runner.RunText("@expect-gpib-received 5 \"other\"\n", "script");
    std::cerr.rdbuf(saved);
    EXPECT_FALSE(ok);
    const std::string said = out.str() + errors.str();
    EXPECT_NE(said.find("expected the last message \"other\", got \"*RST\\n\""), std::string::npos) << said;
}

}  // namespace
