/*
 * Serves the host to other programs over DDE through one window: a poke brings in command text or
 * a string variable, and a request fetches the outcome. ServiceProc passes a poke to OnPoke, where
 * TakePoke unwraps the block for RunCommands or StorePutObj; the reply is left in the one Service
 * record, and OnRequest copies it into a new global block. All conversations share that record, so
 * a client has to fetch its reply before another poke is taken. OpenDdeService makes the window,
 * and ServeDdeForever opens it to other processes and runs the message loop.
 */
#include <standin/dde_service.h>

#include "host_environment.h"
#include "lang/lang_errors.h"
#include "lang/names.h"

#include <standin/win32.h>

#include <orvik/byte_reader.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace standin {

namespace {

constexpr char kApplication[] = "Orvik";
constexpr char kTopic[] = "VERIriroz";
constexpr char kServiceClass[] = "OrvikDdeService";
constexpr char kResultsItem[] = "PPCResults";
constexpr char kCommandsItem[] = "Commands";
constexpr char kPutObjItem[] = "PutObj";
constexpr char kCommandReplyItem[] = "Command reply";
constexpr char kPutWaveReplyItem[] = "PutWave reply";

// Every block: flags, clipboard format 512, payload length, payload.
constexpr size_t kBlockHeaderSize = 8;
constexpr uint16_t kBlockFormat = 512;
// A delivered block: a response to a request, released by its receiver.
constexpr uint16_t kResponseFlags = 0x3000;
constexpr UINT_PTR kAckPositive = 0x8000;

// The reply layout the gateway reads.
constexpr int32_t kReplyVersion = 1;
// The fixed part adds up: three 32-bit values to 12, the name to 44 (12 + 32), the text to 300 (44
// + 256), two 32-bit values to 308, where the history starts. BuildCommandReply writes these
// offsets as numbers, so change both together.
constexpr size_t kErrorNameField = 32;
constexpr size_t kErrorTextField = 256;
constexpr size_t kHistoryOffset = 308;

// PutObj: a 172-byte header, then the text.
constexpr size_t kPutObjHeaderSize = 172;
constexpr size_t kPutObjNameField = 32;
constexpr uint32_t kPutObjString = 5;
constexpr size_t kPutWaveReplySize = 40;
constexpr size_t kPutWaveReplyErrorOffset = 32;
// A PutObj the host cannot take apart.
constexpr int32_t kErrBadPutObj = lang::kErrSyntax;

// One reply for the whole process. A request leaves it in place, so it can be fetched again until
// the next taken poke replaces it.
struct Service {
    HWND window = nullptr;
    std::string replyItem;
    std::vector<uint8_t> reply;
    bool hasReply = false;
};

Service& TheService() {
    static Service service;
    return service;
}

std::function<void(const std::string&)>& ServiceLog() {
    static std::function<void(const std::string&)> log;
    return log;
}

void Log(const std::string& line) {
    if (ServiceLog()) ServiceLog()(line);
}

// A text on one line: line ends and tabs written as \r, \n and \t.
std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else out.push_back(c);
    }
    return out;
}

std::string WindowNumber(HWND window) { return std::to_string(uintptr_t(window)); }

std::string AtomText(UINT_PTR atom) {
    char name[256];
    UINT n = atom != 0 ? GlobalGetAtomNameA(ATOM(atom), name, sizeof name) : 0;
    return std::string(name, n);
}

void Put32(std::vector<uint8_t>& out, size_t at, int32_t value) { std::memcpy(&out[at], &value, 4); }

// Copies at most field - 1 bytes, so that a zero already in the payload ends the text: 300
// characters in a field of 256 keep 255. The payload must be zero-filled and large enough
// beforehand.
void PutText(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t field) {
    std::memcpy(&out[at], text.data(), std::min(text.size(), field - 1));
}

std::vector<uint8_t> PutWaveReply(int32_t error) {
    std::vector<uint8_t> payload(kPutWaveReplySize, 0);
    Put32(payload, kPutWaveReplyErrorOffset, error);
    return payload;
}

// Sets the global string variable of the current data folder; the name is
// taken as a name, never as command text.
int32_t StorePutObj(Host& host, std::span<const uint8_t> payload, std::string& stored) {
    orvik::ByteReader reader(payload);
    uint32_t headerSize = 0, length = 0, kind = 0;
    std::span<const uint8_t> nameField;
    // The two sizes are at 0 and 4, the name at 8 to 39 and the kind at 44.
    if (!reader.U32(headerSize) || !reader.U32(length) || !reader.View(kPutObjNameField, nameField) ||
        !reader.Seek(44) || !reader.U32(kind))
        return kErrBadPutObj;
    if (headerSize != kPutObjHeaderSize || kind != kPutObjString || length > payload.size() - kPutObjHeaderSize)
        return kErrBadPutObj;
    const auto* name = reinterpret_cast<const char*>(nameField.data());
    size_t nameLength = strnlen(name, kPutObjNameField);
    // Without a zero inside the field the name has no end, so 31 characters are the most that fit.
    if (nameLength == kPutObjNameField) return kErrBadPutObj;
    lang::ObjectName object{{}, std::string(name, nameLength)};
    if (!lang::IsStandardName(object.name)) return lang::kErrExpectedName;
    HostEnvironment env(host);
    if (int32_t code = env.MakeVariable(object, lang::VariableKind::String, true)) return code;
    const auto* text = reinterpret_cast<const char*>(payload.data() + kPutObjHeaderSize);
    stored = object.name;
    return env.SetString(object, std::string(text, length));
}

void RunCommands(Host& host, std::span<const uint8_t> payload) {
    const auto* text = reinterpret_cast<const char*>(payload.data());
    std::string command(text, strnlen(text, payload.size()));
    // Marked before the run, so that the reply holds only the history added from here on.
    const uint64_t historyStart = host.HistoryMark();
    // Reply data left from earlier must not go out with this answer; it is cleared again below,
    // once copied into the reply.
    host.ReplyData().clear();
    int32_t code = host.Execute(command).code;
    std::string history = host.HistorySince(historyStart);
    std::string errorText = code != 0 ? host.ErrorText(nullptr, code) : "";
    Log("command \"" + OneLine(command) + "\": " +
        (code == 0 ? std::string("ok") : "error " + std::to_string(code) + ": " + errorText));
    TheService().reply = BuildCommandReply(code, errorText, history, host.ReplyData());
    TheService().replyItem = kCommandReplyItem;
    TheService().hasReply = true;
    host.ReplyData().clear();
}

// Takes a poked block apart and acts on it; whether it was taken.
bool TakePoke(Host& host, const std::string& item, HGLOBAL block) {
    if (block == nullptr) return false;
    auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
    if (bytes == nullptr) return false;
    std::span<const uint8_t> whole(bytes, GlobalSize(block));
    orvik::ByteReader reader(whole);
    uint16_t flags = 0, format = 0;
    uint32_t length = 0;
    // The reads come first: once they succeed the block has at least 8 bytes, so the subtraction
    // cannot wrap. The payload's end comes from length, as GlobalSize may be larger than what the
    // sender asked for.
    bool taken = reader.U16(flags) && reader.U16(format) && reader.U32(length) && format == kBlockFormat &&
                 length <= whole.size() - kBlockHeaderSize;
    if (taken) {
        std::span<const uint8_t> payload = whole.subspan(kBlockHeaderSize, length);
        if (item == kCommandsItem) {
            RunCommands(host, payload);
        } else if (item == kPutObjItem) {
            std::string name;
            int32_t error = StorePutObj(host, payload, name);
            Log(error == 0 ? "string variable " + name + " set"
                           : "a poked variable refused: error " + std::to_string(error));
            TheService().reply = PutWaveReply(error);
            TheService().replyItem = kPutWaveReplyItem;
            TheService().hasReply = true;
        } else {
            taken = false;
        }
    }
    // Unlocked here, before OnPoke frees a taken block.
    GlobalUnlock(block);
    return taken;
}

void Acknowledge(HWND self, HWND client, UINT_PTR status, UINT_PTR item) {
    PostMessageA(client, WM_DDE_ACK, WPARAM(self), PackDDElParam(WM_DDE_ACK, status, item));
}

// The command runs inside this call, so the acknowledgement is posted only when the reply is ready
// to be requested.
void OnPoke(Host& host, HWND self, HWND client, LPARAM lParam) {
    UINT_PTR data = 0, item = 0;
    UnpackDDElParam(WM_DDE_POKE, lParam, &data, &item);
    // The packed lParam is freed only after both halves have been read out of it.
    FreeDDElParam(WM_DDE_POKE, lParam);
    HGLOBAL block = reinterpret_cast<HGLOBAL>(data);
    bool taken = TakePoke(host, AtomText(item), block);
    // An accepted block is the receiver's; a refused one stays its sender's.
    if (taken) GlobalFree(block);
    Acknowledge(self, client, taken ? kAckPositive : 0, item);
}

// A request's lParam is not packed: the format is in the low word, the item atom in the high. Each
// early return posts a refusal, so that the client is not left waiting.
void OnRequest(HWND self, HWND client, LPARAM lParam) {
    UINT format = LOWORD(lParam);
    ATOM item = HIWORD(lParam);
    Service& s = TheService();
    if (format != kBlockFormat || AtomText(item) != kResultsItem || !s.hasReply) {
        Acknowledge(self, client, 0, item);
        return;
    }
    HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, kBlockHeaderSize + s.reply.size());
    auto* bytes = block != nullptr ? static_cast<uint8_t*>(GlobalLock(block)) : nullptr;
    if (bytes == nullptr) {
        if (block != nullptr) GlobalFree(block);
        Acknowledge(self, client, 0, item);
        return;
    }
    uint16_t flags = kResponseFlags, blockFormat = kBlockFormat;
    uint32_t length = uint32_t(s.reply.size());
    std::memcpy(bytes, &flags, 2);
    std::memcpy(bytes + 2, &blockFormat, 2);
    std::memcpy(bytes + 4, &length, 4);
    if (!s.reply.empty()) std::memcpy(bytes + kBlockHeaderSize, s.reply.data(), s.reply.size());
    GlobalUnlock(block);
    // The request's atom ends here, since the data goes out under a new one that names the kind of
    // reply ("Command reply" or "PutWave reply"). A refusal instead hands the request's atom back
    // in its acknowledgement.
    GlobalDeleteAtom(item);
    ATOM replyItem = GlobalAddAtomA(s.replyItem.c_str());
    PostMessageA(client, WM_DDE_DATA, WPARAM(self), PackDDElParam(WM_DDE_DATA, UINT_PTR(block), replyItem));
}

// Atom 0 in an initiate is a wildcard: the client accepts any application or topic.
bool NameMatches(UINT_PTR atom, const char* wanted) {
    return atom == 0 || lang::EqualNoCase(AtomText(atom), wanted);
}

LRESULT CALLBACK ServiceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Host& host = TheHost();
    HWND client = reinterpret_cast<HWND>(wParam);
    switch (message) {
    case WM_DDE_INITIATE:
        if (client != window && NameMatches(LOWORD(lParam), kApplication) && NameMatches(HIWORD(lParam), kTopic)) {
            Log("conversation with window " + WindowNumber(client) + " begins");
            // DDE wants the answer to an initiate sent, not posted, with two plain atoms in lParam
            // rather than a packed value.
            SendMessageA(client, WM_DDE_ACK, WPARAM(window),
                         MAKELPARAM(GlobalAddAtomA(kApplication), GlobalAddAtomA(kTopic)));
        }
        return 0;
    case WM_DDE_POKE:
        OnPoke(host, window, client, lParam);
        return 0;
    case WM_DDE_REQUEST:
        OnRequest(window, client, lParam);
        return 0;
    case WM_DDE_TERMINATE:
        Log("conversation with window " + WindowNumber(client) + " ends");
        PostMessageA(client, WM_DDE_TERMINATE, WPARAM(window), 0);
        return 0;
    case WM_DDE_EXECUTE:
        // Command text comes as a poked block, not as an execute.
        PostMessageA(client, WM_DDE_ACK, WPARAM(window), PackDDElParam(WM_DDE_ACK, 0, UINT_PTR(lParam)));
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

// History "a\rb\r" with 3 bytes of data gives 308 + 4 + 1 + 3 = 316 bytes: 2 lines, 5 at offset
// 300, 3 at 304, and the data from 313.
std::vector<uint8_t> BuildCommandReply(int32_t error, const std::string& errorText, const std::string& history,
                                       const std::string& data) {
    std::vector<uint8_t> payload(kHistoryOffset + history.size() + 1 + data.size(), 0);
    int32_t lines = int32_t(std::count(history.begin(), history.end(), '\r'));
    Put32(payload, 0, kReplyVersion);
    Put32(payload, 4, lines);
    Put32(payload, 8, error);
    PutText(payload, 12, error != 0 ? "error " + std::to_string(error) : "", kErrorNameField);
    PutText(payload, 44, errorText, kErrorTextField);
    // The data section follows the history's zero.
    Put32(payload, 300, int32_t(history.size() + 1));
    Put32(payload, 304, int32_t(data.size()));
    std::memcpy(&payload[kHistoryOffset], history.data(), history.size());
    if (!data.empty()) std::memcpy(&payload[kHistoryOffset + history.size() + 1], data.data(), data.size());
    return payload;
}

HWND OpenDdeService(Host& host) {
    Service& s = TheService();
    // A live window is reused and keeps its reply; otherwise the record starts afresh and an old
    // reply is gone.
    if (s.window != nullptr && IsWindow(s.window)) return s.window;
    s = Service{};
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(host.HostModule());
    WNDCLASSA wc{};
    wc.lpfnWndProc = ServiceProc;
    wc.hInstance = instance;
    wc.lpszClassName = kServiceClass;
    RegisterClassA(&wc);
    s.window = CreateWindowExA(0, kServiceClass, kApplication, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                               nullptr, instance, nullptr);
    return s.window;
}

void SetDdeServiceLog(std::function<void(const std::string& line)> log) { ServiceLog() = std::move(log); }

// Windows queues a window's messages for the thread that made it, so if the window was opened
// earlier, this must be called on that same thread. Answers 1 when it cannot serve and, after
// WM_QUIT, the exit code that came with it.
int ServeDdeForever(Host& host) {
    HWND window = OpenDdeService(host);
    std::string directory = win32::DdeRendezvousDirectory();
    if (window == nullptr || !win32::ServeDdeToOtherProcesses(window)) {
        Log("cannot serve: the rendezvous directory " + directory +
            " cannot be made, or it is not this user's alone");
        return 1;
    }
    Log(std::string("serving application \"") + kApplication + "\", topic \"" + kTopic +
        "\" to this user's processes through " + directory + " (until stopped)");
    MSG message{};
    // 0 (WM_QUIT) and -1 (an error) both end the loop.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return int(message.wParam);
}

}  // namespace standin
