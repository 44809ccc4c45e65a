// Tree files: byte reversal, the bounded record read and the two-pass walk.
#include <loaders/tree_file.h>

#include <loaders/file_errors.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

namespace {

// Reads files in which each record is followed by a four-byte child count and then by its
// children's subtrees. Opening a file finds its byte order and the record size of each level,
// which later reads and skips rely on. The caller reads the root and its child count first; both
// walks then start at level 1 from the current position. The counting walk returns to where it
// began, so the reading walk can follow it directly. Only sizes and counts are put in order here:
// record bytes reach the visitor as the file holds them.
constexpr int64_t kHeaderSizesOffset = kTreeLevelSize.offset;
constexpr int64_t kChildCountBytes = 4;
constexpr char kBigEndianMagic[4] = {'T', 'r', 'e', 'e'};

void Reverse(void* p, size_t n) {
    if (p == nullptr) return;
    auto* b = static_cast<uint8_t*>(p);
    std::reverse(b, b + n);
}

bool SeekTo(FILE* file, int64_t position) {
    // The C runtime's positions are longs: anything beyond is not in a file
    // this reader accepts.
    if (position < 0 || position > int64_t(LONG_MAX)) return false;
    return std::fseek(file, long(position), SEEK_SET) == 0;
}

}  // namespace

void Swap2(void* p) { Reverse(p, 2); }
void Swap4(void* p) { Reverse(p, 4); }
void Swap8(void* p) { Reverse(p, 8); }

// The file's position is put back afterwards. A file too short to hold the four bytes counts as
// not swapped.
bool IsSwappedTree(FILE* file) {
    long position = std::ftell(file);
    char magic[4] = {};
    bool big = std::fseek(file, 0, SEEK_SET) == 0 && std::fread(magic, 1, 4, file) == 4 &&
               std::memcmp(magic, kBigEndianMagic, 4) == 0;
    if (position >= 0) std::fseek(file, position, SEEK_SET);
    return big;
}

int64_t FileStreamLength(FILE* file) {
    long position = std::ftell(file);
    if (position < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    long end = std::ftell(file);
    std::fseek(file, position, SEEK_SET);
    return end;
}

// On success the file stands at the record's end, however much was kept: with size 100 and
// bufferSize 64, 64 bytes are read and the position moves on by 100. When the record is the
// shorter one, the rest of the buffer is left untouched.
int32_t ReadBoundedRecord(void* buffer, int32_t size, FILE* file, int32_t bufferSize) {
    if (size < 0 || bufferSize < 0) return 0;
    long start = std::ftell(file);
    int64_t length = FileStreamLength(file);
    // Checked before reading because fseek accepts a position beyond the end, so a cut-off record
    // would otherwise pass whenever its kept part was still there.
    if (start < 0 || length < 0 || int64_t(size) > length - start) return 0;
    size_t take = size_t(std::min(size, bufferSize));
    if (std::fread(buffer, 1, take, file) != take) return 0;
    return SeekTo(file, int64_t(start) + size) ? 1 : 0;
}

TreeFile::~TreeFile() { Close(); }

void TreeFile::Close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
}

bool TreeFile::Open(const char* path, int levels) {
    Close();
    swapped_ = false;
    levels_ = 0;
    // Also the error for an empty path or a level count out of range, which return before any file
    // is opened.
    openError_ = kFileNotFound;
    if (path == nullptr || path[0] == '\0' || levels < 1 || levels > kMaxTreeLevels) return false;
    file_ = std::fopen(path, "rb");
    if (file_ == nullptr) {
        openError_ = OpenFailureCode(errno);
        return false;
    }
    // From here on each failure, a negative record size included, reports this code.
    openError_ = kUnexpectedEndOfFile;
    swapped_ = IsSwappedTree(file_);
    length_ = FileStreamLength(file_);
    // Seek compares with length_, so the length must be known first. Five levels need 20 bytes
    // after the offset.
    if (length_ < kHeaderSizesOffset + kChildCountBytes * levels || !Seek(kHeaderSizesOffset)) {
        Close();
        return false;
    }
    for (int level = 0; level < levels; ++level) {
        int32_t size = 0;
        if (std::fread(&size, 4, 1, file_) != 1) {
            Close();
            return false;
        }
        if (swapped_) Swap4(&size);
        if (size < 0) {
            Close();
            return false;
        }
        sizes_[level] = size;
    }
    openError_ = 0;
    // Set only once all sizes are read: after a failed open it is still 0, and ReadRecord refuses
    // every level.
    levels_ = levels;
    return true;
}

int64_t TreeFile::Position() const { return file_ ? int64_t(std::ftell(file_)) : -1; }

bool TreeFile::Seek(int64_t position) {
    return file_ != nullptr && position <= length_ && SeekTo(file_, position);
}

bool TreeFile::Skip(int64_t count) {
    int64_t here = Position();
    // Comparing count with the bytes that remain keeps here + count from overflowing.
    return here >= 0 && count >= 0 && count <= length_ - here && Seek(here + count);
}

bool TreeFile::ReadRecord(int level, void* buffer, int32_t kept) {
    if (file_ == nullptr || level < 0 || level >= levels_) return false;
    // A record shorter than kept leaves zeros in the fields it lacks.
    std::memset(buffer, 0, size_t(kept));
    return ReadBoundedRecord(buffer, sizes_[level], file_, kept) == 1;
}

bool TreeFile::ReadChildCount(int32_t& count, int childLevel) {
    count = 0;
    if (file_ == nullptr || std::fread(&count, 4, 1, file_) != 1) return false;
    if (swapped_) Swap4(&count);
    if (count < 0) count = 0;
    if (childLevel < 0 || childLevel >= levels_) return true;
    // Each child needs at least its record and its own count: 1000 children of 60 bytes need 64000
    // bytes. A count the file can't hold is refused before a walk loops over it. The product of
    // two 32-bit values fits in 64 bits.
    int64_t need = int64_t(count) * (int64_t(sizes_[childLevel]) + kChildCountBytes);
    return need <= length_ - Position();
}

namespace {

// Steps over `records` subtrees whose roots are at `level`, adding what it
// finds to the counts.
bool CountLevel(TreeFile& tree, int level, int32_t records, std::vector<int64_t>& counts) {
    // The root is not counted, so level 1 is entry 0.
    counts[size_t(level - 1)] += records;
    int64_t recordBytes = int64_t(tree.LevelSize(level)) + kChildCountBytes;
    // The deepest records have no subtrees, so one seek passes them all with their counts.
    if (level == tree.Levels() - 1) return tree.Skip(int64_t(records) * recordBytes);
    for (int32_t i = 0; i < records; ++i) {
        int32_t children = 0;
        if (!tree.Skip(tree.LevelSize(level)) || !tree.ReadChildCount(children, level + 1) ||
            !CountLevel(tree, level + 1, children, counts))
            return false;
    }
    return true;
}

bool ReadLevel(TreeFile& tree, int level, int32_t records, const int32_t* keptSizes,
               std::vector<uint8_t>& scratch, const std::function<bool(const TreeVisit&)>& visit) {
    bool deepest = level == tree.Levels() - 1;
    for (int32_t i = 0; i < records; ++i) {
        int32_t kept = keptSizes[level];
        // All levels share this buffer, and reading a child overwrites its parent. The visit
        // therefore comes before the descent, and a visitor must copy what it wants to keep.
        scratch.assign(size_t(kept), 0);
        int32_t children = 0;
        // The deepest level's count is read only to step over it; -1 turns off the size check, and
        // the visitor is given 0.
        if (!tree.ReadRecord(level, scratch.data(), kept) ||
            !tree.ReadChildCount(children, deepest ? -1 : level + 1))
            return false;
        if (deepest) children = 0;
        if (!visit(TreeVisit{level, scratch.data(), children})) return false;
        if (!deepest && !ReadLevel(tree, level + 1, children, keptSizes, scratch, visit)) return false;
    }
    return true;
}

}  // namespace

bool CountTreeRecords(TreeFile& tree, int32_t rootChildren, std::vector<int64_t>& counts) {
    counts.assign(size_t(std::max(tree.Levels() - 1, 0)), 0);
    if (tree.Levels() < 2) return false;
    int64_t start = tree.Position();
    bool ok = CountLevel(tree, 1, std::max(rootChildren, 0), counts);
    // The seek comes first so that the position is restored after a failed walk too.
    return tree.Seek(start) && ok;
}

bool ReadTreeRecords(TreeFile& tree, int32_t rootChildren, const int32_t* keptSizes,
                     const std::function<bool(const TreeVisit&)>& visit) {
    if (tree.Levels() < 2) return false;
    std::vector<uint8_t> scratch;
    return ReadLevel(tree, 1, std::max(rootChildren, 0), keptSizes, scratch, visit);
}
