// The desktop's list of top-level windows, shared by this user's programs.
//
// On Windows a top-level window is found from every process of the desktop.
// Here each process that joins the desktop keeps a file of its top-level
// windows in the "windows" folder of the DDE rendezvous directory, named
// after its process and a token of its own (so that a later process with the
// same number never passes for it). The process holds an exclusive lock on
// that file for as long as the file exists; the kernel drops the lock when
// the process ends, however it ends, so a file nobody holds lists windows
// that are gone: it is ignored and removed by whoever looks next.
//
// Each window on the list has a stamp, one more than the last given on the
// desktop. Stamps order the windows of different processes as the z-order
// does on Windows for windows nobody raises: the later made stands higher.
// Every change and every look happens under one lock of the folder, so that
// a window is on the list, with its stamp, before its creator goes on: a
// program that looks after making its window sees every window made before.
#include "desktop_windows.h"

#include "dde_link.h"
#include "user32_state.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

namespace standin::win32 {

namespace {

constexpr char kWindowsFolder[] = "/windows";
constexpr char kLockFile[] = "/lock";
constexpr char kStampFile[] = "/stamp";
constexpr char kListSuffix[] = ".list";

// A window of another process: the file that lists it, its handle there,
// its stamp and what finding it compares.
struct OtherWindow {
    std::string owner;
    uint32_t remote = 0;
    uint64_t stamp = 0;
    std::string className;
    std::string caption;
};

using OtherKey = std::pair<std::string, uint32_t>;

struct Desktop {
    bool joined = false;
    bool unusable = false;  // the rendezvous directory could not be made
    std::string folder;     // made when first needed
    std::string ownName;    // this process's list file
    int ownFd = -1;         // open (and locked) while the file exists
    // This process's windows on the list, with their stamps.
    std::map<HWND, uint64_t> stamps;
    // The handles given here to other processes' windows, both ways.
    std::map<OtherKey, HWND> handleOf;
    std::map<HWND, OtherKey> keyOf;
};

Desktop& D() {
    static Desktop desktop;
    return desktop;
}

bool Ready() {
    Desktop& d = D();
    if (!d.joined || d.unusable) return false;
    if (!d.folder.empty()) return true;
    std::string base;
    std::string folder;
    if (PrepareRendezvousDirectory(base)) {
        folder = base + kWindowsFolder;
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) folder.clear();
    }
    if (folder.empty()) {
        d.unusable = true;
        return false;
    }
    d.folder = folder;
    return true;
}

// The folder's lock, held while the list is changed or read.
class ListLock {
public:
    explicit ListLock(const std::string& folder) {
        fd_ = open((folder + kLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            close(fd_);
            fd_ = -1;
        }
    }
    ~ListLock() {
        if (fd_ >= 0) close(fd_);
    }
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

std::string ReadWhole(int fd) {
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
        ssize_t n = pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, size_t(n));
        at += n;
    }
    return text;
}

bool WriteWhole(int fd, const std::string& text) {
    if (ftruncate(fd, 0) != 0) return false;
    for (size_t at = 0; at < text.size();) {
        ssize_t n = pwrite(fd, text.data() + at, text.size() - at, off_t(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += size_t(n);
    }
    return true;
}

// The next stamp of the desktop (under the lock).
uint64_t NextStamp(const std::string& folder) {
    int fd = open((folder + kStampFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return 0;
    uint64_t stamp = std::strtoull(ReadWhole(fd).c_str(), nullptr, 10) + 1;
    WriteWhole(fd, std::to_string(stamp));
    close(fd);
    return stamp;
}

// Class names and captions travel as one word each: blanks, control
// characters and "%" as "%" and two hexadecimal digits.
std::string Escape(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c <= ' ' || c == '%' || c == 0x7F) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out.push_back(char(c));
        }
    }
    return out;
}

bool Unescape(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
            return false;
        out.push_back(char(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
        i += 2;
    }
    return true;
}

// One line per window: stamp, handle, class name, caption.
std::string ListText() {
    std::string text;
    for (const auto& [handle, stamp] : D().stamps) {
        Window* w = Live(handle);
        if (w == nullptr) continue;
        text += std::to_string(stamp) + " " + std::to_string(uintptr_t(handle)) + " " +
                Escape(w->windowClass->name) + " " + Escape(w->text) + "\n";
    }
    return text;
}

void ParseList(const std::string& owner, const std::string& text, std::vector<OtherWindow>& out) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) break;  // a line not yet whole is no window
        std::string line = text.substr(start, end - start);
        start = end + 1;
        size_t a = line.find(' ');
        size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
        size_t c = b == std::string::npos ? b : line.find(' ', b + 1);
        if (c == std::string::npos) continue;
        OtherWindow w;
        w.owner = owner;
        w.stamp = std::strtoull(line.c_str(), nullptr, 10);
        w.remote = uint32_t(std::strtoul(line.c_str() + a + 1, nullptr, 10));
        if (!Unescape(line.substr(b + 1, c - b - 1), w.className) || !Unescape(line.substr(c + 1), w.caption))
            continue;
        out.push_back(std::move(w));
    }
}

// Writes this process's list (under the lock): the file is made and locked
// with the first window and removed with the last.
void WriteOwnList() {
    Desktop& d = D();
    std::string path = d.folder + "/" + d.ownName;
    std::string text = ListText();
    if (text.empty()) {
        if (d.ownFd >= 0) {
            unlink(path.c_str());
            close(d.ownFd);
            d.ownFd = -1;
        }
        return;
    }
    if (d.ownFd < 0) {
        d.ownFd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (d.ownFd < 0) return;
        if (flock(d.ownFd, LOCK_EX | LOCK_NB) != 0) {
            close(d.ownFd);
            d.ownFd = -1;
            return;
        }
    }
    WriteWhole(d.ownFd, text);
}

// The other processes' windows (under the lock). A file whose lock can be
// taken belongs to a process that has ended: it goes.
std::vector<OtherWindow> ReadOtherLists() {
    Desktop& d = D();
    std::vector<OtherWindow> windows;
    DIR* dir = opendir(d.folder.c_str());
    if (dir == nullptr) return windows;
    std::vector<std::string> names;
    // The 64-bit form: large inode numbers would end a 32-bit readdir early.
    while (dirent64* e = readdir64(dir)) {
        std::string name = e->d_name;
        size_t suffix = sizeof kListSuffix - 1;
        if (name.size() > suffix && name.compare(name.size() - suffix, suffix, kListSuffix) == 0 &&
            name != d.ownName)
            names.push_back(name);
    }
    closedir(dir);
    for (const std::string& name : names) {
        std::string path = d.folder + "/" + name;
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        if (flock(fd, LOCK_SH | LOCK_NB) == 0)
            unlink(path.c_str());
        else if (errno == EWOULDBLOCK)
            ParseList(name, ReadWhole(fd), windows);
        close(fd);
    }
    return windows;
}

std::vector<OtherWindow> OtherWindows() {
    if (!Ready()) return {};
    ListLock lock(D().folder);
    if (!lock.held()) return {};
    std::vector<OtherWindow> windows = ReadOtherLists();
    // The z-order: the later made stands higher.
    std::sort(windows.begin(), windows.end(),
              [](const OtherWindow& a, const OtherWindow& b) { return a.stamp > b.stamp; });
    return windows;
}

HWND HandleFor(const OtherWindow& w) {
    Desktop& d = D();
    OtherKey key{w.owner, w.remote};
    auto it = d.handleOf.find(key);
    if (it != d.handleOf.end()) return it->second;
    // From the same count as this process's windows: a handle names one
    // window only.
    HWND handle = reinterpret_cast<HWND>(U().nextHandle);
    U().nextHandle += 4;
    d.handleOf[key] = handle;
    d.keyOf[handle] = key;
    return handle;
}

// Whether a top-level window of this process goes on the list: not the
// windows that stand here for another process's DDE windows.
bool Listed(const Window& w) {
    return w.parent == nullptr && !(w.windowClass && w.windowClass->name == kRemoteDdeWindowClass);
}

void Publish(const std::vector<HWND>& windows) {
    Desktop& d = D();
    if (windows.empty() || !Ready()) return;
    ListLock lock(d.folder);
    if (!lock.held()) return;
    for (HWND handle : windows) d.stamps[handle] = NextStamp(d.folder);
    WriteOwnList();
}

}  // namespace

void JoinDesktop() {
    Desktop& d = D();
    if (d.joined) return;
    d.joined = true;
    std::random_device random;
    char name[64];
    std::snprintf(name, sizeof name, "%d-%08x%08x%s", int(getpid()), random(), random(), kListSuffix);
    d.ownName = name;
    // The windows made before, bottom first, so that their stamps keep their
    // order.
    std::vector<HWND> windows;
    const std::vector<HWND>& tops = U().topLevel;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if (Window* w = Live(*it); w != nullptr && Listed(*w)) windows.push_back(*it);
    Publish(windows);
}

void LeaveDesktop() {
    Desktop& d = D();
    if (d.ownFd >= 0) {
        ListLock lock(d.folder);
        unlink((d.folder + "/" + d.ownName).c_str());
        close(d.ownFd);
    }
    d = Desktop{};
}

std::vector<DesktopWindow> DesktopTopLevelWindows() {
    std::vector<OtherWindow> others = OtherWindows();
    std::vector<DesktopWindow> all;
    size_t next = 0;
    auto addOthersAbove = [&](uint64_t stamp) {
        for (; next < others.size() && others[next].stamp > stamp; ++next)
            all.push_back({HandleFor(others[next]), others[next].className, others[next].caption});
    };
    for (HWND top : U().topLevel) {
        Window* w = Live(top);
        if (w == nullptr) continue;
        // A window of this process that is not on the list stays above the
        // others' (it was never compared with them).
        auto stamp = D().stamps.find(top);
        addOthersAbove(stamp != D().stamps.end() ? stamp->second : UINT64_MAX);
        all.push_back({top, w->windowClass->name, w->text});
    }
    addOthersAbove(0);
    return all;
}

bool IsOtherProcessWindow(HWND window) {
    auto key = D().keyOf.find(window);
    if (key == D().keyOf.end()) return false;
    for (const OtherWindow& w : OtherWindows())
        if (w.owner == key->second.first && w.remote == key->second.second) return true;
    return false;
}

void DesktopWindowMade(HWND window) {
    if (!D().joined) return;
    Window* w = Live(window);
    if (w != nullptr && Listed(*w)) Publish({window});
}

void DesktopWindowRenamed(HWND window) {
    Desktop& d = D();
    if (d.stamps.count(window) == 0 || !Ready()) return;
    ListLock lock(d.folder);
    if (lock.held()) WriteOwnList();
}

void DesktopWindowGone(HWND window) {
    Desktop& d = D();
    if (d.stamps.erase(window) == 0 || !Ready()) return;
    ListLock lock(d.folder);
    if (lock.held()) WriteOwnList();
}

}  // namespace standin::win32
