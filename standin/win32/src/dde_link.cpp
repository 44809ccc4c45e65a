// DDE between processes over Unix sockets.
//
// A process that serves DDE to others (ServeDdeToOtherProcesses) listens on
// a socket in the user's rendezvous directory; an initiate broadcast
// connects to every socket there. Each connection is a link. A window of
// the other process appears here as a proxy window: whatever is sent or
// posted to the proxy travels over the link and is posted to the real
// window on the other side, as that process's own message with the sender's
// proxy as wParam. Atoms travel as their names and global blocks as their
// bytes, and are rebuilt on arrival; the sender's side then gives up its own
// as the receiver of the real message would have.
#include "dde_link.h"

#include <standin/win32.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace standin::win32 {

namespace {

// How long a broadcast waits for one other process to answer an initiate:
// as long as a DDE client waits for any answer of its conversation, so that a
// process slowed down by a busy machine is not passed over (Windows itself
// waits for every window a broadcast reaches).
constexpr int kInitiateWaitMs = 30000;
// The largest frame accepted from a link; more means a broken peer.
constexpr uint32_t kMaxFrameSize = 64u << 20;
// A global block's handle given as "none".
constexpr uint32_t kNoBlock = 0xFFFFFFFF;
// The release bit of a DDE data header: the receiver frees the block.
constexpr uint16_t kDdeRelease = 0x2000;
constexpr UINT kProxyThread = 0x5244;  // the thread the proxy windows live on

enum FrameKind : uint32_t {
    kPosted = 1,          // a posted DDE message
    kInitiate = 2,        // a broadcast initiate; answered by kInitiateDone
    kInitiateAnswer = 3,  // an acknowledgement sent while an initiate runs
    kInitiateDone = 4,
};

// One message as it travels: the window it goes to (a handle of the
// receiving process), the window that sent it (a handle of the sending
// process), the two values of its lParam, up to two atom names and a block.
struct Frame {
    uint32_t kind = 0;
    uint32_t message = 0;
    uint32_t to = 0;
    uint32_t from = 0;
    uint32_t low = 0;
    uint32_t high = 0;
    std::string name1, name2;
    bool hasBlock = false;
    std::vector<uint8_t> block;
};

struct Link {
    int fd = -1;
    // The window of this process a connection to our listening socket
    // talks to (the serving side).
    HWND served = nullptr;
    // While an initiate from this link is handled here, acknowledgements
    // sent to its proxies are answers to it.
    bool initiating = false;
    // Blocks poked to the other side with their items, freed here once it
    // accepts them.
    std::deque<std::pair<std::string, HGLOBAL>> pendingPokes;
};

struct Listener {
    int fd = -1;
    HWND window = nullptr;
    std::string path;
};

struct Proxy {
    Link* link = nullptr;
    uint32_t remote = 0;
};

struct Remote {
    std::vector<std::unique_ptr<Link>> links;
    std::vector<Listener> listeners;
    std::map<HWND, Proxy> proxies;
    bool classRegistered = false;
};

Remote& R() {
    static Remote remote;
    return remote;
}

// ---- the rendezvous directory ------------------------------------------------

std::string RendezvousDirectory() {
    if (const char* dir = std::getenv("ORVIK_DDE_DIR"); dir != nullptr && *dir) return dir;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run != nullptr && *run)
        return std::string(run) + "/orvik-dde";
    return "/tmp/orvik-dde-" + std::to_string(getuid());
}

// ---- frames ---------------------------------------------------------------------

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void PutBytes(std::vector<uint8_t>& out, const void* bytes, size_t count) {
    Put32(out, uint32_t(count));
    auto* b = static_cast<const uint8_t*>(bytes);
    out.insert(out.end(), b, b + count);
}

bool WriteAll(int fd, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        ssize_t n = send(fd, bytes, count, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= size_t(n);
    }
    return true;
}

bool SendFrame(Link& link, const Frame& f) {
    std::vector<uint8_t> body;
    for (uint32_t v : {f.kind, f.message, f.to, f.from, f.low, f.high}) Put32(body, v);
    PutBytes(body, f.name1.data(), f.name1.size());
    PutBytes(body, f.name2.data(), f.name2.size());
    if (f.hasBlock)
        PutBytes(body, f.block.data(), f.block.size());
    else
        Put32(body, kNoBlock);
    std::vector<uint8_t> frame;
    Put32(frame, uint32_t(body.size()));
    frame.insert(frame.end(), body.begin(), body.end());
    return WriteAll(link.fd, frame.data(), frame.size());
}

bool ReadAll(int fd, uint8_t* bytes, size_t count) {
    while (count > 0) {
        ssize_t n = recv(fd, bytes, count, MSG_WAITALL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= size_t(n);
    }
    return true;
}

class FrameReader {
public:
    explicit FrameReader(const std::vector<uint8_t>& b) : b_(b) {}
    bool U32(uint32_t& v) {
        if (b_.size() - at_ < 4) return false;
        v = uint32_t(b_[at_]) | uint32_t(b_[at_ + 1]) << 8 | uint32_t(b_[at_ + 2]) << 16 | uint32_t(b_[at_ + 3]) << 24;
        at_ += 4;
        return true;
    }
    bool Bytes(uint32_t count, const uint8_t*& out) {
        if (b_.size() - at_ < count) return false;
        out = b_.data() + at_;
        at_ += count;
        return true;
    }
    bool Text(std::string& out) {
        uint32_t n;
        const uint8_t* p;
        if (!U32(n) || !Bytes(n, p)) return false;
        out.assign(reinterpret_cast<const char*>(p), n);
        return true;
    }

private:
    const std::vector<uint8_t>& b_;
    size_t at_ = 0;
};

bool ReceiveFrame(Link& link, Frame& f) {
    uint8_t head[4];
    if (!ReadAll(link.fd, head, 4)) return false;
    uint32_t size = uint32_t(head[0]) | uint32_t(head[1]) << 8 | uint32_t(head[2]) << 16 | uint32_t(head[3]) << 24;
    if (size > kMaxFrameSize) return false;
    std::vector<uint8_t> body(size);
    if (!ReadAll(link.fd, body.data(), size)) return false;
    FrameReader r(body);
    uint32_t blockSize;
    if (!r.U32(f.kind) || !r.U32(f.message) || !r.U32(f.to) || !r.U32(f.from) || !r.U32(f.low) ||
        !r.U32(f.high) || !r.Text(f.name1) || !r.Text(f.name2) || !r.U32(blockSize))
        return false;
    f.hasBlock = blockSize != kNoBlock;
    if (f.hasBlock) {
        const uint8_t* p;
        if (!r.Bytes(blockSize, p)) return false;
        f.block.assign(p, p + blockSize);
    }
    return true;
}

// ---- what travels of a message -----------------------------------------------------

std::string AtomName(UINT_PTR atom) {
    if (atom == 0) return {};
    char name[256];
    UINT n = GlobalGetAtomNameA(ATOM(atom), name, sizeof name);
    return std::string(name, n);
}

ATOM RebuildAtom(const std::string& name) { return name.empty() ? 0 : GlobalAddAtomA(name.c_str()); }

std::vector<uint8_t> BlockBytes(HGLOBAL block) {
    std::vector<uint8_t> bytes;
    if (block == nullptr) return bytes;
    SIZE_T size = GlobalSize(block);
    auto* p = static_cast<const uint8_t*>(GlobalLock(block));
    if (p != nullptr) bytes.assign(p, p + size);
    GlobalUnlock(block);
    return bytes;
}

HGLOBAL RebuildBlock(const std::vector<uint8_t>& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, bytes.size());
    if (block == nullptr) return nullptr;
    if (!bytes.empty()) {
        void* p = GlobalLock(block);
        std::memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    return block;
}

bool IsPacked(UINT message) {
    return message == WM_DDE_ACK || message == WM_DDE_DATA || message == WM_DDE_POKE || message == WM_DDE_ADVISE;
}

bool CarriesBlock(UINT message) {
    return message == WM_DDE_DATA || message == WM_DDE_POKE || message == WM_DDE_ADVISE ||
           message == WM_DDE_EXECUTE;
}

uint16_t BlockFlags(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 2 ? uint16_t(bytes[0] | bytes[1] << 8) : 0;
}

// ---- proxies ------------------------------------------------------------------------

LRESULT CALLBACK ProxyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

HWND ProxyFor(Link* link, uint32_t remote) {
    Remote& r = R();
    for (auto& [proxy, p] : r.proxies)
        if (p.link == link && p.remote == remote) return proxy;
    if (!r.classRegistered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ProxyProc;
        wc.lpszClassName = kRemoteDdeWindowClass;
        r.classRegistered = RegisterClassA(&wc) != 0;
    }
    HWND proxy =
        CreateWindowExA(0, kRemoteDdeWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (proxy == nullptr) return nullptr;
    // Posted messages reach the proxy (and so the link) whenever this
    // process looks at its queue, as another program's window would get them.
    SetWindowThread(proxy, kProxyThread);
    r.proxies[proxy] = {link, remote};
    return proxy;
}

void CloseLink(Link* link) {
    Remote& r = R();
    std::vector<HWND> gone;
    for (auto& [proxy, p] : r.proxies)
        if (p.link == link) gone.push_back(proxy);
    for (HWND proxy : gone) {
        r.proxies.erase(proxy);
        DestroyWindow(proxy);
    }
    close(link->fd);
    std::erase_if(r.links, [&](const std::unique_ptr<Link>& l) { return l.get() == link; });
}

// A message for the other side: its lParam taken apart and given up here.
Frame FrameOf(UINT message, uint32_t to, WPARAM wParam, LPARAM lParam, Link& link, bool initiateAnswer) {
    Frame f;
    f.kind = initiateAnswer ? kInitiateAnswer : kPosted;
    f.message = message;
    f.to = to;
    f.from = uint32_t(wParam);
    if (initiateAnswer) {
        f.name1 = AtomName(LOWORD(lParam));
        f.name2 = AtomName(HIWORD(lParam));
        // The receiver of an answer deletes its atoms.
        GlobalDeleteAtom(LOWORD(lParam));
        GlobalDeleteAtom(HIWORD(lParam));
        return f;
    }
    UINT_PTR low = 0, high = 0;
    if (IsPacked(message)) {
        UnpackDDElParam(message, lParam, &low, &high);
        FreeDDElParam(message, lParam);
    } else if (message == WM_DDE_EXECUTE) {
        low = UINT_PTR(lParam);
    } else {
        low = LOWORD(lParam);
        high = HIWORD(lParam);
    }
    f.low = uint32_t(low);
    f.high = uint32_t(high);
    if (CarriesBlock(message)) {
        f.hasBlock = low != 0;
        f.block = BlockBytes(reinterpret_cast<HGLOBAL>(low));
        HGLOBAL block = reinterpret_cast<HGLOBAL>(low);
        if (message == WM_DDE_POKE && block != nullptr) {
            link.pendingPokes.emplace_back(AtomName(high), block);
        } else if (message == WM_DDE_DATA && block != nullptr && (BlockFlags(f.block) & kDdeRelease)) {
            GlobalFree(block);
        }
    }
    if (message != WM_DDE_TERMINATE && message != WM_DDE_EXECUTE) {
        f.name1 = AtomName(high);
        if (high != 0) GlobalDeleteAtom(ATOM(high));
    }
    return f;
}

LRESULT CALLBACK ProxyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message < WM_DDE_FIRST || message > WM_DDE_LAST || message == WM_DDE_INITIATE)
        return DefWindowProcA(window, message, wParam, lParam);
    auto it = R().proxies.find(window);
    if (it == R().proxies.end()) return 0;
    Link* link = it->second.link;
    Frame f = FrameOf(message, it->second.remote, wParam, lParam, *link, message == WM_DDE_ACK && link->initiating);
    if (!SendFrame(*link, f)) CloseLink(link);
    return 0;
}

// ---- arrivals ------------------------------------------------------------------------

LPARAM RebuildLParam(Link& link, const Frame& f) {
    UINT_PTR low = f.low, high = 0;
    if (CarriesBlock(f.message)) low = f.hasBlock ? reinterpret_cast<UINT_PTR>(RebuildBlock(f.block)) : 0;
    if (f.message != WM_DDE_TERMINATE && f.message != WM_DDE_EXECUTE) high = RebuildAtom(f.name1);
    if (f.message == WM_DDE_ACK) {
        // The other side has answered a poke of this item: accepted, its
        // block is the receiver's; refused, the poker frees it itself.
        auto poke = std::find_if(link.pendingPokes.begin(), link.pendingPokes.end(),
                                 [&](const auto& p) { return p.first == f.name1; });
        if (poke != link.pendingPokes.end()) {
            if (low & 0x8000) GlobalFree(poke->second);
            link.pendingPokes.erase(poke);
        }
    }
    if (IsPacked(f.message)) return PackDDElParam(f.message, low, high);
    if (f.message == WM_DDE_EXECUTE) return LPARAM(low);
    return MAKELPARAM(WORD(low), WORD(high));
}

void ServeInitiate(Link& link, const Frame& f) {
    HWND client = ProxyFor(&link, f.from);
    if (client != nullptr && IsWindow(link.served)) {
        ATOM application = RebuildAtom(f.name1), topic = RebuildAtom(f.name2);
        link.initiating = true;
        SendMessageA(link.served, WM_DDE_INITIATE, WPARAM(client), MAKELPARAM(application, topic));
        link.initiating = false;
        if (application) GlobalDeleteAtom(application);
        if (topic) GlobalDeleteAtom(topic);
    }
    Frame done;
    done.kind = kInitiateDone;
    SendFrame(link, done);
}

// Handles one frame; false when the link is to be closed.
bool Arrive(Link& link, const Frame& f, HWND initiatingClient) {
    switch (f.kind) {
    case kInitiate:
        ServeInitiate(link, f);
        return true;
    case kInitiateAnswer: {
        HWND server = ProxyFor(&link, f.from);
        if (server == nullptr || initiatingClient == nullptr) return true;
        SendMessageA(initiatingClient, WM_DDE_ACK, WPARAM(server),
                     MAKELPARAM(RebuildAtom(f.name1), RebuildAtom(f.name2)));
        return true;
    }
    case kPosted: {
        HWND to = HWND(uintptr_t(f.to));
        if (f.message < WM_DDE_FIRST || f.message > WM_DDE_LAST || !IsWindow(to) ||
            R().proxies.count(to) != 0)
            return true;
        HWND from = ProxyFor(&link, f.from);
        if (from == nullptr) return true;
        PostMessageA(to, f.message, WPARAM(from), RebuildLParam(link, f));
        return true;
    }
    default:
        return false;
    }
}

void Accept(Listener& listener) {
    int fd = accept(listener.fd, nullptr, nullptr);
    if (fd < 0) return;
    auto link = std::make_unique<Link>();
    link->fd = fd;
    link->served = listener.window;
    R().links.push_back(std::move(link));
}

void RemoveSocketFiles() {
    for (const Listener& l : R().listeners) unlink(l.path.c_str());
}

void OnTerminationSignal(int signal) {
    RemoveSocketFiles();
    ::signal(signal, SIG_DFL);
    raise(signal);
}

}  // namespace

std::string DdeRendezvousDirectory() { return RendezvousDirectory(); }

bool PrepareRendezvousDirectory(std::string& dir) {
    dir = RendezvousDirectory();
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return st.st_uid == getuid() && (st.st_mode & 0077) == 0;
}

bool ServeDdeToOtherProcesses(HWND window) {
    std::string dir;
    if (!IsWindow(window) || !PrepareRendezvousDirectory(dir)) return false;
    Listener l;
    l.window = window;
    l.path = dir + "/" + std::to_string(getpid()) + "-" + std::to_string(uintptr_t(window)) + ".sock";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (l.path.size() >= sizeof address.sun_path) return false;
    std::strcpy(address.sun_path, l.path.c_str());
    l.fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (l.fd < 0) return false;
    unlink(l.path.c_str());
    if (bind(l.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(l.fd, 16) != 0) {
        close(l.fd);
        return false;
    }
    if (R().listeners.empty()) {
        std::atexit(RemoveSocketFiles);
        signal(SIGTERM, OnTerminationSignal);
        signal(SIGINT, OnTerminationSignal);
    }
    R().listeners.push_back(l);
    // A program others talk DDE to is one of the desktop's programs.
    JoinDesktop();
    return true;
}

void BroadcastInitiateToOtherProcesses(HWND client, LPARAM lParam) {
    std::string dir;
    if (!PrepareRendezvousDirectory(dir)) return;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return;
    std::vector<std::string> sockets;
    // The 64-bit form: large inode numbers would end a 32-bit readdir early.
    while (dirent64* e = readdir64(d)) {
        std::string name = e->d_name;
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".sock") == 0) sockets.push_back(dir + "/" + name);
    }
    closedir(d);
    std::sort(sockets.begin(), sockets.end());
    for (const std::string& path : sockets) {
        // Our own listening sockets are reached in-process already.
        if (std::any_of(R().listeners.begin(), R().listeners.end(),
                        [&](const Listener& l) { return l.path == path; }))
            continue;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path) continue;
        std::strcpy(address.sun_path, path.c_str());
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            // Nobody listens any more: a process that ended without tidying up.
            if (errno == ECONNREFUSED) unlink(path.c_str());
            close(fd);
            continue;
        }
        auto owned = std::make_unique<Link>();
        Link* link = owned.get();
        link->fd = fd;
        R().links.push_back(std::move(owned));

        Frame f;
        f.kind = kInitiate;
        f.message = WM_DDE_INITIATE;
        f.from = uint32_t(uintptr_t(client));
        f.name1 = AtomName(LOWORD(lParam));
        f.name2 = AtomName(HIWORD(lParam));
        bool open = SendFrame(*link, f);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kInitiateWaitMs);
        bool done = false;
        while (open && !done) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{fd, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0) break;
            Frame answer;
            if (!ReceiveFrame(*link, answer)) {
                open = false;
                break;
            }
            if (answer.kind == kInitiateDone)
                done = true;
            else
                open = Arrive(*link, answer, client);
        }
        // A process that did not take up the conversation keeps no link.
        bool answered = std::any_of(R().proxies.begin(), R().proxies.end(),
                                    [&](const auto& p) { return p.second.link == link; });
        if (!open || !done || !answered) CloseLink(link);
    }
}

bool RemoteLinksOpen() { return !R().links.empty() || !R().listeners.empty(); }

bool WaitForRemote(uint32_t milliseconds) {
    Remote& r = R();
    std::vector<pollfd> fds;
    for (const Listener& l : r.listeners) fds.push_back({l.fd, POLLIN, 0});
    for (const auto& link : r.links) fds.push_back({link->fd, POLLIN, 0});
    if (fds.empty()) return false;
    int timeout = milliseconds == UINT32_MAX ? -1 : int(std::min<uint32_t>(milliseconds, INT32_MAX));
    int ready = poll(fds.data(), fds.size(), timeout);
    if (ready <= 0) return false;
    size_t listeners = r.listeners.size();
    std::vector<Link*> readable;
    for (size_t i = 0; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        if (i < listeners)
            Accept(r.listeners[i]);
        else
            readable.push_back(r.links[i - listeners].get());
    }
    for (Link* link : readable) {
        Frame f;
        if (!ReceiveFrame(*link, f) || !Arrive(*link, f, nullptr)) CloseLink(link);
    }
    return true;
}

void CloseRemoteLinks() {
    Remote& r = R();
    for (auto& link : r.links) close(link->fd);
    r.links.clear();
    r.proxies.clear();
    for (const Listener& l : r.listeners) {
        close(l.fd);
        unlink(l.path.c_str());
    }
    r.listeners.clear();
    r.classRegistered = false;
}

}  // namespace standin::win32
