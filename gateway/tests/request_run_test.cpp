#include "dde_blocks.h"
#include "gateway_main.h"
#include "gateway_test_support.h"
#include "request_run.h"
#include "scripted_host.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

using namespace orvikcgi;
using namespace gateway_test;

std::vector<uint8_t> Packet(int32_t kind, const std::string& payload, int32_t numberType = 0,
                            std::optional<uint32_t> total = std::nullopt) {
    std::vector<uint8_t> bytes(kPacketHeaderSize + payload.size(), 0);
    uint32_t length = total.value_or(uint32_t(bytes.size()));
    std::memcpy(&bytes[0], &length, 4);
    std::memcpy(&bytes[kPacketKindOffset], &kind, 4);
    std::memcpy(&bytes[kPacketNameOffset], "page", 4);
    std::memcpy(&bytes[kPacketNumberTypeOffset], &numberType, 4);
    std::memcpy(bytes.data() + kPacketHeaderSize, payload.data(), payload.size());
    return bytes;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> packets) {
    std::vector<uint8_t> all;
    for (const auto& p : packets) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::string Bytes(size_t count, uint8_t first) {
    std::string s;
    for (size_t i = 0; i < count; ++i) s += char(uint8_t(first + i * 7));
    return s;
}

// A host that knows QZ_CGI and whose run of it writes `data`, then ends
// with `error` (0: the run succeeded).
void AnswerTheRun(ScriptedHost& host, std::vector<uint8_t> data, int exists = 6, int32_t error = 0) {
    CommandReplyFields existsReply;
    existsReply.data = DoubleBytes(exists);
    CommandReplyFields run;
    run.error = error;
    if (error != 0) {
        run.errorName = "error " + std::to_string(error);
        run.errorText = "Unknown operation.";
    }
    run.historyLines = 1;
    run.history = "QZ_CGI(QZ_QueryString,QZ_EnvironmentList)\r";
    run.data = std::move(data);
    host.replies = {ReplyScript::Data("PutWave reply", PutWaveReplyPayload(0)),
                    ReplyScript::Data("PutWave reply", PutWaveReplyPayload(0)),
                    ReplyScript::Data("Command reply", CommandReplyPayload(existsReply)),
                    ReplyScript::Data("Command reply", CommandReplyPayload(run))};
}

class RequestRun : public GatewayTest {
protected:
    std::string RunWith(std::vector<uint8_t> data, int exists = 6, int32_t error = 0) {
        environment.Set({"REQUEST_METHOD=GET", "QUERY_STRING=a=1"});
        ScriptedHost host(instance());
        AnswerTheRun(host, std::move(data), exists, error);
        GatewayMain(instance(), nullptr, const_cast<char*>(""), SW_SHOWDEFAULT);
        if (exists == 6) {
            EXPECT_EQ(host.pokes.size(), 4u);
            if (host.pokes.size() == 4u) {
                const std::vector<uint8_t>& command = host.pokes[3].payload;
                EXPECT_EQ(std::string(command.begin(), command.end()),
                          std::string("QZ_CGI(QZ_QueryString,QZ_EnvironmentList)") + '\0');
            }
        }
        return Output();
    }
};

TEST_F(RequestRun, ABinaryBodyGetsItsContentLengthAndIsCopiedUnchanged) {
    std::string body1 = Bytes(100, 0x0A), body2 = Bytes(50, 0x0D);
    std::string out = RunWith(Join({Packet(kPacketText, "Content-Type: image/png\n\n"), Packet(kPacketText, body1),
                                    Packet(kPacketWave, body2, 0x08)}));
    EXPECT_EQ(out, "Content-Type: image/png\r\nContent-Length: 150\r\n\r\n" + body1 + body2);
    std::vector<std::string> log = LogLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "Content Length measured at 150 bytes."), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "Received first line= \"CONTENT-TYPE: IMAGE/PNG\"."), log.end());
    EXPECT_EQ(log.back(), "Copied data packet 2.");
}

struct HeaderCase {
    const char* name;
    std::string header;
    std::string body;
    std::string expected;
};

TEST_F(RequestRun, TheHeaderDecidesContentLengthAndTextOrBinaryOutput) {
    const HeaderCase cases[] = {
        {"a content length in any case is left alone", "content-LENGTH: 3\nContent-Type: x/y\n\n", "a\nb",
         "content-LENGTH: 3\r\nContent-Type: x/y\r\n\r\na\nb"},
        {"a redirection keeps text mode", "Location: /x\n\n", "a\nb",
         "Location: /x\r\nContent-Length: 4\r\n\r\na\r\nb"},
        {"blanks before text/ still mean text", "Content-Type:   text/html\n\n", "<p>\n",
         "Content-Type:   text/html\r\nContent-Length: 5\r\n\r\n<p>\r\n"},
        {"a CR before a LF is not doubled, a lone LF grows", "Content-Type: text/plain\n\n", "a\r\n\n",
         "Content-Type: text/plain\r\nContent-Length: 5\r\n\r\na\r\n\r\n"},
        {"a header of CR LF lines gets its length before the empty line", "Content-Type: text/html\r\n\r\n",
         "<p>\r\n", "Content-Type: text/html\r\nContent-Length: 5\r\n\r\n<p>\r\n"},
        {"so does a binary one", "Content-Type: image/png\r\n\r\n", "\r\n",
         "Content-Type: image/png\r\nContent-Length: 2\r\n\r\n\r\n"},
        {"line ends of both kinds end a header", "A: 1\r\nLocation: /x\n\r\n", "b",
         "A: 1\r\nLocation: /x\r\nContent-Length: 1\r\n\r\nb"},
        {"a CR that ends a header line without a LF stays", "Status: 200\rX: y\n\n", "z",
         "Status: 200\rX: y\r\nContent-Length: 1\r\n\r\nz"},
        {"a header without its final LF gets the line first", "Status: 200", "z",
         "Content-Length: 1\r\nStatus: 200z"},
        {"the header's last byte does not count for the type", "Content-Type: text/", "\n",
         "Content-Length: 1\r\nContent-Type: text/\n"},
    };
    for (const HeaderCase& c : cases) {
        FreshLayer();
        std::string out = RunWith(Join({Packet(kPacketText, c.header), Packet(kPacketText, c.body)}));
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST_F(RequestRun, ATextBodysContentLengthCountsTheBytesWrittenAfterEachLfBecameCrLf) {
    // Five lines in three packets: the length is what the server receives.
    std::string out = RunWith(Join({Packet(kPacketText, "Content-Type: text/html\n\n"),
                                    Packet(kPacketText, "<html>\n<body>\n"), Packet(kPacketText, "<p>x</p>\n"),
                                    Packet(kPacketText, "</body>\n</html>\n")}));
    const std::string head = "Content-Type: text/html\r\nContent-Length: ";
    ASSERT_EQ(out.compare(0, head.size(), head), 0) << out;
    const size_t end = out.find("\r\n\r\n");
    ASSERT_NE(end, std::string::npos);
    const std::string body = out.substr(end + 4);
    EXPECT_EQ(body, "<html>\r\n<body>\r\n<p>x</p>\r\n</body>\r\n</html>\r\n");
    EXPECT_EQ(out.substr(head.size(), end - head.size()), std::to_string(body.size()));
    std::vector<std::string> log = LogLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "Content Length measured at " + std::to_string(body.size()) + " bytes."),
              log.end());
}

TEST_F(RequestRun, ACrLfSplitBetweenTwoTextPacketsGoesOutOnceAndIsCountedSo) {
    std::string out = RunWith(Join({Packet(kPacketText, "Content-Type: text/plain\r\n\r\n"),
                                    Packet(kPacketText, "a\r"), Packet(kPacketText, "\nb\r")}));
    EXPECT_EQ(out, "Content-Type: text/plain\r\nContent-Length: 5\r\n\r\na\r\nb\r");
}

// The web server reads the header up to its first empty line, whatever
// packet that line ends in: a header packet that stops after the CR of its
// empty line leaves that line's LF to the body packet, which is no body byte.
TEST_F(RequestRun, AHeaderWhoseEmptyLineEndsInTheNextPacketCountsOnlyTheBytesAfterIt) {
    std::string out = RunWith(Join({Packet(kPacketText, "Content-Type: text/plain\r\n\r"),
                                    Packet(kPacketText, "\nhello\n")}));
    EXPECT_EQ(out, "Content-Type: text/plain\r\nContent-Length: 7\r\n\r\nhello\r\n");
}

// The length a reply announces against the bytes that follow its header on
// the wire (after its first CR LF CR LF: text mode writes every header line
// end as CR LF); -1 when it announces none or has no header end. Of several
// Content-Length lines, the first that differs from the bytes sent.
long AnnouncedMinusSent(const std::string& out) {
    const size_t end = out.find("\r\n\r\n");
    if (end == std::string::npos) return -1;
    const std::string header = out.substr(0, end + 2);
    long difference = -1;
    for (size_t line = 0; line < header.size();) {
        const size_t next = header.find("\r\n", line);
        if (strncasecmp(header.c_str() + line, "Content-Length:", 15) == 0) {
            const std::string value = header.substr(line + 15, next - line - 15);
            const long announced = value.find_first_not_of(" 0123456789") == std::string::npos
                                       ? std::atol(value.c_str())
                                       : -1;
            difference = announced - long(out.size() - end - 4);
            if (difference != 0) return difference;
        }
        line = next + 2;
    }
    return difference;
}

// ORVIK_WHOLE_SWEEP is set (to anything but "0"): every cut.
bool WholeSweep() {
    const char* whole = std::getenv("ORVIK_WHOLE_SWEEP");
    return whole != nullptr && *whole != '\0' && std::strcmp(whole, "0") != 0;
}

// The places (1 ... size - 1) a text of `size` bytes is cut at: every one
// for the whole sweep; in the sample the first two, the last two and those
// within two bytes of `mark` (where the header's line ends meet the body).
std::vector<size_t> CutsOf(size_t size, size_t mark) {
    std::vector<size_t> cuts;
    for (size_t k = 1; k < size; ++k) {
        if (WholeSweep() || k <= 2 || k + 2 >= size || (k + 2 >= mark && k <= mark + 2)) cuts.push_back(k);
    }
    return cuts;
}

// Every response is cut into packets at every byte: the header packet ends
// at each byte of the header and of the body (the rest following in one
// packet), and the body is cut in two at each of its bytes. Each reply is
// the reply of the uncut packets, byte for byte, and its Content-Length is
// the count of the bytes after its header. CI cuts a sample of the places
// (CutsOf).
TEST_F(RequestRun, EveryCutOfTheHeaderAndTheBodyIntoPacketsGivesTheUncutReply) {
    struct Response {
        const char* name;
        std::string header, body;
    };
    std::string binary = "\r\n\r\n\n\r";
    for (int i = 0; i < 10; ++i) binary += char(uint8_t(0xF0 + i * 3));
    const Response responses[] = {
        {"a text page with CR LF lines", "Content-Type: text/plain\r\n\r\n", "hello\r\nworld\n\r"},
        {"a text page with LF lines", "Content-Type: text/html\nX: y\n\n", "<p>\na\r\n\n"},
        {"a binary body holding line ends", "Content-Type: image/png\r\n\r\n", binary},
        {"a header of both line ends and its own length", "Content-Length: 6\r\nLocation: /x\n\r\n", "a\rb\nc"},
        {"an image named by a Content-Location line", "Content-Type: image/png\r\nContent-Location: /a\r\n\r\n",
         binary},
        // Headers that bring their own length, which the bytes sent overrule.
        {"a text page whose own length counts its LFs as one byte", "Content-Type: text/plain\nContent-Length: 12\n\n",
         "one\ntwo\nend\n"},
        {"an image whose own length is short", "content-length:   3\r\nContent-Type: image/png\r\n\r\n", binary},
        {"an image whose own length is long", "Content-Type: image/png\nContent-Length: 4000000000\n\n", binary},
        {"two lengths of their own, neither right", "CONTENT-LENGTH: 1\nLocation: /x\ncontent-length:99\r\n\r\n",
         "a\nb\r\n"},
        {"an own length that is no number", "Content-Length: many\r\nContent-Type: text/html\r\n\r\n", "<p>\n"},
        {"an own length with no body after it", "Content-Type: text/plain\nContent-Length: 5\n\n", ""},
    };
    size_t runs = 0;
    for (const Response& r : responses) {
        FreshLayer();
        const std::string whole = RunWith(Join({Packet(kPacketText, r.header), Packet(kPacketText, r.body)}));
        ASSERT_EQ(AnnouncedMinusSent(whole), 0) << r.name << ": " << whole;
        const std::string all = r.header + r.body;
        for (size_t k : CutsOf(all.size(), r.header.size())) {
            FreshLayer();
            ++runs;
            const std::string out =
                RunWith(Join({Packet(kPacketText, all.substr(0, k)), Packet(kPacketText, all.substr(k))}));
            EXPECT_EQ(out, whole) << r.name << ", the header packet ending after byte " << k;
        }
        for (size_t k : CutsOf(r.body.size(), r.body.size() / 2)) {
            FreshLayer();
            ++runs;
            const std::string out = RunWith(Join({Packet(kPacketText, r.header), Packet(kPacketText, r.body.substr(0, k)),
                                                  Packet(kPacketText, r.body.substr(k))}));
            EXPECT_EQ(out, whole) << r.name << ", the body cut after its byte " << k;
        }
    }
    EXPECT_GT(runs, WholeSweep() ? 150u : 60u);
}

// Only a header line's own name decides the body's mode: a Location line, or
// a Content-Type line whose value is text/.... The same words inside another
// header's name (Content-Location, X-Original-Content-Type) or inside a
// value leave an image's bytes as they are. One body holding a LF and a CR
// LF shows the mode: text mode writes its LF as CR LF.
TEST_F(RequestRun, OnlyALocationLineOrATextContentTypeLineMakesTheBodyText) {
    struct ModeCase {
        const char* header;
        bool text;
    };
    const ModeCase cases[] = {
        {"Content-Type: image/png\r\n\r\n", false},
        {"Content-Type: image/png\r\nContent-Location: /img/a.png\r\n\r\n", false},
        {"X-Original-Content-Type: text/html\r\nContent-Type: image/png\r\n\r\n", false},
        {"Content-Type: image/png\r\nX-Note: see Location: here\r\n\r\n", false},
        {"X-Location: /a\nContent-Type: application/octet-stream\n\n", false},
        {"Content-Type: image/png; comment=text/plain\n\n", false},
        {"X-Note: Content-Type: text/html\nContent-Type: image/gif\n\n", false},
        {"Status: 200\r\n\r\n", false},
        {"Content-Type: text/plain\r\n\r\n", true},
        {"content-type:\tTEXT/html\n\n", true},
        {"Status: 302\r\nlocation: /img/a.png\r\n\r\n", true},
        {"Content-Type: image/png\r\nLocation:/x\r\n\r\n", true},
        {"X-Original-Content-Type: image/png\nContent-Type: text/css\n\n", true},
    };
    const std::string body = "A\nB\r\nC";
    for (const ModeCase& c : cases) {
        FreshLayer();
        const std::string out = RunWith(Join({Packet(kPacketText, c.header), Packet(kPacketWave, body, 0x08)}));
        const size_t end = out.find("\r\n\r\n");
        ASSERT_NE(end, std::string::npos) << testing::PrintToString(std::string(c.header) + out);
        EXPECT_EQ(out.substr(end + 4), c.text ? "A\r\nB\r\nC" : body) << testing::PrintToString(std::string(c.header));
        EXPECT_EQ(AnnouncedMinusSent(out), 0) << testing::PrintToString(std::string(c.header) + out);
    }
}

TEST_F(RequestRun, ABodyEndsAtThePacketThatIsNotValid) {
    std::string out = RunWith(Join({Packet(kPacketText, "Content-Type: a/b\n\n"), Packet(kPacketText, "one"),
                                    Packet(kPacketText, "two", 0, 40), Packet(kPacketText, "three")}));
    EXPECT_EQ(out, "Content-Type: a/b\r\nContent-Length: 3\r\n\r\none");
}

TEST_F(RequestRun, AFirstPacketThatIsNoTextLeavesTheGenericPage) {
    for (int32_t kind : {kPacketWave, kPacketVariable}) {
        FreshLayer();
        std::string out = RunWith(Join({Packet(kind, "Content-Type: a/b\n\n", 4), Packet(kPacketText, "x")}));
        EXPECT_NE(out.find("Status: 500"), std::string::npos) << kind;
    }
}

TEST_F(RequestRun, AHostWithoutTheFunctionLogsWhyAndAnswersNothing) {
    std::string out = RunWith({}, 5);
    std::vector<std::string> log = LogLines();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()),
              (std::vector<std::string>{"Checking if QZ_CGI exists...", "QZ_CGI doesn't exist!",
                                        "Send commands failed. Err= 5 from QZ_CGI"}));
    EXPECT_NE(out.find("Status: 500"), std::string::npos);
}

TEST_F(RequestRun, AReplyCarryingTheHostsErrorIsAFailureThoughItsHeaderPacketCame) {
    // The function wrote its header and page, then a misspelled command failed.
    std::string out = RunWith(Join({Packet(kPacketText, "Content-Type: text/html\n\n"), Packet(kPacketText, "<p>")}),
                              6, 704);
    EXPECT_EQ(out.find("Content-Type: text/html\r\nContent-Length"), std::string::npos) << out;
    EXPECT_NE(out.find("Status: 500"), std::string::npos) << out;
    EXPECT_NE(out.find("Server application OrvikCGI error."), std::string::npos) << out;
    std::vector<std::string> log = LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "Vers= 1, numlines= 1, err= 704, errName= error 704, errstr= Unknown operation."),
              log.end());
    EXPECT_EQ(log.back(), "Send commands failed. Err= 704 from QZ_CGI");
}

TEST(DataPackets, NumberTypesAndPacketLimits) {
    struct TypeCase {
        int32_t type;
        bool valid;
    };
    for (TypeCase c : {TypeCase{0x02, true}, {0x04, true}, {0x05, true}, {0x08, true}, {0x48, true},
                       {0x60, true}, {0x00, true}, {0x42, false}, {0x44, false}, {0x06, false}, {0x80, false}})
        EXPECT_EQ(IsValidNumberType(c.type), c.valid) << c.type;

    std::vector<uint8_t> empty = Packet(kPacketText, "");
    EXPECT_FALSE(IsValidPacket(empty)) << "exactly 44 bytes left is not enough";
    std::vector<uint8_t> one = Packet(kPacketText, "x");
    EXPECT_TRUE(IsValidPacket(one));
    one[kPacketNameOffset + 31] = 'x';
    std::memset(&one[kPacketNameOffset], 'n', kPacketNameFieldSize);
    EXPECT_FALSE(IsValidPacket(one)) << "a name without its zero";
    EXPECT_FALSE(IsValidPacket(Packet(kPacketWave, "xx", 0x44)));
    EXPECT_FALSE(IsValidPacket(Packet(4, "x")));
    EXPECT_FALSE(IsValidPacket(Packet(kPacketText, "x", 0, 46))) << "longer than what is left";
}

}  // namespace
