/*
 * Plays the host's end of a DDE conversation inside the test process. The window procedure finds
 * the ScriptedHost that owns the window and passes it each DDE message; the handlers record what
 * came, take the next scripted answer and send or post it back. An answer is consumed when its
 * message arrives, so scripts must be queued before the client starts talking. The payload
 * builders at the end lay out the bytes that data replies carry.
 */
#include "scripted_host.h"

#include <standin/win32.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <strings.h>

namespace gateway_test {

namespace {

constexpr const char* kHostClassName = "ScriptedOrvikHost";
// Any thread but the gateway's.
constexpr DWORD kHostThread = 2;
// The fAck bit of a DDEACK status word; a status of 0 is a refusal.
constexpr UINT_PTR kAckPositive = 0x8000;
constexpr uint16_t kFormat = 512;

// Proc is static and gets only a window handle, so this map leads it back to the object.
std::map<HWND, ScriptedHost*>& Hosts() {
    static std::map<HWND, ScriptedHost*> hosts;
    return hosts;
}

// Gives "" for atom 0 or an unknown atom. It only reads the name; the caller still has to release
// the atom.
std::string AtomName(ATOM atom) {
    char name[256] = "";
    if (atom == 0 || GlobalGetAtomNameA(atom, name, sizeof name) == 0) return "";
    return name;
}

// Writes the low byte first and grows the buffer with zeros if needed: 704 (0x2C0) becomes C0 02
// 00 00.
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    if (out.size() < at + 4) out.resize(at + 4, 0);
    for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(value >> (8 * i));
}

}  // namespace

ReplyScript ReplyScript::Data(std::string itemName, std::vector<uint8_t> payload) {
    ReplyScript r;
    r.kind = Kind::Data;
    r.itemName = std::move(itemName);
    r.payload = std::move(payload);
    return r;
}

ReplyScript ReplyScript::Refuse() {
    ReplyScript r;
    r.kind = Kind::Refuse;
    return r;
}

ReplyScript ReplyScript::Silence() {
    ReplyScript r;
    r.kind = Kind::Silence;
    return r;
}

std::vector<HWND>& ScriptedHost::AnswerOrder() {
    static std::vector<HWND> order;
    return order;
}

ScriptedHost::ScriptedHost(HINSTANCE instance, bool answersInitiate) : answersInitiate_(answersInitiate) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kHostClassName;
    // With a second host alive the class already exists and this call fails; the result is ignored
    // because CreateWindowExA can use the earlier registration.
    RegisterClassA(&windowClass);
    window_ = CreateWindowExA(0, kHostClassName, "Orvik", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                              instance, nullptr);
    // Messages sent during CreateWindowExA arrive before this entry exists, so Proc gives them
    // default handling.
    Hosts()[window_] = this;
    standin::win32::SetWindowThread(window_, kHostThread);
}

ScriptedHost::~ScriptedHost() {
    // Unmapped first, so that messages sent by DestroyWindow no longer reach this object.
    Hosts().erase(window_);
    if (IsWindow(window_)) DestroyWindow(window_);
    for (HGLOBAL block : keptBlocks) GlobalFree(block);
}

LRESULT CALLBACK ScriptedHost::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto found = Hosts().find(window);
    if (found == Hosts().end()) return DefWindowProcA(window, message, wParam, lParam);
    ScriptedHost& host = *found->second;
    HWND client = reinterpret_cast<HWND>(wParam);
    switch (message) {
    case WM_DDE_INITIATE:
        host.OnInitiate(client, lParam);
        return 0;
    case WM_DDE_POKE:
        host.OnPoke(client, lParam);
        return 0;
    case WM_DDE_REQUEST:
        host.OnRequest(client, lParam);
        return 0;
    case WM_DDE_TERMINATE:
        ++host.terminates;
        PostMessageA(client, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(window), 0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

void ScriptedHost::OnInitiate(HWND client, LPARAM lParam) {
    ++initiates;
    if (onInitiate) onInitiate(client);
    if (!answersInitiate_ || client == window_) return;
    // The low word names the application, the high word the topic. A wildcard (atom 0) reads as ""
    // and gets no answer.
    if (strcasecmp(AtomName(LOWORD(lParam)).c_str(), "Orvik") != 0 ||
        strcasecmp(AtomName(HIWORD(lParam)).c_str(), "VERIriroz") != 0)
        return;
    ++initiateAnswers;
    AnswerOrder().push_back(window_);
    // The acknowledgement of an initiate is sent, not posted, so it arrives while the client is
    // still inside its broadcast. Its two atoms are plain words, not packed, and are the
    // receiver's to delete.
    SendMessageA(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(window_),
                 MAKELPARAM(GlobalAddAtomA("Orvik"), GlobalAddAtomA("VERIriroz")));
}

void ScriptedHost::OnPoke(HWND client, LPARAM lParam) {
    UINT_PTR dataHandle = 0, itemAtom = 0;
    // Unpacking must precede FreeDDElParam, which releases only the packing; the block and the
    // atom stay valid.
    UnpackDDElParam(WM_DDE_POKE, lParam, &dataHandle, &itemAtom);
    FreeDDElParam(WM_DDE_POKE, lParam);
    auto data = reinterpret_cast<HGLOBAL>(dataHandle);
    PokedBlock block;
    block.itemName = AtomName(ATOM(itemAtom));
    if (auto* bytes = static_cast<const uint8_t*>(GlobalLock(data))) {
        size_t size = GlobalSize(data);
        if (size >= 8) {
            block.flags = uint16_t(bytes[0] | bytes[1] << 8);
            block.format = uint16_t(bytes[2] | bytes[3] << 8);
            std::memcpy(&block.lengthField, bytes + 4, 4);
            // Runs to the end of the block, not to lengthField, so a test can compare the two. A
            // block under 8 bytes is still recorded, with empty fields.
            block.payload.assign(bytes + 8, bytes + size);
        }
        GlobalUnlock(data);
    }
    pokes.push_back(block);

    PokeAnswer answer = PokeAnswer::Ack;
    if (!pokeAnswers.empty()) {
        answer = pokeAnswers.front();
        pokeAnswers.pop_front();
    }
    switch (answer) {
    case PokeAnswer::Ack:
        // The block was poked with its release bit: taking it, the host frees it.
        GlobalFree(data);
        PostMessageA(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(window_),
                     PackDDElParam(WM_DDE_ACK, kAckPositive, itemAtom));
        break;
    case PokeAnswer::Nack:
        // After a refusal the block still belongs to the client, so it is not freed here. The item
        // atom travels back in the acknowledgement.
        PostMessageA(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(window_), PackDDElParam(WM_DDE_ACK, 0, itemAtom));
        break;
    case PokeAnswer::Silence:
        // No acknowledgement will carry the atom back, so it is deleted here, while the block is
        // held until the destructor.
        keptBlocks.push_back(data);
        GlobalDeleteAtom(ATOM(itemAtom));
        break;
    }
}

void ScriptedHost::OnRequest(HWND client, LPARAM lParam) {
    ++requests;
    // Unlike a poke, a request's lParam is not packed: the item atom is simply its high word.
    ATOM requested = HIWORD(lParam);
    ReplyScript reply = ReplyScript::Data("PutWave reply", PutWaveReplyPayload(0));
    if (!replies.empty()) {
        reply = replies.front();
        replies.pop_front();
    }
    switch (reply.kind) {
    case ReplyScript::Kind::Refuse:
        PostMessageA(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(window_), PackDDElParam(WM_DDE_ACK, 0, requested));
        return;
    case ReplyScript::Kind::Silence:
        GlobalDeleteAtom(requested);
        return;
    case ReplyScript::Kind::Data:
        break;
    }
    // The data message carries an atom of its own, so the request's atom ends here.
    GlobalDeleteAtom(requested);
    HGLOBAL data = nullptr;
    if (!reply.noDataHandle) {
        data = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, 8 + reply.payload.size());
        auto* bytes = static_cast<uint8_t*>(GlobalLock(data));
        // A scripted length changes only the header field; the block keeps the payload's real
        // size, which lets a test announce a wrong length.
        uint32_t length = reply.lengthField.value_or(uint32_t(reply.payload.size()));
        bytes[0] = 0;
        bytes[1] = 0;
        bytes[2] = uint8_t(kFormat);
        bytes[3] = uint8_t(kFormat >> 8);
        std::memcpy(bytes + 4, &length, 4);
        if (!reply.payload.empty()) std::memcpy(bytes + 8, reply.payload.data(), reply.payload.size());
        GlobalUnlock(data);
    }
    ATOM item = reply.itemName.empty() ? 0 : GlobalAddAtomA(reply.itemName.c_str());
    PostMessageA(client, WM_DDE_DATA, reinterpret_cast<WPARAM>(window_),
                 PackDDElParam(WM_DDE_DATA, reinterpret_cast<UINT_PTR>(data), item));
}

// The error sits at offset 32, so a size under 36 has no room for it and yields only zeros.
std::vector<uint8_t> PutWaveReplyPayload(int32_t error, size_t size) {
    std::vector<uint8_t> payload(size, 0);
    if (size >= 36) PutU32(payload, 32, uint32_t(error));
    return payload;
}

// Lays out a 308-byte fixed part, then the history with its closing zero, then the data.
std::vector<uint8_t> CommandReplyPayload(const CommandReplyFields& f) {
    std::vector<uint8_t> payload(308, 0);
    PutU32(payload, 0, uint32_t(f.version));
    PutU32(payload, 4, uint32_t(f.historyLines));
    PutU32(payload, 8, uint32_t(f.error));
    // Copying at most 31 and 255 bytes leaves a zero at the end of each name and text field, the
    // second ending just before offset 300.
    std::memcpy(&payload[12], f.errorName.data(), std::min<size_t>(f.errorName.size(), 31));
    std::memcpy(&payload[44], f.errorText.data(), std::min<size_t>(f.errorText.size(), 255));
    payload.insert(payload.end(), f.history.begin(), f.history.end());
    payload.push_back(0);
    // Counted from the end of the fixed part, and taken before the data is appended: a
    // 42-character history plus its zero gives 43.
    int32_t offset = f.dataOffset.value_or(int32_t(payload.size() - 308));
    PutU32(payload, 300, uint32_t(offset));
    PutU32(payload, 304, uint32_t(f.dataLength.value_or(int32_t(f.data.size()))));
    payload.insert(payload.end(), f.data.begin(), f.data.end());
    return payload;
}

std::vector<uint8_t> DoubleBytes(double value) {
    std::vector<uint8_t> bytes(8);
    std::memcpy(bytes.data(), &value, 8);
    return bytes;
}

}  // namespace gateway_test
