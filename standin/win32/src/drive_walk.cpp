// The walk from a drive's folder to the entry a Windows name leads to, on
// folders held open. Each component is looked up in the folder held above
// it without following a link; a link's target is walked by the same steps,
// and the folder the walk ends in must be the drive's folder or lie below
// it. Checking a name and opening its file are then one act on the held
// folder: a link put in place of a folder or of the file in the meantime is
// never followed out of the drive.
#include "system_services.h"

#include <standin/win32.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace standin::win32 {

namespace {

// Links one name may lead through, as many as the kernel follows.
constexpr int kMaxLinks = 40;

// A descriptor closed when it goes.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            Reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~Descriptor() { Reset(); }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    explicit operator bool() const { return fd_ >= 0; }

private:
    void Reset() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
};

// A folder of the walk, held open, and who it is.
struct HeldFolder {
    Descriptor fd;
    dev_t device = 0;
    ino_t inode = 0;
};

bool Hold(Descriptor fd, HeldFolder& folder) {
    struct stat64 info;
    if (!fd || fstat64(fd.get(), &info) != 0) return false;
    folder.fd = std::move(fd);
    folder.device = info.st_dev;
    folder.inode = info.st_ino;
    return true;
}

Descriptor OpenFolderAt(int at, const char* name) {
    return Descriptor(openat64(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// A name's component still to be walked: one of the Windows name, matched
// without case, or one of a link's target, a name of this machine taken as
// it is.
struct Component {
    std::string name;
    bool windows;
};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> SplitAt(std::string_view text, bool windows) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (windows ? IsSeparator(c) : c == '/') {
            if (!part.empty()) parts.push_back(std::move(part));
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    if (!part.empty()) parts.push_back(std::move(part));
    return parts;
}

std::string Join(const std::string& directory, const std::string& name) {
    return directory == "/" ? "/" + name : directory + "/" + name;
}

// The entry of a held folder whose name equals `name` without case; the
// first in byte order when several do, so that the choice does not depend
// on the order the folder lists them in.
bool FindWithoutCase(int folder, const std::string& name, std::string& found) {
    int listing = openat64(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return false;
    DIR* dir = fdopendir(listing);
    if (dir == nullptr) {
        close(listing);
        return false;
    }
    bool any = false;
    while (dirent64* entry = readdir64(dir)) {
        if (strcasecmp(entry->d_name, name.c_str()) != 0) continue;
        if (!any || std::strcmp(entry->d_name, found.c_str()) < 0) found = entry->d_name;
        any = true;
    }
    closedir(dir);
    return any;
}

// A link's target; false with errno (EINVAL when the entry is no longer a
// link).
bool ReadLinkAt(int folder, const std::string& name, std::string& target) {
    std::string buffer(256, '\0');
    for (;;) {
        ssize_t n = readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
        if (n < 0) return false;
        if (size_t(n) < buffer.size()) {
            target.assign(buffer.data(), size_t(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The machine path of a directory with every link followed; the path as it
// is when it cannot be had. Only for telling where a name leads.
std::string RealDirectory(const std::string& directory) {
    char* real = realpath(directory.c_str(), nullptr);
    if (real == nullptr) return directory;
    std::string path = real;
    std::free(real);
    return path;
}

// The walk below the drive's folder `root` of the Windows components `rest`.
class Walk {
public:
    explicit Walk(const std::string& root) : root_(root), native_(root) {}

    DWORD Run(std::string_view rest, std::string& leaf, bool& folderMissing, Descriptor& folder,
              std::string& native) {
        // The drive's folder is taken as mapped, links in its own path
        // included: the map names it so.
        HeldFolder base;
        if (!Hold(Descriptor(open64(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)), base)) {
            // Nothing of the drive exists: the name is taken as written, and
            // nothing can be found or made there.
            missing_ = true;
        } else {
            rootDevice_ = base.device;
            rootInode_ = base.inode;
            folders_.push_back(std::move(base));
        }
        for (std::string& part : SplitAt(rest, true)) pending_.push_back({std::move(part), true});
        while (!pending_.empty()) {
            Component part = std::move(pending_.front());
            pending_.pop_front();
            if (DWORD error = Step(part)) return error;
        }
        if (!missing_ && !inside_) return ERROR_PATH_NOT_FOUND;
        leaf = leaf_.empty() ? std::string(".") : leaf_;
        folderMissing = missing_;
        if (!missing_) folder = std::move(folders_.back().fd);
        native = native_;
        return 0;
    }

private:
    DWORD Step(Component& part) {
        if (part.name == ".") {
            if (pending_.empty()) leaf_.clear();
            return 0;
        }
        if (part.name == "..") return Up();
        if (missing_) {
            native_ = Join(native_, part.name);
            leaf_ = part.name;
            return 0;
        }
        const int top = folders_.back().fd.get();
        std::string name = part.name;
        struct stat64 info;
        if (fstatat64(top, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            // A Windows name as written wins over one that differs only in
            // case.
            std::string found;
            if (errno == ENOENT && part.windows && FindWithoutCase(top, name, found) &&
                fstatat64(top, found.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
                name = found;
            } else {
                // Nothing of that name: the rest is taken as written.
                if (!pending_.empty()) missing_ = true;
                native_ = Join(native_, name);
                leaf_ = name;
                return 0;
            }
        }
        if (S_ISLNK(info.st_mode)) return Follow(top, name, part);
        if (pending_.empty() && !inside_ && S_ISDIR(info.st_mode) && info.st_dev == rootDevice_ &&
            info.st_ino == rootInode_) {
            // A link's target that ends in the drive's folder itself: the
            // name is the drive's folder, entered as every folder is.
            HeldFolder next;
            if (!Hold(OpenFolderAt(top, name.c_str()), next)) {
                if (++retries_ > kMaxWalks) return ERROR_PATH_NOT_FOUND;
                pending_.push_front(std::move(part));
                return 0;
            }
            native_ = Join(native_, name);
            leaf_.clear();
            Enter(std::move(next));
            return 0;
        }
        if (pending_.empty()) {
            native_ = Join(native_, name);
            leaf_ = name;
            return 0;
        }
        if (!S_ISDIR(info.st_mode)) {
            // A file where a folder is needed: nothing lies below it.
            missing_ = true;
            native_ = Join(native_, name);
            return 0;
        }
        HeldFolder next;
        if (!Hold(OpenFolderAt(top, name.c_str()), next)) {
            // It changed since it was looked at (a link took its place, or
            // it went): it is looked at again.
            if (++retries_ > kMaxWalks) return ERROR_PATH_NOT_FOUND;
            pending_.push_front(std::move(part));
            return 0;
        }
        native_ = Join(native_, name);
        Enter(std::move(next));
        return 0;
    }

    DWORD Follow(int top, const std::string& name, Component& part) {
        std::string target;
        if (++links_ > kMaxLinks) return ERROR_PATH_NOT_FOUND;
        if (!ReadLinkAt(top, name, target)) {
            // No longer a link: looked at again.
            if (errno != EINVAL && errno != ENOENT) return ERROR_PATH_NOT_FOUND;
            pending_.push_front(std::move(part));
            return 0;
        }
        if (realRoot_.empty()) {
            // From here on the text is the real path, for ".." to go up
            // where the link's target means.
            realRoot_ = RealDirectory(root_);
            const size_t below = root_.size() + (root_ == "/" ? 0 : 1);
            native_ = native_.size() > below ? Join(realRoot_, native_.substr(below)) : realRoot_;
        }
        if (!target.empty() && target[0] == '/') {
            HeldFolder machineRoot;
            if (!Hold(Descriptor(open64("/", O_PATH | O_DIRECTORY | O_CLOEXEC)), machineRoot))
                return ERROR_PATH_NOT_FOUND;
            folders_.clear();
            inside_ = false;
            native_ = "/";
            Enter(std::move(machineRoot));
        }
        std::vector<std::string> parts = SplitAt(target, false);
        for (auto it = parts.rbegin(); it != parts.rend(); ++it) pending_.push_front({std::move(*it), false});
        return 0;
    }

    // "..": back to the folder the walk came from; above the first folder
    // held, its parent (the walk then stands outside the drive until it
    // comes back into the drive's folder).
    DWORD Up() {
        // What a missing folder's parent would be is not known.
        if (missing_) return ERROR_PATH_NOT_FOUND;
        const size_t slash = native_.rfind('/');
        native_ = slash == 0 || slash == std::string::npos ? "/" : native_.substr(0, slash);
        if (pending_.empty()) leaf_.clear();
        if (folders_.size() > 1) {
            folders_.pop_back();
            return 0;
        }
        HeldFolder parent;
        if (!Hold(OpenFolderAt(folders_.back().fd.get(), ".."), parent)) return ERROR_PATH_NOT_FOUND;
        folders_.clear();
        inside_ = false;
        Enter(std::move(parent));
        return 0;
    }

    // A folder the walk goes into; the drive's folder itself starts the
    // part of the walk that lies inside the drive again.
    void Enter(HeldFolder folder) {
        if (folder.device == rootDevice_ && folder.inode == rootInode_) {
            folders_.clear();
            inside_ = true;
        }
        folders_.push_back(std::move(folder));
    }

    const std::string root_;
    std::string realRoot_;  // set once a link is followed
    std::string native_;
    std::string leaf_;
    std::deque<Component> pending_;
    // The folders held from the walk's base down; the base is the drive's
    // folder while `inside_`.
    std::vector<HeldFolder> folders_;
    bool inside_ = true;
    bool missing_ = false;
    dev_t rootDevice_ = 0;
    ino_t rootInode_ = 0;
    int links_ = 0;
    int retries_ = 0;
};

}  // namespace

DrivePlace::DrivePlace(DrivePlace&& other) noexcept { *this = std::move(other); }

DrivePlace& DrivePlace::operator=(DrivePlace&& other) noexcept {
    if (this != &other) {
        if (folder_ >= 0) close(folder_);
        folder_ = std::exchange(other.folder_, -1);
        leaf_ = std::move(other.leaf_);
        folderMissing_ = other.folderMissing_;
        namesFolder_ = other.namesFolder_;
        windows_ = std::move(other.windows_);
        native_ = std::move(other.native_);
    }
    return *this;
}

DrivePlace::~DrivePlace() {
    if (folder_ >= 0) close(folder_);
}

bool DrivePlace::Stat(struct stat64& info) const {
    if (folderMissing_ || folder_ < 0) {
        errno = ENOENT;
        return false;
    }
    if (fstatat64(folder_, leaf_.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    // A name with a separator after it names a folder, and no file.
    if (namesFolder_ && !S_ISDIR(info.st_mode) && !S_ISLNK(info.st_mode)) {
        errno = ENOENT;
        return false;
    }
    return true;
}

int DrivePlace::Open(int flags, mode_t mode) const {
    if (folderMissing_ || folder_ < 0) {
        errno = ENOENT;
        return -1;
    }
    if (namesFolder_) {
        // A folder is not made by opening it, and no file has that name.
        if (flags & O_CREAT) {
            errno = EISDIR;
            return -1;
        }
        flags |= O_DIRECTORY;
    }
    // Opened without waiting: a pipe with no writer at its other end would
    // hold the open for good. Only a plain file (and a folder, where one is
    // asked for or opened to be refused by the caller) is a file of the
    // drive; a pipe, a socket or a device is no file a name can open, as a
    // folder is none to read or write.
    // A file is cut short only once it is known to be one that may be
    // written (below).
    const int fd = openat64(folder_, leaf_.c_str(), (flags & ~O_TRUNC) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, mode);
    if (fd < 0) {
        if (errno == ENXIO || errno == EOPNOTSUPP) errno = EACCES;  // a pipe with no reader, a socket
        return -1;
    }
    struct stat64 info;
    if (fstat64(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
        close(fd);
        errno = EACCES;
        return -1;
    }
    // A file without write permission for its owner is a read-only file,
    // which no layer writes or cuts short (the owner of the process may be
    // allowed to anyway); one this open made is the opener's to write.
    const bool writes = (flags & O_ACCMODE) != O_RDONLY || (flags & O_TRUNC) != 0;
    const bool made = (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL);
    if (writes && !made && S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0) {
        close(fd);
        errno = EACCES;
        return -1;
    }
    if ((flags & O_TRUNC) && S_ISREG(info.st_mode) && ftruncate64(fd, 0) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    if (!(flags & O_NONBLOCK) && S_ISREG(info.st_mode)) {
        const int status = fcntl(fd, F_GETFL);
        if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
            close(fd);
            return -1;
        }
    }
    return fd;
}

DWORD DrivePlace::Error(int error) const {
    if (error == ENOENT) return folderMissing_ ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND;
    return ErrorFromErrno(error, native_);
}

DWORD LocateOnDrive(const char* path, DrivePlace& out) {
    out = DrivePlace();
    if (DWORD error = FullWindowsPath(path, out.windows_)) return error;
    const std::string root = MappedDirectory(out.windows_[0]);
    if (root.empty()) return ERROR_PATH_NOT_FOUND;  // the drive is not mapped
    std::string rest = out.windows_.substr(2);
    // The root itself ("X:\\") names the mapped directory as it is.
    if (rest.size() <= 1) rest.clear();
    Descriptor folder;
    Walk walk(root);
    if (DWORD error = walk.Run(rest, out.leaf_, out.folderMissing_, folder, out.native_)) return error;
    out.folder_ = folder.release();
    if (!rest.empty() && IsSeparator(rest.back())) {
        out.namesFolder_ = true;
        if (out.native_.back() != '/') out.native_ += '/';
    }
    return 0;
}

DWORD ResolvePath(const char* path, ResolvedPath& out) {
    DrivePlace place;
    if (DWORD error = LocateOnDrive(path, place)) return error;
    out.windows = place.Windows();
    out.native = place.Native();
    return 0;
}

DWORD LocateEntry(const char* path, DrivePlace& place, struct stat64& info, bool& exists) {
    for (int walk = 0; walk < kMaxWalks; ++walk) {
        if (DWORD error = LocateOnDrive(path, place)) return error;
        exists = place.Stat(info);
        if (!exists) {
            if (errno == ENOENT) return 0;
            return place.Error(errno);
        }
        // A link took the entry's place since the walk: walked again, it is
        // followed and checked as every link is.
        if (!S_ISLNK(info.st_mode)) return 0;
    }
    return ERROR_PATH_NOT_FOUND;
}

DWORD OpenOnDriveAt(const char* path, int flags, mode_t mode, int& fd, DrivePlace* placeOut) {
    fd = -1;
    for (int walk = 0; walk < kMaxWalks; ++walk) {
        DrivePlace place;
        if (DWORD error = LocateOnDrive(path, place)) {
            errno = ENOENT;
            return error;
        }
        fd = place.Open(flags, mode);
        if (fd >= 0) {
            if (placeOut != nullptr) *placeOut = std::move(place);
            return 0;
        }
        // A link that took the entry's place since the walk: walked again.
        if (errno != ELOOP) {
            const int error = errno;
            const DWORD windowsError = place.Error(error);
            errno = error;
            return windowsError;
        }
    }
    errno = ELOOP;
    return ERROR_PATH_NOT_FOUND;
}

int OpenOnDrive(const std::string& windowsPath, int flags, mode_t mode, DWORD* windowsError) {
    int fd = -1;
    // A name the walk refuses is a name on no drive: ENOENT, as for a drive
    // that is not mapped.
    DWORD error = OpenOnDriveAt(windowsPath.c_str(), flags, mode, fd);
    if (windowsError != nullptr) *windowsError = error;
    return error != 0 ? -1 : fd;
}

std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace standin::win32
