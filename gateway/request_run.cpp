#include "request_run.h"

#include "dde_blocks.h"
#include "dde_client.h"
#include "gateway_state.h"
#include "host_variables.h"
#include "status_window.h"

#include <orvik/byte_reader.h>

#include <io.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvikcgi {

namespace {

// exists() answers this for a user function.
constexpr int kExistsUserFunction = 6;

constexpr int32_t kComplexBit = 0x01;
constexpr int32_t kUnsignedBit = 0x40;
constexpr int32_t kFloat32 = 0x02;
constexpr int32_t kFloat64 = 0x04;

constexpr const char kContentLengthName[] = "Content-Length:";
constexpr size_t kContentLengthNameLength = sizeof kContentLengthName - 1;

// The packet at the start of `data`, read field by field.
struct PacketHeader {
    uint32_t total = 0;
    int32_t kind = 0;
    int32_t numberType = 0;

    static bool read(std::span<const uint8_t> data, PacketHeader& out) {
        orvik::ByteReader reader(data);
        return reader.U32(out.total) && reader.I32(out.kind) && reader.Seek(kPacketNumberTypeOffset) &&
               reader.I32(out.numberType);
    }
};

// The payloads of the valid packets after the first, in order, until one is
// not valid or no bytes are left.
std::vector<std::span<const uint8_t>> BodyPayloads(std::span<const uint8_t> data) {
    std::vector<std::span<const uint8_t>> payloads;
    PacketHeader first;
    if (!IsValidPacket(data) || !PacketHeader::read(data, first)) return payloads;
    size_t at = first.total;
    while (at < data.size()) {
        std::span<const uint8_t> rest = data.subspan(at);
        PacketHeader packet;
        if (!IsValidPacket(rest) || !PacketHeader::read(rest, packet)) break;
        payloads.push_back(rest.subspan(kPacketHeaderSize, packet.total - kPacketHeaderSize));
        at += packet.total;
    }
    return payloads;
}

// Where the response's header ends and its body begins. The web server reads
// the header from the bytes it receives up to the first empty line (a LF
// followed by a LF or a CR LF), whatever packets they came in: the host's
// function may end its header packet before that line is whole, or begin its
// body in it. So the header is taken from the packets as one stream: it is
// `header` (the first packet and, when the empty line ends later, the start
// of the packets after it), and the body is what follows it. A stream
// without an empty line keeps the first packet as its header: no server
// finds a body in it.
struct ResponseLayout {
    std::string header;
    // The body: the rest of the packet the header ends in, then the packets
    // after it.
    std::vector<std::span<const uint8_t>> body;
    // The count of body packets (after the first) the log names.
    size_t bodyPackets = 0;
};

ResponseLayout LayOut(std::span<const uint8_t> headerPayload, std::span<const uint8_t> data) {
    std::vector<std::span<const uint8_t>> pieces = BodyPayloads(data);
    ResponseLayout layout;
    layout.bodyPackets = pieces.size();
    pieces.insert(pieces.begin(), headerPayload);
    // Past a LF (or at the very start) a line begins; a CR may begin the
    // empty line's CR LF.
    enum class Line { Starting, CrAtStart, Going } line = Line::Starting;
    for (size_t p = 0; p < pieces.size(); ++p) {
        for (size_t i = 0; i < pieces[p].size(); ++i) {
            const uint8_t c = pieces[p][i];
            const bool empty = c == '\n' && line != Line::Going;
            line = c == '\n' ? Line::Starting : (c == '\r' && line == Line::Starting) ? Line::CrAtStart : Line::Going;
            if (!empty) continue;
            for (size_t q = 0; q < p; ++q) layout.header.append(reinterpret_cast<const char*>(pieces[q].data()), pieces[q].size());
            layout.header.append(reinterpret_cast<const char*>(pieces[p].data()), i + 1);
            if (i + 1 < pieces[p].size()) layout.body.push_back(pieces[p].subspan(i + 1));
            layout.body.insert(layout.body.end(), pieces.begin() + ptrdiff_t(p) + 1, pieces.end());
            return layout;
        }
    }
    layout.header.assign(reinterpret_cast<const char*>(headerPayload.data()), headerPayload.size());
    layout.body.assign(pieces.begin() + 1, pieces.end());
    return layout;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(uint8_t(text[i])) != std::toupper(uint8_t(prefix[i]))) return false;
    return true;
}

// The length of the line end (LF, or CR LF) that ends text[0, end); 0 when
// it ends otherwise.
size_t LineEndBefore(std::span<const uint8_t> text, size_t end) {
    if (end == 0 || text[end - 1] != '\n') return 0;
    return end >= 2 && text[end - 2] == '\r' ? 2 : 1;
}

// The header with every "Content-Length:" line (at the start of the text or
// after a LF, the name in any case) saying `length`, or with the line
// "Content-Length: length" LF added when it has none. The web server frames
// the body by that line, so a length the host's function wrote itself (the
// length of its text before text mode made each LF a CR LF, or of one of
// its packets) would cut the body short or leave the client waiting: the
// value is the bytes sent, whatever the line said. The name keeps its
// spelling; the value runs to the line's end (its CR or LF).
std::string HeaderSayingLength(std::span<const uint8_t> header, uint32_t length, bool& added) {
    const std::string text(reinterpret_cast<const char*>(header.data()), header.size());
    char value[24];
    std::snprintf(value, sizeof value, " %u", unsigned(length));
    std::string out;
    out.reserve(text.size() + 32);
    added = true;
    for (size_t line = 0; line < text.size();) {
        size_t end = text.find('\n', line);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string_view whole = std::string_view(text).substr(line, end - line);
        if (StartsWithNoCase(whole, kContentLengthName)) {
            const size_t valueEnd = whole.find_first_of("\r\n");
            out.append(whole.substr(0, kContentLengthNameLength));
            out.append(value);
            if (valueEnd != std::string_view::npos) out.append(whole.substr(valueEnd));
            added = false;
        } else {
            out.append(whole);
        }
        line = end;
    }
    if (!added) return out;
    // After the first line end of the run of line ends (LF or CR LF, as
    // HTTP headers are written) that ends the header; a header that does
    // not end with one, or is no more than its empty line, gets it first.
    size_t at = 0;
    for (size_t end = header.size(), step; (step = LineEndBefore(header, end)) > 0 && step < end; end -= step) at = end;
    out.insert(at, std::string(kContentLengthName) + value + "\n");
    return out;
}

// Text output keeps the runtime's line-end translation: a redirection (a
// Location line anywhere), or a content type under "text/" (the first
// Content-Type line decides). Only a line's own header name counts: the
// same words inside another name (Content-Location, X-Original-Content-Type)
// or inside a value would turn an image into text and change its bytes. The
// last byte of the header is not looked at.
bool IsTextOutput(const std::string& upper) {
    constexpr std::string_view kLocation = "LOCATION:";
    constexpr std::string_view kContentType = "CONTENT-TYPE:";
    const std::string_view text(upper);
    std::optional<bool> textType;
    for (size_t line = 0; line < text.size();) {
        size_t end = text.find('\n', line);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view header = text.substr(line, end - line);
        if (header.starts_with(kLocation)) return true;
        if (header.starts_with(kContentType) && !textType) {
            const size_t value = header.find_first_not_of(" \t", kContentType.size());
            textType = value != std::string_view::npos && header.compare(value, 5, "TEXT/") == 0;
        }
        line = end + 1;
    }
    return textType.value_or(false);
}

// The header payload as a C text, its last byte given up for the zero, upper-cased.
std::string UpperCaseHeader(std::span<const uint8_t> header) {
    std::string text(reinterpret_cast<const char*>(header.data()), header.size() - 1);
    text.resize(std::strlen(text.c_str()));
    for (char& c : text) c = char(std::toupper(uint8_t(c)));
    return text;
}

std::string FirstLine(const std::string& text) {
    size_t end = text.find('\r');
    if (end == std::string::npos) end = text.find('\n');
    return text.substr(0, end);
}

void WriteOut(const void* bytes, size_t count) {
    if (count > 0) std::fwrite(bytes, 1, count, stdout);
}

// Text handed to the runtime's text mode, which writes every LF as CR LF: a
// line that already ends in CR LF gives its CR to the runtime, so that no
// line end goes out with two. A CR that ends one piece waits for the next,
// which may begin with its LF.
class TextModeLines {
public:
    // The bytes to hand the runtime for the next piece of text.
    std::string Next(std::span<const uint8_t> piece) {
        std::string out;
        out.reserve(piece.size() + 1);
        for (uint8_t c : piece) {
            if (heldCr_ && c != '\n') out += '\r';
            heldCr_ = c == '\r';
            if (!heldCr_) out += char(c);
        }
        return out;
    }
    // What the runtime writes for them: a LF takes two bytes.
    static size_t WrittenLength(const std::string& handed) {
        return handed.size() + size_t(std::count(handed.begin(), handed.end(), '\n'));
    }
    // A CR still waiting, once the text has ended.
    std::string End() {
        bool held = heldCr_;
        heldCr_ = false;
        return held ? "\r" : "";
    }

private:
    bool heldCr_ = false;
};

}  // namespace

bool IsValidNumberType(int32_t type) {
    int32_t size = type & ~(kComplexBit | kUnsignedBit);
    if (size != 0 && size != 2 && size != 4 && size != 8 && size != 16 && size != 32) return false;
    return !((type & kUnsignedBit) && (size == kFloat32 || size == kFloat64));
}

bool IsValidPacket(std::span<const uint8_t> packet) {
    PacketHeader header;
    if (packet.size() <= kPacketHeaderSize || !PacketHeader::read(packet, header)) return false;
    if (header.total < kPacketHeaderSize || header.total > packet.size()) return false;
    if (header.kind < kPacketWave || header.kind > kPacketVariable) return false;
    const uint8_t* name = packet.data() + kPacketNameOffset;
    if (std::memchr(name, 0, kPacketNameFieldSize) == nullptr) return false;
    return header.kind != kPacketWave || IsValidNumberType(header.numberType);
}

namespace {

// The header packet's payload: none unless the first packet is a text of
// at least one byte.
std::optional<std::span<const uint8_t>> HeaderPayload(std::span<const uint8_t> data) {
    PacketHeader first;
    if (!IsValidPacket(data) || !PacketHeader::read(data, first) || first.kind != kPacketText ||
        first.total <= kPacketHeaderSize)
        return std::nullopt;
    return data.subspan(kPacketHeaderSize, first.total - kPacketHeaderSize);
}

size_t BodyLength(const ResponseLayout& layout, bool textOutput) {
    size_t length = 0;
    TextModeLines lines;
    for (std::span<const uint8_t> piece : layout.body)
        length += textOutput ? TextModeLines::WrittenLength(lines.Next(piece)) : piece.size();
    return length + lines.End().size();
}

}  // namespace

uint32_t MeasureContentLength(std::span<const uint8_t> data, bool textOutput) {
    std::optional<std::span<const uint8_t>> header = HeaderPayload(data);
    if (!header) return 0;
    return uint32_t(BodyLength(LayOut(*header, data), textOutput));
}

// ---- TextBuffer ------------------------------------------------------------------

bool TextBuffer::Make(size_t size) {
    Free();
    return Resize(size);
}

// Growing always takes a new block; shrinking keeps the block when it can.
bool TextBuffer::Resize(size_t size) {
    if (data_ != nullptr && size <= length_) {
        HGLOBAL same = GlobalReAlloc(GlobalHandle(data_), std::max<size_t>(size, 1), 0);
        if (same != nullptr) {
            length_ = size;
            return true;
        }
    }
    auto* block = static_cast<char*>(GlobalAlloc(GMEM_FIXED, std::max<size_t>(size, 1)));
    if (block == nullptr) return false;
    if (data_ != nullptr) {
        std::memcpy(block, data_, std::min(size, length_));
        GlobalFree(GlobalHandle(data_));
    }
    data_ = block;
    length_ = size;
    return true;
}

bool TextBuffer::Append(const void* bytes, size_t count) {
    size_t old = length_;
    if (!Resize(length_ + count)) return false;
    if (count > 0) std::memcpy(data_ + old, bytes, count);
    return true;
}

bool TextBuffer::EnsureZeroEnd() {
    if (length_ > 0 && data_[length_ - 1] == '\0') return true;
    return Append("", 1);
}

void TextBuffer::RemoveFinalZero() {
    if (length_ > 0 && data_[length_ - 1] == '\0') Resize(length_ - 1);
}

bool TextBuffer::Insert(size_t at, const char* text, size_t count) {
    if (at > length_) return false;
    size_t old = length_;
    if (!Resize(length_ + count)) return false;
    std::memmove(data_ + at + count, data_ + at, old - at);
    std::memcpy(data_ + at, text, count);
    return true;
}

void TextBuffer::Free() {
    if (data_ != nullptr) GlobalFree(GlobalHandle(data_));
    data_ = nullptr;
    length_ = 0;
}

// ---- the response ------------------------------------------------------------------

bool WriteHttpHeader(std::span<const uint8_t> header, uint32_t contentLength, TextBuffer& out) {
    bool added = false;
    const std::string text = HeaderSayingLength(header, contentLength, added);
    if (!out.Make(0) || !out.Append(text.data(), text.size())) return false;
    if (added) LogStatus("Added Content-Length: header");
    return true;
}

namespace {

// Why a run failed: an error and the name of what gave it.
struct RunFailure {
    int error = 0;
    const char* name = nullptr;
};

// Writes the response from the reply's data section: the first packet
// holds the header (its end may lie in the packets after it), the rest is
// the body. Nothing is written unless the first packet is a text.
void WriteResponse(std::span<const uint8_t> data, RunFailure& failure) {
    std::optional<std::span<const uint8_t>> headerPayload = HeaderPayload(data);
    if (!headerPayload) return;
    const ResponseLayout layout = LayOut(*headerPayload, data);
    std::span<const uint8_t> header(reinterpret_cast<const uint8_t*>(layout.header.data()), layout.header.size());
    // The mode decides what the body's length is on the wire, so it is known
    // before the length is measured.
    std::string upper = UpperCaseHeader(header);
    bool textOutput = IsTextOutput(upper);
    uint32_t contentLength = uint32_t(BodyLength(layout, textOutput));
    LogStatus("Content Length measured at %ld bytes.", long(contentLength));
    {
        TextBuffer text;
        bool added = false;
        // Without the buffer the same text goes out from the string it is
        // made in: no header leaves with a length other than the body's.
        const std::string fallback = HeaderSayingLength(header, contentLength, added);
        std::span<const uint8_t> written(reinterpret_cast<const uint8_t*>(fallback.data()), fallback.size());
        if (WriteHttpHeader(header, contentLength, text))
            written = {reinterpret_cast<const uint8_t*>(text.data()), text.length()};
        TextModeLines lines;
        std::string handed = lines.Next(written) + lines.End();
        WriteOut(handed.data(), handed.size());
    }
    Gateway().outputWritten = true;

    LogStatus("Received first line= \"%s\".", FirstLine(upper).c_str());
    if (!textOutput) {
        // Bytes still buffered go out in the mode they were written in.
        std::fflush(stdout);
        if (_setmode(_fileno(stdout), _O_BINARY) == -1)
            failure = {errno, "_setmode(_fileno(stdout),_O_BINARY); output may be garbled."};
    }
    TextModeLines lines;
    for (std::span<const uint8_t> piece : layout.body) {
        if (textOutput) {
            std::string handed = lines.Next(piece);
            WriteOut(handed.data(), handed.size());
        } else {
            WriteOut(piece.data(), piece.size());
        }
    }
    std::string held = lines.End();
    WriteOut(held.data(), held.size());
    for (size_t count = 1; count <= layout.bodyPackets; ++count) LogStatus("Copied data packet %d.", int(count));
    std::fflush(stdout);
}

RunFailure RunInHost(HWND window, const char* function, const char* queryVariable,
                     const char* environmentVariable) {
    LogStatus("Checking if %s exists...", function);
    int exists = HostNameExists(window, function);
    if (exists != kExistsUserFunction) {
        LogStatus("%s doesn't exist!", function);
        return {exists, function};
    }

    LogStatus("It does. Sending command %s(%s,%s)", function, queryVariable, environmentVariable);
    std::string call = std::string(function) + "(" + queryVariable + "," + environmentVariable + ")";
    // The host reads the command as a C text: its zero goes with it.
    if (int result = PokeOrvikDDE(window, call.c_str(), uint32_t(call.size() + 1), kBlockCommands))
        return {result, "PokeOrvikDDE"};

    LogStatus("Sent. Analysing response...");
    HostReply reply;
    if (int result = FetchOrvikDDEResults(window, reply)) return {result, "FetchOrvikDDEResults"};
    FinishConversation(window);
    if (reply.blockType() != kBlockCommandReply) return {kErrWrongReplyType, "errBadBtype"};
    orvik::Result<CommandReply> command = CommandReply::read(reply.payload());
    if (!command) return {command.error(), "errBadData"};

    LogStatus("Vers= %d, numlines= %d, err= %d, errName= %s, errstr= %s", command->version,
              command->historyLines, command->error, command->errorName.c_str(), command->errorText.c_str());
    LogStatus("History:");
    LogStatus("%s", command->history.c_str());
    // The function failed in the host, though it may have written its header
    // and part of a page before the command that failed: what it wrote is no
    // answer to the request, so the generic error page follows, as after
    // every other failure of the run.
    if (command->error != 0) return {command->error, function};
    RunFailure failure;
    WriteResponse(command->data, failure);
    return failure;
}

}  // namespace

void RunCgiRequest(HWND window, const char* function, const char* queryVariable,
                   const char* environmentVariable) {
    RunFailure failure = RunInHost(window, function, queryVariable, environmentVariable);
    if (failure.name != nullptr) LogStatus("Send commands failed. Err= %d from %s", failure.error, failure.name);
}

}  // namespace orvikcgi
